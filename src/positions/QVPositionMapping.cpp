// QVPosition: its place in 3-D (the hanging point of an instrument, the mapping switches), its
// projection into the front and side sections, the moves, flips, mirrors and transforms of its
// map points, snapping along it and the offset text of an instrument on it.
#include "positions/QVPosition.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeWorld.h"

#include <algorithm>
#include <cmath>

namespace
{

// The signed difference of two bearings, wrapped into [-180, 180), so that bearings either side
// of 0° compare as neighbours.
double bearingDifference(double a, double b)
{
    // The remainder keeps the sign of the difference and lies between -360 and 360, so one
    // correction is enough. For 350 and 10 it is 340, which becomes -20; a difference of exactly
    // 180 becomes -180.
    const double difference = std::fmod(a - b, 360.0);
    if (difference >= 180)
        return difference - 360;
    return difference < -180 ? difference + 360 : difference;
}

QString preferenceText(const QString &key)
{
    return UserDefaults::standard().stringForKey(key).value_or(QString());
}

} // namespace

// The hanging point

QVPoint3d QVPosition::mapPoint(const QPointF &point, bool byName, const QVPoint3d &offset) const
{
    // Unmapped, the hanging point is the plan point at the position's height. The mapped cases
    // below replace it.
    const double height = numberForKey(HeightKey);
    QVPoint3d hanging(point.x(), point.y(), height);
    if (_mappoints && byName) {
        // By name, the point keeps its plan offset from the drawn start and is carried over to the
        // mapped start. With the drawn start at x 10 and the mapped start at x 100, a point at x
        // 14 hangs at x 104. The height still comes from the height key, not from the mapped ends.
        hanging = QVPoint3d(point.x() + (numberForKey(MapStartXKey) - start().x()),
                            point.y() + (numberForKey(MapStartYKey) - start().y()), height);
    } else if (_mappoints) {
        // The straight distance from the drawn start, not a projection onto the line.
        const double drawn = length();
        // The fraction of the drawn length is reused between the mapped ends: 4 along a line of 10
        // gives 0.4, so mapped ends at x 0 and 20 give x 8. It is not limited to 1, so a point
        // farther away than the drawn length lands beyond the mapped end. A line of no length uses
        // the mapped start and avoids dividing by zero.
        const double f = drawn != 0 ? distanceBetweenPoints(start(), point) / drawn : 0;
        const auto along = [&](const QString &from, const QString &to) {
            const double a = numberForKey(from);
            return a + f * (numberForKey(to) - a);
        };
        hanging = QVPoint3d(along(MapStartXKey, MapEndXKey), along(MapStartYKey, MapEndYKey),
                            along(MapStartZKey, MapEndZKey));
    }
    return QVPoint3d(hanging.x() + offset.x(), hanging.y() + offset.y(), hanging.z() + offset.z());
}

// The mapping switches

void QVPosition::registerMapPoints(bool mapped)
{
    const bool old = _mappoints;
    // The undo step calls this same method with the old value, which registers the step back
    // again, so redo works too.
    registerUndo([old](QVShape &shape) { static_cast<QVPosition &>(shape).registerMapPoints(old); });
    _mappoints = mapped;
}

void QVPosition::mapToAsDrawn()
{
    // Both mapped ends get this one height, so the mapped line starts out level and lies exactly
    // over the drawn one.
    const double height = numberForKey(HeightKey);
    registerMapPoints(true);
    setInfoNumber(start().x(), MapStartXKey);
    setInfoNumber(end().x(), MapEndXKey);
    setInfoNumber(start().y(), MapStartYKey);
    setInfoNumber(end().y(), MapEndYKey);
    setInfoNumber(height, MapStartZKey);
    setInfoNumber(height, MapEndZKey);
}

void QVPosition::mapToVerticalAtPoint(const QPointF &point)
{
    const double drawn = length();
    // The base must be found before mapping is turned on below, because the flag decides its
    // source. A mapped position keeps the height of its mapped end, so repeating the command does
    // not shift it; an unmapped one stands on the document's beam plane, or at 0 without view
    // settings.
    double base = 0;
    if (_mappoints) {
        base = numberForKey(MapEndZKey);
    } else if (QVDocument *owner = document()) {
        base = owner->viewSettings() ? owner->viewSettings()->beamPlane() : 0;
    }
    registerMapPoints(true);
    setInfoNumber(point.x(), MapStartXKey);
    setInfoNumber(point.x(), MapEndXKey);
    setInfoNumber(point.y(), MapStartYKey);
    setInfoNumber(point.y(), MapEndYKey);
    // The end is the foot and the start is the top. A drawn length of 12 on a base of 3 gives a
    // start at 15 and an end at 3.
    setInfoNumber(base + drawn, MapStartZKey);
    setInfoNumber(base, MapEndZKey);
}

void QVPosition::mapToVertical()
{
    // A mapped position turns upright at its mapped end, an unmapped one at its drawn end.
    if (_mappoints)
        mapToVerticalAtPoint(QPointF(numberForKey(MapEndXKey), numberForKey(MapEndYKey)));
    else
        mapToVerticalAtPoint(end());
}

QVariant QVPosition::getObjectForKey(const QString &key) const
{
    if (key == MapPointsProperty)
        return QVariant(_mappoints);
    return QVLabelledShape<QVLineShape>::getObjectForKey(key);
}

bool QVPosition::setObject(const QVariant &value, const QString &key)
{
    if (key != MapPointsProperty)
        return QVLabelledShape<QVLineShape>::setObject(value, key);
    _mappoints = value.toBool();
    // Only a position without a stored start is mapped as drawn. Turning mapping off leaves the
    // map points stored, so turning it on again brings back the earlier places.
    if (_mappoints && isEmptyString(infoObjectForKey(MapStartXKey)))
        mapToAsDrawn();
    updateLightsBeams();
    return true;
}

// Sections

QPointF QVPosition::sectionPoint(QVShapeSectionLayer *sectionLayer, bool atEnd) const
{
    if (!sectionLayer)
        return QPointF();
    const bool front = sectionLayer->isFront();
    if (_mappoints) {
        // The front section shows plan x across and the side section plan y; height runs upward in
        // both.
        const QString &x = atEnd ? MapEndXKey : MapStartXKey;
        const QString &y = atEnd ? MapEndYKey : MapStartYKey;
        return sectionLayer->convertPoint(
            QPointF(numberForKey(front ? x : y), numberForKey(atEnd ? MapEndZKey : MapStartZKey)));
    }
    const QPointF plan = atEnd ? end() : start();
    // Without mapping both ends share the one height, so the line is level in the section.
    return sectionLayer->convertPoint(QPointF(front ? plan.x() : plan.y(), numberForKey(HeightKey)));
}

QPointF QVPosition::startPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    return sectionPoint(sectionLayer, false);
}

QPointF QVPosition::endPointInSection(QVShapeSectionLayer *sectionLayer) const
{
    return sectionPoint(sectionLayer, true);
}

double QVPosition::z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    // Without a section layer there is no depth to give, and 0 is returned.
    if (!sectionLayer)
        return 0;
    const bool front = sectionLayer->isFront();
    // Depth is the plan axis that the section does not show: y for the front, x for the side.
    double a = 0, b = 0;
    if (_mappoints) {
        a = numberForKey(front ? MapStartYKey : MapStartXKey);
        b = numberForKey(front ? MapEndYKey : MapEndXKey);
    } else {
        a = front ? start().y() : start().x();
        b = front ? end().y() : end().x();
    }
    // The viewer of the front section stands at small y, of the side section at large x.
    const bool smaller = front != sectionLayer->isReversed();
    return smaller ? std::min(a, b) : std::max(a, b);
}

void QVPosition::offsetLocationInSectionByX(double dx, double dy)
{
    // An unmapped position moves its drawn line, labels included. A mapped one moves only its map
    // points, both ends by the same amount, so the plan drawing stays where it is.
    if (!_mappoints) {
        offsetLocationByX(dx, dy);
        return;
    }
    setInfoNumber(numberForKey(MapStartXKey) + dx, MapStartXKey);
    setInfoNumber(numberForKey(MapEndXKey) + dx, MapEndXKey);
    setInfoNumber(numberForKey(MapStartYKey) + dy, MapStartYKey);
    setInfoNumber(numberForKey(MapEndYKey) + dy, MapEndYKey);
}

void QVPosition::offsetLocationByZ(double dz)
{
    // Repainting before and after the change covers both the old place and the new one.
    repaintInAllViews();
    if (_mappoints) {
        setInfoNumber(numberForKey(MapStartZKey) + dz, MapStartZKey);
        setInfoNumber(numberForKey(MapEndZKey) + dz, MapEndZKey);
    } else {
        setInfoNumber(numberForKey(HeightKey) + dz, HeightKey);
    }
    repaintInAllViews();
}

// Flips, mirrors and transforms of the map points

void QVPosition::mapStoredValues(std::initializer_list<QString> keys,
                                 const std::function<double(double)> &map)
{
    for (const QString &key : keys) {
        // The raw stored value is tested because the number alone cannot show whether anything was
        // stored. Without the test, flipping a position that was never mapped would write map
        // points into it.
        const QVariant stored = infoObjectForKey(key);
        // An empty value is no place: there is nothing to move.
        if (!stored.isValid() || isEmptyString(stored))
            continue;
        setInfoNumber(map(numberForKey(key)), key);
    }
}

void QVPosition::flip(bool flag)
{
    QVLabelledShape<QVLineShape>::flip(flag);
    // Undoing a flip flips with the flag off: the undo steps put the values back themselves.
    QVShapeWorld *space = world();
    if (!flag || !space)
        return;
    // The mapping switch is not asked here: stored map points are flipped even while mapping is
    // off.
    mapStoredValues({MapStartYKey, MapEndYKey}, [space](double y) { return space->flipY(y); });
}

void QVPosition::mirrorAboutX(double x)
{
    QVLabelledShape<QVLineShape>::mirrorAboutX(x);
    // Mirroring keeps the distance to the axis: with the axis at 10, a value of 7 becomes 13.
    if (_mappoints)
        mapStoredValues({MapStartXKey, MapEndXKey}, [x](double value) { return 2 * x - value; });
}

void QVPosition::mirrorAboutY(double y)
{
    QVLabelledShape<QVLineShape>::mirrorAboutY(y);
    if (_mappoints)
        mapStoredValues({MapStartYKey, MapEndYKey}, [y](double value) { return 2 * y - value; });
}

void QVPosition::transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option)
{
    QVLabelledShape<QVLineShape>::transformCoordinatesByScale(scale, deltaX, deltaY, option);
    if (!_mappoints)
        return;
    // The scale is applied before the shift: 4 with scale 2 and shift 1 becomes 9. The mapped
    // heights are left as they are.
    mapStoredValues({MapStartXKey, MapEndXKey}, [=](double x) { return x * scale + deltaX; });
    mapStoredValues({MapStartYKey, MapEndYKey}, [=](double y) { return y * scale + deltaY; });
}

// Snapping and offsets

QPointF QVPosition::snapPoint(const QPointF &point) const
{
    // Plan bearings throughout: the world's flip only changes how a direction is shown.
    const double bearing = degreesBetweenPoints(start(), end());
    const QString origin = infoForKey(OffsetOriginKey);
    QPointF from;
    double direction = bearing;
    if (origin == QLatin1String("c")) {
        from = centerOfPoints(start(), end());
        // Seen from the centre, a point on the start's half is measured towards the start. A point
        // exactly square to the line counts with that half.
        if (std::abs(bearingDifference(degreesBetweenPoints(from, point), bearing)) >= 90)
            direction = normalizeDegrees(bearing + 180);
    } else if (origin == QLatin1String("s")) {
        from = start();
    } else if (origin == QLatin1String("e")) {
        from = end();
        // From the end, the distance is laid back towards the start.
        direction = normalizeDegrees(bearing + 180);
    } else {
        return point;
    }
    // This is the straight distance from the origin, laid out again along the line. A point 4
    // along and 3 to the side therefore lands 5 along, not 4.
    double distance = distanceBetweenPoints(from, point);
    const double spacing = numberForKey(SpaceKey);
    // Distances are cut down to whole steps, never rounded up: with a spacing of 12, 30 becomes
    // 24. A spacing of zero or less leaves the distance free and is kept out of the division.
    if (spacing > 0)
        distance = spacing * std::trunc(distance / spacing);
    return pointFromStartWithLengthDirection(from, distance, direction);
}

QString QVPosition::offsetStringWithPoint(const QPointF &point) const
{
    QVShapeWorld *space = world();
    const auto ruler = [space](double length) {
        return space ? space->rulerStringFromFloat(length) : shortestNumberText(length);
    };
    const QString origin = infoForKey(OffsetOriginKey);
    // From either end the text is the bare distance; only the centre needs a side.
    if (origin == QLatin1String("s"))
        return ruler(distanceBetweenPoints(start(), point));
    if (origin == QLatin1String("e"))
        return ruler(distanceBetweenPoints(end(), point));
    if (origin != QLatin1String("c"))
        return QStringLiteral("");
    const QPointF centre = centerOfPoints(start(), end());
    const double b = degreesBetweenPoints(centre, end());
    QString side;
    // Lines within 10 degrees of an axis name the side with the labels from the preferences. The
    // limits are exclusive, so a bearing of exactly 10 falls through to the signs below.
    if (b > 350 || b < 10 || (b > 170 && b < 190)) {
        // Running up or down the plan.
        if (point.y() != centre.y())
            side =
                preferenceText(point.y() > centre.y() ? PositiveYLabelPreference : NegativeYLabelPreference);
    } else if ((b > 80 && b < 100) || (b > 260 && b < 280)) {
        // Running across.
        if (point.x() != centre.x())
            side =
                preferenceText(point.x() > centre.x() ? PositiveXLabelPreference : NegativeXLabelPreference);
    } else {
        // On a slanted line, plus means the end's half and minus the start's. With the end at
        // bearing 45, a point at 225 differs by 180 and gets minus; one exactly square to the line
        // gets plus.
        side = std::abs(bearingDifference(b, degreesBetweenPoints(centre, point))) > 90 ? QStringLiteral("-")
                                                                                        : QStringLiteral("+");
    }
    const QString distance = ruler(distanceBetweenPoints(centre, point));
    // A point level with the centre, or a side whose preference is empty, gives the distance
    // alone; otherwise the side comes first, as in "+ 5".
    return side.isEmpty() ? distance : QStringLiteral("%1 %2").arg(side, distance);
}
