// The font panel at a report's doors, driven in the plot's window as a user would. Report >
// Report Options..., the title or the header field clicked and the sheet's Fonts... pressed in
// either order, a size chosen in the panel: that field's font in the report, the panel still up,
// and nothing changed behind the sheet (the selected column keeps its font); Edit > Undo after
// Done puts the font back; once the sheet has gone the panel shows the plot's font again and its
// changes are the plot's; with another control of the sheet edited, the panel changes nothing.
// A report torn off into its own window opens the panel with its own Font > Show Fonts and that
// item's key, for its chosen column, whose rows then grow to the font on screen and in print.
#include "DocumentWindowPlot.h"
#include "FontDialogChoice.h"

#include "app/QVDocumentWindowDelegate.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "app/ui/QVReportWindowMenus.h"
#include "canvas/ui/QVFontPanel.h"
#include "document/QVDocumentReportsManager.h"
#include "platform/FontManager.h"
#include "platform/PointText.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportPages.h"
#include "reports/ui/QVReportOptionsSheet.h"
#include "reports/ui/QVReportTableView.h"
#include "reports/ui/QVReportView.h"

#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

double sizeOf(const std::optional<QFont> &font)
{
    return font ? font->pointSizeF() : -1;
}

QVReportOptionsSheet *shownSheet()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *sheet = qobject_cast<QVReportOptionsSheet *>(widget); sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

// Clicks a column's heading, which chooses the whole column.
void clickColumn(QVReportTableView &table, int column)
{
    table.clearSelection();
    QHeaderView *header = table.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

class QVReportFontsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerReportClasses();
        QVDocumentWindow::installFontPanelHandler();
        QVLayer *layer = doc->currentLayer();
        for (const char *channel : {"1", "2", "3"}) {
            auto light = QVLight::lightWithContainer(layer);
            layer->addObject(light);
            light->setInfo(QLatin1String(channel), QStringLiteral("chan"));
        }
        report->setTitle(QStringLiteral("Hookup"));
        doc->reports()->addReport(report);
        shown = std::make_unique<ShownPlot>(doc, QSize(1000, 700));
        ASSERT_TRUE(activate(window()));
        window().aux()->windowDelegate().showReport(report);
        RunLoop::runUntilIdle();
        doc->undoManager()->removeAllActions();
    }
    void TearDown() override
    {
        QVFontPanel::sharedFontPanel().dialog()->hide();
        shown.reset();
        RunLoop::runUntilIdle();
    }

    QVDocumentWindow &window() const { return shown->window; }
    QVReportTableView *table() const
    {
        for (auto *candidate : window().findChildren<QVReportTableView *>())
            if (candidate->report() == report.get())
                return candidate;
        return nullptr;
    }
    double columnSize() const { return sizeOf(report->columns().first()->font()); }

    std::shared_ptr<QVDocument> doc = plotWithOneInstrumentType();
    QVReportRef report = QVLightListReport::defaultReport();
    std::unique_ptr<ShownPlot> shown;
};

TEST_F(QVReportFontsWindowTest, ReportOptionsFontsSetTheFieldBeingEditedAndNothingBehindTheSheet)
{
    const struct {
        const char *field;
        bool fontsFirst;
    } rows[] = {{"titleField", false}, {"titleField", true}, {"headerField", false}, {"headerField", true}};
    QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.field) + (row.fontsFirst ? ", Fonts... first" : ", field first"));
        const bool title = QLatin1String(row.field) == QLatin1String("titleField");
        const auto fieldSize = [&] {
            return (title ? report->titleFont() : report->headerFont()).pointSizeF();
        };
        const double before = fieldSize();
        ASSERT_NE(before, 10);
        // The column chosen in the report behind the sheet, at 20 points.
        report->columns().first()->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        QVReportTableView *reportTable = table();
        ASSERT_NE(reportTable, nullptr);
        clickColumn(*reportTable, 0);
        ASSERT_EQ(reportTable->selectedColumnIndexes(), QList<qint64>{0});

        bool drove = false;
        QTimer::singleShot(0, &window(), [&] {
            QVReportOptionsSheet *sheet = shownSheet();
            ASSERT_NE(sheet, nullptr);
            const auto done =
                qScopeGuard([sheet] { QTest::mouseClick(sheet->doneButton(), Qt::LeftButton); });
            ASSERT_TRUE(activate(*sheet));
            auto *field = sheet->findChild<QVReportTextField *>(QString::fromLatin1(row.field));
            auto *fonts = sheet->findChild<QPushButton *>(QStringLiteral("fontsButton"));
            ASSERT_NE(field, nullptr);
            ASSERT_NE(fonts, nullptr);
            // A click in the sheet makes it the active window again, as the window manager does.
            const auto clickField = [&] {
                ASSERT_TRUE(activate(*sheet));
                QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            };
            if (!row.fontsFirst)
                clickField();
            QTest::mouseClick(fonts, Qt::LeftButton);
            ASSERT_TRUE(panel->isVisible());
            if (row.fontsFirst)
                clickField();
            EXPECT_TRUE(panel->isVisible()) << "the panel stays up beside the sheet";
            EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint) << "above the sheet";
            EXPECT_EQ(sheet->focusWidget(), field) << "the field keeps the keyboard";
            EXPECT_DOUBLE_EQ(panel->currentFont().pointSizeF(), before) << "the panel shows the field's font";
            ASSERT_TRUE(activate(*panel));
            ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("10")));
            RunLoop::runUntilIdle();
            EXPECT_DOUBLE_EQ(field->font().pointSizeF(), 10);
            EXPECT_DOUBLE_EQ(fieldSize(), 10);
            EXPECT_DOUBLE_EQ(columnSize(), 20) << "the column behind the sheet";
            drove = true;
        });
        choose(window(), QStringLiteral("showReportOptions:"));
        ASSERT_TRUE(drove);
        ASSERT_EQ(shownSheet(), nullptr);
        EXPECT_DOUBLE_EQ(fieldSize(), 10) << "printed at the size chosen";
        EXPECT_DOUBLE_EQ(columnSize(), 20);
        if (title) {
            const auto *shownTitle = window().findChild<QLabel *>(QStringLiteral("reportTitle"));
            ASSERT_NE(shownTitle, nullptr);
            EXPECT_DOUBLE_EQ(shownTitle->font().pointSizeF(), 10) << "drawn at the size chosen";
        }

        // The panel is the plot's again: it shows the chosen column's font, and a size chosen
        // there is that column's.
        EXPECT_DOUBLE_EQ(FontManager::sharedFontManager().selectedFont().pointSizeF(), 20);
        EXPECT_DOUBLE_EQ(panel->currentFont().pointSizeF(), 20);
        ASSERT_TRUE(activate(window()));
        clickColumn(*reportTable, 0);
        ASSERT_TRUE(activate(*panel));
        ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("24")));
        RunLoop::runUntilIdle();
        EXPECT_DOUBLE_EQ(columnSize(), 24);
        EXPECT_DOUBLE_EQ(fieldSize(), 10);

        // Edit > Undo in the plot's window: the column's change, then the field's font.
        ASSERT_TRUE(activate(window()));
        choose(window(), QStringLiteral("undo:"));
        EXPECT_DOUBLE_EQ(columnSize(), 20);
        choose(window(), QStringLiteral("undo:"));
        EXPECT_DOUBLE_EQ(fieldSize(), before);
        panel->hide();
    }
}

TEST_F(QVReportFontsWindowTest, WithAnotherControlOfTheSheetEditedThePanelChangesNothing)
{
    const double title = report->titleFont().pointSizeF();
    const double header = report->headerFont().pointSizeF();
    report->columns().first()->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    clickColumn(*table(), 0);
    QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
    bool drove = false;
    QTimer::singleShot(0, &window(), [&] {
        QVReportOptionsSheet *sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        const auto done = qScopeGuard([sheet] { QTest::mouseClick(sheet->doneButton(), Qt::LeftButton); });
        ASSERT_TRUE(activate(*sheet));
        auto *rowHeight = sheet->findChild<QLineEdit *>(QStringLiteral("rowHeightField"));
        auto *fonts = sheet->findChild<QPushButton *>(QStringLiteral("fontsButton"));
        ASSERT_NE(rowHeight, nullptr);
        ASSERT_NE(fonts, nullptr);
        QTest::mouseClick(rowHeight, Qt::LeftButton, {}, rowHeight->rect().center());
        QTest::mouseClick(fonts, Qt::LeftButton);
        ASSERT_TRUE(activate(*panel));
        ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("10")));
        RunLoop::runUntilIdle();
        EXPECT_EQ(sheet->focusWidget(), rowHeight);
        drove = true;
    });
    choose(window(), QStringLiteral("showReportOptions:"));
    ASSERT_TRUE(drove);
    EXPECT_DOUBLE_EQ(report->titleFont().pointSizeF(), title);
    EXPECT_DOUBLE_EQ(report->headerFont().pointSizeF(), header);
    EXPECT_DOUBLE_EQ(columnSize(), 20) << "the column behind the sheet";
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

TEST_F(QVReportFontsWindowTest, ATornOffReportOpensThePanelForItsColumnAndItsRowsGrowToTheFont)
{
    ASSERT_TRUE(window().aux()->windowDelegate().newWindowForTab(1));
    RunLoop::runUntilIdle();
    QVReportView *torn = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<QVReportView *>(top); view && view->isVisible() && view->ownWindow())
            torn = view;
    ASSERT_NE(torn, nullptr);
    auto *menus = torn->findChild<QVReportWindowMenus *>();
    ASSERT_NE(menus, nullptr);
    QAction *showFonts = menuItem(*menus->menuBar(), menus->chain(), QStringLiteral("orderFrontFontPanel:"));
    ASSERT_NE(showFonts, nullptr) << "Font > Show Fonts in the report's own window";
    EXPECT_TRUE(showFonts->isEnabled());
    ASSERT_TRUE(activate(*torn));

    // The second column, in the table's font, chosen; its key brings up the panel.
    const int column = 1;
    clickColumn(*torn->table(), column);
    ASSERT_EQ(torn->table()->selectedColumnIndexes(), QList<qint64>{column});
    QTest::keyClick(torn->table(), Qt::Key_T, Qt::ControlModifier);
    QFontDialog *panel = QVFontPanel::sharedFontPanel().dialog();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(becomesActive(*panel));
    ASSERT_TRUE(chooseInFontDialog(*panel, QStringLiteral("20")));
    RunLoop::runUntilIdle();
    const std::optional<QFont> font = report->columns().at(column)->font();
    ASSERT_DOUBLE_EQ(sizeOf(font), 20);
    EXPECT_DOUBLE_EQ(columnSize(), -1) << "only the chosen column";

    // Every row holds a line of the font whole: printed (in points) and on screen.
    const double printedLine = PointText::metrics(*font).height();
    const double shownLine = QFontMetricsF(*font, torn->table()->viewport()).height();
    ASSERT_GT(printedLine, QVReport::DefaultRowHeight);
    ASSERT_GT(report->rows().size(), 0);
    for (qint64 row = 0; row < report->rows().size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_GE(report->heightForRow(row), printedLine);
        EXPECT_GE(torn->table()->rowHeight(int(row)), shownLine);
    }
    EXPECT_GE(QVReportPages(*report).rowPitch(), printedLine) << "a printed cell's line pitch";
    torn->close();
    RunLoop::runUntilIdle();
}

} // namespace
