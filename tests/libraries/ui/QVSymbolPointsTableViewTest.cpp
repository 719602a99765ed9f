// The points table: deleting a selection removes exactly the selected points; Return moves the
// edit down a row (never past the last); undo and redo announce "selected_symbol_changed"; the
// clipboard carries one point and nothing else is pasted; every command waits for a symbol.
#include "libraries/SymbolEditingSupport.h"

#include "libraries/QVSymbolPointsTableModel.h"
#include "libraries/ui/QVSymbolPointsTableView.h"
#include "platform/KeyedArchiver.h"
#include "platform/UndoManager.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Ties a table to an owner that holds the symbol being edited and its undo manager. The symbol
// starts with six points whose x equals their row, 0 to 5, so a list of x values shows which
// points are left. The owner is declared first and so outlives the table.
struct TableFixture {
    TableFixture()
    {
        table.setOwner(&owner);
        table.resize(300, 300);
    }
    // The old selection is cleared once and the rows are then added one by one, so they need not
    // be adjacent or in order.
    void select(std::initializer_list<int> rows)
    {
        table.clearSelection();
        for (int row : rows)
            table.selectionModel()->select(table.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Finds the column by its identifier, so the tests do not depend on the order of the columns.
    QModelIndex cell(int row, const QString &column) const
    {
        return table.model()->index(row, QVSymbolPointsTableModel::columnForIdentifier(column));
    }
    SymbolOwner owner;
    QVSymbolPointsTableView table;
};

// A clipboard entry that is not ours.
void putTextOnTheClipboard()
{
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setText(QStringLiteral("not a point"));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(QVSymbolPointsTableViewTest, DeletingTheSelectionRemovesExactlyThoseRows)
{
    TableFixture f;
    // Out of order and with a gap: removing 1 first would move the others up, and rows 2 and 4
    // would then hit the wrong points. What must remain is 0, 3 and 5.
    f.select({4, 1, 2});
    f.table.deletePoint();
    EXPECT_EQ(xsOf(*f.owner.edited), (std::vector<double>{0, 3, 5}));
    EXPECT_EQ(f.table.model()->rowCount(), 3);
    // One user event, one step.
    ASSERT_TRUE(f.owner.undo.undo());
    EXPECT_EQ(xsOf(*f.owner.edited), (std::vector<double>{0, 1, 2, 3, 4, 5}));
}

TEST(QVSymbolPointsTableViewTest, AddAndInsertPlaceANewMoveTo)
{
    TableFixture f;
    // With nothing selected the new point goes to the end; with row 2 selected, insertPoint puts
    // it before that row. Both start at (0, 0).
    f.table.addPoint();
    EXPECT_EQ(pointsOf(*f.owner.edited).back(), (SymbolPoint{0, 0, 0}));
    f.select({2});
    f.table.insertPoint();
    EXPECT_EQ(xsOf(*f.owner.edited), (std::vector<double>{0, 1, 0, 2, 3, 4, 5, 0}));
    EXPECT_EQ(f.table.model()->rowCount(), 8);
}

TEST(QVSymbolPointsTableViewTest, ReturnEditsTheSameColumnOfTheNextRow)
{
    TableFixture f;
    f.table.show();
    const QModelIndex x = f.cell(4, QVMutableSymbol::XColumn);
    f.table.setCurrentIndex(x);
    f.table.edit(x);
    // indexWidget returns the open editor of a cell, or null when the cell is not being edited.
    auto *editor = qobject_cast<QLineEdit *>(f.table.indexWidget(x));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("40"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits in a queued call
    EXPECT_EQ(f.owner.edited->pointAtIndex(4)->xFloatValue(), 40);
    // Return does four things here: it writes the value, moves to the same column of row 5,
    // selects that row and opens an editor with its whole text selected, ready to be typed over.
    EXPECT_EQ(f.table.currentIndex(), f.cell(5, QVMutableSymbol::XColumn));
    EXPECT_EQ(f.table.selectedRows(), QList<int>{5});
    editor = qobject_cast<QLineEdit *>(f.table.indexWidget(f.cell(5, QVMutableSymbol::XColumn)));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("5"));

    // In the last row Return only ends the edit.
    editor->setText(QStringLiteral("50"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits in a queued call
    EXPECT_EQ(f.owner.edited->pointAtIndex(5)->xFloatValue(), 50);
    // No editor is left open, and the current cell stays in the last row instead of wrapping
    // round.
    EXPECT_FALSE(f.table.indexWidget(f.cell(5, QVMutableSymbol::XColumn)));
    EXPECT_EQ(f.table.currentIndex(), f.cell(5, QVMutableSymbol::XColumn));

    // Escape keeps its meaning: nothing is written and editing ends where it was.
    const QModelIndex y = f.cell(2, QVMutableSymbol::YColumn);
    f.table.setCurrentIndex(y);
    f.table.edit(y);
    editor = qobject_cast<QLineEdit *>(f.table.indexWidget(y));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("99"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.owner.edited->pointAtIndex(2)->yFloatValue(), 0);
    EXPECT_EQ(f.table.currentIndex(), y);
}

TEST(QVSymbolPointsTableViewTest, UndoAndRedoAnnounceTheSelectedSymbol)
{
    TableFixture f;
    f.select({0});
    f.table.deletePoint();
    // Recording starts after the deletion, so the list holds just the posts of undo and redo.
    PostedNotifications posts({QVSymbolPointsTableView::SelectedSymbolChangedNotification});
    f.table.undo();
    EXPECT_EQ(f.owner.edited->numberOfRows(), 6);
    f.table.redo();
    EXPECT_EQ(f.owner.edited->numberOfRows(), 5);
    // One post for each of the two calls, both sent by the table itself.
    const QList<std::pair<QString, const void *>> expected = {
        {QVSymbolPointsTableView::SelectedSymbolChangedNotification, &f.table},
        {QVSymbolPointsTableView::SelectedSymbolChangedNotification, &f.table},
    };
    EXPECT_EQ(posts.namesAndObjects(), expected);
    // The table follows the symbol, whoever changed it.
    EXPECT_EQ(f.table.model()->rowCount(), 5);
}

TEST(QVSymbolPointsTableViewTest, ClipboardCarriesOnePoint)
{
    TableFixture f;
    // Foreign text goes on the clipboard first, so a copy that wrongly replaced it would show.
    putTextOnTheClipboard();
    // Nothing selected: the clipboard stays as it was.
    f.table.copy();
    EXPECT_FALSE(
        QGuiApplication::clipboard()->mimeData()->hasFormat(QVSymbolPointsTableView::PointPasteboardType));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("not a point"));
    // Without a point on the clipboard paste does nothing.
    f.table.paste();
    EXPECT_EQ(f.owner.edited->numberOfRows(), 6);

    // A y of 7 makes this point unlike every other, so the pasted one can be recognised by more
    // than its x.
    f.owner.edited->pointAtIndex(3)->setYFloatValue(7);
    f.select({3});
    f.table.cut();
    EXPECT_EQ(xsOf(*f.owner.edited), (std::vector<double>{0, 1, 2, 4, 5}));
    // Paste goes in before the selected row, so the point becomes the first; without a selection
    // it is appended.
    f.select({0});
    f.table.paste();
    EXPECT_EQ(pointsOf(*f.owner.edited).front(), (SymbolPoint{3, 7, 1}));
    f.table.clearSelection();
    f.table.paste();
    EXPECT_EQ(pointsOf(*f.owner.edited).back(), (SymbolPoint{3, 7, 1}));
    // The two pastes must make separate points. If both rows shared one object, editing one would
    // change the other.
    EXPECT_NE(f.owner.edited->pointAtIndex(0), f.owner.edited->pointAtIndex(6));
}

TEST(QVSymbolPointsTableViewTest, OnlyAPointIsReadFromTheClipboard)
{
    const auto archive = [](const ArchivableRef &object) {
        return KeyedArchiver::archivedData(object).value();
    };
    const QByteArray point = archive(QVSymbolPoint::symbolPointWithX(1, 2, 1));
    // Every payload is stored under the table's own pasteboard type, so only its content can get
    // it refused. The first two are sound archives of something other than a point; the others are
    // damaged or empty.
    const std::pair<const char *, QByteArray> payloads[] = {
        {"a symbol", archive(QVSymbol::defaultSymbol())},
        {"a list", KeyedArchiver::archivedData(QVariantList{1, 2, 3}).value()},
        {"truncated", point.chopped(4)},
        {"garbage", QByteArray("\x9f\xff\x00\x01", 4)},
        {"empty", QByteArray()},
    };
    for (const auto &[name, payload] : payloads) {
        SCOPED_TRACE(name);
        QMimeData data;
        data.setData(QVSymbolPointsTableView::PointPasteboardType, payload);
        EXPECT_FALSE(QVSymbolPointsTableView::pointFromPasteboard(&data));
    }
    // The counterpart: the same type with the complete archive does give the point back, so the
    // refusals above come from the payloads.
    QMimeData data;
    data.setData(QVSymbolPointsTableView::PointPasteboardType, point);
    const QVSymbolPointPtr read = QVSymbolPointsTableView::pointFromPasteboard(&data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->yFloatValue(), 2);
}

TEST(QVSymbolPointsTableViewTest, CommandsWaitForASymbol)
{
    TableFixture f;
    // The owner stays but has no symbol. It is set again so that the table takes notice of the
    // change.
    f.owner.edited = nullptr;
    f.table.setOwner(&f.owner);
    // Each command must return without touching the missing symbol, and none may leave an undo
    // step behind.
    f.table.addPoint();
    f.table.insertPoint();
    f.table.deletePoint();
    f.table.copy();
    f.table.paste();
    f.table.cut();
    EXPECT_EQ(f.table.model()->rowCount(), 0);
    EXPECT_FALSE(f.owner.undo.canUndo());
}
