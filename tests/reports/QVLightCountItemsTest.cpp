// Guards the counted values of a count report: a value is counted under the first item with
// the same text before its "|", a text whose integer value is 0 is not counted, and counts
// stop at the integer limit instead of wrapping.
#include "reports/QVLightCountItems.h"

#include <gtest/gtest.h>

#include <limits>

TEST(QVLightCountItemsTest, CountsByTheTextBeforeTheBarUnlessZero)
{
    QVLightCountItems items;
    for (const char *text : {"12", "0", "abc", "12|A", "7", "12", "|3", "0.5", "-2"})
        items.ifNotZeroCountString(QLatin1String(text), 2);
    items.ifNotZeroCountString(QString(), 1);
    QStringList seen;
    for (const QVLightCountItem &item : items.items())
        seen.append(item.item() + QLatin1Char('=') + item.countString());
    EXPECT_EQ(seen, (QStringList{"12=6", "7=2", "-2=2"}));

    items.countString(std::nullopt, 1);
    items.countString(QStringLiteral("0"), 1);
    EXPECT_EQ(items.items().constLast().item(), QStringLiteral("0"));
    EXPECT_EQ(items.items().first().infoForKey(QStringLiteral("qty")), QStringLiteral("6"));
    EXPECT_EQ(items.items().first().infoForKey(QStringLiteral("item")), QStringLiteral("12"));
    EXPECT_EQ(items.items().first().infoForKey(QStringLiteral("use")), std::nullopt);

    QVLightCountItem big(QStringLiteral("1"), std::numeric_limits<int>::max() - 1);
    big.incrementCountBy(5);
    EXPECT_EQ(big.count(), std::numeric_limits<int>::max());
}
