#include "inspector/QVSelectionProperties.h"

#include "inspector/QVSelectionProperty.h"

void QVSelectionProperties::addSelectionProperty(const QVariant &value, const QString &key)
{
    addProperty(QVSelectionProperty::propertyWith(value, key));
}

void QVSelectionProperties::addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property)
{
    if (!property)
        return;
    for (const auto &entry : _properties)
        if (entry->canAbsorbProperty(*property))
            return;
    auto listed = std::dynamic_pointer_cast<QVSelectionProperty>(property);
    _properties.append(listed ? listed : QVSelectionProperty::propertyWith(property->object(), property->key()));
}

qsizetype QVSelectionProperties::indexOfPropertyForKey(const QString &key) const
{
    for (qsizetype i = 0; i < _properties.size(); ++i)
        if (_properties.at(i)->key() == key)
            return i;
    return -1;
}

std::shared_ptr<QVSelectionProperty> QVSelectionProperties::propertyAtIndex(qsizetype index) const
{
    return index >= 0 && index < _properties.size() ? _properties.at(index) : nullptr;
}

std::shared_ptr<QVSelectionProperty> QVSelectionProperties::propertyForKey(const QString &key) const
{
    return propertyAtIndex(indexOfPropertyForKey(key));
}
