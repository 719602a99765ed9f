// Colour texts of XML files: written with six decimals, read leniently, and read back to the
// same components.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "foundation/ZQColorToStringUtilities.h"

using Utils = ZQColorToStringUtilities;

TEST(ZQColorToStringUtilitiesTest, ReadsColourTexts)
{
    // Three components are the minimum and alpha defaults to 1; a fifth piece is ignored. A piece
    // with no readable or finite number becomes 0, so ",," is opaque black, not a failure. Values
    // outside 0 to 1 are kept unclamped.
    const struct {
        QString text;
        std::optional<Color> color;
    } cases[] = {
        {"1 , 0 , 0", Color(1, 0, 0, 1)},
        {"1,0,0,0.5", Color(1, 0, 0, 0.5)},
        {"1 , 0 , 0 , 0.5 , 7", Color(1, 0, 0, 0.5)},
        {" 0.5 ,x, 0.25 junk", Color(0.5, 0, 0.25, 1)},
        {"2 , -1 , 0 , 3", Color(2, -1, 0, 3)},
        {"1 , 0", std::nullopt},
        {"", std::nullopt},
        {",,", Color(0, 0, 0, 1)},
        {"1e999 , nan , 0", Color(0, 0, 0, 1)},
    };
    // Comparing optionals keeps a rejected text (nullopt) distinct from a colour whose components
    // are all 0.
    for (const auto &c : cases)
        EXPECT_EQ(Utils::colorWithString(c.text), c.color) << c.text.toStdString();
}

TEST(ZQColorToStringUtilitiesTest, WritesAndReadsBack)
{
    EXPECT_EQ(Utils::stringWithColor(Color::whiteColor()), "1.000000 , 1.000000 , 1.000000 , 1.000000");
    EXPECT_EQ(Utils::stringWithColor(Color(1, 0.5, 0, 1)), "1.000000 , 0.500000 , 0.000000 , 1.000000");
    // Fractions such as 0.125 are exact in binary and fit in six decimals, so exact equality holds
    // after the round trip.
    for (const Color &color : {Color::whiteColor(), Color(0.25, 0.5, 0.75, 0.125), Color::clearColor()})
        EXPECT_EQ(Utils::colorWithString(Utils::stringWithColor(color)), color);
    // Six decimals: what a file holds is what reads back.
    const QString text = Utils::stringWithColor(Color(0.1, 0.2, 0.3, 1));
    // 0.1 has no exact binary form, so the texts are compared instead of the components.
    EXPECT_EQ(Utils::stringWithColor(*Utils::colorWithString(text)), text);
}

TEST(ZQColorToStringUtilitiesTest, ThreeComponentColours)
{
    Utils::GLColor color = {0.1f, 0.2f, 0.3f};
    // Two components are too few, and color must keep all its old values: a partial write would
    // show as 0.2 in the first slot.
    Utils::qvglColor(color, "0.2 , 0.4");
    EXPECT_EQ(color, (Utils::GLColor{0.1f, 0.2f, 0.3f}));
    // The fourth component is dropped, as GLColor holds three.
    Utils::qvglColor(color, "0.2 , 0.4 , 0.6 , 1");
    EXPECT_EQ(color, (Utils::GLColor{0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(Utils::stringWithGLColor({0.25f, 0.5f, 1}), "0.250000 , 0.500000 , 1.000000");
}
