// QVSphericalPoint: a direction and a distance as azimuth, elevation and radius, with the
// conversions to and from QVPoint3d and the turns about any axis through which moving-light pan
// and tilt become focus points and back.
#pragma once

#include "foundation/QVPoint3d.h"

// A value type like QVPoint3d: copies are independent. theta is the azimuth in radians from +y
// toward +x (pi/2 is +x), phi the elevation above the x-y plane (pi/2 is +z).
class QVSphericalPoint
{
public:
    QVSphericalPoint() = default;
    QVSphericalPoint(double theta, double phi, double radius) : _theta(theta), _phi(phi), _radius(radius) {}

    double theta() const { return _theta; }
    double phi() const { return _phi; }
    double radius() const { return _radius; }
    void setTheta(double theta) { _theta = theta; }
    void setPhi(double phi) { _phi = phi; }
    void setRadius(double radius) { _radius = radius; }
    // Each angle into [0, 6.2832), the stored turn of the angle helpers.
    void normalizeAngles();

    static QVSphericalPoint pointWithTheta(double theta, double phi, double radius)
    {
        return QVSphericalPoint(theta, phi, radius);
    }
    static QVSphericalPoint pointWithSphericalPoint(const QVSphericalPoint &point) { return point; }
    // "point theta: %f phi: %f radius: %f\n", the angles in degrees.
    static void printPoint(const QVSphericalPoint &point);

    // Evaluated within the quarter turn that holds theta, so the axis directions come out exact.
    static QVPoint3d cartesianWithSpherical(const QVSphericalPoint &point);
    // theta in [0, 2 pi); the origin has phi pi/2, a point straight below it -pi/2.
    static QVSphericalPoint sphericalWithCartesian(const QVPoint3d &point);
    // Turned about the axis through the origin in the direction of onAxis (its radius unused) by
    // degrees, counter-clockwise seen from the axis tip; the length is kept.
    static QVPoint3d rotatePoint(const QVPoint3d &point, const QVSphericalPoint &onAxis, double degrees);
    // The same for a spherical point; exactly 0 degrees answers the point unchanged.
    static QVSphericalPoint rotatePoint(const QVSphericalPoint &point, const QVSphericalPoint &aboutAxis,
                                        double degrees);
    // Turned by rotationX about +x, then y about -y, then z about +z (negated unless flip).
    static QVSphericalPoint sphericalPointFromPoint(const QVSphericalPoint &point, double rotationX, double y,
                                                    double z, bool flip);

private:
    double _theta = 0;
    double _phi = 0;
    double _radius = 0;
};
