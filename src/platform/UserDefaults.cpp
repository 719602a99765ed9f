#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSettings>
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
    return value.toVariant();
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

bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    const std::optional<QVariantMap> values = parseJsonObject(bytes, nullptr);
    if (!values)
        return false;
    for (auto it = values->begin(); it != values->end(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonSettingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJsonSettings, writeJsonSettings);
    return format;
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
    std::unique_ptr<QSettings> settings; // none: held in memory only

    void openFile(const QString &filePath)
    {
        settings = std::make_unique<QSettings>(filePath, jsonSettingsFormat());
        reloadValues();
        if (settings->status() != QSettings::NoError) {
            // The next write replaces the file: keep the unreadable one for the user.
            const QString keep = filePath + ".unreadable";
            QFile::remove(keep);
            QFile::copy(filePath, keep);
            qWarning("UserDefaults: cannot read %s (kept as %s); starting from the defaults",
                     qPrintable(filePath), qPrintable(keep));
        }
    }

    void reloadValues()
    {
        values.clear();
        for (const QString &key : settings->allKeys())
            values.insert(key, normalised(settings->value(key)));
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

UserDefaults::UserDefaults() : d(std::make_unique<Impl>()) {}

UserDefaults::UserDefaults(const QString &filePath) : d(std::make_unique<Impl>())
{
    d->openFile(filePath);
}

UserDefaults::~UserDefaults()
{
    if (d->settings)
        d->settings->sync();
}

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
    defaults.d->settings.reset();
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
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const QVariant stored = normalised(value);
    d->values.insert(key, stored);
    if (d->settings) {
        d->settings->setValue(key, stored);
        // Written at once: the process may end without returning to the event loop.
        d->settings->sync();
    }
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->values.remove(key);
    if (d->settings) {
        d->settings->remove(key);
        d->settings->sync();
    }
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!d->settings)
        return true;
    d->settings->sync();
    d->reloadValues();
    return d->settings->status() == QSettings::NoError;
}
