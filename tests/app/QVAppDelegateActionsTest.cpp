// Guards: incoming URLs reach the right handler by their case-sensitive scheme and a failed "file"
// open alerts on the main thread; arguments naming a pipe or a device are refused at once,
// unopened; the tool-mode commands store and post as the palettes expect while validation shows
// their state; the sharing item names the running server; the print settings are made once; the
// example plot opens untitled; copies never overwrite; the find panel loads once; the console-link
// callbacks map their levels; a second start's request reaches the first and nothing malformed
// does.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "NoFilePaths.h"

#include "app/QVAppDelegate.h"
#include "app/QVTools.h"
#include "app/QVClassRegistration.h"
#include "app/QVFindPanelController.h"
#include "app/QVSingleInstance.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVLayerManager.h"
#include "document/QVSharingConnection.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLParser.h"
#include "network/QVCloudSignIn.h"
#include "network/QVNetSharingController.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTemporaryDir>

#include <thread>

namespace
{

using Action = QVAppDelegate::Action;

QString goldenPlot()
{
    return QStringLiteral(ZEPHLOT_TEST_DATA "/plots/golden.qvxplot");
}

// Processes events until the condition holds or the wait gives up: a hang, not a timing, so the
// limit is far past what a loaded machine takes.
template <class Condition> bool waitFor(Condition condition, int limitMs = 30000)
{
    // The condition is tested before any waiting, so one that already holds returns at once.
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Both queues are drained in each pass: Qt's for sockets and timers, and the program's own
        // run loop for work posted to it.
        RunLoop::runUntilIdle();
    }
    // Tested once more after the loop, so a condition met in the last pass still counts. It must
    // therefore give the same answer when asked twice.
    return condition();
}

// Stands in for either sign-in service and keeps the URL of each redirect. It leaves the reply
// alone, so anything found in the reply would have come from the delegate.
struct RecordingSignIn : QVCloudSignInInterface {
    QStringList redirects;
    void handleRedirect(const QVURLEvent &event, QVURLReplyEvent &) override
    {
        redirects << event.directObject;
    }
};

// Records each rebind in place of a real connection, in order, with an empty address stored as
// nullopt.
struct RecordingOSC : QVOSCInterface {
    QList<std::pair<std::optional<QString>, int>> rebinds;
    bool onMainThread = true;
    void resetConnectionWithAddress(const QString &address, int port) override
    {
        // Once one call has come from another thread this stays false, so a single check at the
        // end covers every call.
        onMainThread = onMainThread && RunLoop::isMainThread();
        rebinds.append({address.isEmpty() ? std::nullopt : std::optional(address), port});
    }
};

// Counts calls without any window. The panel passes for the key one from the first show on.
struct CountingFindController : QVFindPanelController {
    int shows = 0, centres = 0, findAgains = 0;
    void showFindPanel() override { ++shows; }
    void centerFindPanel() override { ++centres; }
    void findAgain() override { ++findAgains; }
    bool findPanelIsKey() const override { return shows > 0; }
};

// Collects status reports for as long as it lives. Reports with an empty message are left out, so
// the counts in the tests are of reports with words in them.
struct StatusRecorder {
    QList<std::pair<QString, quint64>> reports;
    StatusRecorder()
    {
        m_id = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            if (!message.isEmpty())
                reports.append({message, level});
        });
    }
    // The reporter outlives the test; it must not call into a gone recorder.
    ~StatusRecorder() { ZQStatusReporter::removeStatusObserver(m_id); }
    // The observer holds this object's address and m_id names one registration. A copy would
    // remove that registration when it is destroyed, while the original still counts on it.
    StatusRecorder(const StatusRecorder &) = delete;
    StatusRecorder &operator=(const StatusRecorder &) = delete;

private:
    int m_id = 0;
};

// Gives each test a delegate of its own, scripted dialogs that record alerts, and user folders
// inside a temporary directory.
struct AppActionsTest : ::testing::Test {
    ScriptedDialogs dialogs;
    QTemporaryDir temp;
    std::unique_ptr<QVAppDelegate> delegate;

    void SetUp() override
    {
        // Dialogs and folders are set before the delegate is made, so that nothing it does from
        // its constructor on can reach the real ones.
        Dialogs::setShared(&dialogs);
        Paths::setUserFolderLocationsForTesting(temp.path() + "/user", temp.path() + "/old");
        delegate = std::make_unique<QVAppDelegate>();
    }
    void TearDown() override
    {
        // The delegate goes first, while the scripted dialogs are still installed. The shared
        // pointer is cleared next, because the dialogs member is destroyed after this returns.
        delegate.reset();
        Dialogs::setShared(nullptr);
    }
    // A delegate with its document controller, as after launch.
    QVDocumentController &launch()
    {
        registerApplicationClasses();
        // This has to run before documentController() is dereferenced on the next line. Classes
        // are registered before it, so that plots can be read from then on.
        delegate->applicationWillFinishLaunching();
        QVDocumentController &controller = *delegate->documentController();
        // Each open makes a plain QVDocument, which is what lets a test cast a document of the
        // controller back to that class.
        controller.setDocumentFactory([] { return std::make_shared<QVDocument>(); });
        return controller;
    }
    // Runs validation on a fresh item and returns it, so a test can read its title, check mark and
    // enabled state. A command whose validation sets no title keeps the placeholder given here.
    QVAppDelegate::MenuItem validated(Action action) const
    {
        QVAppDelegate::MenuItem item{action, 0, QStringLiteral("title")};
        delegate->validateMenuItem(item);
        return item;
    }
};

} // namespace

// Sends one event per case and checks all the places it could end up: either sign-in service, the
// log, the open documents, the reply and the alerts.
TEST_F(AppActionsTest, URLEventsGoByTheirCaseSensitiveScheme)
{
    QVDocumentController &controller = launch();
    auto box = std::make_shared<RecordingSignIn>();
    auto dropbox = std::make_shared<RecordingSignIn>();
    QVBoxAPIInterface::setSharedInterface(box);
    QVDropboxAPIInterface::setSharedInterface(dropbox);
    const QString boxURL = "box-z9hq4ktm2wrx7vbn3cfy8jpd5sel6uag://authorize?code=1";
    const QString dropboxURL = "db-k7mzq2hwfe9xtpd-desktop://2/token#access_token=x";
    struct Case {
        QString url;
        QStringList box, dropbox;
        QString log; // the one line logged, if any
        int documents;
    };
    // The near misses differ from an accepted scheme by little: one letter too many, nothing after
    // the last hyphen, or a capital F in "File". The program's own scheme is accepted silently,
    // with no log line and no document. The URLs are kept as strings because QUrl lower-cases a
    // scheme, which would hide the difference in case.
    const QList<Case> cases = {
        {boxURL, {boxURL}, {}, {}, 0},
        {dropboxURL, {}, {dropboxURL}, {}, 0},
        {"db-k7mzq2hwfe9xtpd-pro:/x", {}, {"db-k7mzq2hwfe9xtpd-pro:/x"}, {}, 0},
        {"box-z9hq4ktm2wrx7vbn3cfy8jpd5sel6uagX:/x",
         {},
         {},
         "unknown URL scheme box-z9hq4ktm2wrx7vbn3cfy8jpd5sel6uagX\n",
         0},
        {"db-k7mzq2hwfe9xtpd-:/x", {}, {}, "unknown URL scheme db-k7mzq2hwfe9xtpd-\n", 0},
        {"zephlot://open", {}, {}, {}, 0},
        {"File://" + goldenPlot(), {}, {}, "unknown URL scheme File\n", 0},
        {QUrl::fromLocalFile(goldenPlot()).toString(), {}, {}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.url));
        box->redirects.clear();
        dropbox->redirects.clear();
        // Documents left by the case before would be counted in this one. The log capture starts
        // only after they are closed, so it holds the lines of this event alone.
        controller.closeAllDocuments();
        LogCapture log;
        QVURLReplyEvent reply;
        delegate->handleEvent(QVURLEvent{c.url}, reply);
        // A file is opened from the run loop and not inside handleEvent(), so the results can be
        // checked only after this.
        RunLoop::runUntilIdle();
        EXPECT_EQ(box->redirects, c.box);
        EXPECT_EQ(dropbox->redirects, c.dropbox);
        EXPECT_EQ(log.lines(), c.log.isEmpty() ? QStringList() : QStringList{c.log});
        EXPECT_EQ(controller.documents().size(), c.documents);
        EXPECT_TRUE(reply.parameters.isEmpty());
        EXPECT_TRUE(dialogs.alerts().isEmpty());
    }
    // Without a shared interface a redirect reaches nobody.
    QVBoxAPIInterface::releaseSharedQVBoxAPIInterface();
    // The local pointer keeps the recorder alive after the release. The last case of the loop left
    // its list empty, so any entry now would come from this event.
    QVURLReplyEvent reply;
    delegate->handleEvent(QVURLEvent{boxURL}, reply);
    EXPECT_TRUE(box->redirects.isEmpty());
}

TEST_F(AppActionsTest, AFileThatCannotOpenAlertsOnTheMainThreadLater)
{
    launch();
    QVURLReplyEvent reply;
    delegate->handleEvent(QVURLEvent{QUrl::fromLocalFile(temp.path() + "/missing.qvxplot").toString()},
                          reply);
    // Nothing may be shown while the event is still being handled; the alert is queued and appears
    // when the run loop runs.
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    RunLoop::runUntilIdle();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].buttons, (QStringList{"OK", "Details..."}));
    EXPECT_TRUE(delegate->documentController()->documents().isEmpty());
}

TEST_F(AppActionsTest, ArgumentsArePathsOrURLs)
{
    QVDocumentController &controller = launch();
    const QString folder = QFileInfo(goldenPlot()).path();
    LogCapture log;
    // The first argument is relative and is resolved against the folder. The bare scheme and the
    // empty string open nothing and log nothing, so one document is left.
    delegate->handleArguments({"golden.qvxplot", "zephlot:", ""}, folder);
    RunLoop::runUntilIdle();
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(controller.documents()[0]->fileURL(), QUrl::fromLocalFile(goldenPlot()));
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join('|'));
}

// Paths named at start-up, or handed over by a second start, go through the one open: a pipe
// and a device named as plots are refused at once with the reason, and the pipe is never opened
// (were it, its writer would end the read; the main thread could not wait on it).
TEST_F(AppActionsTest, ArgumentsNamingNoFileAreRefusedAtOnce)
{
    QVDocumentController &controller = launch();
    // An open that reached the device would stop soon.
    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(1) << 20});
    // The second reader gets the same limit as the XML parser, 1 << 20 = 1048576 bytes, so an
    // endless device would stop either of them.
    KeyedUnarchiver::setMaxInputBytesForTesting(qint64(1) << 20);
    const NoFilePaths paths(temp.path());
    ASSERT_TRUE(paths.made());
    // Each alert's Details... tells its reason.
    StatusRecorder status;
    // Answers are queued before the run loop shows the alerts, one for each. Buttons count from 0,
    // so 1 presses "Details...", which sends the reason to the status reporter.
    dialogs.answerAlert(1);
    dialogs.answerAlert(1);
    // The pipe is named relative to the temporary folder, while the device goes in as NoFilePaths
    // gives it.
    delegate->handleArguments({"pipe.qvplot", paths.device}, temp.path());
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.alerts().size(), 2);
    QStringList told;
    for (const auto &report : status.reports)
        told << report.first;
    // The reasons must arrive in the order of the arguments, pipe first.
    EXPECT_EQ(told, (QStringList{"The path names a pipe, not a file. (NSOSStatusErrorDomain -30773)",
                                 "The path names a device, not a file. (NSOSStatusErrorDomain -30773)"}))
        << told.join('|').toStdString();
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(paths.pipeReaders(), 0);
}

// Follows the tools preferences through the cycling command, the four direct setters and the two
// toggles, with one running count of notifications.
TEST_F(AppActionsTest, TextModesCycleAndPostWhileClickToDrawPostsNothing)
{
    UserDefaults &defaults = UserDefaults::standard();
    int posts = 0;
    const void *lastSender = nullptr;
    NotificationCenter::defaultCenter().addObserverForName(QVToolPalette::ToolsPreferencesChangedNotification,
                                                           nullptr, [&](const Notification &n) {
                                                               ++posts;
                                                               lastSender = n.object;
                                                           });
    // Only the address matters: it shows that the notification carries the sender that was given
    // to perform().
    const int sender = 0;
    QList<qint64> modes;
    for (int i = 0; i < 4; ++i) {
        delegate->perform(Action::toggleNewTextFieldsAreStyled, &sender);
        modes << defaults.integerForKey(QVTools::TextFieldModeKey);
    }
    // The mode starts at 0, so four steps give 1, 2, 3 and then wrap around to 0, with one
    // notification each.
    EXPECT_EQ(modes, (QList<qint64>{1, 2, 3, 0}));
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(lastSender, &sender);

    const std::array<Action, 4> setters = {Action::setNewTextFieldsPlain, Action::setNewTextFieldsStyled,
                                           Action::setNewTextFieldsChannel, Action::setNewTextFieldsCircuit};
    // The index in the array is the mode to be stored: 0 plain, 1 styled, 2 channel, 3 circuit.
    // After each command exactly one of the four items may be checked. Reordering the array breaks
    // the test.
    for (size_t mode = 0; mode < setters.size(); ++mode) {
        delegate->perform(setters[mode], &sender);
        EXPECT_EQ(defaults.integerForKey(QVTools::TextFieldModeKey), qint64(mode));
        for (size_t other = 0; other < setters.size(); ++other)
            EXPECT_EQ(validated(setters[other]).checked, other == mode) << mode << ' ' << other;
    }
    // Four from the cycle and four from the setters.
    EXPECT_EQ(posts, 8);

    delegate->perform(Action::toggleTool3DMode, &sender);
    EXPECT_EQ(posts, 9);
    EXPECT_TRUE(validated(Action::toggleTool3DMode).checked);
    // An odd number of toggles from off ends at on, so the stored value is seen to change, while
    // the count stays at the 9 reached by the 3D toggle.
    delegate->perform(Action::toggleClickToDraw, &sender);
    delegate->perform(Action::toggleClickToDraw, &sender);
    delegate->perform(Action::toggleClickToDraw, &sender);
    EXPECT_EQ(posts, 9);
    EXPECT_TRUE(defaults.boolForKey(QVTools::ClickToDrawKey));
    EXPECT_TRUE(validated(Action::toggleClickToDraw).checked);
}

TEST_F(AppActionsTest, ConsoleInputItemsAreDisabledWhateverThePreferences)
{
    // Both settings are tried, so a disabled item cannot be put down to the preference being off.
    for (const bool on : {false, true}) {
        UserDefaults::standard().setBool(on, QStringLiteral("restore_osc"));
        UserDefaults::standard().setBool(on, QStringLiteral("restore_dmx"));
        EXPECT_FALSE(validated(Action::toggleDMXIn).enabled);
        EXPECT_FALSE(validated(Action::toggleOSC).enabled);
    }
    EXPECT_TRUE(validated(Action::openAboutPanel).enabled);
    // The shipped string table leaves the maker's addresses empty: their commands are off.
    EXPECT_FALSE(validated(Action::checkForUpdate).enabled);
    EXPECT_FALSE(validated(Action::openQVWebsite).enabled);
}

TEST_F(AppActionsTest, SharingItemNamesTheRunningServer)
{
    EXPECT_EQ(validated(Action::shareOnNetwork).title, "Share on Network");
    UserDefaults::standard().setObject(QStringLiteral("10.1.2.3"),
                                       QVNetSharingController::PreferredAddressDefault);
    delegate->perform(Action::shareOnNetwork);
    ASSERT_TRUE(delegate->isSharing());
    // The port is read back from the controller because the title must show the one really in use.
    const int port = delegate->netSharingController()->port();
    EXPECT_GT(port, 0);
    EXPECT_EQ(validated(Action::shareOnNetwork).title, QStringLiteral("Stop Sharing 10.1.2.3:%1").arg(port));
    // The same command stops a running server, after which the title returns to its first form.
    delegate->perform(Action::shareOnNetwork);
    EXPECT_FALSE(delegate->isSharing());
    EXPECT_EQ(validated(Action::shareOnNetwork).title, "Share on Network");
}

TEST_F(AppActionsTest, SharingThatCannotStartSaysSoAndRunsNothing)
{
    // Port 0 lets the system pick a free port. This server keeps listening until the test ends, so
    // the sharing server cannot bind the same one.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    UserDefaults::standard().setInteger(taken.serverPort(), QVNetSharingController::PortDefault);
    delegate->perform(Action::shareOnNetwork);
    EXPECT_FALSE(delegate->isSharing());
    ASSERT_EQ(dialogs.alerts().size(), 1);
    // The alert must name the port, so that the user knows which setting to change.
    EXPECT_TRUE(dialogs.alerts()[0].informativeText.contains(QString::number(taken.serverPort())));
    EXPECT_EQ(validated(Action::shareOnNetwork).title, "Share on Network");
}

// The cue sheet page's library is served at its fixed path; near paths are missing windows.
TEST_F(AppActionsTest, SharingServesTheCueSheetLibraryAtItsPath)
{
    // Gathers the response in memory instead of writing it to a connection, so that it can be
    // compared byte by byte.
    struct Collected : QVSharingConnection {
        QByteArray data;
        void writeData(const QByteArray &bytes) override { data += bytes; }
        void closeFile() override {}
    };
    Collected library;
    delegate->writeSharingDataToFileHandleForGETRequest(library, QStringLiteral("/qv_active_magic.js"));
    EXPECT_TRUE(library.data.startsWith("HTTP/1.1 200 OK\nContent-Type: text/javascript"));
    // The functions are looked for by name, so a library served empty or cut short does not pass
    // on its header alone.
    for (const char *function : {"fillDownWhileEqual", "resetColumn", "createASCII", "resetElementValue"})
        EXPECT_TRUE(library.data.contains(QByteArray("function ") + function)) << function;
    // The path has to match exactly. A path that continues after the library's name, one that
    // climbs a folder before it and the name of another page each get the plain 404 answer.
    for (const char *other : {"/qv_active_magic.js/../x", "/../qv_active_magic.js", "/qv_js_report.html"}) {
        Collected missing;
        delegate->writeSharingDataToFileHandleForGETRequest(missing, QString::fromLatin1(other));
        EXPECT_EQ(missing.data, "HTTP/1.0 404 Not Found\n\nResource Not Found") << other;
    }
}

TEST_F(AppActionsTest, HelpAndFolderCommandsOpenTheirPlaces)
{
    QList<QUrl> opened;
    // Replaces the call to the desktop, so no browser or file window opens. Returning true tells
    // the delegate that the URL was opened.
    delegate->desktop().openURL = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    const QUrl help = QUrl::fromLocalFile(Paths::resourcesFolder() + "/help/index.html");
    struct Case {
        Action action;
        QString expected;
    };
    // The last case expects no URL at all, because that command has no address to open.
    for (const Case &c :
         {Case{Action::helpOpenLicense, help.toString() + "#license"},
          Case{Action::showScriptHelp, help.toString() + "#script_menu_anchor"},
          Case{Action::openUserLibraryFolder, QUrl::fromLocalFile(temp.path() + "/user").toString()},
          Case{Action::openQVWebsite, QString()}}) {
        opened.clear();
        delegate->perform(c.action);
        EXPECT_EQ(opened, c.expected.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.expected)})
            << int(c.action);
    }
    // The anchors used above must exist in the shipped page; otherwise the links would open it at
    // the top and the URL checks would still pass.
    QFile page(help.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("id=\"license\"") && html.contains("id=\"script_menu_anchor\""));
}

TEST_F(AppActionsTest, PrintInfoIsMadeOnceFromTheDefaultsOrTheStoredOne)
{
    const QPageLayout &layout = delegate->printInfo();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    EXPECT_EQ(margins, QMarginsF(36, 100, 18, 40)); // left, top, right, bottom
    // The arguments are top, left, bottom, right, while QMarginsF takes left, top, right, bottom.
    // So 1, 2, 3, 4 comes back as (2, 1, 4, 3).
    delegate->setPageMargins(1, 2, 3, 4);
    // The same object is returned after the change, so a reference taken earlier stays valid and
    // shows the new margins.
    EXPECT_EQ(&delegate->printInfo(), &layout);
    EXPECT_EQ(delegate->printInfo().margins(QPageLayout::Point), QMarginsF(2, 1, 4, 3));

    QPageLayout stored(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(5, 6, 7, 8),
                       QPageLayout::Point);
    // The layout is stored as a keyed archive in base64 text, so the test has to write it in the
    // same form.
    const QByteArray archive =
        KeyedArchiver::archivedData(QVariant(QVDocument::dictionaryWithPageLayout(stored))).value();
    UserDefaults::standard().setObject(QString::fromLatin1(archive.toBase64()),
                                       QVAppDelegate::PrintInfoDefault);
    // The first delegate has already made its print settings and would not read the stored value,
    // so a new one is needed here and again for the damaged value.
    QVAppDelegate other;
    EXPECT_EQ(other.printInfo().margins(QPageLayout::Point), QMarginsF(5, 6, 7, 8));
    EXPECT_EQ(other.printInfo().orientation(), QPageLayout::Landscape);
    // A damaged stored value falls back to the defaults.
    UserDefaults::standard().setObject(QStringLiteral("not an archive"), QVAppDelegate::PrintInfoDefault);
    QVAppDelegate third;
    EXPECT_EQ(third.printInfo().margins(QPageLayout::Point), QMarginsF(36, 100, 18, 40));
}

TEST_F(AppActionsTest, ExamplePlotOpensUntitledAndAFailureAlerts)
{
    QVDocumentController &controller = launch();
    ASSERT_TRUE(QFileInfo::exists(QVAppDelegate::exampleFileURL().toLocalFile()));
    {
        LogCapture log;
        delegate->perform(Action::helpOpenExample);
        RunLoop::runUntilIdle();
        EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join('|'));
    }
    ASSERT_EQ(controller.documents().size(), 1);
    // An empty file URL makes the document untitled, so saving cannot write over the shipped
    // example.
    EXPECT_TRUE(controller.documents()[0]->fileURL().isEmpty());
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    // The example shows instruments on two positions.
    auto *example = dynamic_cast<QVDocument *>(controller.documents()[0].get());
    // A null pointer has to end the test here, because the next lines use it.
    ASSERT_NE(example, nullptr);
    QVShapeList lights;
    example->layerManager()->addLightsToList(lights, QStringLiteral("1st Electric"));
    EXPECT_EQ(lights.size(), 8);

    // Resources without the example: the alert names the address that failed.
    Paths::setResourcesFolderForTesting(temp.path());
    delegate->perform(Action::helpOpenExample);
    RunLoop::runUntilIdle();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].informativeText, "The plot could not be opened from that address.");
    // The failed open adds no document and leaves the first one open.
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(AppActionsTest, CopiesToDownloadsNeverOverwrite)
{
    const QString resources = temp.path() + "/resources";
    const QString downloads = temp.path() + "/Downloads";
    QDir().mkpath(resources + "/scripts/sub");
    // The content of each file is its own path, so reading a copy shows which source it came from.
    // One script lies in a subfolder to prove that the copy goes into folders.
    for (const char *name : {"/scripts/a.scpt", "/scripts/sub/b.scpt", "/UninstallCorvane.command"}) {
        QFile file(resources + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    StatusRecorder status;
    // The answer for the success alert is queued before the copy that raises it.
    dialogs.answerAlert(0);
    EXPECT_TRUE(delegate->copyExtra(QVAppDelegate::Extra::BuiltinScripts, resources, downloads));
    const QString copied = downloads + "/Corvane example scripts";
    EXPECT_TRUE(QFileInfo::exists(copied + "/a.scpt"));
    QFile nested(copied + "/sub/b.scpt");
    ASSERT_TRUE(nested.open(QIODevice::ReadOnly));
    EXPECT_EQ(nested.readAll(), "/scripts/sub/b.scpt");
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts()[0].messageText, "Success!");
    EXPECT_EQ(dialogs.alerts()[0].informativeText,
              "The example scripts were copied to your Downloads folder.");
    EXPECT_TRUE(status.reports.isEmpty());

    // Again: the folder is there, nothing is touched, the message window hears why.
    QFile::remove(resources + "/scripts/a.scpt");
    EXPECT_FALSE(delegate->copyExtra(QVAppDelegate::Extra::BuiltinScripts, resources, downloads));
    EXPECT_TRUE(QFileInfo::exists(copied + "/a.scpt"));
    ASSERT_EQ(status.reports.size(), 1);
    EXPECT_TRUE(status.reports[0].first.startsWith("Error copying files: "))
        << qPrintable(status.reports[0].first);
    // The mask keeps the low six bits, so flags in higher bits do not disturb the comparison.
    EXPECT_EQ(status.reports[0].second & 0x3F, 33u);
    // A failed copy is told through the status reporter alone: the one alert is still that of the
    // first success.
    EXPECT_EQ(dialogs.alerts().size(), 1);

    // A missing source fails too; the uninstall script reports at level 1 with its own words.
    EXPECT_FALSE(delegate->copyExtra(QVAppDelegate::Extra::SketchupPlugins, resources, downloads));
    dialogs.answerAlert(0);
    EXPECT_TRUE(delegate->copyExtra(QVAppDelegate::Extra::UninstallScript, resources, downloads));
    EXPECT_TRUE(QFileInfo::exists(downloads + "/Uninstall Corvane.command"));
    EXPECT_FALSE(delegate->copyExtra(QVAppDelegate::Extra::UninstallScript, resources, downloads));
    // One report from the repeated folder copy, one from the missing source and one from the
    // repeated script. The successful script copy adds none, so the last failure is at index 2.
    ASSERT_EQ(status.reports.size(), 3);
    EXPECT_TRUE(status.reports[2].first.startsWith("Error copying file\n"));
    EXPECT_EQ(status.reports[2].second & ZQStatusReporter::SeverityMask, 1u);
}

TEST_F(AppActionsTest, FindPanelLoadsOnceAndCentresOnce)
{
    // Find again without a panel does nothing.
    delegate->performFindPanelAction(2);
    int loads = 0;
    CountingFindController *controller = nullptr;
    delegate->desktop().loadFindPanel = [&](QVAppDelegate &owner) -> std::shared_ptr<QObject> {
        ++loads;
        auto holder = std::make_shared<QObject>();
        // Static, so that the panel outlives this callback and the pointers to it stay good. The
        // assignment below sets the counts back to zero on each load.
        static CountingFindController panel;
        panel = CountingFindController();
        controller = &panel;
        // The delegate gets its controller through this call and not from the returned object,
        // which only stands for what was loaded.
        owner.setFindController(&panel);
        return holder;
    };
    EXPECT_FALSE(delegate->findPanelIsKey());
    // Action 1 shows the panel and 2 finds again, while 7 changes none of the counts. Two shows
    // with one load and one centring prove that the second show reuses the panel.
    delegate->performFindPanelAction(1);
    delegate->performFindPanelAction(1);
    delegate->performFindPanelAction(2);
    delegate->performFindPanelAction(7);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(controller->shows, 2);
    EXPECT_EQ(controller->centres, 1);
    EXPECT_EQ(controller->findAgains, 1);
    EXPECT_TRUE(delegate->findPanelIsKey());
    // The delegate does not own the static panel, so its pointer is taken back before the delegate
    // is destroyed.
    delegate->setFindController(nullptr);
}

TEST_F(AppActionsTest, OSCCallbacksMapTheirLevels)
{
    StatusRecorder status;
    // Level 1 gives 19 and 2 gives 20, and 3 or more gives 1. In this table -1 means that no
    // report is expected, which holds for 0 and below.
    for (auto [level, expected] : {std::pair{1, 19}, {2, 20}, {3, 1}, {9, 1}, {0, -1}, {-4, -1}}) {
        status.reports.clear();
        delegate->oscInterfaceError(QStringLiteral("osc trouble"), level);
        if (expected < 0) {
            EXPECT_TRUE(status.reports.isEmpty()) << level;
        } else {
            ASSERT_EQ(status.reports.size(), 1) << level;
            EXPECT_EQ(status.reports[0].second, quint64(expected)) << level;
        }
    }
    QList<quint64> levels;
    // A second observer that counts every report, including those with an empty message, which
    // StatusRecorder leaves out. One error must produce two: the error itself and then the request
    // to alert.
    ZQStatusReporter::addStatusObserver([&](const QString &, quint64 level) { levels << level; });
    delegate->oscError(QStringLiteral("sender failed"));
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[0], 1u);
    EXPECT_TRUE(levels[1] & ZQStatusReporter::CheckAndAlert); // alertUserIfNeeded

    QVariant received;
    // The observer is added before the message is delivered, since a notification reaches only
    // those already listening.
    NotificationCenter::defaultCenter().addObserverForName(
        QVAppDelegate::OSCReceivedNotification, nullptr,
        [&](const Notification &n) { received = n.userInfo.value(QVAppDelegate::OSCMessageKey); });
    delegate->oscMessageReceived(QVOSCMessage(QStringLiteral("/chan/1")));
    EXPECT_EQ(received.value<QVOSCMessage>().addressPatternString(), "/chan/1");
}

TEST_F(AppActionsTest, OSCPreferenceChangeFromAWorkerResetsOnTheMainThread)
{
    auto osc = std::make_shared<RecordingOSC>();
    QVOSCInterface::setSharedInterface(osc);
    UserDefaults::standard().setObject(QStringLiteral("192.168.1.9"), QVAppDelegate::OSCAddressDefault);
    UserDefaults::standard().setInteger(8000, QVAppDelegate::OSCPortDefault);
    // Calls from a real second thread. After the join the call has returned, so the empty list
    // below shows that the reset was queued for later and not made on the worker.
    std::thread worker([this] { delegate->OSCPrefsChanged(); });
    worker.join();
    EXPECT_TRUE(osc->rebinds.isEmpty());
    RunLoop::runUntilIdle();
    ASSERT_EQ(osc->rebinds.size(), 1);
    EXPECT_EQ(osc->rebinds[0].first, QStringLiteral("192.168.1.9"));
    EXPECT_EQ(osc->rebinds[0].second, 8000);
    EXPECT_TRUE(osc->onMainThread);
    // An empty address is none: every interface.
    UserDefaults::standard().setObject(QString(), QVAppDelegate::OSCAddressDefault);
    // Called on the main thread, the reset is made at once, so its result is read without running
    // the loop.
    delegate->resetOSCConnection();
    EXPECT_EQ(osc->rebinds.last().first, std::nullopt);
}

// Single instance

TEST_F(AppActionsTest, SecondStartHandsItsRequestToTheFirst)
{
    // A socket's path holds at most 107 bytes; the temporary folder the environment names may be
    // deeper than that leaves room for.
    QTemporaryDir shortFolder(QStringLiteral("/tmp/zqXXXXXX"));
    ASSERT_TRUE(shortFolder.isValid());
    const QString name = shortFolder.path() + "/zephlot.socket";
    // A socket file left by an instance that died does not stop the next one.
    QFile stale(name);
    // An empty ordinary file at the path is enough to stand in the way of a new socket.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QVSingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QList<QVSingleInstance::Request> received;
    first.setHandler([&](const QVSingleInstance::Request &request) { received << request; });
    // While the first instance listens, another one with the same name must be refused, which is
    // how a second start learns that it is not the first.
    EXPECT_FALSE(QVSingleInstance(name).listen());

    // A space, a URL and letters outside ASCII check that the arguments come through the encoding
    // unchanged.
    const QVSingleInstance::Request request{{"plot one.qvxplot", "zephlot://x", "ünï"}, "/home/me"};
    EXPECT_TRUE(QVSingleInstance(name).sendToRunningInstance(request));
    // The first instance lives in this same thread, so it can take the request only while events
    // are processed.
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received[0].arguments, request.arguments);
    EXPECT_EQ(received[0].workingFolder, request.workingFolder);
    EXPECT_FALSE(QVSingleInstance(temp.path() + "/nobody.socket").sendToRunningInstance(request, 200));

    // Malformed and oversized requests are dropped; the next good one still arrives.
    LogCapture log;
    // Counts the bad requests sent so far. Each must add a log line before the next goes out, so
    // one line cannot pass for both.
    qsizetype dropped = 0;
    for (const QByteArray &bytes :
         {QByteArray("not json"), QByteArray(QVSingleInstance::MaxRequestBytes + 10, 'x')}) {
        // A raw socket is used because sendToRunningInstance() takes a Request and so cannot send
        // bytes that are not one.
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        ++dropped;
        EXPECT_TRUE(waitFor([&] { return log.lines().size() >= dropped; }));
    }
    EXPECT_TRUE(QVSingleInstance(name).sendToRunningInstance(request));
    // Two in total, the first request and this one, so neither of the bad ones reached the
    // handler.
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received.size(), 2);
    EXPECT_GE(log.lines().size(), 2);
}

TEST(QVSingleInstanceTest, DecodeTakesOnlyWellFormedRequests)
{
    // A well-formed request is decoded first; without it, a decoder that refused everything would
    // pass.
    const QByteArray good = QVSingleInstance::encode({{"a", "b"}, "/w"});
    ASSERT_TRUE(QVSingleInstance::decode(good).has_value());
    // In order: a request cut by three bytes, no bytes, an array in place of an object, a number
    // among the arguments, arguments that are not a list, no working folder, an extra member that
    // alone fills MaxRequestBytes, and brackets nested 100000 deep. A failure prints just the
    // first 40 bytes, since some of these are very long.
    for (const QByteArray &bytes :
         {good.left(good.size() - 3), QByteArray(), QByteArray("[]"),
          QByteArray("{\"arguments\":[1],\"cwd\":\"/\"}"), QByteArray("{\"arguments\":\"a\",\"cwd\":\"/\"}"),
          QByteArray("{\"arguments\":[]}"),
          QByteArray("{\"arguments\":[],\"cwd\":\"/\",\"x\":\"") +
              QByteArray(QVSingleInstance::MaxRequestBytes, 'y') + "\"}",
          QByteArray(100000, '[') + QByteArray(100000, ']')})
        EXPECT_FALSE(QVSingleInstance::decode(bytes).has_value()) << bytes.left(40).constData();
}
