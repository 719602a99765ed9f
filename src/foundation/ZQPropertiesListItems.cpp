/*
 * Keeps shared items in order and finds one by walking from the front, so among duplicate keys the
 * first answers and later ones stay untouched. Adding another list appends copies of its items,
 * while merging passes their texts through setProperty. Both text forms come from one joining
 * routine and differ only in the separator. The archive holds the items as a single array, and
 * reading it back fails on an element of another class.
 */
#include "foundation/ZQPropertiesListItems.h"

#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

ZEPHLOT_REGISTER_ARCHIVABLE(ZQPropertiesListItems)

namespace
{
const QString itemsKey = QStringLiteral("items");
}

std::shared_ptr<ZQPropertiesListItems> ZQPropertiesListItems::propertiesListItems()
{
    return std::make_shared<ZQPropertiesListItems>();
}

std::shared_ptr<ZQPropertiesListItems> ZQPropertiesListItems::copy() const
{
    auto out = propertiesListItems();
    out->addItemsFromPropertiesListItems(*this);
    return out;
}

void ZQPropertiesListItems::addItemsFromPropertiesListItems(const ZQPropertiesListItems &other)
{
    // Copied first so that a list can add itself.
    const QList<Item> items = other.plarr;
    // The copies are separate objects, so a later edit in one list doesn't show in the other.
    for (const Item &item : items)
        plarr.append(item->copy());
}

void ZQPropertiesListItems::mergeItemsFromPropertiesListItems(const ZQPropertiesListItems &other)
{
    // Applied in order, so the last duplicate wins: merging a=1 and a=2 into an empty list leaves
    // the single item a=2.
    const QList<Item> items = other.plarr;
    for (const Item &item : items)
        setProperty(item->property(), item->key());
}

ZQPropertiesListItems::Item ZQPropertiesListItems::propertyListItemForKey(const QString &key) const
{
    for (const Item &item : plarr)
        if (item->key() == key)
            return item;
    return nullptr;
}

std::optional<QString> ZQPropertiesListItems::propertyForKey(const QString &key) const
{
    const Item item = propertyListItemForKey(key);
    // No value means the key is absent; a key with an empty property gives an empty string
    // instead.
    if (!item)
        return std::nullopt;
    return item->property();
}

void ZQPropertiesListItems::addProperty(const QString &property, const QString &key)
{
    plarr.append(ZQPropertiesListItem::propertiesListItemWithKey(key, property));
}

void ZQPropertiesListItems::addNewProperty()
{
    addProperty(QString(), QString());
}

void ZQPropertiesListItems::setProperty(const QString &property, const QString &key)
{
    // The item is changed in place, so anyone else who shares it sees the new text.
    if (const Item item = propertyListItemForKey(key))
        item->setProperty(property);
    else
        addProperty(property, key);
}

QString ZQPropertiesListItems::propertyListString() const
{
    return joined(QLatin1Char('\n'));
}

QString ZQPropertiesListItems::parameterListString() const
{
    return joined(QLatin1Char(';'));
}

QString ZQPropertiesListItems::joined(QChar separator) const
{
    QString out;
    for (qsizetype i = 0; i < plarr.size(); ++i) {
        if (i > 0)
            out += separator;
        out += plarr[i]->propertiesListString();
    }
    return out;
}

void ZQPropertiesListItems::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList list;
    list.reserve(plarr.size());
    for (const Item &item : plarr)
        list.append(archivableVariant(item));
    coder.encodeObject(list, itemsKey);
}

bool ZQPropertiesListItems::initWithCoder(KeyedUnarchiver &coder)
{
    // Reading replaces what the list held. A missing array counts as an empty list unless the
    // coder itself has failed.
    plarr.clear();
    const QVariantList list = coder.decodeArrayForKey(itemsKey).value_or(QVariantList());
    for (const QVariant &value : list) {
        Item item = archivableCast<ZQPropertiesListItem>(value);
        if (!item) {
            // Items decoded before this one stay in plarr, so the list is not to be used after a
            // false result.
            coder.failWithError(QStringLiteral("A property list holds something other than a property."));
            return false;
        }
        plarr.append(std::move(item));
    }
    return !coder.failed();
}

QSet<QString> ZQPropertiesListItems::archiveClasses()
{
    return {ZQPropertiesListItems::ClassName, ZQPropertiesListItem::ClassName};
}
