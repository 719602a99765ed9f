// The field table: a drop only reorders when it comes from the same table; the selected
// information field's font goes to the font panel and a font chosen there comes back to it; the
// warning before an optional user field is hidden comes once the cell's commit is over.
#include "database/ui/QVPropertyFieldsTableView.h"
#include "../KeyTestSupport.h"
#include "database/FieldFormat.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"

#include "common/Screenshot.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A shown table of five fields to test with. The order of the members matters: the model is built
// from the list and the view uses the model, and since members are destroyed in reverse, the view
// goes first.
struct Table {
    std::shared_ptr<QVInfoPropertyFields> list = std::make_shared<QVInfoPropertyFields>();
    QVPropertyFieldsTableModel model{list, {"key", "humanKey", "category", "font"}};
    QVPropertyFieldsTableView view;

    Table()
    {
        for (int i = 0; i < 5; ++i) {
            auto field = std::make_shared<QVInfoPropertyField>(QString::number(i), "", 1);
            // Each field gets a font size of its own, from 8 for row 0 to 12 for row 4, so a size
            // alone tells which field a font came from.
            field->setDefaultFontOfSize(8 + i);
            list->addField(field);
        }
        // The dictionary is rebuilt after the last field is added, and the model reloads only
        // then, so it sees the complete list.
        list->setFieldDictionaryWithFieldsArray();
        model.reload();
        view.setFieldsModel(&model);
        view.resize(500, 400);
        view.show();
    }
    // Gives the keys in list order as one string. As the keys are the starting positions,
    // 0,1,2,3,4 means that nothing has moved.
    QString order() const
    {
        QStringList keys;
        for (const auto &f : list->fields())
            keys << f->key();
        return keys.join(',');
    }
};

} // namespace

// The drop position is a gap between rows, not a row. The upper part of row 3 means before it (3),
// its lower part means after it (4), and a point below the last row means the end, which is 5 for
// five rows.
TEST(QVPropertyFieldsTableViewTest, DropRowFollowsThePointer)
{
    Table table;
    const QRect row3 = table.view.visualRect(table.model.index(3, 0));
    EXPECT_EQ(table.view.dropRowAt(QPoint(row3.center().x(), row3.top() + 1)), 3);
    EXPECT_EQ(table.view.dropRowAt(QPoint(row3.center().x(), row3.bottom() - 1)), 4);
    // The view is 400 high and five rows end well above 390, so this point lies on no row.
    EXPECT_EQ(table.view.dropRowAt(QPoint(10, 390)), 5);
}

TEST(QVPropertyFieldsTableViewTest, DropsFromElsewhereAreRefused)
{
    Table table;
    // The data comes from the table's own model, so its format is one the table knows. What is
    // left to refuse the drop for is its missing source.
    std::unique_ptr<QMimeData> data(table.model.mimeData({table.model.index(0, 0)}));
    const QRect row3 = table.view.visualRect(table.model.index(3, 0));
    // A constructed event has no drag source, as a drag from another table or application.
    QDropEvent drop(QPointF(row3.center()), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Scroll areas receive drops through their viewport, so the event goes there and not to the
    // view itself.
    QCoreApplication::sendEvent(table.view.viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    // A refused event alone would not show that the list was left alone, so the order is checked
    // too.
    EXPECT_EQ(table.order(), "0,1,2,3,4");
}

// Follows a font both ways. Selecting a cell sends the font of its row's field to the handler, and
// changeFont then puts a font into the selected field only.
TEST(QVPropertyFieldsTableViewTest, SelectedFieldFontGoesToThePanelAndBack)
{
    Table table;
    QList<double> shown;
    // The handler belongs to the class and holds a reference to a local list, so it has to be
    // cleared before this test returns.
    QVInfoPropertyFields::setFontPanelHandler([&shown](const QFont &font, bool isMultiple) {
        EXPECT_FALSE(isMultiple);
        shown << font.pointSizeF();
    });
    table.view.setCurrentIndex(table.model.index(2, 0));
    // The second selection is in another column: the font follows the row. Rows 2 and 4 have sizes
    // 8 + 2 = 10 and 8 + 4 = 12.
    table.view.setCurrentIndex(table.model.index(4, 1));
    EXPECT_EQ(shown, (QList<double>{10, 12}));

    const QFont chosen = FieldFormat::labelFontOfSize(21);
    // changeFont takes a function from the old font to the new one, as a font panel may change
    // only part of a font. This one ignores the old font and always answers with size 21.
    table.view.changeFont([&chosen](const QFont &) { return chosen; });
    EXPECT_EQ(table.list->infoFieldAtIndex(4)->font()->pointSizeF(), 21);
    EXPECT_EQ(table.list->infoFieldAtIndex(2)->font()->pointSizeF(), 10);
    QVInfoPropertyFields::setFontPanelHandler({});
}

namespace
{

// The first cell whose text is cut off at the table's present size, as "row, column: text".
QString firstClippedCell(const QVPropertyFieldsTableView &view)
{
    const QAbstractItemModel *model = view.model();
    // Qt's item delegate keeps the focus frame margin plus one pixel free on either side of a
    // cell's text. The same space is added here, or a cell that just cuts its text would pass.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString header = model->headerData(column, Qt::Horizontal).toString();
        // Columns are taken one at a time, the header before the cells. A header is measured with
        // the header's own font, which may differ from that of the cells.
        if (view.horizontalHeader()->sectionSize(column) <
            view.horizontalHeader()->fontMetrics().horizontalAdvance(header))
            return QStringLiteral("header %1: %2").arg(column).arg(header);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            if (view.columnWidth(column) < view.fontMetrics().horizontalAdvance(text) + margin)
                return QStringLiteral("%1, %2: %3").arg(row).arg(column).arg(text);
        }
    }
    // An empty string means that everything fits; the test compares against that, so a failure
    // prints the offending cell.
    return {};
}

} // namespace

// Fills two tables from the field database, gives each view the size it asks for, and requires
// that no header or cell is cut off and that no horizontal scroll bar is needed.
TEST(QVPropertyFieldsTableViewTest, DefaultSizeShowsEveryCellOnOneLine)
{
    // The shared database has to be in place before its manager is dereferenced on the next line.
    ensureSharedFieldDatabase();
    const QVDatabaseManager &database = *QVDatabaseManager::sharedQVDatabaseManager();
    auto report = std::make_shared<QVPropertyFields>();
    report->mergeFieldsFromQVPropertyFields(database.reportFields(), true, false);
    auto info = std::make_shared<QVInfoPropertyFields>();
    info->mergeFieldsFromQVPropertyFields(database.lightInfoFields(), true, false);
    QVPropertyFieldsTableModel reportModel(report, {"key", "humanKey", "reportable"});
    QVPropertyFieldsTableModel infoModel(
        info, {"key", "humanKey", "reportable", "single", "inner", "numeric", "control", "category", "font"});
    // The fit is only worth checking with real contents. With an empty table the search for
    // clipped cells would find nothing and pass.
    ASSERT_GT(reportModel.rowCount(), 10);
    ASSERT_GT(infoModel.rowCount(), 20);

    const struct {
        QVPropertyFieldsTableModel *model;
        QStringList headers;
        const char *picture;
    } cases[] = {
        {&reportModel, {"Key", "Name", "Reportable"}, "QVPropertyFieldsTable-report"},
        {&infoModel,
         {"Key", "Name", "Reportable", "Single Selection", "Inside Symbol", "Numeric", "Controllable",
          "Category", "Font"},
         "QVPropertyFieldsTable-info"},
    };
    for (const auto &c : cases) {
        QVPropertyFieldsTableView view;
        view.setFieldsModel(c.model);
        // The size has to be the view's own hint, since this is the size the test makes its claim
        // about.
        view.resize(view.sizeHint());
        view.show();
        QStringList headers;
        for (int column = 0; column < c.model->columnCount(); ++column)
            headers << c.model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headers, c.headers);
        EXPECT_TRUE(view.verticalHeader()->isHidden());
        EXPECT_FALSE(view.wordWrap());
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << c.picture;
        EXPECT_EQ(firstClippedCell(view), QString()) << c.picture;
        saveScreenshot(view, QString::fromLatin1(c.picture));
    }
    // By default match compares the beginning of the text and stops at the first hit, so a size of
    // 1 means that some name in column 1 starts with these words.
    const QModelIndexList hanging =
        reportModel.match(reportModel.index(0, 1), Qt::DisplayRole, QStringLiteral("Hanging Point X"));
    EXPECT_EQ(hanging.size(), 1);
}

// Types 0 over category 2 of a user field, once answering the alert with OK and once with Cancel.
// Each time exactly one alert must come, with the cell's editor already gone. OK stores the 0,
// Cancel leaves the 2.
TEST(QVPropertyFieldsTableViewTest, TheWarningBeforeHidingAUserFieldComesOnceTheCommitIsOver)
{
    // An alert inside the table's commit would run while the commit still holds the cell's
    // editor, which its window losing the focus may delete.
    struct Recording : ScriptedDialogs {
        // Set by the test once the view exists, as the dialogs are made before it.
        std::function<bool()> editing;
        QList<bool> askedWhileEditing;
        // Notes whether the cell is still being edited at the moment the alert comes up, then lets
        // the base class give the scripted answer.
        AlertResponse runAlert(const Alert &alert, QObject *window) override
        {
            askedWhileEditing << editing();
            return ScriptedDialogs::runAlert(alert, window);
        }
    };
    for (const int button : {0, 1}) {
        SCOPED_TRACE(button == 0 ? "OK" : "Cancel");
        Recording dialogs;
        Dialogs::setShared(&dialogs);
        auto list = std::make_shared<QVInfoPropertyFields>();
        const auto field = std::make_shared<QVInfoPropertyField>("user3", "Notes", 2);
        list->addField(field);
        list->setFieldDictionaryWithFieldsArray();
        QVPropertyFieldsTableModel model(list, {"key", "category"});
        QVPropertyFieldsTableView view;
        view.setFieldsModel(&model);
        view.show();
        // For a cell being edited, indexWidget returns its editor, so null here means that the
        // editor is closed.
        dialogs.editing = [&view, &model] { return view.indexWidget(model.index(0, 1)) != nullptr; };
        // The answer is given in advance, because the alert runs inside the event loop below,
        // where the test cannot step in.
        dialogs.answerAlert(button);

        const QModelIndex category = model.index(0, 1);
        view.setCurrentIndex(category);
        view.edit(category);
        QWidget *editor = view.indexWidget(category);
        ASSERT_NE(editor, nullptr);
        // Selects the old text first, so that the typed 0 replaces the 2 and is not added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "0");
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the commit and the alert that follows it both finish before anything is checked.
        RunLoop::runUntilIdle();
        EXPECT_EQ(dialogs.askedWhileEditing, QList<bool>{false});
        EXPECT_EQ(field->categoryIntValue(), button == 0 ? 0 : 2);
        EXPECT_EQ(category.data(Qt::DisplayRole).toLongLong(), button == 0 ? 0 : 2);
        // Takes the local dialogs out of use before they are destroyed at the end of this pass.
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
    }
}
