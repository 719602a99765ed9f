// Guards how 3-D lines and shapes show and are edited in the sections: faces stroked then filled
// with the section fill, edge-on faces with end crosses, vectors as one segment (pixel probes);
// the fill capped by "section_transparency"; the plan gate of the line's plan bit; section
// handles and hit area; and handle drags by the height swap, the left and right ends and the
// mirrored section, with a lock that keeps everything and edges that stop at each other.
#include "SectionViewFakes.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "positions/QVLine3d.h"
#include "positions/QVPositionShapeClasses.h"
#include "positions/QVShape3d.h"
#include "shapes/QVDragState.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Paints 3-D lines and shapes into a small white image and probes single pixels, and drags their
// handles through a fake section view to compare the resulting plan geometry and heights. In the
// front section the horizontal axis is plan x and the vertical one is height, so pixel (70, 50) is
// plan x 70 at height 50; the side section uses plan y instead of x. Section layers are given a
// size before use. Each row of the drag tables gets its own document, so no row builds on another.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

class QVSectionShapeViewTest : public ::testing::Test
{
protected:
    QVDocument doc;
    // Both layers come from the document's layer manager and are used here without being owned.
    QVSectionLayer *front = nullptr;
    QVSectionLayer *side = nullptr;

    void SetUp() override
    {
        registerPositionShapeClasses();
        front = doc.layerManager()->frontSectionLayer();
        side = doc.layerManager()->sideSectionLayer();
        for (QVSectionLayer *layer : {front, side})
            layer->setSectionSize(QSizeF(1000, 500));
    }

    template <class T> std::shared_ptr<T> added(std::shared_ptr<T> object)
    {
        doc.currentLayer()->addObject(object);
        RunLoop::runUntilIdle();
        return object;
    }

    // A face in plan along x from 20 to 120, red stroke and opaque blue fill.
    std::shared_ptr<QVLine3d> face(double startz, double endz, double width)
    {
        // Position, heights and colours are set before the line joins the document, so added()
        // settles everything at once.
        auto line = std::make_shared<QVLine3d>();
        line->init();
        line->setStart(QPointF(20, 400));
        line->setEnd(QPointF(120, 400));
        line->setStartZ(startz);
        line->setEndZ(endz);
        line->setStrokeWidth(width);
        line->setStrokeColor(Color::fromQColor(Red));
        line->setFillColor(Color::fromQColor(Blue));
        return added(line);
    }

    QImage drawn(QVShape &shape, QVShapeSectionLayer *layer)
    {
        QImage image(150, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Edge pixels may be blended, so the exact colour probes sit on pixels that are fully
        // covered.
        painter.setRenderHint(QPainter::Antialiasing);
        shape.drawWithSection(painter, layer, QRectF(0, 0, 150, 120));
        return image;
    }
};

// A 3-D shape 100 by 50 at (200, 300) with heights 0 and 240 in the document's current layer.
std::shared_ptr<QVShape3d> riser(QVDocument &doc)
{
    auto shape = std::make_shared<QVShape3d>();
    shape->init();
    // The shape joins first and is placed afterwards, without waiting for the run loop; callers
    // let it go idle before they drag.
    doc.currentLayer()->addObject(shape);
    shape->setLocation(QPointF(200, 300));
    shape->setSize(QSizeF(100, 50));
    shape->setEndZ(240);
    return shape;
}

// Any difference from pure white counts, so a faint blended edge is ink too.
bool inked(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) != QColor(Qt::white);
}

TEST_F(QVSectionShapeViewTest, FacesAreStrokedThenFilled)
{
    auto line = face(10, 90, 4);
    // A stroke of 4 on the edge at x 20 covers 18 to 22. Pixel 18 lies outside the edge and stays
    // red, while pixel 21 lies inside and is blue because the fill is painted last.
    QImage image = drawn(*line, front);
    EXPECT_EQ(image.pixelColor(18, 50), Red) << "the stroke outside the edge";
    EXPECT_EQ(image.pixelColor(21, 50), Blue) << "the fill goes over the stroke";
    EXPECT_EQ(image.pixelColor(70, 50), Blue);
    EXPECT_FALSE(inked(image, 10, 50));
    EXPECT_FALSE(inked(image, 70, 100));

    line->setDrawStroke(false);
    image = drawn(*line, front);
    // With the stroke off, the strip outside the edge is blank, but the fill is still drawn.
    EXPECT_FALSE(inked(image, 18, 50));
    EXPECT_EQ(image.pixelColor(70, 50), Blue);

    // Outside the rect nothing is drawn.
    QImage none(150, 120, QImage::Format_ARGB32);
    none.fill(Qt::white);
    QPainter painter(&none);
    line->drawWithSection(painter, front, QRectF(500, 500, 10, 10));
    painter.end();
    EXPECT_FALSE(inked(none, 70, 50));
}

TEST_F(QVSectionShapeViewTest, EdgeOnFacesHaveEndCrossesAndVectorsAreOneSegment)
{
    // Half-size the greater of the stroke width and 2: to y 52 at width 1, to 53 at width 3.
    struct Case {
        double width;
        int lastInkedRow, firstBlankRow;
    };
    // At width 1 the half-size is 2, so ink runs from 50 to 52 and fills row 51 but not 52. At
    // width 3 it is 3, so row 52 is filled and row 54 is clear.
    for (const Case &c : {Case{1, 51, 52}, Case{3, 52, 54}}) {
        auto line = face(50, 50, c.width);
        const QImage image = drawn(*line, front);
        EXPECT_TRUE(inked(image, 20, c.lastInkedRow)) << c.width;
        EXPECT_FALSE(inked(image, 20, c.firstBlankRow)) << c.width;
        EXPECT_TRUE(inked(image, 120, c.lastInkedRow)) << c.width;
        EXPECT_TRUE(inked(image, 70, 50)) << c.width;
        EXPECT_FALSE(inked(image, 70, c.firstBlankRow)) << "nothing filled";
        line->setDrawStroke(false);
        // Equal heights leave no area to fill, so without a stroke nothing remains to be seen.
        EXPECT_FALSE(inked(drawn(*line, front), 70, 50)) << "without a stroke nothing";
    }

    auto vector = face(10, 90, 1);
    // The segment runs from (20, 10) to (120, 90) and passes (70, 50) halfway. At x 100 it is down
    // at 74, so ink at (100, 20) could come only from a fill.
    vector->setIsVector(true);
    const QImage image = drawn(*vector, front);
    EXPECT_TRUE(inked(image, 70, 50)) << "the slope through the middle";
    EXPECT_FALSE(inked(image, 100, 20)) << "not filled";
    EXPECT_FALSE(inked(image, 18, 10)) << "no cross";
    EXPECT_FALSE(inked(image, 120, 10));
}

TEST_F(QVSectionShapeViewTest, SectionFillIsCappedByThePreference)
{
    auto line = face(0, 240, 1);
    EXPECT_EQ(line->fillColorForSection()->alphaComponent(), 1) << "the shipped value keeps fills";
    UserDefaults::standard().setDouble(0.4, "section_transparency");
    // The preference acts on the next call, without the line being changed.
    EXPECT_FLOAT_EQ(line->fillColorForSection()->alphaComponent(), 0.4);
    line->setFillColor(Color::fromQColor(Blue).colorWithAlphaComponent(0.2));
    // It is an upper limit and not a factor: 0.2 stays 0.2, where multiplying by 0.4 would give
    // 0.08.
    EXPECT_FLOAT_EQ(line->fillColorForSection()->alphaComponent(), 0.2);

    auto shape = added(std::make_shared<QVShape3d>());
    shape->init();
    EXPECT_FLOAT_EQ(shape->fillColorForSection()->alphaComponent(), 0.4);
}

TEST_F(QVSectionShapeViewTest, PlanBitGatesOnlyThePlan)
{
    // A vertical line: nothing in the plan, a face in the sections.
    auto line = face(0, 80, 1);
    // Start and end now coincide, so the line has no length in plan while its heights still span 0
    // to 80.
    line->setEnd(line->start());
    ASSERT_EQ(line->drawFlags() & QVLine3d::PlanFlag, 0);
    // The rect is large enough to hold everything, so a refusal can come only from the plan bit or
    // the view, not from a missed rect.
    const QRectF everywhere(-1000, -1000, 3000, 3000);
    // A null view stands for the plan.
    EXPECT_FALSE(line->shouldDrawInRect(everywhere, nullptr));
    FakeSectionView view(front);
    EXPECT_FALSE(line->shouldDrawInRect(everywhere, &view)) << "sections draw it themselves";
    EXPECT_TRUE(inked(drawn(*line, front), 20, 40));
    // The line can still be picked in the section, although the plan does not draw it.
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(20, 40), false, front), line.get());

    // The section handles are the corners and middles of the section bounds.
    QImage image(150, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    line->drawSelectionIndicationForView(painter, &view);
    painter.end();
    EXPECT_TRUE(inked(image, 19, 81)) << "handle 3";
    // The face has no width here, so the middles of its left and right edges fall on the same
    // spot.
    EXPECT_TRUE(inked(image, 20, 40)) << "handles 2 and 7";
    EXPECT_FALSE(inked(image, 30, 40));
    // Handles 3 and 8 overlap at this corner; the search begins with the highest number, so 8
    // wins.
    EXPECT_EQ(line->sectionHandleAtPoint(QPointF(21, 81), &view), 8) << "from 8 down";

    line->setEnd(QPointF(200, 400));
    // Once the line has length in plan again, the plan draws it.
    EXPECT_TRUE(line->shouldDrawInRect(everywhere, nullptr));
}

TEST_F(QVSectionShapeViewTest, SectionHitAreaReachesThreeBeyondTheBounds)
{
    auto line = face(10, 90, 1);
    // Bounds 19..121 by 9..91; hit up to 3 beyond.
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(70, 93.5), false, front), line.get());
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(16.5, 50), false, front), line.get());
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(70, 95), false, front), nullptr);
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(70, 50), false, side), nullptr) << "edge-on elsewhere";
}

TEST_F(QVSectionShapeViewTest, MouseUpEndsDrawingOutAndMeasures)
{
    auto line = std::make_shared<QVLine3d>();
    line->initWithDefaults();
    added(line);
    line->setEnd(QPointF(0.5, 0));
    // While the line is being drawn out it shows in all views, even when it is still almost a
    // point; otherwise it would vanish under the mouse.
    EXPECT_EQ(line->drawFlags(), QVLine3d::AllViews);
    line->mouseUp(QPointF());
    EXPECT_FALSE(line->isCreating());
    // The mouse up measures the finished line, and one that ends at (0.5, 0) with no height is too
    // small for any view.
    EXPECT_EQ(line->drawFlags(), 0);
}

TEST_F(QVSectionShapeViewTest, LineHandleDragsChangeHeightsAndEnds)
{
    // move is given in section coordinates, across and then in height; the members after shift are
    // the plan ends and heights expected when the gesture is over.
    struct Case {
        bool reversed;
        int handle;
        QPointF move;
        bool shift;
        QPointF start, end;
        double startz, endz;
        const char *what;
    };
    // From plan x 100 (start, height 0) to 300 (end, height 200), in the front section.
    const Case cases[] = {
        {false, 1, {0, 50}, false, {100, 40}, {300, 40}, 50, 200, "lower left acts on the lower height"},
        {false, 1, {20, 0}, true, {120, 40}, {300, 40}, 0, 200, "with Shift the left point follows"},
        {true, 1, {20, 0}, true, {100, 40}, {280, 40}, 0, 200, "mirrored, the left point is the end"},
        {false, 8, {-20, 10}, true, {100, 40}, {280, 40}, 0, 210, "upper right: end point and height"},
        {false, 4, {20, 10}, true, {100, 40}, {300, 40}, 10, 200, "4 moves no point"},
        {false, 5, {20, 10}, true, {100, 40}, {300, 40}, 0, 210, "5 moves no point"},
        {false, 7, {20, 10}, false, {100, 40}, {300, 40}, 0, 200, "7 without Shift: nothing"},
    };
    // Handle 8 moved by (-20, 10) takes the end from 300 to 280 and its height from 200 to 210. In
    // the mirrored section handle 1 holds the end instead, and moving it 20 to the right lowers
    // plan x from 300 to 280.
    for (const Case &c : cases) {
        QVDocument local;
        QVSectionLayer *layer = local.layerManager()->frontSectionLayer();
        layer->setSectionSize(QSizeF(1000, 500));
        layer->setReversed(c.reversed);
        auto line = std::make_shared<QVLine3d>();
        line->init();
        local.currentLayer()->addObject(line);
        line->setStart(QPointF(100, 40));
        line->setEnd(QPointF(300, 40));
        line->setEndZ(200);
        RunLoop::runUntilIdle();
        // The setup's steps are dropped after the idle, so the undo further down can reach only
        // the gesture.
        local.undoManager()->removeAllActions();
        FakeSectionView view(layer);
        // The grab point is computed from the current bounds, so the same handle number works in
        // the plain and in the mirrored section.
        const QPointF grab = QVShape::handlePoint(c.handle, line->boundsInSectionLayer(layer));
        sectionGesture(*line, view, *local.undoManager(), grab, grab + c.move, c.shift);
        EXPECT_EQ(line->start(), c.start) << c.what;
        EXPECT_EQ(line->end(), c.end) << c.what;
        EXPECT_EQ(line->startZ(), c.startz) << c.what;
        EXPECT_EQ(line->endZ(), c.endz) << c.what;

        // One gesture, one step.
        local.undo();
        // For the row that changes nothing the undo stack is empty, and the line simply keeps its
        // original values.
        EXPECT_EQ(line->start(), QPointF(100, 40)) << c.what;
        EXPECT_EQ(line->end(), QPointF(300, 40)) << c.what;
        EXPECT_EQ(line->startZ(), 0) << c.what;
        EXPECT_EQ(line->endZ(), 200) << c.what;
    }
}

TEST_F(QVSectionShapeViewTest, ShapeHandleDragsChangeHeightsAndEdges)
{
    // location and size are the plan rectangle expected after the drag. The side section edits y
    // and height where the front one edits x and width.
    struct Case {
        bool frontSection, reversed;
        double rotation;
        int handle;
        QPointF move;
        bool shift;
        QPointF location;
        QSizeF size;
        double endz;
        const char *what;
    };
    // 100 by 50 at (200, 300), heights 0 and 240.
    const Case cases[] = {
        {true,
         false,
         0,
         3,
         {0, 10},
         false,
         {200, 300},
         {100, 50},
         250,
         "upper left acts on the upper height"},
        {true, false, 0, 3, {-20, 0}, true, {180, 300}, {120, 50}, 240, "with Shift the left edge"},
        {true, true, 0, 3, {-20, 0}, true, {200, 300}, {120, 50}, 240, "mirrored: the high edge moves out"},
        {true, false, 0, 7, {15, 0}, true, {200, 300}, {115, 50}, 240, "right edge"},
        {true, true, 0, 7, {15, 0}, true, {185, 300}, {115, 50}, 240, "mirrored right edge: the low one"},
        {false, false, 0, 3, {-20, 0}, true, {200, 280}, {100, 70}, 240, "side: y and height"},
        {true, false, 0, 7, {20, 5}, false, {200, 300}, {100, 50}, 240, "7 without Shift: nothing"},
        {true, false, 0, 2, {150, 0}, true, {300, 300}, {0, 50}, 240, "left edge stops at the right one"},
        {true, false, 0, 7, {-150, 0}, true, {200, 300}, {0, 50}, 240, "right edge stops at the left one"},
    };
    // An edge moves while the opposite one stays: mirrored handle 3 moved by -20 keeps x 200 and
    // widens 100 to 120, so the high edge goes to 320. Mirrored handle 7 moved by 15 takes the low
    // edge to 185 and keeps 300. A drag of 150 across a width of 100 stops at width 0, so the size
    // does not turn negative.
    for (const Case &c : cases) {
        QVDocument local;
        QVSectionLayer *layer = c.frontSection ? local.layerManager()->frontSectionLayer()
                                               : local.layerManager()->sideSectionLayer();
        layer->setSectionSize(QSizeF(1000, 500));
        layer->setReversed(c.reversed);
        auto shape = riser(local);
        RunLoop::runUntilIdle();
        FakeSectionView view(layer);
        const QPointF grab = QVShape::handlePoint(c.handle, shape->boundsInSectionLayer(layer));
        sectionGesture(*shape, view, *local.undoManager(), grab, grab + c.move, c.shift);
        EXPECT_EQ(shape->location(), c.location) << c.what;
        EXPECT_EQ(shape->size(), c.size) << c.what;
        // The dragged handles sit at the upper height or halfway up, so the lower height must stay
        // 0 in every row.
        EXPECT_EQ(shape->startZ(), 0) << c.what;
        EXPECT_EQ(shape->endZ(), c.endz) << c.what;
    }
}

TEST_F(QVSectionShapeViewTest, TurnedShapesShiftAndLockedOnesStay)
{
    auto shape = riser(doc);
    // Once turned, the left edge of the section bounds is no longer one side of the shape, so the
    // same drag that would widen an unturned shape moves this one as a whole.
    shape->setRotation(30);
    RunLoop::runUntilIdle();
    FakeSectionView view(front);
    QPointF grab = QVShape::handlePoint(2, shape->boundsInSectionLayer(front));
    sectionGesture(*shape, view, *doc.undoManager(), grab, grab + QPointF(-20, 0), true);
    EXPECT_EQ(shape->location(), QPointF(180, 300)) << "moved whole";
    EXPECT_EQ(shape->size(), QSizeF(100, 50));

    shape->setLocked(true);
    // The grab point is taken again because the shape has moved. Handle 3 with Shift would change
    // both an edge and a height, so the lock is tested on both at once.
    grab = QVShape::handlePoint(3, shape->boundsInSectionLayer(front));
    sectionGesture(*shape, view, *doc.undoManager(), grab, grab + QPointF(-20, 30), true);
    EXPECT_EQ(shape->location(), QPointF(180, 300));
    EXPECT_EQ(shape->endZ(), 240);
    // The anchor is shared drag state reached without an object, and it advances even when the
    // shape refuses the change.
    EXPECT_EQ(QVDragState::dragAnchor(), grab + QPointF(-20, 30)) << "the anchor follows the mouse";
}

} // namespace
