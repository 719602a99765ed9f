// A report tab's table as the user works in it: selecting rows selects exactly their instruments
// on the plot with one "selectionChange" (a heading row selects nothing, and alone deselects
// everything); switching to the tab selects the rows of the plot's selection and scrolls to the
// first; a cell edited with line feeds grows its row to rowHeight × (n + 1) + 2n and takes the
// report's height again when the edit ends.
#include "../../instruments/InstrumentFixture.h"

#include "NotificationRecorder.h"

#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentSelection.h"
#include "platform/TableDataSourceModel.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportPages.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportTableView.h"
#include "reports/ui/QVReportView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTest>

namespace
{

// Fixture for a light list report open in a tab controller. SetUp sorts the report's row indexes
// into lights and everything else, and the tests take lightRows.at(i) to be the row of
// lights.at(i), so a change to the report's sorting or headings can break that pairing.
class QVReportWindowTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        QVReportView::registerSurfaceMaker();
        report = QVLightListReport::defaultReport();
        report->setTitle(QStringLiteral("Hookup"));
        report->setColumns({QVReportColumn::columnWithKey(QStringLiteral("num")),
                            QVReportColumn::columnWithKey(QStringLiteral("use"))});
        auto pipe = newPosition("Pipe", QPointF(0, 100), QPointF(400, 100));
        for (const char *num : {"1", "2", "3", "4"}) {
            // All four lights stand at the same point; only their "num" tells them apart.
            auto light = lightOn(pipe.get(), QPointF(50, 100));
            light->setInfo(QLatin1String(num), QStringLiteral("num"));
            lights << light;
        }
        settle();
        // The controller is given the document alone, so the report has to be pushed before
        // initWithDocument.
        document->reports()->pushReport(report);
        controller = QVReportWindowController::initWithDocument(*document);
        ASSERT_TRUE(controller);
        view = dynamic_cast<QVReportView *>(controller->surface());
        ASSERT_NE(view, nullptr);
        view->show();
        table = view->table();
        // A row that doesn't cast to QVLight counts as a heading. The indexes are taken once, so
        // they hold only while the report keeps its rows in this order.
        for (qint64 i = 0; i < report->rows().size(); ++i) {
            if (dynamic_cast<QVLight *>(report->rows().at(i).get()))
                lightRows << i;
            else
                otherRows << i;
        }
        ASSERT_EQ(lightRows.size(), 4);
        ASSERT_FALSE(otherRows.isEmpty()) << "a heading row";
    }
    // The tab is closed and the controller released while the base fixture's document still
    // exists.
    void TearDown() override
    {
        controller->tabClosed();
        controller.reset();
        InstrumentFixture::TearDown();
    }

    QList<const QVShape *> plotSelection() const
    {
        QList<const QVShape *> shapes;
        for (const auto &shape : document->selectionManager()->selection())
            shapes << shape.get();
        return shapes;
    }
    // Sorted, so that comparisons don't depend on the order in which the table reports its
    // selection.
    QList<qint64> selectedRows() const
    {
        QList<qint64> rows = table->selectedRowIndexes();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    QVReportRef report;
    QList<std::shared_ptr<QVLight>> lights;
    std::shared_ptr<QVReportWindowController> controller;
    // Both pointers come from the controller's surface and are not owned here.
    QVReportView *view = nullptr;
    QVReportTableView *table = nullptr;
    QList<qint64> lightRows, otherRows;
};

TEST_F(QVReportWindowTest, SelectionCrossesBetweenRowsAndPlotBothWays)
{
    // Runs what SetUp left pending, so that the recorder counts only changes made below.
    RunLoop::runUntilIdle();
    NotificationRecorder changes(QVDocumentSelection::SelectionChangeNotification);
    // Four rows, one of them a heading, give three shapes; light 1 is left out to show that a row
    // between selected ones isn't taken along.
    table->selectRows({lightRows.at(0), otherRows.first(), lightRows.at(2), lightRows.at(3)});
    RunLoop::runUntilIdle();
    EXPECT_EQ(plotSelection().size(), 3);
    for (const int i : {0, 2, 3})
        EXPECT_TRUE(document->selectionManager()->objectIsSelected(lights.at(i).get())) << i;
    EXPECT_EQ(changes.count(), 1);

    table->selectRows({otherRows.first()});
    RunLoop::runUntilIdle();
    EXPECT_TRUE(plotSelection().isEmpty()) << "only a heading row";

    // Selected on the plot, then the tab selected: their rows, the first scrolled to.
    document->selectionManager()->setSelection({lights.at(3), lights.at(1)});
    RunLoop::runUntilIdle();
    // Counted after the run loop has delivered the plot's own change, so any later increase would
    // come from switching to the tab.
    const qsizetype before = changes.count();
    controller->tabSelected();
    RunLoop::runUntilIdle();
    // Selected as light 3, then light 1, but the current row is the topmost one, not the first
    // selected.
    EXPECT_EQ(selectedRows(), (QList<qint64>{lightRows.at(1), lightRows.at(3)}));
    EXPECT_EQ(table->currentIndex().row(), lightRows.at(1));
    EXPECT_EQ(plotSelection().size(), 2) << "taking the plot's selection sends nothing back";
    EXPECT_EQ(changes.count(), before);
}

TEST_F(QVReportWindowTest, AnEditedRowGrowsWithItsLinesAndThenTakesTheReportsHeight)
{
    // The second light's row, so that Return has a row below to go on to.
    const int row = int(lightRows.at(1));
    const QModelIndex cell = table->model()->index(row, 1);
    ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto *editor = table->findChild<QPlainTextEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    EXPECT_TRUE(controller->editingStarted());
    const double spacing = QVReportPages::IntercellSpacingHeight;
    const double rowHeight = report->rowHeight();

    QTest::keyClicks(editor, QStringLiteral("Wash"));
    // Return with Alt or Shift puts a line feed into the text; Return alone ends the edit.
    QTest::keyClick(editor, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(editor, QStringLiteral("Left"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor->toPlainText(), "Wash\nLeft\n");
    // Two line feeds, so n = 2: rowHeight × 3 + 2 × 2. The last line counts although it is still
    // empty.
    EXPECT_DOUBLE_EQ(controller->heightOfRow(row), 3 * rowHeight + 4);
    // The table's row adds the spacing between cells and rounds to whole pixels; the controller's
    // height and the focus frame leave the spacing out.
    EXPECT_EQ(table->rowHeight(row), int(std::lround(3 * rowHeight + 4 + spacing)));
    EXPECT_DOUBLE_EQ(controller->focusFrame().height(), 3 * rowHeight + 4);
    EXPECT_EQ(editor->height(), int(std::lround(3 * rowHeight + 4)));

    // Return ends the edit (and goes on in the next row): the row takes the report's height,
    // which the edit's line feeds changed.
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit ends only after the key's event, so pending events must run before the results are
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(lights.at(1)->infoForKey(QStringLiteral("use")), "Wash\nLeft\n");
    // Still three lines, but without the 4 extra that editing adds: with a rowHeight of 16, 48
    // instead of 52.
    EXPECT_DOUBLE_EQ(report->heightForRow(row), 3 * rowHeight);
    EXPECT_EQ(table->rowHeight(row), int(std::lround(report->heightForRow(row) + spacing)));
    // Found by focus, since a search among the table's children might still meet the editor just
    // ended.
    auto *next = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr) << "editing the next row";
    // Escape ends the edit without opening another, which leaves no edited row and an empty focus
    // frame.
    QTest::keyClick(next, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(controller->editingStarted());
    EXPECT_TRUE(controller->focusFrame().isEmpty());
}

} // namespace
