// The children of an element as it was read: the ones a model holds by their tags, the others
// as copies. A profile may come from another program, and writing it from the model alone would
// drop what the model does not hold and add what the element left out.
#pragma once

#include "foundation/ZQCountMessage.h"
#include "foundation/ZQXMLObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class KeyedArchiver;
class KeyedUnarchiver;

class QVXMLReadLayout
{
public:
    using Layout = std::shared_ptr<const QVXMLReadLayout>;
    // How many children of a tag the model writes (one for a value it holds, none for one it
    // does not, one per list entry), and the writer of the nth into the element.
    using CountForTag = std::function<qsizetype(const QString &tag)>;
    using WriteTag = std::function<void(const QString &tag, qsizetype index)>;

    // The element's children in order. Each tag of `single` is the model's at its first child
    // only (a repeat is kept as a copy); every child of the tag `repeated` is one list entry. A
    // child whose names are not XML names would not write back: it is left out, with one status
    // message.
    static Layout layoutOfElement(const ZQXMLObject &element, const QStringList &single,
                                  const QString &repeated = QString());
    // The message: the count, then the element's tag.
    static inline const ZQCountMessage UnwritableChildrenMessage{
        QStringLiteral("%1 element of the device profile <%2> left out: a name in it is not an XML name"),
        QStringLiteral("%1 elements of the device profile <%2> left out: their names are not XML names")};
    bool wasRead(const QString &tag) const;

    // The archive form, so that a profile read from XML and saved in the binary form writes the
    // same XML again: per child a model's tag, or a kept child's parts (name, text, attribute
    // flag, children). Archived under ArchiveKey only when there is a layout.
    static inline const QString ArchiveKey = QStringLiteral("readLayout");
    void encode(KeyedArchiver &coder) const;
    // None without the key; false (the coder failed) for entries that are not a layout.
    static bool decode(KeyedUnarchiver &coder, Layout &layout);

    // Writes the children into the element. Without a layout, the model's in `order`. With one,
    // in the order read: a kept copy where it was, the model's children of a tag at the tag's
    // place (list entries one to a place, the rest at the last); a tag read nowhere goes before
    // the first read tag that follows it in `order`.
    static void writeChildren(ZQXMLObject &element, const QVXMLReadLayout *layout, const QStringList &order,
                              const CountForTag &count, const WriteTag &write);

private:
    struct Entry {
        QString tag;         // a tag of the model's
        ZQXMLObjectPtr kept; // else a copy of a child the model does not hold
    };
    QList<Entry> m_entries;
};
