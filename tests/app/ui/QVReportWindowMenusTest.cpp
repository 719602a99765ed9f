// The Report menu of a document window and of a torn-off report window, as a user works with
// them: the guide's item names what it will do, the alternating rows carry a check mark, column
// and page-break items follow the kind, Page Setup... on a report tab sets up the report's pages
// (not the plot's); a tab torn off becomes a window titled "<document>-<title>" with its own
// menus, zooms to the printed page's width, undoes the plot's last change (a step that throws
// resets the plot's undo) and, closed, stores its frame and reopens as a tab. The font panel's
// change goes to the report of the window the user worked in last, not to the plot behind it.
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "app/ui/QVPrintController.h"
#include "app/ui/QVReportWindowMenus.h"
#include "canvas/ui/QVFontPanel.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVLayerManager.h"
#include "platform/FontManager.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportPages.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportTableView.h"
#include "reports/ui/QVReportView.h"
#include "shapes/QVShape.h"

#include "Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

class QVReportWindowMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        registerReportClasses();
        Dialogs::setShared(&dialogs);
        // Page Setup... as the program connects it.
        QVDocumentWindow::setPageSetupHandler([](QVDocumentWindow &window) {
            if (QVDocument *document = window.document())
                QVPrintController::runPageLayout(*document, &window);
        });
        doc = std::make_shared<QVDocument>();
        schedule = QVLightListReport::defaultReport();
        schedule->setTitle(QStringLiteral("Hookup"));
        count = QVLightCountReport::defaultReport();
        count->setTitle(QStringLiteral("Count"));
        doc->reports()->addReport(schedule);
        doc->reports()->addReport(count);
        window = std::make_unique<QVDocumentWindow>(doc);
        window->show();
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        window.reset();
        doc.reset();
        RunLoop::runUntilIdle();
        Dialogs::setShared(nullptr);
    }
    QVDocumentWindowDelegate &delegate() { return window->aux()->windowDelegate(); }
    // The item of the document window's Report menu, validated as the menu opens.
    QAction *item(const char *action)
    {
        QMenu *menu = window->menuTitled(QStringLiteral("Report"));
        if (!menu)
            return nullptr;
        window->responderChain().validateMenu(menu);
        return QVResponderChain::findAction(menu, QString::fromLatin1(action));
    }
    QVReportView *reportWindow() const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QVReportView *>(top); candidate && candidate->isVisible() &&
                                                                       candidate->ownWindow())
                return candidate;
        return nullptr;
    }

    ScriptedDialogs dialogs;
    std::shared_ptr<QVDocument> doc;
    QVReportRef schedule, count;
    std::unique_ptr<QVDocumentWindow> window;
};

TEST_F(QVReportWindowMenusTest, TheReportMenuOfATabFollowsTheReportAndItsKind)
{
    ASSERT_NE(window->menuTitled(QStringLiteral("Report")), nullptr);
    // On the plan every report item is off.
    ASSERT_NE(item("toggleRightEdgeLine:"), nullptr);
    EXPECT_FALSE(item("toggleRightEdgeLine:")->isEnabled());

    doc->updateChangeCount(QVDocument::ChangeCleared);
    delegate().showReport(schedule);
    RunLoop::runUntilIdle();
    EXPECT_EQ(delegate().tabs().tabViewItemAtIndex(1).label, "Hookup");
    EXPECT_FALSE(doc->isDocumentEdited()) << "opening a report changes nothing";
    EXPECT_EQ(item("toggleRightEdgeLine:")->text(), "Hide Page Guide");
    item("toggleRightEdgeLine:")->trigger();
    EXPECT_TRUE(schedule->hideRightEdgeLine());
    EXPECT_EQ(item("toggleRightEdgeLine:")->text(), "Show Page Guide");
    EXPECT_FALSE(item("toggleAlternatingBackground:")->isChecked());
    item("toggleAlternatingBackground:")->trigger();
    EXPECT_TRUE(schedule->alternatingBackground());
    EXPECT_TRUE(item("toggleAlternatingBackground:")->isChecked());
    EXPECT_TRUE(item("addReportColumn:")->isEnabled());
    EXPECT_FALSE(item("addReportPageBreak:")->isEnabled()) << "no row selected";
    EXPECT_FALSE(item("alignLeft:")->isEnabled()) << "no column selected";
    saveScreenshot(*window, QStringLiteral("report-menu-tab"));

    // Page Setup... on the tab is the report's, margins kept at least the border's.
    const QPageLayout plotLayout = doc->effectivePrintInfo();
    QPageLayout wide = schedule->printInfo();
    wide.setOrientation(QPageLayout::Landscape);
    dialogs.answerPageLayout(wide);
    EXPECT_TRUE(window->responderChain().sendAction(QStringLiteral("runPageLayout:")));
    EXPECT_EQ(schedule->printInfo().orientation(), QPageLayout::Landscape);
    EXPECT_GE(schedule->printInfo().margins(QPageLayout::Point).top(), schedule->minimumHeaderHeight());
    EXPECT_TRUE(doc->effectivePrintInfo().isEquivalentTo(plotLayout)) << "the plot's pages are not touched";
    EXPECT_TRUE(doc->isDocumentEdited());

    // A count report has no column or page-break commands.
    delegate().showReport(count);
    RunLoop::runUntilIdle();
    for (const char *action :
         {"addReportColumn:", "deleteColumn:", "addReportPageBreak:", "removeReportPageBreak:", "removeAllReportPageBreaks:"})
        EXPECT_FALSE(item(action)->isEnabled()) << action;
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(QVReportWindowMenusTest, ATornOffWindowHasItsMenusZoomsAndStoresItsFrame)
{
    delegate().showReport(schedule);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(delegate().newWindowForTab(1));
    RunLoop::runUntilIdle();
    EXPECT_EQ(delegate().tabs().numberOfTabViewItems(), 1) << "the tab went";
    QVReportView *torn = reportWindow();
    ASSERT_NE(torn, nullptr);
    EXPECT_EQ(torn->windowTitle(), delegate().nameForAuxWindowTitle() + QStringLiteral("-Hookup"));
    EXPECT_TRUE(schedule->tornOff());
    auto *menus = torn->findChild<QVReportWindowMenus *>();
    ASSERT_NE(menus, nullptr);
    QStringList titles;
    for (QAction *menu : menus->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Font", "Report", "Window"}));

    // The Report menu acts on this report; Undo on the plot's last change.
    EXPECT_TRUE(menus->chain().sendAction(QStringLiteral("toggleAlternatingBackground:")));
    EXPECT_TRUE(schedule->alternatingBackground());
    auto shape = std::make_shared<QVShape>();
    shape->init();
    doc->currentLayer()->addObject(shape);
    ASSERT_TRUE(doc->undoManager()->canUndo());
    EXPECT_TRUE(menus->chain().sendAction(QStringLiteral("undo:")));
    EXPECT_FALSE(doc->currentLayer()->objects().contains(shape));
    // A step that throws leaves the document with a fresh undo manager, not an escaped exception.
    doc->undoManager()->registerUndoWithTarget(doc.get(), [] { throw std::runtime_error("undo failed"); });
    RunLoop::runUntilIdle();
    ASSERT_TRUE(doc->undoManager()->canUndo());
    EXPECT_NO_THROW(menus->chain().sendAction(QStringLiteral("undo:")));
    EXPECT_FALSE(doc->undoManager()->canUndo());
    EXPECT_FALSE(doc->undoManager()->canRedo());

    // Zoomed, the window is no wider than the printed page and the scroller.
    torn->zoomWindow(QRectF(0, 0, 4000, 700));
    QApplication::processEvents();
    const double page = QVReportPages(*schedule).rightPageEdge();
    const double scroller = torn->verticalScrollerWidth();
    EXPECT_LE(torn->table()->viewport()->width() + scroller, page + 2 + scroller + 1);
    EXPECT_GE(torn->table()->viewport()->width(), page - 1);
    saveScreenshot(*torn, QStringLiteral("report-window-torn-off"));

    // Closed, it keeps where it was and reopens as a tab.
    const QRect frame = torn->geometry();
    EXPECT_TRUE(menus->chain().sendAction(QStringLiteral("performClose:")));
    RunLoop::runUntilIdle();
    EXPECT_EQ(schedule->wFrameRect(), QRectF(frame));
    EXPECT_FALSE(schedule->tornOff());
    EXPECT_EQ(reportWindow(), nullptr);
    delegate().showReport(schedule);
    RunLoop::runUntilIdle();
    EXPECT_EQ(delegate().tabs().numberOfTabViewItems(), 2);
}

TEST_F(QVReportWindowMenusTest, TheFontPanelChangesTheReportOfTheWindowTheUserWorksIn)
{
    QVDocumentWindow::installFontPanelHandler();
    auto table = std::make_shared<QVReport>();
    table->setTitle(QStringLiteral("Table"));
    table->setColumns({QVReportColumn::columnWithKey(QStringLiteral("chan"))});
    table->setRows({QVReportRow::rowWithInfo(QStringLiteral("1"), QStringLiteral("chan"))});
    doc->reports()->addReport(table);
    delegate().showReport(table);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(delegate().newWindowForTab(1));
    RunLoop::runUntilIdle();
    QVReportView *torn = reportWindow();
    ASSERT_NE(torn, nullptr);
    const auto activate = [](QWidget &widget) {
        widget.activateWindow();
        for (int i = 0; i < 50 && QApplication::activeWindow() != &widget; ++i)
            QApplication::processEvents();
        return QApplication::activeWindow() == &widget;
    };
    const auto size = [&table] { return table->columns().first()->font().value_or(QFont()).pointSizeF(); };

    // A column chosen in the report's own window; the font panel comes to the front and the
    // user picks a size there.
    ASSERT_TRUE(activate(*torn));
    torn->table()->selectColumn(0);
    ASSERT_EQ(torn->selectedColumns(), QList<qint64>{0});
    QVFontPanel &panel = QVFontPanel::sharedFontPanel();
    panel.orderFront();
    ASSERT_TRUE(activate(*panel.dialog()));
    FontManager::sharedFontManager().setConversion(FontManager::toPointSize(30));
    QVFontPanel::changeHandlerInForce()();
    EXPECT_DOUBLE_EQ(size(), 30) << "the report window's column";

    // Back in the plot window, a change is the plot's: the report keeps its column's font.
    ASSERT_TRUE(activate(*window));
    ASSERT_TRUE(activate(*panel.dialog()));
    FontManager::sharedFontManager().setConversion(FontManager::toPointSize(9));
    QVFontPanel::changeHandlerInForce()();
    EXPECT_DOUBLE_EQ(size(), 30);
    FontManager::sharedFontManager().setConversion(nullptr);
    panel.dialog()->hide();
    torn->close();
    RunLoop::runUntilIdle();
}

} // namespace
