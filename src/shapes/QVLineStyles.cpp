/*
 * Builds the path of a straight line in a numbered style. Control enters at linePathFrom: styles 7
 * and 8 leave early through wavePath, while the rest lay down one segment or a parallel pair, get
 * their dash through setBezierPath, and then add heads, ticks and hashes to the same path. No
 * state is kept between calls, but a user preference decides on the hashes.
 */
#include "shapes/QVLineStyles.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/UserDefaults.h"

#include <QTransform>

#include <cmath>

QList<double> QVLineStyles::dashPatternForLineStyle(qint64 style)
{
    switch (style) {
    case 1:
        return {9, 9};
    case 10:
        return {6, 9, 12, 9};
    case 11:
        return {4, 5};
    case 12:
        return {1, 5};
    case 13:
        return {24, 9, 6, 9, 6, 9};
    default:
        return {};
    }
}

// Under a style without a pattern an already dashed path keeps its old dash, so going back to
// solid takes a fresh path.
void QVLineStyles::setBezierPath(BezierPath &path, qint64 style)
{
    const QList<double> dash = dashPatternForLineStyle(style);
    if (!dash.isEmpty())
        path.setLineDash(dash, 0);
}

namespace
{

BezierPath wavePath(const QPointF &start, const QPointF &end, double amplitude)
{
    const double length = distanceBetweenPoints(start, end);
    const double bearing = degreesBetweenPoints(start, end);
    BezierPath path;
    path.setLineCapStyle(BezierPath::SquareLineCap);
    path.moveToPoint(QPointF(0, 0));
    // Half waves close to 9 long; a line too short for one is only the move. A line longer than
    // any drawing gets longer waves, not a figure too large to build.
    constexpr qint64 MaxHalfWaves = 100000;
    const qint64 n = std::min(FileNumbers::saturatingRound<qint64>(length / 9), MaxHalfWaves);
    if (n > 0) {
        // A length of 100 gives n = 11 and r = 100 / 22, about 4.55, so 11 half waves of 2r span
        // the line exactly.
        const double r = length / (2.0 * n);
        double x = 0;
        double sign = 1;
        for (qint64 i = 0; i < n; ++i) {
            const double s = x, m = sign * amplitude;
            // The curve leaves the axis at a right angle, is level at the crest and meets the axis
            // at a right angle again, so the next half wave, with its sign turned, joins without a
            // corner.
            path.curveToPoint(QPointF(s + r, m), QPointF(s, m), QPointF(s + r, m));
            path.curveToPoint(QPointF(s + 2 * r, 0), QPointF(s + 2 * r, m), QPointF(s + 2 * r, 0));
            x = s + 2 * r;
            sign = -sign;
        }
    }
    QTransform turn;
    // The wave was built along the x axis, so a bearing of 90 needs no turn. Turning pivots on the
    // origin and must therefore come before the shift to start.
    turn.rotate(90 - bearing);
    path.transformUsingAffineTransform(turn);
    path.transformUsingAffineTransform(QTransform::fromTranslate(start.x(), start.y()));
    return path;
}

void addBarb(BezierPath &path, const QPointF &at, const QPointF &toward, double length, double angle)
{
    path.moveToPoint(arrowPointFromPoints(at, toward, length, angle));
    path.lineToPoint(at);
    path.lineToPoint(arrowPointFromPoints(at, toward, length, -angle));
}

void addCross(BezierPath &path, const QPointF &at, const QPointF &toward, double length, double from,
              double to)
{
    path.moveToPoint(arrowPointFromPoints(at, toward, length, from));
    path.lineToPoint(arrowPointFromPoints(at, toward, length, to));
}

} // namespace

BezierPath QVLineStyles::linePathFrom(const QPointF &start, const QPointF &end, qint64 style, double width)
{
    if (style == 7 || style == 8)
        return wavePath(start, end, style == 7 ? 2.25 : 4.5);

    BezierPath path;
    path.setLineCapStyle(BezierPath::SquareLineCap);
    // Coinciding ends have no direction: a double line then falls back to the plain segment, and
    // heads and ticks are left out.
    const bool apart = start != end;
    if (style == 9 && apart) {
        const double bearing = degreesBetweenPoints(start, end);
        for (const double side : {90.0, -90.0}) {
            path.moveToPoint(pointFromStartWithLengthDirection(start, 1.7, bearing + side));
            path.lineToPoint(pointFromStartWithLengthDirection(end, 1.7, bearing + side));
        }
    } else {
        path.moveToPoint(start);
        path.lineToPoint(end);
    }
    setBezierPath(path, style);
    if (!apart)
        return path;

    // With a width of 2, heads are 6 long in style 6 and 11 in styles 2 to 4.
    const double head = (style == 6 ? 4 : 9) + width;
    if (style == 2 || style == 4 || style == 6)
        addBarb(path, end, start, head, 30);
    if (style == 3 || style == 4 || style == 6)
        addBarb(path, start, end, head, 30);
    if (style == 5 || style == 6) {
        const double tick = 6 + width;
        addCross(path, start, end, tick, 90, -90);
        addCross(path, end, start, tick, 90, -90);
        if (style == 5 && UserDefaults::standard().boolForKey(QString::fromLatin1(DimensionHashesKey))) {
            const double hash = 2 + width;
            addCross(path, start, end, hash, 45, 225);
            addCross(path, end, start, hash, 45, 225);
        }
    }
    return path;
}
