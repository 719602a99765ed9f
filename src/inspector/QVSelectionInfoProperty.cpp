#include "inspector/QVSelectionInfoProperty.h"

std::shared_ptr<QVSelectionInfoProperty>
QVSelectionInfoProperty::propertyWith(const QVariant &value, const QString &key, bool hasField)
{
    auto property = std::make_shared<QVSelectionInfoProperty>();
    property->setObject(value);
    property->setKey(key);
    property->setHasTextFieldWithBool(hasField);
    return property;
}

void QVSelectionInfoProperty::setHasTextField(int status)
{
    if (_status == Unset)
        _status = status;
    else if (_status != status)
        _status = Mixed;
}

std::shared_ptr<QVShapeSelectionProperty> QVSelectionInfoProperty::copyProperty() const
{
    return std::make_shared<QVSelectionInfoProperty>(*this);
}
