#include "foundation/ZQPropertiesListItem.h"

#include "foundation/ZQStringUtilities.h"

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
    return escapeForPropertyList(_key) + QLatin1Char('=') + escapeForPropertyList(_property);
}
