// Guards the inspector's editing of information fields: Return and Tab open the value cell of the
// table on show (Tab the next row, wrapping to row 0; other tabs do nothing); a field letter
// shows the Info tab with the field open and hands the keyboard back to the window it came from;
// the capital toggles the label; the four row commands reach the selection with the row's key,
// never for a category row; the double-click opens the field's own sheet in the dispatch order
// (lists with a device table, long texts, favourite colours, beam-model data) or the cell; a
// sheet's OK applies once, Cancel nothing, a second request while it is open is ignored; and a
// sheet's result goes to the objects selected when it opened, whatever the selection became.
#include "../../database/KeyTestSupport.h"
#include "../SelectionFakes.h"
#include "ModalChooser.h"
#include "NotificationRecorder.h"

#include "database/QVListSheetController.h"
#include "database/QVListSheetRunner.h"
#include "database/QVParameterSheetController.h"
#include "document/QVDocument.h"
#include "document/QVTextViewSheetController.h"
#include "inspector/QVInspector.h"
#include "inspector/QVModelDataTextController.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "inspector/ui/QVSelectionPropertyTableView.h"
#include "platform/RunLoop.h"

#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Reports measurements as well, and keeps the row commands it is sent.
class EditingSelection : public InfoReportingSelection
{
public:
    using InfoReportingSelection::InfoReportingSelection;
    QStringList commands;
    void addToInspectableProperties(QVShapeSelectionProperties &properties) override
    {
        for (const char *key : {"x", "y", "w"})
            properties.addSelectionProperty(1.0, QString::fromLatin1(key));
    }
    void setDefaultInfoLocationForKey(const QString &key) override { commands << "reset:" + key; }
    void pasteInfoLocationForKey(const QString &key) override { commands << "paste:" + key; }
    void selectInfoFieldsForKey(const QString &key) override { commands << "select:" + key; }
    void selectAllInfoFieldsForKey(const QString &key) override { commands << "selectAll:" + key; }
};

// Answers list sheets as the user would: notes which sheet it was, then edits and presses a
// button.
class ScriptedListSheets : public QVListSheetRunner
{
public:
    QStringList sheets;
    std::function<int(QVListSheetController &)> answer;
    int runSheet(const std::shared_ptr<QVListSheetController> &controller, QObject *) override
    {
        sheets << (dynamic_cast<QVParameterSheetController *>(controller.get()) ? "ParameterListSheet"
                                                                                : "QVListSheet");
        if (answer)
            return answer(*controller);
        controller->cancelClicked();
        return 0;
    }
};

struct RecordingWindow : QVInspector::Window {
    QList<int> opened, closed;
    void setOpenSheet(int sheet, std::function<void()> cancel) override
    {
        (cancel ? opened : closed) << sheet;
    }
};

class QVInspectorInfoEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureSharedFieldDatabase();
        QVDocument::setSelectionManagerMaker(
            [](QVDocument *doc) { return std::make_shared<EditingSelection>(doc); });
        document = std::make_shared<QVDocument>();
        document->setKey(std::make_shared<QVKey>());
        selection = dynamic_cast<EditingSelection *>(document->selectionManager());
        ASSERT_NE(selection, nullptr);
        for (const char *key : {"chan", "note", "color"})
            QVSelectionInfoProperties::setCategoryExpanded(
                document->databaseManager()->categoryIndexForKey(key), true);
        QVListSheetRunner::setShared(&lists);
        Dialogs::setShared(&dialogs);
        QVTextViewSheetController::setSheetRunner([this](QVTextViewSheetController &controller, QObject *) {
            texts << controller.text();
            return textAnswer ? textAnswer(controller) : controller.cancelClicked();
        });
        inspector.setPane(&view);
        inspector.setWindow(&window);
        inspector.setCurrentDocument(document.get());
        view.setInspector(&inspector);
        inspector.awakeFromNib();
        view.resize(300, 700);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void TearDown() override
    {
        inspector.documentWillClose();
        QVDocument::setSelectionManagerMaker(nullptr);
        QVListSheetRunner::setShared(nullptr);
        Dialogs::setShared(nullptr);
    }

    void select(const QList<QList<InfoReport>> &reports)
    {
        selection->selectReporters(reports);
        selection->selectionChange();
        RunLoop::runUntilIdle();
    }
    std::shared_ptr<QVSelectionInfoProperty> entry(const QString &key) const
    {
        return std::dynamic_pointer_cast<QVSelectionInfoProperty>(
            inspector.infoProperties()->propertyForKey(key));
    }
    QVSelectionInfoPropertyTableView *outline() const { return view.infoTable(); }
    QVSelectionPropertyTableView *table() const { return view.table(); }
    // The key of the outline's open value cell; empty when none is open.
    QString openInfoKey() const
    {
        if (!outline()->isEditingCell())
            return {};
        const auto property = inspector.infoProperties()->propertyForItem(outline()->currentIndex());
        return property ? property->key() : QStringLiteral("(category)");
    }
    int openTableRow() const { return table()->isEditingCell() ? table()->currentIndex().row() : -1; }
    QList<QVariant> appliedValues() const
    {
        QList<QVariant> values;
        for (const auto &[key, value] : selection->applied)
            values << value;
        return values;
    }

    std::shared_ptr<QVDocument> document;
    EditingSelection *selection = nullptr;
    ScriptedListSheets lists;
    ModalChooser dialogs;
    QStringList texts;
    std::function<int(QVTextViewSheetController &)> textAnswer;
    RecordingWindow window;
    QVInspectorView view;
    QVInspector inspector;
};

TEST_F(QVInspectorInfoEditingTest, ReturnAndTabOpenTheValueCellOfTheTableOnShow)
{
    select({{{"chan", "1"}, {"color", "R02"}}});
    // The measurement table's three rows.
    struct Case {
        int tab;
        bool tabKey;
        int selectedRow; // -1: none
        int openRow;     // -1: nothing opens
    } cases[] = {
        {QVInspector::MeasurementTab, true, 2, 0},  // Tab on the last row wraps
        {QVInspector::MeasurementTab, true, -1, 0}, // Tab without a selected row
        {QVInspector::MeasurementTab, true, 0, 1},    {QVInspector::MeasurementTab, false, 1, 1},
        {QVInspector::MeasurementTab, false, -1, -1}, {QVInspector::DrawingTab, false, 1, -1},
        {QVInspector::DrawingTab, true, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "tab " << c.tab << (c.tabKey ? " Tab" : " Return") << " row " << c.selectedRow);
        inspector.abortTableEditing();
        outline()->clearSelection();
        table()->clearSelection();
        if (c.selectedRow >= 0)
            table()->selectRow(c.selectedRow);
        inspector.setCurrentTab(c.tab);
        c.tabKey ? inspector.tabKeyPressed() : inspector.returnKeyPressed();
        EXPECT_EQ(openTableRow(), c.openRow);
        if (c.openRow >= 0) {
            EXPECT_EQ(table()->currentIndex().column(), 1);
        }
        // The outline is left alone.
        EXPECT_FALSE(outline()->isEditingCell());
    }
}

TEST_F(QVInspectorInfoEditingTest, TabInTheOutlineGoesRowByRowAndWrapsToTheFirstRow)
{
    select({{{"chan", "1"}, {"color", "R02"}}});
    inspector.setCurrentTab(QVInspector::InfoTab);
    const QModelIndex channel = inspector.infoProperties()->indexForKey("chan");
    ASSERT_TRUE(channel.isValid());
    outline()->setCurrentIndex(channel);
    inspector.returnKeyPressed();
    EXPECT_EQ(openInfoKey(), "chan");
    // Row by row to the end, then row 0: a category row, whose cell does not open.
    const int rows = view.numberOfRows(QVInspectorPane::Table::Info);
    int row = view.selectedRow(QVInspectorPane::Table::Info);
    ASSERT_GE(row, 0);
    for (; row + 1 < rows; ++row) {
        inspector.tabKeyPressed();
        EXPECT_EQ(view.selectedRow(QVInspectorPane::Table::Info), row + 1);
    }
    inspector.tabKeyPressed();
    EXPECT_EQ(view.selectedRow(QVInspectorPane::Table::Info), 0);
    EXPECT_EQ(openInfoKey(), "");
}

TEST_F(QVInspectorInfoEditingTest, AFieldLetterOpensItsValueAndReturnHandsTheKeyboardBack)
{
    NotificationRecorder keyFront(QVDocumentSelection::MakeKeyFrontNotification);
    int otherWindow = 0;

    // Nothing selected, or no selected object with the field: nothing happens.
    inspector.setCurrentTab(QVInspector::DrawingTab);
    inspector.editInfoForKey("chan", &otherWindow);
    select({{{"color", "R02"}}});
    inspector.editInfoForKey("chan", &otherWindow);
    inspector.toggleTextFieldForKey("chan");
    EXPECT_EQ(inspector.currentTab(), QVInspector::DrawingTab);
    EXPECT_EQ(openInfoKey(), "");
    EXPECT_TRUE(selection->added.isEmpty());

    // The Info tab shows with the channel open; Return commits once and gives the keyboard to
    // the window the request came from.
    select({{{"chan", "1"}, {"color", "R02"}}, {{"chan", "2"}}});
    inspector.editInfoForKey("chan", &otherWindow);
    EXPECT_EQ(inspector.currentTab(), QVInspector::InfoTab);
    EXPECT_EQ(view.panelTabs()->currentIndex(), QVInspector::InfoTab);
    ASSERT_EQ(openInfoKey(), "chan");
    auto *editor = qobject_cast<QPlainTextEdit *>(outline()->indexWidget(outline()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textCursor().selectedText(), "1");
    QTest::keyClicks(editor, "15");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(selection->applied, (QList<std::pair<QString, QVariant>>{{"chan", "15"}}));
    EXPECT_EQ(keyFront.objects, QList<const void *>{&otherWindow});

    // The capital letter toggles the label of the whole selection.
    inspector.setCurrentTab(QVInspector::DrawingTab);
    inspector.toggleTextFieldForKey("chan");
    EXPECT_EQ(inspector.currentTab(), QVInspector::InfoTab);
    EXPECT_EQ(selection->added, QStringList{"chan"});
}

TEST_F(QVInspectorInfoEditingTest, RowCommandsSendTheRowsKeyAndNothingForACategory)
{
    select({{{"chan", "1"}}});
    const auto channel = entry("chan");
    ASSERT_NE(channel, nullptr);
    using Command = void (QVInspector::*)(const QVInfoOutlineCommands::Property &);
    const std::pair<Command, QString> cases[] = {
        {&QVInspector::doSetDefaultInfoLocationForRow, "reset:chan"},
        {&QVInspector::doPasteInfoLocationForRow, "paste:chan"},
        {&QVInspector::doSelectInfoFieldsForRow, "select:chan"},
        {&QVInspector::doSelectAllInfoFieldsForRow, "selectAll:chan"},
    };
    for (const auto &[command, expected] : cases) {
        selection->commands.clear();
        (inspector.*command)(nullptr);
        EXPECT_TRUE(selection->commands.isEmpty());
        (inspector.*command)(channel);
        EXPECT_EQ(selection->commands.join(",").toStdString(), expected.toStdString());
    }
    // The outline's contextual menu reaches them on its selected row.
    selection->commands.clear();
    outline()->setCurrentIndex(inspector.infoProperties()->indexForKey("chan"));
    outline()->selectAllInfoFieldsForSelected();
    EXPECT_EQ(selection->commands.join(",").toStdString(), "selectAll:chan");
}

TEST_F(QVInspectorInfoEditingTest, DoubleClickOpensTheFieldsOwnSheetInDispatchOrder)
{
    QStringList models;
    QVModelDataTextController::setSheetRunner([&](QVModelDataTextController &controller, QObject *) {
        models << controller.text();
        controller.cancelClicked();
        return 0;
    });
    const QList<InfoReport> conventional = {{"chan", "1"},       {"chans", "1;2"}, {"note", "hot"},
                                            {"use", QVariant()}, {"user1", "x"},   {"color", "R02"},
                                            {"glr", "%;l10.0"}};
    QList<InfoReport> moving = conventional;
    moving << InfoReport{"dtable", "ipan=1"};
    struct Case {
        QList<InfoReport> object;
        QStringList favorites;
        const char *key;
        const char *opens; // a sheet, "cell" or "nothing"
    } cases[] = {
        {conventional, {}, "chan", "cell"},
        {moving, {}, "chan", "QVListSheet"},
        {moving, {}, "chans", "QVListSheet"},
        {moving, {}, "dtable", "ParameterListSheet"},
        {conventional, {}, "note", "TextViewSheet"},
        {conventional, {}, "user1", "TextViewSheet"},
        {conventional, {}, "use", "nothing"}, // no value
        {conventional, {}, "color", "cell"},
        {conventional, {"R02 | Rose Pink"}, "color", "ChooseItemSheet"},
        {conventional, {}, "glr", "ModelDataSheet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        document->setFavoriteColors(c.favorites);
        select({c.object});
        inspector.abortTableEditing();
        lists.sheets.clear();
        texts.clear();
        models.clear();
        const qsizetype choosers = dialogs.itemChoosers().size();
        if (QString::fromLatin1(c.opens) == "ChooseItemSheet")
            dialogs.answerItemChooser(-1);
        const auto property = entry(QString::fromLatin1(c.key));
        ASSERT_NE(property, nullptr);
        inspector.doInfoDoubleClick(property);
        QStringList opened = lists.sheets;
        if (!texts.isEmpty())
            opened << "TextViewSheet";
        if (dialogs.itemChoosers().size() > choosers)
            opened << "ChooseItemSheet";
        if (!models.isEmpty())
            opened << "ModelDataSheet";
        if (outline()->isEditingCell())
            opened << (openInfoKey() == c.key ? "cell" : "another cell");
        const QString expected = QString::fromLatin1(c.opens);
        EXPECT_EQ(opened.join(",").toStdString(), expected == "nothing" ? "" : expected.toStdString());
        EXPECT_TRUE(selection->applied.isEmpty()) << "Cancel applies nothing";
    }
    inspector.doInfoDoubleClick(nullptr); // a category row
    EXPECT_FALSE(outline()->isEditingCell());
}

TEST_F(QVInspectorInfoEditingTest, AListSheetsOkJoinsTheEntriesAndAppliesThemOnce)
{
    select({{{"chans", "1;2"}, {"dtable", "ipan=1"}}, {{"chans", "3"}}});
    lists.answer = [](QVListSheetController &controller) {
        EXPECT_EQ(controller.parameters(), (QStringList{"1", "2"}));
        controller.addClicked();
        controller.setObjectValue(QVListSheetTable::List, "7", QVListSheetController::ValueColumn, 2);
        controller.okClicked();
        return 1;
    };
    inspector.setCurrentTab(QVInspector::DrawingTab);
    inspector.doInfoDoubleClick(entry("chans"));
    EXPECT_EQ(appliedValues(), QList<QVariant>{"1;2;7"});
    EXPECT_EQ(inspector.listSheetController(), nullptr);
    EXPECT_EQ(inspector.currentTab(), QVInspector::InfoTab);
    EXPECT_EQ(window.opened, QList<int>{QVInspector::ListSheet});
    EXPECT_EQ(window.closed, QList<int>{QVInspector::ListSheet});
}

TEST_F(QVInspectorInfoEditingTest, OneTextSheetAtATimeAndItsResultGoesToTheObjectsItOpenedOn)
{
    select({{{"note", "hot"}}, {{"note", "hot"}}});
    const QList<std::shared_ptr<QVShape>> edited = selection->selection();
    // A second double-click while the sheet is up is ignored; the find panel then selects other
    // objects, which ends the sheet as OK would: the text goes to the two edited objects.
    textAnswer = [&](QVTextViewSheetController &controller) {
        inspector.doInfoDoubleClick(entry("note"));
        controller.setTextFromString("warm\nfront");
        select({{{"note", "cold"}}});
        EXPECT_TRUE(controller.returnString().has_value());
        return 1;
    };
    inspector.doInfoDoubleClick(entry("note"));
    EXPECT_EQ(texts, QStringList{"hot"});
    EXPECT_TRUE(selection->applied.isEmpty()) << "nothing for the new selection";
    ASSERT_EQ(selection->appliedToObjects.size(), 1);
    EXPECT_EQ(selection->appliedToObjects.first().first, "warm\nfront");
    EXPECT_EQ(selection->appliedToObjects.first().second, edited);
    EXPECT_EQ(inspector.textSheetController(), nullptr);

    // The same objects still selected: the text goes to the selection.
    textAnswer = [](QVTextViewSheetController &controller) {
        controller.setTextFromString("cool");
        return controller.okClicked();
    };
    inspector.doInfoDoubleClick(entry("note"));
    EXPECT_EQ(appliedValues(), QList<QVariant>{"cool"});
}

TEST_F(QVInspectorInfoEditingTest, TheColourChooserOffersTheFavouritesAndAppliesTheNameBeforeTheBar)
{
    document->setFavoriteColors({"R02 | Rose Pink", "L201"});
    select({{{"color", "N/C"}}});
    const QList<std::shared_ptr<QVShape>> edited = selection->selection();
    const auto color = entry("color");
    struct Case {
        int answer;
        QVariant applied; // none: nothing applied
    } cases[] = {{-1, {}}, {1, {}}, {0, "R02"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        selection->applied.clear();
        dialogs.answerItemChooser(c.answer);
        inspector.doInfoDoubleClick(color);
        ASSERT_FALSE(dialogs.itemChoosers().isEmpty());
        EXPECT_EQ(dialogs.itemChoosers().last().message, "Choose color:");
        EXPECT_EQ(dialogs.itemChoosers().last().items, (QStringList{"R02 | Rose Pink", "L201"}));
        EXPECT_EQ(appliedValues(), c.applied.isValid() ? QList<QVariant>{c.applied} : QList<QVariant>{});
        EXPECT_EQ(inspector.chooser(), nullptr);
    }
    // Another object selected while the chooser is up: the choice stays with the edited one.
    dialogs.whileOpen = [&] { select({{{"color", "G01"}}}); };
    dialogs.answerItemChooser(0);
    selection->applied.clear();
    inspector.doInfoDoubleClick(color);
    EXPECT_TRUE(selection->applied.isEmpty());
    ASSERT_EQ(selection->appliedToObjects.size(), 1);
    EXPECT_EQ(selection->appliedToObjects.first().second, edited);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
}

TEST_F(QVInspectorInfoEditingTest, TheLeastModelDataSheetAppliesAtOnceAndCancelPutsTheFirstTextBack)
{
    select({{{"glr", "%;l10.0"}}});
    QVModelDataTextController::setSheetRunner([&](QVModelDataTextController &controller, QObject *) {
        // A second request while it is open is ignored.
        inspector.doInfoDoubleClick(entry("glr"));
        controller.applyString("%;l12.0");
        controller.applyString("%;l14.0");
        EXPECT_EQ(appliedValues(), (QList<QVariant>{"%;l12.0", "%;l14.0"}));
        controller.cancelClicked();
        return 0;
    });
    inspector.doInfoDoubleClick(entry("glr"));
    EXPECT_EQ(appliedValues(), (QList<QVariant>{"%;l12.0", "%;l14.0", "%;l10.0"}));
    EXPECT_EQ(inspector.modelDataController(), nullptr);
    // A file that makes no controller ends the request.
    QVInspector::setInterfaceFileFactory(QVInspector::ModelDataSheetFile, nullptr);
    selection->applied.clear();
    inspector.doInfoDoubleClick(entry("glr"));
    EXPECT_TRUE(selection->applied.isEmpty());
}

} // namespace
