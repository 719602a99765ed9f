/*
 * Carries the application from launch to quit by creating and releasing the shared managers
 * through a table of hooks indexed by Shared. The constructor only fills that table;
 * applicationWillFinishLaunching runs the create hooks, and applicationWillTerminate closes the
 * documents before releasing the libraries. Every hook goes through create or release, which also
 * report the step to the recorder. Error reports from documents, XML objects and scripts all end
 * in showBasicErrorAlert, which runs on the main thread. Observers and posted calls refer back to
 * the delegate, so they are removed or guarded before it goes away.
 */
#include "app/QVAppDelegate.h"

#include "app/QVApplicationSupport.h"
#include "app/QVPrefsController.h"
#include "app/QVScriptManager.h"
#include "canvas/QVComponentManager.h"
#include "database/QVDatabaseManager.h"
#include "database/QVFrameManager.h"
#include "database/QVInfoLocationManager.h"
#include "database/QVKeyManager.h"
#include "database/QVLampManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "instruments/QVFocusInfo.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVSymbolManager.h"
#include "network/QVNetSharingController.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/RulerUnits.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "reports/QVReportsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <csignal>

namespace
{

// Set by the first delegate constructed and cleared by that same one's destructor; null at other
// times.
QVAppDelegate *sharedDelegate = nullptr;

QString localized(const QString &key)
{
    return Strings::localized(key, QStringLiteral("Localizable"));
}

// Scale units of the plot: a foot and a metre of the plot at the ruler's scale.
const RulerUnit ScaleFeet{QStringLiteral("Scale Feet"), QStringLiteral("ft"), 18.0, {2.0}, {0.5}};
const RulerUnit ScaleMeters{QStringLiteral("Scale Meters"), QStringLiteral("m"), 56.7, {2.0}, {0.5, 0.2}};

// Something, file or folder, stands at the path.
bool existsAt(const QString &path)
{
    // exists() follows links and says no for a link whose target is gone. The second test counts
    // such a link as present, so no folder is made or moved onto it.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Makes the folder itself, not its parents.
bool makeFolder(const QString &path)
{
    return QDir().mkdir(path);
}

} // namespace

// A parent must come before its child, as "templates" does before "templates/images", because
// makeFolder doesn't create parents.
const QStringList &QVAppDelegate::userSubfolders()
{
    static const QStringList names = {"keys",    "reports", "colors", "templates", "templates/images",
                                      "symbols", "models",  "scripts"};
    return names;
}

// Fills in the hooks and calls but runs none of them. Callers may replace any through setHook and
// calls() before launch.
QVAppDelegate::QVAppDelegate() : m_prefsController(std::make_unique<QVPrefsController>())
{
    // The first delegate stays the shared one; a second built while it lives doesn't take over.
    if (!sharedDelegate)
        sharedDelegate = this;
    using S = Shared;
    m_hooks[size_t(S::Preferences)] = {
        [this] { m_prefsController->applicationFinishedLaunchingPrefsAreLoaded(); },
        [this] { m_prefsController->applicationWillTerminate(); }};
    // The result is kept because fieldDatabaseLoaded() reports it later.
    m_hooks[size_t(S::FieldDatabase)] = {
        [this] { m_fieldsLoaded = QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile(); },
        &QVDatabaseManager::releaseSharedQVDatabaseManager};
    // The folders stay on disk at quit, so there is no release hook; release() passes over an
    // empty one.
    m_hooks[size_t(S::UserFolders)] = {[this] { insureUserDirectories(); }, {}};
    m_hooks[size_t(S::Lamps)] = {[] { QVLampManager::initSharedQVLampManagerWithStandardFiles(); },
                                 [] { QVLampManager::releaseSharedQVLampManager(); }};
    m_hooks[size_t(S::Frames)] = {[] { QVFrameManager::initSharedQVFrameManagerWithStandardFiles(); },
                                  [] { QVFrameManager::releaseSharedQVFrameManager(); }};
    m_hooks[size_t(S::Symbols)] = {[] { QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(); },
                                   [] { QVSymbolManager::releaseSharedQVSymbolManager(); }};
    m_hooks[size_t(S::Colors)] = {[] { QVColorLibrary::initSharedLibraryWithStandardFiles(); },
                                  [] { QVColorLibrary::releaseSharedQVColorLibrary(); }};
    m_hooks[size_t(S::Gobos)] = {[] { QVGoboLibrary::initSharedLibraryWithStandardFiles(); },
                                 [] { QVGoboLibrary::releaseSharedQVGoboLibrary(); }};
    m_hooks[size_t(S::LabelLocations)] = {[] { QVInfoLocationManager::initSharedInfoLocationManager(); },
                                          [] { QVInfoLocationManager::releaseSharedInfoLocationManager(); }};
    m_hooks[size_t(S::FocusClipboard)] = {[] { QVFocusInfo::initSharedFocusInfo(); },
                                          [] { QVFocusInfo::releaseSharedFocusInfo(); }};
    m_hooks[size_t(S::ReportTemplates)] = {[] { QVReportsManager::initSharedReportsManager(); },
                                           [] { QVReportsManager::releaseSharedReportsManager(); }};
    m_hooks[size_t(S::KeyLibraries)] = {[] { QVKeyManager::initSharedKeyManager(); },
                                        [] { QVKeyManager::releaseSharedKeyManager(); }};
    m_hooks[size_t(S::Scripts)] = {&QVScriptManager::initSharedScriptManager,
                                   &QVScriptManager::releaseSharedScriptManager};
    m_calls.reloadScripts = &QVScriptManager::reloadScripts;
    // The components library is made on first use, so launch creates nothing.
    m_hooks[size_t(S::Components)] = {{}, &QVComponentManager::releaseDefaultManager};
    m_calls.reloadComponents = &QVComponentManager::reloadComponents;
    setUpActionHooks();
}

QVAppDelegate::~QVAppDelegate()
{
    // Raised before the join, so checks still running can already see it when joinUpdateChecks is
    // called.
    m_cancelUpdateChecks = true;
    joinUpdateChecks();
    // The observers capture this and must be gone before the object is.
    removeObservers();
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

void QVAppDelegate::prepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QVAppDelegate *QVAppDelegate::shared()
{
    return sharedDelegate;
}

// Replaces both halves of the entry. A hook given with only a create function also drops the
// default release.
void QVAppDelegate::setHook(Shared shared, Hook hook)
{
    m_hooks[size_t(shared)] = std::move(hook);
}

QString QVAppDelegate::nameOf(Shared shared)
{
    // Must list the names in the order of the Shared enum, since the value is the index:
    // Components is 12 and gives "components". A new enum value needs its name at the same place,
    // and Count itself is not a valid argument.
    static const std::array<const char *, size_t(Shared::Count)> names = {
        "field database",  "user folders",     "lamps",          "frames",
        "symbols",         "colours",          "gobos",          "label locations",
        "focus clipboard", "report templates", "key libraries",  "scripts",
        "components",      "address watcher",  "sharing server", "box",
        "dropbox",         "message window",   "preferences"};
    return QString::fromLatin1(names[size_t(shared)]);
}

void QVAppDelegate::record(const QString &step) const
{
    if (m_recorder)
        m_recorder(step);
}

// The step is recorded even when no hook is set, so the recorder sees the whole sequence whatever
// is plugged in.
void QVAppDelegate::create(Shared shared)
{
    record(QStringLiteral("create ") + nameOf(shared));
    if (const auto &hook = m_hooks[size_t(shared)].create)
        hook();
}

void QVAppDelegate::release(Shared shared)
{
    record(QStringLiteral("release ") + nameOf(shared));
    if (const auto &hook = m_hooks[size_t(shared)].release)
        hook();
}

// The alert handlers go in first, so errors raised while the preferences and libraries load can
// already be shown. The update check, the autosave delay and the observers follow once the
// libraries are there.
void QVAppDelegate::applicationWillFinishLaunching()
{
    if (!m_documentController)
        m_documentController = std::make_unique<QVDocumentController>();
    // One alert for every part of the program that reports an error to the user.
    QVDocumentController::setBasicErrorAlertHandler(
        [](const std::optional<QVDocumentError> &error, const std::optional<QString> &message) {
            // Looks the delegate up when the error comes instead of capturing this. The handler
            // stays installed after the delegate is gone, and then does nothing.
            if (QVAppDelegate *delegate = shared())
                delegate->showBasicErrorAlert(error, message);
        });
    ZQXMLObject::setBasicErrorAlertHandler([](const QString &error, const QString &message) {
        // The XML error has only a text, so it becomes the failure reason with an empty domain and
        // code 0. A null message is passed as none, which makes the alert show that reason; an
        // empty but non-null one is kept as a message.
        if (QVAppDelegate *delegate = shared())
            delegate->showBasicErrorAlert(QVDocumentError{QString(), 0, error},
                                          message.isNull() ? std::nullopt : std::optional(message));
    });
    // The shipped defaults (resources/defaults/*.json) are registered with the preferences store.
    UserDefaults::standard();
    create(Shared::Preferences);
    RulerUnits::registerUnit(ScaleFeet);
    RulerUnits::registerUnit(ScaleMeters);
    initLibrariesAndDatabases();
    if (!UserDefaults::standard().boolForKey(DisableVersionCheckDefault)) {
        record(QStringLiteral("checkUpdate false"));
        // False marks a check the user did not ask for.
        if (m_calls.checkUpdate)
            m_calls.checkUpdate(false);
    }
    m_terminating = false;
    m_browsingVersions = false;
    m_exitingVersionBrowser = false;
    m_documentController->setAutosavingDelay(
        int(UserDefaults::standard().integerForKey(AutosaveDelayDefault)));
    // Assigning a new list alone would lose the tokens of an earlier launch call and leave its
    // observers registered, so each notification would be handled twice.
    removeObservers();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_observers = {
        center.addObserverForName(ScriptErrorNotification, nullptr,
                                  [this](const Notification &notification) { scriptError(notification); }),
        center.addObserverForName(DMXSettingChangeNotification, nullptr,
                                  [this](const Notification &) { dmxSettingChanged(); }),
        center.addObserverForName(OSCPrefChangedNotification, nullptr,
                                  [this](const Notification &) { OSCPrefsChanged(); }),
        center.addObserverForName(
            NetworkConfigurationChangedNotification, nullptr,
            [this](const Notification &notification) { networkAddressChanged(notification); })};
    // Comes after the observers, so a configuration change posted from here on has a listener.
    create(Shared::AddressWatcher);
}

// Creates in the listed order, with the user folders in place before the lamps and the libraries
// after them. Components is absent because it has no create hook by default.
void QVAppDelegate::initLibrariesAndDatabases()
{
    for (Shared shared :
         {Shared::FieldDatabase, Shared::UserFolders, Shared::Lamps, Shared::Frames, Shared::Symbols,
          Shared::Colors, Shared::Gobos, Shared::LabelLocations, Shared::FocusClipboard,
          Shared::ReportTemplates, Shared::KeyLibraries, Shared::Scripts})
        create(shared);
}

void QVAppDelegate::insureUserDirectories()
{
    const QString folder = QVApplicationSupport::_userAppSupportPath();
    // Without a path there is nowhere to make the folders.
    if (folder.isEmpty())
        return;
    if (!existsAt(folder)) {
        // A fresh account may have no data folder yet ($XDG_DATA_HOME): the folder it lives in
        // is made first, or the user would have no library folder at all.
        QDir().mkpath(QFileInfo(folder).path());
        // The old folder is looked at only when nothing stands at the new path, so a move can't
        // overwrite a library already in use.
        const QString old = QVApplicationSupport::_oldUserAppSupportPath();
        if (!old.isEmpty() && existsAt(old)) {
            // A rename: a failed one leaves the old folder whole.
            if (!QDir().rename(old, folder)) {
                qWarning().noquote() << "Could not move user library folder\n";
                return;
            }
        } else if (!makeFolder(folder)) {
            qWarning().noquote() << "Could not create user library folder\n";
            return;
        }
    }
    // Folders already there are left as they are, so a later launch adds only what is missing. The
    // first one that can't be made ends the loop.
    for (const QString &name : userSubfolders()) {
        const QString path = folder + '/' + name;
        if (!existsAt(path) && !makeFolder(path))
            return;
    }
}

bool QVAppDelegate::applicationShouldTerminate()
{
    m_terminating = true;
    return true;
}

void QVAppDelegate::applicationWillTerminate()
{
    // The flag is set before any hook runs, so a second call, even one made from inside a hook or
    // a closing document, returns here.
    if (m_terminated)
        return;
    m_terminated = true;
    m_terminating = true;
    // The preferences go first, while the documents and libraries still exist.
    release(Shared::Preferences);
    // The server is released only if sharing is on, and the stop alert is marked as displayed
    // before that.
    if (m_calls.isSharing && m_calls.isSharing()) {
        record(QStringLiteral("setStopAlertDisplayed true"));
        if (m_calls.setStopAlertDisplayed)
            m_calls.setStopAlertDisplayed(true);
        release(Shared::SharingServer);
    }
    release(Shared::AddressWatcher);
    // No plot outlives the libraries its instruments and keys look things up in.
    if (m_documentController)
        m_documentController->closeAllDocuments();
    // This is not the reverse of the launch order. Components is released here although launch
    // never creates it, and the user folders need no release.
    for (Shared shared : {Shared::FieldDatabase, Shared::Symbols, Shared::Lamps, Shared::Frames,
                          Shared::Colors, Shared::Gobos, Shared::LabelLocations, Shared::FocusClipboard,
                          Shared::ReportTemplates, Shared::KeyLibraries, Shared::Components, Shared::Scripts,
                          Shared::MessageWindow, Shared::Box, Shared::Dropbox})
        release(shared);
    // Left to the end, so notifications posted while the documents close and the managers go still
    // reach the delegate.
    removeObservers();
}

void QVAppDelegate::removeObservers()
{
    // The exchange empties the member before the loop starts, so launch, quit and the destructor
    // can each call this without removing a token twice.
    for (const ObserverToken &token : std::exchange(m_observers, {}))
        NotificationCenter::defaultCenter().removeObserver(token);
}

void QVAppDelegate::applicationWillResignActive()
{
    NotificationCenter::defaultCenter().post(QVDocument::DocumentChangeNotification);
}

bool QVAppDelegate::applicationShouldOpenUntitledFile()
{
    if (m_hasOpenedNew)
        return false;
    m_hasOpenedNew = true;
    return true;
}

// All five libraries are released before the first is created again. Symbols go first but come
// back after lamps and frames, as at launch; the other managers are left alone.
void QVAppDelegate::reloadLibraries()
{
    for (Shared shared : {Shared::Symbols, Shared::Lamps, Shared::Frames, Shared::Colors, Shared::Gobos})
        release(shared);
    for (Shared shared : {Shared::Lamps, Shared::Frames, Shared::Symbols, Shared::Colors, Shared::Gobos})
        create(shared);
}

void QVAppDelegate::setMenus(QObject *scriptMenu, QObject *componentMenu, QObject *viewsMenu)
{
    // The members are QPointers, so they turn null by themselves when a menu is deleted.
    m_scriptMenu = scriptMenu;
    m_componentMenu = componentMenu;
    m_viewsMenu = viewsMenu;
}

void QVAppDelegate::menuNeedsUpdate(QObject *menu)
{
    // A null menu would otherwise equal a script menu that was never set or has been deleted, and
    // would reload the scripts.
    if (!menu)
        return;
    if (menu == m_scriptMenu) {
        record(QStringLiteral("reload scripts"));
        if (m_calls.reloadScripts)
            m_calls.reloadScripts();
    } else if (menu == m_componentMenu) {
        record(QStringLiteral("reload components"));
        if (m_calls.reloadComponents)
            m_calls.reloadComponents();
    }
}

void QVAppDelegate::runScript(const QString &title)
{
    QVScriptManager::runScriptWithTitle(title, true);
}

// If no script has been remembered, the path handed over is an empty string.
void QVAppDelegate::runLastScript()
{
    QVScriptManager::executeScriptWithPath(
        UserDefaults::standard().stringForKey(QVScriptManager::LastScriptPathDefault).value_or(QString()),
        false);
}

void QVAppDelegate::scriptError(const Notification &notification)
{
    const QVariant text = notification.userInfo.value(ScriptErrorMessageKey);
    // Only a real string is used. A number or a missing entry is not converted, and the alert then
    // shows just its general text.
    if (text.typeId() == QMetaType::QString)
        showBasicErrorAlert(std::nullopt, text.toString());
    else
        showBasicErrorAlert(std::nullopt, std::nullopt);
}

// Shows the alert and waits for the answer. The description, with domain and code, goes to the log
// and to "Details..."; the alert itself shows the shorter text.
void QVAppDelegate::showBasicErrorAlert(const std::optional<QVDocumentError> &error,
                                        const std::optional<QString> &message)
{
    QString description;
    if (error) {
        description = error->failureReason;
        // For example, reason "Disk full" with domain "posix" and code 28 becomes "Disk full
        // (posix 28)".
        if (error->isSet())
            description += QStringLiteral(" (%1 %2)").arg(error->domain).arg(error->code);
        qWarning().noquote() << "Error:" << description;
    }
    Alert alert;
    alert.buttons = {localized(QStringLiteral("OK"))};
    if (error)
        alert.buttons << localized(QStringLiteral("Details..."));
    alert.messageText = localized(QStringLiteral("error_encounter"));
    // Tests whether a message was given, not whether it has text, so an empty one still keeps the
    // error's reason out of the alert.
    if (message)
        alert.informativeText = *message;
    else if (error)
        alert.informativeText = error->failureReason;
    alert.style = AlertStyle::Warning;
    const AlertResponse response = Dialogs::shared().runAlert(alert);
    // Buttons count from 0, so 1 is "Details...", which is there only with an error.
    if (error && response.button == 1)
        ZQStatusReporter::alertUserToStatus(description, 33);
}

void QVAppDelegate::showBasicErrorAlertWithError(const QVDocumentError &error)
{
    // The null string still counts as a message that was given. The informative text therefore
    // stays empty, and the reason is found in the log and behind "Details...".
    showBasicErrorAlert(error, QString());
}

void QVAppDelegate::showBasicErrorAlertOnMainThreadWithError(const QVDocumentError &error)
{
    // The delegate may be destroyed before the main loop gets to this call; the guarded pointer is
    // then null and the alert is dropped. The error is captured by copy, as the caller's may be
    // gone by then.
    QPointer<QVAppDelegate> delegate(this);
    RunLoop::performOnMain([delegate, error] {
        if (delegate)
            delegate->showBasicErrorAlertWithError(error);
    });
}
