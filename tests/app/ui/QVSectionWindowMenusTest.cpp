// A torn-off section window as a user works in it: its menus undo the plot's last change, copy the
// sheet, zoom it and print it; its rulers count from the sheet's origin; closing it stores where
// it was.
#include "app/ui/QVSectionWindowMenus.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/ui/QVRulerView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVClipFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentPrinting.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "sections/QVSectionView.h"
#include "sections/ui/QVSectionWindow.h"
#include "shapes/QVShape.h"

#include "Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class QVSectionWindowMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        Dialogs::setShared(&dialogs);
        doc = std::make_shared<QVDocument>();
        doc->world()->setDocumentSize(QSizeF(1200, 900));
        window = std::make_unique<QVDocumentWindow>(doc);
        window->show();
        RunLoop::runUntilIdle();
        window->aux()->windowDelegate().showSection(false, true);
        RunLoop::runUntilIdle();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QVSectionWindow *>(top); candidate && candidate->isVisible())
                section = candidate;
        ASSERT_NE(section, nullptr);
        menus = section->findChild<QVSectionWindowMenus *>();
        ASSERT_NE(menus, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        doc.reset();
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }
    QVSectionLayer *front() const { return doc->layerManager()->frontSectionLayer(); }
    bool send(const QString &action) { return menus->chain().sendAction(action); }

    ScriptedDialogs dialogs;
    std::shared_ptr<QVDocument> doc;
    std::unique_ptr<QVDocumentWindow> window;
    QVSectionWindow *section = nullptr;
    QVSectionWindowMenus *menus = nullptr;
};

TEST_F(QVSectionWindowMenusTest, MenusUndoCopyZoomAndPrintTheSheet)
{
    EXPECT_EQ(section->windowTitle(),
              window->aux()->windowDelegate().nameForAuxWindowTitle() + QStringLiteral("-Front Section"));
    ASSERT_FALSE(menus->menuBar()->actions().isEmpty());

    // A change of the plot, undone from the section window.
    auto box = std::make_shared<QVShape>();
    box->init();
    doc->currentLayer()->addObject(box);
    ASSERT_TRUE(doc->undoManager()->canUndo());
    EXPECT_TRUE(send(QStringLiteral("undo:")));
    EXPECT_FALSE(doc->currentLayer()->objects().contains(box));
    // And by its key, in the section window.
    doc->currentLayer()->addObject(box);
    section->activateWindow();
    section->scrollArea()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(section));
    QTest::keyClick(section->scrollArea(), Qt::Key_Z, Qt::ControlModifier);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(doc->currentLayer()->objects().contains(box));

    // Copy: the sheet as a PDF.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(send(QStringLiteral("copy:")));
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasFormat(QVClipFormat::PDFType));

    // Zoom goes to the sheet, not the plan.
    EXPECT_TRUE(send(QStringLiteral("zoomTwoHundred:")));
    EXPECT_EQ(front()->viewSettings()->zoom(), 2);
    EXPECT_EQ(doc->qvviewSettings()->zoom(), 1);
    EXPECT_EQ(section->scrollArea()->scale(), 2);

    // Rulers count from the sheet's origin.
    front()->setShowRulers(true);
    EXPECT_TRUE(section->scrollArea()->horizontalRuler()->isVisible());
    saveScreenshot(*section, QStringLiteral("section-window"));

    // The zoom button fits the window to the sheet, its rulers included, never beyond the
    // default frame.
    const QSizeF sheet = section->scrollArea()->view()->viewBounds().size() * 2;
    const QRectF screen(0, 0, 4000, 3000);
    const QRectF fitted = section->standardFrame(screen);
    EXPECT_GE(fitted.width(), sheet.width() + QVRulerView::kThickness);
    EXPECT_GE(fitted.height(), sheet.height() + QVRulerView::kThickness);
    EXPECT_LT(fitted.width(), screen.width());
    EXPECT_LT(fitted.height(), screen.height());
    const QRectF small(0, 0, 40, 3);
    EXPECT_EQ(section->standardFrame(small).size(), small.size());
    EXPECT_EQ(section->scrollArea()->horizontalRuler()->originOffset(), front()->rulerOrigin().x());
    EXPECT_EQ(section->scrollArea()->verticalRuler()->originOffset(), front()->rulerOrigin().y());

    // Print: automatic horizontal pagination, the sheet printed to a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("section.pdf"));
    dialogs.answerPrintPanel(pdf);
    QVPrintOptions options = doc->printOptions();
    options.horizontalPagination = QVPrintOptions::FitPagination;
    doc->setPrintOptions(options);
    EXPECT_TRUE(send(QStringLiteral("printDocument:")));
    EXPECT_EQ(doc->printOptions().horizontalPagination, QVPrintOptions::AutoPagination);
    ASSERT_EQ(dialogs.printRequests().size(), 1);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5).startsWith("%PDF"));
}

// Window > Zoom of the section's own menus: a sheet larger than the screen takes the screen's
// free area; a small one shrinks the window to the sheet and its rulers, its top-left corner
// staying, with nothing left to scroll. The plot's window stays as it was.
TEST_F(QVSectionWindowMenusTest, WindowZoomFitsTheWindowToTheSheetWithinTheScreen)
{
    const QRect area = section->screen()->availableGeometry();
    const QRect plotFrame = window->frameGeometry();
    front()->setShowRulers(true);
    QVViewScrollArea *sheet = section->scrollArea();
    // Wider than the screen at 400 %: the width is the free area's, from its left edge.
    section->controller()->setZoom(4);
    RunLoop::runUntilIdle();
    ASSERT_GT(sheet->view()->viewBounds().width() * 4, area.width());
    EXPECT_TRUE(send(QStringLiteral("performZoom:")));
    RunLoop::runUntilIdle();
    EXPECT_EQ(section->frameGeometry().left(), area.left());
    EXPECT_EQ(section->frameGeometry().width(), area.width());
    EXPECT_TRUE(area.contains(section->frameGeometry()));
    EXPECT_EQ(window->frameGeometry(), plotFrame);

    section->controller()->setZoom(0.25);
    section->setGeometry(QRect(area.topLeft() + QPoint(30, 20), QSize(area.width() - 60, area.height() - 40)));
    RunLoop::runUntilIdle();
    const QPoint corner = section->frameGeometry().topLeft();
    const QSize extent = (sheet->view()->viewBounds().size() * 0.25).toSize();
    ASSERT_LT(extent.width(), area.width() / 2) << "a sheet that fits";
    EXPECT_TRUE(send(QStringLiteral("performZoom:")));
    RunLoop::runUntilIdle();
    saveScreenshot(*section, QStringLiteral("section-window-zoomed"));
    EXPECT_EQ(section->frameGeometry().topLeft(), corner);
    EXPECT_LT(section->width(), area.width() - 60);
    EXPECT_FALSE(sheet->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(sheet->verticalScrollBar()->isVisible());
    EXPECT_GE(sheet->viewport()->width() + 1, extent.width());
    EXPECT_LE(sheet->viewport()->width(),
              extent.width() + sheet->verticalScrollBar()->sizeHint().width() + 3);
}

TEST_F(QVSectionWindowMenusTest, CloseStoresTheFrameAndReopensAsATab)
{
    section->setGeometry(QRect(60, 70, 500, 360));
    RunLoop::runUntilIdle();
    EXPECT_TRUE(send(QStringLiteral("performClose:")));
    RunLoop::runUntilIdle();
    EXPECT_EQ(front()->viewSettings()->windowFrameRect(), QRectF(60, 70, 500, 360));
    EXPECT_FALSE(front()->viewSettings()->documentVisibleRect().isEmpty());
    EXPECT_FALSE(front()->tornOff());
    EXPECT_EQ(doc->sectionController(false), nullptr);
    // The window of the plan is still there; the section comes back as its tab.
    EXPECT_TRUE(window->isVisible());
    window->aux()->windowDelegate().showSection(false, false);
    RunLoop::runUntilIdle();
    const QVDocumentTabs &tabs = window->aux()->windowDelegate().tabs();
    ASSERT_EQ(tabs.numberOfTabViewItems(), 2);
    EXPECT_EQ(tabs.tabViewItemAtIndex(1).label, QStringLiteral("Front Section"));
    saveScreenshot(*window, QStringLiteral("section-tab"));

    // Torn off again, the window takes the frame it had.
    window->aux()->windowDelegate().didCloseTabViewItem(1);
    window->aux()->windowDelegate().showSection(false, true);
    RunLoop::runUntilIdle();
    QVSectionWindow *reopened = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<QVSectionWindow *>(top); candidate && candidate->isVisible())
            reopened = candidate;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->geometry(), QRect(60, 70, 500, 360));
}

} // namespace
