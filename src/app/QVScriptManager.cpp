/*
 * Scans two script folders into a map from title to path and into the Scripts menu, and runs
 * scripts in-process. A title picked in the menu goes back through the map in runScriptWithTitle,
 * then to the two-argument runScriptWithPath, which queues the run, and at last to the
 * one-argument form, which calls the runner and posts the outcome. The static functions work on
 * the one shared manager, which has to be set first; without it the reload and run calls do
 * nothing.
 */
#include "app/QVScriptManager.h"

#include "app/QVAppDelegate.h"
#include "app/QVApplicationSupport.h"
#include "document/QVDocument.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace
{

using SharedManager = SharedInstance<QVScriptManager>;

// Names of the platform's file listing, hidden ones included, in the order it gives them.
QStringList folderEntries(const QString &folder)
{
    const QDir dir(folder);
    // A missing or unreadable folder counts as empty, so a user without a scripts folder causes no
    // error.
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Unsorted);
}

// The title of a script file's name, or none when its extension is not exactly "scpt". A
// leading full stop starts a hidden name, not an extension.
std::optional<QString> scriptTitle(const QString &name)
{
    // "Export.v2.scpt" gives "Export.v2", since only the last full stop counts. ".scpt" has its
    // full stop at 0 and a name without one gives -1; both are refused, as is "Export.SCPT".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || QStringView(name).mid(dot + 1) != QVScriptManager::Extension)
        return std::nullopt;
    return name.left(dot);
}

// The prefixes are compared by exact case: "qvTools", "QVTools" and ".tools" are passed over,
// while "QvTools" is tried.
bool triedAsSubfolder(const QString &name)
{
    return !name.startsWith(QLatin1String("qv")) && !name.startsWith(QLatin1String("QV")) &&
           !name.startsWith(u'.');
}

// The error information as one line for the message log.
QString describeError(const QVariantMap &error)
{
    // The map iterates in key order, so equal errors give equal lines, such as "{ code = 5; text =
    // failed }".
    QStringList parts;
    for (auto it = error.cbegin(); it != error.cend(); ++it)
        parts << QStringLiteral("%1 = %2").arg(it.key(), it.value().toString());
    return QStringLiteral("{ %1 }").arg(parts.join(QStringLiteral("; ")));
}

} // namespace

void QVScriptManager::initSharedScriptManager()
{
    // The manager must be set before the next line, which fetches it again and uses it without a
    // null check.
    initSharedScriptManagerWithoutMenu();
    SharedManager::get()->addScriptsFromLibraryDirectories();
}

void QVScriptManager::initSharedScriptManagerWithoutMenu()
{
    SharedManager::set(std::make_shared<QVScriptManager>());
}

std::shared_ptr<QVScriptManager> QVScriptManager::sharedScriptManager()
{
    return SharedManager::get();
}

void QVScriptManager::releaseSharedScriptManager()
{
    SharedManager::release();
}

void QVScriptManager::reloadScripts()
{
    if (const auto &manager = SharedManager::get())
        manager->reloadScriptsMenu();
}

QVScriptMenu *QVScriptManager::delegateMenu()
{
    QVAppDelegate *delegate = QVAppDelegate::shared();
    return delegate ? delegate->scriptMenuItems() : nullptr;
}

void QVScriptManager::removeScriptMenu()
{
    if (QVScriptMenu *menu = delegateMenu())
        menu->removeFromMainMenu();
}

QString QVScriptManager::applicationScriptsFolder()
{
    return Paths::resourcesFolder() + QStringLiteral("/scripts");
}

QString QVScriptManager::userScriptsFolder()
{
    // The table's value begins with its own separator.
    return QVApplicationSupport::userSupportPath() + Strings::localized(QStringLiteral("scripts_path"),
                                                                        QStringLiteral("Localizable"),
                                                                        QStringLiteral("/scripts"));
}

std::optional<QString> QVScriptManager::pathForScriptWithTitle(const QString &title) const
{
    const auto it = m_scripts.constFind(title);
    if (it == m_scripts.cend())
        return std::nullopt;
    return *it;
}

void QVScriptManager::addScriptsFromLibraryDirectories()
{
    // The application's folder goes first so that a user's script of the same title replaces its
    // path in the map.
    addScriptsFromLibraryDirectory(applicationScriptsFolder());
    addScriptsFromLibraryDirectory(userScriptsFolder());
    // Tested after both folders, so one empty folder does not cost the menu. The removal lasts for
    // the rest of the run.
    if (m_scripts.isEmpty())
        removeScriptMenu();
}

void QVScriptManager::addScriptsFromLibraryDirectory(const QString &folder)
{
    QVScriptMenu *menu = delegateMenu();
    for (const QString &name : folderEntries(folder)) {
        const QString path = folder + u'/' + name;
        // The name alone decides here; whether the path is really a file is checked when the
        // script is run.
        if (const auto title = scriptTitle(name)) {
            m_scripts.insert(*title, path);
            if (menu)
                menu->addItem(*title, QVScriptMenu::Action::RunScript);
            continue;
        }
        if (!triedAsSubfolder(name) || !QFileInfo(path).isDir() || !QDir(path).isReadable())
            continue;
        QVScriptMenu *submenu = menu ? menu->addSubmenu(name) : nullptr;
        // One level only: entries of the sub-folder that are not scripts are passed over.
        for (const QString &inner : folderEntries(path)) {
            if (const auto title = scriptTitle(inner)) {
                // Scripts in sub-folders share the one map, keyed by title without the folder's
                // name, so a later script of the same title replaces the earlier path.
                m_scripts.insert(*title, path + u'/' + inner);
                if (submenu)
                    submenu->addItem(*title, QVScriptMenu::Action::RunScript);
            }
        }
    }
}

void QVScriptManager::addScriptsToMenu(QVScriptMenu *menu, QVScriptMenu::Action action) const
{
    if (!menu)
        return;
    // Gives a flat list sorted by title, without the submenus that the folder scan builds.
    for (auto it = m_scripts.cbegin(); it != m_scripts.cend(); ++it)
        menu->addItem(it.key(), action);
}

void QVScriptManager::reloadScriptsMenu()
{
    // A reload asked for while locked is dropped, not made up for later.
    if (m_lockScripts)
        return;
    // The map and the menu are emptied together before the scan, which only adds; otherwise
    // scripts deleted from disk would linger and menu items would double.
    m_scripts.clear();
    QVScriptMenu *menu = delegateMenu();
    if (menu)
        menu->removeAllItems();
    addScriptsFromLibraryDirectories();
    const QString last = UserDefaults::standard().stringForKey(LastScriptPathDefault).value_or(QString());
    // The item appears only while the remembered file still exists. For a path ending in
    // "Export.scpt" it reads "Run Export.scpt", with the extension the other items leave out.
    if (menu && !last.isEmpty() && QFileInfo::exists(last)) {
        menu->addSeparator();
        QString title = Strings::localized(QStringLiteral("Run %@"));
        menu->addItem(title.replace(QStringLiteral("%@"), QFileInfo(last).fileName()),
                      QVScriptMenu::Action::RunLastScript, QStringLiteral("/"));
    }
}

void QVScriptManager::runScriptWithTitle(const QString &title, bool remember)
{
    // Holds its own reference, so the manager outlives this call even if the shared one is
    // released meanwhile.
    const std::shared_ptr<QVScriptManager> manager = SharedManager::get();
    if (!manager)
        return;
    try {
        // Keeps reloadScriptsMenu from clearing the map during the lookup. The lock is lifted
        // before the run is requested, as the path is a copy by then.
        manager->setLockScripts(true);
        const std::optional<QString> path = manager->pathForScriptWithTitle(title);
        manager->setLockScripts(false);
        if (path)
            executeScriptWithPath(*path, remember);
    } catch (...) {
        // Covers the lookup and the queuing only; the script itself runs on a later pass of the
        // main loop, outside this try block.
        ZQStatusReporter::reportStatus(QStringLiteral("runScript encountered exception"), quint64(1));
    }
    // Reached after an exception too, which may have skipped the unlock above; a lock left set
    // would block every later reload.
    manager->setLockScripts(false);
}

void QVScriptManager::executeScriptWithPath(const QString &path, bool remember)
{
    if (const auto &manager = SharedManager::get())
        manager->runScriptWithPath(path, remember);
}

void QVScriptManager::runScriptWithPath(const QString &path, bool remember)
{
    setRemembersLastScriptPath(remember);
    // The flag travels with the run, so that a second run queued before this one starts
    // cannot change whether this one is remembered.
    RunLoop::performOnMain([weak = weak_from_this(), path, remember] {
        // The queue holds only a weak reference: if the manager is released before its turn, the
        // run is dropped. The manager must be owned by a shared pointer, or the reference is empty
        // from the start.
        if (const std::shared_ptr<QVScriptManager> manager = weak.lock()) {
            manager->setRemembersLastScriptPath(remember);
            manager->runScriptWithPath(path);
        }
    });
}

void QVScriptManager::runScriptWithPath(const QString &path)
{
    // Checked at the time of the run, since the file may have vanished while the request was
    // queued.
    if (!QFileInfo(path).isFile() || !m_runner)
        return;
    const QVScriptRunner::Outcome outcome = m_runner->runScriptAtPath(path);
    switch (outcome.kind) {
    case QVScriptRunner::Outcome::NotLoaded:
        return;
    case QVScriptRunner::Outcome::Result:
        NotificationCenter::defaultCenter().post(QVDocument::ScriptCompleteNotification, nullptr,
                                                 {{ResultKey, outcome.result}});
        break;
    case QVScriptRunner::Outcome::Error: {
        bool isNumber = false;
        const int number = outcome.error.value(QVScriptRunner::ErrorNumberKey).toInt(&isNumber);
        // A cancel by the user is not reported as an error. An error without a readable number
        // cannot be taken for a cancel, so it is reported.
        if (!isNumber || number != QVScriptRunner::UserCanceledErrorNumber) {
            NotificationCenter::defaultCenter().post(
                QVAppDelegate::ScriptErrorNotification, nullptr,
                {{QVAppDelegate::ScriptErrorMessageKey,
                  outcome.error.value(QVScriptRunner::ErrorMessageKey).toString()}});
            ZQStatusReporter::reportStatus(describeError(outcome.error), quint64(1));
            return;
        }
        break;
    }
    }
    // Reached after a result or a cancel; a script that did not load or failed returned earlier
    // and leaves the remembered path alone. reloadScriptsMenu reads this value for its last item.
    if (m_rememberLastPath)
        UserDefaults::standard().setObject(path, LastScriptPathDefault);
}
