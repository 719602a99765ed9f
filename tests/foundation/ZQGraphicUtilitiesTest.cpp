// Plane geometry must reproduce the stored conversion factors (57.296, 0.017453, 6.2832) and the exact
// axis cases, since every rotation and direction in plot files was made with them. Normalising never
// hangs, and the integral union of two rects always holds both.
#include <gtest/gtest.h>

#include "foundation/ZQGraphicUtilities.h"

#include <cmath>
#include <memory>
#include <vector>

TEST(ZQGraphicUtilitiesTest, BearingsBetweenPoints)
{
    // Bearings run clockwise from the positive y axis: 90 points along positive x and 180 along
    // negative y. Two equal points have no direction and give 0.
    const QPointF o(0, 0);
    EXPECT_EQ(degreesBetweenPoints(o, o), 0);
    EXPECT_EQ(degreesBetweenPoints(o, QPointF(0, -5)), 180);
    EXPECT_EQ(degreesBetweenPoints(o, QPointF(-2, 0)), 270);
    EXPECT_EQ(degreesBetweenPoints(o, QPointF(3, 0)), 90);
    // Off the axes the rounded factor shows: atan(1) times 57.296 is 45.00017, so the bearing is
    // 90 - 45.00017 = 44.99983. The mirrored point gives 270 + 45.00017.
    EXPECT_NEAR(degreesBetweenPoints(o, QPointF(1, 1)), 44.99983, 5e-6);
    EXPECT_NEAR(degreesBetweenPoints(o, QPointF(-1, 1)), 315.00017, 5e-6);
    // A zero second argument is decided without dividing: a positive first argument gives 90, and
    // zero gives -90.
    EXPECT_EQ(atanDegrees(2, 0), 90);
    EXPECT_EQ(atanDegrees(0, 0), -90);
    EXPECT_EQ(rToDeg(1), 57.296);
    EXPECT_EQ(degToRad(1), 0.017453);
}

TEST(ZQGraphicUtilitiesTest, PointsAtBearingAndRotation)
{
    const QPointF o(0, 0);
    // x comes from the sine and y from the cosine. 45 times 0.017453 is slightly less than a
    // quarter of pi, so x falls just short of 7.07107 and y just exceeds it.
    const QPointF p45 = pointFromStartWithLengthDirection(o, 10, 45);
    EXPECT_NEAR(p45.x(), 7.07097, 5e-6);
    EXPECT_NEAR(p45.y(), 7.07116, 5e-6);
    // Bearings of 90, 180 and 270 give points exactly on the axis. At 360 the angle becomes
    // 6.28308, whose sine is not zero, so x ends near -0.00105.
    EXPECT_EQ(pointFromStartWithLengthDirection(QPointF(1, 1), 10, 90), QPointF(11, 1));
    EXPECT_EQ(pointFromStartWithLengthDirection(o, 10, 180), QPointF(0, -10));
    EXPECT_EQ(pointFromStartWithLengthDirection(o, 10, 270), QPointF(-10, 0));
    // 360 is not an axis case: it takes the trigonometric branch.
    EXPECT_NE(pointFromStartWithLengthDirection(o, 10, 360).x(), 0);

    // Positive angles turn clockwise with y pointing up, in line with the bearings: from 90 a
    // further 90 leads to 180. A point turned about itself stays where it is.
    EXPECT_EQ(rotatePointAboutPointByDegrees(QPointF(1, 0), o, 90), QPointF(0, -1));
    EXPECT_EQ(rotatePointAboutPointByDegrees(QPointF(4, 4), QPointF(4, 4), 33), QPointF(4, 4));

    // A barb 10 back from (100, 0) at 30 degrees to the line.
    const QPointF barb = arrowPointFromPoints(QPointF(100, 0), o, 10, 30);
    // The rounded factors shift the barb's direction slightly but not its length, which is why the
    // length is held to 1e-12 and the position only to 1e-3.
    EXPECT_NEAR(distanceBetweenPoints(barb, QPointF(100, 0)), 10, 1e-12);
    EXPECT_NEAR(barb.x(), 100 - 10 * std::cos(M_PI / 6), 1e-3);
    EXPECT_GT(barb.y(), 0);
}

TEST(ZQGraphicUtilitiesTest, NormalisingAndFlippingAngles)
{
    // The range includes 0 and excludes 360: 725 loses two turns and leaves 5, -90 gains one and
    // becomes 270, and an exact turn becomes 0.
    struct Case {
        double in, out;
    } degrees[] = {{360, 0}, {-90, 270}, {725, 5}, {0, 0}, {359.5, 359.5}, {-720, 0}};
    for (const Case &c : degrees)
        EXPECT_EQ(normalizeDegrees(c.in), c.out) << c.in;
    // A full turn here is 6.2832, not the exact double of pi. The more precise 6.2831853 lies
    // below it and passes unchanged.
    EXPECT_EQ(normalizeRadians(6.2832), 0);
    EXPECT_EQ(normalizeRadians(6.2831853), 6.2831853);

    // Flipping takes the angle from 180 and brings it back into range: 180 - 300 is -120, which
    // becomes 240.
    EXPECT_EQ(flipDegrees(0), 180);
    EXPECT_EQ(flipDegrees(90), 90);
    EXPECT_EQ(flipDegrees(300), 240);
    // The first angle is mirrored about the second: 2 * 40 - 10 = 70, and 2 * 190 - 10 = 370 comes
    // back as 10. Two equal angles return as given, so 400 is not brought into range.
    EXPECT_EQ(angleFromAngleReflected(10, 40), 70);
    EXPECT_EQ(angleFromAngleReflected(400, 400), 400);
    EXPECT_EQ(angleFromAngleReflected(10, 190), 10);

    // The second argument is the number of steps per unit: 12.3456 * 100 rounds to 1235 and gives
    // 12.35, and -0.125 * 4 = -0.5 rounds to -1 and gives -0.25.
    EXPECT_EQ(fixPrecision(12.3456, 100), 12.35f);
    EXPECT_EQ(fixPrecision(-0.125, 4), -0.25f); // halves away from zero
}

TEST(ZQGraphicUtilitiesTest, NormalisingOutOfReachValuesReturns)
{
    // At 1e20 neighbouring doubles lie thousands apart, so subtracting 360 changes nothing and a
    // loop that removes one turn at a time would not end. The result must still fall in range.
    for (double v : {1e20, -1e20, 1e300, -1e300, 3.6e7 + 12.5}) {
        const double d = normalizeDegrees(v);
        EXPECT_GE(d, 0) << v;
        EXPECT_LT(d, 360) << v;
        const double r = normalizeRadians(v);
        EXPECT_GE(r, 0) << v;
        EXPECT_LT(r, 6.2832) << v;
    }
    // 3.6e7 is exactly 100000 turns and 12.5 has an exact binary form, so the remainder is exact
    // too. Infinity has no remainder and gives NaN.
    EXPECT_EQ(normalizeDegrees(3.6e7 + 12.5), 12.5);
    EXPECT_TRUE(std::isnan(normalizeDegrees(qInf())));
    EXPECT_TRUE(std::isnan(normalizeDegrees(-qInf())));
    EXPECT_TRUE(std::isnan(normalizeRadians(qInf())));
    EXPECT_TRUE(std::isnan(normalizeDegrees(qQNaN())));
}

TEST(ZQGraphicUtilitiesTest, RectsAndPoints)
{
    // The corners may come in any order: the smaller x and y become the origin and the differences
    // become a positive size.
    EXPECT_EQ(NSRectFromTwoPoints(QPointF(5, -1), QPointF(2, 3)), QRectF(2, -1, 3, 4));
    EXPECT_TRUE(isValidNonEmptyRect(QRectF(0, 0, 1, 1)));
    EXPECT_FALSE(isValidNonEmptyRect(QRectF(0, 0, 0, 1)));
    // One NaN coordinate makes a rect or point invalid, while an infinite coordinate is accepted
    // for a point.
    EXPECT_FALSE(isValidNonEmptyRect(QRectF(qQNaN(), 0, 1, 1)));
    EXPECT_FALSE(isValidNonEmptyPoint(QPointF(0, qQNaN())));
    EXPECT_TRUE(isValidNonEmptyPoint(QPointF(qInf(), 0)));
    EXPECT_EQ(ZQScaleRect(QRectF(1, 2, 3, 4), 2), QRectF(1, 2, 6, 8));

    const QRectF r(0, 0, 10, 10);
    // Shared edges count as contained, so a rect holds itself. The other rect ends at x = 11 and
    // sticks out by 1.
    EXPECT_TRUE(ZQContainsRect(r, r));
    EXPECT_FALSE(ZQContainsRect(r, QRectF(5, 5, 6, 1)));

    EXPECT_EQ(centerOfPoints(QPointF(0, 0), QPointF(4, -2)), QPointF(2, -1));
    EXPECT_EQ(centerOfRect(QRectF(2, 2, 4, 6)), QPointF(4, 5));
    // This gives the origin of a rect of that size around the point: (4 - 2, 5 - 3). The next call
    // uses the same rule and ignores the rect's old origin.
    EXPECT_EQ(centerPointWithSize(QPointF(4, 5), QSizeF(4, 6)), QPointF(2, 2));
    EXPECT_EQ(centerRectOnPoint(QRectF(100, 100, 4, 6), QPointF(4, 5)), QRectF(2, 2, 4, 6));
    // The four shares apply to the half of the rect on each side of its centre, in the order left,
    // right, above, below. "Below" is the side of smaller y. Shares of 1 keep the rect whole.
    EXPECT_EQ(insetRectFromEdges(QRectF(0, 0, 10, 20), 1, 1, 1, 1), QRectF(0, 0, 10, 20));
    // Keep the whole left half, half of the right, nothing above the centre, all below.
    EXPECT_EQ(insetRectFromEdges(QRectF(0, 0, 10, 20), 1, 0.5, 0, 1), QRectF(0, 0, 7.5, 10));
    EXPECT_EQ(offsetPointByXY(QPointF(1, 1), 2, -3), QPointF(3, -2));
    EXPECT_EQ(pointFromPointOffset(QPointF(1, 1), QPointF(2, -3)), QPointF(3, -2));
    EXPECT_EQ(pointFromCGPointOffset(QPointF(1, 1), QPointF(2, -3)), QPointF(3, -2));
    // Halves round away from zero, also for negative coordinates.
    EXPECT_EQ(integralPoint(QPointF(2.5, -2.5)), QPointF(3, -3));
}

TEST(ZQGraphicUtilitiesTest, CombiningRectsHoldsBothAndStaysIntegral)
{
    const QRectF a(-3.5, 0, 1, 1), b(9.7, 0, 0.5, 1);
    // The edges are rounded outward, not the size: left is floor(-3.5) = -4 and right is
    // ceil(10.2) = 11, so the width is 15. Rounding the width 13.7 up to 14 instead would end at
    // 10 and cut off the second rect.
    const QRectF u = NSRectCombiningRects(a, b);
    EXPECT_EQ(u, QRectF(-4, 0, 15, 1));
    for (const QRectF &in : {a, b}) {
        EXPECT_TRUE(ZQContainsRect(u, in));
    }
    EXPECT_EQ(NSRectCombiningRects(QRectF(0.2, 0.2, 1, 1), QRectF(2, 2, 1, 1)), QRectF(0, 0, 3, 3));
}

TEST(ZQGraphicUtilitiesTest, SegmentsMeetingSegments)
{
    // The first segment runs from a to b and the second from c to d. The tolerance decides how far
    // apart two parallel verticals may be and still meet. In the last case the lines cross at (10,
    // 10), past the second segment's end at (11, 9).
    struct Case {
        QPointF a, b, c, d;
        double tol;
        bool meet;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 0.1, true},    // crossing diagonals
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 0.1, false},     // overlapping horizontals
        {{0, 0}, {10, 10}, {5, 5}, {15, 15}, 0.1, true},    // collinear, an end strictly inside
        {{0, 0}, {10, 10}, {10, 10}, {20, 20}, 0.1, false}, // collinear, touching only
        {{0, 0}, {0, 10}, {0.5, 5}, {0.5, 20}, 1, true},    // two verticals within tolerance
        {{0, 0}, {0, 10}, {2, 5}, {2, 20}, 1, false},       // two verticals too far apart
        {{-5, 5}, {5, 5}, {0, 0}, {0, 10}, 0, true},        // second vertical crosses
        {{0, 0}, {0, 10}, {-5, 5}, {5, 5}, 0, true},        // first vertical crosses
        {{0, 0}, {0, 10}, {1, 5}, {5, 5}, 0, false},        // vertical misses
        {{0, 0}, {10, 1}, {0, 5}, {10, 6}, 0.1, false},     // parallel
        {{0, 0}, {10, 10}, {20, 0}, {11, 9}, 0.1, false},   // lines cross beyond the segments
    };
    for (const Case &c : cases)
        EXPECT_EQ(linesFromPointsIntersect(c.a, c.b, c.c, c.d, c.tol), c.meet)
            << c.c.x() << "," << c.c.y() << " " << c.d.x() << "," << c.d.y();

    EXPECT_TRUE(lineFromPointsIntersectsPoint(QPointF(0, 0), QPointF(10, 0), QPointF(5, 0.5), 1));
    EXPECT_FALSE(lineFromPointsIntersectsPoint(QPointF(0, 0), QPointF(10, 0), QPointF(5, 2), 1));
    // The point lies exactly on the line but 2 beyond the segment's end, more than the tolerance
    // of 1.
    EXPECT_FALSE(lineFromPointsIntersectsPoint(QPointF(0, 0), QPointF(10, 0), QPointF(12, 0), 1));
    EXPECT_TRUE(lineFromPointsIntersectsPoint(QPointF(0, 0), QPointF(10, 10), QPointF(5, 5.5), 1));

    // What counts is crossing the rect's border, not sharing its area: a segment wholly inside
    // does not meet it, while one that starts inside and leaves does.
    const QRectF r(0, 0, 10, 10);
    EXPECT_FALSE(lineFromPointsIntersectsRect(QPointF(2, 2), QPointF(8, 8), 0.1, r)); // wholly inside
    EXPECT_TRUE(lineFromPointsIntersectsRect(QPointF(-5, -5), QPointF(15, 15), 0.1, r));
    EXPECT_TRUE(lineFromPointsIntersectsRect(QPointF(5, 5), QPointF(15, 6), 0.1, r));
    EXPECT_FALSE(lineFromPointsIntersectsRect(QPointF(20, 20), QPointF(30, 25), 0.1, r));
}

TEST(ZQGraphicUtilitiesTest, BezierCoordinatesAndLength)
{
    EXPECT_EQ(bezierCoordinateAtT(0, 1, 2, 3, 4), 1);
    EXPECT_EQ(bezierCoordinateAtT(1, 1, 2, 3, 4), 4);
    // The arguments are t and then the four control values. At one half the weights are 1, 3, 3
    // and 1 eighths, so (3 * 10 + 10) / 8 = 5.
    EXPECT_EQ(bezierCoordinateAtT(0.5, 0, 0, 10, 10), 5);
    // The inner control points lie at thirds of the straight line to (3, 4), so the curve is that
    // line and its length is 5.
    EXPECT_NEAR(bezierCurveLength(QPointF(0, 0), QPointF(1, 4.0 / 3), QPointF(2, 8.0 / 3), QPointF(3, 4)), 5,
                1e-12);
}

namespace
{

// ZQBoundsFromObjects is exercised through pointers to this type, so these two methods are all it
// can ask of an object.
struct FakeShape {
    QRectF bounds;
    double width;
    QRectF allBounds() const { return bounds; }
    double strokeWidth() const { return width; }
};

} // namespace

TEST(ZQGraphicUtilitiesTest, BoundsFromObjects)
{
    std::vector<std::shared_ptr<FakeShape>> shapes;
    EXPECT_EQ(ZQBoundsFromObjects(shapes), QRectF());
    // The bounds grow by the full stroke width on each side: 0.5 - 1 = -0.5 for the origin and 10
    // + 2 = 12 for the size.
    shapes.push_back(std::make_shared<FakeShape>(FakeShape{QRectF(0.5, 0.5, 10, 10), 1}));
    EXPECT_EQ(ZQBoundsFromObjects(shapes), QRectF(-0.5, -0.5, 12, 12)); // one object: not rounded
    // With two objects the union is rounded outward. The second grows to x from 19.75 to 21.25, so
    // the union spans -0.5 to 21.25 in x and -0.5 to 11.5 in y, which becomes -1 to 22 and -1 to
    // 12.
    shapes.push_back(std::make_shared<FakeShape>(FakeShape{QRectF(20, 0, 1, 1), 0.25}));
    EXPECT_EQ(ZQBoundsFromObjects(shapes), QRectF(-1, -1, 23, 13));
}
