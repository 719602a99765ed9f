/*
 * Turns variants and graphs of archivable objects into one CBOR map. Encode calls file values by
 * key in the last scope of a stack: the first scope becomes "$top", and each object or inline
 * value pushes its own while it encodes itself. A finished object is streamed into a byte buffer
 * at once and is referred to by its index from then on. The first failure is remembered while
 * encoding goes on, and encodedData then returns nothing; otherwise it joins the top map and the
 * buffered records.
 */
#include "platform/KeyedArchiver.h"

#include "platform/ArchiveRegistry.h"
#include "platform/BoundedRead.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiveFormat.h"
#include "platform/KeyedUnarchiver.h"

#include <QCborValue>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KeyedArchiveFormat;

namespace
{

QCborValue tagged(QCborTag tag, std::initializer_list<double> numbers)
{
    QCborArray array;
    for (double n : numbers)
        array.append(FileNumbers::finiteOrZero(n));
    return QCborValue(tag, array);
}

// The head of a CBOR item: major type and length, in the shortest form.
void appendHead(QByteArray &out, int major, quint64 n)
{
    const char m = char(major << 5);
    if (n < 24) {
        out += char(m | char(n));
        return;
    }
    // A count of 300 under major type 4 gives the bytes 99 01 2C in hex: 25 in the low five bits
    // announces two length bytes, and the high byte comes first.
    int bytes = n <= 0xFF ? 1 : n <= 0xFFFF ? 2 : n <= 0xFFFFFFFFu ? 4 : 8;
    out += char(m | char(bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27));
    for (int i = bytes - 1; i >= 0; --i)
        out += char((n >> (8 * i)) & 0xFF);
}

} // namespace

KeyedArchiver::KeyedArchiver() : m_objectWriter(std::make_unique<QCborStreamWriter>(&m_objectBytes))
{
    // The root scope stays at the bottom of the stack, so put has a scope to write to even when no
    // object is being encoded.
    m_scopes.append(Scope());
}

KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::writeMap(QCborStreamWriter &writer, const QString &className, const Scope &entries)
{
    // The length is declared before the entries, so it must count "$class" too. The root passes an
    // empty class name and gets no such entry.
    writer.startMap(quint64(entries.size()) + (className.isEmpty() ? 0 : 1));
    if (!className.isEmpty()) {
        writer.append(QStringLiteral("$class"));
        writer.append(className);
    }
    for (const auto &[key, value] : entries) {
        writer.append(key);
        value.toCbor(writer);
    }
    writer.endMap();
}

void KeyedArchiver::failWithError(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

void KeyedArchiver::put(const QString &key, const QCborValue &value)
{
    const QString k = escapedKey(key);
    Scope &scope = m_scopes.last();
    // A replaced entry keeps its first place and a new key goes last, so the entries follow the
    // order of the encode calls.
    for (auto &entry : scope) {
        if (entry.first == k) {
            entry.second = value; // a key written twice keeps its last value
            return;
        }
    }
    scope.append({k, value});
}

void KeyedArchiver::encodeBool(bool value, const QString &forKey)
{
    put(forKey, QCborValue(value));
}

void KeyedArchiver::encodeInt32(qint32 value, const QString &forKey)
{
    // Left untagged, which is what sets it apart from an integer written by encodeInt64.
    put(forKey, QCborValue(qint64(value)));
}

void KeyedArchiver::encodeInt64(qint64 value, const QString &forKey)
{
    put(forKey, QCborValue(kTagInt64, QCborValue(value)));
}

void KeyedArchiver::encodeDouble(double value, const QString &forKey)
{
    put(forKey, QCborValue(FileNumbers::finiteOrZero(value)));
}

void KeyedArchiver::encodeFloat(float value, const QString &forKey)
{
    put(forKey, QCborValue(FileNumbers::finiteOrZero(value)));
}

void KeyedArchiver::encodePoint(QPointF value, const QString &forKey)
{
    put(forKey, tagged(kTagPoint, {value.x(), value.y()}));
}

void KeyedArchiver::encodeSize(QSizeF value, const QString &forKey)
{
    put(forKey, tagged(kTagSize, {value.width(), value.height()}));
}

void KeyedArchiver::encodeRect(const QRectF &value, const QString &forKey)
{
    put(forKey, tagged(kTagRect, {value.x(), value.y(), value.width(), value.height()}));
}

void KeyedArchiver::encodeObject(const QVariant &value, const QString &forKey)
{
    // The value is complete before put looks up the last scope, so scopes pushed for nested
    // objects are gone again and the entry lands in the caller's.
    put(forKey, valueFor(value, 0));
}

void KeyedArchiver::encodeObject(const ArchivableRef &object, const QString &forKey)
{
    put(forKey, referenceTo(object, 0));
}

QCborValue KeyedArchiver::referenceTo(const ArchivableRef &object, int depth)
{
    if (!object)
        return QCborValue(nullptr);
    // An object's own encodeObject calls start again at 0, so the depth of the enclosing object
    // counts when it is greater. An object at depth 3 sets m_depth to 4, and its members are
    // counted from there.
    depth = std::max(depth, m_depth);
    const Archivable *key = object.get();
    // An object still being encoded has no index yet, as that comes only after its members are
    // written, so a cycle has nothing to refer to.
    if (m_inProgress.contains(key)) {
        failWithError(QStringLiteral("An object of class \"%1\" contains itself and cannot be archived.")
                          .arg(object->classForCoder()));
        return QCborValue(nullptr);
    }
    // Identity is the address, not equality: two equal objects get two records.
    auto found = m_indexOf.constFind(key);
    if (found != m_indexOf.constEnd())
        return QCborValue(kTagObjectRef, QCborValue(qint64(*found)));
    // Tested after the lookup, because a reference to a finished record needs no further
    // recursion.
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("Objects are nested too deeply to archive."));
        return QCborValue(nullptr);
    }

    m_inProgress.insert(key);
    m_scopes.append(Scope());
    const int savedDepth = m_depth;
    m_depth = depth + 1;
    // The object's encode calls fill the scope just pushed and may come back here for its members,
    // whose records are then finished first.
    object->encodeWithCoder(*this);
    m_depth = savedDepth;
    writeMap(*m_objectWriter, object->classForCoder(), m_scopes.takeLast());
    m_inProgress.remove(key);
    // The index is the record's place in the buffer, so it is taken only after writing. When A
    // holds B, B is written first and gets 0, then A gets 1.
    const qsizetype index = m_objectCount++;
    m_indexOf.insert(key, index);
    return QCborValue(kTagObjectRef, QCborValue(qint64(index)));
}

QCborValue KeyedArchiver::inlineValue(const QVariant &value, const QString &className,
                                      const std::function<void(const QVariant &, KeyedArchiver &)> &encode,
                                      int depth)
{
    // Scope and depth are swapped as for an object, but the result stays in place as a tagged map:
    // it has no index, so a value used twice is written twice.
    m_scopes.append(Scope());
    const int savedDepth = m_depth;
    m_depth = depth + 1;
    encode(value, *this);
    m_depth = savedDepth;
    QCborMap record;
    // A coder key "$class" arrives from put as "$$class", so it cannot replace this entry.
    record.insert(QStringLiteral("$class"), className);
    for (const auto &[key, item] : m_scopes.takeLast())
        record.insert(key, item);
    return QCborValue(kTagValue, record);
}

QCborValue KeyedArchiver::valueFor(const QVariant &value, int depth)
{
    // Values met inside an object's encodeWithCoder nest below that object.
    depth = std::max(depth, m_depth);
    // Depth 600 still passes and 601 fails, which ends the recursion.
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("Values are nested too deeply to archive."));
        return QCborValue(nullptr);
    }
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QCborValue(nullptr);

    switch (value.typeId()) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    // These types all fit in 32 bits and go untagged, as encodeInt32 writes them.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QCborValue(qint64(value.toInt()));
    // Tagged whatever the value: an unsigned 3000000000 does not fit a qint32, and the width of
    // long depends on the platform.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QCborValue(kTagInt64, QCborValue(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Archived integers are signed, so 2^63 and above fail here instead of wrapping to a
        // negative number.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) {
            failWithError(QStringLiteral("The number %1 is too large to archive.").arg(u));
            return QCborValue(nullptr);
        }
        return QCborValue(kTagInt64, QCborValue(qint64(u)));
    }
    case QMetaType::Double:
        return QCborValue(FileNumbers::finiteOrZero(value.toDouble()));
    case QMetaType::Float:
        return QCborValue(FileNumbers::finiteOrZero(value.toFloat()));
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
    // Integer points, sizes and rects become their floating forms first, so the archive does not
    // tell the two apart.
    case QMetaType::QPointF:
    case QMetaType::QPoint: {
        const QPointF p = value.toPointF();
        return tagged(kTagPoint, {p.x(), p.y()});
    }
    case QMetaType::QSizeF:
    case QMetaType::QSize: {
        const QSizeF s = value.toSizeF();
        return tagged(kTagSize, {s.width(), s.height()});
    }
    case QMetaType::QRectF:
    case QMetaType::QRect: {
        const QRectF r = value.toRectF();
        return tagged(kTagRect, {r.x(), r.y(), r.width(), r.height()});
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QCborArray array;
        const QVariantList list = value.toList();
        for (const QVariant &item : list)
            array.append(valueFor(item, depth + 1));
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A QVariantMap is ordered by key already; sorting the hash's keys keeps output stable.
        const QVariantMap map = value.toMap();
        // Keys go in without escapedKey: this map carries no tag and no "$class" of its own for
        // them to meet.
        QCborMap out;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            out.insert(it.key(), valueFor(it.value(), depth + 1));
        return out;
    }
    default:
        break;
    }
    // Types registered at run time have no constant id for the switch, so they are matched by
    // metatype.
    if (value.metaType() == QMetaType::fromType<ArchivableRef>())
        return referenceTo(value.value<ArchivableRef>(), depth);
    if (const auto *type = ArchiveRegistry::valueTypeFor(value.metaType()))
        return inlineValue(value, type->className, type->encode, depth);
    failWithError(QStringLiteral("A value of type \"%1\" cannot be archived.")
                      .arg(QString::fromLatin1(value.metaType().name())));
    return QCborValue(nullptr);
}

std::optional<QByteArray> KeyedArchiver::encodedData()
{
    if (failed())
        return std::nullopt;
    // { "$archiver", "$version", "$top", "$objects": [records] }, the records already encoded.
    QByteArray fields;
    {
        // A writer on a byte array writes from its start, so the fields go to their own array.
        QCborStreamWriter writer(&fields);
        writer.append(QStringLiteral("$archiver"));
        writer.append(QString::fromLatin1(kArchiverName));
        writer.append(QStringLiteral("$version"));
        writer.append(qint64(kVersion));
        writer.append(QStringLiteral("$top"));
        writeMap(writer, QString(), m_scopes.first());
        // This key is the writer's last item; its value is the array head and the buffered records
        // appended below.
        writer.append(QStringLiteral("$objects"));
    }
    QByteArray objectsHead;
    // Major type 4 is an array, and its count must equal the number of records in m_objectBytes.
    appendHead(objectsHead, 4, quint64(m_objectCount));
    // One byte for the head of the outer map.
    const qint64 size = 1 + fields.size() + objectsHead.size() + m_objectBytes.size();
    // Measured before the output is built, against the limit the unarchiver sets for its input.
    if (const qint64 limit = KeyedUnarchiver::maxInputBytes(); size > limit) {
        failWithError(QStringLiteral("The archive would be over %1, more than an archive can hold.")
                          .arg(sizeLimitText(limit)));
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(size);
    // Major type 5 is a map; with 4 entries its head is the single byte A4 in hex, the 1 counted
    // in size. Another field above must raise the 4.
    appendHead(out, 5, 4);
    out += fields;
    out += objectsHead;
    out += m_objectBytes;
    return out;
}

std::optional<QByteArray> KeyedArchiver::archivedData(const QVariant &rootObject, QString *error)
{
    KeyedArchiver coder;
    coder.encodeObject(rootObject, QStringLiteral("root"));
    std::optional<QByteArray> data = coder.encodedData();
    // Set on success too, so text left in the caller's string from an earlier call is replaced.
    if (error)
        *error = coder.errorString();
    return data;
}

std::optional<QByteArray> KeyedArchiver::archivedData(const ArchivableRef &rootObject, QString *error)
{
    return archivedData(archivableVariant(rootObject), error);
}
