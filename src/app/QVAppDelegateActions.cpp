// The application delegate's menu commands that need no document, their validation, incoming
// URLs, the application print settings and the console-link callbacks.
#include "app/QVAppDelegate.h"

#include "app/QVApplicationSupport.h"
#include "app/QVFindPanelController.h"
#include "app/QVTools.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQStatusReporter.h"
#include "inspector/QVInfoDoubleClickTarget.h"
#include "network/QVCloudSignIn.h"
#include "network/QVNetSharingController.h"
#include "network/QVOSCSenderInterface.h"
#include "platform/Dialogs.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QtDebug>

namespace
{

// Looks the key up in the Localizable string table. Most titles and alert texts below come through
// here, while configuredURL calls Strings::localized itself because it passes a third argument.
QString localized(const QString &key)
{
    return Strings::localized(key, QStringLiteral("Localizable"));
}

// A URL scheme: a letter, then letters, digits, "+", "-" or ".".
bool isSchemeText(QStringView text)
{
    // The emptiness test must come first, since front() on an empty view is undefined. isLetter()
    // also accepts letters outside ASCII, such as "é", so the limit of 127 is what keeps the
    // scheme to plain ASCII.
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 127)
        return false;
    for (QChar c : text) {
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// QFileInfo::exists follows links and so reports false for a link whose target is gone. The
// isSymLink test makes such a dangling link count as an occupied name too.
bool existsAt(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// One copy of a file or a whole folder; an existing destination fails. On failure the error
// describes it and the destination stays as far as the copy got.
bool copyItem(const QString &source, const QString &destination, QString *error)
{
    // The checks run before anything is written, so a missing source or a taken destination leaves
    // the disk untouched. Every failing return sets *error first, and callers can rely on the text
    // being there.
    const QFileInfo info(source);
    if (!info.exists()) {
        *error = QStringLiteral("The file “%1” doesn’t exist.").arg(info.fileName());
        return false;
    }
    // Since nothing is overwritten or merged, copying the same item twice fails the second time
    // until the first copy is moved or renamed.
    if (existsAt(destination)) {
        *error = QStringLiteral("“%1” couldn’t be copied because an item with the same name already exists.")
                     .arg(info.fileName());
        return false;
    }
    // mkpath creates the whole chain of missing folders and also succeeds when they already exist,
    // so the destination may lie several levels deep.
    const QString parent = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("The folder “%1” couldn’t be made.").arg(parent);
        return false;
    }
    if (!info.isDir()) {
        QFile file(source);
        if (!file.copy(destination)) {
            *error = QStringLiteral("“%1” couldn’t be copied: %2").arg(info.fileName(), file.errorString());
            return false;
        }
        return true;
    }
    // The top folder has to exist before the walk, because the iterator yields only what is inside
    // the source and not the source itself.
    if (!QDir().mkdir(destination)) {
        *error = QStringLiteral("The folder “%1” couldn’t be made.").arg(destination);
        return false;
    }
    // Hidden and system entries are included so that the copy is complete, and "." and ".." are
    // left out because they would lead back into the tree. Links to folders are not descended
    // into, since FollowSymlinks is not set.
    const QDir from(source);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo entry = it.fileInfo();
        // Rebases the entry onto the destination. With source /r/scripts and destination /d/X, the
        // entry /r/scripts/a/b.txt has the relative path a/b.txt and goes to /d/X/a/b.txt.
        const QString target = destination + '/' + from.relativeFilePath(path);
        if (entry.isDir() && !entry.isSymLink()) {
            // mkdir makes a single level, which is enough because the iterator yields a folder
            // before the entries inside it.
            if (!QDir().mkdir(target)) {
                *error = QStringLiteral("The folder “%1” couldn’t be made.").arg(target);
                return false;
            }
        } else {
            QFile file(path);
            if (!file.copy(target)) {
                *error =
                    QStringLiteral("“%1” couldn’t be copied: %2").arg(entry.fileName(), file.errorString());
                return false;
            }
        }
    }
    return true;
}

// The source is relative to the resources folder and the destination to the downloads folder.
// successText is a key for localized(), not the final text. The pointers refer to string literals,
// so the struct can be returned by value without ownership concerns.
struct ExtraCopy {
    const char *source;
    const char *destination;
    const char *successText;
};

ExtraCopy extraCopy(QVAppDelegate::Extra extra)
{
    switch (extra) {
    case QVAppDelegate::Extra::BuiltinScripts:
        return {"scripts", "Corvane example scripts", "AppleScripts copied to Downloads."};
    case QVAppDelegate::Extra::SketchupPlugins:
        return {"SketchUp Plugin", "Ombrix SketchUp Plugin", "SketchUp plugin copied to Downloads."};
    // Leaves the switch for the return at the end, which gives the function a result on every
    // path. There is no default label, so a compiler can warn when a new Extra is not handled
    // here.
    case QVAppDelegate::Extra::UninstallScript:
        break;
    }
    return {"UninstallCorvane.command", "Uninstall Corvane.command",
            "Uninstall shell script copied to Downloads."};
}

} // namespace

// Fills the function tables through which other code reaches this delegate. Several lambdas
// capture this, so they must not be called once the delegate is destroyed. The sharing server, Box
// and Dropbox get only a release hook here, while the address watcher gets a create and a release
// function.
void QVAppDelegate::setUpActionHooks()
{
    m_desktop.openURL = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_calls.isSharing = [this] { return isSharing(); };
    m_calls.setStopAlertDisplayed = [this](bool displayed) {
        // The server exists only while sharing is on, so with sharing off the call does nothing.
        if (m_qvnetsharing)
            m_qvnetsharing->setStopAlertDisplayed(displayed);
    };
    m_hooks[size_t(Shared::SharingServer)].release = [this] { m_qvnetsharing.reset(); };
    m_hooks[size_t(Shared::AddressWatcher)] = {&QVNetworkIPv4Notifier::createSharedQVNetworkIPv4Notifier,
                                               &QVNetworkIPv4Notifier::releaseSharedQVNetworkIPv4Notifier};
    m_hooks[size_t(Shared::Box)].release = &QVBoxAPIInterface::releaseSharedQVBoxAPIInterface;
    m_hooks[size_t(Shared::Dropbox)].release = &QVDropboxAPIInterface::releaseSharedQVDropboxAPIInterface;
    m_calls.checkUpdate = [this](bool byUser) { checkUpdate(byUser); };
}

bool QVAppDelegate::findPanelIsKey() const
{
    return m_findcontroller && m_findcontroller->findPanelIsKey();
}

// Print settings

const QPageLayout &QVAppDelegate::printInfo()
{
    // The layout is built on first use and then kept. A stored setting is tried first. If it is
    // absent, does not unarchive or is not a dictionary, the default page below is used instead.
    if (m_printinfo)
        return *m_printinfo;
    // A stored one is the Base64 text of an archived page-layout dictionary.
    if (const std::optional<QString> stored = UserDefaults::standard().stringForKey(PrintInfoDefault)) {
        const KeyedUnarchiver::Result result =
            KeyedUnarchiver::unarchivedObject(QByteArray::fromBase64(stored->toLatin1()), {});
        if (result.ok() && result.value.typeId() == QMetaType::QVariantMap)
            m_printinfo = QVDocument::pageLayoutWithDictionary(result.value.toMap());
    }
    if (!m_printinfo) {
        // US Letter goes with the imperial US measurement system, and A4 with the others,
        // including the imperial UK one.
        const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
        // A page layout is never centred; the margins alone place the printout.
        m_printinfo = QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                  QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
        // Full-page mode has to be set before the margins, because in standard mode QPageLayout
        // may refuse margins that fall outside the printable limits.
        m_printinfo->setMode(QPageLayout::FullPageMode);
        // m_printinfo is already set at this point, so setPageMargins does not call back into
        // printInfo. Moving this call above the assignment would make the two recurse without end.
        setPageMargins(100, 36, 40, 18);
    }
    return *m_printinfo;
}

void QVAppDelegate::setPageMargins(double top, double left, double bottom, double right)
{
    if (!m_printinfo)
        printInfo();
    // The parameters run top, left, bottom, right, but QMarginsF takes left, top, right, bottom.
    // The default call (100, 36, 40, 18) thus becomes QMarginsF(36, 100, 18, 40). The numbers
    // count in the layout's own units, which are points for the default page.
    m_printinfo->setMargins(QMarginsF(left, top, right, bottom));
}

// Menu commands

void QVAppDelegate::perform(Action action, const void *sender, int tag)
{
    // Plain dispatch from menu action to method. The tag matters only to the find panel action,
    // and the sender is handed on to the tool toggles. A new Action needs a case here, and one in
    // validateMenuItem if its title, check mark or enabled state varies.
    switch (action) {
    case Action::openAboutPanel:
        return openAboutPanel();
    case Action::helpOpenLicense:
        return helpOpenLicense();
    case Action::openQVWebsite:
        return openQVWebsite();
    case Action::openUserLibraryFolder:
        return openUserLibraryFolder();
    case Action::helpOpenExample:
        return helpOpenExample();
    case Action::checkForUpdate:
        // The true marks the check as asked for by the user.
        return checkUpdate(true);
    case Action::runLastScript:
        return runLastScript();
    case Action::showScriptHelp:
        return showScriptHelp();
    case Action::copyBuiltinScripts:
        copyExtra(Extra::BuiltinScripts);
        return;
    case Action::copySketchupPlugins:
        copyExtra(Extra::SketchupPlugins);
        return;
    case Action::copyUninstallScript:
        copyExtra(Extra::UninstallScript);
        return;
    case Action::shareOnNetwork:
        return toggleSharing();
    case Action::toggleDMXIn:
        return toggleDMXInput();
    case Action::toggleOSC:
        return toggleOSC();
    case Action::performFindPanelAction:
        return performFindPanelAction(tag);
    case Action::toggleClickToDraw:
        return toggleClickToDraw(sender);
    case Action::toggleNewTextFieldsAreStyled:
        return toggleNewTextFieldsAreStyled(sender);
    case Action::setNewTextFieldsPlain:
        return setNewTextFieldMode(0, sender);
    case Action::setNewTextFieldsStyled:
        return setNewTextFieldMode(1, sender);
    case Action::setNewTextFieldsChannel:
        return setNewTextFieldMode(2, sender);
    case Action::setNewTextFieldsCircuit:
        return setNewTextFieldMode(3, sender);
    case Action::toggleTool3DMode:
        return toggleTool3DMode(sender);
    case Action::showMessages:
        if (m_desktop.showMessages)
            m_desktop.showMessages();
        return;
    case Action::clearMessages:
        if (m_desktop.clearMessages)
            m_desktop.clearMessages();
        return;
    case Action::runScript: // run by title through runScript(title)
    case Action::other:
        return;
    }
}

// Updates the item in place and returns the same value that it stores in item.enabled. Title and
// check mark are touched only in the cases that compute them, so other items keep what they had.
bool QVAppDelegate::validateMenuItem(MenuItem &item) const
{
    const UserDefaults &defaults = UserDefaults::standard();
    // Read once for the four text field items below. Each compares it with its own number, 0 to 3,
    // so at most one of them is checked.
    const qint64 mode = defaults.integerForKey(QVTools::TextFieldModeKey);
    switch (item.action) {
    case Action::shareOnNetwork:
        // A non-null server means that sharing is on. The item then offers to stop it and shows
        // the address and port after the title, matching what toggleSharing will do.
        item.title = m_qvnetsharing ? QStringLiteral("%1 %2").arg(localized(QStringLiteral("Stop Sharing")),
                                                                  m_qvnetsharing->internetAddressPortString())
                                    : localized(QStringLiteral("Share on Network"));
        break;
    case Action::toggleClickToDraw:
        item.checked = defaults.boolForKey(QVTools::ClickToDrawKey);
        break;
    case Action::toggleTool3DMode:
        item.checked = defaults.boolForKey(QVTools::Tools3DModeKey);
        break;
    case Action::setNewTextFieldsPlain:
        item.checked = mode == 0;
        break;
    case Action::setNewTextFieldsStyled:
        item.checked = mode == 1;
        break;
    case Action::setNewTextFieldsChannel:
        item.checked = mode == 2;
        break;
    case Action::setNewTextFieldsCircuit:
        item.checked = mode == 3;
        break;
    // These two commands are permanently greyed out, whatever the settings say.
    case Action::toggleDMXIn:
    case Action::toggleOSC:
        item.enabled = false;
        return false;
    // An address left empty in the string table turns its command off.
    case Action::openQVWebsite:
        item.enabled = configuredURL(QStringLiteral("qvwebsite_url")).has_value();
        return item.enabled;
    case Action::checkForUpdate:
        item.enabled = configuredURL(QStringLiteral("update_url")).has_value();
        return item.enabled;
    default:
        break;
    }
    item.enabled = true;
    return true;
}

// Flips the stored flag and posts no notification, unlike the text field mode. The menu's check
// mark follows the next time validateMenuItem runs.
void QVAppDelegate::toggleClickToDraw(const void *)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setBool(!defaults.boolForKey(QVTools::ClickToDrawKey), QVTools::ClickToDrawKey);
}

void QVAppDelegate::toggleNewTextFieldsAreStyled(const void *sender)
{
    const qint64 mode = UserDefaults::standard().integerForKey(QVTools::TextFieldModeKey);
    // Steps through the modes in a ring: 0, 1, 2, 3 and back to 0. A stored 3 gives 4 >= 4 and so
    // wraps, and a larger stored value also returns to 0.
    setNewTextFieldMode(mode + 1 >= 4 ? 0 : int(mode + 1), sender);
}

void QVAppDelegate::setNewTextFieldMode(int mode, const void *sender)
{
    // The value is stored before the notification goes out, so an observer that reads the default
    // in response sees the new mode.
    UserDefaults::standard().setInteger(mode, QVTools::TextFieldModeKey);
    NotificationCenter::defaultCenter().post(QVToolPalette::ToolsPreferencesChangedNotification, sender);
}

void QVAppDelegate::toggleTool3DMode(const void *sender)
{
    QVTools::toggleTool3DMode(sender);
}

void QVAppDelegate::performFindPanelAction(int tag)
{
    // Tag 1 shows the panel, tag 2 repeats the last search and other tags are ignored. Repeating
    // never loads the panel, so it does nothing until the panel has been loaded.
    if (tag == 1) {
        bool loaded = false;
        if (!m_findcontroller && m_desktop.loadFindPanel) {
            // The loader receives this delegate and returns the objects that are kept here.
            // m_findcontroller is tested again afterwards because loading may leave it unset.
            m_findControllerObjects = m_desktop.loadFindPanel(*this);
            loaded = true;
        }
        if (m_findcontroller) {
            m_findcontroller->showFindPanel();
            // Centred only right after loading, so showing the panel again does not move it from
            // where the user put it.
            if (loaded)
                m_findcontroller->centerFindPanel();
        }
    } else if (tag == 2) {
        if (m_findcontroller)
            m_findcontroller->findAgain();
    }
}

void QVAppDelegate::infoDoubleClick(QVInfoDoubleClickTarget *sender)
{
    if (sender)
        sender->infoDoubleClick(this);
}

void QVAppDelegate::openAboutPanel()
{
    if (m_desktop.showAboutPanel)
        m_desktop.showAboutPanel();
}

// Gives the address stored under a string table key, or nothing if none is usable. Both the menu
// validation and the commands ask here, so an item is enabled under the same condition that lets
// its command act.
std::optional<QUrl> QVAppDelegate::configuredURL(const QString &key)
{
    const QString text =
        Strings::localized(key, QStringLiteral("Localizable"), QStringLiteral(" ")).trimmed();
    // A blank entry trims to empty, as does the single space passed as third argument. Text equal
    // to the key is a lookup that found no translation, and must not be taken for an address.
    if (text.isEmpty() || text == key)
        return std::nullopt;
    const QUrl url(text);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool QVAppDelegate::openHelpAnchor(const QString &anchor)
{
    const QString page = Paths::resourcesFolder() + QStringLiteral("/help/index.html");
    if (!QFileInfo::exists(page)) {
        qWarning().noquote() << "help page missing:" << page;
        return false;
    }
    QUrl url = QUrl::fromLocalFile(page);
    // The anchor is set on the finished URL and not appended to the path, where fromLocalFile
    // would treat "#" as part of the file name. The anchor "license" yields
    // .../help/index.html#license.
    url.setFragment(anchor);
    // The result is false when no opener is installed as well as when the opener reports failure.
    return m_desktop.openURL && m_desktop.openURL(url);
}

void QVAppDelegate::helpOpenLicense()
{
    openHelpAnchor(QStringLiteral("license"));
}

void QVAppDelegate::showScriptHelp()
{
    openHelpAnchor(QStringLiteral("script_menu_anchor"));
}

void QVAppDelegate::openQVWebsite()
{
    if (const std::optional<QUrl> url = configuredURL(QStringLiteral("qvwebsite_url"));
        url && m_desktop.openURL)
        m_desktop.openURL(*url);
}

void QVAppDelegate::openUserLibraryFolder()
{
    if (m_desktop.openURL)
        m_desktop.openURL(QUrl::fromLocalFile(QVApplicationSupport::userSupportPath()));
}

QUrl QVAppDelegate::exampleFileURL()
{
    const QString text = localized(QStringLiteral("examplefile_url"));
    const QUrl url(text);
    // Text without a scheme counts as relative and is resolved against the resources folder, while
    // a full URL is returned as it is. absoluteFilePath leaves a path that already starts with "/"
    // unchanged.
    if (url.isRelative())
        return QUrl::fromLocalFile(QDir(Paths::resourcesFolder()).absoluteFilePath(text));
    return url;
}

void QVAppDelegate::helpOpenExample()
{
    if (!m_documentController)
        return;
    // The completion may run after the delegate is gone, so it holds a QPointer, which turns null
    // on destruction, and not a bare this.
    QPointer<QVAppDelegate> self(this);
    m_documentController->openDocumentWithContentsOfURL(
        exampleFileURL(), true,
        [self](const QVDocumentController::DocumentPtr &document, bool,
               const std::optional<QVDocumentError> &error) {
            // A new untitled plot: saving asks where, so the shipped file stays as it is.
            if (document)
                document->setFileURL(QUrl());
            if (error && self)
                self->showBasicErrorAlert(error, localized(QStringLiteral("no_open_url")));
        });
}

// Copies one bundled extra to the downloads folder and tells the user how it went. Empty folder
// arguments select the application's resources and the user's downloads folder. The return value
// reflects the main copy alone, not the accompanying help page.
bool QVAppDelegate::copyExtra(Extra extra, const QString &resourcesFolder, const QString &downloadsFolder)
{
    const QString resources = resourcesFolder.isEmpty() ? Paths::resourcesFolder() : resourcesFolder;
    QString downloads = downloadsFolder;
    if (downloads.isEmpty())
        downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Used when the platform names no download location. copyItem creates the folder if it is
    // missing.
    if (downloads.isEmpty())
        downloads = QDir::homePath() + QStringLiteral("/Downloads");
    const ExtraCopy copy = extraCopy(extra);
    QString error;
    const bool copied = copyItem(resources + '/' + QLatin1String(copy.source),
                                 downloads + '/' + QLatin1String(copy.destination), &error);
    if (copied && extra == Extra::BuiltinScripts) {
        // The scripting help goes along; whether it arrives does not matter.
        QString ignored;
        copyItem(resources + QStringLiteral("/qv_help/scripting_zephlot.html"),
                 downloads + QStringLiteral("/qv scripts/ About Scripting Zephlot.html"), &ignored);
    }
    if (copied) {
        Alert alert;
        alert.messageText = localized(QStringLiteral("Success!"));
        alert.informativeText = localized(QLatin1String(copy.successText));
        alert.buttons = {localized(QStringLiteral("OK"))};
        alert.style = AlertStyle::Informational;
        Dialogs::shared().runAlert(alert);
        return true;
    }
    // The uninstall script has its own wording and status code. In both branches the text from
    // copyItem is added, so the user sees the cause, such as an item of the same name already
    // being there.
    if (extra == Extra::UninstallScript)
        ZQStatusReporter::alertUserToStatus(QStringLiteral("Error copying file\n%1").arg(error), 1);
    else if (!error.isEmpty())
        ZQStatusReporter::alertUserToStatus(QStringLiteral("Error copying files: %1").arg(error), 33);
    return false;
}

void QVAppDelegate::toggleSharing()
{
    // m_qvnetsharing doubles as the on/off state: destroying the server is how sharing stops.
    if (m_qvnetsharing) {
        m_qvnetsharing.reset();
        return;
    }
    // The server stays in a local until it has started. If starting fails, the local destroys it
    // on return and m_qvnetsharing remains null, so the menu goes on offering to share.
    auto server = std::make_unique<QVNetSharingController>(
        this, int(UserDefaults::standard().integerForKey(QVNetSharingController::PortDefault)));
    if (!server->beginNetSharing()) {
        showBasicErrorAlert(std::nullopt, QStringLiteral("Sharing could not start: the port %1 is not free.")
                                              .arg(UserDefaults::standard().integerForKey(
                                                  QVNetSharingController::PortDefault)));
        return;
    }
    m_qvnetsharing = std::move(server);
}

// URL events

QString QVAppDelegate::schemeOf(const QString &urlText)
{
    const qsizetype colon = urlText.indexOf(':');
    // Covers both no colon (-1) and a colon in front (0), neither of which leaves any scheme text.
    if (colon <= 0)
        return QString();
    const QString scheme = urlText.left(colon);
    return isSchemeText(scheme) ? scheme : QString();
}

void QVAppDelegate::handleEvent(const QVURLEvent &event, QVURLReplyEvent &reply)
{
    // Case matters: "File" is no file URL.
    const QString scheme = schemeOf(event.directObject);
    // A Dropbox scheme is this prefix plus at least one more character. With a key of abc,
    // "db-abc-1" matches, but "db-abc-" alone fails the size test and ends in the warning.
    const QString dropboxPrefix = QStringLiteral("db-%1-").arg(QVDropboxAPIInterface::AppKey);
    if (scheme == QVBoxAPIInterface::redirectScheme()) {
        QVBoxAPIInterface::handleEvent(event, reply);
    } else if (scheme.startsWith(dropboxPrefix) && scheme.size() > dropboxPrefix.size()) {
        QVDropboxAPIInterface::handleEvent(event, reply);
    } else if (scheme == QLatin1String("file")) {
        if (!m_documentController)
            return;
        // Opening reports back through a callback that can outlive the delegate, hence the
        // QPointer. The error is shown through the main-thread variant, so the callback need not
        // run on that thread.
        QPointer<QVAppDelegate> self(this);
        m_documentController->openDocumentWithContentsOfURL(
            QUrl(event.directObject), true,
            [self](const QVDocumentController::DocumentPtr &, bool,
                   const std::optional<QVDocumentError> &error) {
                if (error && self)
                    self->showBasicErrorAlertOnMainThreadWithError(*error);
            });
    } else if (scheme == QLatin1String("zephlot")) {
        // The application's own scheme only brings it forward.
    } else {
        qWarning().noquote().nospace() << "unknown URL scheme " << scheme << '\n';
    }
}

void QVAppDelegate::handleArguments(const QStringList &arguments, const QString &workingFolder)
{
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        QVURLEvent event;
        // An absolute path or one with no scheme before it is a file; "C:" never occurs here.
        if (argument.startsWith('/') || schemeOf(argument).isEmpty())
            event.directObject =
                QUrl::fromLocalFile(QDir(workingFolder).absoluteFilePath(argument)).toString();
        else
            event.directObject = argument;
        // handleEvent requires a reply object, but nobody waits for an answer here, so it is
        // dropped after each argument.
        QVURLReplyEvent reply;
        handleEvent(event, reply);
    }
}

// Console links

void QVAppDelegate::OSCPrefsChanged()
{
    // The reset is handed to the main thread, so this may be called from another one. The pointer
    // is checked when the block runs, since the delegate may have been destroyed in between.
    QPointer<QVAppDelegate> self(this);
    RunLoop::performOnMain([self] {
        if (self)
            self->resetOSCConnection();
    });
}

void QVAppDelegate::resetOSCConnection()
{
    const UserDefaults &defaults = UserDefaults::standard();
    std::optional<QString> address = defaults.stringForKey(OSCAddressDefault);
    // An empty stored address is treated like a missing one, so resetAddress sees a single form of
    // "no address".
    if (address && address->isEmpty())
        address.reset();
    QVOSCInterface::resetAddress(address, int(defaults.integerForKey(OSCPortDefault)));
}

void QVAppDelegate::oscMessageReceived(const QVOSCMessage &message)
{
    // The message travels twice: as a pointer to the caller's object and as a copy in the
    // dictionary. The pointer is good only as long as the caller's object lives, so an observer
    // that keeps the message must use the copy.
    NotificationCenter::defaultCenter().post(OSCReceivedNotification, &message,
                                             {{OSCMessageKey, QVariant::fromValue(message)}});
}

void QVAppDelegate::oscInterfaceError(const QString &text, int level)
{
    if (level <= 0)
        return;
    // Maps the level to a status code: 1 gives 19, 2 gives 20, and 3 or more gives 1. Levels of
    // zero or below have already been dropped.
    ZQStatusReporter::reportStatus(text, quint64(level == 1 ? 19 : level == 2 ? 20 : 1));
}

// Handles an error that ends sending. It is recorded first, so that the alert call after it has
// something to show, and then the shared sender is closed if there is one.
void QVAppDelegate::oscError(const QString &text)
{
    ZQStatusReporter::reportStatus(text, quint64(1));
    ZQStatusReporter::alertUserIfNeeded();
    if (QVOSCSenderInterface::sharedOSCSenderInterface())
        QVOSCSenderInterface::closeSharedOSCSenderInterface();
}
