// The writers' number text: what QString::asprintf("%f") gives, including where the C library
// would round differently, and 0 for what is not finite; negative zero keeps its sign, as the
// C library gives it, so that "-0.000000" read from a file is written back unchanged.
#include "platform/FixedText.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

TEST(FixedTextTest, HardValues)
{
    const std::pair<double, const char *> cases[] = {
        {0, "0.000000"},
        {-0.0, "-0.000000"},
        {-0.0000001, "-0.000000"},
        {0.0000005, "0.000000"},
        {1.5, "1.500000"},
        {-0.25, "-0.250000"},
        {0.1234567, "0.123457"},
        {0.1, "0.100000"},
        // Exact ties go away from zero, where the C library would go to even.
        {0.0078125, "0.007813"},
        {-0.0078125, "-0.007813"},
        {0.0234375, "0.023438"},
        {35184372088832.0078125, "35184372088832.007813"},
        {1.0000005, "1.000001"},
        {999999.9999996, "1000000.000000"},
        {1e20, "100000000000000000000.000000"},
        {1e60, "999999999999999949387135297074018866963645011013410073083904.000000"},
        {std::numeric_limits<double>::denorm_min(), "0.000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0.000000"},
        {std::numeric_limits<double>::infinity(), "0.000000"},
        {-std::numeric_limits<double>::infinity(), "0.000000"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FixedText::text(value), QString::fromLatin1(text)) << text;
    // The largest double fills the room it is given.
    const QString largest = FixedText::text(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 309 + 7);
    EXPECT_LE(largest.size(), FixedText::MaxChars);
}

TEST(FixedTextTest, AgreesWithQtFormatting)
{
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 40000; ++i) {
        double value = 0;
        switch (i % 4) {
        case 0: { // any bit pattern: tiny, huge, NaN and infinities among them
            const quint64 bits = random();
            std::memcpy(&value, &bits, sizeof value);
            break;
        }
        case 1: // ties and their neighbours
            value = double(qint64(random() % (quint64(1) << 40)) * 2 + 1) / 128 * (random() & 1 ? 1 : -1);
            if (i % 8 == 1)
                value = std::nextafter(value, i % 16 == 1 ? 0.0 : 1e300);
            break;
        case 2: // plot coordinates in millionths
            value = double(qint64(random() % 2000000001) - 1000000000) / 1e6;
            break;
        default:
            value = std::ldexp(double(random() >> 11), -int(random() % 80));
            break;
        }
        const double written = std::isfinite(value) ? value : 0.0;
        if (written == 0 && std::signbit(written))
            continue;
        ASSERT_EQ(FixedText::text(value), QString::asprintf("%f", written)) << value;
    }
}

TEST(FixedTextTest, JoinedAgreesWithQtFormatting)
{
    const double huge = std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FixedText::joined({0.1, -0.0078125, 1, 0.5}, " , "),
              QString::asprintf("%f , %f , %f , %f", 0.1, -0.0078125, 1.0, 0.5));
    // Longest values overflow no buffer, however many there are.
    EXPECT_EQ(FixedText::joined({huge, -huge, huge, -huge, huge}, ", "),
              QString::asprintf("%f, %f, %f, %f, %f", huge, -huge, huge, -huge, huge));
    EXPECT_EQ(FixedText::joined({nan, 2}, ", "), QStringLiteral("0.000000, 2.000000"));
    EXPECT_EQ(FixedText::joined({}, ", "), QString());
}
