// Flattening samples curves at fixed steps of t (hanging positions along paths depend on the count),
// keeps close elements, and always ends; path hit tests treat a close as the line back to the first
// move; screen helpers move frames without resizing them.
#include <gtest/gtest.h>

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace
{

QPointF pointAt(const BezierPath &path, qsizetype index)
{
    QPointF pts[3];
    path.elementAtIndex(index, pts);
    return pts[0];
}

BezierPath lineThenCurve()
{
    BezierPath p;
    p.moveToPoint(QPointF(0, 0));
    p.lineToPoint(QPointF(10, 0));
    p.curveToPoint(QPointF(20, 0), QPointF(10, 10), QPointF(20, 10));
    return p;
}

void expectRectNear(const QRectF &r, double x, double y, double w, double h, double tol)
{
    EXPECT_NEAR(r.x(), x, tol);
    EXPECT_NEAR(r.y(), y, tol);
    EXPECT_NEAR(r.width(), w, tol);
    EXPECT_NEAR(r.height(), h, tol);
}

} // namespace

TEST(ZQAppKitGraphicUtilitiesTest, FlatteningSamplesCurvesByDelta)
{
    const BezierPath flat = ZQAppKitGraphicUtilities::flattenPath(lineThenCurve(), 0.01);
    ASSERT_EQ(flat.elementCount(), 2 + 101);
    EXPECT_EQ(flat.elementAtIndex(0), BezierPath::MoveToElement);
    for (qsizetype i = 1; i < flat.elementCount(); ++i)
        ASSERT_EQ(flat.elementAtIndex(i), BezierPath::LineToElement);
    EXPECT_EQ(pointAt(flat, 1), QPointF(10, 0));
    EXPECT_EQ(pointAt(flat, 2), QPointF(10, 0)); // the first sample repeats the current point
    EXPECT_NEAR(pointAt(flat, 102).x(), 20, 1e-9);
    EXPECT_NEAR(pointAt(flat, 102).y(), 0, 1e-9);

    // A coarse delta stops short of the curve's end, at t = 0.9.
    const BezierPath coarse = ZQAppKitGraphicUtilities::flattenPath(lineThenCurve(), 0.3);
    ASSERT_EQ(coarse.elementCount(), 2 + 4);
    const QPointF last = pointAt(coarse, 5);
    EXPECT_NEAR(last.x(), bezierCoordinateAtT(0.9, 10, 10, 20, 20), 1e-9);
    EXPECT_NEAR(last.y(), bezierCoordinateAtT(0.9, 0, 10, 10, 0), 1e-9);
}

TEST(ZQAppKitGraphicUtilitiesTest, FlatteningKeepsClosesAndRestartsAtFirstMove)
{
    BezierPath p;
    p.moveToPoint(QPointF(1, 1));
    p.lineToPoint(QPointF(5, 1));
    p.closePath();
    p.curveToPoint(QPointF(9, 9), QPointF(3, 3), QPointF(6, 6));
    const BezierPath flat = ZQAppKitGraphicUtilities::flattenPath(p, 0.5);
    EXPECT_EQ(flat.elementAtIndex(2), BezierPath::ClosePathElement);
    EXPECT_EQ(pointAt(flat, 3), QPointF(1, 1)); // the curve starts from the first move

    // No delta, a negative one or a vanishing one still ends with a bounded number of points.
    for (double delta : {0.0, -1.0, 1e-300, qQNaN()}) {
        const qsizetype n = ZQAppKitGraphicUtilities::flattenPath(lineThenCurve(), delta).elementCount();
        EXPECT_GE(n, 3) << delta;
        EXPECT_LE(n, 2 + 10002) << delta;
    }
}

TEST(ZQAppKitGraphicUtilitiesTest, SegmentsAndRectsAgainstPaths)
{
    BezierPath tri;
    tri.moveToPoint(QPointF(0, 0));
    tri.lineToPoint(QPointF(10, 0));
    tri.lineToPoint(QPointF(10, 10));
    tri.closePath();
    // Crosses only the closing edge (10, 10)→(0, 0).
    EXPECT_TRUE(lineFromPointsIntersectsFlattenedBezierPath(tri, QPointF(2, 6), QPointF(6, 2), 0.1));
    EXPECT_FALSE(lineFromPointsIntersectsFlattenedBezierPath(tri, QPointF(20, 0), QPointF(20, 10), 0.1));

    // A curve counts as its chord on an already flat path, and as itself through flattening.
    BezierPath arch;
    arch.moveToPoint(QPointF(0, 0));
    arch.curveToPoint(QPointF(10, 0), QPointF(0, 10), QPointF(10, 10));
    const QPointF a(5, 5), b(5, 9);
    EXPECT_FALSE(lineFromPointsIntersectsFlattenedBezierPath(arch, a, b, 0.01));
    EXPECT_TRUE(lineFromPointsIntersectsBezierPath(arch, a, b, 0.01));

    const BezierPath square = BezierPath::bezierPathWithRect(QRectF(0, 0, 100, 100));
    EXPECT_FALSE(rectIntersectsBezierPath(square, 0.1, QRectF(40, 40, 10, 10)));
    EXPECT_FALSE(rectIntersectsBezierPath(square, 0.1, QRectF(-10, -10, 200, 200)));
    EXPECT_TRUE(rectIntersectsBezierPath(square, 0.1, QRectF(90, 40, 20, 10)));
    EXPECT_FALSE(rectIntersectsBezierPath(BezierPath(), 0.1, QRectF(0, 0, 1, 1)));
}

TEST(ZQAppKitGraphicUtilitiesTest, EllipticalArcEndsExactlyAtItsEnd)
{
    const BezierPath arc = ellipticalPathWithCenter(QPointF(100, 50), QPointF(10, 0), 0.5, 0, 0.25);
    ASSERT_EQ(arc.elementCount(), 4);
    EXPECT_EQ(arc.elementAtIndex(0), BezierPath::MoveToElement);
    EXPECT_EQ(arc.elementAtIndex(3), BezierPath::LineToElement);
    // At h = 0 the point lies on the axis bearing (90) at the minor length 5.
    EXPECT_EQ(pointAt(arc, 0), QPointF(105, 50));
    const QPointF end = pointAt(arc, 3);
    const QPointF expected = rotatePointAboutPointByDegrees(
        QPointF(10 * std::sin(0.25), 0.5 * 10 * std::cos(0.25)), QPointF(0, 0), 90);
    EXPECT_EQ(end, QPointF(expected.x() + 100, expected.y() + 50));

    EXPECT_TRUE(ellipticalPathWithCenter(QPointF(0, 0), QPointF(10, 0), 0.5, 1, 0).isEmpty());
    EXPECT_TRUE(ellipticalPathWithCenter(QPointF(0, 0), QPointF(10, 0), 0.5, 0, qInf()).isEmpty());
}

TEST(ZQAppKitGraphicUtilitiesTest, EllipticalArcWithHugeAnglesStaysBounded)
{
    struct Case {
        double start, end;
    } cases[] = {{0, 1e9}, {-1e12, 1e12}, {1e20, 1e20 + 1e6}, {1e20, 1e20}};
    for (const Case &c : cases) {
        const BezierPath arc = ellipticalPathWithCenter(QPointF(0, 0), QPointF(10, 0), 1, c.start, c.end);
        ASSERT_GE(arc.elementCount(), 1) << c.end;
        EXPECT_LE(arc.elementCount(), 130) << c.end;
        // The last point is the one for the end angle.
        const QPointF end = pointAt(arc, arc.elementCount() - 1);
        const QPointF expected = rotatePointAboutPointByDegrees(
            QPointF(10 * std::sin(c.end), 10 * std::cos(c.end)), QPointF(0, 0), 90);
        EXPECT_NEAR(end.x(), expected.x(), 1e-9);
        EXPECT_NEAR(end.y(), expected.y(), 1e-9);
    }
}

TEST(ZQAppKitGraphicUtilitiesTest, RotatedRectBounds)
{
    const QRectF r(0, 0, 10, 20);
    expectRectNear(rotateRect(r, 90, true), -5.0001, 4.9997, 20.0003, 10.0005, 5e-5);
    expectRectNear(rotateRect(r, 90, false), -5.0004, 4.9992, 20.0008, 10.0016, 5e-5);
    EXPECT_EQ(rotateNSRect(r, 90, true), rotateRect(r, 90, true));
    expectRectNear(rotateRect(r, 0, true), 0, 0, 10, 20, 1e-12);
}

TEST(ZQAppKitGraphicUtilitiesTest, LighterColoursSetThePainter)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    const Color red(1, 0, 0, 1);
    zqSetFillColorLighter(painter, red, 1);
    EXPECT_EQ(painter.brush().color(), QColor(255, 0, 0));
    zqSetFillColorLighter(painter, red, 0.999);
    EXPECT_EQ(painter.brush().color().red(), 255);
    EXPECT_GE(painter.brush().color().green(), 254);
    zqSetFillColorLighter(painter, red, 0);
    EXPECT_EQ(painter.brush().color(), QColor(255, 0, 0));

    painter.setPen(QPen(Qt::black, 3));
    zqSetStrokeColorLighter(painter, Color(0, 0, 0, 1), 0.5);
    EXPECT_EQ(painter.pen().widthF(), 3);
    EXPECT_NEAR(painter.pen().color().redF(), 0.5, 0.01);
}

TEST(ZQAppKitGraphicUtilitiesTest, KeepingRectsOnScreen)
{
    const QRectF screen(0, 40, 1000, 700);

    // Wider than the screen and sticking out only on the right: width kept, left edge off screen.
    const QRectF wide = insureRectOnScreen(QRectF(100, 100, 1200, 300), screen);
    EXPECT_EQ(wide.width(), 1200);
    EXPECT_EQ(maxX(wide), 1000);
    EXPECT_LT(wide.x(), 0);

    EXPECT_EQ(insureRectOnScreen(QRectF(-50, 0, 200, 100), screen), QRectF(0, 40, 200, 100));
    EXPECT_EQ(insureRectOnScreen(QRectF(900, 700, 200, 100), screen), QRectF(800, 640, 200, 100));
    EXPECT_EQ(insureRectFitsScreen(QRectF(100, 100, 1200, 900), screen), QRectF(0, 40, 1000, 700));
    EXPECT_EQ(centerRectOnScreen(QRectF(0, 0, 200, 100), screen), QRectF(400, 340, 200, 100));
    EXPECT_EQ(constrainRectWidthToScreen(QRectF(900, 0, 300, 10), screen), QRectF(900, 0, 100, 10));
    EXPECT_EQ(constrainRectWidthToScreen(QRectF(0, 0, 300, 10), screen), QRectF(0, 0, 300, 10));

    const QRectF window(30, 60, 200, 100);
    EXPECT_EQ(flipYForScreen(window, screen), QRectF(30, 540, 200, 100));
    EXPECT_EQ(flipYForScreen(flipYForScreen(window, screen), screen), window);
    EXPECT_EQ(flipYForScreen(flipYForScreen(window)), window);

    // Without a screen frame the helpers move toward the origin.
    EXPECT_EQ(insureRectOnScreen(QRectF(5, 5, 10, 10), QRectF()), QRectF(-10, -10, 10, 10));
}
