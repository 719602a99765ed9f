#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"

#include "platform/AtomicFile.h"
#include "platform/FileNumbers.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QtDebug>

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

} // namespace

struct UserDefaults::Impl {
    mutable std::recursive_mutex mutex;
    QVariantMap registered;
    QVariantMap values;
    QString filePath; // empty: held in memory only
    bool lastWriteFailed = false;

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

    // One key changed: merged into what the file holds now, so that another process's
    // changes to other keys survive, and written whole.
    void persist(const QString &key)
    {
        if (filePath.isEmpty())
            return;
        QString error;
        QVariantMap stored = readFile(&error).value_or(QVariantMap());
        auto it = values.constFind(key);
        if (it != values.constEnd())
            stored.insert(key, it.value());
        else
            stored.remove(key);
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        lastWriteFailed = !AtomicFile::write(filePath, jsonBytes(stored), &error);
        if (lastWriteFailed)
            qWarning("UserDefaults: cannot write %s: %s", qPrintable(filePath), qPrintable(error));
        else
            setValues(stored);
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

QString standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Zephlot/Zephlot.json";
}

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

UserDefaults::UserDefaults() : d(std::make_unique<Impl>()) {}

UserDefaults::UserDefaults(const QString &filePath) : d(std::make_unique<Impl>())
{
    d->openFile(filePath);
}

UserDefaults::~UserDefaults() = default;

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = [] {
        std::lock_guard<std::mutex> lock(standardMutex);
        auto *defaults = standardInMemory ? new UserDefaults() : new UserDefaults(standardFilePath());
        registerShippedDefaults(*defaults);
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
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        const QVariant stored = normalised(value);
        d->values.insert(key, stored);
        // Written at once: the process may end without returning to the event loop.
        d->persist(key);
    }
    postChange(key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        d->values.remove(key);
        d->persist(key);
    }
    postChange(key);
}

void UserDefaults::postChange(const QString &key)
{
    // Outside the lock: an observer may read or write the store again.
    NotificationCenter::defaultCenter().post(DidChangeNotification, this, {{KeyUserInfoKey, key}});
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (d->filePath.isEmpty())
        return true;
    QString error;
    const std::optional<QVariantMap> stored = d->readFile(&error);
    if (stored)
        d->setValues(*stored);
    return stored && !d->lastWriteFailed;
}
