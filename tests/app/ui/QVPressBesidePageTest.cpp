// Presses in the grey area beside the page, with real mouse events on the plot window's canvas and
// on a section window's sheet: whatever the tool, nothing is made, set or moved there, and the
// plot gets no change mark and no undo step; the arrow's marquee still starts there and selects
// what it reaches on the page.
#include "DocumentWindowPlot.h"

#include "app/QVClassRegistration.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVSectionLayer.h"
#include "platform/UndoManager.h"
#include "sections/QVSectionView.h"

#include <QToolButton>

namespace
{

class QVPressBesidePageTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
        InstrumentFixture::SetUp();
        program.controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
        // A page narrower and lower than the window: the canvas shows grey beside and below it.
        document->world()->setDocumentSize(QSizeF(400, 300));
        document->qvviewSettings()->setZoom(1);
        document->qvviewSettings()->setShowInspector(false);
        pipe = newPosition(QStringLiteral("1st Electric"), QPointF(100, 150), QPointF(300, 150));
        light = lightOn(pipe.get(), QPointF(200, 150));
        // Stored beyond the page's right edge, as plots made before may hold.
        beyond = std::make_shared<QVShape>();
        beyond->initWithDefaults();
        document->currentLayer()->addObject(beyond);
        beyond->setLocation(QPointF(450, 100));
        beyond->setSize(QSizeF(40, 40));
        beyond->setIsCreating(false);
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        program.closeAll();
        InstrumentFixture::TearDown();
    }

    // Everything on the plan and the sheets, each object by its class and frame.
    QStringList objects() const
    {
        QStringList all;
        for (const QVLayerRef &layer : document->layerManager()->layers())
            for (const QVShapeRef &object : layer->objects()) {
                const QRectF frame = object->bounds();
                all << QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(object->className())
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
            }
        const QVLayerManager &layers = *document->layerManager();
        for (QVSectionLayer *sheet : {layers.frontSectionLayer(), layers.sideSectionLayer()})
            if (sheet)
                for (const QVShapeRef &object : sheet->objects())
                    all << QStringLiteral("sheet %1").arg(object->className());
        return all;
    }

    ProgramWindows program;
    std::shared_ptr<QVPosition> pipe;
    std::shared_ptr<QVLight> light;
    std::shared_ptr<QVShape> beyond;
};

// A press, a drag and a release as the user gives them, from one point to another on the widget.
void dragOn(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // Past the delay before an existing object follows the mouse.
    QTest::mouseMove(widget, (from + to) / 2, 300);
    QTest::mouseMove(widget, to, 20);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to, 20);
    RunLoop::runUntilIdle();
}

TEST_F(QVPressBesidePageTest, NoToolMakesOrMovesAnythingBesideThePage)
{
    QVDocumentWindow *window = program.showSized(*document, QSize(1000, 700));
    ASSERT_NE(window, nullptr);
    QVViewScrollArea *area = window->scrollArea();
    QWidget *canvas = area->viewport();
    RunLoop::runUntilIdle();
    const auto pixel = [&](double x, double y) {
        return area->documentTransform().map(QPointF(x, y)).toPoint();
    };
    ASSERT_TRUE(canvas->rect().contains(pixel(600, 150))) << "the grey area right of the page is in view";
    ASSERT_TRUE(canvas->rect().contains(pixel(200, -60))) << "and the one below it";
    QVToolsPalette *palette = window->toolsPalette();
    UndoManager &undo = *document->undoManager();
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*document);

    const QStringList before = objects();
    const struct {
        const char *what;
        int tool;
        QPointF from, to;
    } presses[] = {
        {"instrument click right of the page", QVToolPalette::LightTool, {600, 150}, {600, 150}},
        {"instrument drag onto the page", QVToolPalette::LightTool, {600, 150}, {200, 100}},
        {"rectangle drag right of the page", QVToolPalette::RectangleTool, {500, 60}, {650, 200}},
        {"rectangle drag from below the page onto it", QVToolPalette::RectangleTool, {200, -60}, {250, 50}},
        {"oval drag", QVToolPalette::OvalTool, {520, 60}, {600, 120}},
        {"hanging position drag", QVToolPalette::PositionTool, {520, 60}, {700, 60}},
        {"line drag", QVToolPalette::LineTool, {520, 60}, {700, 90}},
        {"text click", QVToolPalette::TextTool, {600, 150}, {600, 150}},
        {"arrow drag of the object stored beyond the page", QVToolPalette::ArrowTool, {470, 120}, {300, 120}},
    };
    for (const auto &press : presses) {
        SCOPED_TRACE(press.what);
        selection.deselectAllSendChange(true);
        RunLoop::runUntilIdle();
        undo.removeAllActions();
        document->updateChangeCount(QVDocument::ChangeCleared);
        QTest::mouseClick(palette->cellButton(press.tool), Qt::LeftButton);
        ASSERT_EQ(palette->tools().tool(), press.tool);
        if (press.from == press.to) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(press.from.x(), press.from.y()));
            RunLoop::runUntilIdle();
        } else {
            dragOn(canvas, pixel(press.from.x(), press.from.y()), pixel(press.to.x(), press.to.y()));
        }
        EXPECT_EQ(objects(), before);
        EXPECT_EQ(window->view()->editingField(), nullptr) << "no text opened for typing";
        // The arrow's marquee may select, which is a step of its own; nothing else leaves one.
        if (press.tool != QVToolPalette::ArrowTool) {
            EXPECT_FALSE(undo.canUndo()) << undo.undoActionName().toStdString();
            EXPECT_FALSE(document->isDocumentEdited());
        }
        QTest::mouseClick(palette->cellButton(QVToolPalette::ArrowTool), Qt::LeftButton);
    }

    // The arrow's marquee starts beside the page and selects what it reaches, the instrument
    // on the page among them; it moves nothing.
    selection.deselectAllSendChange(true);
    RunLoop::runUntilIdle();
    dragOn(canvas, pixel(560, 200), pixel(180, 130));
    EXPECT_EQ(objects(), before);
    EXPECT_TRUE(selection.objectIsSelected(light.get()));

    // Next Click Sets > Origin, then a click beside the page: the origin stays; a click on the
    // page then sets it.
    const QPointF origin = document->world()->origin();
    selection.deselectAllSendChange(true);
    RunLoop::runUntilIdle();
    choose(*window, QStringLiteral("nextClickSetsOrigin:"));
    ASSERT_EQ(window->view()->clickSetsPoint(), QVView::ClickSetsOrigin);
    document->updateChangeCount(QVDocument::ChangeCleared);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(600, 150));
    RunLoop::runUntilIdle();
    EXPECT_EQ(document->world()->origin(), origin);
    EXPECT_FALSE(document->isDocumentEdited());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(120, 80));
    RunLoop::runUntilIdle();
    EXPECT_NEAR(document->world()->origin().x(), 120, 1);
    EXPECT_NEAR(document->world()->origin().y(), 80, 1);

    // Next Click Sets > Focus Point with the instrument selected: a click beside the page leaves
    // its focus alone.
    selection.setSelection({light});
    RunLoop::runUntilIdle();
    const QVPoint3d focus = light->focusForBeam3d();
    choose(*window, QStringLiteral("nextClickSetsFocusPoint:"));
    ASSERT_EQ(window->view()->clickSetsPoint(), QVView::ClickSetsFocusPoint);
    undo.removeAllActions();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(600, 150));
    RunLoop::runUntilIdle();
    EXPECT_TRUE(light->focusForBeam3d().isEqualToPoint(focus));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(QVPressBesidePageTest, NoToolMakesAnythingBesideASectionSheet)
{
    const std::shared_ptr<QVDocument> plot(document.get(), [](QVDocument *) {});
    QVDocumentWindow *window = program.show(plot);
    ASSERT_NE(window, nullptr);
    choose(*window, QStringLiteral("showFrontSectionInWindow:"));
    QVSectionWindow *sectionWindow = shownSectionWindow();
    ASSERT_NE(sectionWindow, nullptr);
    sectionWindow->resize(1400, 700);
    RunLoop::runUntilIdle();
    QVViewScrollArea *area = sectionWindow->scrollArea();
    auto *view = dynamic_cast<QVSectionView *>(area->view());
    ASSERT_NE(view, nullptr);
    const QRectF sheet = view->viewBounds();
    const auto pixel = [&](double x, double y) {
        return area->documentTransform().map(QPointF(x, y)).toPoint();
    };
    const QPoint right = pixel(sheet.right() + 60, sheet.center().y());
    ASSERT_TRUE(area->viewport()->rect().contains(right)) << "the grey area right of the sheet is in view";
    QVToolsPalette *palette = window->toolsPalette();
    UndoManager &undo = *document->undoManager();
    const QStringList before = objects();

    for (const int tool : {int(QVToolPalette::LightTool), int(QVToolPalette::RectangleTool),
                           int(QVToolPalette::LineTool), int(QVToolPalette::TextTool)}) {
        SCOPED_TRACE(tool);
        undo.removeAllActions();
        document->updateChangeCount(QVDocument::ChangeCleared);
        palette->tools().setToolAtIndex(tool);
        dragOn(area->viewport(), right, right + QPoint(40, 30));
        EXPECT_EQ(objects(), before);
        EXPECT_FALSE(undo.canUndo()) << undo.undoActionName().toStdString();
        EXPECT_FALSE(document->isDocumentEdited());
    }
    sectionWindow->close();
    RunLoop::runUntilIdle();
}

} // namespace
