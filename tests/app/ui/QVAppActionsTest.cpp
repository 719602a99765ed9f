// Guards: the real menus show what the delegate's validation says (check marks, the sharing
// title, disabled console inputs) and their items reach the delegate with the item as sender; a
// plot window takes no input while the version browser is being left; the test panel says when
// it goes; the find panel is one window however often it is asked for.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Screenshot.h"
#include "app/QVAppDelegate.h"
#include "app/QVTools.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVFindPanel.h"
#include "app/ui/QVWindow.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// Drives the menus that QVAppActions builds against a real QVAppDelegate, and checks the windows
// that react to the delegate's state. A test triggers a QAction or calls the delegate directly,
// then reads the result back from item text, check marks, enabled states, a posted notification or
// a window. Menu items show a changed state only after validate() has run on the menu that holds
// them, so tests call it before looking. Scripted dialogs stand in for the shared ones during each
// test and are unset in TearDown, while the fixture member they point to still exists.
struct AppActionsUiTest : ::testing::Test {
    ScriptedDialogs dialogs;
    QVAppDelegate delegate;
    void SetUp() override { Dialogs::setShared(&dialogs); }
    void TearDown() override { Dialogs::setShared(nullptr); }

    // Searches depth first: each entry is compared before its submenu is entered, so the first
    // match in menu order wins. Returns null when neither the menu nor its submenus hold the
    // action, so callers check the result before using it.
    static QAction *item(QMenu *menu, QVAppDelegate::Action action)
    {
        for (QAction *candidate : menu->actions()) {
            if (QVAppActions::actionOf(candidate) == action)
                return candidate;
            if (candidate->menu())
                if (QAction *inner = item(candidate->menu(), action))
                    return inner;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(AppActionsUiTest, MenusShowTheDelegatesValidation)
{
    QMainWindow window;
    window.menuBar()->addMenu("File");
    window.menuBar()->addMenu("Window");
    window.menuBar()->addMenu("Views");
    QVAppActions actions(delegate, &window);
    actions.addToMenuBar(window.menuBar());
    QMenu *tools = actions.toolsMenu();
    QAction *cycle = item(tools, QVAppDelegate::Action::toggleNewTextFieldsAreStyled);
    QAction *channel = item(tools, QVAppDelegate::Action::setNewTextFieldsChannel);
    ASSERT_TRUE(cycle && channel);
    int posts = 0;
    const void *sender = nullptr;
    // The handler writes to this test's locals by reference, so both must be declared before it;
    // sender keeps the object of the last post only.
    NotificationCenter::defaultCenter().addObserverForName(QVToolPalette::ToolsPreferencesChangedNotification,
                                                           nullptr, [&](const Notification &n) {
                                                               ++posts;
                                                               sender = n.object;
                                                           });
    cycle->trigger();
    cycle->trigger();
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(sender, cycle);
    // The item's parent is the menu holding it, which may be a submenu of Tools, so that menu is
    // the one validated.
    actions.validate(qobject_cast<QMenu *>(channel->parent()));
    EXPECT_TRUE(channel->isChecked());

    // Sharing has to be on before Tools is validated again: the changed title and the two disabled
    // inputs checked below follow from it.
    delegate.perform(QVAppDelegate::Action::shareOnNetwork);
    actions.validate(tools);
    EXPECT_TRUE(item(tools, QVAppDelegate::Action::shareOnNetwork)->text().startsWith("Stop Sharing "));
    EXPECT_FALSE(item(tools, QVAppDelegate::Action::toggleDMXIn)->isEnabled());
    EXPECT_FALSE(item(tools, QVAppDelegate::Action::toggleOSC)->isEnabled());
    actions.validate(actions.helpMenu());
    EXPECT_FALSE(item(actions.helpMenu(), QVAppDelegate::Action::checkForUpdate)->isEnabled());
    EXPECT_TRUE(item(actions.helpMenu(), QVAppDelegate::Action::openAboutPanel)->isEnabled());

    // The find and message items went into Edit and Window.
    QStringList bar;
    for (QAction *menu : window.menuBar()->actions())
        bar << menu->text();
    // The bar began as File, Window, Views; Edit was added between File and Window, while Tools
    // and Help went to the end.
    EXPECT_EQ(bar, (QStringList{"File", "Edit", "Window", "Views", "Tools", "Help"}));
    EXPECT_EQ(actions.findActions()[0]->shortcut(), QKeySequence(QKeySequence::Find));

    // popup() returns at once, where exec() would block until the menu closed and the screenshot
    // would never be taken.
    tools->popup(QPoint(0, 0));
    saveScreenshot(*tools, "app_tools_menu");
    tools->hide();
    // Performs the same action a second time, now that its item offers to stop, so sharing does
    // not stay on after the test.
    delegate.perform(QVAppDelegate::Action::shareOnNetwork);
}

TEST_F(AppActionsUiTest, FindPanelIsOneWindowCentredOnce)
{
    QMainWindow window;
    QVAppActions actions(delegate, &window);
    actions.findActions()[0]->trigger();
    auto *panel = dynamic_cast<QVFindPanel *>(delegate.findController());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->windowTitle().isEmpty());
    saveScreenshot(*panel, "app_find_panel");
    actions.findActions()[0]->trigger();
    actions.findActions()[1]->trigger();
    EXPECT_EQ(delegate.findController(), panel);
    // Three requests have been made by now, two through the first find action and one through the
    // second, yet the panel was centred only on the first.
    EXPECT_EQ(panel->centreCount(), 1);
    panel->hide();
}

TEST_F(AppActionsUiTest, PlotWindowDropsInputWhileLeavingTheVersionBrowser)
{
    QVWindow window;
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *field = new QLineEdit(central);
    auto *button = new QPushButton(QStringLiteral("Press"), central);
    layout->addWidget(field);
    layout->addWidget(button);
    window.setCentralWidget(central);
    window.show();
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    // Another window is never affected.
    QLineEdit other;
    other.show();

    QTest::keyClicks(field, "ab");
    QTest::mouseClick(button, Qt::LeftButton);
    // From here until the flag is cleared the plot window drops keys and clicks: "ab" and one
    // press came before, "cd" and the second press are lost, and "e" arrives after, giving "abe"
    // and one press.
    delegate.setExitingVersionBrowser(true);
    QTest::keyClicks(field, "cd");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(&other, "x");
    delegate.setExitingVersionBrowser(false);
    QTest::keyClicks(field, "e");
    EXPECT_EQ(field->text(), "abe");
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(other.text(), "x");
}

TEST_F(AppActionsUiTest, TestPanelSaysWhenItGoes)
{
    // Capturing must start before the window is deleted, as the line is logged during the
    // deletion. The whole list is compared, so an extra line fails too.
    LogCapture log;
    delete new QVTESTWindow;
    EXPECT_EQ(log.lines(), QStringList{"__test window was deallocated__"});
}

TEST_F(AppActionsUiTest, WindowMenuShowsAndClearsTheMessages)
{
    auto *controller = new ZQMessageWindowController;
    controller->awakeFromNib();
    controller->addMessage(QStringLiteral("a message\n"));
    RunLoop::runUntilIdle();
    ASSERT_FALSE(controller->messageString().isEmpty());
    QMainWindow window;
    QVAppActions actions(delegate, &window);
    // Stops the test here if the count differs, because both actions are indexed below: the first
    // shows the messages, the second clears them.
    ASSERT_EQ(actions.messageActions().size(), 2);
    EXPECT_EQ(actions.messageActions()[0]->text(), "Show Messages");
    actions.messageActions()[0]->trigger();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(controller->window()->isVisible());
    actions.messageActions()[1]->trigger();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(controller->messageString().isEmpty());
    ZQMessageWindowController::applicationWillTerminate();
}
