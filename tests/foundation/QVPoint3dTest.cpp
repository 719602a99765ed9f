// Guards the 3-D point: its arithmetic, its text form, the tolerant comparison and the height
// cut of a ray.
#include "foundation/QVPoint3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void expectPoint(const QVPoint3d &actual, double x, double y, double z, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

TEST(QVPoint3dTest, InPlaceOperations)
{
    // A zero vector has no length to divide by, so it must stay zero; (3, 0, 4) has length 5 and
    // becomes (0.6, 0, 0.8).
    QVPoint3d zero;
    zero.normalize();
    expectPoint(zero, 0, 0, 0);
    QVPoint3d p(3, 0, 4);
    p.normalize();
    expectPoint(p, 0.6, 0, 0.8);

    // Each step works on the result of the one before: rotateWorld swaps y and z, flipz negates
    // the new z, scale doubles all three axes.
    QVPoint3d q(1, 2, 3);
    q.rotateWorld();
    expectPoint(q, 1, 3, 2);
    q.flipz();
    expectPoint(q, 1, 3, -2);
    q.scale(2);
    expectPoint(q, 2, 6, -4);
    // A null offset leaves q unchanged, and the returned reference is q itself, so calls can be
    // chained.
    EXPECT_EQ(&q.translateByPoint3d(nullptr), &q);
    expectPoint(q, 2, 6, -4);

    expectPoint(QVPoint3d(1, 0, 0).crossProduct(QVPoint3d(0, 1, 0)), 0, 0, 1);
    EXPECT_DOUBLE_EQ(QVPoint3d(1, 2, 3).dotProduct(QVPoint3d(4, 5, 6)), 32);
}

TEST(QVPoint3dTest, ComparisonWithinTolerance)
{
    // The last offset is about 0.0017 away in a straight line yet counts as equal, so a plain
    // distance limit of 0.001 would fail here.
    const struct {
        QVPoint3d other;
        bool equal;
    } cases[] = {{{0.0005, 0, -0.0009}, true}, {{0, 0.002, 0}, false}, {{0.001, 0.001, -0.001}, true}};
    for (const auto &c : cases)
        EXPECT_EQ(QVPoint3d().isEqualToPoint(c.other), c.equal) << c.other.stringValue().toStdString();
}

TEST(QVPoint3dTest, TextFormAndReadingNumbers)
{
    EXPECT_EQ(QVPoint3d(1, 2.5, 0).stringValue(), QStringLiteral("1.000000, 2.500000, 0.000000"));
    expectPoint(QVPoint3d::pointWithXString(QStringLiteral("12.5"), QStringLiteral("abc"), QString()), 12.5,
                0, 0);
}

TEST(QVPoint3dTest, HeightCutOfARay)
{
    // Height drops 50 while x grows 100, so height 0 is met at x = 200, beyond b. Height 150 would
    // lie behind a and gives no point.
    const QVPoint3d a(0, 0, 100), b(100, 0, 50);
    const auto past = QVPoint3d::interpolatePoint(a, b, 0);
    ASSERT_TRUE(past.has_value());
    expectPoint(*past, 200, 0, 0, 0.05);
    EXPECT_FALSE(QVPoint3d::interpolatePoint(a, b, 150).has_value());
    const auto atB = QVPoint3d::interpolatePoint(a, b, 50);
    ASSERT_TRUE(atB.has_value());
    expectPoint(*atB, 100, 0, 50);
    // A level ray never reaches another height, so the result is empty rather than a division by
    // zero.
    EXPECT_FALSE(QVPoint3d::interpolatePoint(QVPoint3d(0, 0, 10), QVPoint3d(5, 5, 10), 20).has_value());
}

TEST(QVPoint3dTest, ClassOperationsAnswerNewPoints)
{
    const QVPoint3d p(1, 2, 3), o(10, 20, 30);
    expectPoint(QVPoint3d::translatePointFromOrigin(p, o), 11, 22, 33);
    expectPoint(QVPoint3d::translatePointToOrigin(p, o), -9, -18, -27);
    expectPoint(QVPoint3d::pointAtCenterOfPoint(p, o), 5.5, 11, 16.5);
    std::vector<QVPoint3d> none;
    EXPECT_FALSE(QVPoint3d::pointAtCenterOfPoints(none).has_value());
    // A positive angle turns +y towards +x, and z keeps its 7.
    expectPoint(QVPoint3d::rotatePoint(QVPoint3d(0, 10, 7), QPointF(0, 0), 90), 10, 0, 7);
    expectPoint(p, 1, 2, 3);
    // The middle argument is the corner at which the angle is measured, in degrees.
    EXPECT_NEAR(QVPoint3d::angleFromPoint(QVPoint3d(1, 0, 0), QVPoint3d(), QVPoint3d(0, 1, 0)), 90, 1e-3);
    // A straight angle stays a number despite rounding.
    EXPECT_FALSE(std::isnan(QVPoint3d::angleFromPoint(QVPoint3d(1e8 + 1, 0, 0), QVPoint3d(1e8, 0, 0),
                                                      QVPoint3d(1e8 - 0.3, 0, 0))));
}

} // namespace
