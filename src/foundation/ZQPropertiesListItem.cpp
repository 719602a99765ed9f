/*
 * Holds the pair behind one line of properties text, copies it, writes it out and archives its two
 * strings.
 */
#include "foundation/ZQPropertiesListItem.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

ZEPHLOT_REGISTER_ARCHIVABLE(ZQPropertiesListItem)

std::shared_ptr<ZQPropertiesListItem> ZQPropertiesListItem::propertiesListItemWithKey(const QString &key,
                                                                                      const QString &property)
{
    return std::make_shared<ZQPropertiesListItem>(key, property);
}

std::shared_ptr<ZQPropertiesListItem> ZQPropertiesListItem::copy() const
{
    return propertiesListItemWithKey(_key, _property);
}

QString ZQPropertiesListItem::propertiesListString() const
{
    // Each side is escaped before the bare equals sign goes between them, so key a=b with property
    // c;d gives a\=b=c\;d.
    return escapeForPropertyList(_key) + QLatin1Char('=') + escapeForPropertyList(_property);
}

void ZQPropertiesListItem::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(_property, QStringLiteral("p"));
    coder.encodeObject(_key, QStringLiteral("k"));
}

bool ZQPropertiesListItem::initWithCoder(KeyedUnarchiver &coder)
{
    _property = coder.decodeStringForKey(QStringLiteral("p"));
    _key = coder.decodeStringForKey(QStringLiteral("k"));
    // Both fields are assigned before the coder is asked, so a false result can leave the item
    // changed.
    return !coder.failed();
}
