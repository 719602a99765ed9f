// QVLight: the geometry commands of a selection (mirroring, clean-up, coordinate transforms and
// the focus moving with them), the mirror-image partner, accessories and plain drawing.
#include "instruments/QVLight.h"

#include "database/QVInfoLocationManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "foundation/ZQGraphicUtilities.h"
#include "libraries/QVSymbol.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "shapes/QVGroup.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextFields.h"

// Hands over the stored focus values, not the formatted text that infoForKey gives. It reads them
// at the moment of the call, so it has to run before the focus is overwritten.
void QVLight::registerFocusUndo()
{
    storeFocusUndoably(_info.value(FocusXKey), _info.value(FocusYKey), _info.value(FocusZKey));
}

// Scales first and shifts afterwards: a focus x of 100 with scale 2 and dx 5 becomes 205. It
// writes straight into the dictionary without recording undo, so the caller has to call
// registerFocusUndo first. The focus height stays as it is.
void QVLight::translateFocusByX(double dx, double dy, double scale)
{
    _info.insert(FocusXKey, double(ownSingleValueForKey(FocusXKey)) * scale + dx);
    _info.insert(FocusYKey, double(ownSingleValueForKey(FocusYKey)) * scale + dy);
    updateBeam();
}

// Reflects about the vertical line at x: with x = 10, an instrument at 4 lands at 16. A locked
// instrument keeps its place, rotation and labels alike.
void QVLight::mirrorAboutX(double x)
{
    if (lockedAgainstMove())
        return;
    const QPointF at = location();
    setLocation(QPointF(2 * x - at.x(), at.y()));
    setRotation(angleFromAngleReflected(rotation(), 0));
    _fields->mirrorAboutX(x);
}

// The counterpart for a horizontal line: y is reflected, x stays, and the rotation is reflected
// with 90 instead of 0.
void QVLight::mirrorAboutY(double y)
{
    if (lockedAgainstMove())
        return;
    const QPointF at = location();
    setLocation(QPointF(at.x(), 2 * y - at.y()));
    setRotation(angleFromAngleReflected(rotation(), 90));
    _fields->mirrorAboutY(y);
}

// A hanging position under the instrument's bounds decides the snap point; the view's own snapping
// is the fallback when there is none. With neither, the instrument stays where it is.
void QVLight::cleanUpLocation()
{
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    const auto *hanger = own ? dynamic_cast<const QVPosition *>(own->getPositionForRect(bounds())) : nullptr;
    QVShapeView *canvas = view();
    if (!hanger && !canvas)
        return;
    const QPointF here = location();
    const QPointF snapped = hanger ? hanger->snapPoint(here) : canvas->snappedPoint(here);
    // QPointF compares approximately, so a mere rounding difference does not cause a move.
    if (snapped != here)
        offsetLocationByX(snapped.x() - here.x(), snapped.y() - here.y());
}

// Scales about the origin and then shifts: location (3, 4) with scale 2 and delta (1, 0) becomes
// (7, 8).
void QVLight::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    // The lock is lifted for the whole transform, because the coordinates must follow the plot
    // even for a locked instrument. The earlier state is put back at the end, so an early return
    // added in between would lose the lock.
    const bool wasLocked = _locked;
    _locked = false;
    if (scale != 1) {
        _fields->transformCoordinatesByScale(scale, 0, 0, option);
        setLocation(location() * scale);
    }
    offsetLocationByX(deltaX, deltaY);
    // With another option the focus keeps its old coordinates. The undo step comes first because
    // translateFocusByX overwrites the values it saves.
    if (option == 0) {
        registerFocusUndo();
        translateFocusByX(deltaX, deltaY, scale);
    }
    _locked = wasLocked;
}

// Adds two offsets to the host's location, both along the host's rotation. The first letter of the
// accessory's location code picks the anchor on the host, the second the edge of the accessory
// that is laid against it. The accessory needs its key ID beforehand, since the code and its
// symbol are looked up by it.
QPointF QVLight::pointForAccessory(const QVLight &accessory) const
{
    const QVDocument *owner = document();
    const QVKeyPtr key = owner ? owner->key() : nullptr;
    const QVKeyEntryPtr entry = key ? key->entryWithKeyID(accessory.keyID()) : nullptr;
    const QString code = entry ? entry->stringForKey(AccessoryLocationKey) : QString();
    const bool twoLetters = code.size() == 2;
    const double r = rotation();

    QPointF edge;
    const QVSymbol *own = entry ? entry->symbol().get() : nullptr;
    if (twoLetters && own) {
        const QPointF origin;
        // Measured from a zero origin, so the result is an offset. For 'l' and a symbol with minX
        // -3, the accessory moves 3 along the rotation, which brings its left edge onto the
        // anchor.
        switch (code.at(1).unicode()) {
        case 'l': edge = pointFromStartWithLengthDirection(origin, -own->minX(), r); break;
        case 'r': edge = pointFromStartWithLengthDirection(origin, -own->maxX(), r); break;
        case 't': edge = pointFromStartWithLengthDirection(origin, own->maxY(), r + 90); break;
        case 'b': edge = pointFromStartWithLengthDirection(origin, -own->minY(), r - 90); break;
        default: break;
        }
    }

    const QVKeyEntry *hostEntry = keyEntry();
    const QVSymbol *host = hostEntry ? hostEntry->symbol().get() : nullptr;
    const QChar anchor = twoLetters ? code.at(0) : QChar();
    QPointF base = location();
    // With a host symbol from -6 to 8, 'f' gives 9, 'b' gives -3 and other letters give 4. A code
    // that is not two letters long leaves the anchor null and also ends at half of maxX; 'c' stays
    // on the location itself.
    if (anchor != QLatin1Char('c') && host) {
        const double distance = anchor == QLatin1Char('f')   ? host->maxX() + 1
                                : anchor == QLatin1Char('b') ? host->minX() / 2
                                                             : host->maxX() / 2;
        base = pointFromStartWithLengthDirection(base, distance, r);
    }
    return base + edge;
}

std::shared_ptr<QVLight> QVLight::repeatAndReverse() const
{
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    const auto *hanger = own ? dynamic_cast<const QVPosition *>(own->getPositionForRect(bounds())) : nullptr;
    if (!hanger)
        return nullptr;
    auto twin = std::dynamic_pointer_cast<QVLight>(copy());
    if (!twin)
        return nullptr;
    twin->_locked = false;
    const QPointF at = location(), start = hanger->start(), end = hanger->end();
    // Reflects through the midpoint of the position: with ends at 0 and 100 and the instrument at
    // 30, the offset is 40 and the twin lands at 70.
    twin->offsetLocationByX(start.x() + end.x() - 2 * at.x(), start.y() + end.y() - 2 * at.y());

    const auto placements = QVInfoLocationManager::infoLocationManagerWithShape(*this);
    // The line at right angles to the position is the mirror axis for the labels and the rotation
    // alike, so both must use the same angle.
    const double across = normalizeDegrees(hanger->direction() + 90);
    placements->reflectLocationsUsingAngle(across, isFlipped());
    twin->setRotation(angleFromAngleReflected(rotation(), across));
    twin->_fields->pasteLocationsUnlessNumFrom(*placements);
    // The partner aims the other way across the position: the same offset, x reversed.
    if (!infoForKey(FocusXKey).isNull())
        twin->setFocusDeltaWith(focusInfo(), 1);
    return twin;
}

std::shared_ptr<QVShape> QVLight::addAccessorySymbol(qint64 kind, const QString &keyID, bool group)
{
    const QVKeyEntry *own = keyEntry();
    // An instrument whose type has an accessory location is an accessory itself and cannot carry
    // another.
    if (own && !own->stringForKey(AccessoryLocationKey).isEmpty())
        return nullptr;
    if (kind == 1 && goboString().isEmpty())
        return nullptr;
    QVShapeContainer *home = container();
    auto *enclosing = dynamic_cast<QVGroup *>(home);
    auto *ownLayer = dynamic_cast<QVLayer *>(layer());
    if (!home || !ownLayer)
        return nullptr;

    auto accessory = QVLight::lightWithContainer(nullptr);
    accessory->setKeyID(keyID);
    if (kind == 1 || keyID.startsWith(QLatin1String("GOBO"))) {
        accessory->setBlackFillColor();
        accessory->setStrokeColor(std::nullopt);
    }
    accessory->setRotation(rotation());
    accessory->setLocation(pointForAccessory(*accessory));

    std::shared_ptr<QVGroup> made;
    // A host already in a group does not get a nested one; the accessory joins the existing group
    // instead.
    if (group && !enclosing) {
        made = std::make_shared<QVGroup>();
        // Joining a group unlocks the host: the group keeps its lock instead.
        const bool locked = isLocked();
        // This reference keeps the host alive between leaving its container and joining the group.
        const std::shared_ptr<QVShape> host = shared_from_this();
        ownLayer->beginGroupOperation();
        // The group takes the host's place in the stacking order, as grouping does elsewhere.
        home->insertObject(made, home->indexOfObject(this));
        home->removeObject(host);
        made->addObject(host);
        made->addObject(accessory);
        made->setBoundsFromObjects();
        made->setLocked(locked);
        ownLayer->endGroupOperation();
    } else {
        (enclosing ? static_cast<QVShapeContainer *>(enclosing) : ownLayer)->addObject(accessory);
    }

    // The owner is written directly into the dictionary, which bypasses setInfoObject, so
    // connectOwner has to be called here. The channel is copied where both instruments have that
    // field.
    if (accessory->hasKey(OwnerKey)) {
        accessory->_info.insert(OwnerKey, uuidString());
        accessory->connectOwner();
        if (accessory->hasKey(ChannelKey) && hasKey(ChannelKey))
            accessory->setInfo(infoForKey(ChannelKey), ChannelKey);
    }
    if (made)
        return made;
    return accessory;
}

// The labels become text first, while the container is still at hand, and the beam is dropped
// before the shape is converted. The instrument must be held by a shared_ptr, or shared_from_this
// throws.
void QVLight::convertToSimple()
{
    if (QVShapeContainer *home = container())
        _fields->convertToTextFieldsInContainer(home);
    setBeam(nullptr);
    QVPathShape::convertShapeToPathShape(shared_from_this());
}
