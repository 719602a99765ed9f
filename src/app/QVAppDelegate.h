// The application delegate: launch (defaults, ruler units, the shared managers in their order),
// quit (the managers released in theirs, once), reloading the libraries, the Scripts and
// Components menus' updates, and the basic error alert every part of the program shows.
#pragma once

#include "document/QVDocumentError.h"
#include "network/QVNetSharingDelegate.h"
#include "network/QVNetworkIPv4Notifier.h"
#include "network/QVOSCInterface.h"
#include "network/QVURLEvent.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QVDocumentController;
class QVFindPanelController;
class QVInfoDoubleClickTarget;
class QVNetSharingController;
class QVScriptMenu;
class QVPrefsController;

class QVAppDelegate : public QObject, public QVOSCInterfaceDelegate, public QVNetSharingDelegate
{
public:
    // What the delegate creates and releases. Each has a create and a release hook; those of
    // managers built elsewhere in the program are set by default, the others do nothing until
    // their owner sets them (setHook).
    enum class Shared {
        FieldDatabase,
        UserFolders,
        Lamps,
        Frames,
        Symbols,
        Colors,
        Gobos,
        LabelLocations,
        FocusClipboard,
        ReportTemplates,
        KeyLibraries,
        Scripts,
        Components,
        AddressWatcher,
        SharingServer,
        Box,
        Dropbox,
        MessageWindow,
        Preferences,
        Count
    };
    struct Hook {
        std::function<void()> create;
        std::function<void()> release;
    };
    // The rest of what launch, quit and the menus call into other parts of the program.
    struct Calls {
        std::function<void(bool byUser)> checkUpdate;
        std::function<bool()> isSharing;
        std::function<void(bool displayed)> setStopAlertDisplayed;
        std::function<void()> reloadScripts;
        std::function<void()> reloadComponents;
    };

    static inline const QString ScriptErrorNotification = QStringLiteral("ScriptErrorNotification");
    static inline const QString DMXSettingChangeNotification = QStringLiteral("DMXSettingChangeNotification");
    static inline const QString OSCPrefChangedNotification = QStringLiteral("osc_pref_changed");
    static inline const QString NetworkConfigurationChangedNotification =
        QVNetworkIPv4Notifier::ConfigurationChangedNotification;
    // The script error's text: a string under this key of the notification's user info.
    static inline const QString ScriptErrorMessageKey = QStringLiteral("message");
    static inline const QString DisableVersionCheckDefault = QStringLiteral("disable_version_check");
    static inline const QString AutosaveDelayDefault = QStringLiteral("AutosaveDelay");
    // The subfolders of the user folder, made at launch in this order.
    static const QStringList &userSubfolders();

    QVAppDelegate();
    ~QVAppDelegate() override;
    QVAppDelegate(const QVAppDelegate &) = delete;
    QVAppDelegate &operator=(const QVAppDelegate &) = delete;

    // The one delegate while it lives.
    static QVAppDelegate *shared();

    // Process-wide settings, first thing at start-up: a write past a file-size limit fails with
    // EFBIG ("File too large"), which saves report, instead of SIGXFSZ ending the process with
    // every unsaved edit.
    static void prepareProcess();

    void setHook(Shared shared, Hook hook);
    Calls &calls() { return m_calls; }
    // Told "create <name>", "release <name>" and the other steps as they run (for tests and logs).
    void setRecorder(std::function<void(const QString &step)> recorder) { m_recorder = std::move(recorder); }
    static QString nameOf(Shared shared);

    // Launch, in its fixed order.
    void applicationWillFinishLaunching();
    void initLibrariesAndDatabases();
    // Makes sure the user folder and its subfolders exist; failures are logged, never shown.
    void insureUserDirectories();

    // Agrees to quit at once and marks the application terminating.
    bool applicationShouldTerminate();
    // Closes the documents, then releases the shared managers in their order; only the first
    // call does anything.
    void applicationWillTerminate();
    bool terminating() const { return m_terminating; }
    void applicationWillResignActive();
    // True the first time only: an untitled plot is offered once per launch.
    bool applicationShouldOpenUntitledFile();

    void reloadLibraries();
    // The menus this delegate owns; menuNeedsUpdate rebuilds the Scripts and Components ones.
    void setMenus(QObject *scriptMenu, QObject *componentMenu, QObject *viewsMenu);
    QObject *scriptMenu() const { return m_scriptMenu; }
    QObject *componentMenu() const { return m_componentMenu; }
    QObject *viewsMenu() const { return m_viewsMenu; }
    void menuNeedsUpdate(QObject *menu);
    // What the script manager fills: the Scripts menu's items (the widgets side sets it).
    void setScriptMenuItems(QVScriptMenu *items) { m_scriptMenuItems = items; }
    QVScriptMenu *scriptMenuItems() const { return m_scriptMenuItems; }
    // The Scripts menu's actions: a script chosen by its title is remembered as the last
    // script; the run-last item runs "last_script_path" without remembering.
    void runScript(const QString &title);
    void runLastScript();

    void scriptError(const Notification &notification);
    // Observed from launch; the console and network links they would reset are never created.
    void dmxSettingChanged() {}
    // Any thread: resets the OSC link on the main thread, later.
    void OSCPrefsChanged();
    void networkAddressChanged(const Notification &) {}
    // What the preferences would ask after launch to bring back the links; there are none.
    void restoreOSC() {}
    void restoreDMX() {}

    // The basic error alert: "error_encounter" with the message (also an empty one), else the
    // error's reason, as informative text; with an error, "Details..." sends it to the message
    // window. Main thread.
    void showBasicErrorAlert(const std::optional<QVDocumentError> &error,
                             const std::optional<QString> &message);
    void showBasicErrorAlertWithError(const QVDocumentError &error);
    // Any thread: the alert is shown on the main thread later.
    void showBasicErrorAlertOnMainThreadWithError(const QVDocumentError &error);

    QVDocumentController *documentController() const { return m_documentController.get(); }
    // The preferences window's controller, made with the delegate; launch and quit run it
    // through the preferences hook.
    QVPrefsController *prefsController() const { return m_prefsController.get(); }
    // Whether launch read the standard field database.
    bool fieldDatabaseLoaded() const { return m_fieldsLoaded; }

    // --- Application actions, menus, URL events and the update check ---

    // The application-wide menu commands that need no document.
    enum class Action {
        openAboutPanel,
        helpOpenLicense,
        openQVWebsite,
        openUserLibraryFolder,
        helpOpenExample,
        checkForUpdate,
        runScript,
        runLastScript,
        showScriptHelp,
        copyBuiltinScripts,
        copySketchupPlugins,
        copyUninstallScript,
        shareOnNetwork,
        toggleDMXIn,
        toggleOSC,
        performFindPanelAction,
        toggleClickToDraw,
        toggleNewTextFieldsAreStyled,
        setNewTextFieldsPlain,
        setNewTextFieldsStyled,
        setNewTextFieldsChannel,
        setNewTextFieldsCircuit,
        toggleTool3DMode,
        showMessages,
        clearMessages,
        other
    };
    // A menu item as validation sees it: its action and tag in, its title, check mark and
    // enabled state out.
    struct MenuItem {
        Action action = Action::other;
        int tag = 0;
        QString title;
        bool checked = false;
        bool enabled = true;
    };
    // What the desktop does for the actions; the defaults use the desktop services, tests
    // record instead.
    struct Desktop {
        std::function<bool(const QUrl &)> openURL;
        std::function<void()> showAboutPanel;
        std::function<void()> showMessages;
        std::function<void()> clearMessages;
        // Builds the find panel with the delegate as owner; the panel's controller registers
        // itself with setFindController. The answer keeps the panel's objects alive.
        std::function<std::shared_ptr<QObject>(QVAppDelegate &)> loadFindPanel;
    };
    Desktop &desktop() { return m_desktop; }

    static inline const QString OSCReceivedNotification = QStringLiteral("QVOSC_Received");
    // The message of the OSC notification, under this key of its user info.
    static inline const QString OSCMessageKey = QStringLiteral("message");
    static inline const QString PrintInfoDefault = QStringLiteral("printinfo");
    static inline const QString OSCAddressDefault = QStringLiteral("osc_ip_address");
    static inline const QString OSCPortDefault = QStringLiteral("osc_port");
    // The version this program is, as the update check compares it.
    static constexpr double CurrentVersion = 5.2;

    bool browsingVersions() const { return m_browsingVersions; }
    void setBrowsingVersions(bool browsing) { m_browsingVersions = browsing; }
    bool exitingVersionBrowser() const { return m_exitingVersionBrowser; }
    void setExitingVersionBrowser(bool exiting) { m_exitingVersionBrowser = exiting; }

    // Not owned; the find panel's controller sets itself as it loads.
    void setFindController(QVFindPanelController *controller) { m_findcontroller = controller; }
    QVFindPanelController *findController() const { return m_findcontroller; }
    bool findPanelIsKey() const;

    // The application's print settings, made on first use: the stored "printinfo", else the
    // default paper centred neither way with margins 100, 36, 40 and 18 points.
    const QPageLayout &printInfo();
    void setPageMargins(double top, double left, double bottom, double right);

    // Runs the action; the sender is the notification object of what it posts.
    void perform(Action action, const void *sender = nullptr, int tag = 0);
    bool validateMenuItem(MenuItem &item) const;

    // Incoming URLs: the two sign-in redirects, "file" opens the plot, the application's own
    // scheme is ignored, anything else is logged.
    void handleEvent(const QVURLEvent &event, QVURLReplyEvent &reply);
    // A start's arguments: URLs as they are, paths as "file" URLs of their absolute path.
    void handleArguments(const QStringList &arguments, const QString &workingFolder);
    static QString schemeOf(const QString &urlText);

    void openAboutPanel();
    void helpOpenLicense();
    void openQVWebsite();
    void openUserLibraryFolder();
    void helpOpenExample();
    void showScriptHelp();
    // The help page at the anchor, in the browser.
    bool openHelpAnchor(const QString &anchor);
    // The address in the string table under the key; none when empty.
    static std::optional<QUrl> configuredURL(const QString &key);
    // The example plot's address: a relative one lies in the resources folder.
    static QUrl exampleFileURL();

    // Copies of extras from the resources to the Downloads folder; one copy of the whole item,
    // which fails when the destination exists. The folders default to the real ones.
    enum class Extra { BuiltinScripts, SketchupPlugins, UninstallScript };
    bool copyExtra(Extra extra, const QString &resourcesFolder = QString(),
                   const QString &downloadsFolder = QString());

    // Network sharing.
    void toggleSharing();
    bool isSharing() const { return m_qvnetsharing != nullptr; }
    QVNetSharingController *netSharingController() const { return m_qvnetsharing.get(); }
    // The server's address and port ("local:port" without an address); empty while not sharing.
    QString netSharingAddress() const;
    // The routes (QVAppDelegateSharing.cpp): the gateway page and the cache manifest are answered
    // here, everything else by the shared window the path names (QVSharedWindows), never by a
    // file. POST is refused unless "allow_post_and_put_connections" is on; PUT always is.
    static inline const QString UseCacheManifestDefault = QStringLiteral("use_cache_manifest");
    static inline const QString AllowPostAndPutDefault = QStringLiteral("allow_post_and_put_connections");
    // How reports answer the routes, in their own windows and as tabs of plot windows.
    static void registerSharingAnswers();
    static QByteArray sharingGatewayHTMLData();
    static void writeManifestToFileHandle(QVSharingConnection &connection);
    void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection, const QString &path) override;
    void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &path,
                                                    const QMap<QString, QString> &args) override;
    void writeSharingDataToFileHandleForPUTRequest(QVSharingConnection &connection, const QString &path,
                                                   const QString &dataString) override;

    void toggleClickToDraw(const void *sender);
    void toggleNewTextFieldsAreStyled(const void *sender);
    void setNewTextFieldMode(int mode, const void *sender);
    void toggleTool3DMode(const void *sender);
    // Find panel commands by tag: 1 shows the panel (loaded and centred the first time), 2 finds
    // again.
    void performFindPanelAction(int tag);
    // The inspector's double action comes back to it.
    void infoDoubleClick(QVInfoDoubleClickTarget *sender);

    // The console links: nothing creates them, so only the preference callbacks are reached.
    void resetOSCConnection();
    void oscMessageReceived(const QVOSCMessage &message) override;
    void oscInterfaceError(const QString &text, int level) override;
    void oscError(const QString &text);
    void oscSocketCreated() {}
    void toggleOSC() {}
    void toggleDMXInput() {}
    void rememberConnections() {}

    // The update check: one worker thread per check, the alerts on the main thread.
    void checkUpdate(bool byUser);
    void checkUpdateFor(bool byUser);
    void postUpdateIsAvailable(bool byUser);
    void postSoftwareIsUpToDate();
    void postUpdateCheckFailure();
    // Checks not yet finished (their result may still be on its way to the main thread).
    int runningUpdateChecks() const { return m_runningUpdateChecks.load(); }
    // The most of an answer the check reads.
    static constexpr qint64 UpdateAnswerPrefixBytes = 256;
    // Seconds the check waits for the answer.
    static int updateCheckTimeout(bool byUser) { return byUser ? 10 : 3; }

private:
    void create(Shared shared);
    void release(Shared shared);
    void record(const QString &step) const;

    std::unique_ptr<QVDocumentController> m_documentController;
    std::unique_ptr<QVPrefsController> m_prefsController;
    std::array<Hook, size_t(Shared::Count)> m_hooks;
    Calls m_calls;
    std::function<void(const QString &)> m_recorder;
    QPointer<QObject> m_scriptMenu;
    QPointer<QObject> m_componentMenu;
    QPointer<QObject> m_viewsMenu;
    QVScriptMenu *m_scriptMenuItems = nullptr;
    void removeObservers();

    QList<ObserverToken> m_observers;
    bool m_fieldsLoaded = false;
    bool m_terminating = false;
    bool m_terminated = false;
    bool m_hasOpenedNew = false;
    bool m_browsingVersions = false;
    bool m_exitingVersionBrowser = false;

    // --- Application actions, menus, URL events and the update check ---
    Desktop m_desktop;
    QVFindPanelController *m_findcontroller = nullptr;
    std::shared_ptr<QObject> m_findControllerObjects;
    std::optional<QPageLayout> m_printinfo;
    std::unique_ptr<QVNetSharingController> m_qvnetsharing;
    std::atomic<int> m_runningUpdateChecks{0};
    std::atomic<bool> m_cancelUpdateChecks{false};
    std::vector<std::thread> m_updateCheckThreads;
    void setUpActionHooks();
    void joinUpdateChecks();
};
