// The options sheet's window as a user works in it: the list tab of a light list with its keys,
// the division box renaming the heading box, a sort key chosen in its pop-up, a row height of 0
// refused in the field, the font panel setting the title field's font, and Done ending it.
#include "../../instruments/InstrumentFixture.h"

#include "canvas/ui/QVFontPanel.h"
#include "database/QVDatabaseManager.h"
#include "document/QVDocumentReportsManager.h"
#include "platform/FontManager.h"
#include "reports/QVColorCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportOptionsSheet.h"
#include "reports/ui/QVReportView.h"

#include "Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace
{

using Control = QVReportOptionsSheetController::Control;

class QVReportOptionsSheetTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        QVReportView::registerSurfaceMaker();
    }
    void TearDown() override
    {
        sheet.reset();
        if (window)
            window->tabClosed();
        window.reset();
        InstrumentFixture::TearDown();
    }
    void open(const QVReportRef &report)
    {
        document->reports()->pushReport(report);
        window = QVReportWindowController::initWithDocument(*document);
        ASSERT_TRUE(window);
        sheet = std::make_unique<QVReportOptionsSheet>(*window);
        sheet->controller().awakeFromNib();
        sheet->show();
        settle();
    }
    template <class T> T *control(Control c) const { return qobject_cast<T *>(sheet->control(c)); }

    std::shared_ptr<QVReportWindowController> window;
    std::unique_ptr<QVReportOptionsSheet> sheet;
};

TEST_F(QVReportOptionsSheetTest, AListsSheetEditsItsKeysDivisionsAndFonts)
{
    auto list = QVLightListReport::defaultReport();
    list->setKeyTwo("num");
    open(list);
    EXPECT_EQ(sheet->kindTab(), "list_report");
    EXPECT_EQ(sheet->windowTitle(), "Report Options");
    const QString chanTitle = document->databaseManager()->titleForReportColumnKey("chan", false);
    QComboBox *second = control<QComboBox>(Control::KeyTwo);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->currentText(), document->databaseManager()->titleForReportColumnKey("num", false));

    // Divisions off: the heading box says "Heading Every Page", the label box greys.
    QCheckBox *divisions = control<QCheckBox>(Control::ShowDivisions);
    divisions->setChecked(!list->showDivisions());
    divisions->setChecked(false);
    EXPECT_FALSE(list->showDivisions());
    EXPECT_EQ(control<QCheckBox>(Control::HeadingEveryDivision)->text(), "Heading Every Page");
    EXPECT_FALSE(control<QCheckBox>(Control::LabelDivisions)->isEnabled());
    divisions->setChecked(true);
    EXPECT_EQ(control<QCheckBox>(Control::HeadingEveryDivision)->text(), "Heading Every Division");

    // A key chosen in the pop-up, undone with the pop-up.
    second->setCurrentIndex(second->findText(chanTitle));
    Q_EMIT second->activated(second->currentIndex());
    EXPECT_EQ(list->keyTwo(), "chan");
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(list->keyTwo(), "num");
    EXPECT_EQ(second->currentText(), document->databaseManager()->titleForReportColumnKey("num", false));

    // A row height of 0 is refused in the field.
    auto *rowHeight = control<QLineEdit>(Control::RowHeight);
    rowHeight->setText("0");
    Q_EMIT rowHeight->editingFinished();
    EXPECT_DOUBLE_EQ(list->rowHeight(), QVReport::DefaultRowHeight);
    EXPECT_EQ(rowHeight->text(), QString::number(QVReport::DefaultRowHeight));
    EXPECT_FALSE(sheet->findChild<QLabel *>("rowHeightMessage")->text().isEmpty());

    // The font panel's change goes to the title field that has the keyboard.
    auto *title = control<QVReportTextField>(Control::Title);
    FontManager::sharedFontManager().setConversion(FontManager::toPointSize(40));
    title->takeFontPanelChange();
    EXPECT_DOUBLE_EQ(list->titleFont().pointSizeF(), 40);
    sheet->mainTabs()->setCurrentIndex(0);
    saveScreenshot(*sheet, "report-options-common");
    sheet->mainTabs()->setCurrentIndex(1);
    saveScreenshot(*sheet, "report-options-list");

    sheet->doneButton()->click();
    EXPECT_TRUE(sheet->controller().isDone());
    EXPECT_EQ(window->optionsController(), nullptr);
}

TEST_F(QVReportOptionsSheetTest, AColourCountsSheetShowsItsColumnsAndNoCountKey)
{
    auto colours = QVColorCountReport::defaultReport();
    open(colours);
    EXPECT_EQ(sheet->kindTab(), "count_report");
    EXPECT_FALSE(control<QComboBox>(Control::CountKey)->isEnabled());
    auto *sheets = control<QCheckBox>(Control::SheetsColumn);
    ASSERT_NE(sheets, nullptr);
    sheets->setChecked(true);
    EXPECT_TRUE(colours->hasColumnForKey("sheets"));
    sheet->mainTabs()->setCurrentIndex(1);
    saveScreenshot(*sheet, "report-options-count");
}

} // namespace
