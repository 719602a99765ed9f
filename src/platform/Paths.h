#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where shipped resources and the user's own files live. Library files are looked up in the
// resources first and then in the user folder.
class Paths
{
public:
    // The source tree's resources/ when run from the build tree, the installed share/zephlot
    // otherwise.
    static QString resourcesFolder();

    // $XDG_DATA_HOME/Zephlot (~/.local/share/Zephlot when unset), created on demand. Empty when it
    // cannot be created.
    static QString userFolder();

    // The existing folders of that name: the resources' one first, then the user folder's.
    static QStringList searchFolders(const QString &subfolder);

    // The first existing file of that name in searchFolders(subfolder).
    static std::optional<QString> findFile(const QString &subfolder, const QString &fileName);

    // Points resourcesFolder() elsewhere; an empty folder restores the normal lookup.
    static void setResourcesFolderForTesting(const QString &folder);
};
