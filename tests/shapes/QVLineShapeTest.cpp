// Guards the line: its two points as the geometry (moving, turning, length and direction),
// the lock and undo rules of the point setters, the end-point drag, the hit test along the
// segment, squaring up, style changes and its own XML children.
#include "ShapeFakes.h"

#include "foundation/ZQXMLObject.h"
#include "shapes/QVDragState.h"
#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

namespace
{

// Compares coordinate by coordinate with a tolerance, for points that come out of angle
// arithmetic. QPointF's own == is also approximate but far tighter, so tests use it where the
// result should be practically exact.
void expectPoint(const QPointF &actual, const QPointF &expected, double tolerance = 1e-5)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Google Test builds a new fixture for each TEST_F, so the layer, its undo stack and its flipped
// flag never carry over from one test to the next.
class QVLineShapeTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    // Builds a line with the given points. Pass inLayer as false for a line that no container
    // lists, or one the test adds itself.
    std::shared_ptr<QVLineShape> line(const QPointF &start, const QPointF &end, bool inLayer = true)
    {
        auto shape = std::make_shared<QVLineShape>();
        shape->init();
        shape->setStart(start);
        shape->setEnd(end);
        if (inLayer)
            layer.addObject(shape);
        // Drops whatever the setup registered, so a test sees only its own undo steps. This clears
        // the whole layer's stack, so calling line() midway through a test also discards the steps
        // made before it.
        layer.undo.removeAllActions();
        return shape;
    }
};

TEST_F(QVLineShapeTest, NewLineIsEmptyAndPlacedWholeByItsFirstLocation)
{
    auto shape = std::make_shared<QVLineShape>();
    shape->init();
    EXPECT_FALSE(shape->path().has_value());
    EXPECT_EQ(shape->bounds(), QRectF());
    EXPECT_FALSE(shape->isNotEmptyObject());
    EXPECT_EQ(shape->typeForDefaultInit(), 5);
    // With no figure yet there is no box to move, so the first location sets both points at once.
    shape->setLocation(QPointF(30, 40));
    EXPECT_EQ(shape->start(), QPointF(30, 40));
    EXPECT_EQ(shape->end(), QPointF(30, 40));
    // The location still reads (0, 0) while both points sit at (30, 40), so it must not be taken
    // for the start point.
    EXPECT_EQ(shape->location(), QPointF(0, 0));

    // Later moves put the origin of the figure's box on the point.
    shape->setEnd(QPointF(40, 60));
    // The box runs from (30, 40) to (40, 60), so this shifts both points by (-30, -40) and the
    // length stays hypot(10, 20).
    shape->setLocation(QPointF(0, 0));
    expectPoint(shape->bounds().topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(shape->length(), std::hypot(10, 20));
}

TEST_F(QVLineShapeTest, LengthKeepsStartAndBearing)
{
    auto slanted = line(QPointF(0, 0), QPointF(3, 4));
    slanted->setLength(10);
    EXPECT_EQ(slanted->start(), QPointF(0, 0));
    // Exact arithmetic would give (6, 8). The expected value is about 1e-4 away, more than the
    // tolerance, so this pins the rounding of the angle conversion as well as the bearing.
    expectPoint(slanted->end(), QPointF(5.99989, 8.00009));

    auto point = line(QPointF(0, 0), QPointF(0, 0));
    point->setLength(10);
    // A line of no length has no bearing to keep, so the new length is laid along positive y.
    EXPECT_EQ(point->end(), QPointF(0, 10));
}

// Directions read like a compass on screen: 90 is to the right and 0 is up. An end at (0, 10) is
// therefore 0 when y grows upwards but 180 in a flipped layer, where the same point lies below the
// start.
TEST_F(QVLineShapeTest, DirectionIsToldAsSeenOnTheCanvas)
{
    const struct {
        QPointF end;
        bool flipped;
        double direction;
    } cases[] = {
        {{10, 0}, false, 90},
        {{10, 0}, true, 90},
        {{0, 10}, false, 0},
        {{0, 10}, true, 180},
    };
    for (const auto &c : cases) {
        layer.setFlipped(c.flipped);
        auto shape = line(QPointF(0, 0), c.end);
        EXPECT_DOUBLE_EQ(shape->direction(), c.direction)
            << c.end.x() << "," << c.end.y() << " " << c.flipped;
        // Setting the told direction back leaves the line where it was.
        shape->setDirection(c.direction);
        // The round trip goes through an angle and back, which costs more precision than the
        // default tolerance allows.
        expectPoint(shape->end(), c.end, 1e-3);
    }
}

TEST_F(QVLineShapeTest, RotationTurnsPointsAboutTheMidpoint)
{
    auto shape = line(QPointF(0, 0), QPointF(10, 0));
    shape->setRotation(90);
    // The midpoint is (5, 0) and each end is 5 away from it, so a quarter turn puts the ends
    // straight above and below it.
    EXPECT_EQ(shape->end(), QPointF(5, -5));
    // The start lands about 0.0005 beside the exact (5, 5), and the tolerance is tight enough to
    // pin that offset.
    expectPoint(shape->start(), QPointF(4.99947, 5.00000));
    EXPECT_EQ(shape->rotation(), 90);

    // The same angle again registers its undo but moves nothing.
    const QPointF start = shape->start(), end = shape->end();
    // Emptied first, so that canUndo() below can only be answering for the second setRotation.
    layer.undo.removeAllActions();
    shape->setRotation(90);
    EXPECT_TRUE(layer.undo.canUndo());
    EXPECT_EQ(shape->start(), start);
    EXPECT_EQ(shape->end(), end);
}

// A real turn shifts points by small rounding errors, as the 90 degree case above shows. If
// setting the unchanged angle recomputed the points, fifty calls would add those errors up and the
// comparisons would fail.
TEST_F(QVLineShapeTest, UnchangedRotationDoesNotCreepInAFlippedWorld)
{
    layer.setFlipped(true);
    auto shape = line(QPointF(1.5, 2.25), QPointF(13.7, 40.1));
    for (int i = 0; i < 50; ++i)
        shape->setRotation(0);
    EXPECT_EQ(shape->start(), QPointF(1.5, 2.25));
    EXPECT_EQ(shape->end(), QPointF(13.7, 40.1));
}

TEST_F(QVLineShapeTest, LockHoldsThePointsAndTheLocation)
{
    auto shape = line(QPointF(0, 0), QPointF(10, 0));
    shape->setLocation(QPointF(5, 5)); // undoable move before locking
    shape->setLocked(true);
    // From here to offsetLocationByX each call must be refused, which is why the points checked
    // below are still those of the move to (5, 5).
    shape->setStart(QPointF(1, 1));
    shape->setEnd(QPointF(2, 2));
    shape->setLocation(QPointF(50, 50));
    shape->setRotation(45);
    shape->offsetLocationByX(3, 3);
    EXPECT_EQ(shape->start(), QPointF(5, 5));
    EXPECT_EQ(shape->end(), QPointF(15, 5));

    // An undo may still put a locked line back.
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->start(), QPointF(0, 0));

    // Scaling the document moves it and keeps it locked.
    shape->transformCoordinatesByScale(2, 1, 1, 0);
    EXPECT_EQ(shape->start(), QPointF(1, 1));
    EXPECT_EQ(shape->end(), QPointF(21, 1));
    EXPECT_TRUE(shape->isLocked());
}

TEST_F(QVLineShapeTest, UndoOfPointsExceptTheEndOfALineBeingDrawn)
{
    auto shape = line(QPointF(0, 0), QPointF(10, 0));
    shape->setStart(QPointF(1, 1));
    shape->setEnd(QPointF(9, 9));
    EXPECT_EQ(layer.undo.undoActionName(), QStringLiteral("Edit"));
    // Each setter registers its own step, so two undos are needed to bring both points back.
    ASSERT_TRUE(layer.undo.undo());
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(shape->start(), QPointF(0, 0));
    EXPECT_EQ(shape->end(), QPointF(10, 0));

    // While the line is being created, setEnd registers no undo but setStart still does. The stack
    // is cleared in between so that each canUndo() speaks for one setter.
    shape->setIsCreating(true);
    layer.undo.removeAllActions();
    shape->setEnd(QPointF(20, 20));
    EXPECT_FALSE(layer.undo.canUndo());
    shape->setStart(QPointF(2, 2));
    EXPECT_TRUE(layer.undo.canUndo());
}

// The longer of the two mouse distances from the fixed start decides the axis: (10, 3) gives a
// horizontal line, (3, 10) a vertical one. On a tie such as (5, 5) the line becomes vertical.
TEST_F(QVLineShapeTest, ConstrainedEndDragSquaresTheLine)
{
    const struct {
        QPointF mouse;
        QPointF end;
    } cases[] = {{{10, 3}, {10, 0}}, {{3, 10}, {0, 10}}, {{5, 5}, {0, 5}}};
    for (const auto &c : cases) {
        auto shape = line(QPointF(0, 0), QPointF(20, 20));
        shape->mouseDown(shape->end(), &layer.view0);
        // The drag state is read through the class, not the shape. mouseDown picks what the
        // following mouseDragged moves, and 2 stands for the end point.
        ASSERT_EQ(QVDragState::dragState(), 2);
        shape->mouseDragged(c.mouse, true, &layer.view0);
        EXPECT_EQ(shape->end(), c.end) << c.mouse.x() << "," << c.mouse.y();
        EXPECT_EQ(shape->start(), QPointF(0, 0));
    }
    // Unconstrained, the start handle follows the mouse; a move hands the step to the selection.
    auto shape = line(QPointF(0, 0), QPointF(20, 20));
    shape->mouseDown(QPointF(0, 0), &layer.view0);
    shape->mouseDragged(QPointF(4, 7), false, &layer.view0);
    EXPECT_EQ(shape->start(), QPointF(4, 7));
    // This point is at neither end, so the state is 0 and the whole line is dragged. The step is
    // the mouse travel, (15, 12) minus (12, 12), and it goes to the document instead of moving the
    // line directly.
    shape->mouseDown(QPointF(12, 12), &layer.view0);
    ASSERT_EQ(QVDragState::dragState(), 0);
    shape->mouseDragged(QPointF(15, 12), false, &layer.view0);
    ASSERT_FALSE(layer.document0.selectionOffsets.isEmpty());
    EXPECT_EQ(layer.document0.selectionOffsets.last(), QPointF(3, 0));
}

TEST_F(QVLineShapeTest, HitTestAlongTheSegment)
{
    // Each pair of cases brackets the reach of the hit test: between 0.9 and 1.1 for the plain
    // line, and between 1.7 and 1.9 for style 9, whose two strands lie beside the segment. Probing
    // at x = 100 keeps the handles at the ends out of it.
    const struct {
        qint64 style;
        double beside;
        bool hits;
    } cases[] = {{0, 0.9, true}, {0, 1.1, false}, {9, 1.7, true}, {9, 1.9, false}};
    for (const auto &c : cases) {
        auto shape = line(QPointF(0, 0), QPointF(200, 0));
        shape->setStrokeWidth(0.25);
        shape->setLineStyle(c.style);
        EXPECT_EQ(shape->containsPoint(QPointF(100, c.beside), &layer.view0), c.hits)
            << "style " << c.style << " at " << c.beside;
    }
    // Near an end the handle square counts too.
    auto shape = line(QPointF(0, 0), QPointF(200, 0));
    // The point lies past the start and 2.5 to the side. The next check uses the same sideways
    // distance in the middle, where only the segment counts, and misses.
    EXPECT_TRUE(shape->containsPoint(QPointF(-2.5, 2.5), &layer.view0));
    EXPECT_FALSE(shape->containsPoint(QPointF(100, 2.5), &layer.view0));
    EXPECT_EQ(shape->cursorForHandle(2, &layer.view0), QVShape::Cursor::OpenCrosshair);
}

TEST_F(QVLineShapeTest, CleanUpSnapsAndSquaresUp)
{
    layer.view0.grid = 5;
    // The first case shows squaring apart from snapping: 13 alone would snap to 15 on a grid of 5,
    // yet the nearly vertical line takes the start's x of 10. The last line is clearly slanted, so
    // its end only snaps.
    const struct {
        QPointF start, end, cleanStart, cleanEnd;
    } cases[] = {
        {{10.2, 10.2}, {13, 50.3}, {10, 10}, {10, 50}},
        {{10, 10}, {12, 50}, {10, 10}, {10, 50}},
        {{0.4, 20}, {60.2, 22}, {0, 20}, {60, 20}},
        {{0, 0}, {31, 42}, {0, 0}, {30, 40}},
    };
    for (const auto &c : cases) {
        auto shape = line(c.start, c.end);
        shape->cleanUpLocation();
        EXPECT_EQ(shape->start(), c.cleanStart);
        EXPECT_EQ(shape->end(), c.cleanEnd);
    }
}

TEST_F(QVLineShapeTest, RectTestsCountEitherEndOrACrossing)
{
    auto shape = line(QPointF(0, 0), QPointF(100, 0));
    // Only the start lies in this rectangle; one end is enough for includesRect.
    EXPECT_TRUE(shape->includesRect(QRectF(-5, -5, 10, 10)));
    // Neither end lies in this rectangle, but the segment runs through it.
    EXPECT_TRUE(shape->intersectsRect(QRectF(40, -5, 10, 10)));
    EXPECT_TRUE(shape->includesRect(QRectF(-5, -5, 200, 10)));
    EXPECT_FALSE(shape->includesRect(QRectF(40, 10, 10, 10)));
}

TEST_F(QVLineShapeTest, TransformsMoveBothPoints)
{
    auto shape = line(QPointF(10, 20), QPointF(30, 60));
    // Mirroring about a value v maps a coordinate c to 2v - c: here x goes from 10 to -10, and in
    // the next mirror y goes from 60 to 200 - 60 = 140.
    shape->mirrorAboutX(0);
    EXPECT_EQ(shape->start(), QPointF(-10, 20));
    EXPECT_EQ(shape->end(), QPointF(-30, 60));
    shape->mirrorAboutY(100);
    EXPECT_EQ(shape->end(), QPointF(-30, 140));
    shape->flip(true);
    EXPECT_EQ(shape->end(), QPointF(-30, 800 - 140));
    // The transforms rewrite the two points and leave no rotation behind.
    EXPECT_EQ(shape->rotation(), 0);

    auto box = line(QPointF(0, 0), QPointF(10, 10));
    // The line keeps its relative place in the enclosing rectangle. Width grows by 2 and height by
    // 4, so (10, 10) becomes (100 + 20, 100 + 40).
    box->scaleBoundsFromEnclosingRect(QRectF(0, 0, 10, 10), QRectF(100, 100, 20, 40));
    EXPECT_EQ(box->start(), QPointF(100, 100));
    EXPECT_EQ(box->end(), QPointF(120, 140));

    box->reversePath();
    EXPECT_EQ(box->start(), QPointF(120, 140));
    EXPECT_EQ(box->end(), QPointF(100, 100));
    // Swapping the ends must not shift the centre.
    EXPECT_DOUBLE_EQ(box->centerx(), 110);
    EXPECT_DOUBLE_EQ(box->centery(), 120);
}

TEST_F(QVLineShapeTest, CopyTakesThePointsEvenWhenLocked)
{
    auto shape = line(QPointF(1, 2), QPointF(3, 4));
    shape->setLineStyle(2);
    // Locked before copying, since a locked line refuses setStart and setEnd; the copy must end up
    // with both the points and the lock.
    shape->setLocked(true);
    auto copy = std::dynamic_pointer_cast<QVLineShape>(shape->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->start(), QPointF(1, 2));
    EXPECT_EQ(copy->end(), QPointF(3, 4));
    EXPECT_TRUE(copy->isLocked());
    EXPECT_TRUE(copy->isSameGraphicAs(*shape));
    EXPECT_EQ(copy->path(), shape->path());
}

TEST_F(QVLineShapeTest, LineStyleChangesKeepEveryStyle)
{
    auto shape = line(QPointF(0, 0), QPointF(100, 0));
    shape->changeLineStyle(1);
    EXPECT_EQ(shape->lineStyle(), 1);
    shape->changeLineStyle(8);
    EXPECT_EQ(shape->lineStyle(), 8);

    // The dimension styles replace the line at its index by what the dimension maker makes.
    struct Dimension : QVLineShape {
        bool labelled = false;
        void didConvertFromLine() override { labelled = true; }
    };
    // A second object in the list shows that the conversion replaces in place: the new shape must
    // be at index 0 and the count must stay 2. The line is built outside the layer because
    // addObject adds it here.
    layer.addObject(line(QPointF(5, 5), QPointF(6, 6), false));
    QVLineShape::setDimensionLineMaker([] { return std::make_shared<Dimension>(); });
    shape->changeLineStyle(5);
    // The maker is set on the class, so it would otherwise stay in force for later tests.
    QVLineShape::setDimensionLineMaker({});
    auto *dimension = dynamic_cast<Dimension *>(layer.list.objects.at(0).get());
    ASSERT_NE(dimension, nullptr);
    EXPECT_EQ(dimension->start(), QPointF(0, 0));
    EXPECT_EQ(dimension->end(), QPointF(100, 0));
    EXPECT_EQ(dimension->lineStyle(), 5);
    EXPECT_TRUE(dimension->labelled);
    EXPECT_EQ(layer.list.objects.size(), 2u);

    // A line its container does not list converts to nothing.
    auto loose = line(QPointF(0, 0), QPointF(1, 1), false);
    EXPECT_EQ(loose->convertToLineStyle(0, false), nullptr);
    EXPECT_EQ(loose->convertToPosition(), nullptr);
    EXPECT_EQ(loose->convertTo3d(), nullptr);
}

TEST_F(QVLineShapeTest, XMLChildrenHoldThePointsAndReadBackLocked)
{
    auto shape = line(QPointF(10, 20), QPointF(110, 20));
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(QStringLiteral("shape"));
    shape->addLineChildrenToXML(*element);
    // Both the order of the children and the six decimals are part of what is checked.
    EXPECT_EQ(childTexts(*element),
              QStringList({"startx=10.000000", "starty=20.000000", "endx=110.000000", "endy=20.000000"}));

    auto read = line(QPointF(0, 0), QPointF(0, 0), false);
    // Reading must get past the lock that stops the ordinary setters, and leave it on afterwards.
    read->setLocked(true);
    read->setLineFromXML(*element);
    EXPECT_EQ(read->start(), QPointF(10, 20));
    EXPECT_EQ(read->end(), QPointF(110, 20));
    EXPECT_TRUE(read->isLocked());

    // A missing half of a pair leaves that point alone.
    element->removeChild(element->oneForQuery(QStringLiteral("<shape><endy>")));
    auto partial = line(QPointF(1, 1), QPointF(2, 2), false);
    partial->setLineFromXML(*element);
    EXPECT_EQ(partial->start(), QPointF(10, 20));
    // The element still has an endx of 110, but without endy it is ignored rather than applied to
    // x alone.
    EXPECT_EQ(partial->end(), QPointF(2, 2));
}

} // namespace
