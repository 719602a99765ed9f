/*
 * Makes and copies the properties for instrument fields, and turns an instrument key into the name
 * shown for it.
 */
#include "inspector/QVLightInfoProperty.h"

#include "database/QVDatabaseManager.h"

std::shared_ptr<QVLightInfoProperty> QVLightInfoProperty::propertyWith(const QVariant &value, const QString &key,
                                                                       bool hasField)
{
    auto property = std::make_shared<QVLightInfoProperty>();
    property->fill(value, key, hasField);
    return property;
}

QString QVLightInfoProperty::humanKeyWithDatabase(const QVDatabaseManager *database) const
{
    // With no database there is no schema to ask, so the bare key is shown instead.
    return !database ? key() : database->humanKeyForLightInfoKey(key());
}

std::shared_ptr<QVShapeSelectionProperty> QVLightInfoProperty::copyProperty() const
{
    return copyAs<QVLightInfoProperty>();
}
