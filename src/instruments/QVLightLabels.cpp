// QVLight: its information labels. The set does the work (QVLabelledShape); the instrument is
// its boss.
#include "instruments/QVLight.h"

#include "database/QVInfoLocationManager.h"
#include "text/QVInfoTextFields.h"

QVLabelsRole *QVLight::fields()
{
    return _fields.get();
}

void QVLight::willStoreInfoLocations(QVInfoLocationManager &manager) const
{
    manager.setRotation(rotation());
}
