// Universe notation and dimmer doubling as stored in plots and patch exports: 512 addresses to
// a universe, " A"/" B" sides taking alternate blocks of the doubling offset.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "foundation/DimmerPreferencesScope.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/UserDefaults.h"

#include <limits>

// Checks the conversions between a running DMX address and its text, using tables of inputs with
// their expected results. The first tests use the default separator and doubling offset; the later
// ones change both through a fixture that removes the preferences afterwards. The functions look
// the two values up at each call unless a DimmerPreferencesScope is alive, in which case they keep
// to the values it started with.
TEST(DmxAddressTest, EncodesUniverseNotation)
{
    // The text is (address - 1) / 512 + 1, the separator, then (address - 1) % 512 + 1: 1025 gives
    // 3 and 1. Addresses up to 512, zero and negative ones are written plainly.
    const struct {
        qint64 address;
        QString text;
    } cases[] = {{512, "512"},    {513, "2.1"},
                 {1024, "2.512"}, {1025, "3.1"},
                 {2048, "4.512"}, {0, "0"},
                 {-5, "-5"},      {std::numeric_limits<qint64>::max(), "18014398509481984.511"}};
    for (const auto &c : cases)
        EXPECT_EQ(ZQStringUtilities::encodeUniverseNotation(c.address), c.text) << c.address;
}

TEST(DmxAddressTest, DecodesDimmerTexts)
{
    // "2.17" is (2 - 1) * 512 + 17 = 529, and an empty universe counts as 0, so ".5" is -512 + 5 =
    // -507. With a side, each full block of 20000 numbers adds another 20000 and B adds 20000
    // more: "20001 A" is 40001 and "20001 B" is 60001. Zero falls in the block before the first,
    // hence -20000 for "0 A". Results beyond the int range stop at its ends.
    const struct {
        QString text;
        int address;
    } cases[] = {
        {"2.17", 529},
        {"1.512", 512},
        {"2.512", 1024},
        {"3.0", 1024},
        {".5", -507},
        {"0.5", -507},
        {"1.2.3", 2},
        {"12A", 12},
        {"12b", 12},
        {"12", 12},
        {"5 A", 5},
        {"5 B", 20005},
        {"20000 A", 20000},
        {"20000 B", 40000},
        {"20001 A", 40001},
        {"20001 B", 60001},
        {"0 A", -20000},
        {"0 B", 0},
        {"12 A", 12},
        {"", 0},
        {"2.", 512},
        {" A", -20000},
        {"1e999", std::numeric_limits<int>::max()},
        {"99999999999.99999999999", std::numeric_limits<int>::max()},
        {"-99999999999.5", std::numeric_limits<int>::min()},
        {"99999999999 B", std::numeric_limits<int>::max()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeDimmerString(c.text), c.address) << c.text.toStdString();

    // The part before "@" is decoded; with nothing before it the result is 0.
    EXPECT_EQ(addressOnly("2.17@50"), 529);
    EXPECT_EQ(addressOnly("2.17"), 529);
    EXPECT_EQ(addressOnly("@50"), 0);
    EXPECT_EQ(decodeLastCharacterForDimmer("12 A"), 12);
    EXPECT_EQ(doublingOffset(), 20000);
    EXPECT_EQ(universeSeparator(), ".");
}

namespace
{
// Sets preferences for one test and removes them afterwards.
class DmxPreferencesTest : public ::testing::Test
{
protected:
    void set(const QVariant &value, const QString &key)
    {
        UserDefaults::standard().setObject(value, key);
        // Remembered so that TearDown can remove it; a key set repeatedly is listed repeatedly.
        keys.append(key);
    }
    void TearDown() override
    {
        for (const QString &key : keys)
            UserDefaults::standard().removeObjectForKey(key);
    }
    QStringList keys;
};
} // namespace

TEST_F(DmxPreferencesTest, UniverseSeparatorIsReadAtEveryCall)
{
    set(":", "universeSeparator");
    EXPECT_EQ(ZQStringUtilities::encodeUniverseNotation(1025), "3:1");
    EXPECT_EQ(decodeDimmerString("3:1"), 1025);
    set("-", "universeSeparator");
    EXPECT_EQ(decodeDimmerString("2-17"), 529);
    // The dot no longer separates anything, so reading stops there and leaves 2.
    EXPECT_EQ(decodeDimmerString("2.17"), 2);
    set(",", "universeSeparator");
    EXPECT_EQ(decodeDimmerString("2.17"), 2);
    // An empty separator occurs in no text.
    set("", "universeSeparator");
    // Universe 2 and address 1 are written with nothing between them.
    EXPECT_EQ(ZQStringUtilities::encodeUniverseNotation(513), "21");
    EXPECT_EQ(decodeDimmerString("2.17"), 2);
}

TEST_F(DmxPreferencesTest, DoublingOffset)
{
    // A leading whole number is enough, so "250x" gives 250. Text without one, zero and negative
    // values fall back to 20000.
    const struct {
        QVariant preference;
        int offset;
    } cases[] = {{"abc", 20000}, {"0", 20000}, {"-5", 20000}, {"100", 100}, {"250x", 250}, {1000, 1000}};
    for (const auto &c : cases) {
        set(c.preference, "doubling_offset");
        EXPECT_EQ(doublingOffset(), c.offset) << c.preference.toString().toStdString();
    }
    set("100", "doubling_offset");
    EXPECT_EQ(decodeDimmerString("5 B"), 105);
    // With an offset of 100, number 101 opens the second block: 101 + 100 = 201.
    EXPECT_EQ(decodeDimmerString("101 A"), 201);
    set("1", "doubling_offset");
    // With an offset of 1 each number is a block of its own, so the shift nearly doubles the
    // number and leaves the int range at both ends.
    EXPECT_EQ(decodeDimmerString("2147483647 B"), std::numeric_limits<int>::max());
    EXPECT_EQ(decodeDimmerString("-2147483648 A"), std::numeric_limits<int>::min());
}

// A build holds the values it started with; the next build reads the changed preferences.
TEST_F(DmxPreferencesTest, ScopeHoldsTheValuesOfOneBuild)
{
    set(":", "universeSeparator");
    set("100", "doubling_offset");
    {
        const DimmerPreferencesScope build;
        set("-", "universeSeparator");
        set("300", "doubling_offset");
        EXPECT_EQ(decodeDimmerString("3:1"), 1025);
        EXPECT_EQ(decodeDimmerString("5 B"), 105);
        {
            // An inner scope keeps the outer one's values, and ending it releases nothing.
            const DimmerPreferencesScope inner;
            EXPECT_EQ(universeSeparator(), ":");
        }
        // Checked after the inner scope has ended, while the outer one must still hold its values.
        EXPECT_EQ(ZQStringUtilities::encodeUniverseNotation(1025), "3:1");
        EXPECT_EQ(doublingOffset(), 100);
    }
    EXPECT_EQ(universeSeparator(), "-");
    EXPECT_EQ(decodeDimmerString("3-1"), 1025);
    EXPECT_EQ(doublingOffset(), 300);
    const DimmerPreferencesScope next;
    EXPECT_EQ(ZQStringUtilities::encodeUniverseNotation(1025), "3-1");
}
