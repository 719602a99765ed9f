#include "canvas/QVComponentManager.h"

#include "document/QVDocument.h"
#include "foundation/ZQTextEntrySheetManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

using SharedManager = SharedInstance<QVComponentManager>;

QVComponentMenu *&menuSlot()
{
    static QVComponentMenu *menu = nullptr;
    return menu;
}

QString localized(const QString &key)
{
    return Strings::localized(key);
}

// Folders are listed by name: the file system's own order differs from one disk to the next.
QStringList folderEntries(const QString &folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name | QDir::IgnoreCase);
}

// The component name of a file name, or none when its extension is not exactly "qvclip". A
// leading full stop starts a hidden name, not an extension.
std::optional<QString> componentName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || QStringView(fileName).mid(dot + 1) != QVComponentManager::Extension)
        return std::nullopt;
    return fileName.left(dot);
}

bool triedAsSubfolder(const QString &name)
{
    return !name.startsWith(QLatin1String("qv")) && !name.startsWith(QLatin1String("QV")) &&
           !name.startsWith(u'.');
}

// A name as the file system will take it: no folder separators.
QString withoutSlashes(QString name)
{
    return name.remove(u'/');
}

QString fileNameFor(const QString &name)
{
    return QStringLiteral("%1.%2").arg(name, QVComponentManager::Extension);
}

} // namespace

QVComponentManager::QVComponentManager() = default;
QVComponentManager::~QVComponentManager() = default;

ZQXMLObjectPtr QVComponentManager::componentXMLToSave() const
{
    return m_componentXMLToSave;
}

void QVComponentManager::setComponentXMLToSave(ZQXMLObjectPtr clip)
{
    m_componentXMLToSave = std::move(clip);
}

// ---- Class operations ----

QVComponentManager &QVComponentManager::defaultManager()
{
    if (!SharedManager::get()) {
        SharedManager::set(std::make_shared<QVComponentManager>());
        SharedManager::get()->reloadComponentsInstance();
    }
    return *SharedManager::get();
}

void QVComponentManager::releaseDefaultManager()
{
    SharedManager::release();
}

void QVComponentManager::reloadComponents()
{
    // A first use loads the tables and the menu already.
    const bool existed = SharedManager::get() != nullptr;
    QVComponentManager &manager = defaultManager();
    if (existed)
        manager.reloadComponentsInstance();
}

std::optional<QString> QVComponentManager::pathToComponentWithName(const QString &name, bool user)
{
    return defaultManager().pathToComponentWithNameInstance(name, user);
}

bool QVComponentManager::hasUserComponents()
{
    return !defaultManager().userComponents().isEmpty();
}

void QVComponentManager::saveComponentWithXML(const ZQXMLObjectPtr &clip, QObject *window)
{
    defaultManager().saveComponentWithXMLInstance(clip, window);
}

void QVComponentManager::renameComponentInWindow(QObject *window)
{
    defaultManager().renameComponentInWindowInstance(window);
}

void QVComponentManager::deleteComponentInWindow(QObject *window)
{
    defaultManager().deleteComponentInWindowInstance(window);
}

std::optional<QString> QVComponentManager::pathToUserComponentsDirectory()
{
    const QString path = Paths::userFolder() + u'/' + FolderName;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        QDir().mkdir(path);
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

std::optional<QString> QVComponentManager::pathToBuiltInComponentsDirectory()
{
    const QString resources = Paths::resourcesFolder();
    // The defaults travel with the built-in components; resources without them are no install.
    if (resources.isEmpty() || !QFileInfo(resources + QStringLiteral("/defaults")).isDir())
        return std::nullopt;
    return resources + u'/' + FolderName;
}

void QVComponentManager::setComponentMenu(QVComponentMenu *menu)
{
    menuSlot() = menu;
    if (menu)
        SharedState::addReset(&menuSlot(), [] { menuSlot() = nullptr; });
    else
        SharedState::removeReset(&menuSlot());
}

QVComponentMenu *QVComponentManager::componentMenu()
{
    return menuSlot();
}

void QVComponentManager::registerWithDocuments()
{
    QVDocument::setComponentPathLookup(&QVComponentManager::pathToComponentWithName);
}

// ---- Tables and menu ----

void QVComponentManager::reloadComponentsInstance()
{
    m_components.clear();
    m_userComponents.clear();
    if (QVComponentMenu *menu = componentMenu())
        menu->removeAllItems();
    addComponentsFromLibraryDirectories();
}

void QVComponentManager::addComponentsFromLibraryDirectories()
{
    // Built-in first, the user's directly after, with no separator between.
    addComponentsFromLibraryDirectory(pathToBuiltInComponentsDirectory(), m_components, false);
    if (const auto user = pathToUserComponentsDirectory())
        addComponentsFromLibraryDirectory(user, m_userComponents, true);
}

void QVComponentManager::addComponentsFromLibraryDirectory(const std::optional<QString> &folder,
                                                           QMap<QString, QString> &table, bool forUser)
{
    if (!folder)
        return;
    const QVComponentMenu::Action action =
        forUser ? QVComponentMenu::Action::InsertUserComponent : QVComponentMenu::Action::InsertComponent;
    QVComponentMenu *menu = componentMenu();
    for (const QString &entry : folderEntries(*folder)) {
        const QString path = *folder + u'/' + entry;
        if (const auto name = componentName(entry)) {
            table.insert(*name, path);
            if (menu)
                menu->addItem(*name, action);
            continue;
        }
        if (!triedAsSubfolder(entry) || !QFileInfo(path).isDir() || !QDir(path).isReadable())
            continue;
        QVComponentMenu *submenu = menu ? menu->addSubmenu(entry) : nullptr;
        // One level only: folders inside a sub-folder are passed over.
        for (const QString &inner : folderEntries(path)) {
            const QString innerPath = path + u'/' + inner;
            if (const auto name = componentName(inner); name && !QFileInfo(innerPath).isDir()) {
                table.insert(*name, innerPath);
                if (submenu)
                    submenu->addItem(*name, action);
            }
        }
    }
}

std::optional<QString> QVComponentManager::pathToComponentWithNameInstance(const QString &name, bool user) const
{
    const QMap<QString, QString> &table = user ? m_userComponents : m_components;
    const auto it = table.constFind(name);
    if (it == table.cend())
        return std::nullopt;
    return *it;
}

// ---- Saving ----

void QVComponentManager::saveComponentWithXMLInstance(const ZQXMLObjectPtr &clip, QObject *window)
{
    m_componentXMLToSave = clip;
    std::weak_ptr<QVComponentManager> weak = SharedManager::get();
    QVComponentManager *self = this;
    // The texts are the library's own, not translated.
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(
        window,
        [weak, self](const QString &input) {
            // The library may have been released while the sheet was up.
            if (const auto manager = weak.lock(); manager && manager.get() == self)
                manager->didEndGetNameForSaveSheet(input);
        },
        QStringLiteral("Name of Component:"), QStringLiteral("Component is saved in user library."), m_saveName);
}

bool QVComponentManager::confirmReplace()
{
    Alert alert;
    alert.messageText = localized(QStringLiteral("Replace Existing?"));
    alert.informativeText = localized(QStringLiteral("A component with that name already exists in the user library."));
    alert.buttons = {localized(QStringLiteral("OK")), localized(QStringLiteral("Cancel"))};
    alert.defaultButton = 0;
    return Dialogs::shared().runAlert(alert).button == 0;
}

void QVComponentManager::didEndGetNameForSaveSheet(const std::optional<QString> &entered)
{
    const ZQXMLObjectPtr clip = std::exchange(m_componentXMLToSave, nullptr);
    if (!entered || !clip)
        return;
    const QString name = withoutSlashes(*entered);
    // A name of nothing but slashes would make a hidden ".qvclip" the menu never lists.
    if (name.isEmpty())
        return;
    m_saveName = name;
    std::optional<QString> path;
    const bool isNew = !m_userComponents.contains(name);
    if (!isNew) {
        if (confirmReplace())
            path = m_userComponents.value(name);
    } else if (const auto folder = pathToUserComponentsDirectory()) {
        path = *folder + u'/' + fileNameFor(name);
    }
    if (!path)
        return;
    if (clip->writeToFile(*path, std::nullopt) && isNew)
        m_userComponents.insert(name, *path);
}

// ---- Choosing, deleting and renaming ----

void QVComponentManager::renameComponentInWindowInstance(QObject *window)
{
    if (m_userComponents.isEmpty())
        return;
    m_chooseMode = 0;
    selectUserComponentInWindow(window);
}

void QVComponentManager::deleteComponentInWindowInstance(QObject *window)
{
    if (m_userComponents.isEmpty())
        return;
    m_chooseMode = 1;
    selectUserComponentInWindow(window);
}

void QVComponentManager::selectUserComponentInWindow(QObject *window)
{
    if (!m_chooser) {
        m_chooser = std::make_unique<ZQItemChooser>(this);
        m_chooser->awakeFromNib();
    }
    const qint64 chosen = m_chooser->runModalForWindow(window);
    didEndSheet(chosen);
}

void QVComponentManager::setupZQItemChooser(ZQItemChooser &chooser)
{
    chooser.removeAllItems();
    for (auto it = m_userComponents.cbegin(); it != m_userComponents.cend(); ++it)
        chooser.addItemWithTitle(it.key());
    // Both keys are spelled as the string tables have them.
    chooser.setMessage(localized(m_chooseMode == 0 ? QStringLiteral("Choose comoponent to rename:")
                                                   : QStringLiteral("Choose comoponent to delete:")));
}

void QVComponentManager::didEndSheet(qint64 returnCode)
{
    // Let go of the chooser first: what follows may run another one.
    m_chooser.reset();
    const QStringList names = m_userComponents.keys();
    if (returnCode < 0 || returnCode >= names.size())
        return;
    const QString name = names.at(returnCode);
    if (m_chooseMode == 1) {
        Alert alert;
        alert.messageText = localized(QStringLiteral("Delete Component"));
        alert.informativeText = QStringLiteral("Are you sure you want to delete %@?");
        alert.informativeText.replace(QStringLiteral("%@"), name);
        alert.buttons = {localized(QStringLiteral("OK")), localized(QStringLiteral("Cancel"))};
        // Deleting cannot be undone: Return keeps the component.
        alert.defaultButton = 1;
        if (Dialogs::shared().runAlert(alert).button == 0) {
            QFile::remove(m_userComponents.value(name));
            reloadComponentsInstance();
        }
    } else {
        renameComponent(name);
    }
}

void QVComponentManager::renameComponent(const QString &oldName)
{
    m_saveName = oldName;
    std::weak_ptr<QVComponentManager> weak = SharedManager::get();
    QVComponentManager *self = this;
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(
        nullptr,
        [weak, self](const QString &input) {
            if (const auto manager = weak.lock(); manager && manager.get() == self)
                manager->didEndGetNameForRenameSheet(input);
        },
        localized(QStringLiteral("Rename Component:")),
        localized(QStringLiteral("(Component is saved in user library.)")), oldName);
}

void QVComponentManager::didEndGetNameForRenameSheet(const std::optional<QString> &entered)
{
    if (!entered)
        return;
    const QString name = withoutSlashes(*entered);
    const auto old = m_userComponents.constFind(m_saveName);
    // Renaming to its own name would remove the only copy before the move: nothing changes.
    if (name.isEmpty() || old == m_userComponents.cend() || name == m_saveName)
        return;
    const QString oldPath = *old;
    const auto existing = m_userComponents.constFind(name);
    const bool replacing = existing != m_userComponents.cend();
    if (replacing && !confirmReplace())
        return;
    const auto folder = pathToUserComponentsDirectory();
    if (!folder)
        return;
    // The component replaced is only moved aside until the renamed one stands in its place, so
    // a failed rename loses neither.
    const QString replacedPath = replacing ? *existing : QString();
    const QString aside = replacing ? replacedPath + QStringLiteral(".replaced") : QString();
    if (replacing && (QFileInfo::exists(aside) || !QFile::rename(replacedPath, aside))) {
        showRenameFailure(name);
        return;
    }
    if (!QFile::rename(oldPath, *folder + u'/' + fileNameFor(name))) {
        if (replacing)
            QFile::rename(aside, replacedPath);
        showRenameFailure(name);
        return;
    }
    if (replacing)
        QFile::remove(aside);
    m_saveName = name;
    reloadComponentsInstance();
}

void QVComponentManager::showRenameFailure(const QString &name)
{
    Alert alert;
    alert.messageText = localized(QStringLiteral("The component could not be renamed."));
    alert.informativeText = QStringLiteral("\u201c%1\u201d could not be written to the user library.").arg(name);
    alert.style = AlertStyle::Critical;
    Dialogs::shared().runAlert(alert);
}
