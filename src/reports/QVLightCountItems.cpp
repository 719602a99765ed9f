/*
 * Tallies texts into items and hands them out as report rows behind an optional heading. A hash
 * from the part of a text before its bar to the place of its first item turns each count into a
 * lookup. Appending keeps the hash up to date; sorting or replacing the list only marks it stale,
 * and the next count builds it again.
 */
#include "reports/QVLightCountItems.h"

#include "document/QVReport.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQSystemLog.h"

#include <algorithm>

void QVLightCountItems::setItems(const QList<QVLightCountItemRef> &items)
{
    _items.clear();
    _items.reserve(items.size());
    for (const QVLightCountItemRef &item : items)
        if (item)
            _items.append(item);
    // Indexed when counting asks for it: a list that is only shown needs no index.
    _firstByName.clear();
    _indexed = false;
}

void QVLightCountItems::addString(const QString &text)
{
    append(QVLightCountItem::countItemWithString(text, 0));
}

void QVLightCountItems::append(const QVLightCountItemRef &item)
{
    // The size before the append is the new item's place. While the index is stale nothing is
    // entered, since reindex() will find the item in the list.
    if (_indexed) {
        const QString name = QVLightCountItem::stringBeforeBarWithString(item->item());
        if (!_firstByName.contains(name))
            _firstByName.insert(name, _items.size());
    }
    _items.append(item);
}

void QVLightCountItems::reindex()
{
    _indexed = true;
    _firstByName.clear();
    // Going forward and keeping the first entry, "Red|1" at 0 and "Red|2" at 3 leave "Red" at 0.
    for (qsizetype i = 0; i < _items.size(); ++i) {
        const QString name = QVLightCountItem::stringBeforeBarWithString(_items.at(i)->item());
        if (!_firstByName.contains(name))
            _firstByName.insert(name, i);
    }
}

void QVLightCountItems::countString(const std::optional<QString> &text, int increment)
{
    // Only an absent or null text is dropped; an empty one is counted like any other.
    if (!text || text->isNull())
        return;
    if (!_indexed)
        reindex();
    const QString name = QVLightCountItem::stringBeforeBarWithString(*text);
    const auto found = _firstByName.constFind(name);
    if (found != _firstByName.cend()) {
        // The names are equal by the lookup, so this adds the increment; the item keeps the text
        // it was first seen with.
        _items[*found]->matches(*text, increment);
        return;
    }
    append(QVLightCountItem::countItemWithString(*text, increment));
}

void QVLightCountItems::ifNotZeroCountString(const QString &text, int increment)
{
    if (!text.isNull() && leadingInteger(text) != 0)
        countString(text, increment);
}

void QVLightCountItems::sort()
{
    std::stable_sort(_items.begin(), _items.end(),
                     [](const QVLightCountItemRef &a, const QVLightCountItemRef &b) { return *a < *b; });
    // The places in the hash no longer hold after the items have moved.
    _indexed = false;
}

bool QVLightCountItems::containsNumericItem(qint64 number) const
{
    return std::any_of(_items.cbegin(), _items.cend(), [number](const QVLightCountItemRef &item) {
        return leadingInt(item->item()) == number;
    });
}

void QVLightCountItems::printItems() const
{
    for (const QVLightCountItemRef &item : _items)
        zqSystemLog(QStringLiteral("#: ") + item->item());
}

void QVLightCountItems::addRowOfHeadingsForReport(const QVReport &report)
{
    auto row = std::make_shared<QVReportRow>();
    // Each title is stored under its column's identifier, so it appears in the column it names.
    for (const QVReportColumnRef &column : report.columns())
        row->setInfo(report.headerStringForColumnKey(column->identifier()), column->identifier());
    _heading = row;
}

QList<QVReportRowRef> QVLightCountItems::rows() const
{
    QList<QVReportRowRef> rows;
    rows.reserve(_items.size() + 1);
    if (_heading)
        rows.append(_heading);
    for (const QVLightCountItemRef &item : _items)
        rows.append(item);
    return rows;
}
