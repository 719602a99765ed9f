#include "database/QVPropertyField.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

QVPropertyField::QVPropertyField(const QString &key, const QString &humanKey, bool reportable)
    : m_key(key), m_humanKey(humanKey), m_reportable(reportable)
{
}

std::shared_ptr<QVPropertyField> QVPropertyField::copy() const
{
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
    if (name == QLatin1String("key"))
        return m_key;
    if (name == QLatin1String("humanKey"))
        return m_humanKey;
    if (name == QLatin1String("reportable"))
        return m_reportable;
    return {};
}

bool QVPropertyField::setValueForKey(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("key"))
        m_key = value.toString();
    else if (name == QLatin1String("humanKey"))
        m_humanKey = value.toString();
    else if (name == QLatin1String("reportable"))
        m_reportable = value.toBool();
    else
        return false;
    return true;
}

void QVPropertyField::initWithXMLObject(const ZQXMLObject &pfield)
{
    if (const auto key = pfield.oneForQuery(QStringLiteral("<pfield><key>")))
        m_key = key->data().value_or(QString());
    if (const auto hkey = pfield.oneForQuery(QStringLiteral("<pfield><hkey>")))
        m_humanKey = hkey->data().value_or(QString());
    // The older "not reportable" flag decides when present.
    if (const auto nr = pfield.oneForQuery(QStringLiteral("<pfield><nr>")))
        m_reportable = !nr->boolData();
    else if (const auto rpt = pfield.oneForQuery(QStringLiteral("<pfield><rpt>")))
        m_reportable = rpt->boolData();
}

ZQXMLObjectPtr QVPropertyField::xmlobject() const
{
    auto pfield = ZQXMLObject::objectWithIdent(QStringLiteral("pfield"));
    addXMLChildren(*pfield);
    return pfield;
}

void QVPropertyField::addXMLChildren(ZQXMLObject &pfield) const
{
    pfield.addChildWithIdent(QStringLiteral("key"), m_key);
    pfield.addChildWithIdent(QStringLiteral("hkey"), m_humanKey);
    if (!m_reportable)
        pfield.addChildWithIdent(QStringLiteral("rpt"), false);
}

void QVPropertyField::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_key), QStringLiteral("key"));
    coder.encodeObject(QVariant(m_humanKey), QStringLiteral("hkey"));
    if (!m_reportable)
        coder.encodeBool(false, QStringLiteral("rpt"));
}

bool QVPropertyField::initWithCoder(KeyedUnarchiver &coder)
{
    m_key = coder.decodeStringForKey(QStringLiteral("key"));
    m_humanKey = coder.decodeStringForKey(QStringLiteral("hkey"));
    if (coder.containsValueForKey(QStringLiteral("rpt")))
        m_reportable = coder.decodeBoolForKey(QStringLiteral("rpt"));
    else if (coder.containsValueForKey(QStringLiteral("nr")))
        m_reportable = !coder.decodeBoolForKey(QStringLiteral("nr"));
    else
        m_reportable = true;
    return !coder.failed();
}
