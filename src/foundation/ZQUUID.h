#pragma once

#include "platform/Archivable.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>

// An immutable RFC 4122 identifier. Instruments carry one as their lasting identity: XML files
// store the text form, binary plots the 16 bytes. Holders share the object; two objects name
// the same identifier only by isEqualToZQUUID (object identity is pointer identity).
class ZQUUID : public Archivable
{
public:
    // A fresh identifier.
    ZQUUID();
    explicit ZQUUID(const QUuid &uuid) : _uuid(uuid) {}

    static std::shared_ptr<ZQUUID> zquuid();
    // Null when the text is not the 36-character form (braces are tolerated).
    static std::shared_ptr<ZQUUID> zquuidWithString(const QString &text);
    // Null unless the data holds at least 16 bytes; the first 16 are the identifier.
    static std::shared_ptr<ZQUUID> zquuidWithData(const QByteArray &data);
    static QString generateUUIDString();

    const QUuid &uuidref() const { return _uuid; }
    // Upper-case hexadecimal in groups of 8-4-4-4-12.
    QString stringValue() const;
    // The 16 bytes in text order.
    QByteArray data() const;
    bool isEqualToZQUUID(const ZQUUID &other) const { return _uuid == other._uuid; }

    // The 16 bytes as data under "uidata"; data shorter than 16 bytes fails the read.
    static inline const QString ClassName = QStringLiteral("ZQUUID");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    QUuid _uuid;
};
