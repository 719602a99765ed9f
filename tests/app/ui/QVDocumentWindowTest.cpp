// Guards the document window: opening leaves nothing to undo and restores the saved frame, zoom
// and scroll position; the inspector pane keeps its width and its hidden divider cannot be
// dragged; zoom keeps the canvas extent at document size × zoom through size changes and their
// undo, and without a selection the centre of the visible area; the menus reach the canvas, the
// document and the application through the responder chain; closing an edited plot asks and
// Cancel keeps it; Save As writes either format and a second save writes the same bytes;
// selecting from the menus steps through undo and redo, and a window that goes leaves no canvas
// behind; the progress panel tolerates unbalanced and worker-thread ends; a report tab leaves the
// menus and export with the plan canvas; the menus' keys follow the state of the moment they are
// pressed, not of the menu's last opening, and a key of an item a menu makes as it opens
// (run-last-script) works before that menu ever opened; at the window's minimum width every
// control of the tool palette can still be reached.
// Pictures are written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/QVAppDelegate.h"
#include "app/QVClassRegistration.h"
#include "app/QVScriptManager.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "app/ui/QVDocumentWindows.h"
#include "app/ui/QVSplitter.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVRulerView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVReport.h"
#include "document/QVViewSettingsModel.h"
#include "document/ui/QVLayerPopUpButton.h"
#include "foundation/ZQXMLObject.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <thread>

namespace
{

class QVDocumentWindowTest : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }

    static std::shared_ptr<QVDocument> plotWithBox()
    {
        auto doc = std::make_shared<QVDocument>();
        auto box = std::make_shared<QVShape>();
        box->init();
        doc->currentLayer()->addObject(box);
        box->setLocation(QPointF(100, 100));
        box->setSize(QSizeF(144, 72));
        doc->undoManager()->removeAllActions();
        return doc;
    }

    static void showAndWait(QVDocumentWindow &window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        RunLoop::runUntilIdle();
    }

    // The window in front with the keyboard focus on its canvas, as after a click into it.
    static void focusCanvas(QVDocumentWindow &window)
    {
        showAndWait(window);
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.scrollArea()->viewport()->setFocus();
        RunLoop::runUntilIdle();
    }
    static void press(QWidget &window, const QKeySequence &key)
    {
        ASSERT_FALSE(key.isEmpty());
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key);
        RunLoop::runUntilIdle();
    }

    static QAction *item(QVDocumentWindow &window, const QString &menu, const QString &action)
    {
        QMenu *m = window.menuTitled(menu);
        if (!m)
            return nullptr;
        Q_EMIT m->aboutToShow();
        return QVResponderChain::findAction(m, action);
    }

    // The canvas's scrollable extent in pixels.
    static QSizeF extent(QVViewScrollArea *area)
    {
        return QSizeF(area->horizontalScrollBar()->maximum() + area->viewport()->width(),
                      area->verticalScrollBar()->maximum() + area->viewport()->height());
    }
};

TEST_F(QVDocumentWindowTest, OpeningRestoresTheSavedStateAndLeavesNothingToUndo)
{
    auto doc = plotWithBox();
    QVViewSettingsModel *settings = doc->qvviewSettings();
    settings->setWindowFrameRect(QRectF(20, 30, 760, 500));
    settings->setZoom(1.5);
    settings->setShowRulers(true);
    // A zero-width rectangle with a valid origin scrolls to that origin.
    settings->setDocumentVisibleRect(QRectF(60, 150, 0, 0));
    doc->undoManager()->registerUndoWithTarget(doc.get(), [] {});
    QVDocumentWindow window(doc);
    showAndWait(window);

    EXPECT_FALSE(doc->undoManager()->canUndo());
    EXPECT_EQ(window.geometry().size(), QSize(760, 500));
    EXPECT_FALSE(window.tabBar()->isVisible());
    EXPECT_EQ(window.aux()->windowDelegate().tabs().tabViewItemAtIndex(0).identifier, doc.get());
    EXPECT_EQ(doc->view(), window.view());
    EXPECT_DOUBLE_EQ(window.scrollArea()->scale(), 1.5);
    const QRectF visible = window.documentVisibleRect();
    EXPECT_NEAR(visible.x(), 60, 1);
    EXPECT_NEAR(visible.y(), 150, 1);
    EXPECT_TRUE(window.scrollArea()->horizontalRuler()->isVisible());
    EXPECT_FALSE(doc->isDocumentEdited());
    saveScreenshot(window, QStringLiteral("document-window-opened"));

    // NaN rectangles leave the scroll position alone.
    window.scrollToVisibleRect(QRectF(qQNaN(), qQNaN(), 10, 10));
    EXPECT_EQ(window.documentVisibleRect(), visible);
}

TEST_F(QVDocumentWindowTest, TheInspectorPaneKeepsItsWidthAndItsDividerCannotBeDragged)
{
    auto doc = plotWithBox();
    doc->qvviewSettings()->setShowInspector(true);
    QVDocumentWindow window(doc);
    showAndWait(window);
    window.resize(1100, 700);
    RunLoop::runUntilIdle();
    EXPECT_EQ(window.inspectorPane()->width(), QVDocumentWindow::InspectorWidth);
    EXPECT_TRUE(window.inspectorButton()->isChecked());
    const double split = window.qvSplitPosition();

    // Dragging the (hidden) handle does nothing.
    QSplitterHandle *handle = window.splitter()->handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mouseMove(handle, QPoint(-200, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-200, 10));
    EXPECT_EQ(window.qvSplitPosition(), split);

    window.toggleInspector();
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_FALSE(doc->qvviewSettings()->showInspector());
    ASSERT_NE(window.splitAnimation(), nullptr);
    EXPECT_EQ(window.splitAnimation()->duration(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.inspectorPane()->width() == 0; }, 5000));
    EXPECT_FALSE(window.inspectorButton()->isChecked());
    window.toggleInspector();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.inspectorPane()->width() == QVDocumentWindow::InspectorWidth; }, 5000));
    saveScreenshot(window, QStringLiteral("document-window-inspector"));
}

// A window at its smallest keeps every control of the palette's row within reach: inside the
// window, or behind the tool bar's extension button, which unfolds the whole row inside it.
TEST_F(QVDocumentWindowTest, AtItsMinimumWidthEveryPaletteControlCanBeReached)
{
    auto doc = plotWithBox();
    QVDocumentWindow window(doc);
    showAndWait(window);
    // The window takes no width below its minimum.
    window.resize(1, window.height());
    RunLoop::runUntilIdle();
    ASSERT_EQ(window.width(), window.minimumWidth());
    QVToolsPalette *palette = window.toolsPalette();
    ASSERT_LT(window.width(), palette->sizeHint().width()) << "the row fits; nothing to reach";

    QList<QWidget *> controls;
    for (int column = 0; column < QVTools::ToolCount; ++column)
        controls << palette->cellButton(column);
    controls << palette->layerPopUp() << palette->userViewPopUp() << palette->xLocationField()
             << palette->yLocationField() << palette->xDeltaField() << palette->yDeltaField()
             << palette->tool3DModeButton() << palette->toolDeltaModeButton() << window.inspectorButton();
    const auto inside = [&window](const QWidget *widget) {
        return widget->isVisible() &&
               window.rect().contains(QRect(widget->mapTo(&window, QPoint()), widget->size()));
    };
    auto *extension = palette->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(inside(extension));
    qsizetype waiting = 0;
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->toolTip().toStdString());
        if (control->isVisible())
            EXPECT_TRUE(inside(control));
        else
            ++waiting;
    }
    EXPECT_GT(waiting, 0);
    saveScreenshot(window, QStringLiteral("document-window-narrowest"));

    // The row unfolds with the window's animation.
    QTest::mouseClick(extension, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::all_of(controls.begin(), controls.end(), inside); }, 5000))
        << "the row unfolds";
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->toolTip().toStdString());
        EXPECT_TRUE(inside(control));
    }
    saveScreenshot(window, QStringLiteral("document-window-narrowest-unfolded"));
}

TEST_F(QVDocumentWindowTest, SplitPositionIsTheFarEdgeOfTheFirstPane)
{
    QVSplitter splitter(Qt::Horizontal);
    auto *first = new QWidget;
    splitter.addWidget(first);
    splitter.addWidget(new QWidget);
    splitter.resize(600, 100);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    splitter.setQvSplitPosition(200);
    EXPECT_EQ(first->geometry().x(), 0);
    EXPECT_DOUBLE_EQ(splitter.qvSplitPosition(), 200);
}

TEST_F(QVDocumentWindowTest, ZoomKeepsTheExtentAtSizeTimesZoomThroughSizeUndo)
{
    auto doc = plotWithBox();
    QVDocumentWindow window(doc);
    showAndWait(window);
    QVViewScrollArea *area = window.scrollArea();
    const QSizeF page = doc->world()->documentSize();

    int layerChanges = 0;
    const ObserverToken token = NotificationCenter::defaultCenter().addObserverForName(
        QVLayerManager::LayerChangeNotification, doc->notificationObject(),
        [&](const Notification &) { ++layerChanges; });
    window.view()->setDocumentZoom(1.0);
    window.view()->setDocumentZoom(2.0);
    RunLoop::runUntilIdle();
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(layerChanges, 1);
    EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
    EXPECT_NEAR(extent(area).width(), page.width() * 2, 1);
    EXPECT_NEAR(extent(area).height(), page.height() * 2, 1);

    const QSizeF larger(page.width() + 360, page.height() + 144);
    doc->setDocumentSizeWithSize(larger, 0, QRectF());
    RunLoop::runUntilIdle();
    for (int round = 0; round < 3; ++round) {
        EXPECT_NEAR(extent(area).width(), larger.width() * 2, 1) << round;
        ASSERT_TRUE(doc->undoManager()->canUndo());
        doc->undo();
        RunLoop::runUntilIdle();
        EXPECT_NEAR(extent(area).width(), page.width() * 2, 1) << round;
        EXPECT_NEAR(extent(area).height(), page.height() * 2, 1) << round;
        doc->redo();
        RunLoop::runUntilIdle();
    }
}

// Window > Zoom: on a small plot the window shrinks to its canvas with the rulers it shows, its
// top-left corner staying, and the whole canvas shows without scrolling; on a plot larger than
// the screen it takes the screen's free area. Both as a new user meets them.
TEST_F(QVDocumentWindowTest, WindowZoomFitsTheCanvasWithinTheScreen)
{
    auto doc = plotWithBox();
    doc->world()->setDocumentSize(QSizeF(360, 240));
    doc->qvviewSettings()->setShowRulers(true);
    QVDocumentWindow window(doc);
    showAndWait(window);
    const QRect area = window.screen()->availableGeometry();
    const QPoint corner = area.topLeft() + QPoint(30, 20);
    window.setGeometry(QRect(corner, QSize(area.width() - 60, area.height() - 40)));
    RunLoop::runUntilIdle();
    QVViewScrollArea *canvas = window.scrollArea();
    ASSERT_TRUE(canvas->horizontalRuler()->isVisible());
    const QRect before = window.frameGeometry();

    QAction *zoom = item(window, QStringLiteral("Window"), QStringLiteral("performZoom:"));
    ASSERT_NE(zoom, nullptr);
    window.responderChain().validateItem(zoom);
    ASSERT_TRUE(zoom->isEnabled());
    zoom->trigger();
    RunLoop::runUntilIdle();
    saveScreenshot(window, QStringLiteral("document-window-zoomed-small"));
    EXPECT_EQ(window.frameGeometry().topLeft(), before.topLeft());
    EXPECT_LT(window.width(), before.width());
    EXPECT_LT(window.height(), before.height());
    // The canvas shows whole, with no more room around it than a scroller's, unless the window's
    // own minimum (the inspector's controls) keeps it larger.
    const QSize shown = canvas->viewport()->size();
    const int scroller = canvas->verticalScrollBar()->sizeHint().width() + 2;
    EXPECT_FALSE(canvas->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(canvas->verticalScrollBar()->isVisible());
    EXPECT_GE(shown.width(), 360);
    EXPECT_GE(shown.height(), 240);
    if (window.width() > window.minimumSizeHint().width()) {
        EXPECT_LE(shown.width(), 360 + scroller);
    }
    if (window.height() > window.minimumSizeHint().height()) {
        EXPECT_LE(shown.height(), 240 + scroller);
    }

    // A plot larger than the screen: the free area, whatever the window's place before.
    doc->world()->setDocumentSize(QSizeF(area.width() * 3, area.height() * 3));
    window.setMainViewFrameSize();
    RunLoop::runUntilIdle();
    zoom->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(window.frameGeometry(), area);
    saveScreenshot(window, QStringLiteral("document-window-zoomed-large"));
}

TEST_F(QVDocumentWindowTest, TheSizeBracketResizesTheCanvasAfterEveryUndoAndRedo)
{
    auto doc = plotWithBox();
    QVDocumentWindow window(doc);
    showAndWait(window);
    window.view()->setDocumentZoom(1.5);
    RunLoop::runUntilIdle();
    QVViewScrollArea *area = window.scrollArea();
    const QSizeF page = doc->world()->documentSize();
    const QSizeF larger(page.width() * 2, page.height() + 100);
    // A size change that does not resize the canvas itself: only the bracket does.
    window.setMainViewFrameSizeForUndo();
    doc->setUndoableWorldDocumentSize(larger);
    window.setMainViewFrameSizeNowForRedo();
    RunLoop::runUntilIdle();
    for (int round = 0; round < 3; ++round) {
        EXPECT_NEAR(extent(area).width(), larger.width() * 1.5, 1) << round;
        doc->undo();
        RunLoop::runUntilIdle();
        EXPECT_NEAR(extent(area).width(), page.width() * 1.5, 1) << round;
        EXPECT_NEAR(extent(area).height(), page.height() * 1.5, 1) << round;
        doc->redo();
        RunLoop::runUntilIdle();
        EXPECT_NEAR(extent(area).height(), larger.height() * 1.5, 1) << round;
    }
}

// With nothing selected, View > Zoom In and Zoom Out keep the centre of the visible area in the
// middle of the window, from a view scrolled away from the page's corner.
TEST_F(QVDocumentWindowTest, ZoomWithoutASelectionKeepsTheVisibleCentre)
{
    auto doc = plotWithBox();
    doc->world()->setDocumentSize(QSizeF(4000, 3000));
    QVDocumentWindow window(doc);
    window.resize(900, 700);
    showAndWait(window);
    ASSERT_EQ(QVSelectionManager::selectionManagerOf(*doc)->selectionCount(), 0);
    QVViewScrollArea *area = window.scrollArea();
    const QRectF start = area->visibleRect();
    area->scrollToPoint(QPointF(2600, 1800) - QPointF(start.width() / 2, start.height() / 2));
    RunLoop::runUntilIdle();

    const struct {
        const char *action;
        double zoom;
    } steps[] = {{"zoomIn:", 2}, {"zoomOut:", 1}, {"zoomOut:", 0.5}, {"zoomIn:", 1}};
    for (const auto &step : steps) {
        SCOPED_TRACE(testing::Message() << step.action << " to " << step.zoom);
        const QPointF before = area->visibleRect().center();
        QAction *zoom = item(window, QStringLiteral("View"), QString::fromLatin1(step.action));
        ASSERT_NE(zoom, nullptr);
        ASSERT_TRUE(zoom->isEnabled());
        zoom->trigger();
        RunLoop::runUntilIdle();
        ASSERT_DOUBLE_EQ(window.zoom(), step.zoom);
        ASSERT_DOUBLE_EQ(area->scale(), step.zoom);
        // Within a pixel of the screen: scroll positions are whole pixels.
        const QPointF moved = (area->visibleRect().center() - before) * step.zoom;
        EXPECT_LE(std::abs(moved.x()), 1.0) << before.x();
        EXPECT_LE(std::abs(moved.y()), 1.0) << before.y();
    }
}

TEST_F(QVDocumentWindowTest, MenusReachCanvasDocumentAndApplication)
{
    auto doc = plotWithBox();
    QVDocumentController controller;
    controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
    controller.addDocument(doc);
    QVDocumentWindows windows(controller);
    windows.setQuitsWithLastWindow(false);
    windows.showDocument(doc);
    ASSERT_EQ(windows.windows().size(), 1);
    QVDocumentWindow &window = *windows.windows().first();
    RunLoop::runUntilIdle();

    EXPECT_EQ(window.windowTitle(), doc->displayName() + "[*]");
    QAction *undo = item(window, "Edit", "undo:");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());

    // The canvas: select all and a display toggle; the document: undo; the application: New.
    item(window, "Edit", "selectAll:")->trigger();
    EXPECT_EQ(QVSelectionManager::selectionManagerOf(*doc)->selectionCount(), 1);
    QAction *grid = item(window, "View", "toggleGrid:");
    ASSERT_TRUE(grid->isEnabled());
    grid->trigger();
    EXPECT_TRUE(doc->qvviewSettings()->drawGrid());
    item(window, "Edit", "delete:")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(doc->layerManager()->selectableObjects().isEmpty());
    EXPECT_TRUE(item(window, "Edit", "undo:")->isEnabled());
    item(window, "Edit", "undo:")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(doc->layerManager()->selectableObjects().size(), 1);
    // Printing is connected by the print side; without it the items are off.
    EXPECT_FALSE(item(window, "File", "printDocument:")->isEnabled());
    item(window, "File", "newDocument:")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(windows.windows().size(), 2);
    EXPECT_EQ(controller.currentDocument(), windows.currentWindow()->sharedDocument());
}

TEST_F(QVDocumentWindowTest, SelectingStepsThroughUndoAndTheWindowLetsGoOfItsCanvas)
{
    auto doc = plotWithBox();
    for (int i = 1; i < 4; ++i) {
        auto box = std::make_shared<QVShape>();
        box->init();
        doc->currentLayer()->addObject(box);
        box->setLocation(QPointF(100 + 60 * i, 260));
        box->setSize(QSizeF(40, 40));
    }
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);
    {
        QVDocumentWindow window(doc);
        showAndWait(window);
        EXPECT_EQ(doc->view(), window.view());
        EXPECT_EQ(selection.currentView(), window.view());

        // Selecting steps back and forth through undo and redo.
        const auto count = [&](const QString &action) {
            choose(window, action);
            return selection.selectionCount();
        };
        EXPECT_EQ(count("selectAll:"), 4);
        EXPECT_EQ(count("deselectAll:"), 0);
        EXPECT_FALSE(menuItem(window, "deselectAll:")->isEnabled());
        EXPECT_EQ(count("undo:"), 4);
        EXPECT_EQ(count("undo:"), 0);
        EXPECT_EQ(count("redo:"), 4);

        // A mark follows the setting its item changes.
        choose(window, "toggleSnapToGrid:");
        EXPECT_TRUE(doc->qvviewSettings()->snapToGrid());
        EXPECT_TRUE(menuItem(window, "toggleSnapToGrid:")->isChecked());
        saveScreenshot(window, QStringLiteral("document-window-all-selected"));
    }
    // Nothing keeps the canvas of a window that has gone.
    EXPECT_EQ(doc->view(), nullptr);
    EXPECT_EQ(selection.currentView(), nullptr);
}

TEST_F(QVDocumentWindowTest, ClosingAnEditedPlotAsksAndCancelKeepsItOpen)
{
    auto doc = plotWithBox();
    QVDocumentController controller;
    controller.addDocument(doc);
    QVDocumentWindows windows(controller);
    windows.setQuitsWithLastWindow(false);
    windows.showDocument(doc);
    QVDocumentWindow *window = windows.windows().first();
    doc->changeDocumentInfo(QStringLiteral("Edited"), QStringLiteral("title"));
    RunLoop::runUntilIdle();
    EXPECT_TRUE(window->isWindowModified());

    dialogs.answerAlert(1); // Cancel
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().first().buttons.value(dialogs.alerts().first().defaultButton), "Save");
    EXPECT_EQ(windows.windows().size(), 1);
    EXPECT_EQ(controller.documents().size(), 1);

    dialogs.answerAlert(2); // Don't Save
    EXPECT_TRUE(window->close());
    RunLoop::runUntilIdle();
    EXPECT_TRUE(windows.windows().isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(doc->windowSide(), nullptr);
}

TEST_F(QVDocumentWindowTest, SaveAsEitherFormatAndASecondSaveWritesTheSameBytes)
{
    registerApplicationClasses();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto doc = plotWithBox();
    QVDocumentWindow window(doc);
    showAndWait(window);
    doc->changeDocumentInfo(QStringLiteral("Saved"), QStringLiteral("title"));
    RunLoop::runUntilIdle();

    const QString xml = folder.filePath("plot.qvxplot");
    dialogs.answerSavePanel(SavePanelResult{xml, 0});
    ASSERT_TRUE(window.saveDocumentAs());
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("plot[*]"));
    QFile first(xml);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();
    ASSERT_TRUE(window.saveDocumentInteractively());
    QFile second(xml);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);

    const QString binary = folder.filePath("plot.qvplot");
    dialogs.answerSavePanel(SavePanelResult{binary, 1});
    ASSERT_TRUE(window.saveDocumentAs());
    QVDocument reopened;
    QVDocumentError error;
    ASSERT_TRUE(
        reopened.readFromURL(QUrl::fromLocalFile(binary), QVDocumentController::plotTypeName(), &error))
        << error.failureReason.toStdString();
    ASSERT_EQ(reopened.layerManager()->selectableObjects().size(), 1);
    EXPECT_EQ(reopened.layerManager()->selectableObjects().first()->bounds(),
              doc->layerManager()->selectableObjects().first()->bounds());

    // A cancelled panel saves nothing.
    dialogs.answerSavePanel(std::nullopt);
    EXPECT_FALSE(window.saveDocumentAs());
}

TEST_F(QVDocumentWindowTest, APlotOpenedAndSavedAgainAndAgainComesBackWhereItWasScrolled)
{
    // A plot scrolled as a designer leaves it, rulers on; opened through the program and saved
    // unchanged five times in each format, it shows the same part of the plan every time, and the
    // file keeps that place. The page is larger than the window both ways, or as narrow as the
    // window shows whole, where the horizontal scroller shows only while the window is laid out.
    registerApplicationClasses();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *plot;
        QSizeF page;
        QPoint bars;
    } plots[] = {
        {"larger both ways", QSizeF(3000, 2000), QPoint(700, 500)},
        {"as narrow as the window", QSizeF(360, 1500), QPoint(0, 100)},
        {"as narrow as the window, at its top", QSizeF(360, 1500), QPoint(0, 0)},
    };
    for (const auto &plot : plots)
        for (const int format : {0, 1}) {
            SCOPED_TRACE(testing::Message() << plot.plot << (format ? ", binary" : ", XML"));
            const QString path = folder.filePath(format ? "scrolled.qvplot" : "scrolled.qvxplot");
            QRectF scrolled;
            {
                ProgramWindows program;
                auto doc = plotWithBox();
                doc->world()->setDocumentSize(plot.page);
                doc->qvviewSettings()->setShowRulers(true);
                QVDocumentWindow *window = program.show(doc);
                ASSERT_NE(window, nullptr);
                window->resize(700, 480);
                RunLoop::runUntilIdle();
                QVViewScrollArea *area = window->scrollArea();
                area->horizontalScrollBar()->setValue(plot.bars.x());
                area->verticalScrollBar()->setValue(plot.bars.y());
                RunLoop::runUntilIdle();
                ASSERT_EQ(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
                          plot.bars);
                scrolled = window->documentVisibleRect();
                dialogs.answerSavePanel(SavePanelResult{path, format});
                ASSERT_TRUE(window->saveDocumentAs());
                window->close();
                RunLoop::runUntilIdle();
            }
            for (int round = 1; round <= 5; ++round) {
                SCOPED_TRACE(round);
                ProgramWindows program;
                program.controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
                program.controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), true, {});
                RunLoop::runUntilIdle();
                ASSERT_EQ(program.windows.windows().size(), 1);
                QVDocumentWindow *window = program.windows.windows().first();
                showAndWait(*window);
                QVViewScrollArea *area = window->scrollArea();
                EXPECT_EQ(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
                          plot.bars);
                EXPECT_EQ(window->documentVisibleRect(), scrolled);
                ASSERT_TRUE(window->saveDocumentInteractively());
                window->close();
                RunLoop::runUntilIdle();
                // What the file holds, read without a window.
                QVDocument saved;
                QVDocumentError error;
                ASSERT_TRUE(saved.readFromURL(QUrl::fromLocalFile(path),
                                              format ? QVDocumentController::plotTypeName()
                                                     : QVDocumentController::xmlTypeName(),
                                              &error))
                    << error.failureReason.toStdString();
                EXPECT_EQ(saved.qvviewSettings()->documentVisibleRect(), scrolled);
            }
        }
}

TEST_F(QVDocumentWindowTest, TheProgressPanelShowsOnceAndEndsFromAnyThread)
{
    auto doc = plotWithBox();
    QVDocumentWindow window(doc);
    doc->endProcessHUD(); // none shown: harmless
    RunLoop::runUntilIdle();
    doc->beginProcessHUD();
    ZQProcessHUDController *hud = window.hud();
    ASSERT_NE(hud, nullptr);
    doc->beginProcessHUD();
    EXPECT_EQ(window.hud(), hud);
    // The end from a worker, and a second one, close it once on the main thread.
    std::thread worker([&doc] { doc->endProcessHUD(); });
    worker.join();
    EXPECT_EQ(window.hud(), hud);
    doc->endProcessHUD();
    RunLoop::runUntilIdle();
    EXPECT_EQ(window.hud(), nullptr);
}

TEST_F(QVDocumentWindowTest, AReportTabLeavesTheMenusAndExportWithThePlanCanvas)
{
    auto doc = plotWithBox();
    const QVReportRef report = QVReport::reportWithXMLObject(
        *ZQXMLObject::rootWithString(QStringLiteral("<qvreport><title>Channel Hookup</title></qvreport>")));
    doc->reports()->addReport(report);
    QVDocumentWindow window(doc);
    showAndWait(window);
    window.aux()->windowDelegate().showReport(report);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(window.tabBar()->isVisible());
    EXPECT_EQ(window.selectedTabIndex(), 1);
    ASSERT_EQ(window.tabs().size(), 2);
    EXPECT_EQ(window.tabs().at(1).kind, QVDocumentWindowSide::Tab::Report);
    EXPECT_EQ(window.selectedTabView(), nullptr);
    EXPECT_EQ(window.firstResponderView(), window.view());

    window.selectTabAtIndex(0);
    EXPECT_EQ(window.selectedTabView(), window.view());
}

TEST_F(QVDocumentWindowTest, KeysFollowTheStateOfNowNotOfTheLastOpening)
{
    auto doc = plotWithBox();
    QVShape *box = doc->currentLayer()->objects().first().get();
    QVDocumentWindow window(doc);
    focusCanvas(window);
    // The Edit menu opened once with nothing to undo: Undo and Redo were disabled then.
    Q_EMIT window.menuTitled(QStringLiteral("Edit"))->aboutToShow();
    ASSERT_FALSE(menuItem(window, QStringLiteral("redo:"))->isEnabled());
    const QKeySequence undo = menuItem(window, QStringLiteral("undo:"))->shortcut();
    const QKeySequence redo = menuItem(window, QStringLiteral("redo:"))->shortcut();

    press(window, menuItem(window, QStringLiteral("selectAll:"))->shortcut());
    ASSERT_EQ(QVSelectionManager::selectionManagerOf(*doc)->selectionCount(), 1);
    press(window, menuItem(window, QStringLiteral("lock:"))->shortcut());
    ASSERT_TRUE(box->isLocked());
    press(window, menuItem(window, QStringLiteral("unlock:"))->shortcut());
    ASSERT_FALSE(box->isLocked());
    press(window, undo);
    EXPECT_TRUE(box->isLocked());
    press(window, undo);
    EXPECT_FALSE(box->isLocked());
    press(window, redo);
    EXPECT_TRUE(box->isLocked()) << "the redo key works without the Edit menu opened again";
    press(window, redo);
    EXPECT_FALSE(box->isLocked());
    // Nothing left to redo: the key does nothing.
    press(window, redo);
    EXPECT_FALSE(box->isLocked());
    EXPECT_FALSE(doc->undoManager()->canRedo());
}

TEST_F(QVDocumentWindowTest, TheRunLastScriptKeyWorksBeforeTheScriptsMenuWasOpened)
{
    QTemporaryDir home;
    Paths::setUserFolderLocationsForTesting(home.path() + "/user", QString());
    const QString script = home.path() + "/user/scripts/Patch.scpt";
    QDir().mkpath(QFileInfo(script).path());
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("script");
    file.close();

    ProgramWindows program;
    program.delegate.applicationWillFinishLaunching();
    // Run once since launch: the menu that launch filled has no run-last item yet.
    UserDefaults::standard().setObject(script, QVScriptManager::LastScriptPathDefault);
    QVDocumentWindow *window = program.show(std::make_shared<QVDocument>());
    ASSERT_NE(window, nullptr);
    focusCanvas(*window);

    dialogs.answerAlert(0);
    press(*window, QKeySequence(Qt::CTRL | Qt::Key_Slash));
    ASSERT_EQ(dialogs.alerts().size(), 1) << "the script ran";
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains(QStringLiteral("Patch.scpt")));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
    program.delegate.applicationWillTerminate();
}

} // namespace
