// QVLight: the properties the inspector, the selection's property commands and scripts read and
// set by short keys besides the information fields: drawing attributes, the location as ruler
// text, lock, rotation, type, and values of the beam and the device.
#include "instruments/QVLight.h"

#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

namespace
{

bool preference(const QString &key)
{
    return UserDefaults::standard().boolForKey(key);
}

// A number given as a number or as text (read leniently); none for anything else.
std::optional<double> numberValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The drawing attributes and the lock work as on every shape.
bool isShapeProperty(const QString &key)
{
    static const QStringList keys = {
        QVShape::DrawStrokeProperty,  QVShape::DrawFillProperty,  QVShape::StrokeColorProperty,
        QVShape::StrokeAlphaProperty, QVShape::FillColorProperty, QVShape::FillAlphaProperty,
        QVShape::StrokeWidthProperty, QVShape::LockedProperty,
    };
    return keys.contains(key);
}

} // namespace

QVariant QVLight::getObjectForKey(const QString &key) const
{
    if (isShapeProperty(key) || key == RotateKey)
        return QVShape::getObjectForKey(key);
    if (key == CenterXProperty || key == CenterYProperty) {
        const QVShapeWorld *space = world();
        if (!space)
            return {};
        return key == CenterXProperty ? space->stringFromX(location().x())
                                      : space->stringFromY(location().y());
    }
    if (key == KeyIDProperty)
        return keyID();
    if (key == VariableBeamPercentKey) {
        const std::optional<double> percent = variableBeamPercent();
        return percent ? QVariant(*percent) : QVariant();
    }
    if (key == IrisPercentKey) {
        if (_owner)
            return getVariableBeamPercentageFromOwner();
        const QString percent = infoForKey(VariableBeamPercentKey);
        return percent.isNull() ? QVariant() : QVariant(percent);
    }
    const QVDeviceInfo *profile = deviceProfile();
    if (key == ColorKey) {
        if (!profile)
            return {};
        // A part shows its owner's beam colour, which is always empty in this system.
        const QString gel = _owner && _owner != this ? QStringLiteral("") : infoForKey(ColorKey);
        const std::optional<float> level = profile->levelForDefinedValue(gel, ColorKey);
        return level ? QVariant(double(*level)) : QVariant();
    }
    if (key == IntensityKey) {
        // The beam's level in percent; no instrument has a beam, so a hanging one reads 0.
        return hasKey(HangKey) ? QVariant(0.0) : QVariant();
    }
    if (key == PanKey || key == TiltKey || (profile && profile->indexOfKey(key) != QVDeviceInfo::NotFound))
        return profile ? QVariant(profile->getDevicePercentForKey(*this, key)) : QVariant();
    if (key == NotEmptyProperty)
        return isNotEmptyObject();
    return {};
}

bool QVLight::setObject(const QVariant &value, const QString &key)
{
    if (isShapeProperty(key))
        return QVShape::setObject(value, key);
    if (key == CenterXProperty || key == CenterYProperty)
        return setLocationProperty(value, key == CenterYProperty);
    if (key == RotateKey) {
        const std::optional<double> degrees = numberValue(value);
        if (!degrees)
            return false;
        setRotationProperty(*degrees);
        return true;
    }
    if (key == KeyIDProperty) {
        const QString keyID = textOfValue(value);
        if (keyID.isNull())
            return false;
        setKeyIDProperty(keyID);
        return true;
    }
    if (key == VariableBeamPercentKey) {
        const std::optional<double> percent = numberValue(value);
        if (!percent)
            return false;
        setVariableBeamPercent(*percent, true);
        return true;
    }
    if (key == IntensityKey) {
        // The beam operations take the level and change nothing: the key is never handled.
        if (const std::optional<double> level = numberValue(value); level && *level > 0) {
            createBeam();
            setBeamForLevel(static_cast<float>(*level / 100));
        } else {
            setBeam(nullptr);
        }
    }
    return false;
}

bool QVLight::setLocationProperty(const QVariant &value, bool vertical)
{
    QVShapeWorld *space = world();
    if (!space || textOfValue(value).isNull())
        return false;
    // A length the reader does not understand changes nothing.
    if (!QVShapeWorld::isReadableLength(value))
        return true;
    const QPointF at = location();
    if (vertical)
        offsetLocationByX(0, space->yFromString(value) - at.y());
    else
        offsetLocationByX(space->xFromString(value) - at.x(), 0);
    autoDetectPositionAndNumber(true, false, false);
    return true;
}

void QVLight::setRotationProperty(double degrees)
{
    // Rotations are kept at single precision: the same rotation is the same float.
    const double r = static_cast<float>(degrees);
    const double old = rotation();
    if (static_cast<float>(r) == static_cast<float>(old))
        return;
    setRotation(r);
    // A locked instrument keeps its rotation, and so its labels and accessories stay.
    if (rotation() == old)
        return;
    createPath();
    if (!preference(DisableFieldLocUpdatePreference)) {
        _fields->setDefaultLocations();
        const QVKeyEntry *entry = keyEntry();
        if (const auto mark = _fields->labelForKey(MarkKey);
            mark && entry && !entry->stringForKey(DeviceMarkKey).isEmpty())
            mark->setRotation(r);
    }
    if (!preference(DisableLightsMoveDevicesPreference))
        if (const auto nearby = nearbyAccessoriesAndOwnedDevices())
            for (const auto &accessory : *nearby)
                accessory->rotateAboutPoint(location(), r - old);
}

void QVLight::setKeyIDProperty(const QString &keyID)
{
    if (keyID == _keyID)
        return;
    // The caller's undo of the property brings the type back; this brings back the values the
    // new type pruned. Registered first so that it runs last, after the steps of the default
    // fields have put back theirs.
    const QVariantMap before = _info;
    registerUndo(
        [before](QVShape &shape) { static_cast<QVLight &>(shape).setInfoDictionaryUndoably(before); });
    setKeyID(keyID);
    if (!preference(DisableFieldLocUpdatePreference))
        _fields->setDefaultLocations();
    autoFillDefaultFields();
}

void QVLight::setInfoDictionaryUndoably(const QVariantMap &info)
{
    const QVariantMap before = _info;
    registerUndo(
        [before](QVShape &shape) { static_cast<QVLight &>(shape).setInfoDictionaryUndoably(before); });
    setInfoDictionary(info);
}
