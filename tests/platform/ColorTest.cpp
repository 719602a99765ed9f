// Colours keep their double components exactly (stored "%f" texts depend on it) through equality,
// calibrated-RGB conversion and archives; QColor is reached only for painting.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Color.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include "InlineValueArchive.h"

// Checks a colour value through its factories, component getters, conversions, blending, contrast
// rule and archives. Components are compared exactly where they must come back bit for bit, and
// within 1e-12 where hue or CMYK arithmetic may round. The tests share no state: each builds its
// own colours, and the hue and CMYK tables run a conversion one way and then back to RGB. The
// archive tests pass one good and one damaged record through the keyed reader.
TEST(ColorTest, HalfStaysExactlyHalf)
{
    // These components are sums of powers of two, so they have exact binary forms and a difference
    // can come only from the conversion.
    const Color c = Color::colorWithCalibratedRed(0.5, 0.25, 0.125, 0.5);
    const Color calibrated = c.colorUsingCalibratedRGB();
    EXPECT_EQ(calibrated, c);
    EXPECT_EQ(calibrated.redComponent(), 0.5);
    EXPECT_EQ(calibrated.alphaComponent(), 0.5);
    EXPECT_EQ(Color::colorWithCalibratedWhite(0.5), Color(0.5, 0.5, 0.5, 1));
    // The two colours differ in alpha alone, 0.5 against 1, so equality has to look at alpha too.
    EXPECT_NE(c, c.colorWithAlphaComponent(1));
    // Not clamped: stored texts may hold values outside 0..1.
    EXPECT_EQ(Color(1.5, -0.25, 0).redComponent(), 1.5);
}

TEST(ColorTest, HueSaturationBrightnessBothWays)
{
    // Hue is a fraction of a full turn. For (0.5, 0.25, 0.5) the brightness is the largest
    // component, 0.5, the saturation is (0.5 - 0.25) / 0.5 = 0.5, and the hue is 300 of 360
    // degrees, 5/6. Grey has no hue and is expected to give 0.
    struct Case {
        Color rgb;
        double h, s, b;
    } cases[] = {
        {Color(1, 0, 0), 0, 1, 1},          {Color(0, 1, 0), 1.0 / 3, 1, 1},
        {Color(0, 0, 1), 2.0 / 3, 1, 1},    {Color(0.5, 0.5, 0.5), 0, 0, 0.5},
        {Color(1, 0.5, 0), 1.0 / 12, 1, 1}, {Color(0.5, 0.25, 0.5), 5.0 / 6, 0.5, 0.5},
    };
    for (const Case &c : cases) {
        double h, s, b, a;
        c.rgb.getHue(&h, &s, &b, &a);
        EXPECT_NEAR(h, c.h, 1e-12);
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(b, c.b, 1e-12);
        EXPECT_EQ(a, 1);
        // The way back starts from the table's values, not the measured ones, so an error in
        // getHue cannot cancel one here.
        const Color back = Color::colorWithHue(c.h, c.s, c.b);
        EXPECT_NEAR(back.redComponent(), c.rgb.redComponent(), 1e-12);
        EXPECT_NEAR(back.greenComponent(), c.rgb.greenComponent(), 1e-12);
        EXPECT_NEAR(back.blueComponent(), c.rgb.blueComponent(), 1e-12);
    }
    EXPECT_EQ(Color::colorWithHue(1.0, 1, 1), Color(1, 0, 0)); // a full turn is red again
    EXPECT_EQ(Color::colorWithDeviceCyan(0, 1, 1, 0), Color(1, 0, 0));
    EXPECT_EQ(Color::colorWithDeviceCyan(0, 0, 0, 0.5), Color(0.5, 0.5, 0.5));
}

TEST(ColorTest, DeviceCMYKTurnsBackIntoTheColour)
{
    struct Case {
        Color rgb;
        double c, m, y, k;
    };
    // Black is 1 minus the largest component, and the inks share what is left. For (0.2, 0.4,
    // 0.8), black is 0.2, cyan (0.8 - 0.2) / 0.8 = 0.75 and magenta (0.8 - 0.4) / 0.8 = 0.5. Pure
    // black leaves nothing to divide by, so its inks must be 0.
    const Case cases[] = {
        {Color(0, 0, 0), 0, 0, 0, 1},
        {Color(1, 1, 1), 0, 0, 0, 0},
        {Color(1, 0, 0), 0, 1, 1, 0},
        {Color(0, 0.5, 0.5), 1, 0, 0, 0.5},
        {Color(0.2, 0.4, 0.8), 0.75, 0.5, 0, 0.2},
        {Color(2, -1, NAN), 0, 1, 1, 0}, // clamped first
    };
    for (const Case &c : cases) {
        double cyan, magenta, yellow, black, alpha;
        c.rgb.colorWithAlphaComponent(0.5).getCyan(&cyan, &magenta, &yellow, &black, &alpha);
        EXPECT_NEAR(cyan, c.c, 1e-12);
        EXPECT_NEAR(magenta, c.m, 1e-12);
        EXPECT_NEAR(yellow, c.y, 1e-12);
        EXPECT_NEAR(black, c.k, 1e-12);
        EXPECT_EQ(alpha, 0.5);
        // The row with red 2 was clamped to 1 on the way out and cannot come back, so it is left
        // out here.
        if (c.rgb.redComponent() <= 1) {
            const Color back = Color::colorWithDeviceCyan(cyan, magenta, yellow, black);
            EXPECT_NEAR(back.redComponent(), c.rgb.redComponent(), 1e-12);
            EXPECT_NEAR(back.greenComponent(), c.rgb.greenComponent(), 1e-12);
            EXPECT_NEAR(back.blueComponent(), c.rgb.blueComponent(), 1e-12);
        }
    }
}

TEST(ColorTest, BlendTowardWhite)
{
    const Color red(1, 0, 0, 0.5);
    EXPECT_EQ(red.blendedColorWithFraction(0, Color::whiteColor()), red);
    EXPECT_EQ(red.blendedColorWithFraction(1, Color::whiteColor()), Color::whiteColor());
    // Alpha is blended like the other components: (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(red.blendedColorWithFraction(0.5, Color::whiteColor()), Color(1, 0.5, 0.5, 0.75));
    // A fraction above 1 counts as 1; taken as it stands, it would give a green of 7.
    EXPECT_EQ(red.blendedColorWithFraction(7, Color::whiteColor()), Color::whiteColor());
}

TEST(ColorTest, QColorOnlyForPainting)
{
    const QColor q = Color(1, 0, 0.5, 1).toQColor();
    EXPECT_EQ(q.red(), 255);
    EXPECT_EQ(q.green(), 0);
    // QColor keeps integer components, so 0.5 is not exact. The tolerance is still far finer than
    // an eight-bit step of 1/255, about 0.004.
    EXPECT_NEAR(q.blueF(), 0.5, 1e-4);
    // Out-of-range and NaN components still paint as a valid colour.
    const QColor clamped = Color(2, -1, qQNaN(), 1).toQColor();
    EXPECT_TRUE(clamped.isValid());
    EXPECT_EQ(clamped.red(), 255);
    EXPECT_EQ(clamped.green(), 0);
    EXPECT_EQ(clamped.blue(), 0);
    EXPECT_EQ(Color::fromQColor(QColor(255, 0, 0)), Color(1, 0, 0, 1));
}

TEST(ColorTest, ArchiveRoundTripIsExact)
{
    // Neither 0.1 nor 1/3 has an exact binary form, so a detour through single precision would
    // change them.
    const Color c(0.5, 0.1, 1.0 / 3, 0.5);
    QVariantMap map;
    map.insert(QStringLiteral("stroke"), QVariant::fromValue(c));
    const auto data = KeyedArchiver::archivedData(map);
    ASSERT_TRUE(data.has_value());
    const auto result = KeyedUnarchiver::unarchivedObject(*data, {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const Color back = result.value.toMap().value(QStringLiteral("stroke")).value<Color>();
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.redComponent(), 0.5);
    EXPECT_EQ(KeyedArchiver::archivedData(map), data); // same colour, same bytes
}

TEST(ColorTest, DamagedArchivedColourFails)
{
    QCborMap record;
    record.insert(QStringLiteral("$class"), QStringLiteral("Color"));
    // Text stands where a number is expected; the read must fail instead of giving a colour with a
    // blank red.
    record.insert(QStringLiteral("r"), QStringLiteral("red"));
    const auto result = KeyedUnarchiver::unarchivedObject(archiveWithInlineValue(record), {});
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.value.isValid());
}

TEST(ColorTest, ContrastRatioAndReadableShades)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so 1.05 / 0.05 = 21
    // is the largest it gets.
    EXPECT_NEAR(Color::contrastRatio(Color::blackColor(), Color::whiteColor()), 21.0, 1e-9);
    EXPECT_NEAR(Color::contrastRatio(Color(1, 0, 0), Color(1, 0, 0)), 1.0, 1e-9);
    // The WCAG reference grey: #767676 on white is just above 4.5.
    EXPECT_NEAR(Color::contrastRatio(Color(118 / 255.0, 118 / 255.0, 118 / 255.0), Color::whiteColor()), 4.54,
                0.01);

    const Color white = Color::whiteColor(), dark(0.16, 0.16, 0.16), mid(0.5, 0.5, 0.5);
    const struct {
        Color color, background;
        bool kept;     // already readable: returned unchanged
        bool lightens; // otherwise moved toward white
    } cases[] = {
        {Color::blackColor(), white, true, false},
        {Color(1, 0, 0), white, false, false}, // pure red is 4.0:1 on white
        {Color(1, 1, 0), white, false, false},
        {Color(1, 0, 0), dark, false, true},
        {Color::blackColor(), dark, false, true},
        {Color(1, 1, 0), dark, true, false},
        // White cannot reach 4.5 on mid grey, so it must cross to the dark side.
        {white, mid, false, false},
    };
    for (const auto &c : cases) {
        const Color shade = c.color.readableOn(c.background);
        EXPECT_GE(Color::contrastRatio(shade, c.background), 4.5);
        if (c.kept) {
            EXPECT_EQ(shade, c.color);
        } else {
            EXPECT_NE(shade, c.color);
            // Without lightening, the luminance must not rise. White on mid grey reaches about
            // 3.98:1 and black about 5.28:1, so that row has to end darker.
            EXPECT_EQ(shade.relativeLuminance() > c.color.relativeLuminance(), c.lightens);
        }
        EXPECT_EQ(shade.alphaComponent(), c.color.alphaComponent());
    }
}
