// The report options sheet without widgets: the kind's tab and controls as the report says; each
// change applied at once, shown in its control, and undone together with it; a row height of no
// rows refused; Done stores the fonts and raises the margins; a closing report tab ends the sheet;
// a report made by type opens it on the tab for new reports.
#include "../instruments/InstrumentFixture.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReportBorderItems.h"
#include "document/QVReportTable.h"
#include "platform/TableDataSourceModel.h"
#include "reports/QVColorCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportOptionsSheetController.h"
#include "reports/QVReportWindowController.h"
#include "reports/QVSymbolCountReport.h"

#include <QHash>

namespace
{

using Control = QVReportOptionsSheetController::Control;

// What the sheet's controls show.
class FakeControls : public QVReportOptionsSheetController::Controls
{
public:
    QString kindTab;
    int mainTab = 0;
    QHash<Control, QStringList> items;
    // Each hash keeps the last value set per control. A control that was never set has no entry,
    // so the default a test passes to value() decides what "not set" counts as.
    QHash<Control, QString> selected, titles, texts, refused;
    QHash<Control, bool> checked, enabled, visible;
    QHash<Control, QFont> fonts;
    QHash<Control, double> numbers;
    int borderReloads = 0;
    bool ended = false;

    void showKindTab(const QString &identifier) override { kindTab = identifier; }
    void showMainTab(int index) override { mainTab = index; }
    void setItems(Control popup, const QStringList &list) override { items[popup] = list; }
    void selectTitle(Control popup, const QString &title) override { selected[popup] = title; }
    void setChecked(Control box, bool on) override { checked[box] = on; }
    void setEnabled(Control control, bool on) override { enabled[control] = on; }
    void setVisible(Control control, bool on) override { visible[control] = on; }
    void setTitle(Control control, const QString &title) override { titles[control] = title; }
    void setText(Control field, const QString &text) override { texts[field] = text; }
    void setFont(Control field, const QFont &font) override { fonts[field] = font; }
    // The one call that reads from the controls. A test plays the user picking a font by writing
    // to `fonts` directly.
    QFont fieldFont(Control field) const override { return fonts.value(field); }
    void setNumber(Control control, double value) override { numbers[control] = value; }
    void refuseRowHeight(const QString &message) override { refused[Control::RowHeight] = message; }
    void reloadBorderItems() override { ++borderReloads; }
    // Only notes the call; the test still owns the sheet object and destroys it itself.
    void endSheet() override { ended = true; }
};

// A shown table: the document's undo manager.
class UndoTable : public QVReportTable
{
public:
    // Lets a report reach the fixture's undo manager through its table, without a real table view.
    explicit UndoTable(UndoManager *undo) : _undo(undo) {}
    double heightPerPage() const override { return 0; }
    double intercellSpacingHeight() const override { return 0; }
    void moveColumn(qint64, qint64) override {}
    UndoManager *undoManager() const override { return _undo; }

private:
    UndoManager *_undo;
};

class QVReportOptionsSheetControllerTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
    }
    void TearDown() override
    {
        // The sheet goes first because it was built on the window controller and the controls.
        // Some tests have already closed the tab, so tabClosed may run a second time here.
        sheet.reset();
        if (window)
            window->tabClosed();
        window.reset();
        InstrumentFixture::TearDown();
    }
    // The report in a tab with the sheet open on it.
    void open(const QVReportRef &report)
    {
        // The push comes first: initWithDocument is handed only the document, so the report to
        // open must already be there.
        document->reports()->pushReport(report);
        window = QVReportWindowController::initWithDocument(*document);
        ASSERT_TRUE(window);
        sheet = std::make_unique<QVReportOptionsSheetController>(*window, controls);
        sheet->awakeFromNib();
        settle();
    }
    // Reports store column keys while the pop-ups show titles; this gives the title to expect, or
    // to choose, for a key.
    QString title(const QString &key) const { return document->databaseManager()->titleForReportColumnKey(key, false); }

    // Members are destroyed in reverse order, so the sheet goes before the window and the controls
    // it refers to.
    FakeControls controls;
    std::shared_ptr<QVReportWindowController> window;
    std::unique_ptr<QVReportOptionsSheetController> sheet;
};

TEST_F(QVReportOptionsSheetControllerTest, EachKindShowsItsTabAndControls)
{
    auto list = QVLightListReport::defaultReport();
    // Both keys are set before the sheet opens, so the selected titles can only come from reading
    // the report.
    list->setKeyOne("chan");
    list->setKeyTwo("num");
    open(list);
    EXPECT_EQ(controls.kindTab, "list_report");
    EXPECT_EQ(controls.selected.value(Control::KeyOne), title("chan"));
    EXPECT_EQ(controls.selected.value(Control::KeyTwo), title("num"));
    EXPECT_EQ(controls.items.value(Control::KeyOne), document->databaseManager()->reportKeyTitles());
    EXPECT_EQ(controls.texts.value(Control::Title), list->title());
    EXPECT_EQ(window->optionsController(), sheet.get());
    // The sheet has to go before open() replaces the window controller it was built on.
    sheet.reset();
    window->tabClosed();

    // One report per kind. Only the colour count shows the column boxes, the colour and symbol
    // counts have their count key fixed, and a plain QVReport falls to the "blank" tab.
    struct Case {
        QVReportRef report;
        const char *tab;
        bool countKeyEnabled;
        bool colourBoxes;
    } cases[] = {
        {QVColorCountReport::defaultReport(), "count_report", false, true},
        {QVSymbolCountReport::defaultReport(), "count_report", false, false},
        {QVLightCountReport::defaultReport(), "count_report", true, false},
        {std::make_shared<QVReport>(), "blank", true, false},
    };
    for (const Case &c : cases) {
        // Wipes what the previous kind left. The symbol count, for instance, ends with CountKey
        // disabled, and the light count after it expects the key enabled.
        controls = FakeControls();
        open(c.report);
        EXPECT_EQ(controls.kindTab, c.tab) << c.report->reportClassName().toStdString();
        // The default of true lets a control the sheet never touched pass as enabled, while
        // visibility defaults to false, so the colour boxes must be shown explicitly.
        EXPECT_EQ(controls.enabled.value(Control::CountKey, true), c.countKeyEnabled) << c.tab;
        EXPECT_EQ(controls.visible.value(Control::SheetsColumn, false), c.colourBoxes) << c.tab;
        if (c.colourBoxes) {
            EXPECT_FALSE(controls.enabled.value(Control::FixturesOnly, true));
            EXPECT_EQ(controls.checked.value(Control::ColorByType), false);
        }
        sheet.reset();
        window->tabClosed();
    }
}

TEST_F(QVReportOptionsSheetControllerTest, ChangesApplyAtOnceAndUndoWithTheirControls)
{
    auto list = QVLightListReport::defaultReport();
    // Starts from "num", so that choosing "chan" below is a real change with something to undo.
    list->setKeyTwo("num");
    open(list);

    // Divisions off grey the label and border boxes and rename the heading box.
    sheet->setOption(Control::ShowDivisions, false);
    EXPECT_FALSE(list->showDivisions());
    EXPECT_FALSE(controls.enabled.value(Control::LabelDivisions));
    EXPECT_FALSE(controls.enabled.value(Control::DivisionsBorder));
    EXPECT_EQ(controls.titles.value(Control::HeadingEveryDivision), "Heading Every Page");
    sheet->setOption(Control::ShowDivisions, true);
    EXPECT_TRUE(controls.enabled.value(Control::LabelDivisions));
    EXPECT_EQ(controls.titles.value(Control::HeadingEveryDivision), "Heading Every Division");
    settle();

    // The second key and its pop-up come back together.
    sheet->setKeyTitle(Control::KeyTwo, title("chan"));
    EXPECT_EQ(list->keyTwo(), "chan");
    EXPECT_EQ(controls.selected.value(Control::KeyTwo), title("chan"));
    // Ends the turn and with it the undo step; changes made within one turn are undone as one.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(list->keyTwo(), "num");
    EXPECT_EQ(controls.selected.value(Control::KeyTwo), title("num"));
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(list->keyTwo(), "chan");

    // A row height of no rows is refused and the old one kept.
    for (const char *typed : {"0", "-3", "abc", "nan", ""}) {
        // Cleared for each text, so a message left from the previous one cannot pass for this
        // refusal. The texts cover zero, a negative, a non-number, "nan" and an empty field.
        controls.refused.clear();
        EXPECT_FALSE(sheet->setReportRowHeightText(typed)) << typed;
        EXPECT_DOUBLE_EQ(list->rowHeight(), QVReport::DefaultRowHeight) << typed;
        EXPECT_FALSE(controls.refused.value(Control::RowHeight).isEmpty()) << typed;
    }
    EXPECT_TRUE(sheet->setReportRowHeightText("20"));
    EXPECT_DOUBLE_EQ(list->rowHeight(), 20);

    // Border items: a new one is empty on line 1, column 0; a delete without a row does nothing.
    const qsizetype items = list->borderItems()->items().size();
    sheet->addReportBorderItem();
    ASSERT_EQ(list->borderItems()->items().size(), items + 1);
    // Added at the end, so its index equals the old count; `items` therefore serves as its row in
    // setObjectValue below.
    const QVReportBorderItemRef added = list->borderItems()->items().last();
    EXPECT_EQ(added->string(), "");
    EXPECT_EQ(added->line(), 1);
    EXPECT_EQ(added->column(), 0);
    // -1 is the row when nothing is selected.
    sheet->deleteReportBorderItem(-1);
    EXPECT_EQ(list->borderItems()->items().size(), items + 1);
    TableDataSourceModel table({QVReportBorderItems::StringColumn}, {"Text"});
    // The plain word typed into the table is stored as the placeholder "%VENUE%", not as literal
    // text.
    list->borderItems()->setObjectValue(table, QStringLiteral("Venue"), QVReportBorderItems::StringColumn, items);
    EXPECT_EQ(list->borderItems()->items().last()->string(), "%VENUE%");
}

// The undo steps must work on the report alone, since the sheet that made them is destroyed before
// the first undo.
TEST_F(QVReportOptionsSheetControllerTest, ChangesMadeInTheSheetUndoAndRedoAfterItHasGone)
{
    auto list = QVLightListReport::defaultReport();
    open(list);
    const QFont before = list->titleFont();
    QFont small = before;
    small.setPointSizeF(10);
    sheet->setReportTitleFont(small);
    // Closes the first step, which holds only the title font.
    RunLoop::runUntilIdle();
    const QString keyTwo = list->keyTwo();
    // If the key were "chan" already, choosing it below would change nothing and the undo checks
    // would prove nothing.
    ASSERT_NE(keyTwo, "chan");
    // No turn passes between the row height and the key, so both land in one second step.
    sheet->setReportRowHeight(24);
    sheet->setKeyTitle(Control::KeyTwo, title("chan"));
    RunLoop::runUntilIdle();
    sheet->doneClicked();
    // From here on an undo action that still needed the sheet would reach a destroyed object.
    sheet.reset();

    // Edit > Undo after Done: each step sets the report back, and Redo sets it again.
    ASSERT_TRUE(undo()->undo());
    EXPECT_DOUBLE_EQ(list->rowHeight(), QVReport::DefaultRowHeight);
    EXPECT_EQ(list->keyTwo(), keyTwo);
    EXPECT_EQ(list->titleFont(), small);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(list->titleFont(), before);
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(list->titleFont(), small);
    ASSERT_TRUE(undo()->redo());
    EXPECT_DOUBLE_EQ(list->rowHeight(), 24);
    EXPECT_EQ(list->keyTwo(), "chan");
}

TEST_F(QVReportOptionsSheetControllerTest, ColourCountColumnsAndColourByTypeFollowTheReport)
{
    auto colours = QVColorCountReport::defaultReport();
    // This key is what makes the colour-by-type box start checked.
    colours->setKey("color+type");
    open(colours);
    // The shown table, whose undo manager the column changes use.
    UndoTable table(undo());
    // Set after opening; from here the column changes find an undo manager through the table.
    colours->setTable(&table);
    EXPECT_TRUE(controls.checked.value(Control::ColorByType));

    sheet->setOption(Control::SheetsColumn, true);
    EXPECT_TRUE(colours->hasColumnForKey("sheets"));
    EXPECT_TRUE(controls.checked.value(Control::SheetsColumn));
    RunLoop::runUntilIdle();
    // Undo has to reach the box as well as the report: the column goes and its box is unchecked
    // without a further call on the sheet.
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(colours->hasColumnForKey("sheets"));
    EXPECT_FALSE(controls.checked.value(Control::SheetsColumn)) << "the box turns off again";

    sheet->setOption(Control::ColorByType, false);
    // Turning the box off swaps the second half of the key, from "color+type" to "color+frame",
    // rather than dropping it.
    EXPECT_EQ(colours->key(), "color+frame");
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(colours->key(), "color+type");
    EXPECT_TRUE(controls.checked.value(Control::ColorByType));
    // The table is a local declared after the report and the document still holds the report, so
    // the pointer is taken back before the table goes.
    colours->setTable(nullptr);
}

TEST_F(QVReportOptionsSheetControllerTest, DoneStoresTheFontsAndAClosingTabEndsTheSheet)
{
    auto list = QVLightListReport::defaultReport();
    open(list);
    const double top = list->printInfo().margins(QPageLayout::Point).top();
    QFont taller = list->titleFont();
    taller.setPointSizeF(60);
    // Written to the field only, not through setReportTitleFont, so the report can get this font
    // only when Done reads the fields.
    controls.fonts[Control::Title] = taller;
    // The header needs a font too; without an entry fieldFont would hand Done a default QFont.
    controls.fonts[Control::Header] = list->headerFont();
    sheet->setReportTitle("Focus Chart");
    sheet->doneClicked();
    EXPECT_TRUE(controls.ended);
    EXPECT_EQ(list->titleFont(), taller);
    // A 60-point title needs more room above the rows, so Done has to raise the top margin.
    EXPECT_GT(list->printInfo().margins(QPageLayout::Point).top(), top);
    // Done also detaches the sheet from the window, which lets the second sheet below open on the
    // same one.
    EXPECT_EQ(window->optionsController(), nullptr);

    // A tab closed with the sheet open ends the sheet as Done does.
    controls = FakeControls();
    sheet = std::make_unique<QVReportOptionsSheetController>(*window, controls);
    sheet->awakeFromNib();
    controls.fonts[Control::Title] = list->titleFont();
    // The test still owns the sheet, so it can be asked afterwards whether it finished.
    window->tabClosed();
    EXPECT_TRUE(controls.ended);
    EXPECT_TRUE(sheet->isDone());
}

TEST_F(QVReportOptionsSheetControllerTest, AReportMadeByTypeOpensTheSheetOnTheTabForNewReports)
{
    std::unique_ptr<QVReportOptionsSheetController> opened;
    // Stands in for showing the sheet: it builds one on the window it is given and keeps it in
    // `opened`, so a null `opened` means the runner was not called.
    QVReportWindowController::setOptionsSheetRunner([&](QVReportWindowController &reportWindow) {
        opened = std::make_unique<QVReportOptionsSheetController>(reportWindow, controls);
        opened->awakeFromNib();
    });
    document->reports()->setShouldShowNewOptions(true);
    document->reports()->pushReport(QVLightListReport::defaultReport());
    window = QVReportWindowController::initWithDocument(*document);
    // The sheet waits for the next turn, when the caller holds the controller.
    EXPECT_FALSE(opened);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(opened);
    // The fake starts at tab 0, so 1 shows that the sheet switched tabs itself.
    EXPECT_EQ(controls.mainTab, 1);
    EXPECT_TRUE(window->validateMenuItem("showReportOptions:").enabled);
    opened->doneClicked();
    // Emptied so that the checks in the loop below can tell whether another sheet was opened.
    opened.reset();

    // A tab closed, or a controller let go, before that turn opens no sheet.
    for (const bool release : {false, true}) {
        document->reports()->setShouldShowNewOptions(true);
        document->reports()->pushReport(QVLightListReport::defaultReport());
        auto another = QVReportWindowController::initWithDocument(*document);
        ASSERT_TRUE(another);
        another->tabClosed();
        if (release)
            another.reset();
        // Runs the turn in which the sheet would have opened.
        RunLoop::runUntilIdle();
        EXPECT_FALSE(opened) << release;
    }
}

} // namespace
