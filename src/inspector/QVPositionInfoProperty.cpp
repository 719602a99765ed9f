/*
 * Makes and copies the properties for position fields, and looks up the name shown for a position
 * key.
 */
#include "inspector/QVPositionInfoProperty.h"

#include "database/QVDatabaseManager.h"

std::shared_ptr<QVPositionInfoProperty>
QVPositionInfoProperty::propertyWith(const QVariant &value, const QString &key, bool hasField)
{
    auto property = std::make_shared<QVPositionInfoProperty>();
    property->fill(value, key, hasField);
    return property;
}

QString QVPositionInfoProperty::humanKeyWithDatabase(const QVDatabaseManager *database) const
{
    // Without a database the key itself serves as the name, so a caller may pass null.
    return !database ? key() : database->humanKeyForPositionInfoKey(key());
}

std::shared_ptr<QVShapeSelectionProperty> QVPositionInfoProperty::copyProperty() const
{
    return copyAs<QVPositionInfoProperty>();
}
