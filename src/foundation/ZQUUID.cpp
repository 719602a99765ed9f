#include "foundation/ZQUUID.h"

#include "foundation/ZQCountMessage.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

ZEPHLOT_REGISTER_ARCHIVABLE(ZQUUID)

namespace
{
const QString archiveKey = QStringLiteral("uidata");
}

ZQUUID::ZQUUID() : _uuid(QUuid::createUuid()) {}

std::shared_ptr<ZQUUID> ZQUUID::zquuid()
{
    return std::make_shared<ZQUUID>();
}

std::shared_ptr<ZQUUID> ZQUUID::zquuidWithString(const QString &text)
{
    const QUuid uuid = QUuid::fromString(text);
    // QUuid answers the nil identifier for text it cannot read; nil counts only when spelt out.
    if (uuid.isNull() &&
        QUuid::fromString(QString(text).replace(QLatin1Char('0'), QLatin1Char('1'))).isNull())
        return nullptr;
    return std::make_shared<ZQUUID>(uuid);
}

std::shared_ptr<ZQUUID> ZQUUID::zquuidWithData(const QByteArray &data)
{
    if (data.size() < 16)
        return nullptr;
    return std::make_shared<ZQUUID>(QUuid::fromRfc4122(data.left(16)));
}

QString ZQUUID::generateUUIDString()
{
    return ZQUUID().stringValue();
}

QString ZQUUID::stringValue() const
{
    return _uuid.toString(QUuid::WithoutBraces).toUpper();
}

QByteArray ZQUUID::data() const
{
    return _uuid.toRfc4122();
}

void ZQUUID::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(data()), archiveKey);
}

bool ZQUUID::initWithCoder(KeyedUnarchiver &coder)
{
    const QByteArray bytes = coder.decodeDataForKey(archiveKey);
    if (coder.failed())
        return false;
    if (bytes.size() < 16) {
        static const ZQCountMessage shortIdentifier{
            QStringLiteral("An identifier holds %1 byte instead of 16."),
            QStringLiteral("An identifier holds %1 bytes instead of 16.")};
        coder.failWithError(shortIdentifier.arg(bytes.size()));
        return false;
    }
    _uuid = QUuid::fromRfc4122(bytes.left(16));
    return true;
}
