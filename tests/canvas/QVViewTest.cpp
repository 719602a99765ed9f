// Guards the plan canvas without widgets: the grid and page breaks it hands the painter (only
// positive, finite spacings, edges included), the drawing order and what each mode leaves out,
// solo mode, snapping, every zoom request within limits with the centre kept, the gestures' undo
// history, the view toggles and the ruler markers in ruler coordinates.
#include "NotificationRecorder.h"
#include "CanvasFakes.h"
#include "CanvasWindowFake.h"
#include "RecordingPaintDevice.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Color.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"

#include <QCursor>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{


// Stands in for a ruler and keeps the three marker positions the view sets, in the order minimum,
// middle, maximum, so a test can read them back straight from the array.
class FakeRuler : public QVRulerMarkerLines
{
public:
    // The markers start at -1, a position no ruler test here expects from an update, so a marker
    // still at -1 shows that the view left it alone.
    double lines[3] = {-1, -1, -1};
    double minLinePosition() const override { return lines[0]; }
    double midLinePosition() const override { return lines[1]; }
    double maxLinePosition() const override { return lines[2]; }
    void setMinLinePosition(double p) override { lines[0] = p; }
    void setMidLinePosition(double p) override { lines[1] = p; }
    void setMaxLinePosition(double p) override { lines[2] = p; }
};

// Adds to the canvas fixture a way to draw the view into an image and read back single document
// points. The render tests keep their shapes within the 100 × 100 points that render() covers.
class QVViewTest : public CanvasFixture
{
protected:
    QVViewSettingsModel &settings() { return *doc->qvviewSettings(); }
    QVDocumentWorldSpace &world() { return *doc->world(); }

    // Hides the fixture's function of the same name, so the call inside has to be qualified. The
    // layer comes first here and last there.
    std::shared_ptr<QVShape> addBox(QVLayer *layer, const QRectF &rect, const Color &fill)
    {
        std::shared_ptr<QVShape> box = CanvasFixture::addBox(rect, layer);
        box->setFillColor(fill);
        return box;
    }

    // The page's lower-left 100 × 100 points, 4 pixels a point, y up as on screen.
    QImage render(bool toScreen = true, QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                  const QColor &background = Qt::gray)
    {
        // 400 pixels are the 100 points at 4 pixels each. A change to either number has to be made
        // in at() as well, which repeats the mapping by hand.
        QImage image(400, 400, format);
        image.fill(background);
        QPainter painter(&image);
        // Moves the origin to the bottom edge before the negative y scale flips the axis. In the
        // other order the shift would itself be scaled and flipped, and the page would land
        // outside the image.
        painter.translate(0, 400);
        painter.scale(4, -4);
        view->drawRect(painter, QRectF(0, 0, 100, 100), toScreen);
        return image;
    }
    // The pixel of the document point.
    static QColor at(const QImage &image, double x, double y)
    {
        // Does by hand what render() does with the painter: the point (20, 20) is read at pixel
        // (80, 320). Both x = 100 and y = 0 already fall one pixel outside the image, so callers
        // must pass points inside the page.
        return image.pixelColor(int(x * 4), int(400 - y * 4));
    }
};

TEST_F(QVViewTest, GridLinesFallOnMultiplesOfTheSpacingWithinTheRectangle)
{
    RecordingPaintDevice device;
    {
        // The inner scope ends the painter before the strokes are read from the device. The other
        // tests that draw to a recording device do the same, or call end().
        QPainter painter(&device);
        // Spacing 10 with an offset of 3 on both axes, over a rectangle running from 3 to 23: the
        // first and last lines lie exactly on the edges and must still be drawn.
        QVView::drawGridInRect(painter, 10, 3, 3, QRectF(3, 3, 20, 20));
    }
    const auto &paths = device.recorded().paths;
    // All grid lines go out as one path with a single stroke, so the count is 1 and not one for
    // each line.
    ASSERT_EQ(paths.size(), 1);
    QList<double> xs, ys;
    linesOfPath(paths.first().path, xs, ys);
    EXPECT_EQ(xs, (QList<double>{3, 13, 23}));
    EXPECT_EQ(ys, (QList<double>{3, 13, 23}));
    EXPECT_EQ(paths.first().pen.color(), QColor(Qt::blue));
    EXPECT_DOUBLE_EQ(paths.first().pen.widthF(), 0.25);
}

TEST_F(QVViewTest, GridSpacingThatCannotDrawDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double spacing, scale;
        bool drawn;
    };
    // The limit applies to the spacing as it appears on the device: 0.5 points is too fine at
    // scale 1 but is drawn at scale 4, where lines are 2 pixels apart. The spacing of 1e-12 is
    // positive and finite, yet would need about 1e14 lines across these 100 points, so a check of
    // the sign alone would not be enough.
    for (const Case &c : {Case{0, 1, false}, Case{-10, 1, false}, Case{nan, 1, false}, Case{inf, 1, false},
                          Case{1e-12, 1, false}, Case{0.5, 1, false}, Case{0.5, 4, true}}) {
        RecordingPaintDevice device;
        {
            QPainter painter(&device);
            painter.scale(c.scale, c.scale);
            QVView::drawGridInRect(painter, c.spacing, 0, 0, QRectF(0, 0, 100, 100));
        }
        EXPECT_EQ(!device.recorded().paths.isEmpty(), c.drawn) << c.spacing << " at " << c.scale;
    }
}

TEST_F(QVViewTest, AxisLinesAreStrokedEvenWithoutGridLines)
{
    settings().setDrawGrid(true);
    // No spacing means no grid lines, which leaves the two axes through the origin as the only
    // stroke. Their pen is 0.5 wide, against 0.25 for the grid, so the width also tells which of
    // the two was drawn.
    world().setSpacing(0);
    world().setOrigin(QPointF(50, 60));
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        view->drawGridIfNeededInRect(painter, QRectF(0, 0, 100, 100));
    }
    const auto &paths = device.recorded().paths;
    ASSERT_EQ(paths.size(), 1);
    EXPECT_DOUBLE_EQ(paths.first().pen.widthF(), 0.5);
    QList<double> xs, ys;
    linesOfPath(paths.first().path, xs, ys);
    EXPECT_EQ(xs, QList<double>{50});
    EXPECT_EQ(ys, QList<double>{60});
}

TEST_F(QVViewTest, PageBreaksRunFromTheLeftAndFromTheTopEdge)
{
    // 612 × 792 points less 36 on each side leaves a printable area of 540 × 720, the step between
    // breaks at zoom 1.
    const QPageLayout letter(QPageSize(QSizeF(612, 792), QPageSize::Point), QPageLayout::Portrait,
                             QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    struct Case {
        double zoom;
        bool toScreen;
        QList<double> xs, ys;
    };
    // Zooming in makes a printed page cover less of the document: at zoom 2 the step is 540 / 2 =
    // 270 across and 720 / 2 = 360 down. Across, the lines count up from 0 and stop at 540, as the
    // next would pass the right edge at 600. Down, they count from 1440 to 0. Without toScreen
    // there are none.
    for (const Case &c : {Case{1, true, {0, 540}, {1440, 720, 0}},
                          Case{2, true, {0, 270, 540}, {1440, 1080, 720, 360, 0}}, Case{1, false, {}, {}}}) {
        RecordingPaintDevice device;
        {
            QPainter painter(&device);
            QVView::drawPageBreaksInRect(painter, &letter, c.zoom, 1440, QRectF(0, 0, 600, 1440), c.toScreen);
        }
        // Gathered over all strokes of the case, so the check holds however the breaks are divided
        // among paths.
        QList<double> xs, ys;
        for (const auto &stroke : device.recorded().paths) {
            EXPECT_EQ(stroke.pen.color(), QColor(Qt::red));
            linesOfPath(stroke.path, xs, ys);
        }
        EXPECT_EQ(xs, c.xs) << c.zoom;
        EXPECT_EQ(ys, c.ys) << c.zoom;
    }
    // No print info, and a page with no printable area, draw nothing.
    const QPageLayout marginsOnly(QPageSize(QSizeF(72, 72), QPageSize::Point), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Point, QMarginsF(36, 36, 36, 36));
    // The minimum margins of 36 points take the whole 72-point page, so the printable step is 0.
    // The cast gives both list entries one type, without which the loop's list would not compile.
    for (const QPageLayout *layout : {static_cast<const QPageLayout *>(nullptr), &marginsOnly}) {
        RecordingPaintDevice device;
        {
            QPainter painter(&device);
            QVView::drawPageBreaksInRect(painter, layout, 1, 1440, QRectF(0, 0, 600, 1440), true);
            // Uses the good page layout with a zoom of 0, where dividing the page size by the zoom
            // gives no finite step.
            QVView::drawPageBreaksInRect(painter, &letter, 0, 1440, QRectF(0, 0, 600, 1440), true);
        }
        EXPECT_TRUE(device.recorded().paths.isEmpty());
    }
}

TEST_F(QVViewTest, PageBreaksFollowTheViewSettingsAndThePrintScaling)
{
    settings().setShowPageBreaks(true);
    auto breaks = [this] {
        RecordingPaintDevice device;
        QPainter painter(&device);
        view->drawGridIfNeededInRect(painter, QRectF(0, 0, 600, 1440));
        // The painter would otherwise stay active until the lambda returns, after the strokes have
        // been counted.
        painter.end();
        return device.recorded().paths.size();
    };
    EXPECT_EQ(breaks(), 1);
    world().setScaleToOnePageBeforePrinting(true);
    EXPECT_EQ(breaks(), 0);
}

TEST_F(QVViewTest, GridLiesBetweenTheLayersBelowAndFromTheCurrentOne)
{
    QVLayerManager &layers = *doc->layerManager();
    auto upper = std::make_shared<QVLayer>();
    layers.addLayer(upper);
    // The grid goes in just below the current layer, so the new layer has to be current for the
    // grid to lie between the two boxes.
    layers.setIndexOfCurrentLayer(layers.indexOfLayer(upper.get()));
    ASSERT_EQ(doc->currentLayer(), upper.get());
    addBox(layers.layerAtIndex(0), QRectF(0, 0, 100, 100), Color(1, 0, 0));
    addBox(upper.get(), QRectF(50, 0, 50, 100), Color(0, 1, 0));
    settings().setDrawGrid(true);
    world().setSpacing(10);
    // Puts the lines at 9, 19, 29 and so on, and the axes at -1, outside the drawn page. The row
    // sampled below, y = 35, then falls between the horizontal lines at 29 and 39, so the blue
    // found there can come only from a vertical line.
    world().setOrigin(QPointF(-1, -1));
    const QImage image = render();
    // A grid line over the lower layer's red shows; the current layer's green covers it.
    const double lineX = world().gridOffset().x() + 20, overUpperX = lineX + 50;
    // Takes the strongest blue of three neighbouring pixels, because a line of 0.25 points is only
    // one pixel wide at this scale and may land on either side of the computed column. Row 260 is
    // y = (400 - 260) / 4 = 35.
    auto bluest = [&image](double x) {
        int blue = 0;
        for (int dx = -1; dx <= 1; ++dx)
            blue = std::max(blue, image.pixelColor(int(x * 4) + dx, 260).blue());
        return blue;
    };
    EXPECT_GT(bluest(lineX), 100);
    EXPECT_EQ(bluest(overUpperX), 0);
    EXPECT_EQ(at(image, overUpperX, 35), QColor(0, 255, 0));
}

TEST_F(QVViewTest, CopyingDrawsOnlyTheSelectionOnTransparency)
{
    auto chosen = addBox(doc->currentLayer(), QRectF(10, 10, 20, 20), Color(1, 0, 0));
    auto other = addBox(doc->currentLayer(), QRectF(60, 60, 20, 20), Color(0, 0, 1));
    selection().selectObject(chosen);
    settings().setDrawGrid(true);
    world().setSpacing(10);
    view->setIsCopying(true);
    // A clear background lets the alpha tell a drawn pixel from an untouched one: the unselected
    // box must leave 0 behind, not just some other colour.
    const QImage image = render(true, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    EXPECT_EQ(at(image, 20, 20), QColor(255, 0, 0));
    EXPECT_EQ(at(image, 70, 70).alpha(), 0);
    EXPECT_EQ(at(image, 45, 45).alpha(), 0);
}

TEST_F(QVViewTest, WhatEachStateLeavesOut)
{
    auto box = addBox(doc->currentLayer(), QRectF(20, 20, 40, 40), Color(1, 0, 0));
    // The baseline: whole images are compared with it below, so the box must not change between
    // renders. Only its selection and the view's state may.
    const QImage unselected = render();
    selection().selectObject(box);
    const QImage withHandles = render();
    EXPECT_NE(withHandles, unselected);
    // Handles belong to the screen and are not drawn while a shape is dragged.
    EXPECT_EQ(render(false), unselected);
    // The box is still selected here; the drag alone removes the handles. It is reset afterwards
    // because the next comparison expects them back.
    view->setDragShape(box.get());
    EXPECT_EQ(render(), unselected);
    view->setDragShape(nullptr);
    // The illumination is nothing everywhere, so point-by-point shows no numbers.
    doc->viewSettings()->setShowPointByPoint(true);
    EXPECT_EQ(render(), withHandles);
    // A closing document draws nothing at all.
    doc->setQvclosing(true);
    const QImage closing = render();
    doc->setQvclosing(false);
    // This point lies inside the red box, so grey here means that the shapes are left out too, not
    // only the grid and handles.
    EXPECT_EQ(at(closing, 40, 40), QColor(Qt::gray));
    EXPECT_EQ(at(closing, 90, 90), QColor(Qt::gray));
}

TEST_F(QVViewTest, SoloDrawsTheLayersLightenedAndTheSelectionAtFullStrength)
{
    auto chosen = addBox(doc->currentLayer(), QRectF(10, 10, 20, 20), Color(1, 0, 0));
    auto other = addBox(doc->currentLayer(), QRectF(60, 60, 20, 20), Color(1, 0, 0));
    // Counts from here, so that redraws asked for while adding the boxes do not show up in the
    // checks.
    surface.fullRedraws = 0;
    view->setSoloSelection(true);
    EXPECT_FALSE(view->soloSelection()) << "solo needs a selection";
    EXPECT_EQ(surface.fullRedraws, 0);
    selection().selectObject(chosen);
    // Goes through the document this time, and the view must follow.
    doc->setSoloSelection(true);
    EXPECT_TRUE(view->soloSelection());
    EXPECT_EQ(surface.fullRedraws, 1);
    view->setSoloSelection(true);
    EXPECT_EQ(surface.fullRedraws, 1) << "asking for the current mode does not redraw";
    const QImage image = render();
    EXPECT_EQ(at(image, 20, 20), QColor(255, 0, 0));
    // Lightening mixes the red with white: red stays at 255 while green rises, to about 128 for an
    // even mix. Fading into the grey background would have pulled red below 255.
    const QColor dimmed = at(image, 70, 70);
    EXPECT_EQ(dimmed.red(), 255);
    EXPECT_GT(dimmed.green(), 100);
    // A selection change ends solo mode.
    selection().selectionChange();
    EXPECT_FALSE(view->soloSelection());
}

TEST_F(QVViewTest, SnappingGoesToTheHalfSpacingLatticeAtTheOriginOnlyWhenOn)
{
    world().setSpacing(10);
    world().setOrigin(QPointF(3, 3));
    const QPointF odd(9.123, 9.456);
    EXPECT_EQ(view->snapPoint(odd), odd);
    // snappedPoint() rounds whatever the setting says, while snapPoint() asks the setting first.
    // Half of 10 from the origin at 3 gives 3, 8, 13, and 9 is nearest to 8.
    EXPECT_EQ(view->snappedPoint(QPointF(9, 9)), QPointF(8, 8));
    settings().setSnapToGrid(true);
    EXPECT_EQ(view->snapPoint(QPointF(9, 9)), QPointF(8, 8));
}

TEST_F(QVViewTest, ZoomRequestsStayWithinWhatTheExtentCanHold)
{
    struct Case {
        double from;
        void (QVView::*action)();
        int times;
        double expected;
    };
    // zoomIn doubles and zoomOut halves, so three steps out from 1 give 0.125. The named zooms set
    // their value whatever the zoom was before.
    for (const Case &c : {Case{8, &QVView::zoomIn, 1, 16}, Case{0.05, &QVView::zoomOut, 1, 0.025},
                          Case{1, &QVView::zoomOut, 3, 0.125}, Case{3, &QVView::zoomOneFifty, 1, 1.5},
                          Case{1, &QVView::zoomSeventyFive, 1, 0.75}}) {
        // Writes the stored value directly, past the limits that setDocumentZoom() applies. The
        // unusable zooms below get in the same way.
        settings().setZoom(c.from);
        for (int i = 0; i < c.times; ++i)
            (view.get()->*c.action)();
        EXPECT_DOUBLE_EQ(view->zoom(), c.expected) << c.from;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A zoom a file stored that no view can show reads as 100 %.
    for (const double stored : {0.0, -2.0, nan}) {
        settings().setZoom(stored);
        EXPECT_EQ(view->zoom(), 1) << stored;
    }
    settings().setZoom(1);
    // Requests that are not finite are ignored and the current zoom stays, whereas a huge finite
    // one is cut to the maximum.
    view->setDocumentZoom(nan);
    view->setDocumentZoom(inf);
    EXPECT_EQ(view->zoom(), 1);
    view->setDocumentZoom(1e12);
    EXPECT_EQ(view->zoom(), view->maximumZoom());
    // The upper limit depends on the document: its longer side times the zoom must stay within the
    // extent, so a larger document allows less zoom.
    const QSizeF size = world().documentSize();
    EXPECT_LE(std::max(size.width(), size.height()) * view->zoom(), QVView::kMaximumExtent);
    // A negative request goes to the minimum, unlike a negative stored zoom, which reads as 1.
    view->setDocumentZoom(-4);
    EXPECT_EQ(view->zoom(), QVView::kMinimumZoom);
    // Each change is announced once the loop is idle, as one layer change for the document.
    {
        const NotificationRecorder announced(QVLayerManager::LayerChangeNotification);
        view->zoomIn();
        view->zoomIn();
        EXPECT_EQ(announced.countFor(doc->notificationObject()), 0);
        RunLoop::runUntilIdle();
        EXPECT_EQ(announced.countFor(doc->notificationObject()), 1);
    }
    // Forty doublings would multiply the zoom by about 1e12, so the run has to meet the upper
    // limit on the way.
    for (int i = 0; i < 40; ++i)
        view->zoomIn();
    EXPECT_TRUE(std::isfinite(view->zoom()));
    // The surface must have been given the limited zoom, or the drawing and the view's own figure
    // would disagree.
    EXPECT_EQ(surface.scale, view->zoom());
}

TEST_F(QVViewTest, TheWheelZoomsWithOptionOrThePreference)
{
    settings().setZoom(2);
    // The result says whether the view used the wheel for zooming. This large turn stops at 0.1, a
    // higher floor than zoomOut has, which reaches 0.025 above.
    EXPECT_TRUE(view->scrollWheel(-100, true));
    EXPECT_DOUBLE_EQ(view->zoom(), 0.1);
    // Ten units change the zoom by 0.3, here from 0.1 to 0.4, and the same turn the other way
    // below takes it back.
    EXPECT_TRUE(view->scrollWheel(10, true));
    EXPECT_DOUBLE_EQ(view->zoom(), 0.4);
    // With neither the key nor the preference the wheel is not taken and the zoom stays as it is.
    EXPECT_FALSE(view->scrollWheel(10, false));
    EXPECT_DOUBLE_EQ(view->zoom(), 0.4);
    UserDefaults::standard().setBool(true, QVView::ScrollWheelAlwaysZoomsKey);
    EXPECT_TRUE(view->scrollWheel(-10, false));
    EXPECT_NEAR(view->zoom(), 0.1, 1e-12);
}

TEST_F(QVViewTest, ZoomKeepsTheSelectionElseTheVisibleCentreMidView)
{
    surface.origin = QPointF(100, 100);
    // Taken before the zoom, since changing the scale also changes which part of the document is
    // visible.
    const QPointF oldCentre = surface.visibleRect().center();
    view->setDocumentZoom(2);
    EXPECT_EQ(surface.visibleRect().center(), oldCentre);
    auto box = addBox(doc->currentLayer(), QRectF(300, 400, 20, 40), Color(1, 0, 0));
    // From here the selection decides: its centre, (310, 420), moves to the middle of the view in
    // place of the old visible centre.
    selection().selectObject(box);
    view->setDocumentZoom(4);
    const QPointF mid = surface.visibleRect().center();
    const QPointF selected = box->allBounds().center();
    EXPECT_NEAR(mid.x(), selected.x(), 1e-9);
    EXPECT_NEAR(mid.y(), selected.y(), 1e-9);
}

TEST_F(QVViewTest, AGestureThatOnlyZoomedLeavesTheUndoHistoryAsItWas)
{
    auto box = addBox(doc->currentLayer(), QRectF(10, 10, 20, 20), Color(1, 0, 0));
    RunLoop::runUntilIdle();
    // Drops the step for adding the box, so the history holds just the rotation and the selection
    // made next. Running the loop between the two keeps them apart as separate steps.
    doc->undoManager()->removeAllActions();
    box->setRotation(30);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc->undoManager()->canUndo());
    selection().selectObject(box);
    RunLoop::runUntilIdle();

    view->beginGesture();
    // The first movement decides what the gesture is. The amount is added to 1 and multiplies the
    // zoom: 1 × (1 + 0.5) = 1.5.
    view->magnify(0.5);
    view->rotate(15); // a zoom gesture ignores rotation
    view->endGesture();
    RunLoop::runUntilIdle();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.5);
    EXPECT_EQ(box->rotation(), 30);
    // Ending the gesture must also close any undo group it opened, or the user's later changes
    // would be gathered into it.
    EXPECT_EQ(doc->undoManager()->groupingLevel(), 0);
    // The user's steps are all still there: the selection, then the rotation.
    ASSERT_TRUE(doc->undoManager()->undo());
    EXPECT_EQ(selection().selectionCount(), 0);
    ASSERT_TRUE(doc->undoManager()->undo());
    EXPECT_NE(box->rotation(), 30);
}

TEST_F(QVViewTest, ARotationGestureTurnsTheSelectionAsOneStep)
{
    auto box = addBox(doc->currentLayer(), QRectF(10, 10, 20, 20), Color(1, 0, 0));
    box->setRotation(30);
    selection().selectObject(box);
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    view->beginGesture();
    view->rotate(10);
    view->magnify(2); // a rotation gesture ignores the pinch
    view->rotate(5);
    view->endGesture();
    RunLoop::runUntilIdle();
    // The gesture's angles are subtracted from the shape's rotation: 30 - (10 + 5) = 15.
    EXPECT_NEAR(box->rotation(), 15, 1e-4);
    EXPECT_EQ(view->zoom(), 1);
    // One undo takes back both turns and leaves nothing behind it, which shows that the two
    // rotate() calls share a step.
    ASSERT_TRUE(doc->undoManager()->undo());
    EXPECT_NEAR(box->rotation(), 30, 1e-4);
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

TEST_F(QVViewTest, RotatingNothingAndCancellingLeaveNoStepAndNoOpenGroup)
{
    view->beginGesture();
    view->rotate(15);
    // With nothing selected the turn changes nothing, so cancelling must close the group without
    // leaving an empty step to undo.
    view->cancelGesture();
    RunLoop::runUntilIdle();
    EXPECT_EQ(doc->undoManager()->groupingLevel(), 0);
    EXPECT_FALSE(doc->undoManager()->canUndo());

    auto box = addBox(doc->currentLayer(), QRectF(10, 10, 20, 20), Color(1, 0, 0));
    selection().selectObject(box);
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();
    view->beginGesture();
    view->rotate(20);
    view->cancelGesture();
    RunLoop::runUntilIdle();
    EXPECT_EQ(doc->undoManager()->groupingLevel(), 0);
    // This gesture did turn a shape, so after cancelling there is a step to undo, and undoing it
    // leaves the box at 0.
    ASSERT_TRUE(doc->undoManager()->undo());
    EXPECT_NEAR(box->rotation(), 0, 1e-4);
}

TEST_F(QVViewTest, GridAndSnapTogglesMarkTheDocumentChanged)
{
    struct Case {
        void (QVView::*toggle)();
        bool (QVViewSettingsModel::*setting)() const;
        // Whether the toggle changes the picture. Snapping affects only later moves, so it must
        // not cause a redraw.
        bool redraws;
    };
    for (const Case &c : {Case{&QVView::toggleGrid, &QVViewSettingsModel::drawGrid, true},
                          Case{&QVView::toggleSnapToGrid, &QVViewSettingsModel::snapToGrid, false},
                          Case{&QVView::toggleShowPageBreaks, &QVViewSettingsModel::showPageBreaks, true}}) {
        // Cleared on each pass, so that every toggle has to mark the document as edited by itself.
        doc->updateChangeCount(QVDocument::ChangeCleared);
        surface.fullRedraws = 0;
        const bool before = (settings().*c.setting)();
        (view.get()->*c.toggle)();
        EXPECT_NE((settings().*c.setting)(), before);
        EXPECT_TRUE(doc->isDocumentEdited());
        EXPECT_EQ(surface.fullRedraws > 0, c.redraws);
    }
}

TEST_F(QVViewTest, RulerMarkersShowTheSelectionsPlainBoundsInRulerCoordinates)
{
    FakeRuler horizontal, vertical;
    view->setRulers(&horizontal, &vertical);
    auto box = addBox(doc->currentLayer(), QRectF(10, 20, 30, 40), Color(1, 0, 0));
    // The stroke reaches 2 points beyond the box on each side. Markers taken from the drawn bounds
    // would be at 8 and 42, not at the plain 10 and 40.
    box->setStrokeWidth(4);
    selection().selectObject(box);
    view->updateRulersForSelection();
    EXPECT_EQ(horizontal.lines[0], -1) << "rulers that do not show keep their markers";
    view->toggleRuler();
    EXPECT_TRUE(settings().showRulers());
    view->updateRulersForSelection();
    // The left edge, the centre and the right edge: 10, 10 + 30 / 2 = 25, 10 + 30 = 40. The
    // visible origin is still 0 and the zoom 1, so these equal the document coordinates.
    EXPECT_EQ((std::vector<double>(horizontal.lines, horizontal.lines + 3)),
              (std::vector<double>{10, 25, 40}));
    EXPECT_EQ((std::vector<double>(vertical.lines, vertical.lines + 3)), (std::vector<double>{20, 40, 60}));
    // Scrolled and zoomed: pixels from the visible origin.
    surface.origin = QPointF(5, 10);
    // Set in the settings and not through setDocumentZoom(), which would centre the box and move
    // the origin chosen above. The markers are then (10 - 5) × 2 = 10, (25 - 5) × 2 = 40 and (40 -
    // 5) × 2 = 70.
    settings().setZoom(2);
    view->updateRulersForSelection();
    EXPECT_EQ((std::vector<double>(horizontal.lines, horizontal.lines + 3)),
              (std::vector<double>{10, 40, 70}));
    // The rulers are local to this test and the view outlives them, so it must let go of its
    // pointers first.
    view->setRulers(nullptr, nullptr);
}

TEST_F(QVViewTest, TheDocumentAsksItsCanvas)
{
    EXPECT_FALSE(doc->reshapePathMode());
    view->setReshapePaths(true);
    EXPECT_TRUE(doc->reshapePathMode());
    // Without a window side the document has no canvas to ask and answers false, although the
    // view's own mode is still on. The side is put back at once for the checks that follow.
    doc->setWindowSide(nullptr);
    EXPECT_FALSE(doc->reshapePathMode());
    doc->setWindowSide(&window);
    // A refresh for another document leaves this canvas alone.
    surface.fullRedraws = 0;
    NotificationCenter::defaultCenter().post(QVDocument::RefreshViewsNotification, nullptr);
    EXPECT_EQ(surface.fullRedraws, 0);
    NotificationCenter::defaultCenter().post(QVDocument::RefreshViewsNotification, doc->notificationObject());
    EXPECT_EQ(surface.fullRedraws, 1);
    // A new dimension style redraws the dimension-styled lines, from any sender.
    for (const qint64 style : {0, 5}) {
        auto line = std::make_shared<QVLineShape>();
        line->init();
        doc->currentLayer()->addObject(line);
        line->setStart(QPointF(10, 10));
        line->setEnd(QPointF(200, 10));
        line->setLineStyle(style);
        // Adding and shaping the line can ask for repaints of its own; only those caused by the
        // notification should count.
        surface.repainted.clear();
        NotificationCenter::defaultCenter().post(QVView::DimensionStyleChangedNotification, nullptr);
        // The line with style 5 must be repainted and the one with style 0 must not.
        EXPECT_EQ(surface.repainted.isEmpty(), style == 0) << style;
        // Leaves the next pass with only its own line on the layer.
        doc->currentLayer()->removeObject(line);
    }
}

TEST(QVViewCursorsTest, EachCursorIsOurImageWithItsHotSpot)
{
    struct Case {
        // The cursors come from static functions that return a reference, so the table needs no
        // view or document, and this test does without the fixture.
        const QCursor &(*cursor)();
        QPoint hotSpot;
    };
    for (const Case &c : {Case{&QVView::openCrosshairCursor, {5, 5}},
                          Case{&QVView::closedCrosshairCursor, {5, 5}}, Case{&QVView::moveCursor, {6, 6}},
                          Case{&QVView::smallArrowCursor, {1, 1}}, Case{&QVView::resize2_7Cursor, {8, 8}},
                          Case{&QVView::resize5_4Cursor, {8, 8}}, Case{&QVView::resize1_8Cursor, {8, 8}},
                          Case{&QVView::resize3_6Cursor, {8, 8}}, Case{&QVView::disabledCursor, {6, 6}}}) {
        const QCursor &made = c.cursor();
        EXPECT_FALSE(made.pixmap().isNull());
        EXPECT_EQ(made.hotSpot(), c.hotSpot);
        // Compares addresses, not contents: a second call must return the same object, so a
        // reference a caller holds stays good.
        EXPECT_EQ(&c.cursor(), &made) << "made once and kept";
    }
}

} // namespace
