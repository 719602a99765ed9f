// The application delegate: launch (defaults, ruler units, the shared managers in their order),
// quit (the managers released in theirs, once), reloading the libraries, the Scripts and
// Components menus' updates, and the basic error alert every part of the program shows.
#pragma once

#include "document/QVDocumentError.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QVDocumentController;
class QVScriptMenu;
class QVPrefsController;

class QVAppDelegate : public QObject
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
        QStringLiteral("kQVNetworkIPv4ConfigurationChanged");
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
    void OSCPrefsChanged() {}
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
};
