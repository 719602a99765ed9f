// Guards: the real Scripts menu, filled at launch and rebuilt as it opens, shows titles as
// written, one submenu per sub-folder, the run-last item with its shortcut, and leaves no stale
// submenu behind; choosing a script ends in the error alert that such scripts cannot run here;
// with no script the menu leaves the menu bar.
#include <gtest/gtest.h>

#include "Screenshot.h"
#include "app/QVAppDelegate.h"
#include "app/QVScriptManager.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QtScriptMenu.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

namespace
{

// The scripts path is built from home in its initialiser, so home has to stay declared before it.
struct ScriptMenuTest : ::testing::Test {
    QTemporaryDir home;
    QString scripts = home.path() + "/user/scripts";
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        // Both redirections come before the test body makes its delegate, so launch already reads
        // the temporary folder.
        Paths::setUserFolderLocationsForTesting(home.path() + "/user", QString());
        Dialogs::setShared(&dialogs);
    }
    // The shared pointer is let go while the dialogs member still exists, or it would dangle once
    // the fixture is destroyed.
    void TearDown() override { Dialogs::setShared(nullptr); }

    static void makeFile(const QString &path)
    {
        // The folder of the path is made first, as QFile creates a file but not its missing
        // parents.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("script");
    }
    // Shows the menu, as the user opening it would, and answers what it shows.
    static QStringList open(QMenu *menu)
    {
        // Unlike exec, popup returns at once, so the test can read the menu while it is open.
        menu->popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        QStringList shown;
        // A submenu is written with its item count, as "Rig >1", and a plain item with its
        // shortcut, if it has one.
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                shown << "-";
            else if (action->menu())
                shown << action->text() + " >" + QString::number(action->menu()->actions().size());
            else
                shown << action->text() +
                             (action->shortcut().isEmpty() ? "" : " " + action->shortcut().toString());
        }
        // Sorting makes the result independent of the order in the menu, so that order is not
        // tested here.
        shown.sort();
        return shown;
    }
};

} // namespace

TEST_F(ScriptMenuTest, MenuShowsTheFoldersAndRunsThroughTheAlert)
{
    makeFile(scripts + "/Tom & Jerry.scpt");
    makeFile(scripts + "/Patch.scpt");
    makeFile(scripts + "/Rig/Focus.scpt");
    QDir().mkpath(scripts + "/Empty");
    QVAppDelegate delegate;
    QVAppMenus menus(delegate);
    delegate.applicationWillFinishLaunching();
    QMainWindow window;
    window.menuBar()->addMenu(menus.scriptMenu());
    window.resize(400, 300);
    window.show();
    QMenu *menu = menus.scriptMenu();
    EXPECT_TRUE(menu->menuAction()->isVisible());
    // Launch filled it already.
    EXPECT_EQ(menu->actions().size(), 4);

    // Stored after launch, so the two additional entries expected below can come only from a
    // rebuild at opening.
    UserDefaults::standard().setObject(scripts + "/Patch.scpt", QVScriptManager::LastScriptPathDefault);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_EQ(open(menu),
                  (QStringList{"-", "Empty >0", "Patch", "Rig >1", "Run Patch.scpt Ctrl+/", "Tom && Jerry"}));
        // The search goes through the whole object tree, so a submenu taken out of the actions but
        // still owned by the menu would count. Empty and Rig make two.
        EXPECT_EQ(menu->findChildren<QMenu *>().size(), 2) << "no submenu left from the opening before";
        menu->hide();
    }
    open(menu);
    saveScreenshot(*menu, "scripts_menu");
    // Taken after the last opening, since a rebuild may have replaced the actions seen before.
    const QList<QAction *> actions = menu->actions();
    // The action's text holds "&&", because Qt reads a single ampersand as a mnemonic mark;
    // titleOf gives the title as the file has it.
    const auto tom = std::find_if(actions.begin(), actions.end(),
                                  [](QAction *a) { return QtScriptMenu::titleOf(a) == "Tom & Jerry"; });
    ASSERT_NE(tom, actions.end());
    dialogs.answerAlert(0);
    (*tom)->trigger();
    menu->hide();
    EXPECT_TRUE(dialogs.alerts().isEmpty()) << "the script runs after the menu closed";
    // Runs what the trigger queued.
    RunLoop::runUntilIdle();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains("“Tom & Jerry.scpt”"));
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains("cannot run on this system"));
    EXPECT_TRUE(dialogs.problems().isEmpty());
    delegate.applicationWillTerminate();
}

TEST_F(ScriptMenuTest, WithoutScriptsTheMenuLeavesTheMenuBar)
{
    QVAppDelegate delegate;
    QVAppMenus menus(delegate);
    delegate.applicationWillFinishLaunching();
    EXPECT_FALSE(menus.scriptMenu()->menuAction()->isVisible());
    // The neighbouring menu stays, so the hiding concerns the Scripts menu alone.
    EXPECT_TRUE(menus.componentMenu()->menuAction()->isVisible());
    delegate.applicationWillTerminate();
}
