/*
 * Converts between x, y, z and azimuth, elevation, radius, and turns points about an axis. Turns
 * are worked out in cartesian form: a spherical point is converted, rotated by the Rodrigues
 * formula and converted back. Both conversions treat the poles apart, where phi is plus or minus
 * pi/2 and theta carries no direction.
 */
#include "positions/QVSphericalPoint.h"

#include "foundation/ZQGraphicUtilities.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = Pi / 2;
constexpr double TwoPi = 2 * Pi;
} // namespace

// A negative phi wraps as well: -30 degrees becomes 330, outside the -90 to 90 that
// sphericalWithCartesian gives.
void QVSphericalPoint::normalizeAngles()
{
    _theta = normalizeRadians(_theta);
    _phi = normalizeRadians(_phi);
}

void QVSphericalPoint::printPoint(const QVSphericalPoint &point)
{
    std::printf("point theta: %f phi: %f radius: %f\n", rToDeg(point._theta), rToDeg(point._phi),
                point._radius);
}

QVPoint3d QVSphericalPoint::cartesianWithSpherical(const QVSphericalPoint &point)
{
    const double r = point._radius, phi = point._phi;
    // cos(pi/2) is not exactly 0 in floating point, so the poles are answered directly to keep x
    // and y at 0.
    if (phi == -HalfPi)
        return QVPoint3d(0, 0, -r);
    if (phi == HalfPi)
        return QVPoint3d(0, 0, r);
    double theta = point._theta;
    if (theta < 0)
        theta += TwoPi;
    const double h = r * std::cos(std::abs(phi));
    double x, y;
    // Measured from the start of its quarter turn, an axis angle is 0 there: sin 0 and cos 0 are
    // exact where sin and cos of pi/2, pi and 3 pi/2 are not.
    if (theta >= 0 && theta < HalfPi) {
        x = h * std::sin(theta);
        y = h * std::cos(theta);
    } else if (theta >= HalfPi && theta < Pi) {
        const double t = theta - HalfPi;
        x = h * std::cos(t);
        y = -h * std::sin(t);
    } else if (theta >= Pi && theta < Pi + HalfPi) {
        const double t = theta - Pi;
        x = -h * std::sin(t);
        y = -h * std::cos(t);
    } else {
        // Angles of a whole turn or more land here too; the identities still hold for them,
        // without the exact axis values.
        const double t = theta - (Pi + HalfPi);
        x = -h * std::cos(t);
        y = h * std::sin(t);
    }
    return QVPoint3d(x, y, r * std::sin(phi));
}

QVSphericalPoint QVSphericalPoint::sphericalWithCartesian(const QVPoint3d &point)
{
    const double x = point.x(), y = point.y(), z = point.z();
    double theta;
    // Past the first quarter, a branch adds the start of its own quarter: (-1, 1) gives 45 + 270 =
    // 315 degrees. The tests for 0 avoid dividing by 0.
    if (x < 0 && y < 0)
        theta = std::atan(x / y) + Pi;
    else if (x < 0)
        theta = std::atan(y / -x) + Pi + HalfPi;
    else if (y < 0)
        theta = x == 0 ? Pi : std::atan(-y / x) + HalfPi;
    else
        theta = x == 0 ? 0 : y == 0 ? HalfPi : std::atan(x / y);
    // Just left of +y the sum rounds up to a whole turn, which is +y itself.
    if (theta >= TwoPi)
        theta -= TwoPi;

    const double plane = std::sqrt(x * x + y * y);
    double phi = x == 0 && y == 0 ? HalfPi : std::atan(std::abs(z) / plane);
    if (z < 0)
        phi = -phi;
    return QVSphericalPoint(theta, phi, std::sqrt(x * x + y * y + z * z));
}

QVPoint3d QVSphericalPoint::rotatePoint(const QVPoint3d &point, const QVSphericalPoint &onAxis,
                                        double degrees)
{
    QVSphericalPoint direction = sphericalWithCartesian(point);
    const double radius = direction._radius;
    // The turn is done at length 1 and the radius put back afterwards, so rounding in the formula
    // does not alter the length.
    direction._radius = 1;
    const QVPoint3d v = cartesianWithSpherical(direction);
    const QVPoint3d k = cartesianWithSpherical(QVSphericalPoint(onAxis._theta, onAxis._phi, 1));
    const double a = degToRad(degrees);
    const double c = std::cos(a), s = std::sin(a);

    // Rodrigues: v cos a + k (k . v)(1 - cos a) + (k x v) sin a.
    const double kv = k.dotProduct(v);
    const QVPoint3d kxv = k.crossProduct(v);
    const QVPoint3d turned(v.x() * c + (1 - c) * k.x() * kv + kxv.x() * s,
                           v.y() * c + (1 - c) * k.y() * kv + kxv.y() * s,
                           v.z() * c + (1 - c) * k.z() * kv + kxv.z() * s);

    QVSphericalPoint result = sphericalWithCartesian(turned);
    result._radius = radius;
    return cartesianWithSpherical(result);
}

QVSphericalPoint QVSphericalPoint::rotatePoint(const QVSphericalPoint &point,
                                               const QVSphericalPoint &aboutAxis, double degrees)
{
    // The round trip would lose theta at a pole, where it comes back as 0.
    if (degrees == 0)
        return point;
    return sphericalWithCartesian(rotatePoint(cartesianWithSpherical(point), aboutAxis, degrees));
}

QVSphericalPoint QVSphericalPoint::sphericalPointFromPoint(const QVSphericalPoint &point, double rotationX,
                                                           double y, double z, bool flip)
{
    // The axes stay fixed, so order matters: from +y, 90 about +x gives +z, then 90 about -y gives
    // -x; -y first would end at +z.
    const QVSphericalPoint xAxis(degToRad(90), 0, 1);
    const QVSphericalPoint minusYAxis(degToRad(180), 0, 1);
    const QVSphericalPoint zAxis(0, degToRad(90), 1);
    const QVSphericalPoint turnedX = rotatePoint(point, xAxis, rotationX);
    const QVSphericalPoint turnedY = rotatePoint(turnedX, minusYAxis, y);
    // A positive turn about +z lowers theta, so without flip z raises it: theta 0 with z 30
    // becomes 30 degrees.
    return rotatePoint(turnedY, zAxis, flip ? z : -z);
}
