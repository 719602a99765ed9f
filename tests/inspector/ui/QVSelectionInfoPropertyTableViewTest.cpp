// Guards the information outline as a widget: a click on a row's check box toggles the label
// through the list; an entry's row is a row height per line of its value, and while a line is
// typed the row and the focus frame round the editor grow by a row height plus 2 points; Return
// commits the typed lines once and closes the editor; a selection change closes an open editor
// unchanged; opened and closed categories are stored and come back in another outline; the
// contextual menu is empty without a selected row and otherwise lists its commands in order,
// each acting on the selected row; the double action sends the clicked row; a column title wider
// than its column ends in "…" within it.
#include "../../database/KeyTestSupport.h"
#include "../SelectionFakes.h"
#include "HeaderTitles.h"

#include "document/QVDocument.h"
#include "inspector/QVInfoOutlineCommands.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "platform/RunLoop.h"
#include "platform/ui/CheckBoxDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Notes each command as "what:key", for example "edit:chan", so one string shows both which
// command ran and for which row. The tags are the recorder's own: "edit" stands for
// doInfoDoubleClick, which serves the menu's Edit Value... and the double-click alike.
struct RecordingCommands : QVInfoOutlineCommands {
    QStringList calls;
    void note(const char *what, const Property &p)
    {
        // A command without a property is noted as "-" instead of dereferencing a null pointer.
        calls << QString::fromLatin1(what) + ":" + (p ? p->key() : "-");
    }
    void doInfoDoubleClick(const Property &p) override { note("edit", p); }
    void doPasteInfoLocationForRow(const Property &p) override { note("paste", p); }
    void doSetDefaultInfoLocationForRow(const Property &p) override { note("reset", p); }
    void doSelectInfoFieldsForRow(const Property &p) override { note("select", p); }
    void doSelectAllInfoFieldsForRow(const Property &p) override { note("selectAll", p); }
};

class QVSelectionInfoPropertyTableViewTest : public ::testing::Test
{
protected:
    // Builds an outline that follows a fake selection. The maker has to be installed before the
    // document asks for its selection manager, which the cast below checks, and the reporters are
    // set before the outline starts following, because no selection change is sent here.
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        QVDocument::setSelectionManagerMaker(
            [](QVDocument *doc) { return std::make_shared<InfoReportingSelection>(doc); });
        document = std::make_unique<QVDocument>();
        document->setKey(std::make_shared<QVKey>());
        selection = dynamic_cast<InfoReportingSelection *>(document->selectionManager());
        ASSERT_NE(selection, nullptr);
        // The two objects differ in "chan" and in its check flag, which gives a mixed check box;
        // they share a three-line "use", and "foc_x" is reported by the first alone.
        selection->selectReporters({{{"chan", "1", true}, {"use", "a\nb\nc"}, {"foc_x", "2"}},
                                    {{"chan", "2", false}, {"use", "a\nb\nc"}}});
        instrument = document->databaseManager()->categoryIndexForKey("chan");
        // The open state is kept through static calls rather than by one outline, so it is set on
        // every run: a test that collapsed this category must not decide how the next one starts.
        QVSelectionInfoProperties::setCategoryExpanded(instrument, true);

        auto *layout = new QHBoxLayout(&window);
        outline = new QVSelectionInfoPropertyTableView(&window);
        layout->addWidget(outline);
        outline->setDataSource(&list);
        outline->setCommands(&commands);
        outline->followSelectionOfDocument(document.get());
        window.resize(500, 500);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, and the editing tests type into the cell editor.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The outline is a child of the window, which is declared first and so destroyed last, after
    // the list and the document. It therefore has to let go of both here. The maker is static and
    // is reset so that later documents do not get this fake.
    void TearDown() override
    {
        outline->followSelectionOfDocument(nullptr);
        outline->setDataSource(nullptr);
        QVDocument::setSelectionManagerMaker(nullptr);
    }

    // Looks the index up anew on each call, since a plain QModelIndex must not be kept across a
    // rebuild of the list. Column 1 holds the value.
    QModelIndex item(const QString &key, int column = 1) const { return list.indexForKey(key, column); }
    // visualRect is in viewport coordinates, which is why the mouse events go to the viewport and
    // not to the outline.
    QPoint middle(const QModelIndex &index) const { return outline->visualRect(index).center(); }
    // A click, then the second press as the system delivers it.
    void doubleClick(const QModelIndex &index)
    {
        const QPoint at = middle(index);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, at, outline->viewport()->mapToGlobal(at),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its effect is there when the call returns.
        QCoreApplication::sendEvent(outline->viewport(), &second);
        QTest::mouseRelease(outline->viewport(), Qt::LeftButton, {}, at);
    }

    QWidget window;
    std::unique_ptr<QVDocument> document;
    InfoReportingSelection *selection = nullptr;
    qint64 instrument = -1;
    QVSelectionInfoProperties list;
    QVSelectionInfoPropertyTableView *outline = nullptr;
    RecordingCommands commands;
};

} // namespace

TEST_F(QVSelectionInfoPropertyTableViewTest, AClickOnTheCheckBoxTogglesTheLabel)
{
    const QModelIndex check = item("chan", QVSelectionInfoProperties::LabelColumnIndex);
    // An item in a collapsed category has an empty visual rectangle, and the click below would
    // miss it.
    ASSERT_TRUE(outline->isExpanded(check.parent()));
    // One object has the label on and the other off, hence the partial state.
    EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    QStyleOptionViewItem option;
    option.initFrom(outline);
    option.rect = outline->visualRect(check);
    // The option carries the cell's rectangle, so the delegate's own geometry gives the spot of
    // the box; the middle of the cell could lie beside it.
    const QPoint box = CheckBoxDelegate::checkRect(option).center();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, box);
    // From the mixed state a click adds the label and removes none.
    EXPECT_EQ(selection->added, QStringList{"chan"});
    EXPECT_TRUE(selection->removed.isEmpty());
    EXPECT_FALSE(outline->isEditingCell());
}

TEST_F(QVSelectionInfoPropertyTableViewTest, TheValueEditorGrowsALineAtATimeAndReturnCommits)
{
    const int line = outline->rowHeight();
    const QModelIndex use = item("use");
    EXPECT_EQ(outline->visualRect(use).height(), 3 * line) << "two line feeds: three rows";
    EXPECT_EQ(outline->visualRect(item("chan")).height(), line);

    outline->setCurrentIndex(use);
    outline->edit(use);
    auto *editor = qobject_cast<QPlainTextEdit *>(outline->indexWidget(use));
    ASSERT_NE(editor, nullptr);
    // Opening the editor alone draws no frame; it is there once something has been typed.
    EXPECT_TRUE(outline->focusFrame().isEmpty());
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "x");
    RunLoop::runUntilIdle();
    const int before = outline->focusFrame().height();
    // With a row height of 20 the frame is 3 * 20 + 4 = 64 high; the fourth line below makes it 64
    // + 20 + 2 = 86.
    EXPECT_EQ(before, 3 * line + 4);

    // Shift+Return starts a new line in the value, whereas plain Return commits.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, "d");
    QCoreApplication::processEvents();
    EXPECT_EQ(outline->focusFrame().height(), before + line + 2);
    EXPECT_EQ(editor->height(), before + line + 2);
    // Forces the layout now, so that visualRect gives the grown row.
    outline->doItemsLayout();
    EXPECT_EQ(outline->visualRect(use).height(), before + line + 2);
    EXPECT_TRUE(selection->applied.isEmpty());

    QTest::keyClick(editor, Qt::Key_Return);
    // The "x" went after the last line and the "d" onto a new one, so "a\nb\nc" became
    // "a\nb\ncx\nd". Comparing the whole list also proves that it was applied once.
    EXPECT_EQ(selection->applied, (QList<std::pair<QString, QVariant>>{{"use", "a\nb\ncx\nd"}}));
    EXPECT_FALSE(outline->isEditingCell());
    EXPECT_TRUE(outline->focusFrame().isEmpty());
    EXPECT_FALSE(list.editingStarted());
}

TEST_F(QVSelectionInfoPropertyTableViewTest, ASelectionChangeClosesAnOpenEditorUnchanged)
{
    outline->setCurrentIndex(item("chan"));
    outline->edit(item("chan"));
    auto *editor = qobject_cast<QPlainTextEdit *>(outline->indexWidget(item("chan")));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "9");
    // The new values are in place before the change is announced, because the rebuild reads them.
    selection->selectReporters({{{"chan", "7"}}});
    selection->selectionChange();
    RunLoop::runUntilIdle();
    EXPECT_FALSE(outline->isEditingCell());
    // The typed "9" must reach neither the old objects nor the new one.
    EXPECT_TRUE(selection->applied.isEmpty());
    EXPECT_EQ(item("chan").data(), "7");
    EXPECT_TRUE(outline->isExpanded(item("chan").parent())) << "the rebuild keeps the open category open";
}

TEST_F(QVSelectionInfoPropertyTableViewTest, OpenAndClosedCategoriesAreRememberedForTheNextOutline)
{
    const QModelIndex focus = item("foc_x").parent();
    const qint64 focusCategory = QVSelectionInfoProperties::categoryOfItem(focus);
    EXPECT_FALSE(outline->isExpanded(focus)) << "never opened";
    outline->expand(focus);
    EXPECT_TRUE(QVSelectionInfoProperties::categoryIsExpanded(focusCategory));
    outline->collapse(list.indexForCategory(instrument));
    EXPECT_FALSE(QVSelectionInfoProperties::categoryIsExpanded(instrument));

    // Another document's outline.
    QVSelectionInfoProperties other;
    QVSelectionInfoPropertyTableView second;
    second.setDataSource(&other);
    auto doc = std::make_unique<QVDocument>();
    doc->setKey(std::make_shared<QVKey>());
    // The cast relies on the maker from SetUp still being installed. This selection reports "chan"
    // alone, yet the focus category is expected in the list, and open.
    static_cast<InfoReportingSelection *>(doc->selectionManager())->selectReporters({{{"chan", "1"}}});
    second.followSelectionOfDocument(doc.get());
    EXPECT_TRUE(second.isExpanded(other.indexForCategory(focusCategory)));
    EXPECT_FALSE(second.isExpanded(other.indexForCategory(instrument)));
    // Locals are destroyed in reverse order, the document first, so the outline has to stop
    // following it before the scope ends.
    second.followSelectionOfDocument(nullptr);
    second.setDataSource(nullptr);
}

TEST_F(QVSelectionInfoPropertyTableViewTest, TheMenuActsOnTheSelectedRowAndTheDoubleActionOnTheClickedOne)
{
    // The menu is built from the selected row, not from the mouse position, so no event is needed.
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> empty(outline->menuForEvent(nullptr));
    EXPECT_EQ(empty->title(), "Contextual Menu");
    EXPECT_TRUE(empty->actions().isEmpty());

    // Selects the row without making it current, which shows that the menu goes by the selection.
    outline->selectionModel()->select(item("chan"),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::unique_ptr<QMenu> menu(outline->menuForEvent(nullptr));
    QStringList titles;
    for (QAction *entry : menu->actions())
        titles << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(titles, (QStringList{"Edit Value...", "Paste Field Location", "Reset Field Location", "-",
                                   "Select", "Select All", "-"}));
    for (QAction *entry : menu->actions())
        if (!entry->isSeparator())
            entry->trigger();
    EXPECT_EQ(commands.calls,
              (QStringList{"edit:chan", "paste:chan", "reset:chan", "select:chan", "selectAll:chan"}));

    commands.calls.clear();
    doubleClick(item("use", 0));
    // Exactly one entry: the first click of the pair sends nothing.
    EXPECT_EQ(commands.calls, QStringList{"edit:use"});
    EXPECT_FALSE(outline->isEditingCell()) << "the inspector decides what a double-click opens";

    // The route through the menus' chain hands the outline back.
    int routed = 0;
    outline->setDoubleAction([&](QVInfoDoubleClickTarget &target) {
        ++routed;
        // The target knows the clicked row, so the handler can pass null and the command still
        // arrives for "chan".
        target.infoDoubleClick(nullptr);
    });
    doubleClick(item("chan", 0));
    EXPECT_EQ(routed, 1);
    EXPECT_EQ(commands.calls.last(), "edit:chan");

    // editQVSelectionInfoPropertyItem opens a closed category and the value with its text selected.
    outline->collapse(item("use").parent());
    outline->editQVSelectionInfoPropertyItem(*list.propertyForItem(item("use")));
    EXPECT_TRUE(outline->isExpanded(item("use").parent()));
    auto *editor = qobject_cast<QPlainTextEdit *>(outline->indexWidget(item("use")));
    ASSERT_NE(editor, nullptr);
    // Sizes are compared because QTextCursor returns paragraph separators in place of line feeds;
    // both texts have five characters.
    EXPECT_EQ(editor->textCursor().selectedText().size(), QString("a\nb\nc").size());
    EXPECT_EQ(outline->selectedProperty()->key(), "use");
}

TEST_F(QVSelectionInfoPropertyTableViewTest, AColumnTitleWiderThanItsColumnEndsInAnEllipsisWithinIt)
{
    // The value column narrower than its title: that title is shortened, the others read whole,
    // and each stays within its section.
    outline->setValueAndCheckColumnWidths(outline->fontMetrics().horizontalAdvance(QStringLiteral("Val")),
                                          20);
    const QAbstractItemModel *model = outline->model();
    ASSERT_TRUE(model);
    const QList<HeaderTitle> drawn = drawnHeaderTitles(outline->header());
    bool shortened = false;
    for (int column = 0; column < drawn.size(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(title.toStdString());
        if (title.isEmpty())
            continue;
        const HeaderTitle &shown = drawn.at(column);
        ASSERT_FALSE(shown.text.isEmpty());
        // Half a point of tolerance allows for fractional text rectangles.
        EXPECT_GE(shown.rect.left(), shown.section.left() - 0.5);
        EXPECT_LE(shown.rect.right(), shown.section.right() + 0.5);
        if (shown.text != title) {
            EXPECT_TRUE(shown.text.endsWith(QChar(0x2026))) << shown.text.toStdString();
            // Without its last character the drawn text must be the beginning of the title: "Va…"
            // leaves "Va".
            EXPECT_TRUE(title.startsWith(shown.text.chopped(1))) << shown.text.toStdString();
            shortened = true;
        }
    }
    // Without this the loop would also pass if every title fitted or none were drawn.
    EXPECT_TRUE(shortened) << "the fixture's point: a title wider than its column";
}
