// Guards the canvas's widgets: the scroll area's extent and visible rectangle follow the zoom and
// keep the page's points where the view expects them; rulers label the document's unit from the
// origin and repaint only the strips their markers leave and reach; the popup button and the
// matrix show their menus as their users expect. Pictures of two zooms with the grid on are
// written for looking at.
#include "../CanvasWindowFake.h"
#include "RecordingPaintDevice.h"
#include "Screenshot.h"
#include "ShownCanvasArea.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVMatrix.h"
#include "canvas/ui/QVPopupButton.h"
#include "canvas/ui/QVRulerView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Color.h"
#include "platform/RulerUnits.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{

// Drives the widgets with Qt events made by hand and compares the result with numbers worked out
// from a page 1000 points wide and 800 tall, whose y runs upwards. The fixture adds a scale unit
// and a helper for filled boxes to the shown scroll area, and most checks go through that area,
// its view and its document. Small recorders stand in where a request or a moment matters more
// than a picture: the strips a ruler wants repainted, and whether a menu was already open when its
// updater was asked.
class CanvasWidgetsTest : public ShownCanvasArea
{
protected:
    void SetUp() override
    {
        // Registered before the base set-up, so the unit is known by the time the canvas and its
        // rulers are made.
        RulerUnits::registerUnit({QStringLiteral("Scale Feet"), QStringLiteral("ft"), 18.0, {2.0}, {0.5}});
        ShownCanvasArea::SetUp();
    }

    void addBox(const QRectF &rect, const Color &fill)
    {
        auto box = std::make_shared<QVShape>();
        box->init();
        doc->currentLayer()->addObject(box);
        // The rectangle is in document points with y upwards, so its topLeft, the corner of least
        // y, is the lower left one on the page.
        box->setLocation(rect.topLeft());
        box->setSize(rect.size());
        box->setFillColor(fill);
    }
};

// Records the strips a ruler asks to repaint.
class RecordingRuler : public QVRulerView
{
public:
    using QVRulerView::QVRulerView;
    QList<QRectF> repainted;

protected:
    // Takes the place of the real repaint request, so the list holds just what the ruler asked
    // for, in order.
    void setNeedsDisplayInRect(const QRectF &rect) override { repainted.append(rect); }
};

TEST_F(CanvasWidgetsTest, ExtentAndVisibleRectangleFollowTheZoom)
{
    area->show();
    QCoreApplication::processEvents();
    // Read only after the shown window has handled its events, as layout may still change the
    // width before that.
    const int viewportWidth = area->viewport()->width();
    view().setDocumentZoom(2);
    // 1000 points at zoom 2 are 2000 pixels, and the bar stops where the last viewport's width
    // begins.
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 2000 - viewportWidth);
    // Unscrolled on a y-up page: the top-left of the page shows.
    area->scrollToPoint(QPointF(0, 1e9));
    const QRectF visible = area->visibleRect();
    EXPECT_DOUBLE_EQ(visible.x(), 0);
    // With y upwards the rectangle's far edge, y plus height, is the top of what shows, here the
    // top of the page at 800.
    EXPECT_DOUBLE_EQ(visible.y() + visible.height(), 800);
    EXPECT_DOUBLE_EQ(visible.width(), viewportWidth / 2.0);
    // A document point lands on the pixel the transform gives, and back.
    const QPointF point(120, 700);
    const QPointF pixel = area->documentTransform().map(point);
    EXPECT_DOUBLE_EQ(pixel.x(), 240);
    // Pixels count down from the page's top: 100 points below it at zoom 2 is pixel 200.
    EXPECT_DOUBLE_EQ(pixel.y(), (800 - 700) * 2.0);
    // A zoom of any size keeps the scroll range a whole number of pixels.
    view().setDocumentZoom(1e9);
    // 1000 points at this zoom would be 1e12 pixels, far beyond an int, so the extent has to be
    // capped; a range that wrapped round could come out negative.
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(area->horizontalScrollBar()->maximum(), int(QVView::kMaximumExtent));
}

TEST_F(CanvasWidgetsTest, WheelAndPinchReachTheView)
{
    area->show();
    QCoreApplication::processEvents();
    view().setDocumentZoom(2);
    auto wheel = [this](Qt::KeyboardModifiers modifiers, QPoint angle) {
        const QPointF at(50, 50);
        // The pixel delta is left empty so that the angle alone decides, 120 being one notch. The
        // event goes to the viewport, where a scroll area gets its wheel events.
        QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    };
    // One notch is one unit: three percentage points; Alt may turn the wheel sideways.
    wheel(Qt::AltModifier, QPoint(0, -120));
    EXPECT_DOUBLE_EQ(view().zoom(), 1.97);
    wheel(Qt::AltModifier, QPoint(-120, 0));
    EXPECT_DOUBLE_EQ(view().zoom(), 1.94);
    const int scrolled = area->verticalScrollBar()->value();
    wheel(Qt::NoModifier, QPoint(0, -120));
    EXPECT_DOUBLE_EQ(view().zoom(), 1.94);
    // Without Alt the same notch scrolls down and leaves the zoom alone.
    EXPECT_GT(area->verticalScrollBar()->value(), scrolled);

    auto gesture = [this](Qt::NativeGestureType type, double value) {
        const QPointF at(50, 50);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  area->viewport()->mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(area->viewport(), &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.5);
    gesture(Qt::EndNativeGesture, 0);
    // The pinch's value is added to the zoom, 1.94 + 0.5, not multiplied into it, which would give
    // 2.91.
    EXPECT_DOUBLE_EQ(view().zoom(), 2.44);
    RunLoop::runUntilIdle();
    // Checked once the loop is idle: the gesture leaves no undo group open, and zooming is nothing
    // to undo.
    EXPECT_EQ(doc->undoManager()->groupingLevel(), 0);
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

TEST_F(CanvasWidgetsTest, RulersLabelTheUnitFromTheOrigin)
{
    doc->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    doc->world()->setOrigin(QPointF(100, 50));
    area->scrollToPoint(QPointF(0, 0));
    view().setDocumentZoom(1);
    // Scrolled again because a change of zoom may move the visible part, and the label positions
    // below count from x 0.
    area->scrollToPoint(QPointF(0, 0));
    ASSERT_EQ(area->visibleRect().x(), 0);
    // 18 points a foot: labels every 4 feet (72 pixels) keep them apart at zoom 1.
    const auto labels = area->horizontalRuler()->labelsForRange(0, 250);
    // The origin is at 100, so labels fall at 100 - 72 = 28, 100, 172 and 244; the next on either
    // side, -44 and 316, lie outside the range.
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels.at(0), (QPair<double, QString>{28, QStringLiteral("-4")}));
    EXPECT_EQ(labels.at(1), (QPair<double, QString>{100, QStringLiteral("0")}));
    EXPECT_EQ(labels.at(2), (QPair<double, QString>{172, QStringLiteral("4")}));
}

TEST_F(CanvasWidgetsTest, RulerMarkersDrawWithinTheAreaAndRepaintOnlyTheirStrips)
{
    RecordingRuler ruler(area.get(), QVRulerView::Horizontal);
    EXPECT_EQ(ruler.lineRectForFloat(5), QRectF(5, 0, 1, 24));
    EXPECT_EQ(RecordingRuler(area.get(), QVRulerView::Vertical).lineRectForFloat(5), QRectF(0, 5, 24, 1));

    // Collects only the rectangles drawn. The first check, with no marker set, shows that hash
    // marks and labels add none, so what turns up later is a marker.
    auto markersDrawn = [&ruler] {
        RecordingPaintDevice device;
        QPainter painter(&device);
        ruler.drawHashMarksAndLabelsInRect(painter, QRectF(50, 0, 100, 24));
        painter.end();
        return device.recorded().rects;
    };
    EXPECT_TRUE(markersDrawn().isEmpty()) << "a new ruler has no markers";
    ruler.setMinLinePosition(50);
    EXPECT_EQ(markersDrawn(), QList<QRectF>{QRectF(50, 0, 1, 24)});
    // A marker is judged by its position, not its strip: at 50 it is on the area's edge and drawn,
    // at 49.9 it is left out although its strip would reach to 50.9.
    ruler.setMinLinePosition(49.9);
    EXPECT_TRUE(markersDrawn().isEmpty());

    ruler.repainted.clear();
    ruler.setMidLinePosition(80);
    // A marker not yet placed sits at -1, so its first move asks for that strip as well as the new
    // one.
    EXPECT_EQ(ruler.repainted, (QList<QRectF>{QRectF(-1, 0, 1, 24), QRectF(80, 0, 1, 24)}));
}

class RecordingUpdater : public QVPopupMenuUpdater
{
public:
    QList<QObject *> contexts;
    QList<bool> menuShownWhenAsked;
    QMenu *menu = nullptr;
    void updateQVPopupMenu(QObject *context) override
    {
        contexts.append(context);
        // Noted during the call, as afterwards the menu is open either way. The menu must be set
        // before the button is pressed.
        menuShownWhenAsked.append(menu->isVisible());
    }
};

TEST_F(CanvasWidgetsTest, PopupButtonAsksItsDelegateThenShowsItsMenu)
{
    QVPopupButton button;
    button.resize(80, 24);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "without a menu the button ignores clicks";

    auto menu = std::make_unique<QMenu>();
    menu->addAction(QStringLiteral("One"));
    // Kept before the move, since the button owns the menu from then on.
    QMenu *shown = menu.get();
    button.setMenu(std::move(menu));
    // A press alone opens the menu, and the call returns with it still open, so the test can look
    // at it and hide it.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->actions().size(), 1);
    shown->hide();

    RecordingUpdater updater;
    updater.menu = shown;
    QObject context;
    button.setUpdateDelegate(&updater);
    button.setUpdateContext(&context);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(updater.contexts, QList<QObject *>{&context});
    // Asked once, while the menu was still hidden, so changes made by the delegate are in place
    // when it shows.
    EXPECT_EQ(updater.menuShownWhenAsked, QList<bool>{false});
    EXPECT_TRUE(shown->isVisible());
    shown->hide();
}

TEST_F(CanvasWidgetsTest, MatrixShowsItsMenuForARightClickAnywhere)
{
    QVMatrix matrix;
    auto *cell = new QPushButton(QStringLiteral("Tool"), &matrix);
    cell->setGeometry(0, 0, 40, 40);
    matrix.resize(80, 40);
    matrix.show();
    QMenu menu;
    QAction *grid = menu.addAction(QStringLiteral("Grid"));
    grid->setObjectName(QStringLiteral("toggleGrid:"));
    matrix.setContextMenu(&menu);
    EXPECT_FALSE(matrix.validateMenuItem(grid)) << "no canvas enables nothing";
    matrix.setDocument(doc.get());
    // The cell covers the left 40 pixels of 80, so one click lands on a child and the other on the
    // bare matrix; the child's must reach the matrix too.
    for (QWidget *target : {static_cast<QWidget *>(cell), static_cast<QWidget *>(&matrix)}) {
        const QPoint at = target == cell ? QPoint(10, 10) : QPoint(60, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(grid->isEnabled());
        EXPECT_EQ(grid->text(), QStringLiteral("Show Grid")) << "validated by the plan canvas";
        // Hidden again so that the second round proves its own click opened the menu.
        menu.hide();
    }
    EXPECT_EQ(matrix.planView(), area->view()) << "the menu's commands go to the plan canvas";
}

TEST_F(CanvasWidgetsTest, PicturesOfTwoZoomsWithTheGrid)
{
    doc->world()->setSpacing(18);
    // The middle of the page, so grid lines and ruler numbers run both ways from it.
    doc->world()->setOrigin(QPointF(500, 400));
    doc->qvviewSettings()->setDrawGrid(true);
    doc->qvviewSettings()->setShowPageBreaks(true);
    addBox(QRectF(400, 300, 200, 120), Color(0.9, 0.3, 0.2));
    addBox(QRectF(520, 500, 60, 60), Color(0.2, 0.5, 0.9));
    view().setShowingRulers(true);
    area->show();
    QCoreApplication::processEvents();
    view().setDocumentZoom(1);
    // Scrolled after each zoom, since the zoom may itself move the visible part. Nothing is
    // compared here; the pictures are the result.
    area->scrollToPoint(QPointF(250, 200));
    saveScreenshot(*area, QStringLiteral("canvas_zoom_1"));
    view().setDocumentZoom(4);
    area->scrollToPoint(QPointF(480, 380));
    saveScreenshot(*area, QStringLiteral("canvas_zoom_4"));
}

} // namespace
