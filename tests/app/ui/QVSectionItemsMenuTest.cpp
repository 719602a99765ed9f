// View > Reverse Section and View > Show Section Names as a user chooses them, in a section tab of
// the plot window and in a torn-off section window: each item is enabled on the sheet and
// disabled on the plan, its check mark follows the sheet, choosing it mirrors the sheet or hides
// the position's name without an undo step or a change mark, and the choice lasts through Save
// As... and reopening in both plot formats.
#include "DocumentWindowPlot.h"
#include "RecordingPaintDevice.h"
#include "Screenshot.h"

#include "app/QVClassRegistration.h"
#include "app/ui/QVSectionWindowMenus.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "positions/QVPosition.h"
#include "sections/QVSectionView.h"
#include "sections/ui/QVSectionWindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>

#include <optional>

namespace
{

const QString PipeName = QStringLiteral("1st Electric");

// A section open in the plot window, as a tab or a window of its own, with the menus that reach
// it: the plot window's for a tab, the section window's own when torn off.
struct OpenSection {
    QVSectionWindow *page = nullptr;
    const QMenuBar *bar = nullptr;
    const QVResponderChain *chain = nullptr;

    QVSectionLayer *sheet() const
    {
        auto *view = page ? dynamic_cast<QVSectionView *>(page->scrollArea()->view()) : nullptr;
        return view ? view->qvSectionLayer() : nullptr;
    }
    // The item of the action, validated as opening its menu does.
    QAction *item(const QString &action) const { return menuItem(*bar, *chain, action); }
    // Where the sheet draws the position's name in its canvas; none when it draws no name.
    std::optional<QRectF> drawnName() const
    {
        page->scrollArea()->verticalScrollBar()->setValue(0);
        for (const RecordingPaintEngine::Text &text :
             RecordingPaintDevice::textsOf(page->scrollArea()->viewport()))
            if (text.text == PipeName)
                return text.rect;
        return std::nullopt;
    }
};

class QVSectionItemsMenuTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
        InstrumentFixture::SetUp();
        Dialogs::setShared(&dialogs);
        program.controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
        pipe = newPosition(PipeName, QPointF(150, 400), QPointF(650, 400));
        pipe->addInfoTextFieldForKey(QVPosition::NameKey);
        for (int i = 0; i < 3; ++i)
            lightOn(pipe.get(), QPointF(250 + 150 * i, 400));
        document->layerManager()->autonumberAll();
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        // Closed as they stand: the sheet's flags are no change to ask about.
        program.closeAll();
        Dialogs::setShared(nullptr);
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join('\n').toStdString();
        InstrumentFixture::TearDown();
    }

    // Window > Front Section, or Front Section in Window.
    OpenSection showFront(QVDocumentWindow &window, bool inWindow)
    {
        choose(window,
               inWindow ? QStringLiteral("showFrontSectionInWindow:") : QStringLiteral("showFrontSection:"));
        OpenSection open;
        if (!inWindow) {
            open.page = qobject_cast<QVSectionWindow *>(window.tabStack()->currentWidget());
            open.bar = window.menuBar();
            open.chain = &window.responderChain();
            return open;
        }
        open.page = shownSectionWindow();
        if (auto *menus = open.page ? open.page->findChild<QVSectionWindowMenus *>() : nullptr) {
            open.bar = menus->menuBar();
            open.chain = &menus->chain();
        }
        return open;
    }
    // The plot read back from the file, in its window.
    QVDocumentWindow *reopen(const QString &path)
    {
        std::shared_ptr<QVFileDocument> opened;
        program.controller.openDocumentWithContentsOfURL(
            QUrl::fromLocalFile(path), true,
            [&opened](const QVDocumentController::DocumentPtr &doc, bool,
                      const std::optional<QVDocumentError> &error) {
                EXPECT_FALSE(error.has_value())
                    << (error ? error->failureReason.toStdString() : std::string());
                opened = doc;
            });
        RunLoop::runUntilIdle();
        return opened ? QVDocumentWindow::windowForDocument(static_cast<QVDocument *>(opened.get()))
                      : nullptr;
    }

    ScriptedDialogs dialogs;
    ProgramWindows program;
    std::shared_ptr<QVPosition> pipe;
};

TEST_F(QVSectionItemsMenuTest, ReverseAndNamesFollowTheSheetInATabAndATornOffWindow)
{
    // The fixture keeps the plot; the program's window shares it.
    const std::shared_ptr<QVDocument> plot(document.get(), [](QVDocument *) {});
    QVDocumentWindow *window = program.show(plot);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    QTemporaryDir folder;

    const struct {
        const char *where;
        bool inWindow;
        QString action;
    } rows[] = {
        {"tab", false, QVSectionView::ReverseSectionAction},
        {"tab", false, QVSectionView::ToggleSectionNamesAction},
        {"window", true, QVSectionView::ReverseSectionAction},
        {"window", true, QVSectionView::ToggleSectionNamesAction},
    };
    int saves = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.where) + " " + row.action.toStdString());
        const bool reverse = row.action == QVSectionView::ReverseSectionAction;
        // On the plan nothing answers the items.
        ASSERT_EQ(window->tabBar()->currentIndex(), 0);
        QAction *onPlan = menuItem(*window, row.action);
        ASSERT_NE(onPlan, nullptr);
        EXPECT_FALSE(onPlan->isEnabled());

        OpenSection open = showFront(*window, row.inWindow);
        ASSERT_NE(open.page, nullptr);
        ASSERT_NE(open.sheet(), nullptr);
        QVSectionLayer &sheet = *open.sheet();
        const auto flag = [&sheet, reverse] { return reverse ? sheet.isReversed() : sheet.showNames(); };
        const bool before = flag();
        QAction *item = open.item(row.action);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(item->isChecked(), before);

        const QPointF start = pipe->startPointInSection(&sheet);
        const std::optional<QRectF> name = open.drawnName();
        ASSERT_EQ(name.has_value(), sheet.showNames());
        saveScreenshot(row.inWindow ? *static_cast<QWidget *>(open.page) : *window,
                       QStringLiteral("section-items-%1-%2-before").arg(row.where, row.action.chopped(1)));
        window->document()->updateChangeCount(QVDocument::ChangeCleared);
        const bool couldUndo = window->document()->undoManager()->canUndo();

        item->trigger();
        RunLoop::runUntilIdle();
        EXPECT_EQ(flag(), !before);
        EXPECT_EQ(open.item(row.action)->isChecked(), !before);
        saveScreenshot(row.inWindow ? *static_cast<QWidget *>(open.page) : *window,
                       QStringLiteral("section-items-%1-%2-after").arg(row.where, row.action.chopped(1)));
        if (reverse) {
            // The sheet seen from the other side: the pipe's start mirrored about the sheet's
            // middle, its name drawn there.
            const QPointF mirrored = pipe->startPointInSection(&sheet);
            EXPECT_NEAR(start.x() + mirrored.x(), sheet.sectionSize().width() / sheet.viewSettings()->zoom(),
                        1e-6);
            EXPECT_EQ(mirrored.y(), start.y());
            const std::optional<QRectF> moved = open.drawnName();
            ASSERT_EQ(moved.has_value(), name.has_value());
            if (moved) {
                EXPECT_GT(std::abs(moved->center().x() - name->center().x()), 100);
            }
        } else {
            EXPECT_EQ(open.drawnName().has_value(), !before);
        }
        EXPECT_FALSE(window->document()->isDocumentEdited());
        EXPECT_EQ(window->document()->undoManager()->canUndo(), couldUndo);

        // Saved in each format and reopened, the sheet keeps the choice and the item shows it.
        // The plot then moves on to a third file, so that both open as plots of their own.
        QStringList paths;
        ++saves;
        for (const auto &[name, formatIndex] : {std::pair{"plot%1.qvxplot", 0}, std::pair{"plot%1.qvplot", 1},
                                                std::pair{"working%1.qvxplot", 0}}) {
            paths << folder.filePath(QString::fromLatin1(name).arg(saves));
            dialogs.answerSavePanel(SavePanelResult{paths.last(), formatIndex});
            choose(*window, QStringLiteral("saveDocumentAs:"));
        }
        paths.removeLast();
        for (const QString &path : std::as_const(paths)) {
            SCOPED_TRACE(path.toStdString());
            QVDocumentWindow *reopened = reopen(path);
            ASSERT_NE(reopened, nullptr);
            ASSERT_NE(reopened, window);
            const OpenSection again = showFront(*reopened, row.inWindow);
            ASSERT_NE(again.sheet(), nullptr);
            QAction *kept = again.item(row.action);
            ASSERT_NE(kept, nullptr);
            EXPECT_TRUE(kept->isEnabled());
            EXPECT_EQ(kept->isChecked(), !before);
            EXPECT_EQ(reverse ? again.sheet()->isReversed() : again.sheet()->showNames(), !before);
            choose(*reopened, QStringLiteral("performClose:"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            RunLoop::runUntilIdle();
        }
        // Back as the next row expects: the flag as it was, the section closed.
        item = open.item(row.action);
        item->trigger();
        RunLoop::runUntilIdle();
        EXPECT_EQ(flag(), before);
        if (row.inWindow) {
            open.page->close();
        } else {
            QTabBar *strip = window->tabBar();
            ASSERT_EQ(strip->count(), 2);
            QTest::mouseClick(strip->tabButton(1, QTabBar::RightSide), Qt::LeftButton);
        }
        RunLoop::runUntilIdle();
        EXPECT_EQ(window->tabBar()->currentIndex(), 0);
    }
}

} // namespace

namespace
{

// A sheet wider than its window: View > Reverse Section mirrors the scroll with the sheet, so the
// rig the user was looking at stays in view, drawn where its mirror image falls; reversing back
// puts it where it was.
TEST_F(QVSectionItemsMenuTest, ReversingAWideSheetKeepsTheRigInView)
{
    QVDocumentWindow *window = program.showSized(*document, QSize(640, 600));
    ASSERT_NE(window, nullptr);
    const OpenSection open = showFront(*window, false);
    ASSERT_NE(open.sheet(), nullptr);
    QScrollBar *across = open.page->scrollArea()->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0) << "the sheet is wider than the window";
    const double viewport = open.page->scrollArea()->viewport()->width();

    across->setValue(0);
    RunLoop::runUntilIdle();
    const std::optional<QRectF> before = open.drawnName();
    ASSERT_TRUE(before.has_value());
    for (const bool reversed : {true, false}) {
        SCOPED_TRACE(reversed ? "reversed" : "back");
        open.item(QVSectionView::ReverseSectionAction)->trigger();
        RunLoop::runUntilIdle();
        ASSERT_EQ(open.sheet()->isReversed(), reversed);
        const std::optional<QRectF> name = open.drawnName();
        ASSERT_TRUE(name.has_value()) << "the name is drawn in view";
        // The name reads the same way round either side, left of the pipe's end: its right
        // edge is what mirrors.
        const double expected = reversed ? viewport - before->right() : before->right();
        EXPECT_NEAR(name->right(), expected, 2);
    }
}

} // namespace

namespace
{

// Reversed in a tab and then torn off into a window of its own, the front section opens with its
// rig in view; so it does in the plot saved in either format and opened again. The sheet reaches
// above the position's name: scrolled to its top, the name is drawn whole and on the sheet.
TEST_F(QVSectionItemsMenuTest, ASectionWindowOpensOnItsRigWithTheNamesAtItsTopInReach)
{
    // A plan much wider than the window: reversed, the rig lies at the sheet's far right.
    document->world()->setDocumentSize(QSizeF(2600, 900));
    QVDocumentWindow *window = program.showSized(*document, QSize(800, 600));
    ASSERT_NE(window, nullptr);
    const OpenSection tab = showFront(*window, false);
    ASSERT_NE(tab.sheet(), nullptr);
    tab.item(QVSectionView::ReverseSectionAction)->trigger();
    RunLoop::runUntilIdle();
    ASSERT_TRUE(tab.sheet()->isReversed());
    QTest::mouseClick(window->tabBar()->tabButton(1, QTabBar::RightSide), Qt::LeftButton);
    RunLoop::runUntilIdle();
    ASSERT_EQ(window->tabBar()->count(), 1);

    // What the section window shows: the name in view where it opened, and, scrolled to the
    // sheet's top, drawn whole below the sheet's top edge.
    const auto showsRig = [](QVSectionWindow *page) {
        ASSERT_NE(page, nullptr);
        QVViewScrollArea *area = page->scrollArea();
        const QRect shown = area->viewport()->rect();
        const auto name = [&]() -> std::optional<QRectF> {
            for (const RecordingPaintEngine::Text &text : RecordingPaintDevice::textsOf(area->viewport()))
                if (text.text == PipeName && shown.intersects(text.rect.toAlignedRect()))
                    return text.rect;
            return std::nullopt;
        };
        EXPECT_TRUE(name().has_value()) << "the rig is in view as the window opens";
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        RunLoop::runUntilIdle();
        const std::optional<QRectF> top = name();
        ASSERT_TRUE(top.has_value());
        const QRectF sheet = area->documentTransform().mapRect(area->view()->viewBounds());
        EXPECT_GE(top->top(), sheet.top()) << "the name lies on the sheet";
        EXPECT_GE(top->top(), 0) << "and can be read whole";
        EXPECT_LE(top->bottom(), shown.bottom() + 1);
    };
    const OpenSection own = showFront(*window, true);
    {
        SCOPED_TRACE("torn off");
        showsRig(own.page);
    }
    saveScreenshot(*own.page, QStringLiteral("section-window-reversed-rig"));

    QTemporaryDir folder;
    QStringList paths;
    for (const auto &[name, formatIndex] :
         {std::pair{"rig.qvxplot", 0}, std::pair{"rig.qvplot", 1}, std::pair{"working.qvxplot", 0}}) {
        paths << folder.filePath(QString::fromLatin1(name));
        dialogs.answerSavePanel(SavePanelResult{paths.last(), formatIndex});
        choose(*window, QStringLiteral("saveDocumentAs:"));
    }
    paths.removeLast();
    own.page->close();
    RunLoop::runUntilIdle();
    for (const QString &path : std::as_const(paths)) {
        SCOPED_TRACE(path.toStdString());
        QVDocumentWindow *reopened = reopen(path);
        ASSERT_NE(reopened, nullptr);
        QVSectionWindow *page = shownSectionWindow();
        if (!page)
            page = showFront(*reopened, true).page;
        showsRig(page);
        choose(*reopened, QStringLiteral("performClose:"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunLoop::runUntilIdle();
    }
}

} // namespace
