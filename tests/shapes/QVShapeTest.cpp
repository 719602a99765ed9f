// Guards the base shape's model: defaults, the undo/lock/redraw rules of the geometry setters, the
// outline and its bounds, edges, copying and the container link.
#include "ShapeFakes.h"

#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"
#include "shapes/QVToolDefaults.h"

#include <gtest/gtest.h>

namespace
{

class QVShapeTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    // Gives a shape with a container, so its setters find an undo manager and views. The steps and
    // marks left by adding it are wiped, which lets tests count from zero. The layer shares
    // ownership of the result.
    std::shared_ptr<QVShape> inLayer(const QRectF &rect)
    {
        auto shape = makeRect(rect);
        layer.addObject(shape);
        layer.undo.removeAllActions();
        layer.view0.marked.clear();
        return shape;
    }
};

TEST_F(QVShapeTest, NewShapeHasPlainDefaultsAndNoPath)
{
    QVShape shape;
    shape.init();
    // init() alone gives no size, so there is no outline, and bounds() answers an empty rect
    // instead of failing.
    EXPECT_FALSE(shape.path().has_value());
    EXPECT_EQ(shape.bounds(), QRectF());
    EXPECT_FALSE(shape.isNotEmptyObject());
    EXPECT_EQ(shape.strokeWidth(), 1.0);
    EXPECT_EQ(shape.strokeColor(), Color::blackColor());
    EXPECT_EQ(shape.fillColor(), Color::whiteColor());
    EXPECT_TRUE(shape.drawStroke());
    EXPECT_TRUE(shape.drawFill());
    EXPECT_EQ(shape.lineStyle(), 0);
    EXPECT_FALSE(shape.isCreating());
    EXPECT_FALSE(shape.isLocked());
}

TEST_F(QVShapeTest, LockedShapeMovesOnlyWhenUndone)
{
    auto shape = inLayer(QRectF(10, 10, 20, 20));
    // Recorded while the shape is still unlocked; this is the single step that the undo below
    // plays back.
    shape->setLocation(QPointF(50, 50));
    shape->setLocked(true);

    // On a locked shape the three setters return without changing anything and without recording a
    // step.
    shape->setLocation(QPointF(90, 90));
    shape->setSize(QSizeF(5, 5));
    shape->setRotation(45);
    EXPECT_EQ(shape->location(), QPointF(50, 50));
    EXPECT_EQ(shape->size(), QSizeF(20, 20));
    EXPECT_EQ(shape->rotation(), 0);

    // Only the move before locking is on the stack; undoing it moves the locked shape.
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->location(), QPointF(10, 10));
    EXPECT_FALSE(layer.undo.canUndo());
    // A redo may not move it.
    ASSERT_TRUE(layer.undo.redo());
    // The redo above still reported true: its result says that a step was played, not that the
    // shape changed.
    EXPECT_EQ(shape->location(), QPointF(10, 10));
}

// Unlike the location, size and rotation check the lock during undo as well. Both undo calls
// succeed because there are steps to play, but the setters refuse the old values.
TEST_F(QVShapeTest, LockedSizeAndRotationStayEvenWhileUndoing)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    shape->setSize(QSizeF(30, 30));
    shape->setRotation(20);
    shape->setLocked(true);
    EXPECT_TRUE(layer.undo.undo());
    EXPECT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->size(), QSizeF(30, 30));
    EXPECT_EQ(shape->rotation(), 20);
}

TEST_F(QVShapeTest, GeometrySettersUndoAndRedo)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    shape->setLocation(QPointF(40, 5));
    shape->setSize(QSizeF(7, 8));
    // More digits than a float can hold, so that the loss on the way through undo and redo shows
    // up at the end.
    shape->setRotation(33.3333333);

    // Steps come back last first: the rotation, then the size, then the location.
    layer.undo.undo();
    EXPECT_FLOAT_EQ(shape->rotation(), 0);
    layer.undo.undo();
    layer.undo.undo();
    EXPECT_EQ(shape->location(), QPointF(0, 0));
    EXPECT_EQ(shape->size(), QSizeF(10, 10));
    // The bounds come from the outline, so this shows that undoing rebuilds the outline and does
    // not just restore the numbers.
    EXPECT_EQ(shape->bounds(), QRectF(0, 0, 10, 10));

    layer.undo.redo();
    layer.undo.redo();
    layer.undo.redo();
    EXPECT_EQ(shape->location(), QPointF(40, 5));
    EXPECT_EQ(shape->size(), QSizeF(7, 8));
    // A rotation comes back through single precision.
    EXPECT_EQ(shape->rotation(), static_cast<double>(static_cast<float>(33.3333333)));
}

TEST_F(QVShapeTest, WithoutContainerSettersOnlyAssign)
{
    auto shape = makeRect(QRectF(1, 2, 3, 4));
    shape->setLocation(QPointF(5, 6));
    EXPECT_EQ(shape->location(), QPointF(5, 6));
    // Even with no container the outline follows the move; only undo and redraw are left out.
    EXPECT_EQ(shape->bounds(), QRectF(5, 6, 3, 4));
    EXPECT_EQ(shape->undoManager(), nullptr);
    EXPECT_FALSE(shape->isInView());
}

TEST_F(QVShapeTest, LocationMarksOldAreaInPlanThenNewInAllViews)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    shape->setLocation(QPointF(100, 0));
    // Two marks, since the plan view gets the old area first and then the new one. Without the
    // first, the shape's image would stay behind where it stood.
    ASSERT_EQ(layer.view0.marked.size(), 2);
    // The stroke is 1 wide but the margin is at least 3, so a 10 by 10 rect at 0 becomes 16 by 16
    // at -3.
    EXPECT_EQ(layer.view0.marked[0], QRectF(-3, -3, 16, 16));
    EXPECT_EQ(layer.view0.marked[1], QRectF(97, -3, 16, 16));
}

TEST_F(QVShapeTest, RotatedPathFollowsTheWorldsOrientation)
{
    for (const bool flipped : {false, true}) {
        FakeLayer world;
        // Set before the rotation, so that the turned outline is built for this orientation.
        world.setFlipped(flipped);
        auto shape = makeRect(QRectF(0, 0, 20, 10));
        world.addObject(shape);
        shape->setRotation(30);
        // Clockwise on the canvas: with y up the corner (+w/2, +h/2) turns down-right.
        const QPointF c(10, 5);
        // A positive angle in this formula turns anticlockwise when y points up and clockwise when
        // it points down, so the sign has to follow the orientation.
        const double a = (flipped ? 30 : -30) * M_PI / 180;
        // Turns the half extents (10, 5) about the centre. Unflipped, with -30 degrees, x = 10 +
        // 8.66 + 2.5 = 21.16 and y = 5 - 5 + 4.33 = 4.33.
        const QPointF corner(c.x() + 10 * std::cos(a) - 5 * std::sin(a),
                             c.y() + 10 * std::sin(a) + 5 * std::cos(a));
        bool found = false;
        // Looks at the first point of each element, so the test does not depend on where the
        // outline starts or which way it runs.
        for (const auto &e : shape->path()->elements())
            found = found || (std::abs(e.points[0].x() - corner.x()) < 1e-9 &&
                              std::abs(e.points[0].y() - corner.y()) < 1e-9);
        EXPECT_TRUE(found) << "flipped " << flipped;
    }
}

TEST_F(QVShapeTest, DrawBoundsGrowByStrokeWidthAtLeastThree)
{
    auto shape = makeRect(QRectF(0, 0, 10, 10));
    shape->setRotation(30);
    const QRectF b = shape->bounds();
    // The margin goes around the bounds of the turned outline: a stroke of 1 gives 3, and a stroke
    // of 8 gives 8.
    EXPECT_EQ(shape->drawBounds(), insetRect(b, -3, -3));
    shape->setStrokeWidth(8);
    EXPECT_EQ(shape->drawBounds(), insetRect(b, -8, -8));
    EXPECT_EQ(shape->selectBounds(), insetRect(b, -8, -8));
    // A width that is not a number must count as the minimum of 3; otherwise it would spread into
    // the rect and no overlap test would work.
    shape->setStrokeWidth(std::nan(""));
    EXPECT_EQ(shape->drawBounds(), insetRect(b, -3, -3));
}

TEST_F(QVShapeTest, StrokeColorNoneTurnsStrokeOffForGood)
{
    QVShape shape;
    shape.setStrokeColor(std::nullopt);
    EXPECT_FALSE(shape.drawStroke());
    // Giving a colour back does not switch the stroke on again; a caller who wants it drawn has to
    // call setDrawStroke as well.
    shape.setStrokeColor(Color(1, 0, 0));
    EXPECT_FALSE(shape.drawStroke());
    shape.setFillColor(std::nullopt);
    EXPECT_FALSE(shape.drawFill());
}

TEST_F(QVShapeTest, ChangeLineStyleKeepsOnlyRectangleStyles)
{
    // Each pair is the chosen style and the one kept: 0, 1, 11, 12 and -1 stay, while the others
    // tried fall back to 0.
    const std::pair<qint64, qint64> cases[] = {{0, 0},   {1, 1},   {2, 0},  {5, 0},  {10, 0},
                                               {11, 11}, {12, 12}, {13, 0}, {-1, -1}};
    for (const auto &[chosen, kept] : cases) {
        auto shape = makeRect(QRectF(0, 0, 10, 10));
        shape->changeLineStyle(chosen);
        EXPECT_EQ(shape->lineStyle(), kept) << chosen;
    }
    auto dashed = makeRect(QRectF(0, 0, 10, 10));
    dashed->setLineStyle(1);
    EXPECT_EQ(dashed->path()->lineDashPattern(), (QList<double>{9, 9}));
}

TEST_F(QVShapeTest, EdgesResizeOrMovePastTheOppositeEdge)
{
    struct Case {
        const char *name;
        bool flipped;
        // A pointer to the setter, so that one table can drive all four edges.
        void (QVShape::*setter)(double);
        double value;
        QRectF expected;
    };
    // The shape starts at x 10 to 20 and y 0 to 10. An edge moved on its own side resizes: left to
    // 5 gives width 15. Moved past the opposite edge, it keeps the size and shifts the shape: left
    // to 30 gives x 30 to 40. Unflipped, top is the larger y, so top at -5 gives y -15 to -5;
    // flipped, top is the smaller y.
    const Case cases[] = {
        {"left inside", false, &QVShape::setLeftX, 5, QRectF(5, 0, 15, 10)},
        {"left past right", false, &QVShape::setLeftX, 30, QRectF(30, 0, 10, 10)},
        {"right inside", false, &QVShape::setRightX, 25, QRectF(10, 0, 15, 10)},
        {"right past left", false, &QVShape::setRightX, 0, QRectF(-10, 0, 10, 10)},
        {"top up", false, &QVShape::setTopY, 15, QRectF(10, 0, 10, 15)},
        {"top below bottom", false, &QVShape::setTopY, -5, QRectF(10, -15, 10, 10)},
        {"bottom down", false, &QVShape::setBottomY, -5, QRectF(10, -5, 10, 15)},
        {"flipped top", true, &QVShape::setTopY, -5, QRectF(10, -5, 10, 15)},
        {"flipped bottom", true, &QVShape::setBottomY, 15, QRectF(10, 0, 10, 15)},
        {"flipped bottom above top", true, &QVShape::setBottomY, -5, QRectF(10, -15, 10, 10)},
    };
    for (const Case &c : cases) {
        FakeLayer world;
        world.setFlipped(c.flipped);
        auto shape = makeRect(QRectF(10, 0, 10, 10));
        world.addObject(shape);
        ((*shape).*c.setter)(c.value);
        EXPECT_EQ(QRectF(shape->location(), shape->size()), c.expected) << c.name;
    }
}

TEST_F(QVShapeTest, CopyIsNotLinkedToTheSourcesContainer)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    shape->setRotation(15);
    shape->setLineStyle(12);
    shape->setLocked(true);
    // Clears the steps from the setters above, so the check after copy() shows that copying
    // records none.
    layer.undo.removeAllActions();

    auto copy = shape->copy();
    // A copy belongs to no container until it is added to one, which sets its link.
    EXPECT_EQ(copy->container(), nullptr);
    EXPECT_FALSE(layer.undo.canUndo());
    EXPECT_EQ(copy->bounds(), shape->bounds());
    EXPECT_EQ(copy->rotation(), 15);
    EXPECT_EQ(copy->lineStyle(), 12);
    EXPECT_TRUE(copy->isLocked());
    EXPECT_FALSE(copy->isCreating());

    layer.addObject(copy);
    EXPECT_EQ(copy->container(), &layer);
}

TEST_F(QVShapeTest, SetWithShapeTakesTheContainerLink)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    auto other = std::make_shared<QVShape>();
    // Unlike copy(), this also takes over the container link, although the layer's list does not
    // hold the new shape. A link is therefore no proof that the container holds the shape.
    other->setWithShape(*shape);
    EXPECT_EQ(other->container(), &layer);
    EXPECT_FALSE(layer.containsObject(other.get()));
}

TEST_F(QVShapeTest, ContainerChangeIsUndoable)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    FakeLayer other;
    shape->setContainer(&other);
    EXPECT_EQ(shape->container(), &other);
    // The step sits with the old container's undo manager, so it is undone through layer and not
    // through other.
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->container(), &layer);
}

TEST_F(QVShapeTest, ToolDefaultsComeFromPreferences)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setDouble(2.5, "stWidth");
    defaults.setInteger(11, "lnStyle");
    defaults.setBool(false, "drawFl");
    // Colours are stored as archived data, not as plain values, so the test has to archive one the
    // same way.
    defaults.setObject(*KeyedArchiver::archivedData(QVariant::fromValue(Color(0, 0, 1))), "stColor");
    QVShape shape;
    // Reads the tool preferences, and a setting without a stored value keeps its plain default, as
    // the stroke flag and the fill colour show.
    shape.initWithDefaults();
    EXPECT_EQ(shape.strokeWidth(), 2.5);
    EXPECT_EQ(shape.lineStyle(), 11);
    EXPECT_FALSE(shape.drawFill());
    EXPECT_TRUE(shape.drawStroke());
    EXPECT_EQ(shape.strokeColor(), Color(0, 0, 1));
    EXPECT_EQ(shape.fillColor(), Color::whiteColor());
    // A shape made with the tool defaults starts out as being created, whereas init() leaves that
    // flag off.
    EXPECT_TRUE(shape.isCreating());

    // Anything but an archived colour reads as the default colour.
    defaults.setObject(QByteArray("not an archive"), "stColor");
    EXPECT_EQ(QVToolDefaults::strokeColorForType(2), Color::blackColor());
    // The store is shared, so values left in it would change the defaults seen by tests that run
    // later.
    for (const char *key : {"stWidth", "lnStyle", "drawFl", "stColor"})
        defaults.removeObjectForKey(key);
}

TEST_F(QVShapeTest, EmptinessAndViewChecks)
{
    // One extent above zero is enough: a vertical line counts as not empty, while a shape with
    // both extents zero counts as empty.
    auto line = inLayer(QRectF(5, 5, 0, 10));
    EXPECT_TRUE(line->isNotEmptyObject());
    auto dot = inLayer(QRectF(5, 5, 0, 0));
    EXPECT_FALSE(dot->isNotEmptyObject());
    auto onSheet = inLayer(QRectF(10, 10, 10, 10));
    // Spans -50 to -40 on both axes, wholly outside the fake document's bounds, which start at 0.
    auto offSheet = inLayer(QRectF(-50, -50, 10, 10));
    EXPECT_TRUE(onSheet->isInView());
    EXPECT_FALSE(offSheet->isInView());
    // The outline ends at 20, yet a rect starting at 21 is still hit, because the drawn area
    // reaches 3 further, to 23. One starting at 24 lies beyond it.
    EXPECT_TRUE(onSheet->intersectsRect(QRectF(21, 21, 5, 5)));
    EXPECT_FALSE(onSheet->includesRect(QRectF(24, 24, 5, 5)));
}

} // namespace
