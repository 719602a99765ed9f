// Every menu item that brings a window forward shows it whatever state the user left it in: in
// the launched program with two plots, the Messages window (Window > Show Messages), a plot's
// notes (Window > Notes), a library editor (Window > Color Library) and the second plot's window
// (its entry at the end of the Window menu) each come back un-minimised and active after the
// user minimised them.
#include "DocumentWindowPlot.h"

#include "document/ui/QVDocumentLibraryWindows.h"
#include "foundation/ui/ZQMessageWindowController.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class QVBringToFrontWindowTest : public LaunchedProgramTest
{
public:
    void SetUp() override
    {
        LaunchedProgramTest::SetUp();
        // The one message window and the library editors, as the program makes them at its start.
        (new ZQMessageWindowController)->awakeFromNib();
        QVDocumentLibraryWindows::registerWithDocuments();
        first = untitled;
        choose(*first, QStringLiteral("newDocument:"));
        ASSERT_EQ(program->windows->windows().size(), 2);
        second = program->windows->windows().last();
    }

    void TearDown() override
    {
        ZQMessageWindowController::applicationWillTerminate();
        LaunchedProgramTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The first plot's Window menu, filled as opening it fills it.
    QMenu *windowMenu() const
    {
        QMenu *menu = first->menuTitled(QStringLiteral("Window"));
        if (menu)
            Q_EMIT menu->aboutToShow();
        return menu;
    }

    QVDocumentWindow *first = nullptr;
    QVDocumentWindow *second = nullptr;
};

TEST_F(QVBringToFrontWindowTest, EachWindowsMenuItemBringsItBackFromMinimised)
{
    const struct {
        const char *name;
        // A part of the window's title.
        const char *title;
        // Chooses the window's item in the first plot's menus.
        std::function<void(QVBringToFrontWindowTest &)> chooseItem;
    } rows[] = {
        {"Window > Show Messages", "Messages",
         [](QVBringToFrontWindowTest &test) {
             QAction *item = itemTitled(test.windowMenu(), QStringLiteral("Show Messages"));
             ASSERT_NE(item, nullptr);
             item->trigger();
         }},
        {"Window > Notes", "Notes",
         [](QVBringToFrontWindowTest &test) { choose(*test.first, QStringLiteral("createNotesWindow:")); }},
        {"Window > Color Library", "Color Library",
         [](QVBringToFrontWindowTest &test) { choose(*test.first, QStringLiteral("editColors:")); }},
        {"the second plot's entry in the Window menu", "Untitled 2",
         [](QVBringToFrontWindowTest &test) {
             QAction *item = itemTitled(test.windowMenu(), test.second->document()->displayName());
             ASSERT_NE(item, nullptr);
             EXPECT_FALSE(item->isChecked()) << "the menu's own window is the checked one";
             item->trigger();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(activate(*first));
        row.chooseItem(*this);
        RunLoop::runUntilIdle();
        ASSERT_TRUE(QTest::qWaitFor([this] {
            const QWidget *active = QApplication::activeWindow();
            return active && active != first;
        })) << "the item brought its window forward";
        QWidget *shown = QApplication::activeWindow();
        ASSERT_TRUE(shown->windowTitle().contains(QLatin1String(row.title)))
            << shown->windowTitle().toStdString();

        shown->showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(shown->isMinimized());
        ASSERT_TRUE(activate(*first));

        row.chooseItem(*this);
        RunLoop::runUntilIdle();
        EXPECT_FALSE(shown->isMinimized());
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(becomesActive(*shown)) << "in front, taking the keyboard";
    }
}

} // namespace
