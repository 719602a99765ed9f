// Printing a plot's document window to PDF and reading it back: the pre-print choice decides the page
// count and the zoom printed at; a run at zoom 1 puts the zoom and scroll position back, a run
// at the current zoom leaves them; Cancel on either panel prints nothing. The text on the plan
// reaches the page as text. The first page of a run is written as a picture for looking at. A
// report tab prints its report's pages, and its preview is the report's table as a PDF.
#include "Screenshot.h"

#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVPrintController.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVLayer.h"
#include "document/QVReport.h"
#include "InsetPrinter.h"
#include "platform/PrinterInfo.h"
#include "platform/ScriptedDialogs.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextfield.h"

#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class QVPrintControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTextShapeClasses();
        QVSelectionManager::registerWithDocuments();
        PrinterInfo::setShared(&printer);
        Dialogs::setShared(&dialogs);
        ASSERT_TRUE(folder.isValid());

        doc = std::make_shared<QVDocument>();
        // Two printable pages wide, one high.
        doc->setDocumentSize(QSizeF(1152, 756));
        auto label = std::make_shared<QVTextfield>();
        label->initForAlgorithm();
        doc->currentLayer()->addObject(label);
        label->setLocation(QPointF(100, 400));
        label->setText(QStringLiteral("Spot seven"));

        window = std::make_unique<QVDocumentWindow>(doc);
        window->resize(640, 480);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QVView &view() const { return *window->view(); }

    // Prints with the pre-print choice; none when nothing was printed.
    std::unique_ptr<Poppler::Document> print(int choice, const QString &name)
    {
        const QString path = folder.filePath(name + QStringLiteral(".pdf"));
        dialogs.answerItemChooser(choice);
        if (choice >= 0)
            dialogs.answerPrintPanel(path);
        QVPrintController::printDocument(*doc, window.get());
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
        if (pdf && pdf->numPages() > 0)
            saveScreenshot(pdf->page(0)->renderToImage(72, 72), QStringLiteral("print_") + name);
        return pdf;
    }

    InsetPrinter printer;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    std::shared_ptr<QVDocument> doc;
    std::unique_ptr<QVDocumentWindow> window;
};

TEST_F(QVPrintControllerTest, ActualSizeTilesOnePageFitsAndTheTextIsPrintedAsText)
{
    const auto tiled = print(0, QStringLiteral("actual_size"));
    ASSERT_TRUE(tiled);
    EXPECT_EQ(tiled->numPages(), 2);
    EXPECT_TRUE(tiled->page(0)->text(QRectF()).contains(QStringLiteral("Spot seven")))
        << tiled->page(0)->text(QRectF()).toStdString();
    EXPECT_FALSE(tiled->page(1)->text(QRectF()).contains(QStringLiteral("Spot")));
    const QSizeF paper = tiled->page(0)->pageSizeF();
    EXPECT_NEAR(paper.width(), 612, 1);
    EXPECT_NEAR(paper.height(), 792, 1);

    const auto fitted = print(1, QStringLiteral("one_page"));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->numPages(), 1);
    EXPECT_TRUE(fitted->page(0)->text(QRectF()).contains(QStringLiteral("Spot seven")));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
}

TEST_F(QVPrintControllerTest, AtZoomOneTheZoomAndScrollComeBackAtTheCurrentZoomNothingChanges)
{
    view().setDocumentZoom(2.0);
    window->scrollArea()->scrollToPoint(QPointF(300, 200));
    const QRectF visible = view().visibleRect();

    // Actual size prints at zoom 1 (two pages, not four) and restores zoom and scroll.
    const auto actual = print(0, QStringLiteral("zoomed_actual"));
    ASSERT_TRUE(actual);
    EXPECT_EQ(actual->numPages(), 2);
    EXPECT_EQ(view().zoom(), 2.0);
    EXPECT_NEAR(view().visibleRect().x(), visible.x(), 1);
    EXPECT_NEAR(view().visibleRect().y(), visible.y(), 1);
    EXPECT_FALSE(doc->world()->restoreZoomAfterPrinting());

    // The current zoom: twice as large, 4 × 2 pages; nothing to put back.
    const auto current = print(2, QStringLiteral("current_zoom"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->numPages(), 8);
    EXPECT_EQ(view().zoom(), 2.0);
    EXPECT_FALSE(doc->world()->restoreZoomAfterPrinting());
    EXPECT_TRUE(doc->world()->allowZoomedPrinting());
}

TEST_F(QVPrintControllerTest, CancelOnEitherPanelPrintsNothing)
{
    // The pre-print sheet: no print panel; zoomed printing allowed, not one page.
    doc->world()->setScaleToOnePageBeforePrinting(true);
    EXPECT_FALSE(print(-1, QStringLiteral("cancelled_sheet")));
    EXPECT_TRUE(dialogs.printRequests().isEmpty());
    EXPECT_TRUE(doc->world()->allowZoomedPrinting());
    EXPECT_FALSE(doc->world()->scaleToOnePageBeforePrinting());

    // The print panel: nothing printed, the zoom put back.
    view().setDocumentZoom(1.5);
    dialogs.answerItemChooser(1);
    dialogs.answerPrintPanel(std::nullopt);
    QVPrintController::printDocument(*doc, window.get());
    ASSERT_EQ(dialogs.printRequests().size(), 1);
    EXPECT_EQ(view().zoom(), 1.5);
    EXPECT_FALSE(doc->world()->restoreZoomAfterPrinting());
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(u'\n').toStdString();
}

TEST_F(QVPrintControllerTest, ARunWithTheCallersOwnEndHandlerLeavesTheZoomToIt)
{
    view().setDocumentZoom(2.0);
    doc->world()->setAllowZoomedPrinting(false);
    std::optional<bool> ended;
    dialogs.answerPrintPanel(folder.filePath(QStringLiteral("own_handler.pdf")));
    const PrintResult result = QVPrintController::printDocumentWithSettings(
        *doc, window.get(), nullptr, [&ended](bool printed) { ended = printed; });
    EXPECT_EQ(result, PrintResult::Printed);
    EXPECT_EQ(ended, true);
    EXPECT_EQ(view().zoom(), 1.0) << "the document's end handler did not run";
    EXPECT_TRUE(doc->world()->restoreZoomAfterPrinting());
    EXPECT_EQ(doc->world()->savedZoomWhilePrinting(), 2.0);
}

} // namespace

TEST_F(QVPrintControllerTest, AReportTabPrintsItsReportAndItsPreviewIsTheTable)
{
    auto report = std::make_shared<QVReport>();
    report->setTitle(QStringLiteral("Hookup"));
    report->setColumns({QVReportColumn::columnWithKey(QStringLiteral("chan"), 80)});
    QList<QVReportRowRef> rows;
    for (int i = 1; i <= 120; ++i)
        rows << QVReportRow::rowWithInfo(QStringLiteral("Chan %1").arg(i), QStringLiteral("chan"));
    report->setRows(rows);
    doc->reports()->setReports({report});
    ASSERT_TRUE(doc->reports()->openReportAtIndex(0));
    // Until the report's tab is in front, however long a loaded machine takes to build it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto tab = doc->windowSide()->selectedTab();
            return tab && tab->kind == QVDocumentWindowSide::Tab::Report;
        },
        30000));

    // No question about printing the plan: straight to the print panel.
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    dialogs.answerPrintPanel(path);
    QVPrintController::printDocument(*doc, window.get());
    EXPECT_TRUE(dialogs.itemChoosers().isEmpty());
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    ASSERT_TRUE(pdf);
    EXPECT_GT(pdf->numPages(), 1);
    const QString first = pdf->page(0)->text(QRectF());
    EXPECT_TRUE(first.contains(QStringLiteral("Chan 1"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("page 1")));
    EXPECT_FALSE(first.contains(QStringLiteral("Spot seven"))) << "the report, not the plan";
    EXPECT_TRUE(pdf->page(pdf->numPages() - 1)->text(QRectF()).contains(QStringLiteral("Chan 120")));

    const std::optional<QByteArray> preview = window->selectedTabPreviewDataWithQuality(1);
    ASSERT_TRUE(preview);
    std::unique_ptr<Poppler::Document> picture = Poppler::Document::loadFromData(*preview);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->numPages(), 1);
    EXPECT_TRUE(picture->page(0)->text(QRectF()).contains(QStringLiteral("Chan 120")));
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
}
