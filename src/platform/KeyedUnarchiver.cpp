#include "platform/KeyedUnarchiver.h"

#include "platform/ArchiveRegistry.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiveFormat.h"

#include <QCborStreamReader>

#include <cmath>
#include <limits>

using namespace KeyedArchiveFormat;

namespace
{

bool isNumber(const QCborValue &v)
{
    return v.isInteger() || v.isDouble() || v.isBool() || (v.isTag() && v.tag() == kTagInt64);
}

// Booleans count as numbers, as they do for the readers of these archives.
std::optional<double> asDouble(const QCborValue &v)
{
    if (v.isTag() && v.tag() == kTagInt64)
        return v.taggedValue().isInteger() ? std::optional<double>(double(v.taggedValue().toInteger()))
                                           : std::nullopt;
    if (v.isInteger())
        return double(v.toInteger());
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

QString nonNull(QString s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// QCborValue reserves room for as many items as an array or map says it holds, up to a million
// each, before reading them: a few bytes of nested containers that claim millions of items cost
// gigabytes and seconds. So every stated count is first checked against the bytes left, each
// item taking at least one byte; then the room reserved in all is at most the input's size.
bool countsFitTheBytes(const QByteArray &data)
{
    QCborStreamReader reader(data);
    // Deeper than QCborValue reads is refused by it; the walk stops there too.
    constexpr int maxDepth = 1024;
    int depth = 0;
    while (reader.lastError() == QCborError::NoError) {
        if (!reader.hasNext()) {
            if (depth == 0)
                return true;
            reader.leaveContainer();
            --depth;
            continue;
        }
        if (reader.isArray() || reader.isMap()) {
            if (reader.isLengthKnown()) {
                const quint64 itemBytes = reader.isMap() ? 2 : 1;
                const quint64 left = quint64(data.size() - reader.currentOffset());
                if (reader.length() > left / itemBytes)
                    return false;
            }
            if (++depth > maxDepth)
                return true;
            reader.enterContainer();
        } else {
            // Tags move on to their item; strings are skipped without being copied.
            reader.next();
        }
    }
    // Damage of other kinds is reported by the full read.
    return true;
}

} // namespace

KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, QSet<QString> allowedClasses)
    : m_allowed(std::move(allowedClasses))
{
    m_scopes.append(QCborMap());
    if (data.size() > MaxInputBytes) {
        failWithError(QStringLiteral("The archive is too large."));
        return;
    }
    if (!countsFitTheBytes(data)) {
        failWithError(QStringLiteral("The archive is damaged (a list claims more items than it holds)."));
        return;
    }
    QCborStreamReader reader(data);
    const QCborValue root = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        failWithError(QStringLiteral("The archive is damaged (%1 at byte %2).")
                          .arg(reader.lastError().toString())
                          .arg(reader.currentOffset()));
        return;
    }
    // Our archives end with their one value; bytes after it mean the data was damaged.
    if (reader.currentOffset() != data.size()) {
        failWithError(QStringLiteral("The archive is damaged (unexpected bytes after its end)."));
        return;
    }
    const QCborMap archive = root.toMap();
    if (!root.isMap() ||
        archive.value(QStringLiteral("$archiver")).toString() != QLatin1String(kArchiverName)) {
        failWithError(QStringLiteral("The data is not a keyed archive."));
        return;
    }
    const QCborValue version = archive.value(QStringLiteral("$version"));
    if (!version.isInteger() || version.toInteger() > kVersion) {
        failWithError(QStringLiteral("The archive was written by a newer version of the program."));
        return;
    }
    const QCborValue top = archive.value(QStringLiteral("$top"));
    const QCborValue objects = archive.value(QStringLiteral("$objects"));
    if (!top.isMap() || !objects.isArray()) {
        failWithError(QStringLiteral("The archive is damaged (its tables are missing)."));
        return;
    }
    m_scopes.first() = top.toMap();
    m_objects = objects.toArray();
}

void KeyedUnarchiver::failWithError(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

void KeyedUnarchiver::failKind(const QString &key, const char *expected)
{
    failWithError(QStringLiteral("The value under \"%1\" is not %2.").arg(key, QLatin1String(expected)));
}

std::optional<QCborValue> KeyedUnarchiver::lookup(const QString &key) const
{
    if (failed())
        return std::nullopt;
    const QCborMap &scope = m_scopes.last();
    auto it = scope.constFind(escapedKey(key));
    if (it == scope.constEnd())
        return std::nullopt;
    return it.value();
}

QStringList KeyedUnarchiver::allKeys() const
{
    QStringList keys;
    if (failed())
        return keys;
    for (auto it = m_scopes.last().constBegin(); it != m_scopes.last().constEnd(); ++it) {
        const QString key = it.key().toString();
        // "$class" and the like are the format's own; a key of the object's beginning with "$"
        // is stored with one more.
        if (key.startsWith(QLatin1String("$$")))
            keys.append(key.mid(1));
        else if (!key.startsWith(u'$'))
            keys.append(key);
    }
    return keys;
}

bool KeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return lookup(key).has_value();
}

std::optional<double> KeyedUnarchiver::numberFor(const QString &key)
{
    const auto value = lookup(key);
    if (!value)
        return std::nullopt;
    const auto number = asDouble(*value);
    if (!number) {
        failKind(key, "a number");
        return number;
    }
    return FileNumbers::checked(*number);
}

std::optional<qint64> KeyedUnarchiver::integerFor(const QString &key, qint64 min, qint64 max)
{
    const auto value = lookup(key);
    if (!value)
        return std::nullopt;
    if (!isNumber(*value)) {
        failKind(key, "a number");
        return std::nullopt;
    }
    qint64 result = 0;
    if (value->isDouble()) {
        // A double truncates toward zero, as a cast would; one that has no integer fails.
        const double d = std::trunc(value->toDouble());
        if (!std::isfinite(d) || d < double(min) || d >= double(max) + 1.0) {
            failKind(key, "an integer in range");
            return std::nullopt;
        }
        result = qint64(d);
    } else if (value->isBool()) {
        result = value->toBool() ? 1 : 0;
    } else {
        const QCborValue integer = value->isTag() ? value->taggedValue() : *value;
        if (!integer.isInteger()) {
            failKind(key, "a number");
            return std::nullopt;
        }
        result = integer.toInteger();
    }
    if (result < min || result > max) {
        failKind(key, "an integer in range");
        return std::nullopt;
    }
    return result;
}

bool KeyedUnarchiver::decodeBoolForKey(const QString &key)
{
    const auto number = numberFor(key);
    return number && *number != 0.0;
}

qint32 KeyedUnarchiver::decodeInt32ForKey(const QString &key)
{
    return qint32(
        integerFor(key, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()).value_or(0));
}

qint64 KeyedUnarchiver::decodeInt64ForKey(const QString &key)
{
    return integerFor(key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
        .value_or(0);
}

double KeyedUnarchiver::decodeDoubleForKey(const QString &key)
{
    return numberFor(key).value_or(0.0);
}

float KeyedUnarchiver::decodeFloatForKey(const QString &key)
{
    // Held within single precision by numberFor, so the narrowing cannot overflow.
    return float(numberFor(key).value_or(0.0));
}

std::optional<QList<double>> KeyedUnarchiver::doublesFor(const QString &key, QCborTag tag, int count,
                                                         const char *what)
{
    const auto value = lookup(key);
    if (!value)
        return std::nullopt;
    const QCborArray array = value->taggedValue().toArray();
    if (!value->isTag() || value->tag() != tag || !value->taggedValue().isArray() || array.size() != count) {
        failKind(key, what);
        return std::nullopt;
    }
    QList<double> numbers;
    for (const QCborValue &item : array) {
        if (!item.isDouble() && !item.isInteger()) {
            failKind(key, what);
            return std::nullopt;
        }
        // A double is never converted to an integer here: that is undefined when it is huge.
        numbers.append(FileNumbers::checked(item.isDouble() ? item.toDouble() : double(item.toInteger())));
    }
    return numbers;
}

QPointF KeyedUnarchiver::decodePointForKey(const QString &key)
{
    const auto n = doublesFor(key, kTagPoint, 2, "a point");
    return n ? QPointF(n->at(0), n->at(1)) : QPointF();
}

QSizeF KeyedUnarchiver::decodeSizeForKey(const QString &key)
{
    const auto n = doublesFor(key, kTagSize, 2, "a size");
    return n ? QSizeF(n->at(0), n->at(1)) : QSizeF(0, 0);
}

QRectF KeyedUnarchiver::decodeRectForKey(const QString &key)
{
    const auto n = doublesFor(key, kTagRect, 4, "a rectangle");
    return n ? QRectF(n->at(0), n->at(1), n->at(2), n->at(3)) : QRectF();
}

QVariant KeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value)
        return {};
    QVariant result = variantFor(*value, int(m_scopes.size()) - 1);
    return failed() ? QVariant() : result;
}

QString KeyedUnarchiver::decodeStringForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->isNull())
        return {};
    if (!value->isString()) {
        failKind(key, "text");
        return {};
    }
    return nonNull(value->toString());
}

QByteArray KeyedUnarchiver::decodeDataForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->isNull())
        return {};
    if (!value->isByteArray()) {
        failKind(key, "data");
        return {};
    }
    const QByteArray bytes = value->toByteArray();
    return bytes.isNull() ? QByteArray("") : bytes;
}

std::optional<QVariantList> KeyedUnarchiver::decodeArrayForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isArray()) {
        failKind(key, "an array");
        return std::nullopt;
    }
    const QVariant list = decodeObjectForKey(key);
    return failed() ? std::nullopt : std::optional<QVariantList>(list.toList());
}

std::optional<QVariantMap> KeyedUnarchiver::decodeDictionaryForKey(const QString &key)
{
    const auto value = lookup(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isMap()) {
        failKind(key, "a dictionary");
        return std::nullopt;
    }
    const QVariant map = decodeObjectForKey(key);
    return failed() ? std::nullopt : std::optional<QVariantMap>(map.toMap());
}

QVariant KeyedUnarchiver::variantFor(const QCborValue &value, int depth)
{
    if (failed())
        return {};
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("The archive is nested too deeply."));
        return {};
    }
    switch (value.type()) {
    case QCborValue::Null:
    case QCborValue::Undefined:
        return {};
    case QCborValue::False:
    case QCborValue::True:
        return value.toBool();
    case QCborValue::Integer: {
        const qint64 n = value.toInteger();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    case QCborValue::Double:
        return FileNumbers::checked(value.toDouble());
    case QCborValue::String:
        return nonNull(value.toString());
    case QCborValue::ByteArray: {
        const QByteArray bytes = value.toByteArray();
        return bytes.isNull() ? QByteArray("") : bytes;
    }
    case QCborValue::Array: {
        QVariantList list;
        const QCborArray array = value.toArray();
        for (const QCborValue &item : array) {
            list.append(variantFor(item, depth + 1));
            if (failed())
                return {};
        }
        return list;
    }
    case QCborValue::Map: {
        QVariantMap map;
        const QCborMap cbor = value.toMap();
        for (auto it = cbor.constBegin(); it != cbor.constEnd(); ++it) {
            if (!it.key().isString()) {
                failWithError(QStringLiteral("The archive is damaged (a dictionary key is not text)."));
                return {};
            }
            map.insert(it.key().toString(), variantFor(it.value(), depth + 1));
            if (failed())
                return {};
        }
        return map;
    }
    default:
        break;
    }
    if (value.isTag()) {
        const QCborTag tag = value.tag();
        const QCborValue inner = value.taggedValue();
        if (tag == kTagInt64 && inner.isInteger())
            return inner.toInteger();
        if (tag == kTagObjectRef)
            return objectAt(inner, depth + 1);
        if (tag == kTagValue)
            return inlineValue(inner, depth + 1);
        const qsizetype count = tag == kTagRect ? 4 : (tag == kTagPoint || tag == kTagSize) ? 2 : 0;
        const QCborArray array = inner.toArray();
        if (count > 0 && inner.isArray() && array.size() == count) {
            double n[4] = {};
            for (qsizetype i = 0; i < count; ++i) {
                const auto d = asDouble(array.at(i));
                if (!d || array.at(i).isBool() || array.at(i).isTag()) {
                    failWithError(QStringLiteral("The archive is damaged (a bad geometry value)."));
                    return {};
                }
                n[i] = FileNumbers::checked(*d);
            }
            if (tag == kTagPoint)
                return QPointF(n[0], n[1]);
            if (tag == kTagSize)
                return QSizeF(n[0], n[1]);
            return QRectF(n[0], n[1], n[2], n[3]);
        }
    }
    failWithError(QStringLiteral("The archive is damaged (a value of unknown kind)."));
    return {};
}

QVariant KeyedUnarchiver::objectAt(const QCborValue &indexValue, int depth)
{
    if (!indexValue.isInteger() || indexValue.toInteger() < 0 || indexValue.toInteger() >= m_objects.size()) {
        failWithError(QStringLiteral("The archive is damaged (a reference to a missing object)."));
        return {};
    }
    const qsizetype index = indexValue.toInteger();
    auto done = m_decoded.constFind(index);
    if (done != m_decoded.constEnd())
        return *done;
    if (m_inProgress.contains(index)) {
        failWithError(QStringLiteral("The archive is damaged (an object contains itself)."));
        return {};
    }
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("The archive is nested too deeply."));
        return {};
    }
    const QCborValue recordValue = m_objects.at(index);
    const QCborMap record = recordValue.toMap();
    const QCborValue classValue = record.value(QStringLiteral("$class"));
    if (!recordValue.isMap() || !classValue.isString()) {
        failWithError(QStringLiteral("The archive is damaged (an object without a class)."));
        return {};
    }
    const QString className = classValue.toString();
    if (!m_allowed.contains(className)) {
        failWithError(
            QStringLiteral("The archive holds an object of class \"%1\", which is not allowed here.")
                .arg(className));
        return {};
    }
    ArchivableRef object = ArchiveRegistry::create(className);
    if (!object) {
        failWithError(QStringLiteral("The archive holds an object of unknown class \"%1\".").arg(className));
        return {};
    }

    m_inProgress.insert(index);
    m_scopes.append(record);
    ArchivableRef result;
    if (object->initWithCoder(*this) && !failed()) {
        ArchivableRef replacement = object->awakeAfterUsingCoder(*this);
        result = replacement ? replacement : object;
    }
    m_scopes.removeLast();
    m_inProgress.remove(index);
    if (failed())
        return {};
    const QVariant value = archivableVariant(result);
    m_decoded.insert(index, value);
    return value;
}

QVariant KeyedUnarchiver::inlineValue(const QCborValue &recordValue, int depth)
{
    const QCborMap record = recordValue.toMap();
    const QCborValue classValue = record.value(QStringLiteral("$class"));
    if (!recordValue.isMap() || !classValue.isString()) {
        failWithError(QStringLiteral("The archive is damaged (a value without a class)."));
        return {};
    }
    const auto *type = ArchiveRegistry::valueTypeNamed(classValue.toString());
    if (!type) {
        failWithError(
            QStringLiteral("The archive holds a value of unknown type \"%1\".").arg(classValue.toString()));
        return {};
    }
    m_scopes.append(record);
    QVariant value = type->decode(*this);
    m_scopes.removeLast();
    return failed() ? QVariant() : value;
}

KeyedUnarchiver::Result KeyedUnarchiver::unarchivedObject(const QByteArray &data,
                                                          const QSet<QString> &allowedClasses)
{
    KeyedUnarchiver coder(data, allowedClasses);
    Result result;
    result.value = coder.decodeObjectForKey(QStringLiteral("root"));
    result.error = coder.errorString();
    if (!result.ok())
        result.value = QVariant();
    return result;
}
