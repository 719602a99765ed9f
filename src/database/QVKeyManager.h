#pragma once

#include "database/QVKey.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QObject;
class QVKeyVersionObserver;

// The registry of key libraries: ".qvkey" files shipped in the resources' "keys" folder or kept
// in the user's "keys" folder, by name. A user library replaces a shipped one of the same name.
class QVKeyManager
{
public:
    static inline const QString Extension = QStringLiteral("qvkey");
    static inline const QString FallbackName = QStringLiteral("all");
    static inline const QString FallbackFileName = QStringLiteral("KeyLibrary.qvkey");
    static inline const QString ImportTitleKey = QStringLiteral("Import...");

    QVKeyManager() = default;

    // Name to path; the names are held sorted, so no lookup depends on the file system's order.
    const QMap<QString, QString> &keys() const { return m_keys; }
    const std::optional<QString> &defaultKeyName() const { return m_defaultKey; }
    void addKey(const QString &path, const QString &name) { m_keys.insert(name, path); }
    void addBundleKey();
    bool addKeysFromLibraryDirectory(const QString &folder);
    bool addKeysFromLibraryDirectories();
    bool addKeysFromLibraryDirectories(const QString &resourcesKeys, const QString &userKeys);
    void removeAllKeys();

    // A new key read from the library; an empty key when the name is unknown or unreadable (a
    // file over QVKey::MaximumFileBytes is not read). A library file that is there and not read
    // is named in the message window (ZQUnreadLibraryFiles).
    QVKeyPtr keyForName(const QString &name, const QVKeyVersionObserver *versionObserver,
                        bool bundleIfNecessary) const;
    // The library a user chose to take over: none when the name is unknown or its file cannot be
    // read or holds no key, with why in reason. An empty key would take every unused type away.
    QVKeyPtr readKeyForName(const QString &name, const QVKeyVersionObserver *versionObserver,
                            QString *reason) const;
    QVKeyPtr defaultKey() const;

    // The key menu's titles: the names sorted, then an empty title for the separator, then the
    // import item's.
    QStringList keyMenuTitles() const;
    // Fills the menu; choosing an item calls selectKey with its action (widgets side).
    void setupKeyMenu(QMenu *menu, const std::function<void(QAction *)> &selectKey, QObject *context) const;
    void updateKeyMenu(QMenu *menu, const std::function<void(QAction *)> &selectKey, QObject *context);

    qint64 searchKeysForString(const QString &string) const;
    QVKeyEntryPtr searchKeysForName(const QString &name) const;

    static QString resourcesKeysFolder();
    static QString userKeysFolder();

    static void initSharedKeyManager();
    static QVKeyManager *sharedKeyManager();
    static void releaseSharedKeyManager();
    static QVKeyPtr keyForName(const QString &name, const QVKeyVersionObserver *versionObserver);
    static QVKeyPtr sharedDefaultKey();
    static qint64 sharedSearchKeysForString(const QString &string);
    static QVKeyEntryPtr sharedSearchKeysForName(const QString &name);

private:
    void rescan();

    QMap<QString, QString> m_keys;
    std::optional<QString> m_defaultKey;
};
