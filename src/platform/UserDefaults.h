#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// Preferences: one key per preference, values set by the user over defaults registered from
// files in resources/defaults/ (one JSON object per subsystem). A key that is neither set nor
// registered reads false or 0, and none from the string, array, dictionary and object reads.
// Values are JSON kinds: booleans, numbers, strings, lists and string-keyed maps; data is kept
// as Base64.
class UserDefaults
{
public:
    // A store held in memory only.
    UserDefaults();
    // A store persisted in the given JSON file. A file that cannot be read is kept aside as
    // "<file>.unreadable", and the store starts empty.
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The process's preferences, in $XDG_CONFIG_HOME/Zephlot/Zephlot.json, with the defaults of
    // every file in resources/defaults/ registered.
    static UserDefaults &standard();
    // The path of that file: where a setting that no window offers is set.
    static QString standardFilePath();
    // From now on standard() holds its values in memory, starting empty at each call; the
    // shipped defaults stay registered. The shared test main calls it.
    static void useInMemoryStoreForTesting();

    // Posted after every write (set or remove) of any store, on the writing thread, with the
    // store as object and the key under KeyUserInfoKey. Observers on other threads hand their
    // work to the main thread themselves.
    static inline const QString DidChangeNotification = QStringLiteral("UserDefaultsDidChangeNotification");
    static inline const QString KeyUserInfoKey = QStringLiteral("key");

    // A preferences file larger than this is not read.
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;
    // The values of a preferences file's bytes: one JSON object; none, with the reason, for
    // anything else.
    static std::optional<QVariantMap> valuesFromJSON(const QByteArray &bytes, QString *error = nullptr);

    // Later registrations of a key win over earlier ones.
    void registerDefaults(const QVariantMap &defaults);
    // A file holds one JSON object. A file that cannot be read registers nothing.
    bool registerDefaultsFromFile(const QString &path, QString *error = nullptr);
    // Every *.json file of the folder, in name order; a missing folder registers nothing.
    bool registerDefaultsFromFolder(const QString &folder, QString *error = nullptr);

    std::optional<QVariant> objectForKey(const QString &key) const;
    // Whether a value is stored for the key (a registered default alone is none).
    bool hasValueForKey(const QString &key) const;
    // A number reads as its text.
    std::optional<QString> stringForKey(const QString &key) const;
    std::optional<QVariantList> arrayForKey(const QString &key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString &key) const;
    // A string reads true when it says "yes" or "true" (any case) or holds a non-zero number.
    bool boolForKey(const QString &key) const;
    // A string reads its leading number; a fraction is cut toward zero.
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;

    // An invalid (null) value removes the key.
    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key) { setObject(value, key); }
    void setInteger(qint64 value, const QString &key) { setObject(value, key); }
    void setDouble(double value, const QString &key) { setObject(value, key); }
    // The registered default, if any, is read again.
    void removeObjectForKey(const QString &key);

    // Changes reach the file together once the main event loop is idle (at once without an
    // application object), and at synchronize(), at quit and when the store goes; a failed write
    // keeps every value, is tried again at the next change and is told to the user once. This
    // writes what is pending, takes in what another process wrote, and answers false when the
    // file cannot be written or read.
    bool synchronize();

private:
    void postChange(const QString &key);

    struct Impl;
    std::unique_ptr<Impl> d;
};
