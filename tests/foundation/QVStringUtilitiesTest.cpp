// Sort values of information fields: each rule must order texts the way a designer reads them
// (sub-channels after their channel, fine halves right after their coarse half, letters after
// plain numbers), and any text gives an ordinary number.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "foundation/QVStringUtilities.h"

TEST(QVStringUtilitiesTest, DecodesByFieldRule)
{
    // Worked values: "2.17" under dim is 2 * 256 + 17 = 529. Under chan a sub-channel adds 0.002
    // each, so "12.3" is 12.006, while "12.502" is 12 + 2 * 0.002 + 0.001 = 12.005. A leading
    // letter counts as its character code, so "A7" is 65 + 7/1000.
    const struct {
        QVariant value;
        QString key;
        double expected;
    } cases[] = {
        {"12@50", "dim", 12},     {"12@50", "chan", 12},      {"", "chan", 0},
        {"@50", "dim", 0},        {QVariant(), "num", 0},     {"2.17", "dim", 529},
        {"5 B", "dim", 20005},    {"12A", "dim", 12},         {"#5", "chan", 5},
        {"12.3", "chan", 12.006}, {"12.502", "chan", 12.005}, {"12.10", "chan", 12.02},
        {"12.", "chan", 12},      {"12", "chan", 12},         {7, "chan", 7},
        {2.5, "num", 2.5},        {"12.3", "num", 12.3f},     {"12A", "num", 12.01f},
        {"-5", "unit", -5},       {"#", "num", 35},           {"A7", "chan", 65.007f},
        {"B", "num", 66},         {" 5", "num", 32.005f},     {"A100", "num", 65.1f},
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so expectations with an f suffix
    // must keep it: 12.3f widened to double is not 12.3.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(QVStringUtilities::decodeNumericProperty(c.value, c.key), c.expected)
            << c.value.toString().toStdString() << " / " << c.key.toStdString();
}

TEST(QVStringUtilitiesTest, OrdersAsADesignerReads)
{
    const auto chan = [](const char *s) {
        return QVStringUtilities::decodeNumericProperty(QString(s), "chan");
    };
    // The three values are 12.004, 12.005 and 12.006.
    EXPECT_LT(chan("12.2"), chan("12.502"));
    EXPECT_LT(chan("12.502"), chan("12.3"));
    // "A" starts at 65, just above 64, and the number after a letter stays in the fraction: 65.1
    // for A100 is below 66 for B.
    EXPECT_LT(chan("64"), chan("A1"));
    EXPECT_LT(chan("A100"), chan("B1"));
}

TEST(QVStringUtilitiesTest, HugeAndOverflowingTextsStayOrdinary)
{
    for (const QString key : {"dim", "chan", "num"})
        for (const QString text :
             {"99999999999999999999", "-99999999999999999999.99999999999", "1e999", "99999999999 B",
              "99999999999.99999999999", "2.", ".", "-", "#", "Z1e999", "2147483647.2147483647"}) {
            const double v = QVStringUtilities::decodeNumericProperty(text, key);
            // NaN compares false with every number, which would break the ordering a sort depends
            // on.
            EXPECT_FALSE(std::isnan(v)) << text.toStdString();
        }
}
