// QVLight in three dimensions: the hanging point, the focus point, the conversions between a
// moving light's pan and tilt and its focus through the installation in its device table, and
// focus sharing by purpose through QVFocusInfo records.
#include "instruments/QVLight.h"

#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"
#include "positions/QVPosition.h"

#include <algorithm>
#include <cmath>

namespace
{

// The first six names are looked up in the device table's parameters, kTypeOffsetZ among the
// type's values and the last four in the user defaults, so each spelling has to match what is
// stored there.
const QString kTiltType = QStringLiteral("tilt_type");
const QString kInstalledPan = QStringLiteral("ipan");
const QString kInstalledTiltX = QStringLiteral("itilt_x");
const QString kInstalledTiltY = QStringLiteral("itilt_y");
const QString kReversePan = QStringLiteral("rev_pan");
const QString kReverseTilt = QStringLiteral("rev_tilt");
const QString kTypeOffsetZ = QStringLiteral("d_adj_z");
const QString kDisableAutoFocus = QStringLiteral("disable_auto_focus");
const QString kDuplicateUsesRelativeFocus = QStringLiteral("duplicate_uses_relative_focus");
const QString kBounceUsesTypeOffset = QStringLiteral("bounce_uses_d_adj_z");
const QString kBounceUsesLightY = QStringLiteral("bounce_uses_light_y");

bool preference(const QString &key)
{
    return UserDefaults::standard().boolForKey(key);
}

// The direction of the unit sphere at azimuth and elevation (radians).
QVSphericalPoint direction(double theta, double phi)
{
    return QVSphericalPoint(theta, phi, 1);
}

// The turn is given in degrees, while the axis is built by direction() from radians; mixing the
// two up still compiles.
QVSphericalPoint turned(const QVSphericalPoint &v, const QVSphericalPoint &axis, double degrees)
{
    return QVSphericalPoint::rotatePoint(v, axis, degrees);
}

// A text's truth the way property values are read: "Y", "y", "T" or "t", or a number not 0.
bool textBoolValue(const QString &text)
{
    // Only the first character decides for a word: "yes" and "True" hold by their first letter,
    // "0.5" and "-1" as numbers that are not 0. The empty test comes first because front() needs a
    // character.
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && QStringLiteral("YyTt").contains(trimmed.front()))
        return true;
    return leadingDouble(trimmed) != 0;
}

using DeviceParameters = ZQPropertiesFileParser::Dictionary;

// The fixture as installed: the pan offset P and the tilts X and Y about the two horizontal
// axes, already turned for the yoke geometry and the world's flip.
struct Installation {
    int tiltType = 0;
    double pan = 0;
    double tiltX = 0;
    double tiltY = 0;
};

// None when the pan or either tilt is missing from the table, and the callers then leave focus,
// pan and tilt as they are. The tilt type alone is not required.
std::optional<Installation> installation(const DeviceParameters &parameters, bool flipped)
{
    Installation at;
    at.tiltType = leadingInt(parameters.value(kTiltType));
    if (!parameters.contains(kInstalledPan) || !parameters.contains(kInstalledTiltX) ||
        !parameters.contains(kInstalledTiltY))
        return std::nullopt;
    const double installedPan = leadingDouble(parameters.value(kInstalledPan));
    // The installed pan changes sign with the world's flip: 30 becomes -30 in a plain world and
    // stays 30 in a flipped one. Type 1 then takes off a half turn, so -30 becomes -210 before it
    // is normalized.
    at.pan = flipped ? installedPan : -installedPan;
    if (at.tiltType == 1)
        at.pan = normalizeDegrees(at.pan - 180);
    at.tiltX = leadingDouble(parameters.value(kInstalledTiltX));
    // Only type 0 reverses the X tilt; the Y tilt is kept as written here, and relativeFocusForPan
    // picks its sign by type.
    if (at.tiltType == 0)
        at.tiltX = -at.tiltX;
    at.tiltY = leadingDouble(parameters.value(kInstalledTiltY));
    return at;
}

// An instrument without a document or world counts as not flipped.
bool worldIsFlipped(const QVDocument *owner)
{
    return owner && owner->world() && owner->world()->flip();
}

std::optional<Installation> installedFixture(const QVLight &light, bool flipped)
{
    const std::optional<DeviceParameters> &parameters = light.deviceParameters();
    return parameters ? installation(*parameters, flipped) : std::nullopt;
}

} // namespace

// Hanging point and focus

float QVLight::ownSingleValueForKey(const QString &key) const
{
    // Reads the instrument's own value only, without the type's answer that infoForKey can give.
    // Numbers are taken as they are, and text by its leading number.
    const QVariant value = _info.value(key);
    return isNumberVariant(value) ? value.toFloat() : leadingNumber(value.toString());
}

QVPoint3d QVLight::locationForBeam3d() const
{
    // The height comes from the first source that answers: the linked position, then the layer's
    // position with the hang name, then the world's default height. In the last case a light at
    // (10, 20) with offsets (1, 0, -2) under a default height of 5 hangs at (11, 20, 3).
    const QPointF at = location();
    const QVPoint3d offset(ownSingleValueForKey(OffsetXKey), ownSingleValueForKey(OffsetYKey),
                           ownSingleValueForKey(OffsetZKey));
    if (const auto *linked = dynamic_cast<const QVPosition *>(_hangout))
        return linked->mapPoint(at, false, offset);
    // An empty name names no position.
    const QString hang = infoForKey(HangKey);
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    if (own && !hang.isEmpty())
        if (const auto *named = dynamic_cast<const QVPosition *>(own->positionForName(hang)))
            return named->mapPoint(at, true, offset);
    const QVDocument *owner = document();
    const double height = owner && owner->world() ? owner->world()->defaultHeight() : 0;
    return QVPoint3d(at.x() + offset.x(), at.y() + offset.y(), height + offset.z());
}

QVPoint3d QVLight::focusForBeam3d() const
{
    return QVPoint3d(ownSingleValueForKey(FocusXKey), ownSingleValueForKey(FocusYKey),
                     ownSingleValueForKey(FocusZKey));
}

void QVLight::setFocusPoint3d(const QVPoint3d &focus)
{
    // Stored straight into _info as numbers, with no undo registered here. The beam is updated
    // once, after all three coordinates are in place, so it is not built from a half-changed
    // focus.
    _info.insert(FocusXKey, focus.x());
    _info.insert(FocusYKey, focus.y());
    _info.insert(FocusZKey, focus.z());
    updateBeam();
}

void QVLight::normalizeFocusToBeamPlane()
{
    const QVDocument *owner = document();
    if (!owner || !owner->viewSettings())
        return;
    // Slides the focus along the line from the hanging point to where that line meets the beam
    // plane, so the aim stays the same. Without such a point the focus is left alone.
    const std::optional<QVPoint3d> onPlane = QVPoint3d::interpolatePoint(
        locationForBeam3d(), focusForBeam3d(), owner->viewSettings()->beamPlane());
    if (!onPlane)
        return;
    setInfoValue(onPlane->x(), FocusXKey);
    setInfoValue(onPlane->y(), FocusYKey);
    setInfoValue(onPlane->z(), FocusZKey);
}

// Gives an empty text, not a null one, when there is no world, no view settings or no point at the
// height asked for.
QString QVLight::focusPointStringAtBounce(bool bounce) const
{
    const QVDocument *owner = document();
    QVDocumentWorldSpace *space = owner ? owner->world() : nullptr;
    const QVDocumentViewSettingsManager *settings = owner ? owner->viewSettings() : nullptr;
    if (!space || !settings)
        return QStringLiteral("");
    const QVPoint3d hanging = locationForBeam3d();
    double height = settings->beamPlane();
    if (bounce) {
        double offset;
        if (preference(kBounceUsesTypeOffset)) {
            offset = space->floatFromRulerObject(typeStringForKey(kTypeOffsetZ));
        } else {
            // This offset is the instrument's own, read by its leading number, whereas the type's
            // offset above goes through the world's ruler.
            const QVariant own = _info.value(OffsetZKey);
            offset = isNumberVariant(own) ? own.toDouble() : leadingDouble(own.toString());
        }
        // Measured down from the hanging height with the offset taken off: hanging at 6 with
        // offset 1 and bounce distance 2 gives 3.
        height = hanging.z() - offset - settings->bounceDistance();
    }
    std::optional<QVPoint3d> at = QVPoint3d::interpolatePoint(hanging, focusForBeam3d(), height);
    if (!at)
        return QStringLiteral("");
    // Restates Y relative to the light and moves it to the world's origin: a point at 12 under a
    // light at 10, with the origin at 3, becomes 5. X is left as it is.
    if (bounce && preference(kBounceUsesLightY))
        at->setY(at->y() - hanging.y() + space->origin().y());
    return space->stringFromPoint(at->nspoint());
}

// Pan and tilt

std::optional<QVSphericalPoint> QVLight::relativeFocusForPan(double pan, double tilt, const QString &,
                                                             double distance) const
{
    // The parameters come from this instrument's own table, whatever the caller hands in.
    const bool flipped = worldIsFlipped(document());
    const std::optional<Installation> fixture = installedFixture(*this, flipped);
    if (!fixture)
        return std::nullopt;
    const double p = fixture->pan, x = fixture->tiltX, y = fixture->tiltY;
    const bool yoke = fixture->tiltType == 1;
    // updateFocusWithPanAndTilt has already mirrored the pan for a flipped world, so mirroring it
    // again here restores it: 30 arrives as 150, returns to 30 and is then negated to -30. The
    // other types keep the caller's mirrored pan.
    if (yoke) {
        if (flipped)
            pan = normalizeDegrees(180 - pan);
        pan = -pan;
        tilt = 2 * tilt;
    }
    // Tilt 0 is elevation -90 and tilt 90 is horizontal. For a yoke the tilt has been doubled by
    // now, so a stored 45 is already horizontal.
    const double elevation = tilt - 90;
    // A yoke pans about a horizontal axis, so its tilted direction is turned by the pan; for the
    // other types the pan is simply the azimuth.
    QVSphericalPoint v = yoke ? turned(direction(0, degToRad(elevation)), direction(0, 0), pan)
                              : direction(degToRad(pan), degToRad(elevation));
    // The installation is applied as pan about the vertical axis, then tilt X, then tilt Y. Turns
    // about different axes do not commute, and the later axes are computed from p and x, so the
    // order must stay.
    v = turned(v, direction(0, degToRad(90)), p);
    v = turned(v, direction(degToRad(normalizeDegrees(270 - p)), 0), x);
    if (yoke)
        v = turned(v, direction(-degToRad(p), degToRad(x)), y);
    else
        v = turned(v, direction(degToRad(normalizeDegrees(180 - p)), degToRad(x)), -y);
    // The turns work on a unit direction; the distance is put in only at the end.
    v.setRadius(distance);
    return v;
}

void QVLight::updateFocusWithPanAndTilt()
{
    // The carrier supplies the hanging point and receives the new focus, while pan, tilt and
    // device table are read from this instrument.
    QVLight *carrier = connectedOwner();
    if (!carrier)
        return;
    const QString panText = infoForKey(PanKey), tiltText = infoForKey(TiltKey);
    const QString table = infoForKey(DeviceTableKey);
    if (panText.isNull() || tiltText.isNull() || table.isNull())
        return;
    const QVDocument *owner = document();
    double pan = leadingNumber(panText);
    if (owner && owner->world() && owner->world()->flip())
        pan = normalizeDegrees(180 - pan);
    const QVPoint3d hanging = carrier->locationForBeam3d();
    // The old distance is kept, so pan and tilt change only the direction: the new focus lies on a
    // sphere around the hanging point. A focus on the hanging point has distance 0 and stays
    // there.
    const double distance = QVPoint3d::distancePoint(hanging, carrier->focusForBeam3d());
    const std::optional<QVSphericalPoint> aim =
        relativeFocusForPan(pan, leadingNumber(tiltText), table, distance);
    if (aim)
        carrier->setFocusPoint3d(
            QVPoint3d::translatePointFromOrigin(QVSphericalPoint::cartesianWithSpherical(*aim), hanging));
}

void QVLight::updatePanAndTiltWithFocus()
{
    QVLight *carrier = connectedOwner();
    // Pan and tilt are only brought up to date, not introduced: when either has no value at all,
    // nothing is stored.
    if (!carrier || infoForKey(PanKey).isNull() || infoForKey(TiltKey).isNull())
        return;
    const bool flipped = worldIsFlipped(document());
    const std::optional<Installation> fixture = installedFixture(*this, flipped);
    if (!fixture)
        return;
    const double p = fixture->pan, x = fixture->tiltX, y = fixture->tiltY;
    const bool yoke = fixture->tiltType == 1;
    // The focus as seen from the hanging point; only its angles are used below.
    QVSphericalPoint v = QVSphericalPoint::sphericalWithCartesian(
        QVPoint3d::translatePointToOrigin(carrier->focusForBeam3d(), carrier->locationForBeam3d()));
    if (yoke)
        v = turned(v, direction(degToRad(normalizeDegrees(180 - p)), degToRad(x)), y);
    else
        v = turned(v, direction(degToRad(p), degToRad(x)), -y);
    // Tilt X and the installed pan are taken back with opposite angles and in the reverse of the
    // order in which relativeFocusForPan applies them.
    v = turned(v, direction(degToRad(normalizeDegrees(270 - p)), 0), -x);
    v = turned(v, direction(0, degToRad(90)), -p);
    // The yoke's tilt is halved because relativeFocusForPan doubles it: an angle of 40 is stored
    // as 20. For the other types adding 90 reverses the step from tilt to elevation, so elevation
    // -60 is stored as tilt 30.
    if (yoke)
        setPan(-rToDeg(turned(v, direction(0, 0), 90).phi()),
               rToDeg(turned(v, direction(degToRad(90), 0), 90).phi()) / 2);
    else
        setPan(rToDeg(v.theta()), rToDeg(v.phi()) + 90);
}

void QVLight::updatePanAndTiltWithFocusIfNeeded()
{
    const QVKeyEntry *entry = keyEntry();
    const QVDeviceInfo *profile = entry ? entry->deviceInfo().get() : nullptr;
    // The pan channel alone decides; a tilt channel is not asked for.
    if (profile && profile->deviceChannelForKey(PanKey))
        updatePanAndTiltWithFocus();
}

void QVLight::updatePanAndTiltWithFocusUndoably()
{
    // The old values are kept as variants, so that undo can tell a missing value from a 0. Undo is
    // registered only when one of them really changed, which avoids an empty undo step.
    const QVariant pan = _info.value(PanKey), tilt = _info.value(TiltKey);
    updatePanAndTiltWithFocusIfNeeded();
    if (_info.value(PanKey) != pan || _info.value(TiltKey) != tilt)
        registerUndo([pan, tilt](QVShape &shape) {
            static_cast<QVLight &>(shape).storePanAndTiltUndoably(pan, tilt);
        });
}

void QVLight::storePanAndTiltUndoably(const QVariant &pan, const QVariant &tilt)
{
    const QVariant oldPan = _info.value(PanKey), oldTilt = _info.value(TiltKey);
    // Registers the reverse with the present values before overwriting them, so that undoing this
    // can itself be undone.
    registerUndo([oldPan, oldTilt](QVShape &shape) {
        static_cast<QVLight &>(shape).storePanAndTiltUndoably(oldPan, oldTilt);
    });
    for (const auto &[value, key] : {std::pair{pan, PanKey}, std::pair{tilt, TiltKey}}) {
        // An invalid variant means the key was absent, so it is removed instead of being stored as
        // an empty value.
        if (value.isValid())
            _info.insert(key, value);
        else
            _info.remove(key);
    }
    repaint();
}

void QVLight::setPan(double pan, double tilt)
{
    // A focus on the hanging point has no direction; whatever the turns make of it, the file
    // gets numbers.
    _info.insert(PanKey, std::isfinite(pan) ? pan : 0.0);
    _info.insert(TiltKey, std::isfinite(tilt) ? tilt : 0.0);
}

bool QVLight::invertDeviceParameterForKey(const QString &key) const
{
    const std::optional<DeviceParameters> &parameters = deviceParameters();
    if (!parameters)
        return false;
    // Only pan and tilt have a reverse parameter; other keys, and a table without the parameter,
    // answer false.
    const QString *parameter = key == PanKey ? &kReversePan : key == TiltKey ? &kReverseTilt : nullptr;
    if (!parameter || !parameters->contains(*parameter))
        return false;
    return textBoolValue(parameters->value(*parameter));
}

// Focus records

QVFocusInfo QVLight::focusInfo() const
{
    QVFocusInfo info = QVFocusInfo::focusInfo();
    copyFocusInfoTo(info);
    return info;
}

void QVLight::copyFocusInfoTo(QVFocusInfo &info) const
{
    const QString x = infoForKey(FocusXKey);
    // The X coordinate stands for the whole focus: without it the record keeps whatever it held
    // before, purpose included.
    if (x.isNull())
        return;
    info.setFocusX(x);
    info.setFocusY(infoForKey(FocusYKey));
    info.setFocusZ(infoForKey(FocusZKey));
    // The delta runs from the hanging point to the focus: hanging at (10, 20, 6) and focused on
    // (13, 15, 0) it is (3, -5, -6). It uses the instrument's own coordinates, while the texts
    // above may be the type's.
    const QVPoint3d delta = QVPoint3d::translatePointToOrigin(focusForBeam3d(), locationForBeam3d());
    info.setDeltaX(delta.x());
    info.setDeltaY(delta.y());
    info.setDeltaZ(delta.z());
    info.setUse(infoForKey(UseKey));
}

void QVLight::setFocusInfoWith(const QVFocusInfo &info)
{
    const std::pair<const QString &, const QString &> coordinates[] = {
        {info.focusX(), FocusXKey}, {info.focusY(), FocusYKey}, {info.focusZ(), FocusZKey}};
    // A null coordinate leaves that axis as it was; an empty text is still stored.
    for (const auto &[text, key] : coordinates)
        if (!text.isNull())
            setInfo(text, key);
}

void QVLight::setFocusDeltaWith(const QVFocusInfo &info, int how)
{
    const QVPoint3d hanging = locationForBeam3d();
    // Bit 1 of how mirrors the delta in X and bit 2 in Y, so 3 mirrors both; Z is not mirrored.
    // From a hanging X of 10, a delta of 3 gives 13, or 7 when mirrored.
    setInfoObject(hanging.x() + ((how & 1) ? -info.deltaX() : info.deltaX()), FocusXKey);
    setInfoObject(hanging.y() + ((how & 2) ? -info.deltaY() : info.deltaY()), FocusYKey);
    setInfoObject(hanging.z() + info.deltaZ(), FocusZKey);
}

void QVLight::copyFocusInfoTo(QVariantMap &focus) const
{
    // Without a focus the caller's map is left untouched; otherwise it is replaced as a whole.
    if (infoForKey(FocusXKey).isNull())
        return;
    focus = focusInfo().toMap();
}

void QVLight::setFocusInfoWith(const QVariantMap &focus)
{
    setFocusInfoWith(QVFocusInfo::focusInfoWithMap(focus));
}

void QVLight::setFocusDeltaWith(const QVariantMap &focus, int how)
{
    setFocusDeltaWith(QVFocusInfo::focusInfoWithMap(focus), how);
}

// Sharing by purpose

bool QVLight::useEquals(const QString &use) const
{
    // Only the first line of the purpose counts: "Desk" matches an own text of "Desk", a line
    // break and further notes. An instrument with no purpose matches nothing, not even an empty
    // use.
    const QString own = infoForKey(UseKey);
    if (own.isEmpty())
        return false;
    const auto lineBreak = std::find_if(
        own.cbegin(), own.cend(), [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); });
    return use == QStringView(own.cbegin(), lineBreak);
}

bool QVLight::isFocusPoint() const
{
    const QVKeyEntry *entry = keyEntry();
    return entry && entry->isFocusPoint();
}

bool QVLight::isFocusPointAndUseEquals(const QString &use) const
{
    return isFocusPoint() && useEquals(use);
}

void QVLight::updateFocusInfoIfUseEquals(const QVFocusInfo &info)
{
    // Focus points are passed over even when their purpose matches, so one focus point does not
    // overwrite another's focus.
    if (isFocusPoint() || !useEquals(info.use()))
        return;
    setFocusInfoWith(info);
    lockBeam();
}

void QVLight::shareFocusWithUse()
{
    const QVDocument *owner = document();
    if (QVLayerManager *layers = owner ? owner->layerManager().get() : nullptr)
        layers->updateFocusInfoWith(focusInfo());
}

void QVLight::takeFocusOfFocusPoint(QVShape *focusPoint)
{
    // The cast gives null for a null shape and for one that is no QVLight, and nothing is taken
    // then.
    if (const auto *source = dynamic_cast<const QVLight *>(focusPoint))
        setFocusInfoWith(source->focusInfo());
}

void QVLight::storeFocusUndoably(const QVariant &x, const QVariant &y, const QVariant &z)
{
    // All three old values are read before any is overwritten, and an invalid one removes its key
    // again on undo.
    const QVariant oldX = _info.value(FocusXKey), oldY = _info.value(FocusYKey),
                   oldZ = _info.value(FocusZKey);
    registerUndo([oldX, oldY, oldZ](QVShape &shape) {
        static_cast<QVLight &>(shape).storeFocusUndoably(oldX, oldY, oldZ);
    });
    const std::pair<const QVariant &, const QString &> coordinates[] = {
        {x, FocusXKey}, {y, FocusYKey}, {z, FocusZKey}};
    for (const auto &[value, key] : coordinates) {
        if (value.isValid())
            _info.insert(key, value);
        else
            _info.remove(key);
    }
}

void QVLight::autoUpdateFocusInfo()
{
    if (preference(kDisableAutoFocus) || !isFocusPoint())
        return;
    const QVDocument *owner = document();
    // The focus point's place on the plan becomes the focus, at the height of the beam plane:
    // standing at (4, 7) with the plane at 1.5 it stores (4, 7, 1.5). Without view settings the
    // height is 0.
    const double plane = owner && owner->viewSettings() ? owner->viewSettings()->beamPlane() : 0;
    // Undone in the same step as the instruments it refocuses.
    storeFocusUndoably(location().x(), location().y(), plane);
    // Has to follow the storing, since the shared record is read back from the stored focus.
    shareFocusWithUse();
}

void QVLight::updateFocusLinkedToUse()
{
    if (!isFocusPoint())
        return;
    // Unlike autoUpdateFocusInfo this keeps the stored height, or its absence, and does not ask
    // the preference that disables automatic focus.
    storeFocusUndoably(location().x(), location().y(), _info.value(FocusZKey));
    shareFocusWithUse();
}

void QVLight::willBeDuplicated()
{
    // Leaves the source's focus in the shared record, from which wasDuplicated takes the delta for
    // the copy.
    if (preference(kDuplicateUsesRelativeFocus))
        if (QVFocusInfo *clipboard = QVFocusInfo::sharedFocusInfo())
            copyFocusInfoTo(*clipboard);
}

void QVLight::wasDuplicated()
{
    // The copy carries no focus for the source's owner.
    if (_info.contains(OwnerKey))
        setInfo(QStringLiteral(""), OwnerKey);
    // The delta is added to the copy's own hanging point, unmirrored: a source at X 10 focused on
    // 13 gives a copy at 15 a focus of 18.
    if (preference(kDuplicateUsesRelativeFocus))
        if (const QVFocusInfo *clipboard = QVFocusInfo::sharedFocusInfo())
            setFocusDeltaWith(*clipboard, 0);
}
