#include "database/QVPropertyField.h"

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
