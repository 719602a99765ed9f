// Guards the drawing side of the base shape: painting into an image, redraw marking, the eight
// handles, hit testing, and the mouse drag of a move, a resize and a shape being drawn.
#include "ShapeFakes.h"

#include "shapes/QVDragState.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Each test gets its own fixture and so a fresh layer with its document and plan view. The state
// in QVDragState is static and outlives a test, so every test that drags sets the anchor or the
// handle itself first.
class QVShapeDrawingTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    // The marks are cleared last, so whatever adding the shape marked does not count in a test
    // that compares marks.
    std::shared_ptr<QVShape> inLayer(const QRectF &rect)
    {
        auto shape = makeRect(rect);
        layer.addObject(shape);
        layer.view0.marked.clear();
        return shape;
    }
};

// The stroke is centred on the edge: with width 4 and the left edge at x = 10 it covers x = 8 to
// 12. Pixel 10 lies inside the rectangle and is still blue, so the stroke goes over the fill;
// pixel 8 lies outside and gets the outer half.
TEST_F(QVShapeDrawingTest, PaintsFillUnderStroke)
{
    auto shape = makeRect(QRectF(10, 10, 40, 20));
    shape->setFillColor(Color(1, 0, 0));
    shape->setStrokeColor(Color(0, 0, 1));
    shape->setDrawStroke(true);
    shape->setStrokeWidth(4);
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter has its own block so that it is done with the image before pixels are read
        // or the image is filled again.
        QPainter painter(&image);
        shape->draw(painter);
    }
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(8, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::white));

    image.fill(Qt::white);
    shape->setDrawStroke(false);
    {
        QPainter painter(&image);
        // Lightness 0.5 lifts the green of pure red from 0 to about 128 and leaves red at 255; the
        // tolerance of 1 allows for rounding. With the stroke off nothing reaches x = 8.
        shape->drawLighter(painter, 0.5f);
    }
    EXPECT_EQ(image.pixelColor(30, 20).red(), 255);
    EXPECT_NEAR(image.pixelColor(30, 20).green(), 128, 1);
    EXPECT_EQ(image.pixelColor(8, 20), QColor(Qt::white));
}

TEST_F(QVShapeDrawingTest, RedrawMarksOnlyThePlanForShapesNotInSections)
{
    FakeView front;
    FakeSectionLayer section;
    front.section = &section;
    // The front view is open here, so its empty list means that the shape itself keeps out of
    // section views.
    layer.document0.sections[0] = &front;
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    shape->repaintInAllViews();
    // The marked area is the bounds grown by 3 on each side: 0 - 3 = -3 and 10 + 2 * 3 = 16.
    EXPECT_EQ(layer.view0.marked, QList<QRectF>{QRectF(-3, -3, 16, 16)});
    EXPECT_TRUE(front.marked.isEmpty());
    // The grown area ends at 13, so a rectangle starting at 12 still meets it and one starting at
    // 14 does not.
    EXPECT_TRUE(shape->shouldDrawInRect(QRectF(12, 12, 5, 5), &layer.view0));
    EXPECT_FALSE(shape->shouldDrawInRect(QRectF(14, 14, 5, 5), &layer.view0));
}

// A shape that section views show, with a fixed area there.
class SectionShape : public QVShape
{
public:
    int plainDraws = 0, lighterDraws = 0;
    bool canDrawInSection() const override { return true; }
    QRectF boundsInSectionLayer(QVShapeSectionLayer *) const override { return QRectF(100, 0, 10, 50); }
    void drawWithSection(QPainter &, QVShapeSectionLayer *, const QRectF &) override { ++plainDraws; }
    void drawWithSection(QPainter &, QVShapeSectionLayer *, const QRectF &, float lightness) override
    {
        // Adds 1 only for the expected lightness. 0.75 is exact in binary, so comparing floats
        // with == holds.
        lighterDraws += lightness == 0.75f;
    }
};

TEST_F(QVShapeDrawingTest, SectionShapesMarkAndDrawInOpenSectionViews)
{
    FakeView front, side;
    FakeSectionLayer section;
    front.section = &section;
    side.section = &section;
    layer.document0.sections[1] = &side;
    auto shape = std::make_shared<SectionShape>();
    shape->init();
    shape->setSize(QSizeF(10, 10));
    layer.addObject(shape);
    layer.view0.marked.clear();
    shape->repaintInAllViews();
    EXPECT_EQ(layer.view0.marked.size(), 1);
    EXPECT_TRUE(front.marked.isEmpty()); // no front section window open
    // The side view marks the area from boundsInSectionLayer, not the plan bounds, with the same
    // margin of 3: 100 - 3 = 97, and 50 + 6 = 56 high.
    EXPECT_EQ(side.marked, QList<QRectF>{QRectF(97, -3, 16, 56)});

    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The same call picks the overload by the state of the layer: without dimming the plain one,
    // with dimming the one that takes a lightness. One count each also shows that a call never
    // runs both.
    shape->drawInSection(painter, &section, QRectF());
    layer.dimmed = true;
    shape->drawInSection(painter, &section, QRectF());
    EXPECT_EQ(shape->plainDraws, 1);
    EXPECT_EQ(shape->lighterDraws, 1);
}

TEST_F(QVShapeDrawingTest, HandlePoints)
{
    const QRectF r(0, 0, 100, 50);
    // Handles are numbered by column from the left and downwards within a column, leaving out the
    // centre: 1 to 3 on the left edge, 4 and 5 in the middle, 6 to 8 on the right edge.
    const QPointF expected[] = {{0, 0}, {0, 25}, {0, 50}, {50, 0}, {50, 50}, {100, 0}, {100, 25}, {100, 50}};
    for (int handle = 1; handle <= 8; ++handle)
        EXPECT_EQ(QVShape::handlePoint(handle, r), expected[handle - 1]) << handle;
    EXPECT_EQ(QVShape::handlePoint(0, r), QPointF(0, 0));
    EXPECT_EQ(QVShape::handlePoint(9, r), QPointF(0, 0));

    // Handles keep their size on screen, so the side in shape units is 6 / 2 = 3 and the corner
    // lies at 10 - 1.5 = 8.5. A zoom of 0 counts as unscaled instead of dividing by it.
    layer.view0.zoomFactor = 2;
    EXPECT_EQ(QVShape::handleRectForPoint(QPointF(10, 10), &layer.view0), QRectF(8.5, 8.5, 3, 3));
    layer.view0.zoomFactor = 0;
    EXPECT_EQ(QVShape::handleRectForPoint(QPointF(10, 10), &layer.view0), QRectF(7, 7, 6, 6));
}

TEST_F(QVShapeDrawingTest, HandleAtPoint)
{
    auto shape = inLayer(QRectF(0, 0, 4, 4));
    // Handles 1, 2 and 4 all reach (-1, -1): the highest number wins.
    EXPECT_EQ(shape->handleAtPoint(QPointF(-1, -1)), 4);
    EXPECT_EQ(shape->handleAtPoint(QPointF(4.5, 4.5)), 8);
    EXPECT_EQ(shape->handleAtPoint(QPointF(40, 40)), 0);
    // A shape without size answers 8 however far away the point is, so a drag on it works the
    // bottom right corner.
    auto fresh = inLayer(QRectF(20, 20, 0, 0));
    EXPECT_EQ(fresh->handleAtPoint(QPointF(500, 500)), 8);
}

TEST_F(QVShapeDrawingTest, HitTesting)
{
    auto shape = inLayer(QRectF(0, 0, 10, 10));
    shape->setStrokeWidth(2);
    // The hit area reaches past the painted line: a stroke of 2 ends at x = -1, yet -1.5 still
    // hits, while -2.5 misses.
    EXPECT_TRUE(shape->containsPoint(QPointF(-1.5, 5), &layer.view0));
    EXPECT_FALSE(shape->containsPoint(QPointF(-2.5, 5), &layer.view0));
    EXPECT_EQ(shape->objectUnderMousePoint(QPointF(5, 5), false, &layer.view0), shape.get());
    EXPECT_EQ(shape->objectUnderMousePoint(QPointF(30, 5), false, &layer.view0), nullptr);
    // Handle 0 means no handle and gives the arrow whatever the flag says. With the flag set a
    // real handle shows the crosshair, otherwise a resize cursor shared by opposite handles;
    // numbers past 8 fall back to the arrow.
    EXPECT_EQ(QVShape::cursorForHandle(0, true), QVShape::Cursor::SmallArrow);
    EXPECT_EQ(QVShape::cursorForHandle(3, true), QVShape::Cursor::OpenCrosshair);
    EXPECT_EQ(QVShape::cursorForHandle(6, false), QVShape::Cursor::Resize3_6);
    EXPECT_EQ(QVShape::cursorForHandle(4, false), QVShape::Cursor::Resize5_4);
    EXPECT_EQ(QVShape::cursorForHandle(12, false), QVShape::Cursor::SmallArrow);
}

TEST_F(QVShapeDrawingTest, SelectionHandlesOnlyInThePlanAndDullRedWhenLocked)
{
    auto shape = inLayer(QRectF(10, 10, 20, 20));
    shape->setLocked(true);
    EXPECT_EQ(shape->colorForSelectionIndication(), Color(0.5, 0.2, 0.2, 1));
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // This view is not the plan view of the layer, so the first drawing must leave the image
    // white.
    FakeView section;
    {
        QPainter painter(&image);
        shape->drawSelectionIndicationForView(painter, &section);
    }
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    {
        QPainter painter(&image);
        shape->drawSelectionIndicationForView(painter, &layer.view0);
    }
    // The lock colour in bytes: 0.5 * 255 rounds to 128 and 0.2 * 255 is 51. The centre at (20,
    // 20) stays white because only the handles are drawn.
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), qRgb(128, 51, 51));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST_F(QVShapeDrawingTest, DraggingAHandle)
{
    struct Case {
        int handle;
        QRectF rect;
        QPointF delta;
        bool constrain;
        QRectF expected;
        int stateAfter;
    };
    // Dragging an edge past its opposite flips the rectangle and hands over to the mirrored
    // handle, so the next mouse event goes on with the edge under the mouse. In the first row
    // right and bottom move to 10 - 15 = -5, the result spans -5 to 0, and handle 8 becomes 1.
    // When constrained, the dragged side sets the square (width 10 - 4 = 6, height follows); with
    // handle 0 the delta is ignored and the longer side, 20, wins.
    const Case cases[] = {
        {8, {0, 0, 10, 10}, {-15, -15}, false, {-5, -5, 5, 5}, 1},
        {6, {0, 0, 10, 10}, {-15, 15}, false, {-5, 10, 5, 5}, 3},
        {2, {0, 0, 10, 10}, {4, 0}, true, {4, 0, 6, 6}, 2},
        {1, {0, 0, 10, 10}, {2, 3}, false, {2, 3, 8, 7}, 1},
        {1, {0, 0, 10, 10}, {15, 2}, false, {10, 2, 5, 8}, 6},
        {3, {0, 0, 10, 10}, {1, -12}, false, {1, -2, 9, 2}, 1},
        {4, {0, 0, 10, 10}, {0, 14}, false, {0, 10, 10, 4}, 5},
        {5, {0, 0, 10, 10}, {0, -14}, false, {0, -4, 10, 4}, 4},
        {7, {0, 0, 10, 10}, {-12, 0}, false, {-2, 0, 2, 10}, 2},
        {8, {0, 0, 10, 10}, {5, 0}, false, {0, 0, 15, 10}, 8},
        {0, {0, 0, 10, 20}, {5, 5}, true, {0, 0, 20, 20}, 0},
    };
    QVShape shape;
    for (const Case &c : cases) {
        // The handle goes in and comes out through the static drag state, so it must be set anew
        // for each case.
        QVDragState::setDragState(c.handle);
        EXPECT_EQ(shape.newBoundsFromBounds(c.rect, c.delta, c.constrain), c.expected) << c.handle;
        EXPECT_EQ(QVDragState::dragState(), c.stateAfter) << c.handle;
    }
}

TEST_F(QVShapeDrawingTest, MoveSnapsTheCentreAndLockedShapesStay)
{
    layer.view0.grid = 10;
    auto shape = inLayer(QRectF(0, 0, 10, 10)); // centre (5, 5), off the grid
    QVDragState::setDragAnchor(QPointF(3, 3));
    shape->mouseDown(QPointF(3, 3), &layer.view0);
    EXPECT_EQ(QVDragState::dragState(), 0);
    // mouseDown snaps the anchor to the grid, (3, 3) to (0, 0), so later drags are measured
    // between grid points.
    EXPECT_EQ(QVDragState::dragAnchor(), QPointF(0, 0));
    shape->mouseDragged(QPointF(12, 1), false, &layer.view0);
    EXPECT_TRUE(QVDragState::mouseWasDragged());
    EXPECT_EQ(QVDragState::dragAnchor(), QPointF(10, 0));
    // The centre (5, 5) moved by (10, 0) snaps to (20, 10): the selection moves by (15, 5).
    EXPECT_EQ(layer.document0.selectionOffsets, QList<QPointF>{QPointF(15, 5)});

    shape->setLocked(true);
    shape->mouseDragged(QPointF(31, 1), false, &layer.view0);
    // A locked shape still lets the anchor follow the mouse, but sends no further offset to the
    // document.
    EXPECT_EQ(QVDragState::dragAnchor(), QPointF(30, 0));
    EXPECT_EQ(layer.document0.selectionOffsets.size(), 1);
    QVDragState::setDragState(8);
    shape->mouseDragged(QPointF(60, 60), false, &layer.view0);
    // The earlier move reached the document only as an offset, which the fake records without
    // applying, and the lock stops the resize; so the bounds are still the first ones.
    EXPECT_EQ(shape->bounds(), QRectF(0, 0, 10, 10));
}

TEST_F(QVShapeDrawingTest, DrawingOutANewShapeAndResizingIt)
{
    auto shape = std::make_shared<QVShape>();
    shape->initWithDefaults();
    shape->setLocation(QPointF(10, 10));
    layer.addObject(shape);
    QVDragState::setDragAnchor(QPointF(10, 10));
    shape->mouseDown(QPointF(10, 10), &layer.view0);
    EXPECT_EQ(QVDragState::dragState(), 8);
    shape->mouseDragged(QPointF(40, 30), false, &layer.view0);
    shape->mouseUp(QPointF(40, 30));
    // The mouse up ends the creating state; until then the shape counts as being drawn out.
    EXPECT_FALSE(shape->isCreating());
    EXPECT_EQ(shape->bounds(), QRectF(10, 10, 30, 20));

    // Grabbing handle 7 of the finished shape and dragging right widens it.
    shape->mouseDown(QPointF(40, 20), &layer.view0);
    EXPECT_EQ(QVDragState::dragState(), 7);
    shape->mouseDragged(QPointF(50, 21), false, &layer.view0);
    // Handle 7 takes only the horizontal part: 30 + (50 - 40) = 40 wide, while the step from 20 to
    // 21 in y is dropped.
    EXPECT_EQ(shape->bounds(), QRectF(10, 10, 40, 20));
}

} // namespace
