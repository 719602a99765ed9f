// Guards measuring along a path position: snapping by spacing from the start, the middle or the
// end (never off the path), the offset label, and the walks on a flattened path (on-path
// tolerance, later moves not restarting the length, the point at a distance), also on curves.
#include "PositionFixture.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "positions/QVPathPosition.h"
#include "shapes/QVPathShape.h"

#include <cmath>

namespace
{

class QVPathPositionMeasuringTest : public PositionFixture
{
protected:
    // The straight path (0, 0)–(100, 0), numbered from the origin with the spacing.
    std::shared_ptr<QVPathPosition> straight(const char *origin, double spacing)
    {
        BezierPath path;
        path.moveToPoint(QPointF(0, 0));
        path.lineToPoint(QPointF(100, 0));
        auto shape = QVPathShape::pathShapeWithPath(path);
        layer()->addObject(shape);
        auto position = std::dynamic_pointer_cast<QVPathPosition>(shape->convertToPosition());
        position->setInfo(QLatin1String(origin), QVPosition::OffsetOriginKey);
        position->setInfoObject(spacing, QVPosition::SpaceKey);
        return position;
    }
};

// Bearings go through the stored degree factors, which move points by thousandths.
void expectNear(const QPointF &actual, const QPointF &expected, const QString &what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << qPrintable(what);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << qPrintable(what);
}

} // namespace

TEST_F(QVPathPositionMeasuringTest, SnapsToWholeSpacingsFromTheOffsetOriginAlongThePath)
{
    struct Case {
        const char *origin;
        double spacing;
        QPointF point;
        QPointF snapped;
    };
    const Case cases[] = {
        {"s", 30, {44, 12}, {30, 0}},
        {"s", 30, {46, 12}, {60, 0}},
        // From the middle at 50.
        {"c", 30, {44, 12}, {50, 0}},
        {"c", 30, {34, 12}, {20, 0}},
        // 56 from the end rounds to 60.
        {"e", 30, {44, 12}, {40, 0}},
        // 100 ÷ 40 rounds to 3, and 120 lies beyond the end: the last whole spacing on the path.
        {"s", 40, {100, 3}, {80, 0}},
        {"c", 40, {-20, 3}, {10, 0}},
        {"e", 40, {-5, 3}, {20, 0}},
        // No spacing, or another origin: the nearest point itself.
        {"s", 0, {44, 12}, {44, 0}},
        {"s", 30, {150, -7}, {90, 0}},
    };
    for (const Case &c : cases) {
        const auto position = straight(c.origin, c.spacing);
        expectNear(
            position->snapPoint(c.point), c.snapped,
            QStringLiteral("%1 %2 (%3, %4)").arg(c.origin).arg(c.spacing).arg(c.point.x()).arg(c.point.y()));
    }
}

TEST_F(QVPathPositionMeasuringTest, OffsetLabelsMeasureAlongThePathInRulerUnits)
{
    struct Case {
        const char *origin;
        double offset;
    };
    for (const Case &c : {Case{"s", 25}, Case{"c", -25}, Case{"e", 75}}) {
        const auto position = straight(c.origin, 30);
        EXPECT_EQ(position->offsetStringWithPoint(QPointF(25, 5)), world()->rulerStringFromFloat(c.offset))
            << c.origin;
    }
    const auto other = straight("s", 30);
    other->setInfoObject(QStringLiteral("x"), QVPosition::OffsetOriginKey);
    EXPECT_EQ(other->offsetStringWithPoint(QPointF(25, 5)), QStringLiteral(""));
}

TEST_F(QVPathPositionMeasuringTest, WalksOnAFlattenedPath)
{
    BezierPath path;
    path.moveToPoint(QPointF(0, 0));
    path.lineToPoint(QPointF(100, 0));
    // A second move does not restart the length: the walk runs on from (100, 0).
    path.moveToPoint(QPointF(100, 50));
    path.lineToPoint(QPointF(100, 100));
    struct Case {
        QPointF point;
        double distance;
    };
    const Case cases[] = {
        {{40, 0.4}, 40}, {{40, -0.4}, 40},  {{40, 0.6}, -1},    {{0, 0}, 0},
        {{100, 0}, 100}, {{100, 100}, 200}, {{100.3, 80}, 180}, {{300, 300}, -1},
    };
    // Beside a segment, the straight distance from its start to the point is added.
    for (const Case &c : cases)
        EXPECT_NEAR(QVPathPosition::distanceToPoint(c.point, path), c.distance, 0.01)
            << c.point.x() << ", " << c.point.y();
    EXPECT_EQ(QVPathPosition::lastPointOnFlattenedPath(path), QPointF(100, 100));
    EXPECT_EQ(QVPathPosition::lastPointOnFlattenedPath(BezierPath()), QPointF(0, 0));
    expectNear(QVPathPosition::closestPointOnFlattenedPath(path, 30.0), QPointF(30, 0), "30 along");
    expectNear(QVPathPosition::closestPointOnFlattenedPath(path, 160.0), QPointF(100, 60), "160 along");
    // Beyond the end: the first point.
    EXPECT_EQ(QVPathPosition::closestPointOnFlattenedPath(path, 500.0), QPointF(0, 0));
    expectNear(QVPathPosition::closestPointOnFlattenedPath(path, QPointF(60, -20)), QPointF(60, 0), "beside");
    expectNear(QVPathPosition::closestPointOnFlattenedPath(path, QPointF(-30, 5)), QPointF(0, 0), "before");
    EXPECT_EQ(QVPathPosition::closestPointOnFlattenedPath(BezierPath(), QPointF(5, 5)), QPointF(0, 0));

    // A close counts the way back to the first point.
    BezierPath closed;
    closed.moveToPoint(QPointF(0, 0));
    closed.lineToPoint(QPointF(100, 0));
    closed.lineToPoint(QPointF(100, 100));
    closed.closePath();
    EXPECT_NEAR(QVPathPosition::distanceToPoint(QPointF(50, 50), closed), 200 + std::sqrt(2.0) * 50, 1e-9);
    EXPECT_EQ(QVPathPosition::lastPointOnFlattenedPath(closed), QPointF(0, 0));
}

TEST_F(QVPathPositionMeasuringTest, CurvedTrussesMeasureAlongTheCurve)
{
    // A half circle of radius 100 from (0, 0) over (100, 100) to (200, 0), about 314 long.
    BezierPath arc;
    arc.moveToPoint(QPointF(0, 0));
    const double k = 0.5523 * 100;
    arc.curveToPoint(QPointF(100, 100), QPointF(0, k), QPointF(100 - k, 100));
    arc.curveToPoint(QPointF(200, 0), QPointF(100 + k, 100), QPointF(200, k));
    auto shape = QVPathShape::pathShapeWithPath(arc);
    layer()->addObject(shape);
    const auto position = std::dynamic_pointer_cast<QVPathPosition>(shape->convertToPosition());
    ASSERT_TRUE(position);
    position->setInfo(QStringLiteral("s"), QVPosition::OffsetOriginKey);
    position->setInfoObject(0.0, QVPosition::SpaceKey);
    const BezierPath &flat = position->flattenedPath();
    const double length =
        QVPathPosition::distanceToPoint(QVPathPosition::lastPointOnFlattenedPath(flat), flat);
    EXPECT_NEAR(length, M_PI * 100, 0.5);
    // The top of the arc lies half the length along, not 100 in a straight line.
    const QPointF top = position->snapPoint(QPointF(100, 130));
    expectNear(top, QPointF(100, 100), "top");
    EXPECT_NEAR(QVPathPosition::distanceToPoint(top, flat), length / 2, 0.5);
    // Spaced a quarter of the length apart from the start: the point at 45 degrees.
    position->setInfoObject(length / 4, QVPosition::SpaceKey);
    const QPointF quarter = position->snapPoint(QPointF(20, 80));
    EXPECT_NEAR(distanceBetweenPoints(quarter, QPointF(100, 0)), 100, 0.5);
    EXPECT_NEAR(quarter.x(), 100 - 100 / std::sqrt(2.0), 0.5);
    // The flattened path is made again when the path changes.
    position->offsetLocationByX(10, 0);
    EXPECT_NEAR(position->flattenedPath().elements().front().points[0].x(), 10, 1e-9);
}
