#include "platform/KeyedArchiver.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiveFormat.h"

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
        array.append(n);
    return QCborValue(tag, array);
}

} // namespace

KeyedArchiver::KeyedArchiver()
{
    m_scopes.append(QCborMap());
}

void KeyedArchiver::failWithError(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

void KeyedArchiver::put(const QString &key, const QCborValue &value)
{
    m_scopes.last().insert(escapedKey(key), value);
}

void KeyedArchiver::encodeBool(bool value, const QString &forKey)
{
    put(forKey, QCborValue(value));
}

void KeyedArchiver::encodeInt32(qint32 value, const QString &forKey)
{
    put(forKey, QCborValue(qint64(value)));
}

void KeyedArchiver::encodeInt64(qint64 value, const QString &forKey)
{
    put(forKey, QCborValue(kTagInt64, QCborValue(value)));
}

void KeyedArchiver::encodeDouble(double value, const QString &forKey)
{
    put(forKey, QCborValue(value));
}

void KeyedArchiver::encodeFloat(float value, const QString &forKey)
{
    put(forKey, QCborValue(double(value)));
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
    depth = std::max(depth, m_depth);
    const Archivable *key = object.get();
    if (m_inProgress.contains(key)) {
        failWithError(QStringLiteral("An object of class \"%1\" contains itself and cannot be archived.")
                          .arg(object->classForCoder()));
        return QCborValue(nullptr);
    }
    auto found = m_indexOf.constFind(key);
    if (found != m_indexOf.constEnd())
        return QCborValue(kTagObjectRef, QCborValue(qint64(*found)));
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("Objects are nested too deeply to archive."));
        return QCborValue(nullptr);
    }

    const qsizetype index = m_objects.size();
    m_objects.append(QCborValue());
    m_indexOf.insert(key, index);
    m_inProgress.insert(key);
    QCborMap record;
    record.insert(QStringLiteral("$class"), object->classForCoder());
    m_scopes.append(record);
    const int savedDepth = m_depth;
    m_depth = depth + 1;
    object->encodeWithCoder(*this);
    m_depth = savedDepth;
    m_objects[index] = m_scopes.takeLast();
    m_inProgress.remove(key);
    return QCborValue(kTagObjectRef, QCborValue(qint64(index)));
}

QCborValue KeyedArchiver::inlineValue(const QVariant &value, const QString &className,
                                      const std::function<void(const QVariant &, KeyedArchiver &)> &encode,
                                      int depth)
{
    QCborMap record;
    record.insert(QStringLiteral("$class"), className);
    m_scopes.append(record);
    const int savedDepth = m_depth;
    m_depth = depth + 1;
    encode(value, *this);
    m_depth = savedDepth;
    return QCborValue(kTagValue, m_scopes.takeLast());
}

QCborValue KeyedArchiver::valueFor(const QVariant &value, int depth)
{
    // Values met inside an object's encodeWithCoder nest below that object.
    depth = std::max(depth, m_depth);
    if (depth > kMaxDepth) {
        failWithError(QStringLiteral("Values are nested too deeply to archive."));
        return QCborValue(nullptr);
    }
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QCborValue(nullptr);

    switch (value.typeId()) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QCborValue(qint64(value.toInt()));
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QCborValue(kTagInt64, QCborValue(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) {
            failWithError(QStringLiteral("The number %1 is too large to archive.").arg(u));
            return QCborValue(nullptr);
        }
        return QCborValue(kTagInt64, QCborValue(qint64(u)));
    }
    case QMetaType::Double:
        return QCborValue(value.toDouble());
    case QMetaType::Float:
        return QCborValue(double(value.toFloat()));
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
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
        QCborMap out;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            out.insert(it.key(), valueFor(it.value(), depth + 1));
        return out;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<ArchivableRef>())
        return referenceTo(value.value<ArchivableRef>(), depth);
    if (const auto *type = ArchiveRegistry::valueTypeFor(value.metaType()))
        return inlineValue(value, type->className, type->encode, depth);
    failWithError(QStringLiteral("A value of type \"%1\" cannot be archived.")
                      .arg(QString::fromLatin1(value.metaType().name())));
    return QCborValue(nullptr);
}

std::optional<QByteArray> KeyedArchiver::encodedData() const
{
    if (failed())
        return std::nullopt;
    QCborMap archive;
    archive.insert(QStringLiteral("$archiver"), QString::fromLatin1(kArchiverName));
    archive.insert(QStringLiteral("$version"), kVersion);
    archive.insert(QStringLiteral("$top"), m_scopes.first());
    archive.insert(QStringLiteral("$objects"), m_objects);
    return QCborValue(archive).toCbor();
}

std::optional<QByteArray> KeyedArchiver::archivedData(const QVariant &rootObject, QString *error)
{
    KeyedArchiver coder;
    coder.encodeObject(rootObject, QStringLiteral("root"));
    if (error)
        *error = coder.errorString();
    return coder.encodedData();
}

std::optional<QByteArray> KeyedArchiver::archivedData(const ArchivableRef &rootObject, QString *error)
{
    return archivedData(archivableVariant(rootObject), error);
}
