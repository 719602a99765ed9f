// QVLight: its information labels. The set does the work; the instrument is its boss.
#include "instruments/QVLight.h"

#include "database/QVInfoLocationManager.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

QVLabelsRole *QVLight::fields()
{
    return _fields.get();
}

void QVLight::setFields(const std::shared_ptr<QVInfoTextFields> &fields)
{
    _fields = fields ? fields : QVInfoTextFields::initWithBoss(this);
    _fields->setBoss(this);
}

void QVLight::addInfoTextFieldForKey(const QString &key)
{
    // A label shows a value; a key without one gets none.
    if (!infoForKey(key).isNull())
        _fields->addFieldForKey(key);
}

void QVLight::removeInfoTextFieldForKey(const QString &key)
{
    _fields->removeFieldForKey(key);
}

void QVLight::copyInfoLocationsTo(QVariantMap &store) const
{
    const auto manager = QVInfoLocationManager::managerWithStore(store);
    _fields->copyLocationsTo(*manager);
    manager->setRotation(rotation());
    store = manager->store();
}

void QVLight::pasteInfoLocationsFrom(const QVariantMap &store)
{
    _fields->pasteLocationsFrom(*QVInfoLocationManager::managerWithStore(store));
}

void QVLight::pasteInfoLocationForKey(const QString &key, const QVariantMap &store)
{
    _fields->pasteLocationForKey(key, *QVInfoLocationManager::managerWithStore(store));
}

void QVLight::addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list)
{
    if (const auto label = _fields->labelForKey(key))
        list.append(label);
}

std::optional<Color> QVLight::strokeColorForKey(const QString &key) const
{
    return _fields->strokeColorForKey(key);
}

void QVLight::changeStrokeColor(const std::optional<Color> &color, const QString &key)
{
    _fields->changeStrokeColor(color, key);
}

void QVLight::resetDefaultInfoLocations()
{
    _fields->setDefaultLocations();
}

void QVLight::setDefaultInfoLocationForKey(const QString &key)
{
    _fields->setDefaultLocationForKey(key);
}

std::optional<QFont> QVLight::fontForKey(const QString &key) const
{
    return _fields->fontForKey(key);
}

qint64 QVLight::fieldStyleForKey(const QString &key) const
{
    return _fields->fieldStyleForKey(key);
}

void QVLight::changeFieldStyle(qint64 style, const QString &key)
{
    _fields->changeFieldStyle(style, key);
}
