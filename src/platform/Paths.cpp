#include "platform/Paths.h"

#include "platform/SharedState.h"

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

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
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
        const QString besideBinary =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/zephlot");
        if (isFolder(besideBinary))
            return besideBinary;
    }
    const QString sourceTree = QStringLiteral(ZEPHLOT_SOURCE_RESOURCES);
    if (isFolder(sourceTree))
        return QDir::cleanPath(sourceTree);
    return QDir::cleanPath(QStringLiteral(ZEPHLOT_INSTALL_RESOURCES));
}

QString Paths::userFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(base + "/Zephlot");
    if (!QDir().mkpath(folder)) {
        qWarning("Paths: cannot create the user folder %s", qPrintable(folder));
        return {};
    }
    return folder;
}

QStringList Paths::searchFolders(const QString &subfolder)
{
    QStringList folders;
    for (const QString &base : {resourcesFolder(), userFolder()}) {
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
    resourcesOverride = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (resourcesOverride.isEmpty())
        SharedState::removeReset(&resourcesOverride);
    else
        SharedState::addReset(&resourcesOverride, [] { setResourcesFolderForTesting(QString()); });
}
