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

    // The user's own library folder: the current location when something exists there, else
    // the old location when something exists there, else the current one. Never created here:
    // the application makes it at launch, so callers see what exists.
    static QString userFolder();

    // The current location: the string "user_app_support_path" when set, else
    // $XDG_DATA_HOME/Zephlot (~/.local/share/Zephlot when unset). A leading "~" is expanded.
    static QString currentUserFolderLocation();
    // Where earlier versions kept it: the string "old_user_app_support_path", empty by default.
    static QString oldUserFolderLocation();
    // "~" or a leading "~/" becomes the user's home folder.
    static QString expandTilde(const QString &path);
    // Points the two locations elsewhere (unexpanded; an empty current one restores the lookup).
    static void setUserFolderLocationsForTesting(const QString &current, const QString &old);

    // The existing folders of that name: the resources' one first, then the user folder's.
    static QStringList searchFolders(const QString &subfolder);

    // The first existing file of that name in searchFolders(subfolder).
    static std::optional<QString> findFile(const QString &subfolder, const QString &fileName);

    // Points resourcesFolder() elsewhere; an empty folder restores the normal lookup.
    static void setResourcesFolderForTesting(const QString &folder);
};
