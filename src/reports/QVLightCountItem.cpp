/*
 * Holds one counted value and decides whether another text counts as the same: both are cut at
 * their first bar and compared exactly, so "Red|1" and "Red|2" share an item.
 */
#include "reports/QVLightCountItem.h"

#include <algorithm>
#include <limits>

void QVLightCountItem::incrementCountBy(int increment)
{
    // Counts are summed over every instrument of a plot; they stop at the limit.
    const qint64 sum = qint64(_count) + increment;
    _count = int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString QVLightCountItem::stringBeforeBarWithString(const QString &text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    // Above 0, not from 0: "|x" stays whole instead of becoming empty, as does a text without a
    // bar.
    return bar > 0 ? text.left(bar) : text;
}

bool QVLightCountItem::matches(const QString &text, int increment)
{
    if (stringBeforeBarWithString(text) != stringBeforeBarWithString(_item))
        return false;
    incrementCountBy(increment);
    return true;
}

QString QVLightCountItem::infoForKey(const QString &key) const
{
    if (key == QLatin1String("qty"))
        return countString();
    if (key == QLatin1String("item"))
        return _item;
    return QString();
}
