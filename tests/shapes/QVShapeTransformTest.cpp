// Guards moving, rotating about a pivot, mirroring, scaling, the ordering comparisons (which must
// be strict weak orders to sort with) and the conversions that replace a shape in its container.
#include "ShapeFakes.h"

#include "shapes/QVShapeZOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

QPointF centre(const QVShape &shape)
{
    return QPointF(shape.centerx(), shape.centery());
}

// Allows a thousandth of a point, since turned and scaled positions pass through rounded
// arithmetic; the label tells the cases apart when one fails.
void expectNear(const QPointF &a, const QPointF &b, const char *what)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-3) << what;
    EXPECT_NEAR(a.y(), b.y(), 1e-3) << what;
}

// Checks all four numbers, as a NaN or infinity in a single one already spoils later geometry.
bool isFinite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

TEST(QVShapeTransformTest, RotateAboutPointByWorldOrientation)
{
    for (const bool flipped : {false, true}) {
        FakeLayer layer;
        layer.setFlipped(flipped);
        auto shape = makeRect(QRectF(-5, 5, 10, 10)); // centred on (0, 10)
        layer.addObject(shape);
        // A positive angle turns clockwise on the canvas in both worlds. With y up, (0, 10) lies
        // above the pivot and goes right to (10, 0); with y down, it lies below and goes left to
        // (-10, 0).
        shape->rotateAboutPoint(QPointF(0, 0), 90);
        expectNear(centre(*shape), QPointF(flipped ? -10 : 10, 0), flipped ? "flipped" : "unflipped");
        EXPECT_EQ(shape->rotation(), 90);
    }
    FakeLayer layer;
    auto shape = makeRect(QRectF(0, 0, 10, 10));
    layer.addObject(shape);
    // With the pivot on the shape's own centre only the angle changes.
    shape->rotateAboutPoint(QPointF(5, 5), 45);
    expectNear(centre(*shape), QPointF(5, 5), "own centre");
    shape->setLocked(true);
    // The lock has to stop the turn and the shift together; applying just one would leave the
    // shape in a place that matches neither state.
    shape->rotateAboutPoint(QPointF(100, 100), 45);
    EXPECT_EQ(shape->rotation(), 45);
    expectNear(centre(*shape), QPointF(5, 5), "locked");
}

TEST(QVShapeTransformTest, TransformCoordinatesScalesLockedShapesToo)
{
    FakeLayer layer;
    auto shape = makeRect(QRectF(15, 15, 10, 10));
    layer.addObject(shape);
    shape->setLocked(true);
    // Scales about the origin although the shape is locked, where setSize would refuse: the centre
    // goes from 20 to 40 and the size from 10 to 20. The lock is still on afterwards.
    shape->transformCoordinatesByScale(2, 0, 0, 0);
    EXPECT_EQ(shape->size(), QSizeF(20, 20));
    expectNear(centre(*shape), QPointF(40, 40), "scaled");
    EXPECT_TRUE(shape->isLocked());
    // Scale 1 leaves the size alone, and the offsets move the centre from (40, 40) to (43, 36).
    shape->transformCoordinatesByScale(1, 3, -4, 0);
    expectNear(centre(*shape), QPointF(43, 36), "moved");
}

TEST(QVShapeTransformTest, MirrorAndFlip)
{
    FakeLayer layer;
    auto shape = makeRect(QRectF(10, 0, 20, 10));
    layer.addObject(shape);
    shape->setRotation(30);
    const QPointF before = shape->location();
    // Mirroring about its own centre line leaves the shape in place but must still reverse its
    // lean: 30 degrees becomes 180 - 30 = 150.
    shape->mirrorAboutX(shape->centerx());
    expectNear(shape->location(), before, "mirror about own centre");
    EXPECT_DOUBLE_EQ(shape->rotation(), 150);

    auto plain = makeRect(QRectF(10, 0, 20, 10));
    layer.addObject(plain);
    // The span 10 to 30 is reflected to -30 to -10, so the old right edge supplies the new x.
    plain->mirrorAboutX(0);
    EXPECT_EQ(plain->bounds(), QRectF(-30, 0, 20, 10));
    // The centre goes from y 5 to 2 × 100 - 5 = 195, which puts the shape at 190.
    plain->mirrorAboutY(100);
    EXPECT_EQ(plain->bounds(), QRectF(-30, 190, 20, 10));
    plain->flip(true); // document height 800: centre y 195 → 605
    EXPECT_EQ(plain->centery(), 605);
    // The other direction leaves y as it is.
    plain->flip(false);
    EXPECT_EQ(plain->centery(), 605);
}

TEST(QVShapeTransformTest, ScalingMapsProportionallyAndZeroExtentsWithRatioOne)
{
    // Widths double and heights halve, and points are also shifted by 100: (5, 10) becomes (100 +
    // 10, 100 + 5).
    const QRectF from(0, 0, 10, 20), to(100, 100, 20, 10);
    EXPECT_EQ(QVShape::scalePoint(QPointF(5, 10), from, to), QPointF(110, 105));
    EXPECT_EQ(QVShape::scaleSize(QSizeF(5, 10), from, to), QSizeF(10, 5));
    EXPECT_EQ(QVShape::scaleRect(QRectF(5, 10, 5, 10), from, to), QRectF(110, 105, 10, 5));
    // A zero old width sends every x to the new rect's far edge.
    const QRectF flat(0, 0, 0, 20);
    EXPECT_EQ(QVShape::scalePoint(QPointF(0, 10), flat, to).x(), 120);
    // The zero width counts as ratio 1 and takes the whole new width of 20, while the height
    // scales as usual, from 10 of 20 to 5 of 10.
    EXPECT_EQ(QVShape::scaleSize(QSizeF(0, 10), flat, to), QSizeF(20, 5));
}

TEST(QVShapeTransformTest, ZeroExtentShapesNeverTurnNonFinite)
{
    // A vertical line, a horizontal line and a point: between them each extent, and then both, is
    // zero where scaling would divide by it.
    const QRectF shapes[] = {QRectF(5, 5, 0, 10), QRectF(5, 5, 10, 0), QRectF(5, 5, 0, 0)};
    for (const QRectF &r : shapes) {
        for (const double rotation : {0.0, 30.0}) {
            FakeLayer layer;
            auto shape = makeRect(r);
            layer.addObject(shape);
            shape->setRotation(rotation);
            // The shape's own bounds serve as the old rect, so the unrotated cases pass a zero
            // extent straight into the scaling.
            const QRectF old = shape->bounds();
            shape->scaleBoundsFromEnclosingRect(old, QRectF(0, 0, 40, 40));
            EXPECT_TRUE(isFinite(shape->bounds()));
            // Shrinking to nothing also has to leave finite numbers, because the next call starts
            // from this result.
            shape->scaleBoundsFromEnclosingRect(shape->bounds(), QRectF(0, 0, 0, 0));
            EXPECT_TRUE(isFinite(shape->bounds()));
            // A scale of 0 on top of the shrunken shape.
            shape->transformCoordinatesByScale(0, 0, 0, 0);
            EXPECT_TRUE(isFinite(shape->bounds()));
        }
    }
}

TEST(QVShapeTransformTest, ScaleBoundsRefitsARotatedShapeInItsOwnFrame)
{
    FakeLayer layer;
    auto shape = makeRect(QRectF(0, 0, 20, 10));
    layer.addObject(shape);
    shape->setRotation(90);
    const QRectF old = shape->bounds(); // 10 wide, 20 high
    // At 90 degrees the height of the bounds comes from the shape's own width. Doubling the height
    // from 20 to 40 therefore doubles the width and leaves the height of 10 alone.
    shape->scaleBoundsFromEnclosingRect(old, QRectF(minX(old), minY(old), 10, 40));
    // The rotated frames go through the stored degree factors.
    EXPECT_NEAR(shape->size().width(), 40, 1e-2);
    EXPECT_NEAR(shape->size().height(), 10, 1e-2);
    // The bounds run from y -5 to 15, so the new centre lies at -5 + 20 = 15, with x unchanged.
    expectNear(centre(*shape), QPointF(midX(old), minY(old) + 20), "centre");
}

TEST(QVShapeTransformTest, ConstrainRect)
{
    QVShape shape;
    const QRectF r(1, 2, 30, 10);
    EXPECT_EQ(shape.constrainRect(r, false, 0), r);
    // With the flag on the result is a square at the same corner. Mode 0 takes the width of 30;
    // modes 1 and 2 give 10 here.
    EXPECT_EQ(shape.constrainRect(r, true, 0), QRectF(1, 2, 30, 30));
    EXPECT_EQ(shape.constrainRect(r, true, 1), QRectF(1, 2, 10, 10));
    EXPECT_EQ(shape.constrainRect(r, true, 2), QRectF(1, 2, 10, 10));
}

TEST(QVShapeTransformTest, CleanUpSnapsTheLocation)
{
    FakeLayer layer;
    layer.view0.grid = 10;
    auto shape = makeRect(QRectF(12, 17, 5, 5));
    layer.addObject(shape);
    // Each axis goes to its nearest grid line by itself: 12 drops to 10 and 17 rises to 20.
    shape->cleanUpLocation();
    EXPECT_EQ(shape->location(), QPointF(10, 20));
}

TEST(QVShapeTransformTest, ZOrderIsAStrictWeakOrderAcrossLayersAndGroups)
{
    FakeLayer lower, upper;
    // The layer's index decides first, so a shape in the upper layer ranks above everything in the
    // lower one.
    upper.index = 1;
    auto a = makeRect(QRectF(0, 0, 1, 1)), b = makeRect(QRectF(0, 0, 1, 1));
    auto group = std::make_shared<FakeGroup>();
    auto g1 = makeRect(QRectF(0, 0, 1, 1)), g2 = makeRect(QRectF(0, 0, 1, 1));
    auto top = makeRect(QRectF(0, 0, 1, 1));
    lower.addObject(a);
    // Within one layer the order is that of insertion, so the group and its members must land
    // between a and b.
    lower.addObject(group);
    lower.addObject(b);
    group->addObject(g1);
    group->addObject(g2);
    upper.addObject(top);

    // A shape must compare equal to itself, or the order would not be strict.
    EXPECT_EQ(a->compareZOrder(*a), 0);
    EXPECT_EQ(a->compareZOrder(*b), -1);
    EXPECT_EQ(b->compareZOrder(*a), 1);
    EXPECT_EQ(top->compareZOrder(*a), 1);
    std::vector<QVShape *> shapes{top.get(), g2.get(), b.get(), g1.get(), a.get(), group.get()};
    // std::sort has undefined behaviour when the comparison is not a strict weak order, and groups
    // with members make that easy to break.
    std::sort(shapes.begin(), shapes.end(), QVShape::zOrderLess);
    // A group comes right before its members, and these come before the group's next sibling.
    const std::vector<QVShape *> expected{a.get(), group.get(), g1.get(), g2.get(), b.get(), top.get()};
    EXPECT_EQ(shapes, expected);

    // The sort of many shapes by keys found once gives the same order, stably.
    QList<std::shared_ptr<QVShape>> held{top, g2, b, g1, a, group};
    QVShapeZOrder::sort(held);
    EXPECT_EQ(held, (QList<std::shared_ptr<QVShape>>{a, group, g1, g2, b, top}));
    // The same sort takes raw pointers too, and a shape listed twice stays in the result twice.
    std::vector<QVShape *> twice{b.get(), g1.get(), a.get(), b.get()};
    QVShapeZOrder::sort(twice);
    EXPECT_EQ(twice, (std::vector<QVShape *>{a.get(), g1.get(), b.get(), b.get()}));
}

TEST(QVShapeTransformTest, LocationComparisons)
{
    auto left = makeRect(QRectF(0, 5, 1, 1)), right = makeRect(QRectF(10, 5, 1, 1)),
         low = makeRect(QRectF(3, 0, 1, 1));
    struct Case {
        const QVShape *a, *b;
        const char *options;
        int expected;
    };
    // "l" puts the smaller x first and "t" the larger y; "r" and "b" are their reverses. A second
    // letter breaks ties: left and right share y 5, so "t" gives 0 and "tl" falls through to x.
    const Case cases[] = {
        {left.get(), right.get(), "l", -1},  {right.get(), left.get(), "l", 1},
        {left.get(), right.get(), "r", 1},   {left.get(), low.get(), "t", -1},
        {left.get(), low.get(), "b", 1},     {left.get(), right.get(), "t", 0},
        {left.get(), right.get(), "tl", -1}, {right.get(), left.get(), "tl", 1},
        {left.get(), left.get(), "l", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVShape::compareShapesByLocation(*c.a, *c.b, QString::fromLatin1(c.options)), c.expected)
            << c.options;

    auto lost = makeRect(QRectF(0, 0, 1, 1));
    // Every comparison with NaN is false, which would make such a shape seem equal to all others
    // and break the sort; it has to go last instead.
    lost->setLocation(QPointF(std::nan(""), std::nan("")));
    std::vector<QVShape *> shapes{lost.get(), right.get(), left.get(), low.get()};
    std::sort(shapes.begin(), shapes.end(), QVShape::LocationLess{QStringLiteral("l")});
    const std::vector<QVShape *> expected{left.get(), low.get(), right.get(), lost.get()};
    EXPECT_EQ(shapes, expected);
}

TEST(QVShapeTransformTest, SameGraphic)
{
    auto a = makeRect(QRectF(1, 2, 3, 4)), b = makeRect(QRectF(1, 2, 3, 4)), c = makeRect(QRectF(1, 2, 3, 5));
    // Matches a in position and size and differs only in its class, which is enough to make it
    // another graphic.
    auto group = std::make_shared<FakeGroup>();
    group->setLocation(QPointF(1, 2));
    group->setSize(QSizeF(3, 4));
    EXPECT_TRUE(a->isSameGraphicAs(*b));
    EXPECT_FALSE(a->isSameGraphicAs(*c));
    EXPECT_FALSE(a->isSameGraphicAs(*group));
}

TEST(QVShapeTransformTest, ConversionsReplaceTheShapeAtItsIndex)
{
    FakeLayer layer;
    auto first = makeRect(QRectF(0, 0, 1, 1)), shape = makeRect(QRectF(5, 5, 10, 10));
    layer.addObject(first);
    layer.addObject(shape);
    EXPECT_EQ(shape->convertTo3d(), nullptr); // nothing makes 3-D shapes yet

    // The maker is set for the class as a whole, not for one shape, so it stays in force until it
    // is reset at the end.
    QVShape::setShape3dMaker([](const QVShape &source) {
        auto made = std::make_shared<FakeGroup>();
        // Takes over the geometry together with the source's container link.
        made->setWithShape(source);
        return made;
    });
    auto loose = makeRect(QRectF(0, 0, 1, 1));
    auto subclass = std::make_shared<FakeGroup>();
    layer.addObject(subclass);
    // Refused because it has no container in which it could be replaced; the next one is refused
    // because it is a subclass and not a plain shape.
    EXPECT_EQ(loose->convertTo3d(), nullptr);
    EXPECT_EQ(subclass->convertTo3d(), nullptr);

    auto made = shape->convertTo3d();
    ASSERT_NE(made, nullptr);
    // The new shape takes over index 1 and the old one leaves the list, so the stacking order of
    // the others is unchanged.
    EXPECT_EQ(layer.indexOfObject(made.get()), 1);
    EXPECT_EQ(layer.indexOfObject(shape.get()), NotFound);
    EXPECT_EQ(made->bounds(), QRectF(5, 5, 10, 10));
    EXPECT_EQ(made->container(), &layer);
    // Puts back the state without a maker, which the first check of this test relies on.
    QVShape::setShape3dMaker(nullptr);
}

} // namespace
