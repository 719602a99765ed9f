#include "reports/QVLightCountItems.h"

#include "foundation/ZQStringUtilities.h"

void QVLightCountItems::setItems(const QList<QVLightCountItem> &items)
{
    _items.clear();
    _firstByName.clear();
    for (const QVLightCountItem &item : items)
        append(item);
}

void QVLightCountItems::addString(const QString &text)
{
    append(QVLightCountItem(text, 0));
}

void QVLightCountItems::append(const QVLightCountItem &item)
{
    const QString name = QVLightCountItem::stringBeforeBarWithString(item.item());
    if (!_firstByName.contains(name))
        _firstByName.insert(name, _items.size());
    _items.append(item);
}

void QVLightCountItems::countString(const std::optional<QString> &text, int increment)
{
    if (!text)
        return;
    const QString name = QVLightCountItem::stringBeforeBarWithString(*text);
    const auto found = _firstByName.constFind(name);
    if (found != _firstByName.cend()) {
        _items[*found].matches(*text, increment);
        return;
    }
    append(QVLightCountItem(*text, increment));
}

void QVLightCountItems::ifNotZeroCountString(const QString &text, int increment)
{
    if (!text.isNull() && leadingInteger(text) != 0)
        countString(text, increment);
}
