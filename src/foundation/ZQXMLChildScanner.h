#pragma once

#include "foundation/ZQXMLObject.h"

#include <QByteArrayView>
#include <QString>

class QIODevice;

// Finds one element directly inside the root of an XML text without building a tree: the
// elements before it are stepped over by their tags, a buffer's worth of the device at a time,
// and nothing after it is read. The text is taken as ZQXMLParser takes it (a tag ends at its
// first ">"; the prolog line, declarations and comments before the root; comments inside it;
// the characters it drops), within the parser's bounds of size and depth; the element found is
// read by ZQXMLParser. A tag, comment or declaration over 1 MiB is refused, not held whole: the
// program writes none near that; so are the names of the elements open at once, over 1 MiB in
// all (each name is held until its end tag).
namespace ZQXMLChildScanner
{

// No bound on the child found, but the input's own.
constexpr qint64 NoChildBound = -1;

struct Result {
    QString rootName;           // the root element's name (ZQXMLParser::shownName); empty when none
    ZQXMLObjectPtr child;       // none when the root has another name or holds no such element
    QString failure;            // why the text is not XML as far as it was read; empty when it is
    bool childTooLarge = false; // the child was refused for its length (failure says so too)
};

// Stops at the root's start tag when its name is not rootName. A child over maxChildBytes, start
// tag to end tag, is refused as soon as its length is known to pass the bound: no more than that
// and a buffer's worth is held.
Result findRootChild(QIODevice &input, QByteArrayView rootName, QByteArrayView childName,
                     qint64 maxChildBytes = NoChildBound);

} // namespace ZQXMLChildScanner
