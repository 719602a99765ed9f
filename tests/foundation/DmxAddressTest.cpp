// Universe notation and dimmer doubling as stored in plots and patch exports: 512 addresses to
// a universe, " A"/" B" sides taking alternate blocks of the doubling offset.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "foundation/ZQStringUtilities.h"

#include <limits>

TEST(DmxAddressTest, EncodesUniverseNotation)
{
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

    EXPECT_EQ(addressOnly("2.17@50"), 529);
    EXPECT_EQ(addressOnly("2.17"), 529);
    EXPECT_EQ(addressOnly("@50"), 0);
    EXPECT_EQ(decodeLastCharacterForDimmer("12 A"), 12);
    EXPECT_EQ(doublingOffset(), 20000);
    EXPECT_EQ(universeSeparator(), ".");
}
