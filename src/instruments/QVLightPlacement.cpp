// QVLight: moving, scaling, flipping and turning with its labels; handles, bounds with labels,
// the place in section views, the lock.
#include "instruments/QVLight.h"

#include "instruments/QVCornerHandles.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVInfoTextFields.h"

void QVLight::offsetLocationByX(double dx, double dy)
{
    if (lockedAgainstMove())
        return;
    if (!isCreating() && UserDefaults::standard().boolForKey(QStringLiteral("focus_moves_with_light"))) {
        registerFocusUndo();
        translateFocusByX(dx, dy, 1);
    }
    setLocation(location() + QPointF(dx, dy));
    _fields->offsetLocationByX(dx, dy);
    offsetAccessoriesAndDevicesByX(dx, dy);
}

void QVLight::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    const QPointF to = scalePoint(location(), oldRect, newRect);
    offsetLocationByX(to.x() - location().x(), to.y() - location().y());
}

void QVLight::flip(bool flag)
{
    QVShapeWorld *space = world();
    QPointF at = location();
    if (flag && space)
        at.setY(space->flipY(at.y()));
    _fields->flipAll(flag);
    setLocation(at);
    // The focus is kept as a length from the origin, which the flip mirrors too; no focus
    // stays none.
    const QString focusY = infoForKey(FocusYKey);
    if (space && !focusY.isEmpty()) {
        const double mirrored = space->flipY(space->yFromString(focusY));
        setInfo(space->stringFromY(mirrored), FocusYKey);
    }
}

void QVLight::rotateAboutPoint(const QPointF &point, double degrees)
{
    const double distance = distanceBetweenPoints(point, location());
    const double bearing = degreesBetweenPoints(point, location());
    const double turned = isFlipped() ? bearing - degrees : bearing + degrees;
    setDirectRotationWithNumber(rotation() + degrees);
    setLocation(pointFromStartWithLengthDirection(point, distance, turned));
    _fields->rotateAllAboutPoint(point, degrees);
}

void QVLight::setDirectRotationWithNumber(double degrees)
{
    const double old = rotation();
    registerUndo([old](QVShape &shape) { shape.setRotationWithNumber(old); });
    assignRotation(static_cast<float>(degrees));
}

QPointF QVLight::handlePoint(int handle) const
{
    return cornerHandlePoint(handle, bounds());
}

QRectF QVLight::allBounds() const
{
    const QRectF symbol = bounds();
    return _fields->fields().isEmpty() ? symbol : NSRectCombiningRects(symbol, _fields->allBounds());
}

bool QVLight::shouldDrawInSection() const
{
    return hasKey(HangKey);
}

double QVLight::z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    const QVPoint3d hanging = locationForBeam3d();
    return sectionLayer && sectionLayer->isFront() ? hanging.y() : hanging.x();
}

QRectF QVLight::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer || !shouldDrawInSection())
        return QRectF();
    const QVPoint3d hanging = locationForBeam3d();
    const double along = sectionLayer->isFront() ? hanging.x() : hanging.y();
    const QPointF c = sectionLayer->convertPoint(QPointF(along, hanging.z()));
    return QRectF(c.x() - 2, c.y() - 2, 5, 5);
}

void QVLight::repaintAll()
{
    repaint();
    _fields->repaintAll();
}

bool QVLight::isSameGraphicAs(const QVShape &other) const
{
    const auto *light = dynamic_cast<const QVLight *>(&other);
    return QVShape::isSameGraphicAs(other) && light && light->_keyID == _keyID;
}
