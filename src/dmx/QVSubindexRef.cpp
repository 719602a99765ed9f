/*
 * Writes one reference as an XML element and reads it back, adjusting on reading what older or
 * other-language files hold. The optional parts are left out when unset, and their absence
 * restores the unset state.
 */
#include "dmx/QVSubindexRef.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Strings.h"

namespace
{
const QString kSubindexTag = QStringLiteral("si");
const QString kIndexTag = QStringLiteral("i");
const QString kKeyTag = QStringLiteral("k");
const QString kOffsetTag = QStringLiteral("o");
} // namespace

QString QVSubindexRef::colorFrameTitle()
{
    return Strings::localized(QStringLiteral("colorframe_title"));
}

ZQXMLObjectPtr QVSubindexRef::xmlObject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(RefTag);
    element->addChildWithIdent(kSubindexTag, _subindex);
    element->addChildWithIdent(kIndexTag, _index);
    // An empty title is written as an empty element, which keeps it apart from no title when read
    // back.
    if (_hasKey)
        element->addChildWithIdent(kKeyTag, _key);
    if (_offset >= 0)
        element->addChildWithIdent(kOffsetTag, _offset);
    return element;
}

std::optional<QVSubindexRef> QVSubindexRef::subindexRefWithXMLObject(const ZQXMLObject &element)
{
    const ZQXMLObjectPtr subindex = element.childWithIdent(kSubindexTag);
    const ZQXMLObjectPtr index = element.childWithIdent(kIndexTag);
    if (!subindex || !index)
        return std::nullopt;
    // Written in 64 bits, so read so.
    qint64 number = leadingInteger(subindex->data().value_or(QString()));
    // Adds 499: 3 becomes 502 and 5 becomes 504, the fine halves of 2 and 4.
    if (number == 3 || number == 5)
        number += FineSubindex - 1;
    QVSubindexRef ref(number, leadingInteger(index->data().value_or(QString())));
    if (const ZQXMLObjectPtr key = element.childWithIdent(kKeyTag))
        ref.setKey(key->data().value_or(QString()));
    // Comes after the stored title is read, so it replaces that title, or supplies one where none
    // was stored.
    if (number == 1)
        ref.setKey(colorFrameTitle());
    if (const ZQXMLObjectPtr offset = element.childWithIdent(kOffsetTag))
        ref._offset = leadingInteger(offset->data().value_or(QString()));
    return ref;
}
