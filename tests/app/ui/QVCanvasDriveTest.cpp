// Drives the document window as a user would, with real Qt mouse and key events: choose a tool in
// the palette, draw, select, drag, nudge, type a text field in place, undo and redo. Pictures of
// each stage are written for looking at.
#include "Screenshot.h"

#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextfield.h"

#include <QApplication>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

TEST(QVCanvasDriveTest, DrawSelectDragNudgeTypeUndoRedoInTheWindow)
{
    registerTextShapeClasses();
    QVSelectionManager::registerWithDocuments();
    auto doc = std::make_shared<QVDocument>();
    doc->qvviewSettings()->setZoom(1);
    QVDocumentWindow window(doc);
    window.resize(820, 620);
    QVToolsPalette *palette = window.toolsPalette();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunLoop::runUntilIdle();
    QVViewScrollArea *area = window.scrollArea();
    QWidget *canvas = area->viewport();
    area->scrollToPoint(QPointF(0, 0));
    const auto pixel = [&](double x, double y) {
        return area->documentTransform().map(QPointF(x, y)).toPoint();
    };
    QVLayer *layer = doc->currentLayer();
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);
    UndoManager &undo = *doc->undoManager();

    // A rectangle with the rectangle tool.
    QTest::mouseClick(palette->cellButton(2), Qt::LeftButton);
    ASSERT_EQ(palette->tools().tool(), 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixel(60, 60));
    QTest::mouseMove(canvas, pixel(200, 140));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixel(200, 140));
    ASSERT_EQ(layer->objects().size(), 1);
    const std::shared_ptr<QVShape> box = layer->objects().first();
    EXPECT_NEAR(box->size().width(), 140, 1);
    EXPECT_EQ(palette->tools().tool(), 0) << "a one-shot tool goes back to the arrow";
    saveScreenshot(window, QStringLiteral("canvas_drive_1_drawn"));

    // Drag it by 40 points after the drag delay, then nudge it up with the arrow key.
    selection.deselectAllSendChange(true);
    const QPointF before = box->location();
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixel(100, 100));
    EXPECT_TRUE(selection.objectIsSelected(box.get()));
    QTest::mouseMove(canvas, pixel(120, 100), 300);
    QTest::mouseMove(canvas, pixel(140, 100), 20);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixel(140, 100), 20);
    EXPECT_NEAR(box->location().x() - before.x(), 40, 1);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Up);
    EXPECT_NEAR(box->location().y() - before.y(), 1, 1e-9);
    saveScreenshot(window, QStringLiteral("canvas_drive_2_dragged"));

    // A text field: click with the text tool, type, click elsewhere.
    QTest::mouseClick(palette->cellButton(7), Qt::LeftButton);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(300, 300));
    ASSERT_TRUE(window.view()->editingField());
    auto *editor = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the line editor has the keyboard";
    QTest::keyClicks(editor, QStringLiteral("FOH truss"));
    saveScreenshot(window, QStringLiteral("canvas_drive_3_typing"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixel(500, 500));
    EXPECT_FALSE(window.view()->editingField());
    auto *field = dynamic_cast<QVTextfield *>(layer->objects().last().get());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("FOH truss"));
    saveScreenshot(window, QStringLiteral("canvas_drive_4_typed"));

    // Undo back to the empty page, then redo the rectangle.
    while (undo.canUndo())
        undo.undo();
    EXPECT_TRUE(layer->objects().isEmpty());
    undo.redo();
    EXPECT_EQ(layer->objects().size(), 1);
    saveScreenshot(window, QStringLiteral("canvas_drive_5_undone_redone"));
}

} // namespace
