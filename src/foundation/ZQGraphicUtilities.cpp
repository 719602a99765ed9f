/*
 * Plane geometry on points, rectangles, segments and cubic curves. Directions are bearings in
 * degrees, 0 along +y and 90 along +x, so they run clockwise where y points up;
 * degreesBetweenPoints measures them and pointFromStartWithLengthDirection turns them back into
 * points, and rotation and arrow points chain the two. The segment tests build on each other: a
 * rect is tested edge by edge, and a crossing of two sloped lines is checked against both segments
 * by the point test.
 */
#include "foundation/ZQGraphicUtilities.h"

#include <cmath>
#include <cstdio>

namespace
{

// Rounded factors that are not exact inverses: 180 degrees to radians and back gives about
// 179.9977. Code needing exact axis directions handles them apart from the trigonometry.
constexpr double RadiansToDegrees = 57.296;
constexpr double DegreesToRadians = 0.017453;
constexpr double FullTurnRadians = 6.2832;

// Beyond this many turns the value is reduced with fmod before the stepping loops: huge values
// would otherwise take billions of steps, or never change at all once a turn is below their precision.
constexpr double MaxTurnsStepped = 65536;

// Brings a value into 0 up to, but not including, one turn; NaN stays NaN and an infinity becomes
// NaN.
double normalizeByTurn(double value, double turn)
{
    if (std::isnan(value))
        return value;
    if (std::isinf(value))
        return std::nan("");
    if (std::fabs(value) > turn * MaxTurnsStepped)
        value = std::fmod(value, turn);
    // fmod keeps the sign, so a negative remainder still needs this loop. It must run before the
    // next one: a tiny negative value plus a turn can round to the full turn, which the second
    // loop then takes to 0.
    while (value < 0)
        value += turn;
    while (value >= turn)
        value -= turn;
    return value;
}

} // namespace

QRectF NSRectFromTwoPoints(const QPointF &a, const QPointF &b)
{
    return QRectF(std::fmin(a.x(), b.x()), std::fmin(a.y(), b.y()), std::fabs(a.x() - b.x()),
                  std::fabs(a.y() - b.y()));
}

// Grows the union outward to whole coordinates: a span from 0.5 to 1.7 becomes 0 to 2. An empty
// rect still counts through its origin, unlike in QRectF::united.
QRectF NSRectCombiningRects(const QRectF &r1, const QRectF &r2)
{
    const double x = std::floor(std::fmin(r1.x(), r2.x()));
    const double y = std::floor(std::fmin(r1.y(), r2.y()));
    const double right = std::ceil(std::fmax(r1.x() + r1.width(), r2.x() + r2.width()));
    const double top = std::ceil(std::fmax(r1.y() + r1.height(), r2.y() + r2.height()));
    return QRectF(x, y, right - x, top - y);
}

// A NaN width or height fails the comparison with 0, so only the origin needs an explicit NaN
// test.
bool isValidNonEmptyRect(const QRectF &rect)
{
    return rect.width() > 0 && rect.height() > 0 && !std::isnan(rect.x()) && !std::isnan(rect.y());
}

bool isValidNonEmptyPoint(const QPointF &point)
{
    return !std::isnan(point.x()) && !std::isnan(point.y());
}

// Scales the size only; the origin stays where it is.
QRectF ZQScaleRect(const QRectF &rect, double factor)
{
    return QRectF(rect.x(), rect.y(), rect.width() * factor, rect.height() * factor);
}

// Shared edges count as contained, so a rect contains itself.
bool ZQContainsRect(const QRectF &outer, const QRectF &inner)
{
    return !(outer.x() > inner.x() || outer.y() > inner.y() ||
             inner.x() + inner.width() > outer.x() + outer.width() ||
             inner.y() + inner.height() > outer.y() + outer.height());
}

QPointF centerOfPoints(const QPointF &a, const QPointF &b)
{
    return QPointF((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

QPointF centerOfRect(const QRectF &rect)
{
    return QPointF((rect.x() + (rect.x() + rect.width())) / 2, (rect.y() + (rect.y() + rect.height())) / 2);
}

// Returns the origin of a rect of this size centred on the point, not a centre.
QPointF centerPointWithSize(const QPointF &center, const QSizeF &size)
{
    return QPointF(center.x() - size.width() / 2, center.y() - size.height() / 2);
}

QRectF centerRectOnPoint(const QRectF &rect, const QPointF &center)
{
    return QRectF(center.x() - rect.width() / 2, center.y() - rect.height() / 2, rect.width(), rect.height());
}

// Each factor is a fraction of the half size, measured from the centre: 1 leaves that edge in
// place, 0 moves it to the centre. For x 0 and width 100, fLeft 0.5 and fRight 1 give x 25 and
// width 75. The bottom is the edge at the smaller y.
QRectF insetRectFromEdges(const QRectF &rect, double fLeft, double fRight, double fTop, double fBottom)
{
    const double hw = rect.width() / 2, hh = rect.height() / 2;
    return QRectF(rect.x() + hw - fLeft * hw, rect.y() + hh - fBottom * hh, fLeft * hw + fRight * hw,
                  fBottom * hh + fTop * hh);
}

QPointF offsetPointByXY(const QPointF &point, double dx, double dy)
{
    return QPointF(point.x() + dx, point.y() + dy);
}

QPointF pointFromPointOffset(const QPointF &point, const QPointF &offset)
{
    return QPointF(point.x() + offset.x(), point.y() + offset.y());
}

QPointF pointFromCGPointOffset(const QPointF &point, const QPointF &offset)
{
    return pointFromPointOffset(point, offset);
}

QPointF integralPoint(const QPointF &point)
{
    return QPointF(std::round(point.x()), std::round(point.y()));
}

void printRect(const QRectF &rect)
{
    std::printf("rect %f %f %f %f\n", rect.x(), rect.y(), rect.width(), rect.height());
}

double distanceBetweenPoints(const QPointF &a, const QPointF &b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

double degreesBetweenPoints(const QPointF &from, const QPointF &to)
{
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    // The axes are answered exactly, which also avoids dividing by zero; coinciding points give 0.
    if (dx == 0)
        return dy < 0 ? 180 : 0;
    if (dy == 0)
        return dx > 0 ? 90 : 270;
    // atan cannot tell opposite directions apart, so the sign of dx picks the half. An offset of
    // (1, 1) gives about 90 − 45 = 45, and (−1, 1) about 270 + 45 = 315.
    const double a = rToDeg(std::atan(dy / dx));
    return dx < 0 ? 270 - a : 90 - a;
}

double rToDeg(double radians)
{
    return radians * RadiansToDegrees;
}

double degToRad(double degrees)
{
    return degrees * DegreesToRadians;
}

// Works from the quotient alone, so (1, 1) and (−1, −1) both give about 45. With x 0, any y not
// above 0 gives −90.
double atanDegrees(double y, double x)
{
    if (x != 0)
        return rToDeg(std::atan(y / x));
    return y > 0 ? 90 : -90;
}

double normalizeDegrees(double degrees)
{
    return normalizeByTurn(degrees, 360);
}

double normalizeRadians(double radians)
{
    // The turn used is slightly above 2π, so an input of 2π comes back unchanged rather than as 0.
    return normalizeByTurn(radians, FullTurnRadians);
}

// Mirrors a bearing top to bottom: 45 becomes 135, 90 stays, and 270 gives −90, then 270 again.
double flipDegrees(double bearing)
{
    const double flipped = 180 - bearing;
    return flipped < 0 ? flipped + 360 : flipped;
}

double angleFromAngleReflected(double angle, double mirror)
{
    // Goes as far beyond the mirror as the angle lies before it: 30 about 90 gives d = 60 and 150.
    // An angle on the mirror line, at either end, is its own reflection and is returned without
    // normalizing.
    const double d = mirror - angle;
    if (d == 0 || d == 180)
        return angle;
    return normalizeDegrees(mirror + d);
}

QPointF pointFromStartWithLengthDirection(const QPointF &start, double length, double bearing)
{
    double dx, dy;
    // Exact results for the four axis bearings, where the rounded factor would leave a small
    // sideways offset. Other values, 360 included, take the last branch.
    if (bearing == 0) {
        dx = 0;
        dy = length;
    } else if (bearing == 90) {
        dx = length;
        dy = 0;
    } else if (bearing == 180) {
        dx = 0;
        dy = -length;
    } else if (bearing == 270) {
        dx = -length;
        dy = 0;
    } else {
        // Sine goes with x and cosine with y because bearings start at +y.
        const double r = degToRad(bearing);
        dx = length * std::sin(r);
        dy = length * std::cos(r);
    }
    return QPointF(start.x() + dx, start.y() + dy);
}

// Positive degrees turn clockwise with y up. The summed bearing is not normalized, which the sine
// and cosine do not need.
QPointF rotatePointAboutPointByDegrees(const QPointF &point, const QPointF &center, double degrees)
{
    const double d = distanceBetweenPoints(center, point);
    const double b = degreesBetweenPoints(center, point) + degrees;
    return pointFromStartWithLengthDirection(center, d, b);
}

QPointF arrowPointFromPoints(const QPointF &from, const QPointF &to, double length, double angleOffset)
{
    return pointFromStartWithLengthDirection(from, length, degreesBetweenPoints(from, to) + angleOffset);
}

// Rounds to the nearest 1/divisions: 0.3 with 4 divisions becomes 0.25. The divisions must not be
// zero.
float fixPrecision(double value, int divisions)
{
    return static_cast<float>(std::round(value * divisions) / divisions);
}

bool lineFromPointsIntersectsPoint(const QPointF &a, const QPointF &b, const QPointF &p, double tol)
{
    // The box grown by tol confines the later test, which measures against the endless line, to
    // the segment's own extent.
    if (p.y() < std::fmin(a.y(), b.y()) - tol || p.y() > std::fmax(a.y(), b.y()) + tol)
        return false;
    if (p.x() < std::fmin(a.x(), b.x()) - tol || p.x() > std::fmax(a.x(), b.x()) + tol)
        return false;
    double horizontal, vertical;
    if (a.x() - b.x() == 0) {
        horizontal = vertical = std::fabs(p.x() - a.x());
    } else {
        const double m = (a.y() - b.y()) / (a.x() - b.x());
        const double c = a.y() - m * a.x();
        // Distances run along the axes, not at right angles to the line. From (0, 0)–(10, 10) to
        // (5, 6) both are 1, so a tol of 0.8 misses although the perpendicular distance is about
        // 0.71. Taking the smaller one keeps steep lines from being judged by their large vertical
        // distance.
        vertical = std::fabs(p.y() - (m * p.x() + c));
        horizontal = std::fabs(p.x() - (p.y() - c) / m);
    }
    // fmin drops the NaN or infinite horizontal distance of a horizontal segment.
    return tol >= std::fmin(horizontal, vertical);
}

namespace
{

bool strictlyBetween(double v, double a, double b)
{
    return v > std::fmin(a, b) && v < std::fmax(a, b);
}

bool inClosedRange(double v, double a, double b)
{
    return v >= std::fmin(a, b) && v <= std::fmax(a, b);
}

} // namespace

bool linesFromPointsIntersect(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d,
                              double tol)
{
    // Vertical segments have no finite slope, so they are sorted out before any division by a
    // difference in x.
    const bool firstVertical = a.x() == b.x(), secondVertical = c.x() == d.x();
    if (secondVertical) {
        if (firstVertical) {
            if (std::fabs(a.x() - c.x()) > tol)
                return false;
            return strictlyBetween(c.y(), a.y(), b.y()) || strictlyBetween(d.y(), a.y(), b.y());
        }
        // The crossing is the sloped line's y at the vertical's x. Closed ranges make touching
        // ends count; tol plays no part when just one segment is vertical.
        const double m1 = (a.y() - b.y()) / (a.x() - b.x());
        const double x = c.x(), y = m1 * x + (a.y() - m1 * a.x());
        return inClosedRange(y, c.y(), d.y()) && inClosedRange(x, a.x(), b.x());
    }
    const double m2 = (c.y() - d.y()) / (c.x() - d.x());
    if (firstVertical) {
        const double x = a.x(), y = m2 * x + (c.y() - m2 * c.x());
        return inClosedRange(y, a.y(), b.y()) && inClosedRange(x, c.x(), d.x());
    }
    const double m1 = (a.y() - b.y()) / (a.x() - b.x());
    const double c1 = a.y() - m1 * a.x(), c2 = c.y() - m2 * c.x();
    if (m1 == m2) {
        if (c1 != c2)
            return false;
        return strictlyBetween(c.y(), a.y(), b.y()) || strictlyBetween(d.y(), a.y(), b.y());
    }
    // Solves m1·x + c1 = m2·x + c2. For (0, 0)–(4, 4) and (0, 4)–(4, 0) that is (0 − 4) / (−1 − 1)
    // = 2, so the crossing is (2, 2). The lines are endless here, so the point must then lie on
    // both segments, within tol.
    const double x = (c1 - c2) / (m2 - m1), y = m1 * x + c1;
    const QPointF crossing(x, y);
    return lineFromPointsIntersectsPoint(a, b, crossing, tol) &&
           lineFromPointsIntersectsPoint(c, d, crossing, tol);
}

bool lineFromPointsIntersectsRect(const QPointF &a, const QPointF &b, double tol, const QRectF &rect)
{
    const double x0 = rect.x(), y0 = rect.y(), x1 = x0 + rect.width(), y1 = y0 + rect.height();
    // Listed in order round the rect, so each neighbouring pair is an edge and the modulo closes
    // the last one. A segment well inside meets no edge and gives false.
    const QPointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i)
        if (linesFromPointsIntersect(a, b, corners[i], corners[(i + 1) % 4], tol))
            return true;
    return false;
}

// One coordinate of a cubic curve, so callers run it once for x and once for y; t = 0 gives p0 and
// t = 1 gives p3.
double bezierCoordinateAtT(double t, double p0, double p1, double p2, double p3)
{
    const double mt = 1 - t;
    return mt * mt * mt * p0 + 3 * p1 * mt * mt * t + 3 * p2 * mt * t * t + p3 * t * t * t;
}

double bezierCurveLength(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3)
{
    QPointF previous = p0;
    double length = 0;
    // Adds up about 1000 short chords, the first of zero length. The limit lies a little above 1
    // because the repeated additions may overshoot it slightly, which would drop the last chord.
    for (double t = 0; t <= 1.0001; t += 0.001) {
        const QPointF p(bezierCoordinateAtT(t, p0.x(), p1.x(), p2.x(), p3.x()),
                        bezierCoordinateAtT(t, p0.y(), p1.y(), p2.y(), p3.y()));
        length += distanceBetweenPoints(previous, p);
        previous = p;
    }
    return length;
}
