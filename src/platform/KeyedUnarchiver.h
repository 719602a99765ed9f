#pragma once

#include "platform/Archivable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

// Reads what KeyedArchiver wrote. Only classes named in the allowed set are created. A missing
// key reads as 0, false or none. Damaged bytes, a class outside the set, or a value of the wrong
// kind (text where a number is asked, or the reverse) fail the read: the failure is sticky, every
// later decode answers 0 or none, and errorString() tells why. Numbers convert between widths
// and precisions; an integer that does not fit the width asked fails.
class KeyedUnarchiver
{
public:
    // The largest archive read, 4 GiB: where each record starts is held in 32 bits. Larger
    // archives are refused before they are decoded, and KeyedArchiver writes none.
    static constexpr qint64 MaxInputBytes = qint64(4) << 30;
    // The bound in force: MaxInputBytes, or a lower one a test sets so that it need not build
    // archives of gigabytes (0 restores it).
    static qint64 maxInputBytes();
    static void setMaxInputBytesForTesting(qint64 bytes);

    KeyedUnarchiver(const QByteArray &data, QSet<QString> allowedClasses);

    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // For a class that finds its own keys unacceptable; the first reason is kept.
    void failWithError(const QString &reason);

    bool containsValueForKey(const QString &key) const;
    // The keys of the object being decoded, in stored order (for carrying keys a class does not
    // know).
    QStringList allKeys() const;

    bool decodeBoolForKey(const QString &key);
    qint32 decodeInt32ForKey(const QString &key);
    qint64 decodeInt64ForKey(const QString &key);
    qint64 decodeIntegerForKey(const QString &key) { return decodeInt64ForKey(key); }
    double decodeDoubleForKey(const QString &key);
    float decodeFloatForKey(const QString &key);
    QPointF decodePointForKey(const QString &key);
    QSizeF decodeSizeForKey(const QString &key);
    QRectF decodeRectForKey(const QString &key);

    // Any value, objects as ArchivableRef; none is an invalid QVariant.
    QVariant decodeObjectForKey(const QString &key);
    // Null when missing or none; anything but text fails the read.
    QString decodeStringForKey(const QString &key);
    // Null when missing or none; anything but bytes fails the read.
    QByteArray decodeDataForKey(const QString &key);
    std::optional<QVariantList> decodeArrayForKey(const QString &key);
    std::optional<QVariantMap> decodeDictionaryForKey(const QString &key);
    // None when missing; an object of another class fails the read.
    template <class T> std::shared_ptr<T> decodeObjectOfClass(const QString &forKey)
    {
        const QVariant value = decodeObjectForKey(forKey);
        if (!value.isValid() || failed())
            return nullptr;
        auto object = archivableCast<T>(value);
        if (!object)
            failWithError(QStringLiteral("The value under \"%1\" is not of the expected class.").arg(forKey));
        return object;
    }

    struct Result {
        QVariant value; // invalid when the root is none or the read failed
        QString error;  // empty when the read succeeded
        // Why a read that succeeded gave no value: NoRootObjectReason or UnreadRootObjectReason.
        QString noValueReason;
        // rootDictionaryData: the bytes under the key declare more than the bound asked, and
        // none of them were copied.
        bool tooLarge = false;
        // rootDictionaryData: the archive is sound, but its root is a value other than a
        // dictionary.
        bool notADictionary = false;
        bool ok() const { return error.isEmpty(); }
    };
    // The archive has no root key, or its root is none; and a root object that refused itself.
    // Clauses, to follow what the caller was reading ("The file is not a plot: ...").
    static inline const QString NoRootObjectReason = QStringLiteral("the archive holds no root object");
    static inline const QString UnreadRootObjectReason = QStringLiteral("the root object could not be read");
    // Whether the bytes begin as an archive KeyedArchiver writes: a map whose first key is
    // "$archiver". Only the head is looked at; the bytes may be cut short after it.
    static bool beginsAsArchive(const QByteArray &head);
    // Whether the bytes can begin an archive at all: one is a CBOR map, so its first byte is a
    // map's head. Bytes that cannot are refused from that byte, before the rest is read.
    static bool mayBeginArchive(QByteArrayView head);
    // What the reader says of bytes that are no archive.
    static inline const QString NotAnArchiveError = QStringLiteral("The data is not a keyed archive.");
    // The root value archived by KeyedArchiver::archivedData.
    static Result unarchivedObject(const QByteArray &data, const QSet<QString> &allowedClasses);
    // The bytes under one key of an archived root dictionary, read without creating any object
    // of the archive: an invalid value when the key is missing or none (with NoRootObjectReason
    // when the archive holds no root, notADictionary when its root is another value), an error
    // when the data is no archive or the key holds something other than bytes. Bytes that
    // declare more than maxBytes are refused from that length (tooLarge) without being copied.
    static Result rootDictionaryData(const QByteArray &data, const QString &key, qint64 maxBytes);
    // The root object, of class T; none, with the reason, when the archive holds none (no
    // root, or one that is none), when the root object refuses itself, or when the read fails.
    template <class T>
    static std::shared_ptr<T> unarchivedObjectOfClass(const QByteArray &data,
                                                      const QSet<QString> &allowedClasses,
                                                      QString *error = nullptr)
    {
        KeyedUnarchiver coder(data, allowedClasses);
        auto object = coder.decodeObjectOfClass<T>(QStringLiteral("root"));
        if (!object && !coder.failed())
            coder.failWithError(coder.noRootReason());
        if (error)
            *error = coder.errorString();
        return coder.failed() ? nullptr : object;
    }

private:
    // Why the root read as no value: NoRootObjectReason or UnreadRootObjectReason.
    QString noRootReason() const;

    // One CBOR item, read from the bytes when asked; the bytes were checked whole beforehand.
    struct Item {
        enum Kind : quint8 {
            Integer,
            Double,
            False,
            True,
            Null,
            Undefined,
            Simple,
            Bytes,
            Text,
            Array,
            Map,
            Tag
        };
        Kind kind = Undefined;
        bool indefinite = false; // a string in chunks, or a list ended by a break
        qint64 integer = 0;
        double number = 0;
        quint64 tag = 0;
        qint64 count = 0;      // a string's bytes, an array's items, a map's pairs
        qsizetype content = 0; // where the string's bytes, the first item or the tagged item start
    };
    // A text key of the scope's map, and where its value starts.
    struct Entry {
        qsizetype key;       // the key's bytes, or its head when it comes in chunks
        qsizetype keyLength; // -1 for a key in chunks
        qsizetype value;
        quint32 hash; // of the key's UTF-8, so that most keys that differ are told apart at once
    };
    struct Scope {
        qsizetype begin = 0; // into m_entries
        qsizetype end = 0;
    };

    Item itemAt(qsizetype at) const;
    qsizetype skip(qsizetype at) const;
    QString textOf(const Item &item) const;
    // The length a byte string declares, its chunks' together when it comes in chunks.
    qint64 byteCount(const Item &item) const;
    QByteArray bytesOf(const Item &item) const;
    qint64 itemCount(const Item &array) const;
    template <class F> void eachElement(const Item &array, F &&f) const;
    template <class F> void eachPair(const Item &map, F &&f) const;
    bool keyIs(const Entry &entry, QStringView key) const;
    std::optional<Item> valueIn(const Scope &scope, QStringView key) const;
    void openScope(const Item &map);
    void closeScope();

    std::optional<Item> lookup(const QString &key) const;
    // Absent, or stored as none.
    static bool isNone(const std::optional<Item> &item);
    std::optional<qint64> integerFor(const QString &key, qint64 min, qint64 max);
    std::optional<double> numberFor(const QString &key);
    bool doublesFor(const QString &key, quint64 tag, int count, const char *what, double *out);
    std::optional<double> asDouble(const Item &item) const;
    bool isNumber(const Item &item) const;
    QVariant variantFor(const Item &item, int depth);
    QVariant objectAt(const Item &index, int depth);
    QVariant inlineValue(const Item &record, int depth);
    void failKind(const QString &key, const char *expected);

    QSet<QString> m_allowed;
    QByteArray m_data;
    const uchar *m_bytes = nullptr;
    // Where each record of "$objects" starts; an archive holds at most MaxInputBytes.
    std::vector<quint32> m_records;
    std::vector<Entry> m_entries;
    QList<Scope> m_scopes;
    QHash<qsizetype, QVariant> m_decoded;
    QSet<qsizetype> m_inProgress;
    QString m_error;
};
