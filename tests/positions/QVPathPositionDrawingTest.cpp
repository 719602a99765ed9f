// Guards a path position's handles (reshape mode: every point in path order; otherwise the box's
// eight), the hairline clip of its drawing, plan drags (the centre onto the grid, a box handle
// scaling every point, undone in one step), and reshape gestures undone in one step.
#include "../shapes/ShapeFakes.h"

#include "platform/UndoManager.h"
#include "positions/QVPathPosition.h"
#include "shapes/QVDragState.h"
#include "shapes/QVPathShape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A move, a curve and a line.
BezierPath moveCurveLine()
{
    BezierPath path;
    path.moveToPoint(QPointF(10, 10));
    path.curveToPoint(QPointF(50, 10), QPointF(20, 40), QPointF(40, 40));
    path.lineToPoint(QPointF(90, 30));
    return path;
}

std::shared_ptr<QVPathPosition> onLayer(FakeLayer &layer, const BezierPath &path)
{
    auto position = std::make_shared<QVPathPosition>();
    position->initWithDefaults();
    layer.addObject(position);
    position->setPath(path);
    position->setIsCreating(false);
    return position;
}

// Whether any pixel of the column right of x is painted.
bool paintedRightOf(const QImage &image, int x)
{
    for (int px = x; px < image.width(); ++px)
        for (int py = 0; py < image.height(); ++py)
            if (image.pixel(px, py) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

TEST(QVPathPositionDrawingTest, ReshapeModeHasAHandleOnEveryPointInPathOrder)
{
    FakeLayer layer;
    const auto position = onLayer(layer, moveCurveLine());
    EXPECT_EQ(position->numberOfHandles(), 8);
    EXPECT_EQ(position->handlePoint(8), QPointF(position->bounds().right(), position->bounds().bottom()));
    layer.document0.reshapeMode = true;
    ASSERT_EQ(position->numberOfHandles(), 5);
    const QPointF expected[] = {{10, 10}, {20, 40}, {40, 40}, {50, 10}, {90, 30}};
    for (int handle = 1; handle <= 5; ++handle)
        EXPECT_EQ(position->handlePoint(handle), expected[handle - 1]) << handle;
    EXPECT_EQ(position->handlePoint(6), QPointF(0, 0));
    EXPECT_EQ(position->cursorForHandle(2, &layer.view0), QVShape::Cursor::SmallArrow);
    // A control point outside the drawn outline still takes the click in reshape mode.
    EXPECT_TRUE(position->containsPoint(QPointF(20, 40), &layer.view0));
    position->offsetPoint(3, 5, 0);
    EXPECT_EQ(position->handlePoint(3), QPointF(45, 40));
    position->offsetPoint(9, 5, 0);
    EXPECT_EQ(position->path()->elementCount(), 3);
}

TEST(QVPathPositionDrawingTest, OnlyTheDrawnStrokeOfAHairlineIsClippedToItsBox)
{
    // A sharp tip whose miter reaches past the box: clipped when drawn, not when drawn lighter.
    BezierPath tip;
    tip.moveToPoint(QPointF(10, 2));
    tip.lineToPoint(QPointF(80, 12));
    tip.lineToPoint(QPointF(10, 22));
    tip.closePath();
    FakeLayer layer;
    const auto position = onLayer(layer, tip);
    position->setDrawFill(false);
    position->setStrokeWidth(1);
    for (const bool lighter : {false, true}) {
        QImage image(100, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        lighter ? position->drawLighter(painter, 1.0f) : position->draw(painter);
        painter.end();
        EXPECT_EQ(paintedRightOf(image, 81), lighter) << lighter;
        EXPECT_TRUE(paintedRightOf(image, 70)) << lighter;
    }
    // A level straight path has no height to clip to.
    BezierPath level;
    level.moveToPoint(QPointF(10, 10));
    level.lineToPoint(QPointF(90, 10));
    const auto flat = onLayer(layer, level);
    flat->setStrokeWidth(1);
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    flat->draw(painter);
    painter.end();
    EXPECT_TRUE(paintedRightOf(image, 50));
}

TEST(QVPathPositionDrawingTest, DragsMoveTheCentreOntoTheGridOrScaleEveryPoint)
{
    FakeLayer layer;
    layer.view0.grid = 10;
    const auto position = onLayer(layer, moveCurveLine());
    // The body: the centre moved by (7, 3) lands on the nearest grid point.
    const QPointF centre(position->centerx(), position->centery());
    const QPointF moved = centre + QPointF(7, 3);
    QVDragState::setDragState(0);
    QVDragState::setDragAnchor(QPointF(50, 20));
    position->mouseDragged(QPointF(57, 23), false, &layer.view0);
    ASSERT_EQ(layer.document0.selectionOffsets.size(), 1);
    EXPECT_EQ(centre + layer.document0.selectionOffsets.front(),
              QPointF(std::round(moved.x() / 10) * 10, std::round(moved.y() / 10) * 10));

    // Box handle 8 dragged by (90, 30): every point, controls included, maps from the control
    // points' box (10, 10)–(90, 40) onto (10, 10)–(180, 70).
    const BezierPath before = *position->path();
    QVDragState::setDragState(8);
    QVDragState::setDragAnchor(QPointF(90, 40));
    layer.undo.beginUndoGrouping();
    position->mouseDragged(QPointF(180, 70), false, &layer.view0);
    layer.undo.endUndoGrouping();
    const QRectF from(10, 10, 80, 30), to(10, 10, 170, 60);
    ASSERT_EQ(position->path()->elementCount(), before.elementCount());
    for (qsizetype i = 0; i < before.elementCount(); ++i)
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(position->path()->elements()[size_t(i)].points[k],
                      i == 1 || k == 0 ? QVShape::scalePoint(before.elements()[size_t(i)].points[k], from, to)
                                       : QPointF(0, 0));
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(position->path()->elements(), before.elements());

    // A locked position follows no drag.
    position->setLocked(true);
    position->mouseDragged(QPointF(300, 300), false, &layer.view0);
    EXPECT_EQ(position->path()->elements(), before.elements());
}

TEST(QVPathPositionDrawingTest, AReshapeGestureUndoesAsOneStep)
{
    FakeLayer layer;
    layer.document0.reshapeMode = true;
    const auto position = onLayer(layer, moveCurveLine());
    const BezierPath before = *position->path();
    layer.undo.beginUndoGrouping();
    // Handle 5, the line's point (90, 30), dragged in two steps.
    position->mouseDown(QPointF(90, 30), &layer.view0);
    position->mouseDragged(QPointF(95, 30), false, &layer.view0);
    position->mouseDragged(QPointF(100, 40), false, &layer.view0);
    position->mouseUp(QPointF(100, 40));
    layer.undo.endUndoGrouping();
    EXPECT_EQ(position->handlePoint(5), QPointF(100, 40));
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(position->path()->elements(), before.elements());
    EXPECT_FALSE(layer.undo.canUndo());
}
