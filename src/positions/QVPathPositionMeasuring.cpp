// QVPathPosition: measuring along the path. Instruments hang at distances measured along the
// curve, not in a straight line: the path is flattened into segments, the nearest point of the
// path is found, and distances are summed segment by segment from the path's first point.
#include "positions/QVPathPosition.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQNumberText.h"
#include "shapes/QVShapeWorld.h"

#include <algorithm>
#include <cmath>

namespace
{

// How far from a segment a point still lies on it.
constexpr double OnPathTolerance = 0.5;

// One walk along a flattened path. Only the first move starts it: later moves are passed over,
// so that the length runs on across them.
class PathWalk
{
public:
    // Takes the element in: the current point and the running length move on.
    void step(const BezierPath::Element &element)
    {
        previous = current;
        before = total;
        switch (element.type) {
        case BezierPath::MoveToElement:
            if (!started) {
                started = true;
                first = current = element.points[0];
            }
            break;
        case BezierPath::LineToElement:
            advanceTo(element.points[0]);
            break;
        case BezierPath::CurveToElement:
            // A curve that flattening left counts by its chord.
            advanceTo(element.points[2]);
            break;
        case BezierPath::ClosePathElement:
            advanceTo(first);
            break;
        }
    }

    QPointF first{0, 0};
    QPointF current{0, 0};
    QPointF previous{0, 0};
    double total = 0;
    double before = 0;

private:
    void advanceTo(const QPointF &point)
    {
        total += distanceBetweenPoints(current, point);
        current = point;
    }

    bool started = false;
};

bool isSegment(BezierPath::ElementType type)
{
    return type == BezierPath::LineToElement || type == BezierPath::ClosePathElement;
}

} // namespace

QPointF QVPathPosition::lastPointOnFlattenedPath(const BezierPath &path)
{
    // Where the walk ends: a close returns to the first point.
    PathWalk walk;
    for (const BezierPath::Element &element : path.elements())
        walk.step(element);
    return walk.current;
}

double QVPathPosition::distanceToPoint(const QPointF &point, const BezierPath &path)
{
    PathWalk walk;
    for (const BezierPath::Element &element : path.elements()) {
        walk.step(element);
        if (walk.current == point)
            return walk.total;
        if (isSegment(element.type) &&
            lineFromPointsIntersectsPoint(walk.previous, walk.current, point, OnPathTolerance))
            return walk.before + distanceBetweenPoints(walk.previous, point);
    }
    return -1;
}

QPointF QVPathPosition::closestPointOnFlattenedPath(const BezierPath &path, double distance)
{
    PathWalk walk;
    for (const BezierPath::Element &element : path.elements()) {
        walk.step(element);
        if (walk.total < distance)
            continue;
        if (isSegment(element.type))
            return pointFromStartWithLengthDirection(walk.previous, distance - walk.before,
                                                     degreesBetweenPoints(walk.previous, walk.current));
        return std::abs(walk.total - distance) > std::abs(distance - walk.before) ? walk.previous
                                                                                  : walk.current;
    }
    return walk.first;
}

QPointF QVPathPosition::closestPointOnFlattenedPath(const BezierPath &path, const QPointF &point)
{
    QPointF best(0, 0);
    double bestDistance = -1;
    QPointF previous(0, 0);
    QPointF first(0, 0);
    double previousDistance = 0;
    const auto take = [&](const QPointF &candidate, double distance) {
        if (bestDistance < 0 || bestDistance > distance) {
            best = candidate;
            bestDistance = distance;
        }
    };
    const std::vector<BezierPath::Element> &elements = path.elements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const BezierPath::Element &element = elements[i];
        if (element.type == BezierPath::CurveToElement) {
            const QPointF a = element.points[2];
            const double d = distanceBetweenPoints(a, point);
            take(a, d);
            previous = a;
            if (i != 0)
                previousDistance = d;
            continue;
        }
        const QPointF a = element.type == BezierPath::ClosePathElement ? first : element.points[0];
        const double d = distanceBetweenPoints(a, point);
        if (bestDistance < 0) {
            take(a, d);
            first = previous = a;
            previousDistance = d;
            continue;
        }
        if (element.type == BezierPath::MoveToElement) {
            take(a, d);
            previous = a;
            previousDistance = d;
            continue;
        }
        // Beside the segment rather than beyond one of its ends: the foot of the perpendicular.
        const double s = distanceBetweenPoints(a, previous);
        if (s > d && s > previousDistance) {
            const double t = (d * d - previousDistance * previousDistance + s * s) / (2 * s);
            const QPointF foot = pointFromStartWithLengthDirection(a, t, degreesBetweenPoints(a, previous));
            take(foot, distanceBetweenPoints(foot, point));
        } else {
            take(a, d);
        }
        if (element.type != BezierPath::ClosePathElement)
            previous = a;
        previousDistance = d;
    }
    return best;
}

const BezierPath &QVPathPosition::flattenedPath() const
{
    static const std::vector<BezierPath::Element> none;
    const std::vector<BezierPath::Element> &elements = _path ? _path->elements() : none;
    if (elements != _flattenedFrom) {
        _flattened = _path ? ZQAppKitGraphicUtilities::flattenPath(*_path, FlatteningDelta) : BezierPath();
        _flattenedFrom = elements;
    }
    return _flattened;
}

QPointF QVPathPosition::snapPoint(const QPointF &point) const
{
    const BezierPath &flat = flattenedPath();
    const QPointF nearest = closestPointOnFlattenedPath(flat, point);
    double d = distanceToPoint(nearest, flat);
    const double spacing = numberForKey(SpaceKey);
    if (d < 0 || spacing <= 0)
        return nearest;
    const QString origin = infoForKey(OffsetOriginKey);
    const double length = distanceToPoint(lastPointOnFlattenedPath(flat), flat);
    const bool fromStart = origin == QLatin1String("s");
    double from = 0;
    if (!fromStart) {
        from = origin == QLatin1String("c") ? length / 2 : length;
        d = from - d;
    }
    const double n = std::round(d / spacing);
    double snapped = fromStart ? n * spacing : from - n * spacing;
    // A whole spacing that rounds off either end steps back onto the path.
    if (length >= 0) {
        const double slack = 1e-9 * std::max(1.0, length);
        if (snapped > length + slack)
            snapped -= std::ceil((snapped - length - slack) / spacing) * spacing;
        if (snapped < -slack)
            snapped += std::ceil((-snapped - slack) / spacing) * spacing;
        snapped = std::clamp(snapped, 0.0, length);
    }
    return closestPointOnFlattenedPath(flat, snapped);
}

QString QVPathPosition::offsetStringWithPoint(const QPointF &point) const
{
    const BezierPath &flat = flattenedPath();
    const double along = distanceToPoint(closestPointOnFlattenedPath(flat, point), flat);
    // A point not found on the path has no offset to show.
    if (along < 0)
        return QStringLiteral("");
    const QString origin = infoForKey(OffsetOriginKey);
    double offset = 0;
    if (origin == QLatin1String("s")) {
        offset = along;
    } else if (origin == QLatin1String("c") || origin == QLatin1String("e")) {
        const double length = distanceToPoint(lastPointOnFlattenedPath(flat), flat);
        offset = origin == QLatin1String("c") ? along - length / 2 : length - along;
    } else {
        return QStringLiteral("");
    }
    QVShapeWorld *space = world();
    return space ? space->rulerStringFromFloat(offset) : shortestNumberText(offset);
}
