/*
 * Keeps a table from library name to file path and reads a key from its file each time one is
 * asked for, so no parsed key is held here. The table is filled by scanning the shipped folder and
 * then the user's, with a single bundled file put in when the scan reports nothing. Reads go
 * through keyFromFile, which gives null on failure: keyForName turns that into an empty key, while
 * readKeyForName passes it on with a reason. The shared functions forward to one manager that
 * initSharedKeyManager sets up, and give empty results while there is none.
 */
#include "database/QVKeyManager.h"

#include "database/QVKeyVersionObserver.h"
#include "foundation/ZQUnreadLibraryFiles.h"
#include "libraries/QVColorLibrary.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFileInfo>

namespace
{
using SharedKeyManager = SharedInstance<QVKeyManager, std::unique_ptr<QVKeyManager>>;

// The key of a library file; none when the file is not read or parsed or holds no key (its root
// is not one a key file has, as the key's import takes them), with why in reason. A file that is
// there and not read is named in the message window unless the caller tells the user itself.
QVKeyPtr keyFromFile(const QString &path, const QVKeyVersionObserver *versionObserver, QString *reason,
                     bool callerTells)
{
    QString why;
    QVKeyPtr key;
    ZQXMLObject::readLibraryFile(
        path, QVKey::MaximumFileBytes, {QVKey::KeyTag, QVColorLibrary::LegacyRootTag},
        QStringLiteral("a key"), &why, [&](ZQXMLObject &root) {
            key = std::make_shared<QVKey>();
            key->initWithXMLObject(root);
            if (!versionObserver)
                return;
            if (const auto version = root.oneForQuery(QStringLiteral("<key><filevers>")))
                versionObserver->testVersion(version->floatData(), false);
        });
    // The key is made only inside the callback, so null here means the callback never ran.
    if (!key) {
        if (!callerTells && QFileInfo::exists(path))
            ZQUnreadLibraryFiles::tell(path, why);
        if (reason)
            *reason = why;
    }
    return key;
}
} // namespace

QString QVKeyManager::resourcesKeysFolder()
{
    return Paths::resourcesFolder() + QStringLiteral("/keys");
}

QString QVKeyManager::userKeysFolder()
{
    const QString user = Paths::userFolder();
    // An unknown user folder stays empty, which the scan refuses, instead of becoming "/keys" at
    // the root of the disk.
    return user.isEmpty() ? QString() : user + QStringLiteral("/keys");
}

void QVKeyManager::addBundleKey()
{
    addKey(Paths::resourcesFolder() + '/' + FallbackFileName, FallbackName);
    m_defaultKey = FallbackName;
}

// The result tells whether the registry holds any key, not whether this folder added one: a folder
// with only foreign files still gives true when an earlier folder filled the registry.
bool QVKeyManager::addKeysFromLibraryDirectory(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // Sorted by name, so that which library is the default never depends on the file system.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);
    if (names.isEmpty())
        return false;
    const bool hadDefault = m_defaultKey.has_value();
    for (const QString &file : names) {
        const QFileInfo info(file);
        // The comparison is case-sensitive, so "a.QVKEY" is passed over, as is a bare ".qvkey",
        // which would give an empty name.
        if (info.suffix() != Extension || info.completeBaseName().isEmpty())
            continue;
        // Takes off the extension and its dot, 5 + 1 characters: "stage.v2.qvkey" becomes
        // "stage.v2".
        const QString name = file.chopped(Extension.size() + 1);
        addKey(QDir(folder).filePath(file), name);
        if (!hadDefault && !m_defaultKey)
            m_defaultKey = name;
    }
    return !m_keys.isEmpty();
}

bool QVKeyManager::addKeysFromLibraryDirectories(const QString &resourcesKeys, const QString &userKeys)
{
    const bool fromResources = addKeysFromLibraryDirectory(resourcesKeys);
    // Both scans run before the results are joined; a call inside the || would skip the user's
    // folder once the first gave true. The user's folder comes second because a later path
    // replaces an earlier one under the same name.
    const bool fromUser = addKeysFromLibraryDirectory(userKeys);
    return fromResources || fromUser;
}

bool QVKeyManager::addKeysFromLibraryDirectories()
{
    return addKeysFromLibraryDirectories(resourcesKeysFolder(), userKeysFolder());
}

void QVKeyManager::removeAllKeys()
{
    m_keys.clear();
    m_defaultKey.reset();
}

void QVKeyManager::rescan()
{
    removeAllKeys();
    if (!addKeysFromLibraryDirectories())
        addBundleKey();
}

QVKeyPtr QVKeyManager::keyForName(const QString &name, const QVKeyVersionObserver *versionObserver,
                                  bool bundleIfNecessary) const
{
    QString path = m_keys.value(name);
    // The bundled file stands in only for a name that is not registered. A registered library that
    // cannot be read still ends as an empty key.
    if (path.isEmpty() && bundleIfNecessary)
        path = Paths::resourcesFolder() + '/' + FallbackFileName;
    QVKeyPtr key = path.isEmpty() ? nullptr : keyFromFile(path, versionObserver, nullptr, false);
    return key ? key : std::make_shared<QVKey>();
}

QVKeyPtr QVKeyManager::readKeyForName(const QString &name, const QVKeyVersionObserver *versionObserver,
                                      QString *reason) const
{
    const QString path = m_keys.value(name);
    QString why = path.isEmpty() ? QStringLiteral("no key library has that name") : QString();
    QVKeyPtr key = path.isEmpty() ? nullptr : keyFromFile(path, versionObserver, &why, true);
    // Written on success too, when it is empty, so no old text stays in the caller's string.
    if (reason)
        *reason = why;
    return key;
}

QVKeyPtr QVKeyManager::defaultKey() const
{
    // With no default set, the empty name finds no path, as the scan registers no empty names, and
    // the bundled file is read.
    return keyForName(m_defaultKey.value_or(QString()), nullptr, true);
}

QStringList QVKeyManager::keyMenuTitles() const
{
    QStringList titles = m_keys.keys();
    titles << QString() << Strings::localized(ImportTitleKey);
    return titles;
}

qint64 QVKeyManager::searchKeysForString(const QString &string) const
{
    qint64 found = 0;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        found += keyForName(it.key(), nullptr, false)->listEntriesContainingString(string, it.key());
    return found;
}

QVKeyEntryPtr QVKeyManager::searchKeysForName(const QString &name) const
{
    // Libraries are tried in name order and the first match wins; each one tried is read from disk
    // again.
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        const auto key = keyForName(it.key(), nullptr, false);
        if (const auto keyID = key->keyIDForEntryWithName(name)) {
            // The library is released here; the entry outlives it without its owner.
            auto entry = key->entryWithKeyID(*keyID);
            entry->setOwner(nullptr);
            return entry;
        }
    }
    return nullptr;
}

void QVKeyManager::initSharedKeyManager()
{
    auto manager = std::make_unique<QVKeyManager>();
    // The scan is finished before the manager is shared, so callers don't meet a half-filled
    // registry.
    manager->rescan();
    SharedKeyManager::set(std::move(manager));
}

QVKeyManager *QVKeyManager::sharedKeyManager()
{
    return SharedKeyManager::get().get();
}

void QVKeyManager::releaseSharedKeyManager()
{
    SharedKeyManager::release();
}

QVKeyPtr QVKeyManager::keyForName(const QString &name, const QVKeyVersionObserver *versionObserver)
{
    // Passes false for the bundled file, so an unknown name gives an empty key here.
    return SharedKeyManager::get() ? SharedKeyManager::get()->keyForName(name, versionObserver, false)
                                   : std::make_shared<QVKey>();
}

QVKeyPtr QVKeyManager::sharedDefaultKey()
{
    return SharedKeyManager::get() ? SharedKeyManager::get()->defaultKey() : std::make_shared<QVKey>();
}

qint64 QVKeyManager::sharedSearchKeysForString(const QString &string)
{
    return SharedKeyManager::get() ? SharedKeyManager::get()->searchKeysForString(string) : 0;
}

QVKeyEntryPtr QVKeyManager::sharedSearchKeysForName(const QString &name)
{
    return SharedKeyManager::get() ? SharedKeyManager::get()->searchKeysForName(name) : nullptr;
}
