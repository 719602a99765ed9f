/*
 * Adds one integer to the base field and carries it through copying, merging, by-name access, XML
 * and archives. Merging, XML and archiving run the base version first and then handle the integer;
 * by-name access tests its own key first and hands other names to the base.
 */
#include "database/QVSubindexField.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

std::shared_ptr<QVPropertyField> QVSubindexField::copy() const
{
    return std::make_shared<QVSubindexField>(*this);
}

void QVSubindexField::mergeFieldProperties(const QVPropertyField &other)
{
    QVPropertyField::mergeFieldProperties(other);
    // A field of another type leaves the present number alone. Another subindex field replaces it
    // even with 0, so 5 merged with 0 becomes 0.
    if (auto *s = dynamic_cast<const QVSubindexField *>(&other))
        m_subindex = s->m_subindex;
}

QVariant QVSubindexField::valueForKey(const QString &name) const
{
    if (name == SubindexKey)
        return subindex();
    return QVPropertyField::valueForKey(name);
}

bool QVSubindexField::setValueForKey(const QString &name, const QVariant &value)
{
    if (name == SubindexKey) {
        // A value that does not convert, such as the text "abc", is stored as 0, and the answer is
        // still true.
        setSubindex(value);
        return true;
    }
    return QVPropertyField::setValueForKey(name, value);
}

void QVSubindexField::initWithXMLObject(const ZQXMLObject &pfield)
{
    QVPropertyField::initWithXMLObject(pfield);
    // Without the child the number keeps its value, which is 0 in a new field.
    if (const auto subindex = fieldChild(pfield, SubindexKey))
        m_subindex = subindex->intData();
}

void QVSubindexField::addXMLChildren(ZQXMLObject &pfield) const
{
    QVPropertyField::addXMLChildren(pfield);
    // Zero and negative numbers are left out, as in the archive.
    if (m_subindex > 0)
        pfield.addChildWithIdent(SubindexKey, m_subindex);
}

void QVSubindexField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVPropertyField::encodeWithCoder(coder);
    if (m_subindex >= 1)
        coder.encodeInt32(m_subindex, SubindexKey);
}

bool QVSubindexField::initWithCoder(KeyedUnarchiver &coder)
{
    QVPropertyField::initWithCoder(coder);
    // The base call's result is not used; the coder's error state covers both steps.
    m_subindex = coder.decodeInt32ForKey(SubindexKey);
    return !coder.failed();
}
