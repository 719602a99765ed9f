// Guards the spherical direction: exact axis directions from the quarter-turn evaluation, the
// sign cases of the conversion back, round trips, turns about any axis that keep the length, the
// three-angle turn of imported fixtures, and the stored turn of the angle normalisation.
#include "positions/QVSphericalPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Checks the conversions between spherical and Cartesian points, and the turns built on them.
// Angles are in radians: the azimuth theta runs from +y towards +x, and phi is the elevation from
// the xy plane, so x is r·cos φ·sin θ, y is r·cos φ·cos θ and z is r·sin φ. Turn angles, by
// contrast, are given in degrees. Each conversion is first pinned to known values, then the two
// are run back to back, and the later tests use them to read the results of turns.
constexpr double Pi = std::numbers::pi;

double length(const QVPoint3d &p)
{
    return std::sqrt(p.dotProduct(p));
}

TEST(QVSphericalPointTest, CartesianIsExactOnTheAxes)
{
    struct Case {
        double theta, phi, radius;
        double x, y, z;
    };
    // Compared exactly: an axis direction must not come out as 6e-17.
    for (const Case &c :
         {Case{Pi / 2, 0, 2, 2, 0, 0}, Case{Pi, 0, 1, 0, -1, 0}, Case{0, 0, 1, 0, 1, 0},
          Case{Pi * 1.5, 0, 1, -1, 0, 0}, Case{1.0, Pi / 2, 3, 0, 0, 3}, Case{4.0, -Pi / 2, 3, 0, 0, -3}}) {
        const QVPoint3d p =
            QVSphericalPoint::cartesianWithSpherical(QVSphericalPoint(c.theta, c.phi, c.radius));
        // Equality is exact here, though a zero may carry either sign, since -0.0 equals 0.0.
        EXPECT_EQ(p.x(), c.x) << c.theta << "," << c.phi;
        EXPECT_EQ(p.y(), c.y) << c.theta << "," << c.phi;
        EXPECT_EQ(p.z(), c.z) << c.theta << "," << c.phi;
    }
    // A negative azimuth is lifted by a turn first.
    const QVPoint3d west = QVSphericalPoint::cartesianWithSpherical(QVSphericalPoint(-Pi / 2, 0, 1));
    // -π/2 plus a turn is 3π/2, which points along -x.
    EXPECT_NEAR(west.x(), -1, 1e-15);
    EXPECT_NEAR(west.y(), 0, 1e-15);

    // Inside each quarter the values are those of the plain formula.
    for (double theta : {0.3, 2.0, 3.5, 5.0, -2.5}) {
        // The azimuths fall in quarters one to four in turn, and -2.5 is lifted to about 3.78, in
        // the third. Both elevations stay within ±π/2.
        for (double phi : {0.4, -1.1}) {
            const QVPoint3d p = QVSphericalPoint::cartesianWithSpherical(QVSphericalPoint(theta, phi, 2));
            EXPECT_NEAR(p.x(), 2 * std::cos(phi) * std::sin(theta), 1e-14) << theta << "," << phi;
            EXPECT_NEAR(p.y(), 2 * std::cos(phi) * std::cos(theta), 1e-14) << theta << "," << phi;
            EXPECT_NEAR(p.z(), 2 * std::sin(phi), 1e-14) << theta << "," << phi;
        }
    }
}

TEST(QVSphericalPointTest, SphericalFromCartesianBySigns)
{
    struct Case {
        QVPoint3d point;
        double theta, phi, radius;
    };
    // Where the azimuth is undefined, straight down or at the origin, it must be 0; the origin
    // also gets elevation +π/2 with radius 0. For (-1, -1, 0) both sine and cosine are negative,
    // which puts the azimuth in the third quarter, at 1.25π.
    for (const Case &c :
         {Case{{0, 0, -5}, 0, -Pi / 2, 5}, Case{{0, 0, 0}, 0, Pi / 2, 0}, Case{{-1, 0, 0}, Pi * 1.5, 0, 1},
          Case{{1, 0, 0}, Pi / 2, 0, 1}, Case{{0, -2, 0}, Pi, 0, 2},
          Case{{0, 1, 1}, 0, Pi / 4, std::sqrt(2.0)}, Case{{-1, -1, 0}, Pi * 1.25, 0, std::sqrt(2.0)}}) {
        const QVSphericalPoint s = QVSphericalPoint::sphericalWithCartesian(c.point);
        EXPECT_NEAR(s.theta(), c.theta, 1e-15) << c.point.stringValue().toStdString();
        EXPECT_NEAR(s.phi(), c.phi, 1e-15) << c.point.stringValue().toStdString();
        EXPECT_NEAR(s.radius(), c.radius, 1e-15) << c.point.stringValue().toStdString();
    }
    // Just left of +y the azimuth would round up to a whole turn.
    const double nearlyNorth = QVSphericalPoint::sphericalWithCartesian(QVPoint3d(-1e-300, 1, 0)).theta();
    // The range is half open: 2π less about 1e-300 rounds to 2π itself, which must not be
    // returned.
    EXPECT_GE(nearlyNorth, 0);
    EXPECT_LT(nearlyNorth, 2 * Pi);
}

TEST(QVSphericalPointTest, RoundTripsInEveryQuadrantAndOnEveryAxis)
{
    // The 27 points include the origin, which survives because radius 0 gives zero coordinates
    // whatever the angles, and points on the z axis, where the azimuth does not matter.
    for (double x : {-0.6, 0.0, 0.8}) {
        for (double y : {-0.7, 0.0, 0.5}) {
            for (double z : {-0.4, 0.0, 0.9}) {
                const QVPoint3d p(x, y, z);
                const QVSphericalPoint s = QVSphericalPoint::sphericalWithCartesian(p);
                EXPECT_GE(s.theta(), 0);
                EXPECT_LT(s.theta(), 2 * Pi);
                const QVPoint3d back = QVSphericalPoint::cartesianWithSpherical(s);
                EXPECT_TRUE(back.isEqualToPoint(p, 1e-12))
                    << p.stringValue().toStdString() << " -> " << back.stringValue().toStdString();
            }
        }
    }
}

TEST(QVSphericalPointTest, TurnsAboutAnAxisKeepTheLength)
{
    const QVSphericalPoint up(0, Pi / 2, 1);
    // The axis is +z, and a positive angle carries +x to +y, counterclockwise seen from above. The
    // direction is held only to 1e-4, the length to 1e-12.
    const QVPoint3d turned = QVSphericalPoint::rotatePoint(QVPoint3d(1, 0, 0), up, 90);
    EXPECT_TRUE(turned.isEqualToPoint(QVPoint3d(0, 1, 0), 1e-4)) << turned.stringValue().toStdString();
    EXPECT_NEAR(length(turned), 1, 1e-12);

    // The axis's own radius plays no part.
    const QVPoint3d same =
        QVSphericalPoint::rotatePoint(QVPoint3d(1, 0, 0), QVSphericalPoint(0, Pi / 2, 7), 90);
    EXPECT_TRUE(same.isEqualToPoint(turned, 1e-12));

    // Its length is √(1 + 4 + 4) = 3, the value expected after each turn.
    const QVPoint3d p(1, 2, 2);
    for (const QVSphericalPoint &axis : {up, QVSphericalPoint(0.7, 0.3, 1), QVSphericalPoint(4.0, -1.2, 1)}) {
        // These include a turn backwards and one of more than a full circle.
        for (double degrees : {33.0, -120.0, 400.0}) {
            const QVPoint3d q = QVSphericalPoint::rotatePoint(p, axis, degrees);
            EXPECT_NEAR(length(q), 3, 1e-12) << degrees;
            // The component along the axis does not change.
            const QVPoint3d k = QVSphericalPoint::cartesianWithSpherical(axis);
            EXPECT_NEAR(q.dotProduct(k), p.dotProduct(k), 1e-12) << degrees;
        }
        // The Cartesian form is held to a tolerance at angle 0, while the spherical form below
        // must return its input exactly.
        const QVPoint3d unturned = QVSphericalPoint::rotatePoint(QVPoint3d(0, 0, 3), axis, 0);
        EXPECT_TRUE(unturned.isEqualToPoint(QVPoint3d(0, 0, 3), 1e-12));
    }

    // No angle answers the given point as it is, even one whose angles are out of range.
    const QVSphericalPoint odd(7.5, -0.25, 2);
    const QVSphericalPoint kept = QVSphericalPoint::rotatePoint(odd, up, 0);
    EXPECT_EQ(kept.theta(), 7.5);
    EXPECT_EQ(kept.phi(), -0.25);
    EXPECT_EQ(kept.radius(), 2);
    const QVSphericalPoint quarter = QVSphericalPoint::rotatePoint(QVSphericalPoint(Pi / 2, 0, 2), up, 90);
    // Going from +x to +y takes the azimuth from π/2 down to 0. A result a hair past +y, reported
    // as an azimuth from 0 to 2π, would read almost 2π and fail.
    EXPECT_NEAR(quarter.theta(), 0, 1e-4);
    EXPECT_NEAR(quarter.radius(), 2, 1e-12);
}

TEST(QVSphericalPointTest, TurnsByThreeAxisAngles)
{
    struct Case {
        QVPoint3d from;
        double rx, ry, rz;
        bool flip;
        QVPoint3d to;
    };
    // A positive rz carries +y to +x, the opposite way to a positive turn about the up axis in
    // rotatePoint, and flip reverses it. The case with both rx and ry fixes their order: the x
    // turn takes +y to +z, then the y turn takes that to -x. In the other order +y would stay put
    // under the y turn and end at +z.
    for (const Case &c :
         {Case{{0, 1, 0}, 0, 0, 90, false, {1, 0, 0}}, Case{{0, 1, 0}, 0, 0, 90, true, {-1, 0, 0}},
          Case{{0, 1, 0}, 90, 0, 0, false, {0, 0, 1}}, Case{{1, 0, 0}, 0, 90, 0, false, {0, 0, 1}},
          Case{{0, 1, 0}, 90, 90, 0, false, {-1, 0, 0}}, Case{{0, 2, 0}, 0, 0, 0, false, {0, 2, 0}}}) {
        const QVSphericalPoint s = QVSphericalPoint::sphericalPointFromPoint(
            QVSphericalPoint::sphericalWithCartesian(c.from), c.rx, c.ry, c.rz, c.flip);
        const QVPoint3d p = QVSphericalPoint::cartesianWithSpherical(s);
        EXPECT_TRUE(p.isEqualToPoint(c.to, 1e-4))
            << c.rx << "," << c.ry << "," << c.rz << (c.flip ? " flip: " : ": ")
            << p.stringValue().toStdString();
    }
}

TEST(QVSphericalPointTest, NormalizingUsesTheStoredTurn)
{
    QVSphericalPoint s(-0.5, 7.0, 3);
    s.normalizeAngles();
    // The stored turn is 6.2832, so -0.5 becomes 5.7832. The exact 2π differs by about 1.5e-5, far
    // beyond the tolerance, so putting it in would fail here. Phi is brought back by the same
    // turn, from 7.0 to 0.7168.
    EXPECT_NEAR(s.theta(), 5.7832, 1e-12);
    EXPECT_NEAR(s.phi(), 7.0 - 6.2832, 1e-12);
    EXPECT_EQ(s.radius(), 3);
}
} // namespace
