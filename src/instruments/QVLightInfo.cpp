// QVLight: reading and writing the information dictionary, the initial values of a new
// instrument and the correction of old files.
#include "instruments/QVLight.h"

#include "database/QVDatabaseManager.h"
#include "database/QVDefaultInfoFields.h"
#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

namespace
{

// Offsets are plain distances, so unlike focus x and y they are read and written without regard to
// the world's axes.
bool isOffsetKey(const QString &key)
{
    return key == QVLight::OffsetXKey || key == QVLight::OffsetYKey || key == QVLight::OffsetZKey;
}

bool isMixKey(const QString &key)
{
    static const QStringList keys = {
        QStringLiteral("mixHue"), QStringLiteral("mixSat"), QStringLiteral("mixCy"), QStringLiteral("mixMg"),
        QStringLiteral("mixYl"),  QStringLiteral("mixRd"),  QStringLiteral("mixGn"), QStringLiteral("mixBl"),
        QStringLiteral("mixRo"),  QStringLiteral("mixAm"),  QStringLiteral("mixIn"), QStringLiteral("mixWh"),
        QStringLiteral("mixWW"),  QStringLiteral("mixCW"),  QStringLiteral("mixLm")};
    return keys.contains(key);
}

// The single-precision value of a stored text or number; 0 for an empty or other text.
float singleValue(const QVariant &value)
{
    return isNumberVariant(value) ? value.toFloat() : leadingNumber(value.toString());
}

} // namespace

// Reading

QString QVLight::typeStringForKey(const QString &key) const
{
    // A null string means that the type has no such value, which lets infoForKey go on to the
    // calculated ones.
    const QVKeyEntry *entry = keyEntry();
    if (!entry)
        return QString();
    const std::optional<QVariant> value = entry->objectForKey(key);
    return value ? textOfValue(*value) : QString();
}

// Looks in the instrument's own dictionary first, then in its type, then among the calculated
// values. An own entry wins even when it is empty, so it hides the type's value. Callers test for
// null to tell an unknown key from an empty value, so the two must not be mixed up.
QString QVLight::infoForKey(const QString &key) const
{
    const auto own = _info.constFind(key);
    if (own != _info.cend())
        return formattedInfo(key, *own);
    const QString type = typeStringForKey(key);
    if (!type.isNull())
        return type;
    if (key == UUIDKey)
        return uuidString();
    return calculatedInfoForKey(key);
}

// Turns stored numbers into the text the user sees. Lengths need the world for their units;
// without one they fall through to their plain stored text.
QString QVLight::formattedInfo(const QString &key, const QVariant &value) const
{
    QVShapeWorld *space = world();
    // No focus or offset shows as none, not as a length at the origin.
    const bool isLength = key == FocusXKey || key == FocusYKey || key == FocusZKey || isOffsetKey(key);
    if (isLength && isEmptyString(value))
        return textOfValue(value);
    if (key == FocusXKey && space)
        return space->stringFromX(singleValue(value));
    if (key == FocusYKey && space)
        return space->stringFromY(singleValue(value));
    if ((key == FocusZKey || isOffsetKey(key)) && space)
        return space->rulerStringFromFloat(singleValue(value));
    if (key == VariableBeamKey || key == FocusAngleKey)
        return shortestNumberText(fixPrecision(singleValue(value), 10));
    // The dictionary holds the owner's identifier; once the owner is connected, its readable ID is
    // shown in its place.
    if (key == OwnerKey && _owner)
        return _owner->IDForOwner();
    return textOfValue(value);
}

// Skips the formatting and the fallbacks of infoForKey, so an owner comes back as the stored
// identifier and a length in its stored form.
QString QVLight::storedInfoForKey(const QString &key) const
{
    return textOfValue(_info.value(key));
}

// Joins the two with a plus sign: "R02" and "R119" give "R02+R119". A lone second colour appears
// without the sign.
QString QVLight::colorWithSecondColor() const
{
    const QString color = infoForKey(ColorKey);
    const QString second = infoForKey(SecondColorKey);
    if (second.isEmpty())
        return color;
    return color.isEmpty() ? second : color + QLatin1Char('+') + second;
}

// The last resort of infoForKey, so a key stored in the dictionary or the type never gets here by
// that route. A null result means the key is unknown, while an empty text means it is known but
// has nothing to show.
QString QVLight::calculatedInfoForKey(const QString &key) const
{
    if (key == QLatin1String("color+frame") || key == QLatin1String("color+type")) {
        if (infoForKey(ColorKey).isNull())
            return QString();
        // The colour belongs to the instrument, but the frame or name after the slash is read from
        // its type.
        const QString typeValue = typeStringForKey(
            key == QLatin1String("color+frame") ? QStringLiteral("frame") : QStringLiteral("name"));
        return colorWithSecondColor() + QStringLiteral(" / ") + typeValue;
    }
    if (key == QLatin1String("space"))
        return QStringLiteral("");
    if (key == QLatin1String("pdist"))
        return _hangout ? positionOffsetString() : QStringLiteral("");
    if (key == QLatin1String("foc_pt"))
        return focusPointStringAtBounce(false);
    if (key == QLatin1String("bnc_pt"))
        return focusPointStringAtBounce(true);
    // The x and y lengths are measured from the world origin, so a hanging x of 120 with the
    // origin at 20 gives 100. The height is taken as it is. Without a world the bare number is
    // returned.
    if (key.startsWith(QLatin1String("maploc_"))) {
        QVShapeWorld *space = world();
        const QVPoint3d hanging = locationForBeam3d();
        const QPointF origin = space ? space->origin() : QPointF();
        double length = 0;
        if (key == QLatin1String("maploc_x"))
            length = hanging.x() - origin.x();
        else if (key == QLatin1String("maploc_y"))
            length = hanging.y() - origin.y();
        else if (key == QLatin1String("maploc_z"))
            length = hanging.z();
        else
            return QString();
        return space ? space->rulerStringFromFloat(length) : shortestNumberText(length);
    }
    // An input box of the report pages: the one value that is markup on purpose.
    if (key == QLatin1String("INPUT"))
        return QStringLiteral("<input type=text size=4>");
    const bool pan = key == QLatin1String("pan_per") || key == QLatin1String("pan_chan");
    const bool tilt = key == QLatin1String("tilt_per") || key == QLatin1String("tilt_chan");
    if (pan || tilt) {
        const QVKeyEntry *entry = keyEntry();
        const QVDeviceInfo *profile = entry ? entry->deviceInfo().get() : nullptr;
        const bool percent = key.endsWith(QLatin1String("_per"));
        // Without a device profile the percentage is "-1", which keeps it distinct from a real 0,
        // and the channel is an empty text.
        if (!profile)
            return percent ? QStringLiteral("-1") : QStringLiteral("");
        const QString parameter = pan ? PanKey : TiltKey;
        if (percent)
            return shortestNumberText(profile->getDevicePercentForKey(*this, parameter));
        return profile->getDeviceChannelForKey(*this, parameter).value_or(QString());
    }
    if (key == UseKey)
        return useStringForIndex(0, false);
    return QString();
}

// An accessory without a hanging field reports its owner instead. The test is for null, so a
// hanging field that is present but empty stays empty.
QString QVLight::reportInfoForKey(const QString &key) const
{
    const QString value = infoForKey(key);
    if (key == HangKey && value.isNull())
        return infoForKey(OwnerKey);
    return value;
}

// Builds the text under which accessories show their owner: position "1E" with unit 5 gives
// "1E#5". Without a hanging value the ID is null.
QString QVLight::IDForOwner() const
{
    const QString hang = infoForKey(HangKey);
    if (hang.isNull())
        return QString();
    return hang + QLatin1Char('#') + infoForKey(UnitNumberKey);
}

// Writing

void QVLight::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    setInfo(property.object().toString(), property.key());
}

void QVLight::setInfo(const QString &value, const QString &key)
{
    setInfoValue(value, key);
}

// The undoable way to change a field; setInfoObject does the storing and the consequences.
void QVLight::setInfoValue(const QVariant &value, const QString &key)
{
    // A key the dictionary lacks is not added, so the keys present decide which fields can be
    // edited. A colour for a type with colour mixing still takes effect, by setting the mix.
    if (!_info.contains(key)) {
        const QVKeyEntry *entry = keyEntry();
        if (key == ColorKey && entry && entry->hasKeyField(MixTypeKey))
            colorizeMixWith(textOfValue(value));
        return;
    }
    // The value as stored, so that undo brings back exactly that through this same setter.
    const QVariant old = _info.value(key);
    // Key and old value are captured by copy, because the step outlives this call. Undoing runs
    // through this setter again and so registers the opposite step.
    registerUndo([old, key](QVShape &shape) { static_cast<QVLight &>(shape).setInfoValue(old, key); });
    // The centre is taken before the new text is stored, since the text can change the label's
    // bounds.
    const auto label = _fields->labelForKey(key);
    const QPointF centre = label ? centerOfRect(label->bounds()) : QPointF();
    setInfoObject(value, key);
    if (label)
        label->textChangedAtPoint(centre);
    // Named last: laying out the label may name the step after its own edit.
    if (UndoManager *undo = undoManager()) {
        QVDocument *owner = document();
        QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
        const QString name = database ? database->humanKeyForLightInfoKey(key) : QString();
        undo->setActionName(name.isEmpty() ? key : name);
    }
}

// Stores a value and brings everything that depends on it up to date, without recording undo.
// Focus and offset lengths are converted to numbers and return early; the other keys are stored as
// given and then trigger their own follow-up.
void QVLight::setInfoObject(const QVariant &value, const QString &key)
{
    // Nothing is stored as a hole: a missing value is the empty text.
    const QVariant stored = value.isValid() ? value : QVariant(QStringLiteral(""));
    // An empty focus or offset stays empty: read as a length it would become the origin.
    const bool isLength = stored.typeId() == QMetaType::QString && !stored.toString().isEmpty();
    // A length the reader does not understand changes nothing.
    if ((key == FocusXKey || key == FocusYKey || key == FocusZKey || isOffsetKey(key)) && isLength &&
        !QVShapeWorld::isReadableLength(stored))
        return;
    QVShapeWorld *space = world();
    if (key == FocusXKey || key == FocusYKey || key == FocusZKey) {
        if (isLocked())
            return;
        QVariant focus = stored;
        // Only a non-empty text is converted; a number, as undo may bring back, passes through
        // unchanged. The axes differ: x and y are read as world coordinates, the height as a plain
        // length with units.
        if (isLength) {
            if (!space)
                focus = QVShapeWorld::floatWithAnnotatedObject(stored, false);
            else if (key == FocusXKey)
                focus = space->xFromString(stored);
            else if (key == FocusYKey)
                focus = space->yFromString(stored);
            else
                focus = space->floatWithUnitsObject(stored);
        }
        _info.insert(key, focus);
        updateBeam();
        // A focus point passes its new focus on to its use, while another instrument has its pan
        // and tilt adjusted to the new focus.
        const QVKeyEntry *entry = keyEntry();
        if (entry && entry->isFocusPoint())
            shareFocusWithUse();
        else
            updatePanAndTiltWithFocusIfNeeded();
        return;
    }
    if (isOffsetKey(key)) {
        if (isLocked())
            return;
        QVariant offset = stored;
        if (isLength)
            offset = space ? space->floatWithUnitsObject(stored)
                           : QVShapeWorld::floatWithAnnotatedObject(stored, false);
        _info.insert(key, offset);
        updateBeam();
        return;
    }
    // Stored before the branches below, because their follow-up steps may read the new value back
    // from the dictionary.
    _info.insert(key, stored);
    if (key == HangKey) {
        // The index is discarded before the detection, which could otherwise look things up under
        // the old hanging value.
        invalidateLookupIndex();
        autoDetectPositionAndNumber(true, false, true);
    } else if (key == UnitNumberKey) {
        invalidateOwnerIDIndex();
    } else if (key == OwnerKey) {
        connectOwner();
    } else if (key == ColorKey) {
        colorizeWith(textOfValue(stored));
    } else if (key == FocusAngleKey || key == VariableCandelaKey || key == QLatin1String("glr") ||
               key == QLatin1String("gobo")) {
        updateBeam();
    } else if (key == VariableBeamKey) {
        setVariableBeamPercent(variableBeamPercent().value_or(0), false);
    } else if (key == VariableBeamPercentKey) {
        updateOwnerVariableBeamPercentage(this, stored);
    } else if (key == UseKey) {
        // Works in both directions: a focus point shares its focus with its use, while an ordinary
        // instrument takes the focus of the point found for that use. If there is none, its focus
        // stays.
        if (!UserDefaults::standard().boolForKey(QStringLiteral("disable_auto_focus"))) {
            const QVKeyEntry *entry = keyEntry();
            QVDocument *owner = document();
            if (entry && entry->isFocusPoint())
                shareFocusWithUse();
            else if (QVLayerManager *layers = owner ? owner->layerManager().get() : nullptr)
                if (QVShape *focusPoint = layers->focusPointForUse(textOfValue(stored)))
                    takeFocusOfFocusPoint(focusPoint);
        }
    } else if (key == DeviceTableKey) {
        // The parameters are refreshed first, since the focus is then derived from pan and tilt
        // under the new table.
        updateDeviceParameters();
        updateFocusWithPanAndTilt();
    } else if (key == PanKey || key == TiltKey) {
        // The reverse of the focus branch above: here pan or tilt is given and the focus follows.
        updateFocusWithPanAndTilt();
    } else if (isMixKey(key)) {
        updateColorForMixType();
    }
}

// Stores the text with no undo, conversion, lock check or redraw. The indexes over hanging value
// and unit number are still discarded, or lookups would go on finding the old values. Unlike
// setInfoValue it also adds a missing key.
void QVLight::storeInfo(const QString &value, const QString &key)
{
    _info.insert(key, value);
    if (key == HangKey)
        invalidateLookupIndex();
    else if (key == UnitNumberKey)
        invalidateOwnerIDIndex();
}

void QVLight::setInfoDictionary(const QVariantMap &info)
{
    // The layer's index reads "hang" and "num"; the type's fields alone change neither.
    const bool hangChanged = _info.value(HangKey) != info.value(HangKey);
    // Both comparisons have to be made before the dictionary is replaced, or no change would ever
    // be seen.
    const bool numberChanged = _info.value(UnitNumberKey) != info.value(UnitNumberKey);
    _info = info;
    if (hangChanged)
        invalidateLookupIndex();
    else if (numberChanged)
        invalidateOwnerIDIndex();
    updateDeviceParameters();
    // An empty map and an absent one are different states here: the map exists when the owner has
    // a device table, even an empty one, and is removed otherwise.
    if (_owner && !_owner->infoForKey(DeviceTableKey).isNull())
        _dlevels = QVariantMap();
    else
        _dlevels.reset();
}

// Fills the empty fields of a new instrument; for an opened one it does no more than pass the
// variable beam percentage to the owner.
void QVLight::setInitialValuesForNew(bool isNew)
{
    // Comes before the focus defaults because setting pan or tilt also updates the focus. setInfo
    // ignores keys the dictionary lacks, so an instrument without these fields does not gain them.
    // Tilt is filled only when pan was empty too.
    if (isNew && isEmptyString(_info.value(PanKey))) {
        setInfo(QStringLiteral("0"), PanKey);
        if (isEmptyString(_info.value(TiltKey)))
            setInfo(QStringLiteral("0"), TiltKey);
    }
    // A new instrument's empty focus points at the world origin on the floor; stored without
    // undo. An opened plot keeps an instrument without a focus as it was saved.
    const QPointF origin = world() ? world()->origin() : QPointF();
    if (isNew && isEmptyString(_info.value(FocusXKey)))
        _info.insert(FocusXKey, origin.x());
    if (isNew && isEmptyString(_info.value(FocusYKey)))
        _info.insert(FocusYKey, origin.y());
    if (isNew && isEmptyString(_info.value(FocusZKey)))
        _info.insert(FocusZKey, 0.0);
    // Placed ahead of the return below, so it also runs for instruments that are not new.
    if (_info.contains(VariableBeamPercentKey))
        updateOwnerVariableBeamPercentage(_owner, infoForKey(VariableBeamPercentKey));
    if (!isNew)
        return;
    const QVKeyEntry *entry = keyEntry();
    const auto mark = _fields->labelForKey(MarkKey);
    // The mark label is placed and turned with the instrument only if the type defines a device
    // mark.
    if (mark && entry && !entry->stringForKey(DeviceMarkKey).isEmpty()) {
        mark->setDefaultLocation();
        mark->setRotation(rotation());
    }
    if (entry && entry->keyID() == QLatin1String("GOBO"))
        setBlackFillColor();
    QVDocument *owner = document();
    if (owner && owner->defaultInfoFields())
        owner->defaultInfoFields()->addDefaultFieldsToLight(*this);
}

// Reverses the sign of the angle, so it must run once for a loaded file; a second run would turn
// the angle back.
void QVLight::adjustForFileVersion(double version)
{
    // Focus angles of files before 1.1 turned the other way.
    const auto angle = _info.constFind(FocusAngleKey);
    // The version is narrowed to float to match 1.1f. As a double, 1.1 is slightly less than 1.1f,
    // and files of version 1.1 itself would be turned as well.
    if (angle == _info.cend() || !(static_cast<float>(version) < 1.1f))
        return;
    // The angle may be stored as text or number; after the change it is a number. A zero or
    // unreadable angle keeps its stored form.
    const float a = singleValue(*angle);
    if (a != 0)
        _info.insert(FocusAngleKey, normalizeDegrees(-a));
}
