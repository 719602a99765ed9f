#pragma once

#include "platform/Archivable.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Writes values and object graphs under string keys as CBOR. Each object is stored once however
// often it is referenced; the same graph always gives the same bytes.
//
// encodeObject takes what a QVariant holds: none (invalid QVariant), bool, int (32-bit),
// qint64/uint (64-bit), double, float, QString, QStringList, QByteArray, QPointF, QSizeF, QRectF,
// QVariantList, QVariantMap/QVariantHash (string keys), an ArchivableRef, or a registered value
// type. Anything else fails the archive with a reason.
class KeyedArchiver
{
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver &) = delete;
    KeyedArchiver &operator=(const KeyedArchiver &) = delete;

    void encodeBool(bool value, const QString &forKey);
    void encodeInt32(qint32 value, const QString &forKey);
    void encodeInt64(qint64 value, const QString &forKey);
    void encodeInteger(qint64 value, const QString &forKey) { encodeInt64(value, forKey); }
    void encodeDouble(double value, const QString &forKey);
    void encodeFloat(float value, const QString &forKey);
    void encodePoint(QPointF value, const QString &forKey);
    void encodeSize(QSizeF value, const QString &forKey);
    void encodeRect(const QRectF &value, const QString &forKey);
    void encodeObject(const QVariant &value, const QString &forKey);
    void encodeObject(const ArchivableRef &object, const QString &forKey);

    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    void failWithError(const QString &reason);

    // The archive of everything encoded at the root level; none when encoding failed, or when
    // the archive would be larger than KeyedUnarchiver reads (failing the archive with that
    // reason).
    std::optional<QByteArray> encodedData();

    // One root value under the key "root".
    static std::optional<QByteArray> archivedData(const QVariant &rootObject, QString *error = nullptr);
    static std::optional<QByteArray> archivedData(const ArchivableRef &rootObject, QString *error = nullptr);

private:
    QCborValue valueFor(const QVariant &value, int depth);
    QCborValue referenceTo(const ArchivableRef &object, int depth);
    QCborValue inlineValue(const QVariant &value, const QString &className,
                           const std::function<void(const QVariant &, KeyedArchiver &)> &encode, int depth);
    void put(const QString &key, const QCborValue &value);

    // Keys and values of the root level and of each object being written, in the order given.
    using Scope = QList<std::pair<QString, QCborValue>>;
    static void writeMap(QCborStreamWriter &writer, const QString &className, const Scope &entries);

    QList<Scope> m_scopes;
    // An object's record is written when its last key is in, so records referred to come first.
    QByteArray m_objectBytes;
    std::unique_ptr<QCborStreamWriter> m_objectWriter;
    qsizetype m_objectCount = 0;
    QHash<const Archivable *, qsizetype> m_indexOf;
    QSet<const Archivable *> m_inProgress;
    int m_depth = 0;
    QString m_error;
};
