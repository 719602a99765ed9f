// Guards the report's table on screen: it is the report's table while it shows it (its page
// height the printed pages'), rows as tall as the report lays them out, the page-edge guide
// gone at once when hidden, Return going on editing the same column in the next row (and ending
// in the last), a column moved in the table, undone and redone, keeping the report's order, and
// the plan's letter keys reaching the inspector with the table's window while objects are selected,
// a column title wider than its column shown ending in "…", never cut mid-letter, and a cell
// wider than its column drawn a line for each line feed, each ending in "…" within its cell and
// row, never wrapped over the next row.
#include "../../canvas/CanvasWindowFake.h"
#include "../../database/KeyTestSupport.h"
#include "RecordingPaintDevice.h"

#include "canvas/QVView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "shapes/QVShape.h"
#include "document/QVReport.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UndoManager.h"
#include "reports/QVReportPages.h"
#include "reports/QVReportsManager.h"
#include "reports/ui/QVReportTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The inspector's answers to keys, as the plan's services take them.
class RecordingServices : public QVViewServices
{
public:
    QStringList calls;
    QList<const void *> windows;
    void editInfoForKey(const void *window, const QString &key) override { record(window, "edit " + key); }
    void toggleTextFieldForKey(const void *window, const QString &key) override { record(window, "toggle " + key); }
    void returnKeyPressed(const void *window) override { record(window, QStringLiteral("return")); }

private:
    void record(const void *window, const QString &call)
    {
        windows << window;
        calls << call;
    }
};

class QVReportTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report = std::make_shared<QVReport>();
        report->setColumns({QVReportColumn::columnWithKey(QStringLiteral("chan"), 60),
                            QVReportColumn::columnWithKey(QStringLiteral("use"), 80),
                            QVReportColumn::columnWithKey(QStringLiteral("dim"), 40)});
        QList<QVReportRowRef> rows;
        for (int i = 0; i < 5; ++i)
            rows << QVReportRow::rowWithInfo(QString::number(i + 1), QStringLiteral("chan"));
        report->setRows(rows);
        report->setDocument(&doc);
        table = std::make_unique<QVReportTableView>();
        table->resize(400, 300);
        table->setReport(report.get());
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    void TearDown() override { table.reset(); }

    QStringList columns() const
    {
        QStringList keys;
        for (const QVReportColumnRef &column : report->columns())
            keys << column->identifier();
        return keys;
    }

    QVDocument doc;
    QVReportRef report;
    std::unique_ptr<QVReportTableView> table;
};

} // namespace

TEST_F(QVReportTableViewTest, ItIsTheReportsTableWithThePrintedPagesHeightAndTheGuide)
{
    EXPECT_EQ(report->table(), table.get());
    EXPECT_TRUE(report->showFlag());
    EXPECT_DOUBLE_EQ(report->heightPerPage(), QVReportPages(*report).heightPerPage());
    EXPECT_GT(report->heightPerPage(), 0);
    report->setHeights({16, 32, 16, 16, 16});
    table->reloadData();
    EXPECT_EQ(table->rowHeight(1), 32 + int(QVReportPages::IntercellSpacingHeight));

    EXPECT_DOUBLE_EQ(table->guideX(), QVReportPages(*report).rightPageEdge());
    report->toggleRightEdgeLine();
    EXPECT_LT(table->guideX(), 0) << "hidden at once";
    report->toggleRightEdgeLine();
    EXPECT_GT(table->guideX(), 0);

    table->setReport(nullptr);
    EXPECT_EQ(report->table(), nullptr);
    EXPECT_FALSE(report->showFlag());
}

TEST_F(QVReportTableViewTest, ReturnGoesOnEditingTheSameColumnInTheNextRow)
{
    const QModelIndex third = table->model()->index(3, 1);
    table->setCurrentIndex(third);
    table->edit(third);
    auto *editor = table->findChild<QPlainTextEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setPlainText(QStringLiteral("Wash"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate ends the edit once the key's event is done.
    QApplication::processEvents();
    EXPECT_EQ(report->stringValueForColumnIdentifier(QStringLiteral("use"), 3), QStringLiteral("Wash"));
    EXPECT_EQ(table->currentIndex(), table->model()->index(4, 1));
    EXPECT_NE(table->indexWidget(table->model()->index(4, 1)), nullptr) << "editing row 4";

    // In the last row Return ends editing.
    editor = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setPlainText(QStringLiteral("Spot"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate ends the edit once the key's event is done.
    QApplication::processEvents();
    EXPECT_EQ(report->stringValueForColumnIdentifier(QStringLiteral("use"), 4), QStringLiteral("Spot"));
    QApplication::processEvents();
    EXPECT_EQ(table->indexWidget(table->model()->index(4, 1)), nullptr) << "no edit after the last row";
}

TEST_F(QVReportTableViewTest, AMovedColumnKeepsTheReportsOrderThroughUndoAndRedo)
{
    table->horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(columns(), (QStringList{"use", "dim", "chan"}));
    EXPECT_EQ(table->dataModel()->columnIdentifiers(), columns());
    EXPECT_EQ(table->horizontalHeader()->visualIndex(0), 0) << "the table shows the report's order";
    ASSERT_TRUE(doc.undoManager()->canUndo());
    doc.undoManager()->undo();
    EXPECT_EQ(columns(), (QStringList{"chan", "use", "dim"}));
    EXPECT_EQ(table->dataModel()->columnIdentifiers(), columns());
    ASSERT_TRUE(doc.undoManager()->canRedo());
    doc.undoManager()->redo();
    EXPECT_EQ(columns(), (QStringList{"use", "dim", "chan"}));
    EXPECT_EQ(table->dataModel()->columnIdentifiers(), columns());
}

TEST_F(QVReportTableViewTest, LetterKeysGoToTheInspectorWithTheTablesWindowWhileObjectsAreSelected)
{
    QVView plan(&doc);
    RecordingServices services;
    plan.setServices(&services);
    CanvasWindowFake side;
    side.view = &plan;
    doc.setWindowSide(&side);
    table->setCurrentIndex(table->model()->index(0, 0));

    // Nothing selected: "c" is the table's own (type-select), and nothing reaches the inspector.
    QTest::keyClick(table.get(), Qt::Key_C);
    EXPECT_TRUE(services.calls.isEmpty());

    doc.selectionManager()->setSelection({std::make_shared<QVShape>(), std::make_shared<QVShape>()});
    ASSERT_EQ(doc.selectionManager()->selectionCount(), 2);
    QTest::keyClicks(table.get(), QStringLiteral("cCk"));
    QTest::keyClick(table.get(), Qt::Key_Return);
    QTest::keyClicks(table.get(), QStringLiteral("x"));
    EXPECT_EQ(services.calls, (QStringList{"edit chan", "toggle chan", "edit color", "return"}));
    for (const void *window : services.windows)
        EXPECT_EQ(window, static_cast<const void *>(table->window()));
    doc.selectionManager()->setSelection({});
    doc.setWindowSide(nullptr);
}

TEST(QVReportTableViewTitlesTest, ATitleWiderThanItsColumnEndsInAnEllipsis)
{
    // The built-in channel list's unit number column ("num") is 20 wide: too narrow for its title.
    ensureSharedFieldDatabase();
    QVDocument doc;
    const QVReportRef report = QVReportsManager::createChannelList();
    report->setDocument(&doc);
    report->setRows({QVReportRow::rowWithInfo(QStringLiteral("7"), QStringLiteral("num"))});
    QVReportTableView table;
    table.resize(600, 300);
    table.setReport(report.get());
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const qint32 num = report->indexOfColumnForKey(QStringLiteral("num"));
    ASSERT_GE(num, 0);
    ASSERT_EQ(report->columns().at(num)->width(), 20);
    // As narrow as the header lets a section be.
    ASSERT_EQ(table.columnWidth(int(num)), std::max(20, table.horizontalHeader()->minimumSectionSize()));
    const QString title = report->headerStringForColumnKey(QStringLiteral("num"));
    ASSERT_FALSE(title.isEmpty());

    // Shortened, selected (its title bold) or not; whole again once the column is wide enough.
    for (const bool selected : {false, true}) {
        if (selected)
            table.setCurrentIndex(table.model()->index(0, int(num)));
        const QString shown = table.shownColumnTitle(int(num));
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(title.startsWith(shown.chopped(1))) << shown.toStdString();
    }
    table.setColumnWidth(int(num), 120);
    EXPECT_EQ(table.shownColumnTitle(int(num)), title);
}

TEST_F(QVReportTableViewTest, ACellWiderThanItsColumnEndsInAnEllipsisOnItsOwnRowsLines)
{
    // A long colour, the same under a line of its own, and a short value; the middle row is two
    // lines high. Nothing of a cell may wrap into, or draw over, another row.
    const QString colour = QStringLiteral("R33 L201 R02 R80 R119");
    QList<QVReportRowRef> rows;
    for (const QString &value : {colour, QStringLiteral("Wash\n") + colour, QStringLiteral("Spot")}) {
        QVReportRowRef row = QVReportRow::rowWithInfo(value, QStringLiteral("use"));
        row->setInfo(QStringLiteral("1"), QStringLiteral("chan"));
        rows << row;
    }
    report->setRows(rows);
    table->reloadData();
    ASSERT_EQ(table->rowHeight(1), 2 * table->rowHeight(0)) << "a row of two lines";
    const int use = 1;
    ASSERT_LT(table->columnWidth(use), table->fontMetrics().horizontalAdvance(colour)) << "the fixture's point";

    const QList<RecordingPaintEngine::Text> drawn = RecordingPaintDevice::textsOf(table->viewport());
    ASSERT_FALSE(drawn.isEmpty());
    const auto rowOf = [&](const QRectF &rect) {
        for (int row = 0; row < 3; ++row) {
            const QRect cells = table->visualRect(table->model()->index(row, 0));
            if (rect.top() >= cells.top() - 0.5 && rect.bottom() <= cells.bottom() + 1.5)
                return row;
        }
        return -1;
    };
    // Every text stands within one row.
    for (const RecordingPaintEngine::Text &text : drawn)
        EXPECT_GE(rowOf(text.rect), 0) << text.text.toStdString() << " crosses a row's edge";

    // The colour column's lines, each whole or ending in "…", within the cell.
    const struct {
        int row;
        QStringList lines; // as shown, "…" for a line ending in it
    } cases[] = {{0, {QStringLiteral("…")}}, {1, {QStringLiteral("Wash"), QStringLiteral("…")}}, {2, {"Spot"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const QRectF cell = table->visualRect(table->model()->index(c.row, use));
        QList<RecordingPaintEngine::Text> inCell;
        for (const RecordingPaintEngine::Text &text : drawn)
            if (cell.contains(text.rect.center()))
                inCell << text;
        std::sort(inCell.begin(), inCell.end(), [](const auto &a, const auto &b) {
            return a.rect.top() < b.rect.top() - 1 || (std::abs(a.rect.top() - b.rect.top()) <= 1 && a.rect.left() < b.rect.left());
        });
        // Pieces on one baseline are one line.
        QList<RecordingPaintEngine::Text> lines;
        for (const RecordingPaintEngine::Text &text : inCell)
            if (!lines.isEmpty() && std::abs(lines.last().rect.top() - text.rect.top()) <= 1) {
                lines.last().text += text.text;
                lines.last().rect |= text.rect;
            } else {
                lines << text;
            }
        ASSERT_EQ(lines.size(), c.lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const RecordingPaintEngine::Text &line = lines.at(i);
            if (c.lines.at(i) == QStringLiteral("…")) {
                EXPECT_TRUE(line.text.endsWith(QChar(0x2026))) << line.text.toStdString();
                EXPECT_TRUE(colour.startsWith(line.text.chopped(1))) << line.text.toStdString();
            } else {
                EXPECT_EQ(line.text, c.lines.at(i));
            }
            EXPECT_GE(line.rect.left(), cell.left() - 0.5) << line.text.toStdString();
            EXPECT_LE(line.rect.right(), cell.right() + 1.5) << line.text.toStdString();
            EXPECT_GE(line.rect.top(), cell.top() - 0.5) << line.text.toStdString();
            EXPECT_LE(line.rect.bottom(), cell.bottom() + 1.5) << line.text.toStdString();
            if (i > 0) {
                EXPECT_GE(line.rect.top(), lines.at(i - 1).rect.bottom() - 0.5) << "lines apart";
            }
        }
    }
}
