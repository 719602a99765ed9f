/*
 * Holds a field's key, shown name and reportable flag and carries them to and from by-name
 * properties, XML and keyed archives. Writing XML goes through xmlobject(), which makes the
 * element and lets the virtual addXMLChildren() fill it, so a subclass can add children without
 * rebuilding the element. Both written forms leave out the flag when it is true, and both readers
 * also take the older inverted flag.
 */
#include "database/QVPropertyField.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

QVPropertyField::QVPropertyField(const QString &key, const QString &humanKey, bool reportable)
    : m_key(key), m_humanKey(humanKey), m_reportable(reportable)
{
}

std::shared_ptr<QVPropertyField> QVPropertyField::copy() const
{
    // Builds exactly this class, so a subclass has to override copy() or its copies would lose its
    // own members.
    return std::make_shared<QVPropertyField>(*this);
}

void QVPropertyField::mergeFieldProperties(const QVPropertyField &other)
{
    m_humanKey = other.m_humanKey;
    m_reportable = other.m_reportable;
}

void QVPropertyField::updateFieldProperties(const QVPropertyField &) {}

QVariant QVPropertyField::valueForKey(const QString &name) const
{
    if (name == KeyKey)
        return m_key;
    if (name == HumanKeyProperty)
        return m_humanKey;
    if (name == ReportableProperty)
        return m_reportable;
    return {};
}

bool QVPropertyField::setValueForKey(const QString &name, const QVariant &value)
{
    // A key changed here is not found by an owning list until that list rebuilds its key map.
    if (name == KeyKey)
        m_key = value.toString();
    else if (name == HumanKeyProperty)
        m_humanKey = value.toString();
    else if (name == ReportableProperty)
        m_reportable = value.toBool();
    else
        return false;
    return true;
}

ZQXMLObjectPtr QVPropertyField::fieldChild(const ZQXMLObject &pfield, const QString &tag)
{
    return pfield.oneForQuery(QStringLiteral("<%1><%2>").arg(FieldTag, tag));
}

void QVPropertyField::initWithXMLObject(const ZQXMLObject &pfield)
{
    // Only an absent child keeps the current value; one that is present without data sets a null
    // string.
    if (const auto key = fieldChild(pfield, KeyKey))
        m_key = key->data().value_or(QString());
    if (const auto hkey = fieldChild(pfield, HumanKeyKey))
        m_humanKey = hkey->data().value_or(QString());
    // The older "not reportable" flag decides when present.
    if (const auto nr = fieldChild(pfield, NotReportableKey))
        m_reportable = !nr->boolData();
    else if (const auto rpt = fieldChild(pfield, ReportableKey))
        m_reportable = rpt->boolData();
}

ZQXMLObjectPtr QVPropertyField::xmlobject() const
{
    auto pfield = ZQXMLObject::objectWithIdent(FieldTag);
    addXMLChildren(*pfield);
    return pfield;
}

void QVPropertyField::addXMLChildren(ZQXMLObject &pfield) const
{
    pfield.addChildWithIdent(KeyKey, m_key);
    pfield.addChildWithIdent(HumanKeyKey, m_humanKey);
    // Leaving out true relies on the reader starting from a new field, since initWithXMLObject()
    // keeps the current flag when neither child is there.
    if (!m_reportable)
        pfield.addChildWithIdent(ReportableKey, false);
}

void QVPropertyField::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_key), KeyKey);
    coder.encodeObject(QVariant(m_humanKey), HumanKeyKey);
    if (!m_reportable)
        coder.encodeBool(false, ReportableKey);
}

bool QVPropertyField::initWithCoder(KeyedUnarchiver &coder)
{
    m_key = coder.decodeStringForKey(KeyKey);
    m_humanKey = coder.decodeStringForKey(HumanKeyKey);
    // The newer flag wins here, whereas the XML reader asks the older one first; with neither, the
    // flag is reset to true, not kept.
    if (coder.containsValueForKey(ReportableKey))
        m_reportable = coder.decodeBoolForKey(ReportableKey);
    else if (coder.containsValueForKey(NotReportableKey))
        m_reportable = !coder.decodeBoolForKey(NotReportableKey);
    else
        m_reportable = true;
    return !coder.failed();
}
