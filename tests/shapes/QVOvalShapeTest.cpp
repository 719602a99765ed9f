// Guards the oval: its outline is the ellipse in the rotated rectangle, only the ellipse hits,
// and it takes only the plain dashes.
#include "ShapeFakes.h"

#include "shapes/QVOvalShape.h"

#include <gtest/gtest.h>

namespace
{

// The oval belongs to no layer unless the test adds it to one.
std::shared_ptr<QVOvalShape> oval(const QRectF &rect)
{
    auto shape = std::make_shared<QVOvalShape>();
    shape->init();
    shape->setLocation(rect.topLeft());
    shape->setSize(rect.size());
    return shape;
}

TEST(QVOvalShapeTest, OnlyTheEllipseHits)
{
    auto shape = oval(QRectF(0, 0, 40, 20));
    const QRectF b = shape->bounds();
    EXPECT_NEAR(b.x(), 0, 1e-9);
    EXPECT_NEAR(b.width(), 40, 1e-9);
    EXPECT_NEAR(b.height(), 20, 1e-9);
    EXPECT_TRUE(shape->containsPoint(QPointF(20, 10), nullptr));
    EXPECT_TRUE(shape->containsPoint(QPointF(39, 10), nullptr));
    // The corner point lies inside the bounds but outside the ellipse: (19/20)² + (9/10)² is about
    // 1.71, more than 1. For (39, 10) the sum is about 0.9, so it hits.
    EXPECT_FALSE(shape->containsPoint(QPointF(1, 1), nullptr));
    EXPECT_EQ(shape->typeForDefaultInit(), 3);
}

TEST(QVOvalShapeTest, RotationTurnsTheEllipseAboutItsCentre)
{
    FakeLayer layer;
    auto shape = oval(QRectF(0, 0, 40, 20));
    layer.addObject(shape);
    // A quarter turn swaps width and height while the centre stays at (20, 10), so the box now
    // runs from (10, -10) to (30, 30).
    shape->setRotation(90);
    const QRectF b = shape->bounds();
    EXPECT_NEAR(b.width(), 20, 1e-6);
    EXPECT_NEAR(b.height(), 40, 1e-6);
    EXPECT_NEAR(midX(b), 20, 1e-6);
    EXPECT_NEAR(midY(b), 10, 1e-6);
}

TEST(QVOvalShapeTest, OnlyThePlainDashesApply)
{
    // Styles 10 and 13 are dashed on a line but draw undashed on an oval.
    const struct {
        qint64 style;
        QList<double> dash;
    } cases[] = {{0, {}}, {1, {9, 9}}, {10, {}}, {11, {4, 5}}, {12, {1, 5}}, {13, {}}};
    for (const auto &c : cases) {
        auto shape = oval(QRectF(0, 0, 40, 20));
        shape->setLineStyle(c.style);
        EXPECT_EQ(shape->path()->lineDashPattern(), c.dash) << "style " << c.style;
    }
    auto shape = oval(QRectF(0, 0, 40, 20));
    shape->changeLineStyle(5);
    // A style meant for lines is refused, leaving the oval with its plain style 0.
    EXPECT_EQ(shape->lineStyle(), 0);
}

TEST(QVOvalShapeTest, ZeroSizeIsEmpty)
{
    auto shape = oval(QRectF(10, 10, 0, 0));
    EXPECT_TRUE(shape->bounds().isEmpty());
    EXPECT_FALSE(shape->isNotEmptyObject());
}

} // namespace
