/*
 * Does the arithmetic of 3-D points: the mutating methods change the point in place, while the
 * static functions leave their arguments untouched. The angle functions reduce to the law of
 * cosines and share one guarded arc cosine. Turning and height interpolation work on the (x, y)
 * projection through the 2-D helpers and then put z back.
 */
#include "foundation/QVPoint3d.h"

#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FixedText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void QVPoint3d::setXYZ(double x, double y, double z)
{
    _x = x;
    _y = y;
    _z = z;
}

QString QVPoint3d::stringValue() const
{
    return FixedText::joined({_x, _y, _z}, ", ");
}

void QVPoint3d::appendToMutableString(QString &text) const
{
    text += stringValue();
}

void QVPoint3d::scale(double factor)
{
    _x *= factor;
    _y *= factor;
    _z *= factor;
}

void QVPoint3d::translateByX(double dx, double dy, double dz)
{
    _x += dx;
    _y += dy;
    _z += dz;
}

// A null other leaves the point as it is. Returning the point itself lets calls be chained.
QVPoint3d &QVPoint3d::translateByPoint3d(const QVPoint3d *other)
{
    if (other)
        translateByX(other->_x, other->_y, other->_z);
    return *this;
}

// Exchanges y and z without changing a sign: (1, 2, 3) becomes (1, 3, 2), and a second call
// restores it.
void QVPoint3d::rotateWorld()
{
    std::swap(_y, _z);
}

void QVPoint3d::normalize()
{
    double length = std::sqrt(_x * _x + _y * _y + _z * _z);
    // Dividing a zero vector by 1 keeps it zero, where dividing by its own length would give NaN.
    if (length == 0)
        length = 1;
    _x /= length;
    _y /= length;
    _z /= length;
}

// The order of the operands matters: (1, 0, 0) × (0, 1, 0) is (0, 0, 1), and swapping them negates
// the result.
QVPoint3d QVPoint3d::crossProduct(const QVPoint3d &o) const
{
    return QVPoint3d(_y * o._z - _z * o._y, _z * o._x - _x * o._z, _x * o._y - _y * o._x);
}

double QVPoint3d::dotProduct(const QVPoint3d &o) const
{
    return _x * o._x + _y * o._y + _z * o._z;
}

bool QVPoint3d::isEqualToPoint(const QVPoint3d &o, double tolerance) const
{
    // Each axis is tested by itself, so points 0.0009 apart on all three axes are equal at a
    // tolerance of 0.001 although their distance is about 0.0016. A NaN coordinate makes the
    // answer false.
    return std::abs(_x - o._x) <= tolerance && std::abs(_y - o._y) <= tolerance &&
           std::abs(_z - o._z) <= tolerance;
}

QVPoint3d QVPoint3d::pointWithXString(const QString &x, const QString &y, const QString &z)
{
    return QVPoint3d(fileNumber(x), fileNumber(y), fileNumber(z));
}

QVPoint3d QVPoint3d::translatePoint(const QVPoint3d &p, double dx, double dy, double dz)
{
    return QVPoint3d(p._x + dx, p._y + dy, p._z + dz);
}

// Gives p relative to origin; translatePointFromOrigin adds the origin back.
QVPoint3d QVPoint3d::translatePointToOrigin(const QVPoint3d &p, const QVPoint3d &origin)
{
    return QVPoint3d(p._x - origin._x, p._y - origin._y, p._z - origin._z);
}

QVPoint3d QVPoint3d::translatePointFromOrigin(const QVPoint3d &p, const QVPoint3d &origin)
{
    return QVPoint3d(p._x + origin._x, p._y + origin._y, p._z + origin._z);
}

QVPoint3d QVPoint3d::scalePoint(const QVPoint3d &p, double scalar)
{
    return QVPoint3d(p._x * scalar, p._y * scalar, p._z * scalar);
}

QVPoint3d QVPoint3d::pointAtCenterOfPoint(const QVPoint3d &a, const QVPoint3d &b)
{
    return QVPoint3d((a._x + b._x) / 2, (a._y + b._y) / 2, (a._z + b._z) / 2);
}

std::optional<QVPoint3d> QVPoint3d::pointAtCenterOfPoints(std::span<const QVPoint3d> points)
{
    // Without this the mean would divide by a count of zero.
    if (points.empty())
        return std::nullopt;
    QVPoint3d sum;
    for (const QVPoint3d &p : points)
        sum.translateByPoint3d(&p);
    const double n = static_cast<double>(points.size());
    return QVPoint3d(sum._x / n, sum._y / n, sum._z / n);
}

double QVPoint3d::distanceSquaredPoint(const QVPoint3d &a, const QVPoint3d &b)
{
    const double dx = a._x - b._x, dy = a._y - b._y, dz = a._z - b._z;
    return dx * dx + dy * dy + dz * dz;
}

double QVPoint3d::distancePoint(const QVPoint3d &a, const QVPoint3d &b)
{
    return std::sqrt(distanceSquaredPoint(a, b));
}

namespace
{

double clampedAcos(double cosine)
{
    return std::isnan(cosine) ? cosine : std::acos(std::clamp(cosine, -1.0, 1.0));
}

} // namespace

double QVPoint3d::angleFromPoint(const QVPoint3d &p, const QVPoint3d &origin, const QVPoint3d &r)
{
    // For p (1, 0, 0) and r (0, 1, 0) seen from (0, 0, 0), a and b are 1 and c2 is 2, so the
    // cosine is 0 and the angle 90 degrees.
    const double a = distancePoint(origin, r), b = distancePoint(origin, p);
    const double c2 = distanceSquaredPoint(p, r);
    return rToDeg(clampedAcos((a * a + b * b - c2) / (2 * a * b)));
}

double QVPoint3d::radiansFromPoint(const QVPoint3d &p, const QVPoint3d &origin, const QVPoint3d &normalized)
{
    const double d = distancePoint(origin, p);
    // The side from origin to normalized is taken as 1 and not measured, so normalized must lie
    // one unit from origin for the angle to hold.
    return clampedAcos((1 + d * d - distanceSquaredPoint(p, normalized)) / (2 * d));
}

double QVPoint3d::angleFromPointToNormalizedPoint(const QVPoint3d &p, const QVPoint3d &origin,
                                                  const QVPoint3d &normalized)
{
    return rToDeg(radiansFromPoint(p, origin, normalized));
}

double QVPoint3d::angleFromPoint(const QVPoint3d &p, double s, const QVPoint3d &normalized)
{
    // s is already squared, so it enters the sum as it stands and only the divisor needs its root.
    // This saves measuring the distance again for each point tested against the same origin.
    return rToDeg(clampedAcos((1 + s - distanceSquaredPoint(p, normalized)) / (2 * std::sqrt(s))));
}

std::optional<QVPoint3d> QVPoint3d::interpolatePoint(const QVPoint3d &a, const QVPoint3d &b, double h)
{
    // The exact ends are answered first. A level pair at height h therefore gives b, and only a
    // level pair at another height reaches the test that answers none.
    if (h == b._z)
        return b;
    if (h == a._z)
        return a;
    if (a._z == b._z)
        return std::nullopt;
    double zDifference, heightDifference;
    if (a._z > b._z) {
        // The ray starts at a and may run past b, so only heights behind a are refused. From z 0
        // through z 10, a height of 15 is reached but −1 is not.
        if (h > a._z)
            return std::nullopt;
        zDifference = a._z - b._z;
        heightDifference = a._z - h;
    } else {
        if (h < a._z)
            return std::nullopt;
        zDifference = b._z - a._z;
        heightDifference = h - a._z;
    }
    const QPointF a2 = a.nspoint(), b2 = b.nspoint();
    const double d = distanceBetweenPoints(a2, b2);
    const double bearing = degreesBetweenPoints(a2, b2);
    // The distance in plan grows in proportion to the height climbed: with d 10, zDifference 10
    // and heightDifference 15 the result lies 15 from a. z is set to h directly, so it carries no
    // rounding.
    return pointWithNSPoint(
        pointFromStartWithLengthDirection(a2, d / zDifference * heightDifference, bearing), h);
}

QVPoint3d QVPoint3d::rotatePoint(const QVPoint3d &p, const QPointF &centre, double degrees)
{
    return pointWithNSPoint(rotatePointAboutPointByDegrees(p.nspoint(), centre, degrees), p._z);
}

void QVPoint3d::printPoint(const QVPoint3d &p)
{
    std::printf("point3d x: %f y:%f z: %f\n", p._x, p._y, p._z);
}
