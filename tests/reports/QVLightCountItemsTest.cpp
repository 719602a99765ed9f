// Guards the counted values of a count report: a value is counted under the first item with
// the same text before its "|", a text whose integer value is 0 is not counted, counts stop at
// the integer limit instead of wrapping, and items sort as plain text.
#include "reports/QVLightCountItems.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
QStringList seen(const QVLightCountItems &items)
{
    QStringList texts;
    for (const QVLightCountItemRef &item : items.items())
        texts.append(item->item() + QLatin1Char('=') + item->countString());
    return texts;
}
} // namespace

TEST(QVLightCountItemsTest, CountsByTheTextBeforeTheBarUnlessZero)
{
    QVLightCountItems items;
    for (const char *text : {"12", "0", "abc", "12|A", "7", "12", "|3", "0.5", "-2"})
        items.ifNotZeroCountString(QLatin1String(text), 2);
    items.ifNotZeroCountString(QString(), 1);
    EXPECT_EQ(seen(items), (QStringList{"12=6", "7=2", "-2=2"}));

    items.countString(std::nullopt, 1);
    items.countString(QStringLiteral("0"), 1);
    EXPECT_EQ(items.items().constLast()->item(), QStringLiteral("0"));
    EXPECT_EQ(items.items().first()->infoForKey(QStringLiteral("qty")), QStringLiteral("6"));
    EXPECT_EQ(items.items().first()->infoForKey(QStringLiteral("item")), QStringLiteral("12"));
    EXPECT_TRUE(items.items().first()->infoForKey(QStringLiteral("use")).isNull());

    QVLightCountItem big(QStringLiteral("1"), std::numeric_limits<int>::max() - 1);
    big.incrementCountBy(5);
    EXPECT_EQ(big.count(), std::numeric_limits<int>::max());
}

TEST(QVLightCountItemsTest, SortsAsPlainTextAndKeepsMatchingAfterwards)
{
    QVLightCountItems items;
    for (const char *text : {"amber", "9", "Blue", "10", "A|x", "A|y"})
        items.countString(QString::fromLatin1(text), 1);
    items.sort();
    EXPECT_EQ(seen(items), (QStringList{"10=1", "9=1", "A|x=2", "Blue=1", "amber=1"}));
    // Counting after the sort still finds each item.
    items.countString(QStringLiteral("Blue"), 3);
    items.countString(QStringLiteral("A|z"), 1);
    EXPECT_EQ(seen(items), (QStringList{"10=1", "9=1", "A|x=3", "Blue=4", "amber=1"}));
}
