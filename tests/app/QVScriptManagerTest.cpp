// Guards: the Scripts menu lists exactly the ".scpt" files of both folders and one level of
// sub-folders, is removed when there are none, and follows the folders and the last script at
// every opening; a chosen script runs on a later pass of the main loop and its outcome reaches
// the documents, the alert, the message log and "last_script_path" as it should; the task
// runners report a failed tool run on the main thread, run one at a time and never hang on a
// tool that writes much.
#include <gtest/gtest.h>

#include "app/QVAppDelegate.h"
#include "app/QVScriptManager.h"
#include "app/QVUnsupportedScriptRunner.h"
#include "document/DocumentFakes.h"
#include "document/QVDocument.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

using Action = QVScriptMenu::Action;

// A menu that records what the manager puts in it, one line per item.
class RecordingMenu : public QVScriptMenu
{
public:
    // An item is a separator, a submenu holder or a plain entry, and lines() tests for them in
    // that order. The submenu is owned through a unique_ptr, so an Item can be moved into the
    // vector but not copied.
    struct Item {
        QString title;
        Action action = Action::None;
        QString key;
        bool separator = false;
        std::unique_ptr<RecordingMenu> submenu;
    };
    std::vector<Item> items;
    bool removed = false;

    // Clearing the items also destroys their submenus, so a pointer returned earlier by addSubmenu
    // must not be used after this.
    void removeAllItems() override { items.clear(); }
    void addItem(const QString &title, Action action, const QString &key) override
    {
        items.push_back(Item{title, action, key, false, nullptr});
    }
    void addSeparator() override { items.push_back(Item{{}, Action::None, {}, true, nullptr}); }
    // The returned pointer is to the heap object the item owns, not to the item, so it stays good
    // when later additions make the vector grow and move its items.
    QVScriptMenu *addSubmenu(const QString &title) override
    {
        items.push_back(Item{title, Action::None, {}, false, std::make_unique<RecordingMenu>()});
        return items.back().submenu.get();
    }
    // Records the request and keeps the items. Nothing in this class sets the flag back, so a test
    // that checks it more than once has to clear it itself.
    void removeFromMainMenu() override { removed = true; }

    // "title" for a script, "title >" for a submenu, "-" for a separator, "title /" for the
    // run-last item; the folder order is the file system's, so each level is sorted.
    QStringList lines(const QString &indent = {}) const
    {
        // Each entry of the list is one top-level item. A submenu's whole content is joined into
        // its entry with line breaks, so sorting moves "Rig >\n  Focus" as one piece and a child
        // cannot drift away from its parent.
        QStringList top;
        for (const Item &item : items) {
            if (item.separator)
                continue;
            QString line = indent + item.title;
            if (item.submenu) {
                line += " >";
                QStringList inner = item.submenu->lines(indent + "  ");
                line += inner.isEmpty() ? QString() : "\n" + inner.join('\n');
            } else if (item.action == Action::RunLastScript) {
                // The key goes into the text, so a wrong shortcut fails the same comparison as a
                // wrong title: the item for "Last One.scpt" reads "Run Last One.scpt [last /]".
                line += " [last " + item.key + "]";
            } else if (item.action != Action::RunScript) {
                // An entry that is neither a script nor the run-last item gets a visible mark, so
                // a script added with the wrong action does not pass as a good one.
                line += " [no action]";
            }
            top << line;
        }
        top.sort();
        return top;
    }
    // Checks the position that lines() loses by sorting and by leaving out separators: the last
    // item must be the run-last one with a separator right before it. The size test comes first
    // because size() is unsigned and size() - 2 would wrap round on a shorter menu.
    bool endsWithRunLast(const QString &title) const
    {
        return items.size() >= 2 && items[items.size() - 2].separator && items.back().title == title &&
               items.back().action == Action::RunLastScript && items.back().key == "/";
    }
};

// Answers each run with the next outcome and records the paths it ran.
class FakeRunner : public QVScriptRunner
{
public:
    // Left as it is, this is a default Outcome, which the outcome table below uses for a script
    // that could not be loaded.
    Outcome next;
    QStringList ran;
    // The path is noted at the moment of the run, not of the request, which lets a test see that a
    // requested script has not started yet.
    Outcome runScriptAtPath(const QString &path) override
    {
        ran << path;
        return next;
    }
};

// The paths are built from one another by member initialisers, so their order of declaration
// matters: home first, then resources and user, then the two script folders.
struct ScriptManagerTest : ::testing::Test {
    QTemporaryDir home;
    QString resources = home.path() + "/resources";
    QString user = home.path() + "/user";
    QString appScripts = resources + "/scripts";
    QString userScripts = user + "/scripts";
    ScriptedDialogs dialogs;
    std::unique_ptr<QVAppDelegate> delegate = std::make_unique<QVAppDelegate>();
    RecordingMenu menu;

    void SetUp() override
    {
        // The shipped resources stay reachable from the test's resources folder, which has
        // its own scripts.
        QDir().mkpath(resources);
        // Read before setResourcesFolderForTesting changes the folder. Read after it, the loop
        // would look for shipped files in the test's own, still empty folder.
        const QString shipped = Paths::resourcesFolder();
        // "scripts" is left out because a link of that name would lead into the shipped folder,
        // and the tests would then create and remove files there through appScripts.
        for (const QString &name : QDir(shipped).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (name != "scripts")
                QFile::link(shipped + '/' + name, resources + '/' + name);
        Paths::setResourcesFolderForTesting(resources);
        Paths::setUserFolderLocationsForTesting(user, QString());
        QDir().mkpath(appScripts);
        QDir().mkpath(userScripts);
        Dialogs::setShared(&dialogs);
        delegate->setScriptMenuItems(&menu);
    }
    // The shared pointer refers to a member of the fixture, so it is cleared here, before the
    // fixture is destroyed.
    void TearDown() override { Dialogs::setShared(nullptr); }

    // Creates the folders above the file as well, so a nested path needs no preparation. A failed
    // ASSERT in here leaves this helper but not the test that called it.
    static void makeFile(const QString &path, const QByteArray &text = "script")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The manager has to exist before it can be given a runner, and scripts that a test wants
    // found at this point must be on disk already. The test shares the runner with the manager, so
    // it can change the next outcome and read the paths between runs.
    std::shared_ptr<FakeRunner> managerWithFakeRunner()
    {
        QVScriptManager::initSharedScriptManager();
        auto runner = std::make_shared<FakeRunner>();
        QVScriptManager::sharedScriptManager()->setRunner(runner);
        return runner;
    }
    // A missing default and an empty one both read as an empty string here.
    static QString lastScript()
    {
        return UserDefaults::standard()
            .stringForKey(QVScriptManager::LastScriptPathDefault)
            .value_or(QString());
    }
};

// Whether a message holding the text was reported at the level.
bool reported(const StatusRecorder &status, const QString &part, quint64 level)
{
    // A message is a pair of text and level. Both must match in the same message, so the right
    // text at another level does not count.
    return std::any_of(status.messages.begin(), status.messages.end(), [&](const auto &message) {
        return message.second == level && message.first.contains(part);
    });
}

// Every posting of a name with its user info and whether it came on the main thread.
struct PostRecorder {
    // Holds a copy of the user info and the thread check made inside the callback, since neither
    // could be obtained once the posting is over.
    struct Post {
        QVariantMap userInfo;
        bool onMain;
    };
    QList<Post> posts;
    ObserverToken token;
    explicit PostRecorder(const QString &name)
    {
        token = NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const Notification &n) {
                posts.append({n.userInfo, RunLoop::isMainThread()});
            });
    }
    // The callback writes through this object, so it must be unregistered before the object goes.
    ~PostRecorder() { NotificationCenter::defaultCenter().removeObserver(token); }
};

} // namespace

TEST_F(ScriptManagerTest, MenuListsTheScriptsOfBothFoldersOneSubfolderDeep)
{
    makeFile(appScripts + "/Shared.scpt");
    makeFile(appScripts + "/Shipped.scpt");
    makeFile(userScripts + "/Shared.scpt");
    makeFile(userScripts + "/Tom & Jerry.scpt");
    makeFile(userScripts + "/notes.txt");
    makeFile(userScripts + "/Upper.SCPT");
    makeFile(userScripts + "/scpt");
    // Rig shows the depth limit: Focus is one level down and listed, while Never lies in Deeper,
    // two levels down, and is in neither the menu nor the map. The three folders at the end of
    // this setup must not show up even as empty submenus.
    makeFile(userScripts + "/Rig/Focus.scpt");
    makeFile(userScripts + "/Rig/readme.txt");
    makeFile(userScripts + "/Rig/Deeper/Never.scpt");
    QDir().mkpath(userScripts + "/Empty");
    makeFile(userScripts + "/qvInternal/Hidden1.scpt");
    makeFile(userScripts + "/QVInternal/Hidden2.scpt");
    makeFile(userScripts + "/.git/Hidden3.scpt");

    QVScriptManager::initSharedScriptManager();
    EXPECT_FALSE(menu.removed);
    // "Shared" appears twice, once for each folder. "Upper.SCPT" is missing because the extension
    // is matched by case, and the file "scpt" because it has no dot. Empty gets a submenu although
    // it holds nothing.
    EXPECT_EQ(menu.lines(),
              (QStringList{"Empty >", "Rig >\n  Focus", "Shared", "Shared", "Shipped", "Tom & Jerry"}));
    const auto manager = QVScriptManager::sharedScriptManager();
    // The map has one entry for each title whatever the folder or depth, so the five scripts of
    // the menu become four keys.
    EXPECT_EQ(manager->scripts().keys(), (QStringList{"Focus", "Shared", "Shipped", "Tom & Jerry"}));
    // A title in both folders runs the user's file.
    EXPECT_EQ(manager->pathForScriptWithTitle("Shared"), userScripts + "/Shared.scpt");
    EXPECT_EQ(manager->pathForScriptWithTitle("Focus"), userScripts + "/Rig/Focus.scpt");
    EXPECT_FALSE(manager->pathForScriptWithTitle("Never"));

    RecordingMenu copy;
    // This fills a menu from the map and not from the folders: Focus stands at the top level,
    // Shared comes once, and there are no submenus.
    manager->addScriptsToMenu(&copy, Action::RunScript);
    EXPECT_EQ(copy.lines(), manager->scripts().keys());
}

TEST_F(ScriptManagerTest, MenuIsRemovedWhenNeitherFolderHoldsAScript)
{
    struct Case {
        const char *name;
        std::function<void(ScriptManagerTest &)> arrange;
    };
    const std::vector<Case> cases = {
        {"empty folders", [](auto &) {}},
        {"no folders",
         [](auto &t) { QDir(t.appScripts).removeRecursively(), QDir(t.userScripts).removeRecursively(); }},
        {"only other files and an empty sub-folder",
         [](auto &t) { makeFile(t.userScripts + "/a.txt"), QDir().mkpath(t.userScripts + "/Sub"); }},
    };
    // The cases build on one another. The second deletes both folders, and the third brings back
    // just the user's one through makeFile. Its empty sub-folder is not enough to keep the menu,
    // though such a folder is listed when there are scripts elsewhere.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menu.removed = false;
        c.arrange(*this);
        QVScriptManager::initSharedScriptManager();
        EXPECT_TRUE(menu.removed);
        EXPECT_TRUE(QVScriptManager::sharedScriptManager()->scripts().isEmpty());
    }
    // Without the menu's filler only the map fills.
    QVScriptManager::initSharedScriptManagerWithoutMenu();
    EXPECT_TRUE(QVScriptManager::sharedScriptManager()->scripts().isEmpty());
}

TEST_F(ScriptManagerTest, EachOpeningFollowsTheFoldersAndTheLastScript)
{
    makeFile(userScripts + "/First.scpt");
    // Lies outside both script folders, so the run-last item cannot come from the map. Its title
    // is made from the file name with the extension, unlike the titles of listed scripts.
    makeFile(home.path() + "/elsewhere/Last One.scpt");
    QVScriptManager::initSharedScriptManager();
    // Launch fills the menu without the run-last item.
    UserDefaults::standard().setObject(home.path() + "/elsewhere/Last One.scpt",
                                       QVScriptManager::LastScriptPathDefault);
    EXPECT_EQ(menu.lines(), QStringList{"First"});

    delegate->menuNeedsUpdate(delegate->scriptMenu()); // no menu object: nothing
    QObject scriptMenu;
    delegate->setMenus(&scriptMenu, nullptr, nullptr);
    // Created after the manager has read the folders, so it can appear in the menu only if the
    // opening reads them again.
    makeFile(userScripts + "/Added.scpt");
    delegate->menuNeedsUpdate(&scriptMenu);
    EXPECT_EQ(menu.lines(), (QStringList{"Added", "First", "Run Last One.scpt [last /]"}));
    EXPECT_TRUE(menu.endsWithRunLast("Run Last One.scpt"));

    // The default still holds this path. The item has to go because the file has, not because the
    // setting was changed.
    QFile::remove(home.path() + "/elsewhere/Last One.scpt");
    delegate->menuNeedsUpdate(&scriptMenu);
    EXPECT_EQ(menu.lines(), (QStringList{"Added", "First"}));

    // While locked, a reload leaves both the menu and the map as they were, so the new file can be
    // neither seen nor found by title.
    QVScriptManager::sharedScriptManager()->setLockScripts(true);
    makeFile(userScripts + "/While Locked.scpt");
    QVScriptManager::reloadScripts();
    EXPECT_EQ(menu.lines(), (QStringList{"Added", "First"}));
    EXPECT_FALSE(QVScriptManager::sharedScriptManager()->pathForScriptWithTitle("While Locked"));
}

TEST_F(ScriptManagerTest, OutcomesOfAChosenScript)
{
    // Called in the tests that expect an alert. The task runner tests further down leave it out
    // and watch the error notification alone.
    delegate->applicationWillFinishLaunching();
    makeFile(userScripts + "/Chosen.scpt");
    makeFile(userScripts + "/Before.scpt");
    const QString chosen = userScripts + "/Chosen.scpt";
    const QString before = userScripts + "/Before.scpt";
    auto runner = managerWithFakeRunner();

    struct Case {
        const char *name;
        QVScriptRunner::Outcome outcome;
        bool remember;
        QString lastAfter;
        // Expected both as notifications and as calls to the window side of the document, so one
        // number serves for the two checks.
        int completes;
        QString alert; // empty: no alert
    };
    QVScriptRunner::Outcome result;
    result.kind = QVScriptRunner::Outcome::Result;
    result.result = QStringLiteral("done");
    // Every case starts with Before as the last script. Chosen replaces it when remembering is
    // asked for and the run gave a result or was cancelled by the user with -128. A cancelled run
    // therefore counts as run, yet it completes nothing and shows no alert, while a load failure
    // or a real error leaves Before in place.
    const std::vector<Case> cases = {
        {"result, remembered", result, true, chosen, 1, {}},
        {"result, not remembered", result, false, before, 1, {}},
        {"user cancel, remembered",
         QVScriptRunner::errorOutcome(-128, "User canceled."),
         true,
         chosen,
         0,
         {}},
        {"not loaded", QVScriptRunner::Outcome{}, true, before, 0, {}},
        {"error", QVScriptRunner::errorOutcome(-2753, "The variable x is not defined."), true, before, 0,
         "The variable x is not defined."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject(before, QVScriptManager::LastScriptPathDefault);
        runner->next = c.outcome;
        runner->ran.clear();
        // The recorded alerts add up over the cases, so each case compares with the count it
        // started from.
        const qsizetype alerts = dialogs.alerts().size();
        // The answer must be waiting before the run, because the alert comes up inside
        // runUntilIdle. It is given just where an alert is expected, so that no answer is left
        // over for a later case.
        if (!c.alert.isEmpty())
            dialogs.answerAlert(0);
        PostRecorder completes(QVDocument::ScriptCompleteNotification);
        PostRecorder errors(QVAppDelegate::ScriptErrorNotification);
        StatusRecorder status;
        auto document = std::make_shared<QVDocument>();
        struct ReportTabWindow : FakeWindowSide {
            int completes = 0;
            void scriptComplete() override { ++completes; }
        } window;
        document->setWindowSide(&window);

        QVScriptManager::runScriptWithTitle("Chosen", c.remember);
        EXPECT_TRUE(runner->ran.isEmpty()) << "runs only once the menu has closed";
        RunLoop::runUntilIdle();
        EXPECT_EQ(runner->ran, QStringList{chosen});
        EXPECT_EQ(lastScript(), c.lastAfter);
        // Stops the test on a wrong count, since the check below reads the first posting.
        ASSERT_EQ(completes.posts.size(), c.completes);
        EXPECT_EQ(window.completes, c.completes);
        if (c.completes) {
            EXPECT_EQ(completes.posts[0].userInfo.value(QVScriptManager::ResultKey), "done");
        }
        EXPECT_EQ(errors.posts.size(), c.alert.isEmpty() ? 0 : 1);
        EXPECT_EQ(dialogs.alerts().size(), alerts + (c.alert.isEmpty() ? 0 : 1));
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(dialogs.alerts().last().informativeText, c.alert);
            EXPECT_TRUE(reported(status, c.alert, 1));
            EXPECT_TRUE(reported(status, "-2753", 1));
        }
        // The window is declared after the document and is destroyed before it, so it has to be
        // detached first or the document would be left with a dangling pointer.
        document->setWindowSide(nullptr);
    }

    // The run-last item runs the last script without remembering; an unknown title runs nothing.
    runner->next = result;
    runner->ran.clear();
    UserDefaults::standard().setObject(before, QVScriptManager::LastScriptPathDefault);
    delegate->runScript("Chosen");
    delegate->runLastScript();
    delegate->runScript("No Such Script");
    RunLoop::runUntilIdle();
    // Both requests are made before either script runs. The run-last item takes its path when
    // chosen, which is still Before, even though the first run has stored Chosen by the time the
    // second one starts.
    EXPECT_EQ(runner->ran, (QStringList{chosen, before}));
    EXPECT_EQ(lastScript(), chosen) << "the run-last item's run does not undo the chosen one's";
    // Both flags are down again once the queued runs are over, so one choice does not affect the
    // next.
    EXPECT_FALSE(QVScriptManager::sharedScriptManager()->rememberLastScriptPath());
    EXPECT_FALSE(QVScriptManager::sharedScriptManager()->lockScripts());

    // A file gone before its run starts is passed over silently.
    QFile::remove(chosen);
    runner->ran.clear();
    QVScriptManager::executeScriptWithPath(chosen, true);
    RunLoop::runUntilIdle();
    EXPECT_TRUE(runner->ran.isEmpty());
    EXPECT_TRUE(dialogs.problems().isEmpty());
}

TEST_F(ScriptManagerTest, CompiledScriptsCannotRunHere)
{
    delegate->applicationWillFinishLaunching();
    makeFile(userScripts + "/Patch.scpt");
    // The file was made after launch, so the map needs a reload to know its title. No fake runner
    // is set here, which puts the manager's own runner to the test.
    QVScriptManager::reloadScripts();
    // Emptied first, so that the last check shows the failed run was not remembered.
    UserDefaults::standard().setObject(QString(), QVScriptManager::LastScriptPathDefault);
    StatusRecorder status;
    dialogs.answerAlert(0);
    delegate->runScript("Patch");
    RunLoop::runUntilIdle();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].messageText, "An error was encountered");
    EXPECT_EQ(dialogs.alerts()[0].informativeText,
              QVUnsupportedScriptRunner::messageForPath(userScripts + "/Patch.scpt"));
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains("“Patch.scpt”"));
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains("cannot run on this system"));
    EXPECT_TRUE(reported(status, "cannot run on this system", 1));
    EXPECT_EQ(lastScript(), QString());
}

TEST_F(ScriptManagerTest, TaskRunnerReportsFailedToolRunsOnTheMainThread)
{
    const QString stub = QStringLiteral(ZEPHLOT_TEST_DATA "/scripts/stub-osascript.sh");
    // Without the executable bit the tool could not be started, and the cases would fail for a
    // reason that has nothing to do with the runner.
    ASSERT_TRUE(QFileInfo(stub).isExecutable());
    makeFile(home.path() + "/Failing.scpt", "error in the file's script");
    QVScriptManager::initSharedScriptManager();
    const auto manager = QVScriptManager::sharedScriptManager();

    struct Case {
        const char *name;
        QString tool;
        std::function<void()> request;
        QString message; // empty: nothing posted
    };
    // The two missing files differ. A script path that names no file posts nothing, while a tool
    // that cannot be started is reported like a failed run. A failed tool that wrote nothing is
    // reported by its exit status, so the message is not empty.
    const std::vector<Case> cases = {
        {"success", stub, [] { QVScriptManager::executeScriptTaskWithSource("ok"); }, {}},
        {"failure", stub, [] { QVScriptManager::executeScriptTaskWithSource("fail"); },
         "execution error: stub failed (-2753)\n"},
        {"failure without output", stub, [] { QVScriptManager::executeScriptTaskWithSource("silent"); },
         "The script tool ended with status 3."},
        {"a script file", stub,
         [&] { QVScriptManager::executeOSAScriptWithPath(home.path() + "/Failing.scpt"); },
         "error in the file's script"},
        {"a path naming no file",
         stub,
         [&] { QVScriptManager::executeScriptTaskWithPath(home.path() + "/None.scpt"); },
         {}},
        {"no tool", home.path() + "/no-such-tool",
         [] { QVScriptManager::executeScriptTaskWithSource("fail"); }, "could not be started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set after the manager was made and before the request, so the tool's path has to be
        // looked up again for every run.
        UserDefaults::standard().setObject(c.tool, QVScriptManager::ScriptToolPathDefault);
        PostRecorder errors(QVAppDelegate::ScriptErrorNotification);
        c.request();
        manager->waitForScriptTask();
        EXPECT_FALSE(manager->isRunningScriptTask());
        // The report is due on the main thread, so the main loop gets its turn before the postings
        // are counted.
        RunLoop::runUntilIdle();
        ASSERT_EQ(errors.posts.size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(errors.posts[0].onMain);
            const QString posted =
                errors.posts[0].userInfo.value(QVAppDelegate::ScriptErrorMessageKey).toString();
            EXPECT_TRUE(posted.contains(c.message)) << posted.toStdString();
        }
    }
}

TEST_F(ScriptManagerTest, TaskRunnerRunsOneAtATimeAndDrainsTheTool)
{
    UserDefaults::standard().setObject(QStringLiteral(ZEPHLOT_TEST_DATA "/scripts/stub-osascript.sh"),
                                       QVScriptManager::ScriptToolPathDefault);
    QVScriptManager::initSharedScriptManager();
    auto manager = QVScriptManager::sharedScriptManager();
    PostRecorder errors(QVAppDelegate::ScriptErrorNotification);

    const QString marker = home.path() + "/release";
    // The stub stays busy until the marker file exists. The next request is thus sure to arrive
    // during the first run, without relying on timing.
    QVScriptManager::executeScriptTaskWithSource("wait:" + marker);
    EXPECT_TRUE(manager->isRunningScriptTask());
    // Dropped, not queued.
    QVScriptManager::executeScriptTaskWithSource("fail");
    makeFile(marker);
    manager->waitForScriptTask();
    RunLoop::runUntilIdle();
    // A single posting with the first run's text proves the drop: had "fail" been queued, its
    // error would have made a second one.
    ASSERT_EQ(errors.posts.size(), 1);
    EXPECT_EQ(errors.posts[0].userInfo.value(QVAppDelegate::ScriptErrorMessageKey), "waited\n");

    // A megabyte of output, and a byte past the bound: the run ends, and the message keeps a
    // bounded part of it and counts the rest in words that agree with the count.
    const struct {
        const char *source;
        QString rest;
    } rows[] = {
        {"big", QStringLiteral("(%1 more bytes of output not shown)")
                    .arg(1048576 - QVScriptManager::MaxToolOutputBytes)},
        {"bytes:65537", QStringLiteral("(1 more byte of output not shown)")},
    };
    // The second row has its size written out as one more than the bound, so a changed bound must
    // stop the test here instead of giving puzzling failures below.
    ASSERT_EQ(QVScriptManager::MaxToolOutputBytes, 65536);
    for (const auto &row : rows) {
        errors.posts.clear();
        QVScriptManager::executeScriptTaskWithSource(QString::fromLatin1(row.source));
        manager->waitForScriptTask();
        RunLoop::runUntilIdle();
        ASSERT_EQ(errors.posts.size(), 1) << row.source;
        const QString posted =
            errors.posts[0].userInfo.value(QVAppDelegate::ScriptErrorMessageKey).toString();
        EXPECT_TRUE(posted.startsWith(QString(QVScriptManager::MaxToolOutputBytes, u'x'))) << row.source;
        EXPECT_TRUE(posted.endsWith(u'\n' + row.rest)) << row.source << ' ' << posted.right(50).toStdString();
    }

    // Released while a tool runs: the tool is stopped and nothing is reported.
    errors.posts.clear();
    // No file of this name is created, so the tool cannot end by itself and the release has to
    // stop it.
    QVScriptManager::executeScriptTaskWithSource("wait:" + home.path() + "/never");
    EXPECT_TRUE(manager->isRunningScriptTask());
    // This local share would keep the manager alive past the release below, so it is given up
    // first.
    manager.reset();
    QVScriptManager::releaseSharedScriptManager();
    // Gives a late report the chance to arrive before its absence is checked.
    RunLoop::runUntilIdle();
    EXPECT_TRUE(errors.posts.isEmpty());
}
