// Guards: the user folder is made, moved or left as found; launch, quit and reload run the shared
// managers in their fixed orders (quit once, documents first; the address watcher listens from
// launch to quit); reload finds new library files; the basic error alert shows what it is given,
// also from workers and failed XML writes; after start-up a write past a file-size limit fails
// with EFBIG instead of ending the process.
#include <gtest/gtest.h>

#include "FakeIPv4AddressSource.h"
#include "LogCapture.h"

#include "app/QVAppDelegate.h"
#include "app/QVApplicationSupport.h"
#include "database/QVInfoLocationManager.h"
#include "database/QVKeyManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVSymbolLibrary.h"
#include "libraries/QVSymbolManager.h"
#include "network/QVNetworkIPv4Notifier.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/RulerUnits.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>

namespace
{

using Shared = QVAppDelegate::Shared;

// Each test gets its own temporary home, and both folder locations lie inside it, so no test
// touches the real user folder. The home is declared first because the two paths are built from
// it. Neither folder exists until a test or the delegate makes it.
struct AppDelegateTest : ::testing::Test {
    QTemporaryDir home;
    QString current = home.path() + "/current";
    QString old = home.path() + "/old";
    ScriptedDialogs dialogs;
    QStringList steps;

    void SetUp() override
    {
        // The locations are set before a test makes its delegate, since launch already creates the
        // user folders.
        Paths::setUserFolderLocationsForTesting(current, old);
        Dialogs::setShared(&dialogs);
    }
    // The shared pointer refers to a member of this fixture, so it is cleared before the fixture
    // goes.
    void TearDown() override { Dialogs::setShared(nullptr); }

    // A delegate that records its steps; the managers' own hooks still run.
    std::unique_ptr<QVAppDelegate> recordingDelegate()
    {
        auto delegate = std::make_unique<QVAppDelegate>();
        // The recorder keeps a pointer to the fixture. The delegate is local to the test body and
        // so is destroyed before the list it appends to.
        delegate->setRecorder([this](const QString &step) { steps << step; });
        return delegate;
    }
    static void makeFile(const QString &path)
    {
        // The parents are made too, so a file at "templates" under the current location also
        // brings the current location itself into being.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // An ASSERT leaves only this helper, which is why it returns void. The calling test goes
        // on with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Builds the expected step names, so "create " with "lamps" gives "create lamps". It is
    // static, and its local list hides the fixture's recorded one.
    static QStringList prefixed(const QString &prefix, const QStringList &names)
    {
        QStringList steps;
        for (const QString &name : names)
            steps << prefix + name;
        return steps;
    }
};

} // namespace

TEST_F(AppDelegateTest, UserFolderIsMadeMovedOrLeftAsFound)
{
    struct Case {
        const char *name;
        // Receives the fixture because a case may change the current location as well as put files
        // in place. The names below are looked up under the location as it stands afterwards.
        std::function<void(AppDelegateTest &)> arrange;
        QStringList existing; // under the current location afterwards
        QStringList missing;  // not there afterwards
    };
    const QStringList all = QVAppDelegate::userSubfolders();
    // The last two cases belong together. A plain file named reports counts as present and the
    // remaining subfolders are still made. A plain file named templates also passes, but
    // templates/images cannot be made inside it, so symbols, models and scripts, which come later,
    // stay missing.
    const std::vector<Case> cases = {
        {"neither location", [](auto &) {}, all, {}},
        {"neither, nor the folder it lives in",
         [](auto &t) {
             // The new location stays in force for the cases that follow. Its parent is missing
             // only in this case, because the clean-up removes the Zephlot folder and leaves data
             // standing.
             t.current = t.home.path() + "/data/Zephlot",
             Paths::setUserFolderLocationsForTesting(t.current, t.old);
         },
         all,
         {}},
        {"only the old one",
         [](auto &t) {
             // The old folder holds only part of the tree. Afterwards the user's file must be
             // under the current location with the full set of subfolders around it, so a move is
             // followed by filling in what is missing.
             makeFile(t.old + "/symbols/mine.qvsymbols");
             QDir().mkpath(t.old + "/keys");
         },
         all + QStringList{"symbols/mine.qvsymbols"},
         {}},
        {"the first failed subfolder ends it",
         [](auto &t) { makeFile(t.current + "/templates"); },
         {"keys", "reports", "colors", "templates"},
         {"templates/images", "symbols", "models", "scripts"}},
        {"a file at reports", [](auto &t) { makeFile(t.current + "/reports"); }, all, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both locations are emptied before the case arranges its own files, so nothing left by
        // the previous case can satisfy or upset the checks.
        QDir(current).removeRecursively();
        QDir(old).removeRecursively();
        c.arrange(*this);
        QVAppDelegate delegate;
        delegate.insureUserDirectories();
        for (const QString &name : c.existing)
            EXPECT_TRUE(QFileInfo::exists(current + '/' + name)) << qPrintable(name);
        for (const QString &name : c.missing)
            EXPECT_FALSE(QFileInfo::exists(current + '/' + name)) << qPrintable(name);
        EXPECT_FALSE(QFileInfo::exists(old));
        EXPECT_EQ(QVApplicationSupport::userSupportPath(), current);
    }
    // Relies on the reports case being the last in the table: the file found there must still be a
    // file, not replaced by a folder.
    EXPECT_TRUE(QFileInfo(current + "/reports").isFile());
}

TEST_F(AppDelegateTest, FailedMoveOrCreationLogsAndStops)
{
    struct Case {
        const char *name;
        bool withOld;
        const char *log;
    };
    for (const Case &c : {Case{"move", true, "Could not move user library folder\n"},
                          Case{"create", false, "Could not create user library folder\n"}}) {
        SCOPED_TRACE(c.name);
        // A file stands where the current location's folder would be made.
        makeFile(home.path() + "/blocked");
        // A path below a regular file cannot be created, so both the move and the creation fail
        // here whatever the user's rights are.
        const QString unreachable = home.path() + "/blocked/current";
        Paths::setUserFolderLocationsForTesting(unreachable, old);
        // The move case leaves the old folder behind, as it should. Without this removal the
        // create case would find it and attempt a move again.
        QDir(old).removeRecursively();
        if (c.withOld)
            makeFile(old + "/keys/mine.qvkey");
        // Capturing has to begin before the call, whose log line is the evidence looked for.
        LogCapture log;
        QVAppDelegate().insureUserDirectories();
        EXPECT_TRUE(log.lines().contains(QString::fromLatin1(c.log))) << log.lines().join('|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(unreachable));
        // One comparison serves both cases: after a failed move the user's key file is still in
        // its old place, and after a failed creation there was none to keep.
        EXPECT_EQ(QFileInfo::exists(old + "/keys/mine.qvkey"), c.withOld);
        // A failed move ends the work. The subfolders are not made in the old location instead.
        EXPECT_FALSE(QFileInfo::exists(old + "/reports"));
    }
}

TEST_F(AppDelegateTest, UserSupportPathPrefersWhatExists)
{
    struct Case {
        const char *name;
        bool currentExists, oldExists;
        QString expected;
    };
    // When both folders exist the current one wins. The old one is chosen only if it alone exists,
    // and with neither the answer is the current location, though it has yet to be made.
    for (const Case &c : {Case{"current exists", true, true, current}, Case{"only the old", false, true, old},
                          Case{"neither", false, false, current}}) {
        SCOPED_TRACE(c.name);
        QDir(current).removeRecursively();
        QDir(old).removeRecursively();
        if (c.currentExists)
            QDir().mkpath(current);
        if (c.oldExists)
            QDir().mkpath(old);
        EXPECT_EQ(QVApplicationSupport::userSupportPath(), c.expected);
        EXPECT_EQ(Paths::userFolder(), c.expected);
    }
    // A leading tilde is expanded to the home folder. The empty second location must come back
    // empty and not turn into a path of its own. Only paths are asked for here, so nothing is
    // created in the real home.
    Paths::setUserFolderLocationsForTesting("~/Zephlot-test-location", QString());
    EXPECT_EQ(QVApplicationSupport::userSupportPath(), QDir::homePath() + "/Zephlot-test-location");
    EXPECT_TRUE(QVApplicationSupport::_oldUserAppSupportPath().isEmpty());
}

TEST_F(AppDelegateTest, LaunchQuitAndReloadRunTheManagersInTheirOrders)
{
    auto addresses = std::make_shared<FakeIPv4AddressSource>();
    // Installed before launch, because launch creates the address watcher, which must find this
    // source and not the machine's own network state.
    QVIPv4AddressSource::setCurrentForTesting(addresses);
    auto delegate = recordingDelegate();
    bool sharing = true;
    delegate->calls().isSharing = [&] { return sharing; };
    delegate->applicationWillFinishLaunching();
    // The address watcher listens from launch on.
    EXPECT_TRUE(QVNetworkIPv4Notifier::sharedQVNetworkIPv4Notifier());
    EXPECT_EQ(addresses->storesOpened, 1);
    EXPECT_TRUE(addresses->isWatched());
    // The user folders come before the library managers. The false after checkUpdate is the
    // by-user flag: this check was started by the launch, not by the user.
    EXPECT_EQ(steps,
              (prefixed("create ", {"preferences", "field database", "user folders", "lamps", "frames",
                                    "symbols", "colours", "gobos", "label locations", "focus clipboard",
                                    "report templates", "key libraries", "scripts"}) +
               QStringList{"checkUpdate false", "create address watcher"}));
    EXPECT_TRUE(QVSymbolManager::sharedQVSymbolManager());
    EXPECT_TRUE(QVInfoLocationManager::sharedInfoLocationManager());
    EXPECT_TRUE(QVKeyManager::sharedKeyManager());

    // Cleared so that the next comparison sees the steps of the reload alone.
    steps.clear();
    delegate->reloadLibraries();
    // The two orders differ: symbols are released first but created third, after lamps and frames.
    // Label locations, key libraries, report templates and scripts take no part in a reload.
    EXPECT_EQ(steps, (prefixed("release ", {"symbols", "lamps", "frames", "colours", "gobos"}) +
                      prefixed("create ", {"lamps", "frames", "symbols", "colours", "gobos"})));

    // A plot open at quit is closed before the managers it looks things up in go.
    auto document = std::make_shared<QVDocument>();
    // Lets the test see when the document dies without keeping it alive. Once the local pointer is
    // reset below, the test holds no strong reference, so the document expires as soon as the
    // controller and its other holders let go.
    std::weak_ptr<QVDocument> watched = document;
    delegate->documentController()->addDocument(document);
    document.reset();
    steps.clear();
    EXPECT_TRUE(delegate->applicationShouldTerminate());
    EXPECT_TRUE(delegate->terminating());
    // Takes the place of the first recorder and adds a check at the moment the field database is
    // released. Should that step not occur, the check would not run, but the comparison of the
    // full list below would then fail.
    delegate->setRecorder([&](const QString &step) {
        if (step == "release field database") {
            EXPECT_TRUE(watched.expired());
        }
        steps << step;
    });
    delegate->applicationWillTerminate();
    // The second call must add no steps. The list below holds one pass only, so a repeated release
    // would show up as extra entries.
    delegate->applicationWillTerminate();
    // The address watcher goes before the field database and the libraries. Some names here, such
    // as components and message window, have no create step in the launch list, yet their release
    // is still recorded.
    EXPECT_EQ(steps, (QStringList{"release preferences", "setStopAlertDisplayed true",
                                  "release sharing server", "release address watcher"} +
                      prefixed("release ",
                               {"field database", "symbols", "lamps", "frames", "colours", "gobos",
                                "label locations", "focus clipboard", "report templates", "key libraries",
                                "components", "scripts", "message window", "box", "dropbox"})));
    EXPECT_FALSE(QVSymbolManager::sharedQVSymbolManager());
    EXPECT_FALSE(QVInfoLocationManager::sharedInfoLocationManager());
    EXPECT_FALSE(QVKeyManager::sharedKeyManager());
    EXPECT_FALSE(QVNetworkIPv4Notifier::sharedQVNetworkIPv4Notifier());
    EXPECT_FALSE(addresses->isWatched());
    // Still one store, the one opened at launch: neither the reload nor the quit opened another.
    EXPECT_EQ(addresses->storesOpened, 1);
    // The controller stays.
    EXPECT_EQ(QVDocumentController::sharedDocumentController(), delegate->documentController());
}

TEST_F(AppDelegateTest, ReloadFindsNewSymbolsButNotNewKeys)
{
    QVAppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    // The number of keys present at launch is not fixed by this test, so it is kept for
    // comparison.
    const qsizetype keysAtLaunch = QVKeyManager::sharedKeyManager()->keys().size();
    // If the identifier were already known, finding it after the reload would prove nothing, so
    // the test stops here.
    ASSERT_FALSE(QVSymbolManager::sharedLibrarySymbolForID("w1-added"));

    auto library = QVSymbolLibrary::symbolLibrary();
    auto symbol = QVSymbol::symbol();
    symbol->setIdentifier("w1-added");
    symbol->setPoints({QVSymbolPoint::symbolPointWithX(0, 0, QVSymbolPoint::MoveTo),
                       QVSymbolPoint::symbolPointWithX(5, 5, QVSymbolPoint::LineTo)});
    library->setSymbols({symbol});
    // Written after launch for two reasons: launch makes the symbols folder the file goes into,
    // and a file already there at launch would be found without a reload.
    ASSERT_TRUE(library->writeToXMLFile(current + "/symbols/added.qvsymbols"));
    ASSERT_TRUE(
        QFile::copy(Paths::resourcesFolder() + "/KeyLibrary.qvkey", current + "/keys/Added Later.qvkey"));

    delegate.reloadLibraries();
    EXPECT_TRUE(QVSymbolManager::sharedLibrarySymbolForID("w1-added"));
    // Key libraries are not among the managers a reload releases and creates, so the copied file
    // goes unnoticed and both the count and the names stay as they were at launch.
    EXPECT_EQ(QVKeyManager::sharedKeyManager()->keys().size(), keysAtLaunch);
    EXPECT_FALSE(QVKeyManager::sharedKeyManager()->keys().contains("Added Later"));
}

TEST_F(AppDelegateTest, LaunchSettingsFollowThePreferences)
{
    struct Case {
        bool disableVersionCheck;
        int autosaveDelay;
        QList<bool> updateChecks;
    };
    // With the version check disabled, launch asks for no check and the list stays empty. With it
    // enabled there is exactly one, carrying false because the user did not ask for it. The
    // autosave delay, 0 or 30, must reach the document controller unchanged.
    for (const Case &c : {Case{true, 0, {}}, Case{false, 30, {false}}}) {
        SCOPED_TRACE(c.autosaveDelay);
        // Both preferences are stored before the launch that reads them.
        UserDefaults::standard().setBool(c.disableVersionCheck, QVAppDelegate::DisableVersionCheckDefault);
        UserDefaults::standard().setInteger(c.autosaveDelay, QVAppDelegate::AutosaveDelayDefault);
        QList<bool> checks;
        QVAppDelegate delegate;
        // The hook notes the flag in place of running a real check, so this test needs no server.
        delegate.calls().checkUpdate = [&](bool byUser) { checks << byUser; };
        delegate.applicationWillFinishLaunching();
        EXPECT_EQ(checks, c.updateChecks);
        EXPECT_EQ(delegate.documentController()->autosavingDelay(), c.autosaveDelay);
    }
    const QList<RulerUnit> units = RulerUnits::units();
    // The loop above has launched twice, so four units also means that a second launch adds no
    // duplicates. The checks below index the list, hence the ASSERT.
    ASSERT_EQ(units.size(), 4);
    EXPECT_EQ(units[0].name, "Inches");
    EXPECT_EQ(units[1].name, "Centimeters");
    EXPECT_EQ(units[2].name, "Scale Feet");
    EXPECT_EQ(units[2].abbreviation, "ft");
    // At 72 points to the inch, 18 points make a scale foot a quarter of an inch long. The 56.7
    // points of a scale metre come to about two centimetres.
    EXPECT_EQ(units[2].pointsPerUnit, 18.0);
    EXPECT_EQ(units[2].stepUpCycle, QList<double>{2.0});
    EXPECT_EQ(units[2].stepDownCycle, QList<double>{0.5});
    EXPECT_EQ(units[3].name, "Scale Meters");
    EXPECT_EQ(units[3].abbreviation, "m");
    EXPECT_EQ(units[3].pointsPerUnit, 56.7);
    EXPECT_EQ(units[3].stepUpCycle, QList<double>{2.0});
    EXPECT_EQ(units[3].stepDownCycle, (QList<double>{0.5, 0.2}));
}

TEST_F(AppDelegateTest, AutosaveWritesEditedDocumentsOnly)
{
    QVDocumentController controller;
    QStringList paths;
    for (bool edited : {true, false}) {
        auto document = std::make_shared<QVDocument>();
        // Neither file exists beforehand, so the presence of a file later on shows that its
        // document was written.
        const QString path = home.filePath(edited ? "edited.qvxplot" : "clean.qvxplot");
        document->setFileURL(QUrl::fromLocalFile(path));
        document->setFileType(QVDocumentController::xmlTypeName());
        if (edited)
            document->updateChangeCount(0);
        controller.addDocument(document);
        paths << path;
    }
    controller.setAutosavingDelay(0);
    {
        // While the user is asked something, the edits are not written: they may be let go.
        QWindow question;
        question.setModality(Qt::ApplicationModal);
        question.show();
        // Confirms that Qt really reports the window as modal. Otherwise the missing file below
        // could have another cause.
        ASSERT_EQ(QGuiApplication::modalWindow(), &question);
        controller.autosaveEditedDocuments();
        EXPECT_FALSE(QFileInfo::exists(paths[0]));
    }
    // The window is gone with its block, so the same call now writes. The edit survived the
    // autosave that was held back and was not dropped by it.
    controller.autosaveEditedDocuments();
    EXPECT_TRUE(QFileInfo::exists(paths[0]));
    EXPECT_FALSE(QFileInfo::exists(paths[1]));
}

TEST_F(AppDelegateTest, UntitledOnceResignPostsAndMenusRebuild)
{
    QVAppDelegate delegate;
    // The first request for an untitled file is granted and later ones are refused. The answer is
    // remembered per delegate, so the order of these three calls matters.
    EXPECT_TRUE(delegate.applicationShouldOpenUntitledFile());
    EXPECT_FALSE(delegate.applicationShouldOpenUntitledFile());
    EXPECT_FALSE(delegate.applicationShouldOpenUntitledFile());

    int posts = 0;
    NotificationCenter::defaultCenter().addObserverForName(QVDocument::DocumentChangeNotification, nullptr,
                                                           [&](const Notification &notification) {
                                                               ++posts;
                                                               // The notification is not about one particular
                                                               // document, so its object is null.
                                                               EXPECT_EQ(notification.object, nullptr);
                                                           });
    delegate.applicationWillResignActive();
    EXPECT_EQ(posts, 1);

    QObject scripts, components, views, other;
    QStringList reloads;
    delegate.setMenus(&scripts, &components, &views);
    delegate.calls().reloadScripts = [&] { reloads << "scripts"; };
    delegate.calls().reloadComponents = [&] { reloads << "components"; };
    // Menus are told apart by identity, so bare objects will do. The scripts and components menus
    // each trigger their own reload once, while the views menu and an unknown one trigger nothing.
    for (QObject *menu : {&scripts, &components, &views, &other})
        delegate.menuNeedsUpdate(menu);
    EXPECT_EQ(reloads, (QStringList{"scripts", "components"}));
    EXPECT_EQ(delegate.viewsMenu(), &views);
}

TEST_F(AppDelegateTest, BasicErrorAlertShowsWhatItIsGiven)
{
    QVAppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    QList<std::pair<QString, quint64>> reports;
    // Collects what the alert reports when its details are asked for.
    const int observer = ZQStatusReporter::addStatusObserver([&](const QString &message, quint64 level) {
        reports.append({message, level});
    });
    const QVDocumentError error = QVDocumentError::posix(13, "Permission denied");
    struct Case {
        const char *name;
        std::function<void()> show;
        int buttons;
        QString informative;
        // Index of the button the scripted dialog presses: 0 is the first button, 1 is
        // "Details...".
        int answer;
    };
    // The informative text is the message if there is one, and the error's own description if the
    // message is absent. The form that takes only an error leaves it empty. A second button
    // appears only when there is an error to give details of.
    const std::vector<Case> cases = {
        {"no error", [&] { delegate.showBasicErrorAlert(std::nullopt, QString("Improper URL")); }, 1,
         "Improper URL", 0},
        {"error, no message", [&] { delegate.showBasicErrorAlert(error, std::nullopt); }, 2,
         "Permission denied", 0},
        {"error only, details", [&] { delegate.showBasicErrorAlertWithError(error); }, 2, "", 1},
        {"script error text",
         [&] {
             NotificationCenter::defaultCenter().post(QVAppDelegate::ScriptErrorNotification, nullptr,
                                                      {{QVAppDelegate::ScriptErrorMessageKey, "line 3"}});
         },
         1, "line 3", 0},
        {"script error without text",
         [&] {
             // A number where text is expected must still bring up the alert, with empty
             // informative text and not "12".
             NotificationCenter::defaultCenter().post(QVAppDelegate::ScriptErrorNotification, nullptr,
                                                      {{QVAppDelegate::ScriptErrorMessageKey, 12}});
         },
         1, "", 0},
        {"through the document controller",
         [&] { QVDocumentController::showBasicErrorAlert(std::nullopt, QString("from the controller")); }, 1,
         "from the controller", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // Queued before the alert is shown, because the answer is taken while the alert runs.
        dialogs.answerAlert(c.answer);
        LogCapture log;
        c.show();
        ASSERT_FALSE(dialogs.alerts().isEmpty());
        // The alerts of all cases pile up in one list, so the newest belongs to this case.
        const Alert &alert = dialogs.alerts().last();
        EXPECT_EQ(alert.messageText, "An error was encountered");
        EXPECT_EQ(alert.buttons.size(), c.buttons);
        EXPECT_EQ(alert.informativeText, c.informative);
        if (c.buttons == 2) {
            EXPECT_EQ(alert.buttons[1], "Details...");
            // The error is logged whenever one was given, whichever button is pressed. The capture
            // is made anew for each case, so an earlier case's line cannot satisfy this.
            EXPECT_TRUE(log.lines().join('\n').contains("Permission denied"));
        }
        const bool detailed = std::any_of(reports.begin(), reports.end(), [](const auto &report) {
            return report.second == 33 && report.first.contains("Permission denied");
        });
        // Checks both directions: the description is reported at level 33 if "Details..." was
        // pressed, and not reported that way otherwise.
        EXPECT_EQ(detailed, c.answer == 1);
    }
    EXPECT_TRUE(dialogs.problems().isEmpty());
    // The observer writes to a list local to this test, so it has to be removed before that list
    // goes.
    ZQStatusReporter::removeStatusObserver(observer);
}

TEST_F(AppDelegateTest, AlertFromAWorkerOrAFailedXMLWriteShowsOnTheMainThread)
{
    struct MainThreadDialogs : ScriptedDialogs {
        QList<bool> onMain;
        AlertResponse runAlert(const Alert &alert, QObject *window) override
        {
            // Notes the thread first, then hands over to the scripted version, so queued answers
            // and recorded alerts work as in the other tests.
            onMain << RunLoop::isMainThread();
            return ScriptedDialogs::runAlert(alert, window);
        }
    } mainDialogs;
    Dialogs::setShared(&mainDialogs);
    QVAppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    // Two answers for two alerts: the worker's and the one from the failed XML write.
    mainDialogs.answerAlert(0);
    mainDialogs.answerAlert(0);
    std::thread worker(
        [&] { delegate.showBasicErrorAlertOnMainThreadWithError(QVDocumentError::posix(5, "I/O")); });
    // The main thread is blocked here, so the worker's call must only queue the alert. If it
    // waited for the answer, neither thread could go on.
    worker.join();
    EXPECT_TRUE(mainDialogs.alerts().isEmpty());
    // Runs the queued work, and with it the alert, on the main thread.
    RunLoop::runUntilIdle();
    ASSERT_EQ(mainDialogs.alerts().size(), 1);
    EXPECT_EQ(mainDialogs.alerts()[0].informativeText, "");

    LogCapture log;
    // The folders leading to the file do not exist, so the write fails. It is called on the main
    // thread, and its alert is expected as soon as the call returns, without running the loop
    // again.
    EXPECT_FALSE(ZQXMLObject::objectWithIdent("plot")->writeToFile(home.path() + "/no/such/folder/plot.xml",
                                                                   std::nullopt));
    ASSERT_EQ(mainDialogs.alerts().size(), 2);
    EXPECT_EQ(mainDialogs.alerts()[1].buttons.size(), 2);
    EXPECT_FALSE(mainDialogs.alerts()[1].informativeText.isEmpty());
    EXPECT_EQ(mainDialogs.onMain, (QList<bool>{true, true}));
    // The local dialogs end with this test body, so the shared pointer goes back to the fixture's.
    Dialogs::setShared(&dialogs);
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, so the name matters.
TEST(AppDelegateDeathTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.qvplot");
    // The statement runs in a child process, so the signal setting and the limit do not reach the
    // other tests. The default action of SIGXFSZ, which ends the process, is restored first so
    // that only prepareProcess can account for survival. One mebibyte against a limit of 4096
    // bytes must fail, and the child exits with 0 only if the code is EFBIG.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            QVAppDelegate::prepareProcess();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
            int code = 0;
            const bool written = AtomicFile::write(path, QByteArray(1 << 20, 'n'), nullptr, &code);
            std::_Exit(!written && code == EFBIG ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The failed write must not leave a truncated plot under the final name. The child leaves
    // through _Exit, which runs no destructors, so the folder is still there to look in.
    EXPECT_FALSE(QFile::exists(path));
}
