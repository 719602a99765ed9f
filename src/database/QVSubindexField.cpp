#include "database/QVSubindexField.h"

std::shared_ptr<QVPropertyField> QVSubindexField::copy() const
{
    return std::make_shared<QVSubindexField>(*this);
}

void QVSubindexField::mergeFieldProperties(const QVPropertyField &other)
{
    QVPropertyField::mergeFieldProperties(other);
    if (auto *s = dynamic_cast<const QVSubindexField *>(&other))
        m_subindex = s->m_subindex;
}

QVariant QVSubindexField::valueForKey(const QString &name) const
{
    if (name == QLatin1String("subindex"))
        return subindex();
    return QVPropertyField::valueForKey(name);
}

bool QVSubindexField::setValueForKey(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("subindex")) {
        setSubindex(value);
        return true;
    }
    return QVPropertyField::setValueForKey(name, value);
}
