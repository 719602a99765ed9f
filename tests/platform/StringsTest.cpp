// Guards: a key answers its table's text, the user's language wins key by key, and anything
// missing or unreadable answers the given value or else the key itself.
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QLocale>

namespace
{

struct StringsTest : ::testing::Test {
    // A default-constructed QLocale is a copy of the current default. It is taken when the fixture
    // is built, before SetUp changes that default.
    QLocale savedLocale;
    void SetUp() override
    {
        Paths::setResourcesFolderForTesting(ZEPHLOT_TEST_DATA "/platform/resources");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Comes last, so that the tables are looked up with the folder and the locale just set.
        // TearDown keeps the same order, so that later tests do not see the test tables.
        Strings::reload();
    }
    void TearDown() override
    {
        QLocale::setDefault(savedLocale);
        Paths::setResourcesFolderForTesting(QString());
        Strings::reload();
    }
};

} // namespace

TEST_F(StringsTest, LooksUpTheTableAndFallsBackToTheKey)
{
    EXPECT_EQ(Strings::localized("convert2_3D_warning", "text"),
              "Some objects could not be converted to 3-D.");
    EXPECT_EQ(Strings::localized("Undo", "text"), "Undo");
    EXPECT_EQ(Strings::localized("missing_key", "text"), "missing_key");
    // The given value replaces the key only when the lookup fails.
    EXPECT_EQ(Strings::localized("missing_key", "text", "Fallback"), "Fallback");
    EXPECT_EQ(Strings::localized("Edit", "no_such_table"), "Edit");
    EXPECT_EQ(Strings::localized("Edit", "broken"), "Edit");
    EXPECT_EQ(Strings::localized("number", "text"), "number"); // not a text
}

TEST_F(StringsTest, TranslationWinsKeyByKey)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    // SetUp reloaded under English, so the change of locale needs a reload of its own.
    Strings::reload();
    EXPECT_EQ(Strings::localized("Undo", "text"), "Annuler");
    EXPECT_EQ(Strings::localized("Edit", "text"), "Edit");
}

// Needs no folder or locale, hence a plain TEST; googletest does not let it share a suite name
// with the TEST_F tests above.
TEST(StringsReasonTest, AReasonGoesOnInOneSentence)
{
    const struct {
        const char *reason;
        // The first letter is lowered unless it seems to belong to an abbreviation: "The" and the
        // single word "A" are lowered, CBOR, ASCII and a lone X are not. Blanks at the ends go, a
        // full stop is added only where none stands, and a reason with no words drops the colon
        // too.
        const char *sentence;
    } rows[] = {
        {"the archive holds no root object", "The file is not a plot: the archive holds no root object."},
        {"The archive is damaged (a reference to a missing object).",
         "The file is not a plot: the archive is damaged (a reference to a missing object)."},
        {"CBOR stream ends early.", "The file is not a plot: CBOR stream ends early."},
        {"  Stopped at byte 12... ", "The file is not a plot: stopped at byte 12..."},
        {"A report's columns hold something else.",
         "The file is not a plot: a report's columns hold something else."},
        {"ASCII text was expected.", "The file is not a plot: ASCII text was expected."},
        {"X", "The file is not a plot: X."},
        {"", "The file is not a plot."},
        {".", "The file is not a plot."},
    };
    for (const auto &row : rows)
        EXPECT_EQ(
            Strings::withReason(QStringLiteral("The file is not a plot"), QString::fromUtf8(row.reason)),
            QString::fromUtf8(row.sentence))
            << row.reason;
}

// A reason that quotes a file's text (a tag with its line breaks) is shown on one line.
TEST(StringsReasonTest, AReasonQuotingTextWithLineBreaksIsOneLine)
{
    const struct {
        const char *text;
        // A run of blanks becomes one space only if it holds a line break, and it disappears at
        // either end of the text. "first", two spaces, two newlines, a tab, two spaces and
        // "second" thus gives "first second", while tabs and double spaces within a line stay.
        // U+2028, U+2029 and U+0085 count as breaks.
        const char *line;
    } rows[] = {
        {"mismatched tag, /preview != ![CDATA[AAAA\nBBBB\r\nCCCC\n]]",
         "mismatched tag, /preview != ![CDATA[AAAA BBBB CCCC ]]"},
        {"first  \n\n\t  second", "first second"},
        {"line\u2028separator\u2029paragraph\u0085next", "line separator paragraph next"},
        {"\nno platform plugin.\n\nAvailable: xcb.\n", "no platform plugin. Available: xcb."},
        {"tabs\tand  double spaces stay", "tabs\tand  double spaces stay"},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Strings::oneLine(QString::fromUtf8(row.text)), QString::fromUtf8(row.line)) << row.text;
}
