// Drives the inspector's measurement table in the document window as a new user would: two
// rectangles of different widths drawn and selected, the inspector shown with its key, the
// width row marked, a typed width committed with Return to both rectangles with the keyboard
// back on the plan, and one Undo restoring each rectangle's own width under the width's name.
// Pictures of the pane are written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/ui/QVToolsPalette.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "database/QVDatabaseManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionProperties.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVSelectionPropertyTableView.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(QVMeasurementTableWindowTest, TypedWidthGoesToBothRectanglesAndUndoesInOneStep)
{
    ensureSharedFieldDatabase();
    QVSelectionManager::registerWithDocuments();
    auto doc = std::make_shared<QVDocument>();
    doc->setKey(std::make_shared<QVKey>());
    doc->qvviewSettings()->setZoom(1);
    doc->qvviewSettings()->setShowInspector(false);
    QVDocumentWindow window(doc);
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RunLoop::runUntilIdle();
    QVViewScrollArea *area = window.scrollArea();
    area->scrollToPoint(QPointF(0, 0));
    const auto pixel = [&](double x, double y) { return area->documentTransform().map(QPointF(x, y)).toPoint(); };

    // Two rectangles, 140 and 80 points wide, with the rectangle tool; then Select All.
    for (const QRectF drag : {QRectF(40, 40, 140, 60), QRectF(40, 160, 80, 60)}) {
        QTest::mouseClick(window.toolsPalette()->cellButton(2), Qt::LeftButton);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, pixel(drag.left(), drag.top()));
        QTest::mouseMove(area->viewport(), pixel(drag.right(), drag.bottom()));
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, pixel(drag.right(), drag.bottom()));
    }
    const QList<std::shared_ptr<QVShape>> boxes = doc->currentLayer()->objects();
    ASSERT_EQ(boxes.size(), 2);
    const double widths[] = {boxes.at(0)->size().width(), boxes.at(1)->size().width()};
    ASSERT_GT(std::abs(widths[0] - widths[1]), 10);
    choose(window, QStringLiteral("selectAll:"));

    // View ▸ Inspector, by its key.
    area->setFocus();
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(window.inspectorShowing());
    ASSERT_TRUE(inspectorHasOpened(window));
    // Its tab, by the pane's button.
    auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::MeasurementTab)), Qt::LeftButton);
    QVSelectionPropertyTableView *table = window.measurementTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(window.inspectorPane()->width(), QVDocumentWindow::InspectorWidth);

    const QString widthName = doc->databaseManager()->humanKeyForGraphicKey(QVShape::WidthProperty);
    const int widthRow = int(table->dataSource()->indexOfPropertyForKey(QVShape::WidthProperty));
    ASSERT_GE(widthRow, 0);
    const QModelIndex name = table->model()->index(widthRow, 0);
    const QModelIndex value = table->model()->index(widthRow, 1);
    EXPECT_EQ(name.data().toString(), widthName + " (...)");
    // The row shows the value of the first object selected.
    const double firstWidth = QVSelectionManager::selectionManagerOf(*doc)->selection().first()->size().width();
    EXPECT_EQ(value.data().toString(), doc->world()->rulerStringFromFloat(firstWidth));
    saveScreenshot(window, QStringLiteral("measurement_1_window_marked"));
    saveScreenshot(*window.inspectorPane(), QStringLiteral("measurement_2_pane_marked"));

    // Type a width and press Return.
    table->setFocus();
    table->setCurrentIndex(value);
    QTest::keyClick(table, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(value));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    RunLoop::runUntilIdle();
    const double typed = doc->world()->floatWithUnitsObject(QStringLiteral("3"));
    for (const auto &box : boxes)
        EXPECT_NEAR(box->size().width(), typed, 1e-6);
    EXPECT_FALSE(table->isEditingCell());
    EXPECT_EQ(QApplication::focusWidget(), area) << "the keyboard is back on the plan";
    EXPECT_EQ(table->model()->index(widthRow, 0).data().toString(), widthName);
    EXPECT_EQ(table->model()->index(widthRow, 1).data().toString(), doc->world()->rulerStringFromFloat(typed));
    EXPECT_EQ(doc->undoManager()->undoActionName(), widthName);
    saveScreenshot(*window.inspectorPane(), QStringLiteral("measurement_3_pane_committed"));

    // Edit ▸ Undo: each rectangle has its own width again, and the table shows the mark again.
    choose(window, QStringLiteral("undo:"));
    EXPECT_NEAR(boxes.at(0)->size().width(), widths[0], 1e-6);
    EXPECT_NEAR(boxes.at(1)->size().width(), widths[1], 1e-6);
    EXPECT_EQ(table->model()->index(widthRow, 0).data().toString(), widthName + " (...)");
    saveScreenshot(window, QStringLiteral("measurement_4_window_undone"));
}
