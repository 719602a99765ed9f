// Rect helpers read a rect y-up: origin at least x and y, far edges at origin + size. Tests guard the
// half-open point test, what empty rects do in unions and intersections, and integral rounding.
#include <gtest/gtest.h>

#include "platform/Geometry.h"

// Calls the free rect functions on small literals whose results can be worked out by hand. The
// tests are independent of each other, but one rule runs through them: a rect without a positive
// width and height counts as empty, and an empty rect holds no point, meets nothing, adds nothing
// to a union and is contained in nothing.
TEST(GeometryTest, EdgesAndMiddlesAreYUp)
{
    const QRectF r(-2, 3, 10, 4);
    EXPECT_EQ(minX(r), -2);
    EXPECT_EQ(maxX(r), 8);
    EXPECT_EQ(minY(r), 3);
    EXPECT_EQ(maxY(r), 7);
    EXPECT_EQ(midX(r), 3);
    EXPECT_EQ(midY(r), 5);
    EXPECT_EQ(NotFound, std::numeric_limits<qint64>::max());
}

TEST(GeometryTest, PointInRectIsHalfOpen)
{
    const QRectF r(0, 0, 10, 10);
    struct Case {
        QPointF p;
        bool inside;
    } cases[] = {{{0, 0}, true},   {{5, 5}, true},     {{9.999, 9.999}, true}, {{10, 5}, false},
                 {{5, 10}, false}, {{-0.1, 5}, false}, {{5, -0.1}, false}};
    for (const Case &c : cases)
        EXPECT_EQ(pointInRect(c.p, r), c.inside) << c.p.x() << "," << c.p.y();
    // Even its own origin is outside a rect of zero size, as 0 is not below the far edge 0 + 0.
    EXPECT_FALSE(pointInRect(QPointF(0, 0), QRectF(0, 0, 0, 0)));
}

TEST(GeometryTest, RectsIntersectNeedsSharedArea)
{
    const QRectF r(0, 0, 10, 10);
    EXPECT_TRUE(rectsIntersect(r, QRectF(9, 9, 5, 5)));
    EXPECT_TRUE(rectsIntersect(r, QRectF(2, 2, 1, 1)));
    EXPECT_FALSE(rectsIntersect(r, QRectF(10, 0, 5, 5))); // shares an edge only
    EXPECT_FALSE(rectsIntersect(r, QRectF(5, 5, 0, 3)));  // empty
    EXPECT_FALSE(rectsIntersect(r, QRectF(20, 20, 1, 1)));
}

TEST(GeometryTest, UnionIgnoresEmptyRects)
{
    const QRectF a(0, 0, 2, 2), b(5, -1, 1, 1);
    // The far edges are max(2, 6) = 6 and max(2, 0) = 2, so the size is 6 - 0 by 2 - (-1).
    EXPECT_EQ(unionRect(a, b), QRectF(0, -1, 6, 3));
    EXPECT_EQ(unionRect(a, QRectF(100, 100, 0, 5)), a);
    EXPECT_EQ(unionRect(QRectF(100, 100, 0, 5), b), b);
    // With both rects empty the answer is the null rect, not one of the inputs; a negative width
    // counts as empty too.
    EXPECT_EQ(unionRect(QRectF(1, 1, 0, 0), QRectF(9, 9, -1, 3)), QRectF());
}

TEST(GeometryTest, InsetOffsetIntegralAndContains)
{
    EXPECT_EQ(insetRect(QRectF(0, 0, 10, 6), 1, 2), QRectF(1, 2, 8, 2));
    EXPECT_EQ(insetRect(QRectF(0, 0, 10, 6), -1, -1), QRectF(-1, -1, 12, 8));
    EXPECT_EQ(offsetRect(QRectF(1, 1, 2, 2), 3, -4), QRectF(4, -3, 2, 2));

    // Edges move outward: 0.5 to 1.7 becomes 0 to 2, and -0.5 to 0.5 becomes -1 to 1.
    EXPECT_EQ(integralRect(QRectF(0.5, -0.5, 1.2, 1.0)), QRectF(0, -1, 2, 2));
    EXPECT_EQ(integralRect(QRectF(3.5, 3.5, 0, 4)), QRectF());

    EXPECT_TRUE(isEmptyRect(QRectF(0, 0, 0, 1)));
    // NaN compares false with everything, so a plain test for width <= 0 would miss it.
    EXPECT_TRUE(isEmptyRect(QRectF(0, 0, qQNaN(), 1)));
    EXPECT_FALSE(isEmptyRect(QRectF(0, 0, 1, 1)));

    const QRectF outer(0, 0, 10, 10);
    EXPECT_TRUE(containsRect(outer, outer));
    EXPECT_TRUE(containsRect(outer, QRectF(0, 0, 10, 1)));
    EXPECT_FALSE(containsRect(outer, QRectF(5, 5, 6, 1)));
    EXPECT_FALSE(containsRect(outer, QRectF(5, 5, 0, 0)));
}
