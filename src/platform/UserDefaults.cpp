#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"

#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QtDebug>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace
{

const QString dataMarker = QStringLiteral("@data");

// JSON has no data kind: data travels as {"@data": "<Base64>"}.
QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QJsonObject{{dataMarker, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return FileNumbers::finiteOrZero(value.toDouble());
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant fromJson(const QJsonValue &value)
{
    if (value.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : value.toArray())
            list << fromJson(item);
        return list;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.size() == 1 && object.value(dataMarker).isString())
            return QByteArray::fromBase64(object.value(dataMarker).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    const QVariant scalar = value.toVariant();
    if (scalar.typeId() == QMetaType::Double)
        return FileNumbers::checked(scalar.toDouble());
    return scalar;
}

std::optional<QVariantMap> parseJsonObject(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return fromJson(document.object()).toMap();
}

QByteArray jsonBytes(const QVariantMap &values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The leading number of a text, as the platform reads numbers from strings ("12abc" is 12).
double leadingNumber(const QString &text)
{
    const QString s = text.trimmed();
    int end = 0;
    if (end < s.size() && (s[end] == '+' || s[end] == '-'))
        ++end;
    while (end < s.size() && s[end].isDigit())
        ++end;
    if (end < s.size() && s[end] == '.') {
        ++end;
        while (end < s.size() && s[end].isDigit())
            ++end;
    }
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        int exp = end + 1;
        if (exp < s.size() && (s[exp] == '+' || s[exp] == '-'))
            ++exp;
        if (exp < s.size() && s[exp].isDigit()) {
            end = exp;
            while (end < s.size() && s[end].isDigit())
                ++end;
        }
    }
    bool ok = false;
    const double value = s.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

double numberValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isNumberVariant(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString)
        return leadingNumber(v.toString());
    return 0.0;
}

QVariant normalised(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toList();
    return value;
}

// Shown once for a run of failed writes, not at every change.
void tellWriteFailed(const QString &path, const QString &reason)
{
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Your preferences could not be saved."));
    alert.informativeText =
        Strings::localized(
            QStringLiteral("\u201c%1\u201d could not be written: %2. The changed preferences "
                           "stay in effect and are saved again at the next change and at quit."))
            .arg(QDir::toNativeSeparators(path), reason);
    Dialogs::shared().runAlert(alert);
}

// Set once the application object is going: the store's last write then only logs.
std::atomic<bool> applicationEnding{false};

// The alert runs an event loop of its own, so it is raised only on the main thread of a live
// application; from another thread it is queued there. Without an application (a tool, a test
// without one, the last write as the application goes) the warning already logged is all.
void reportWriteFailed(const QString &path, const QString &reason)
{
    const auto live = [] { return QCoreApplication::instance() && !applicationEnding.load(); };
    if (!live())
        return;
    if (RunLoop::isMainThread())
        tellWriteFailed(path, reason);
    else
        RunLoop::performOnMain([path, reason, live] {
            if (live())
                tellWriteFailed(path, reason);
        });
}

} // namespace

// Writes: the changed keys wait for the main event loop's idle moment and go out together in one
// atomic write, merged into what the file holds then; synchronize(), quit and the store's end
// write them at once. Without an application object every change is written at once. A failed
// write keeps the keys pending (none is lost), the next change or synchronize() tries again, and
// the user is told once for a run of failures, with the system's reason.
struct UserDefaults::Impl {
    mutable std::recursive_mutex mutex;
    QVariantMap registered;
    QVariantMap values;
    QString filePath; // empty: held in memory only
    // Keys changed since the file last took them: written at the next write, kept across
    // failed writes so that none is lost.
    QSet<QString> pending;
    bool writeScheduled = false;
    // The user has been told of the current run of failed writes.
    bool failureReported = false;
    // Held weakly by the write queued for the idle moment, which so finds a store that went.
    const std::shared_ptr<Impl *> handle = std::make_shared<Impl *>(this);

    // What the file holds now; none when it cannot be read. A missing file holds nothing.
    std::optional<QVariantMap> readFile(QString *error) const
    {
        QFile file(filePath);
        if (!file.exists())
            return QVariantMap();
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return std::nullopt;
        }
        if (file.size() > UserDefaults::MaxFileBytes) {
            *error = QStringLiteral("the file is too large");
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.trimmed().isEmpty())
            return QVariantMap();
        return UserDefaults::valuesFromJSON(bytes, error);
    }

    void openFile(const QString &path)
    {
        filePath = path;
        QString error;
        if (const std::optional<QVariantMap> stored = readFile(&error)) {
            setValues(*stored);
            return;
        }
        // The next write replaces the file: keep the unreadable one for the user.
        const QString keep = filePath + ".unreadable";
        QFile unreadable(filePath);
        QString keepError;
        if (unreadable.size() <= UserDefaults::MaxFileBytes && unreadable.open(QIODevice::ReadOnly))
            AtomicFile::write(keep, unreadable.readAll(), &keepError);
        qWarning("UserDefaults: cannot read %s (%s; kept as %s); starting from the defaults",
                 qPrintable(filePath), qPrintable(error), qPrintable(keep));
    }

    void setValues(const QVariantMap &stored)
    {
        values.clear();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            values.insert(it.key(), normalised(it.value()));
    }

    // What the file holds, with the changes it has not taken yet laid over it.
    QVariantMap withPending(QVariantMap stored) const
    {
        for (const QString &key : pending) {
            auto it = values.constFind(key);
            if (it != values.constEnd())
                stored.insert(key, it.value());
            else
                stored.remove(key);
        }
        return stored;
    }

    // Writes the pending keys, merged into what the file holds now so that another process's
    // changes to other keys survive. A failure keeps them pending and answers the reason to
    // tell the user, once for a run of failures (empty when there is nothing to tell).
    bool writePending(QString *toReport)
    {
        if (filePath.isEmpty() || pending.isEmpty())
            return true;
        QString error;
        // A file that cannot be read now is replaced by everything held here.
        const QVariantMap stored = withPending(readFile(&error).value_or(values));
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        if (!AtomicFile::write(filePath, jsonBytes(stored), &error)) {
            qWarning("UserDefaults: cannot write %s: %s", qPrintable(filePath), qPrintable(error));
            if (!failureReported && toReport) {
                failureReported = true;
                *toReport = error;
            }
            return false;
        }
        pending.clear();
        failureReported = false;
        setValues(stored);
        return true;
    }

    // Under the lock: the key waits for the next write, which changes in a row share, once the
    // main event loop has nothing else to do. Answers a failure to tell the user.
    QString writeLater(const QString &key)
    {
        QString failure;
        if (filePath.isEmpty())
            return failure;
        pending.insert(key);
        if (!QCoreApplication::instance()) {
            // No event loop to wait for: written at once.
            writePending(&failure);
            return failure;
        }
        if (writeScheduled)
            return failure;
        writeScheduled = true;
        RunLoop::performWhenIdle([weak = std::weak_ptr<Impl *>(handle)] {
            const std::shared_ptr<Impl *> alive = weak.lock();
            if (!alive)
                return;
            Impl &impl = **alive;
            QString failure;
            {
                std::lock_guard<std::recursive_mutex> lock(impl.mutex);
                impl.writeScheduled = false;
                impl.writePending(&failure);
            }
            // Not from inside the idle hook: the alert runs an event loop of its own.
            if (!failure.isEmpty())
                RunLoop::performOnMain([path = impl.filePath, failure] { reportWriteFailed(path, failure); });
        });
        return failure;
    }

    std::optional<QVariant> lookup(const QString &key) const
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto it = values.constFind(key);
        if (it != values.constEnd())
            return it.value();
        it = registered.constFind(key);
        if (it != registered.constEnd())
            return it.value();
        return std::nullopt;
    }
};

namespace
{

std::mutex standardMutex;
bool standardInMemory = false;

void registerShippedDefaults(UserDefaults &defaults)
{
    QString error;
    if (!defaults.registerDefaultsFromFolder(Paths::resourcesFolder() + "/defaults", &error))
        qWarning("UserDefaults: %s", qPrintable(error));
}

} // namespace

std::optional<QVariantMap> UserDefaults::valuesFromJSON(const QByteArray &bytes, QString *error)
{
    return parseJsonObject(bytes, error);
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zephlot/Zephlot.json";
}

UserDefaults::UserDefaults() : d(std::make_unique<Impl>()) {}

UserDefaults::UserDefaults(const QString &filePath) : d(std::make_unique<Impl>())
{
    d->openFile(filePath);
}

UserDefaults::~UserDefaults()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->writePending(nullptr);
}

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = [] {
        std::lock_guard<std::mutex> lock(standardMutex);
        auto *defaults = standardInMemory ? new UserDefaults() : new UserDefaults(standardFilePath());
        registerShippedDefaults(*defaults);
        // The store lives on past the application object: what is still pending goes out with it.
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                applicationEnding = true;
                UserDefaults::standard().synchronize();
            });
        return defaults;
    }();
    return *instance;
}

void UserDefaults::useInMemoryStoreForTesting()
{
    {
        std::lock_guard<std::mutex> lock(standardMutex);
        standardInMemory = true;
    }
    UserDefaults &defaults = standard();
    std::lock_guard<std::recursive_mutex> lock(defaults.d->mutex);
    defaults.d->filePath.clear();
    defaults.d->pending.clear();
    defaults.d->values.clear();
    defaults.d->registered.clear();
    registerShippedDefaults(defaults);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        d->registered.insert(it.key(), normalised(it.value()));
}

bool UserDefaults::registerDefaultsFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString parseError;
    const std::optional<QVariantMap> defaults = parseJsonObject(file.readAll(), &parseError);
    if (!defaults) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, parseError);
        return false;
    }
    registerDefaults(*defaults);
    return true;
}

bool UserDefaults::registerDefaultsFromFolder(const QString &folder, QString *error)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    bool allRead = true;
    QStringList errors;
    for (const QString &name : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QString fileError;
        if (!registerDefaultsFromFile(dir.filePath(name), &fileError)) {
            allRead = false;
            errors << fileError;
        }
    }
    if (error)
        *error = errors.join('\n');
    return allRead;
}

std::optional<QVariant> UserDefaults::objectForKey(const QString &key) const
{
    return d->lookup(key);
}

bool UserDefaults::hasValueForKey(const QString &key) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->values.contains(key);
}

std::optional<QString> UserDefaults::stringForKey(const QString &key) const
{
    const std::optional<QVariant> value = d->lookup(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QString)
        return value->toString();
    if (isNumberVariant(*value))
        return value->typeId() == QMetaType::Double || value->typeId() == QMetaType::Float
                   ? QString::number(value->toDouble(), 'g', QLocale::FloatingPointShortest)
                   : value->toString();
    return std::nullopt;
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString &key) const
{
    const std::optional<QVariant> value = d->lookup(key);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString &key) const
{
    const std::optional<QVariant> value = d->lookup(key);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const std::optional<QVariant> value = d->lookup(key);
    if (!value)
        return false;
    if (value->typeId() == QMetaType::QString) {
        const QString text = value->toString().trimmed();
        if (text.compare("yes", Qt::CaseInsensitive) == 0 || text.compare("true", Qt::CaseInsensitive) == 0)
            return true;
    }
    return numberValue(*value) != 0.0;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const std::optional<QVariant> value = d->lookup(key);
    if (!value)
        return 0;
    if (value->typeId() == QMetaType::LongLong || value->typeId() == QMetaType::Int)
        return value->toLongLong();
    const double number = std::trunc(numberValue(*value));
    if (!std::isfinite(number))
        return 0;
    // Out-of-range values saturate rather than overflow.
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const std::optional<QVariant> value = d->lookup(key);
    return value ? numberValue(*value) : 0.0;
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QString failure;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        const QVariant stored = normalised(value);
        const auto held = d->values.constFind(key);
        // The value the store holds already is no change to write: a write waits for the disk.
        const bool unchanged = held != d->values.cend() && *held == stored;
        d->values.insert(key, stored);
        if (!unchanged)
            failure = d->writeLater(key);
    }
    postChange(key);
    if (!failure.isEmpty())
        reportWriteFailed(d->filePath, failure);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QString failure;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        if (d->values.remove(key) != 0)
            failure = d->writeLater(key);
    }
    postChange(key);
    if (!failure.isEmpty())
        reportWriteFailed(d->filePath, failure);
}

void UserDefaults::postChange(const QString &key)
{
    // Outside the lock: an observer may read or write the store again.
    NotificationCenter::defaultCenter().post(DidChangeNotification, this, {{KeyUserInfoKey, key}});
}

bool UserDefaults::synchronize()
{
    QString failure;
    bool ok = true;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        if (d->filePath.isEmpty())
            return true;
        ok = d->writePending(&failure);
        QString error;
        const std::optional<QVariantMap> stored = d->readFile(&error);
        if (stored)
            d->setValues(d->withPending(*stored));
        ok = ok && stored;
    }
    if (!failure.isEmpty())
        reportWriteFailed(d->filePath, failure);
    return ok;
}
