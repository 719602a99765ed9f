/*
 * Collects the replies of several objects to one key into a single value with flags. Gathering
 * lets the objects reply in turn, and canAbsorbProperty feeds another property's value through the
 * same replyWithObject, so both ways follow one merging rule.
 */
#include "inspector/QVSelectionProperty.h"

#include "database/QVDatabaseManager.h"
#include "shapes/QVShape.h"

#include <QList>

std::shared_ptr<QVSelectionProperty> QVSelectionProperty::nullProperty()
{
    return std::make_shared<QVSelectionProperty>();
}

std::shared_ptr<QVSelectionProperty> QVSelectionProperty::propertyWith(const QVariant &value,
                                                                       const QString &key)
{
    auto property = nullProperty();
    property->setObject(value);
    property->setKey(key);
    return property;
}

std::shared_ptr<QVSelectionProperty> QVSelectionProperty::gather(const QList<std::shared_ptr<QVShape>> &objects,
                                                                 const QString &key, Ask ask)
{
    auto property = nullProperty();
    if (objects.isEmpty())
        return property;
    property->setKey(key);
    for (const auto &object : objects) {
        ((*object).*ask)(*property);
        // More replies could not clear the flag, so the rest are not asked; their missing values
        // then go unnoticed in hasNoResponse.
        if (property->hasMultipleValues())
            break;
    }
    return property;
}

void QVSelectionProperty::replyWithObject(const QVariant &value)
{
    if (!value.isValid()) {
        _noResponse = true;
        return;
    }
    _hasResponse = true;
    // The first valid value stays: replies 5, 5, 7 keep 5 and raise _multiple at 7. A value given
    // by setObject counts as the first.
    if (!_value.isValid())
        _value = value;
    else if (!_multiple && _value != value)
        _multiple = true;
}

std::shared_ptr<QVShapeSelectionProperty> QVSelectionProperty::copyProperty() const
{
    return std::make_shared<QVSelectionProperty>(*this);
}

bool QVSelectionProperty::canAbsorbProperty(const QVShapeSelectionProperty &other)
{
    if (other.key() != _key)
        return false;
    // Only the other's value comes over; its own flags are not merged.
    replyWithObject(other.object());
    return true;
}

QString QVSelectionProperty::humanKeyWithDatabase(const QVDatabaseManager *database) const
{
    // A key the database does not name is shown as it is.
    const QString name = database ? database->humanKeyForGraphicKey(_key) : QString();
    return name.isEmpty() ? _key : name;
}

QString QVSelectionProperty::humanKeyForTableWithDatabase(const QVDatabaseManager *database) const
{
    const QString name = humanKeyWithDatabase(database);
    return _multiple ? name + QStringLiteral(" (...)") : name;
}
