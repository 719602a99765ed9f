/*
 * Merges the label reports of several objects for one information field: the first report sets the
 * state, and a differing one makes it Mixed for good, as 1, 1, 0 does.
 */
#include "inspector/QVSelectionInfoProperty.h"

std::shared_ptr<QVSelectionInfoProperty>
QVSelectionInfoProperty::propertyWith(const QVariant &value, const QString &key, bool hasField)
{
    auto property = std::make_shared<QVSelectionInfoProperty>();
    property->fill(value, key, hasField);
    return property;
}

void QVSelectionInfoProperty::fill(const QVariant &value, const QString &key, bool hasField)
{
    setObject(value);
    setKey(key);
    setHasTextFieldWithBool(hasField);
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
    return copyAs<QVSelectionInfoProperty>();
}

bool QVSelectionInfoProperty::canAbsorbProperty(const QVShapeSelectionProperty &other)
{
    if (!QVSelectionProperty::canAbsorbProperty(other))
        return false;
    // A plain property of the same key has its value merged but leaves the label state alone; an
    // unset state comes over as Hidden.
    if (const auto *info = dynamic_cast<const QVSelectionInfoProperty *>(&other))
        setHasTextField(info->textFieldStatus());
    return true;
}
