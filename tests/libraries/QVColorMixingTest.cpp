// Colour mixing: emitter levels give the calibrated colours of each model (weights, red
// reduction, boosts), and colours give levels through the hue bands, each model answering its
// subindices in a fixed order with every level in 0..100.
#include "ColorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The expected colours are rounded to about four decimals, hence the tolerance. Alpha is compared
// exactly, because mixing must give an opaque colour.
void expectColor(const Color &actual, const Color &expected, const char *name)
{
    EXPECT_NEAR(actual.redComponent(), expected.redComponent(), 1e-4) << name;
    EXPECT_NEAR(actual.greenComponent(), expected.greenComponent(), 1e-4) << name;
    EXPECT_NEAR(actual.blueComponent(), expected.blueComponent(), 1e-4) << name;
    EXPECT_EQ(actual.alphaComponent(), 1) << name;
}

QList<qint64> subindices(const QList<QVIndexedLevelRef> &levels)
{
    QList<qint64> result;
    for (const auto &level : levels)
        result << level.index();
    return result;
}

QList<double> percents(const QList<QVIndexedLevelRef> &levels)
{
    QList<double> result;
    for (const auto &level : levels)
        result << level.level();
    return result;
}

// The size is asserted first so that the loop cannot read past the shorter list. A failure leaves
// only this helper, so the calling test goes on with its next case.
void expectLevels(const QList<QVIndexedLevelRef> &actual, const QList<double> &expected, const char *name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i].level(), expected[i], 0.005) << name << " at " << i;
}

using Forward = std::function<Color(const QList<double> &, bool)>;
using Inverse = std::function<QList<QVIndexedLevelRef>(const Color &)>;
} // namespace

TEST(QVColorMixingTest, LevelsGiveTheCalibratedColours)
{
    // One row gives a model, its emitter levels from 0 to 1 in that model's own order, and the
    // colour they mix to.
    struct Case {
        const char *name;
        Forward mix;
        QList<double> levels;
        Color color;
    };
    // The position of an emitter depends on the model: red comes first in RGBA and last in the
    // seven-colour models, where white or lime may come first. Shorter lists are filled up with 0.
    // In "RGBAW white and red" the result fits a red sum of 1.75 scaled back to 1, which leaves 1
    // / 1.75 = 0.5714 for green and blue.
    const Case cases[] = {
        {"RGBA red", QVColorLibrary::colorWithRGBA, {1, 0, 0, 0}, Color(0.75, 0, 0)},
        {"RGBA amber", QVColorLibrary::colorWithRGBA, {0, 0, 0, 1}, Color(0.92, 0.552, 0)},
        {"RGBA all", QVColorLibrary::colorWithRGBA, {1, 1, 1, 1}, Color(1, 0.9293, 0.2994)},
        {"RGBA missing levels count 0", QVColorLibrary::colorWithRGBA, {0, 1}, Color(0, 1, 0)},
        {"RGBA negative levels count 0", QVColorLibrary::colorWithRGBA, {-1, 0.5, 0, 0}, Color(0, 0.5, 0)},
        {"RGBW white", QVColorLibrary::colorWithRGBW, {0, 0, 0, 1}, Color(1, 1, 1)},
        {"RGBW blue", QVColorLibrary::colorWithRGBW, {0, 0, 1, 0}, Color(0, 0, 0.4)},
        {"RGBAW white and red", QVColorLibrary::colorWithRGBAW, {1, 0, 0, 0, 1}, Color(1, 0.5714, 0.5714)},
        {"seven red", QVColorLibrary::colorWithSevenColors, {0, 0, 0, 0, 0, 0, 1}, Color(0.5934, 0, 0.1052)},
        // Red leads above 1: green is reduced instead of red.
        {"seven red and amber",
         QVColorLibrary::colorWithSevenColors,
         {0, 0.5, 0, 0, 0, 0, 1},
         Color(1, 0.1632, 0.1017)},
        // Blue leads above 1: red reduced, blue boosted (and clipped).
        {"seven blue and indigo",
         QVColorLibrary::colorWithSevenColors,
         {0, 0, 0, 0, 1, 0.9, 0},
         Color(0.1095, 0, 1)},
        // Cyan leads: green and blue boosted.
        {"seven cyan and green",
         QVColorLibrary::colorWithSevenColors,
         {0, 0, 0.9, 1, 0, 0, 0},
         Color(0, 1, 0.2824)},
        {"seven-plus white", QVColorLibrary::colorWithSevenColorsPlus, {1}, Color(0.7749, 0.861, 0.861)},
        {"seven-two lime", QVColorLibrary::colorWithSevenColorsTwo, {1}, Color(0.65, 1, 0.65)},
        // Below 1 the seven-LED-two model leaves red alone.
        {"seven-two red",
         QVColorLibrary::colorWithSevenColorsTwo,
         {0, 0, 0, 0, 0, 0, 1},
         Color(0.8364, 0, 0.13345)},
        {"RGBAWV white", QVColorLibrary::colorWithRGBAWV, {1}, Color(0.7749, 0.861, 0.861)},
        {"RGBAWV red", QVColorLibrary::colorWithRGBAWV, {0, 0, 0, 0, 0, 1}, Color(0.7970, 0, 0.1413)},
        {"all off", QVColorLibrary::colorWithSevenColors, {}, Color(0, 0, 0)},
    };
    // The false leaves brightness alone, so a half-lit green stays at 0.5 and is not raised to 1.
    for (const Case &c : cases)
        expectColor(c.mix(c.levels, false), c.color, c.name);

    // Warm and cool swap red and blue and share the same green. The warm red of 0.9736 equals 0.67
    // * 1 + 0.33 * 0.92, and its blue of 0.9464 equals 0.67 * 0.92 + 0.33 * 1.
    expectColor(QVColorLibrary::colorWithWW(1, 1, true), Color(0.9736, 0.98, 0.9464), "warm");
    expectColor(QVColorLibrary::colorWithWW(1, 1, false), Color(0.9464, 0.98, 0.9736), "cool");
    // A level above 1 is held so that the leading channel ends at 1, while the tint of the emitter
    // is kept.
    expectColor(QVColorLibrary::colorWithWW(2, 0, true), Color(1, 0.98, 0.92), "warm over 1");
}

TEST(QVColorMixingTest, BrightScalesUpAndAllOffStaysBlack)
{
    // One list of seven levels serves all models, so those with fewer emitters must accept a list
    // that is too long.
    for (const Forward &mix :
         {Forward(QVColorLibrary::colorWithRGBA), Forward(QVColorLibrary::colorWithRGBW),
          Forward(QVColorLibrary::colorWithRGBAW), Forward(QVColorLibrary::colorWithSevenColors),
          Forward(QVColorLibrary::colorWithSevenColorsPlus), Forward(QVColorLibrary::colorWithSevenColorsTwo),
          Forward(QVColorLibrary::colorWithRGBAWV)}) {
        // With all emitters off there is no largest channel to scale by, so black must stay black
        // and not become a division by zero.
        EXPECT_EQ(mix({0, 0, 0, 0, 0, 0, 0}, true), Color(0, 0, 0));
        // Green, or blue in the four-channel models: no red to reduce first.
        const Color dim = mix({0, 0, 0.2, 0, 0, 0, 0}, true);
        // Scaling raises the largest channel to exactly 1, whichever channel that is in the model.
        EXPECT_DOUBLE_EQ(std::max({dim.redComponent(), dim.greenComponent(), dim.blueComponent()}), 1);
    }
}

TEST(QVColorMixingTest, ColoursGiveLevelsInTheModelsOrder)
{
    // Each row also states the subindices, because a level is only useful to a caller together
    // with the index it belongs to.
    const Color red(1, 0, 0), white(1, 1, 1), blue(0, 0, 1), black(0, 0, 0);
    struct Case {
        const char *name;
        Inverse levels;
        Color color;
        QList<qint64> order;
        QList<double> expected;
    };
    // The RGB row shows the meaning of the first three: a colour of 0.2, 0.4, 0.6 gives 20, 40, 60
    // for 23, 24, 25, so these are red, green and blue. The lists fix both which subindices a
    // model answers and their order.
    const QList<qint64> rgba{23, 24, 25, 27}, rgbw{23, 24, 25, 29}, seven{20, 23, 24, 25, 26, 27, 28},
        sevenPlus{20, 23, 24, 25, 27, 28, 29}, sevenTwo{20, 23, 24, 25, 27, 28, 32},
        rgbawv{23, 24, 25, 27, 28, 29};
    // For the grey in RGBAW the levels do not drop with brightness: grey at 0.5 gives 75, 50, 100,
    // 0, 100, with white fully on. Plain RGB does follow brightness. Orange goes almost wholly to
    // the amber emitter of RGBA, with red at 0 and only 0.134 left on green.
    const Case cases[] = {
        {"RGBA red", QVColorLibrary::levelsWithRGBAColor, red, rgba, {100, 0, 0, 0}},
        {"RGBA white", QVColorLibrary::levelsWithRGBAColor, white, rgba, {75, 50, 100, 0}},
        {"RGBA orange", QVColorLibrary::levelsWithRGBAColor, Color(1, 0.5, 0), rgba, {0, 0.134, 0, 100}},
        {"RGBW white", QVColorLibrary::levelsWithRGBWColor, white, rgbw, {75, 68, 92, 100}},
        {"RGBW blue", QVColorLibrary::levelsWithRGBWColor, blue, rgbw, {0, 3.18, 100, 0}},
        {"RGBAW grey",
         QVColorLibrary::levelsWithRGBAWColor,
         Color(0.5, 0.5, 0.5),
         {23, 24, 25, 27, 29},
         {75, 50, 100, 0, 100}},
        {"seven white", QVColorLibrary::levelsWithSevenLEDColor, white, seven, {72, 92, 68, 75, 100, 68, 40}},
        {"seven red", QVColorLibrary::levelsWithSevenLEDColor, red, seven, {0, 83.951, 0, 0, 100, 0, 0}},
        {"seven-plus white",
         QVColorLibrary::levelsWithSevenLEDPlusColor,
         white,
         sevenPlus,
         {72, 45, 68, 75, 50, 0, 100}},
        {"seven-two white",
         QVColorLibrary::levelsWithSevenLEDTwoColor,
         white,
         sevenTwo,
         {72, 45, 68, 100, 100, 100, 75}},
        {"seven-two red", QVColorLibrary::levelsWithSevenLEDTwoColor, red, sevenTwo, {0, 100, 0, 0, 0, 0, 0}},
        {"RGBAWV white", QVColorLibrary::levelsWithRGBAWVColor, white, rgbawv, {45, 68, 75, 50, 0, 100}},
        {"RGBAWV violet",
         QVColorLibrary::levelsWithRGBAWVColor,
         Color(0.5, 0, 1),
         rgbawv,
         {18.521, 0, 0, 0, 100, 0}},
        {"RGB", QVColorLibrary::levelsWithRGBColor, Color(0.2, 0.4, 0.6), {23, 24, 25}, {20, 40, 60}},
        {"HSI", QVColorLibrary::levelsWithHSIColor, Color::colorWithHue(0.5, 0.25, 1), {18, 19}, {50, 25}},
        {"CMY black", QVColorLibrary::levelsWithCMYColor, black, {22, 20, 21}, {10, 10, 10}},
        {"CMY red", QVColorLibrary::levelsWithCMYColor, red, {22, 20, 21}, {100, 0, 100}},
        {"CMY dark teal", QVColorLibrary::levelsWithCMYColor, Color(0, 0.5, 0.5), {22, 20, 21}, {5, 100, 5}},
    };
    for (const Case &c : cases) {
        const auto levels = c.levels(c.color);
        // The order is checked before the levels, since the levels are compared by position only
        // and would mislead if the order had changed.
        EXPECT_EQ(subindices(levels), c.order) << c.name;
        expectLevels(levels, c.expected, c.name);
    }
}

TEST(QVColorMixingTest, WhitesFollowTheColoursTemperature)
{
    const Color cyan(0, 1, 1), orange(1, 0.5, 0), paleCyan(0.5, 1, 1);
    struct Case {
        const char *name;
        Color color;
        bool warm;
        QList<qint64> order;
        QList<double> expected;
    };
    // The two pairs share subindex 29 but use it in opposite ways: cyan drives it fully in the
    // warm pair, orange in the cool pair. Pale cyan has a saturation of 0.5, so the other white
    // falls only half way, from 100 to 50.
    const Case cases[] = {
        {"warm, cyan", cyan, true, {29, 30}, {100, 0}},
        {"warm, orange", orange, true, {29, 30}, {0, 100}},
        {"cool, cyan", cyan, false, {29, 31}, {0, 100}},
        {"cool, orange", orange, false, {29, 31}, {100, 0}},
        {"warm, pale cyan", paleCyan, true, {29, 30}, {100, 50}},
    };
    for (const Case &c : cases) {
        const auto levels = QVColorLibrary::levelsWithWWColor(c.color, c.warm);
        EXPECT_EQ(subindices(levels), c.order) << c.name;
        expectLevels(levels, c.expected, c.name);
    }
}

TEST(QVColorMixingTest, EveryLevelOfASweepIsAPercent)
{
    // The two lambdas fix the warm flag, so that the white model fits the same one-argument form
    // as the others.
    const Inverse models[] = {
        QVColorLibrary::levelsWithCMYColor,
        QVColorLibrary::levelsWithHSIColor,
        QVColorLibrary::levelsWithRGBColor,
        QVColorLibrary::levelsWithRGBAColor,
        QVColorLibrary::levelsWithRGBWColor,
        QVColorLibrary::levelsWithRGBAWColor,
        QVColorLibrary::levelsWithSevenLEDColor,
        QVColorLibrary::levelsWithSevenLEDPlusColor,
        QVColorLibrary::levelsWithSevenLEDTwoColor,
        QVColorLibrary::levelsWithRGBAWVColor,
        [](const Color &c) { return QVColorLibrary::levelsWithWWColor(c, true); },
        [](const Color &c) { return QVColorLibrary::levelsWithWWColor(c, false); },
    };
    // The step counts 100, 7, 11 and 13 share no factor, so hue, saturation and brightness keep
    // meeting in new combinations. The hue reaches at most 0.99 + 6 * 0.0013 = 0.9978 and stays
    // below a full turn, while saturation and brightness both reach 0 and 1.
    for (int i = 0; i < 1000; ++i) {
        // Hues all round, saturation and brightness in steps, greys and the top of the hue circle.
        const Color color =
            Color::colorWithHue((i % 100) / 100.0 + (i % 7) * 0.0013, (i % 11) / 10.0, 1 - (i % 13) / 12.0);
        for (const Inverse &model : models) {
            for (const double level : percents(model(color))) {
                // Both bounds are tested in one condition that must be true, so a level that is
                // not a number fails as well.
                EXPECT_TRUE(level >= 0 && level <= 100) << i << ": " << level;
            }
        }
    }
}

TEST(QVColorMixingTest, BlendEmitterLevel)
{
    EXPECT_DOUBLE_EQ(blendEmitterLevel(0, 1, 1, 75), 100);
    EXPECT_DOUBLE_EQ(blendEmitterLevel(75, 0, 1, 75), 75);
    // With the second argument at 0, a third argument of 0.5 lands midway between the first and
    // the last: (10 + 50) / 2 = 30.
    EXPECT_DOUBLE_EQ(blendEmitterLevel(10, 0, 0.5, 50), 30);
    EXPECT_DOUBLE_EQ(blendEmitterLevel(0, 1, 0.5, 0), 100);
    EXPECT_DOUBLE_EQ(blendEmitterLevel(0, 0.5, 0.25, 0), 18.75);
    // A negative starting level is raised to 0, which keeps the result within the percent range
    // that the sweep above demands.
    EXPECT_DOUBLE_EQ(blendEmitterLevel(-50, 0, 0, 0), 0);
}
