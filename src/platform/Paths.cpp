/*
 * Works out where resources and user files live and looks files up in both places. Each location
 * is resolved anew on every call: a test override wins, then come the configured or built-in
 * candidates. The overrides are shared by all threads and guarded by one mutex, which is held only
 * while they are read or set. File lookup builds on this, going through the existing folders in
 * order and taking the first hit.
 */
#include "platform/Paths.h"

#include "platform/SharedState.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

#include <mutex>

namespace
{

std::mutex overrideMutex;
QString resourcesOverride;
QString currentLocationOverride;
QString oldLocationOverride;

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// A location as the strings table gives it; empty when unset.
QString configuredLocation(const QString &key)
{
    // A blank is handed over as the third argument and trimmed away, so a value of nothing but
    // spaces counts as unset.
    return Strings::localized(key, QStringLiteral("Localizable"), QStringLiteral(" ")).trimmed();
}

// A location as written (tilde and all) made absolute and clean; empty stays empty.
QString expanded(const QString &location)
{
    // The empty case is kept apart because callers test for emptiness to tell an unset location
    // from a real one.
    return location.isEmpty() ? QString() : QDir::cleanPath(Paths::expandTilde(location));
}

} // namespace

QString Paths::resourcesFolder()
{
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        if (!resourcesOverride.isEmpty())
            return resourcesOverride;
    }
    // An installed program finds share/zephlot beside its bin folder, wherever it was moved.
    if (QCoreApplication::instance()) {
        // For a program in /opt/zephlot/bin this gives /opt/zephlot/share/zephlot. The application
        // object must exist, as Qt takes the folder of the binary from it.
        const QString besideBinary =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/zephlot");
        if (isFolder(besideBinary))
            return besideBinary;
    }
    const QString sourceTree = QStringLiteral(ZEPHLOT_SOURCE_RESOURCES);
    if (isFolder(sourceTree))
        return QDir::cleanPath(sourceTree);
    // The last resort is returned without a check, so the folder may not exist; searchFolders
    // tests it before use.
    return QDir::cleanPath(QStringLiteral(ZEPHLOT_INSTALL_RESOURCES));
}

QString Paths::expandTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // Dropping only the tilde keeps the slash: "~/Plots" becomes the home folder followed by
    // "/Plots". A form such as "~name/Plots" is left as it is.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString Paths::currentUserFolderLocation()
{
    QString location;
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        location = currentLocationOverride;
    }
    if (location.isEmpty())
        location = configuredLocation(QStringLiteral("user_app_support_path"));
    if (location.isEmpty()) {
        // The generic location carries no application or organisation name, so the folder name is
        // added here. With no such location the result stays empty rather than becoming
        // "/Zephlot".
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return base.isEmpty() ? QString() : QDir::cleanPath(base + "/Zephlot");
    }
    return expanded(location);
}

QString Paths::oldUserFolderLocation()
{
    {
        std::lock_guard<std::mutex> lock(overrideMutex);
        // Once the current location is overridden, the old one comes from the override too, even
        // when that is empty, so that a test never falls through to the configured old folder.
        if (!currentLocationOverride.isEmpty())
            return expanded(oldLocationOverride);
    }
    return expanded(configuredLocation(QStringLiteral("old_user_app_support_path")));
}

QString Paths::userFolder()
{
    const QString current = currentUserFolderLocation();
    if (!current.isEmpty() && QFileInfo::exists(current))
        return current;
    const QString old = oldUserFolderLocation();
    if (!old.isEmpty() && QFileInfo::exists(old))
        return old;
    // Neither exists: the current location is returned all the same, so callers must be ready for
    // a missing folder.
    return current;
}

void Paths::setUserFolderLocationsForTesting(const QString &current, const QString &old)
{
    std::lock_guard<std::mutex> lock(overrideMutex);
    currentLocationOverride = current;
    oldLocationOverride = old;
    if (current.isEmpty())
        SharedState::removeReset(&currentLocationOverride);
    else
        SharedState::addReset(&currentLocationOverride,
                              [] { setUserFolderLocationsForTesting(QString(), QString()); });
}

QStringList Paths::searchFolders(const QString &subfolder)
{
    QStringList folders;
    for (const QString &base : {resourcesFolder(), userFolder()}) {
        // An empty base would turn "/" plus the subfolder into a path from the root of the file
        // system.
        if (base.isEmpty())
            continue;
        const QString folder = QDir::cleanPath(base + '/' + subfolder);
        if (isFolder(folder))
            folders << folder;
    }
    return folders;
}

std::optional<QString> Paths::findFile(const QString &subfolder, const QString &fileName)
{
    // A name that climbs out of the folder or names a path is no file of the folder.
    if (fileName.isEmpty() || fileName.contains('/') || fileName == ".." || fileName == ".")
        return std::nullopt;
    // The resources come first in the list, so a shipped file hides a user's file of the same
    // name.
    for (const QString &folder : searchFolders(subfolder)) {
        const QString path = folder + '/' + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

void Paths::setResourcesFolderForTesting(const QString &folder)
{
    std::lock_guard<std::mutex> lock(overrideMutex);
    // Cleaned once here, so resourcesFolder() can return it as it stands.
    resourcesOverride = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (resourcesOverride.isEmpty())
        SharedState::removeReset(&resourcesOverride);
    else
        SharedState::addReset(&resourcesOverride, [] { setResourcesFolderForTesting(QString()); });
}
