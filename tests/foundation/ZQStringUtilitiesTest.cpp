// The text codes reach stored files, reports and what the user sees, so their rules, roundings
// and edge results are checked value by value. Decoders must give an ordinary number for any
// text: empty, huge or overflowing input included (the sanitizers watch for undefined
// behaviour).
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "foundation/ZQStringAdditions.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

#include <QRegularExpression>

#include <bit>
#include <charconv>
#include <limits>
#include <random>

TEST(LeadingNumberTest, ReadsTheLeadingPartLeniently)
{
    // The integer readers stop at the point or exponent, so "-7.5e1x" is -7 for them and -75 as a
    // double. An exponent without digits is ignored: "2e+" is 2. Integers out of range stop at the
    // type's limit, so 99999999999 becomes the int maximum but fits qint64.
    const struct {
        QString text;
        int i;
        qint64 i64;
        double d;
    } cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"  42abc", 42, 42, 42},
        {"-7.5e1x", -7, -7, -75},
        {"+3", 3, 3, 3},
        {".5", 0, 0, 0.5},
        {"5.", 5, 5, 5},
        {"1e", 1, 1, 1},
        {"2e+", 2, 2, 2},
        {"-", 0, 0, 0},
        {"99999999999", std::numeric_limits<int>::max(), 99999999999LL, 99999999999.0},
        {"-99999999999999999999999", std::numeric_limits<int>::min(), std::numeric_limits<qint64>::min(),
         -99999999999999999999999.0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(leadingInt(c.text), c.i) << c.text.toStdString();
        EXPECT_EQ(leadingInteger(c.text), c.i64) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(leadingDouble(c.text), c.d) << c.text.toStdString();
    }
    // Doubles overflow to infinity and underflow to 0, whether through the exponent or through 400
    // written digits.
    EXPECT_EQ(leadingDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingDouble("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingDouble("1e-999"), 0.0);
    EXPECT_EQ(leadingDouble("0." + QString(400, '0') + "1"), 0.0);
    EXPECT_EQ(leadingDouble("1" + QString(400, '0')), std::numeric_limits<double>::infinity());
    // leadingNumber works in single precision, whose largest value is about 3.4e38, so 1e40 is
    // already infinite.
    EXPECT_EQ(leadingNumber("1e40"), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(leadingNumber(" 0.5 "), 0.5f);

    // Numbers from files: beyond single precision, or spelled as no number, a value is lost.
    const FileNumberCount count;
    // Six texts, six losses: three too large for a float and three spelled as infinity or NaN,
    // with a sign, a leading blank or a payload allowed.
    for (const char *lost : {"1e999", "-1e999", "1e40", " -inf", "NaN", "+nan(0x1)"})
        EXPECT_EQ(fileNumber(lost), 0.0) << lost;
    EXPECT_EQ(count.replaced(), 6);
    // Underflow to 0 is no loss, nor is text without a number. The count below must therefore
    // still be 6 after these reads.
    EXPECT_EQ(fileNumber("1e-999"), 0.0);
    EXPECT_EQ(fileNumber("3e38"), 3e38);
    EXPECT_EQ(fileNumber("-12.5x"), -12.5);
    EXPECT_EQ(fileNumber("x"), 0.0);
    // Negative zero stays negative, so that a writer gives its "-0.000000" back.
    EXPECT_TRUE(std::signbit(fileNumber("-0.000000")));
    EXPECT_FALSE(std::signbit(fileNumber("0.000000")));
    EXPECT_EQ(count.replaced(), 6);
}

TEST(LeadingNumberTest, GivesTheNearestDoubleOfTheDecimalText)
{
    // Files write "%f": every such text, short or long, reads as the nearest double, exactly as
    // the standard conversion gives it.
    std::mt19937_64 random(20261214);
    // Dividing by powers of two up to 2^19 spreads the sizes: the range shrinks from 1e9 to about
    // 1907, so the texts differ in their number of digits.
    std::uniform_real_distribution<double> spread(-1e9, 1e9);
    // The fixed texts sit around 15 to 17 digits, where simple arithmetic on the digits stops
    // being exact. 4503599627370497.5 is just above 2^52, where doubles are 1 apart, so it is a
    // tie and must go to the even neighbour, 4503599627370498.
    QStringList texts = {"0.1",
                         "-0.000000",
                         "0.3",
                         "1.000001",
                         "999999999.999999",
                         "123456789012345",
                         "1234567890123456",
                         "0.1234567890123456",
                         "4503599627370497.5",
                         "72.000000"};
    for (int i = 0; i < 2000; ++i) {
        const double value = spread(random) / double(1 << (i % 20));
        texts << QString::asprintf("%f", value) << QString::asprintf("%.3f", value)
              << QString::number(value, 'g', 17);
    }
    for (const QString &text : texts) {
        const QByteArray bytes = text.toLatin1();
        double expected = 0;
        // from_chars ignores the locale and rounds to the nearest double. It takes no leading
        // blank or plus sign, and none of these texts has one.
        std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), expected);
        // The bits are compared because == would accept 0.0 for "-0.000000".
        EXPECT_EQ(std::bit_cast<quint64>(leadingDouble(text)), std::bit_cast<quint64>(expected))
            << bytes.constData();
    }
}

TEST(ZQStringUtilitiesTest, SplitsAtSeparators)
{
    // The split is at the first separator. A separator at the end gives empty text, whereas one
    // that is absent or empty gives nullopt, so callers can tell the two apart.
    EXPECT_EQ(substringAfterSeperator("12.", "."), QString(""));
    EXPECT_EQ(substringAfterSeperator("a=b=c", "="), QString("b=c"));
    EXPECT_EQ(substringBeforeSeperator("a=b=c", "="), QString("a"));
    EXPECT_EQ(substringBeforeSeperator("12", "."), std::nullopt);
    EXPECT_EQ(substringAfterSeperator("12", ""), std::nullopt);

    // One empty piece at the end is dropped, but empty pieces at the start or in the middle stay:
    // "a,,b," gives three pieces and "|" a single empty one. Empty text gives no pieces, and an
    // empty separator leaves the text whole.
    const struct {
        QString text, separator;
        QStringList pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}}, {",a", ",", {"", "a"}},
        {"a|b|", "|", {"a", "b"}},      {"|", "|", {""}},
        {"abc", ",", {"abc"}},          {"", ",", {}},
        {"a::b", "::", {"a", "b"}},     {"abc", "", {"abc"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(substringsUsingSeperator(c.text, c.separator), c.pieces) << c.text.toStdString();

    // Semicolons and line ends both separate parameters, and CR LF doesn't leave an empty one
    // between its two characters.
    EXPECT_EQ(paramsFromString("a=1;b=2\r\n"), QStringList({"a=1", "b=2"}));
    EXPECT_EQ(paramsFromString("a=1\r\nb=2"), QStringList({"a=1", "b=2"}));
    // CR, LF and CR LF all end a line, and blank lines are left out.
    EXPECT_EQ(linesFromString("a\r\n\r\nb\rc\n"), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(stringMatchesStringList("dim", "chan|dim|"));
    EXPECT_FALSE(stringMatchesStringList("Dim", "chan|dim"));
    // With duplicates the first index wins. Not found is the largest signed 64-bit value, which
    // callers must test for before using the result as an index.
    EXPECT_EQ(ZQStringUtilities::indexOfString("b", {"a", "b", "b"}), 1u);
    EXPECT_EQ(ZQStringUtilities::indexOfString("c", {}), 0x7FFFFFFFFFFFFFFFULL);
}

TEST(ZQStringUtilitiesTest, ReplacesInOnePass)
{
    EXPECT_EQ(replaceAllInStringAtString(R"(say "hi" now)", "\"", "\\\""), R"(say \"hi\" now)");
    // Replaced text is not searched again: the first two letters become "a", the third is left
    // over, and the result is "aa". A repeated search would shrink it to "a".
    EXPECT_EQ(replaceAllInStringAtString("aaa", "aa", "a"), "aa");
    // An empty search text matches nothing and leaves the string as it was.
    EXPECT_EQ(replaceAllInStringAtString("abc", "", "x"), "abc");
    EXPECT_EQ(replaceInStringAtString("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(replaceInStringAtString("abc", "x", "+"), "abc");
}

TEST(ZQStringUtilitiesTest, AppendsDelimitedValuesQuotedWhenNeeded)
{
    // Quotes are put round a value that holds the separator or a line break, or that starts with a
    // quote; quotes inside are then doubled. So "lead becomes an opening quote, two quotes for the
    // one, the word and a closing quote.
    const struct {
        QString value, written;
    } cases[] = {
        {"plain", "plain"},
        {R"(a "b" c)", R"(a "b" c)"}, // an inner quote reads back as it stands
        {R"(x "y", "z")", R"("x ""y"", ""z""")"},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {R"("lead)", R"("""lead")"},
    };
    for (const auto &c : cases) {
        QString buffer = "head";
        addStringToMutableStringWithSeparator(c.value, buffer, ",", true);
        EXPECT_EQ(buffer, "head," + c.written) << c.value.toStdString();
    }
    QString buffer;
    // With false as the last argument no separator is written, as the first value of a row needs.
    addStringToMutableStringWithSeparator("a", buffer, "\t", false);
    EXPECT_EQ(buffer, "a");
}

TEST(ZQStringUtilitiesTest, TestsAndCleaning)
{
    // Only a variant that holds an empty string counts. The number 0 and an invalid variant are no
    // strings, so they are not empty ones.
    EXPECT_TRUE(isEmptyString(QVariant(QString())));
    EXPECT_FALSE(isEmptyString(QVariant(0)));
    EXPECT_FALSE(isEmptyString(QVariant()));
    EXPECT_FALSE(isEmptyString(QVariant("x")));
    // nullopt is neither empty nor not empty, so the two tests are not each other's negation.
    EXPECT_FALSE(ZQStringAdditions::isEmptyString(std::nullopt));
    EXPECT_FALSE(ZQStringAdditions::isNotEmptyString(std::nullopt));
    EXPECT_TRUE(ZQStringAdditions::isEmptyString(QString()));
    EXPECT_TRUE(ZQStringAdditions::isNotEmptyString(QString("x")));

    EXPECT_TRUE(containsNonNumericCharacter("12a"));
    // The sign and the decimal point count as numeric.
    EXPECT_FALSE(containsNonNumericCharacter("-1.5"));
    EXPECT_FALSE(containsNonNumericCharacter(""));
    // A CR and LF side by side count once, in either order, which makes two here.
    EXPECT_EQ(countNewlinesInString("a\r\nb\n\r"), 2);
    EXPECT_FALSE(stringIncludesString("abc", ""));

    EXPECT_EQ(removeWhiteSpace(" a\tb c "), "abc");
    EXPECT_EQ(removeLeadingWhiteSpace(" \t a b"), "a b");
    EXPECT_EQ(removeLeadingWhiteSpace("  "), "");
    // Blanks between the quote characters survive, and the quotes themselves stay in the text.
    EXPECT_EQ(removeWhiteSpaceExceptQuoted(R"(a b "c d" e)", '"'), R"(ab"c d"e)");
    EXPECT_EQ(removeEOLchars("a\r\nb"), "ab");
    // Control characters go, except tab, LF and CR.
    EXPECT_EQ(zapGremlins(QString("a\x01\t\n\r\x0b\x0c\x1f b")), "a\t\n\r b");
    // The second argument comes first and is kept as it is, control character included; only the
    // first argument is cleaned before it is appended.
    EXPECT_EQ(zapGremlinsAndAppend(QString("x\x02"), QString("\x02:")), QString("\x02:x"));
}

TEST(ZQStringUtilitiesTest, EscapesAndEncodings)
{
    EXPECT_EQ(escapeForPropertyList(R"(a\b"c;d=e)"), R"(a\\b\"c\;d\=e)");
    EXPECT_EQ(HTMLSafeString(R"(<a href='x'>"&"</a>)"),
              "&lt;a href=&apos;x&apos;&gt;&quot;&amp;&quot;&lt;/a&gt;");
    // Form style: a blank becomes +, the slash is escaped, and é is written as its two UTF-8
    // bytes.
    EXPECT_EQ(urlencode("a b-._~/é"), "a+b-._~%2F%C3%A9");
    // Here a blank becomes %20, and reserved characters such as / ? & = stay as they are. The
    // percent sign is escaped, without which decoding could not give the text back.
    EXPECT_EQ(encodePercentEncoding("a b\"%#<>[]\\^`{|}é-_.!~*'();/?:@&=+$,"),
              "a%20b%22%25%23%3C%3E%5B%5D%5C%5E%60%7B%7C%7D%C3%A9-_.!~*'();/?:@&=+$,");

    // An escape cut off at the end is dropped, as in "100%" and "%4". NUL never gets through,
    // escaped or plain. In "x%00y%zzz" the invalid escape takes its two characters with it, so
    // only the last z remains.
    const struct {
        QString in, out;
    } decodes[] = {
        {"a%41b", "aAb"},
        {"100%", "100"},
        {"%4", ""},
        {"x%00y%zzz", "xyz"},
        {QString("a") + QChar(0) + "b", "ab"},
        {"caf%C3%A9", "café"},
        {"%E2%82%AC%F0%9F%8E%AD", "€🎭"},
        {"%C3%A9%41", "éA"},
        // Bytes that are not UTF-8 become the character of the same code.
        {"%E9t%E9", "été"},
        {"%C3%28", "Ã("},
        {"%ED%A0%80", QString("\u00ed\u00a0\u0080")}, // an encoded surrogate is not a character
    };
    for (const auto &c : decodes)
        EXPECT_EQ(decodePercentEncoding(c.in), c.out) << c.in.toStdString();
    // Plus signs must turn into blanks before the escapes are decoded; otherwise the plus from %2B
    // would become a blank too.
    EXPECT_EQ(decodePostString("a+b%2Bc"), "a b+c");
    EXPECT_EQ(decodePercentEncoding(encodePercentEncoding("Licht & Ton: Bühne 1/2")),
              "Licht & Ton: Bühne 1/2");
}

TEST(ZQStringUtilitiesTest, NumberAndHexText)
{
    const struct {
        float value;
        QString text;
    } floats[] = {{0.1f, "0.1"}, {2.5f, "2.5"}, {100, "100"}, {1.0e10f, "1e+10"}, {-0.25f, "-0.25"}};
    for (const auto &c : floats)
        EXPECT_EQ(float2str(c.value), c.text);
    // Seven significant digits are written although the value is a double.
    EXPECT_EQ(cgfloat2str(1.0 / 3.0), "0.3333333");
    // The first argument is the scale: 2.349 * 10 = 23.49 rounds to 23, giving 2.3, and 2.346 *
    // 100 = 234.6 rounds to 235, giving 2.35.
    EXPECT_EQ(fixPrecisionFloat2str(10, 2.349), "2.3");
    EXPECT_EQ(fixPrecisionFloat2str(100, 2.346), "2.35");
    QString buffer = "x=";
    appendFloatToString(buffer, 1.5);
    EXPECT_EQ(buffer, "x=1.500000");
    EXPECT_EQ(int2str(-3), "-3");
    EXPECT_EQ(int2poundstr(7), "#7");
    // Halves round away from zero on both sides, and a value beyond int stops at its maximum.
    EXPECT_EQ(formattedNumberString(0, 2.5), "3");
    EXPECT_EQ(formattedNumberString(0, -2.5), "-3");
    EXPECT_EQ(formattedNumberString(0, 1e30), "2147483647");
    // 2.04 rounds to 2.0 and the trailing zero is left out.
    EXPECT_EQ(formattedNumberString(1, 2.04), "2");
    EXPECT_EQ(formattedNumberString(1, 2.26), "2.3");
    EXPECT_EQ(formattedNumberString(2, 2.256), "2.26");

    EXPECT_EQ(intFromHex('F', 'f'), 255);
    // A character that is no hex digit counts as 0, so this is 0 * 16 + 1.
    EXPECT_EQ(intFromHex('g', '1'), 1);
    EXPECT_EQ(ints2hexStr(0, 15, 16, 255), "000f10ff");
    // No leading zeros are written. Negative values appear as their 32-bit pattern; the int
    // minimum is included because it cannot be negated.
    const struct {
        int value;
        QString text;
    } hex[] = {
        {0, "0"}, {10, "a"}, {0x100, "100"}, {-1, "ffffffff"}, {std::numeric_limits<int>::min(), "80000000"}};
    for (const auto &c : hex)
        EXPECT_EQ(int2hexStr(c.value), c.text);
}

TEST(ZQStringUtilitiesTest, LevelCodes)
{
    // Text rounds to whole percent, hex to 255 steps. 99.5 rounds to 100 and reads FL, yet 99.5 *
    // 2.55 = 253.7 gives 254, which is fe and not ff. 50 * 2.55 = 127.5 gives 128, which is 80.
    const struct {
        float level;
        QString text, hex;
    } written[] = {
        {100, "FL", "Hff"}, {99.5f, "FL", "Hfe"}, {99.4f, "99", "Hfd"},
        {50, "50", "H80"},  {0, "0", "H00"},      {0.4f, "0", "H01"},
    };
    for (const auto &c : written) {
        EXPECT_EQ(levelString(c.level), c.text) << c.level;
        EXPECT_EQ(hexWithLevel(c.level), c.hex) << c.level;
    }
    // Text is not limited to 100: only a rounded value of exactly 100 becomes FL. NaN must still
    // give a number.
    EXPECT_EQ(levelString(100.5f), "101");
    EXPECT_EQ(levelString(std::numeric_limits<float>::quiet_NaN()), "0");

    // H takes hex and D decimal, both out of 255 and in either case: H80 is 128 / 2.55 = 50.196.
    // Results are held between 0 and 100. The long inputs check that the digits can't overflow,
    // and that a hundred leading zeros don't hide the 80 behind them.
    const struct {
        QString text;
        float level;
    } read[] = {
        {"Hff", 100},
        {"H80", 50.196079f},
        {"h", 0},
        {"H1ff", 100},
        {"Hzz", 0},
        {"D255", 100},
        {"d128", 50.196079f},
        {"D300", 100},
        {"50", 50},
        {"50%", 50},
        {"-5", 0},
        {"", 0},
        {"FL", 100},
        {"fl", 100},
        {"FLX", 0},
        {"1e999", 100},
        {"D99999999999999999999999", 100},
        {"H" + QString(100, 'f'), 100},
        {"H" + QString(100, '0') + "80", 50.196079f},
    };
    for (const auto &c : read)
        EXPECT_FLOAT_EQ(decodeLevelString(c.text), c.level) << c.text.toStdString();
    EXPECT_EQ(decodeLevelString("Hff"), 100.0f); // exactly
    EXPECT_EQ(decodeLevelString(levelString(100)), 100.0f);

    // Without an @ the level is full, but an @ with nothing after it means 0.
    EXPECT_FLOAT_EQ(levelOnly("1.20@50"), 50);
    EXPECT_FLOAT_EQ(levelOnly("1.20"), 100);
    EXPECT_FLOAT_EQ(levelOnly("1.20@"), 0);

    EXPECT_EQ(level2int(50), 128);
    EXPECT_EQ(level2integer(50), 128);
    // Converting infinity to int directly is undefined in C++, so the function has to limit the
    // value first.
    EXPECT_EQ(level2int(std::numeric_limits<float>::infinity()), std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(integer2level(255), 100);
    EXPECT_FLOAT_EQ(unsignedChar2level(51), 20);
    EXPECT_FLOAT_EQ(bytes2level(65535), 100);
    EXPECT_FLOAT_EQ(msbComponentOfLevel(100), 100);
    EXPECT_FLOAT_EQ(lsbComponentOfLevel(100), 100);
    // The level is scaled to 16 bits and cut, not rounded: 50 gives 32767.5, then 32767 = 0x7FFF,
    // so the bytes are 127 and 255. Rounding up would give 0x8000 and thus 128 and 0.
    EXPECT_FLOAT_EQ(msbComponentOfLevel(50), integer2level(127));
    EXPECT_FLOAT_EQ(lsbComponentOfLevel(50), integer2level(255));
    // The high part is the limited int shifted right by 8, without a mask to one byte, so it can
    // exceed 255.
    EXPECT_FLOAT_EQ(msbComponentOfLevel(1e30f), integer2level(std::numeric_limits<int>::max() >> 8));
}

TEST(ZQStringUtilitiesTest, LetterSuffixesAndSubIndexes)
{
    // A final letter adds its place in the alphabet as hundredths, in either case: B is 0.02. The
    // other signs add their character code divided by 128: '-' is 45 / 128 = 0.3515625 and '#' is
    // 35 / 128 = 0.2734375. A final digit adds nothing.
    const struct {
        QString text;
        float value;
    } suffixes[] = {
        {"12A", 12.01f},      {"12b", 12.02f},   {"A", 0.01f},
        {"12-", 12.3515625f}, {"#", 0.2734375f}, {"1.5", 1.5f},
        {"12", 12},           {"", 0},           {"1e999A", std::numeric_limits<float>::infinity()},
    };
    for (const auto &c : suffixes)
        EXPECT_FLOAT_EQ(decodeLastCharacter(c.text), c.value) << c.text.toStdString();

    // After the point, 3 and 5 come out 499 higher, as 502 and 504, while 2 and 7 keep their
    // value. The letter c gives plain 3, so "12c" and "12.3" are different sub-indexes. Too many
    // digits stop at the qint64 maximum.
    const struct {
        QString text;
        qint64 index;
    } subs[] = {
        {"12.2", 2},
        {"12.3", 502},
        {"12.5", 504},
        {"12.7", 7},
        {"12", 0},
        {"12A", 1},
        {"12c", 3},
        {"12#", 27},
        {"", 0},
        {"12.", 0},
        {"1.99999999999999999999", 0x7FFFFFFFFFFFFFFF},
    };
    for (const auto &c : subs)
        EXPECT_EQ(ZQStringUtilities::subIndexForString(c.text), c.index) << c.text.toStdString();

    // The suffix starts at 500 exactly, and a title that already ends in it doesn't get it twice.
    EXPECT_EQ(ZQStringUtilities::titleForSubindex(500, "key"), "key (fine)");
    EXPECT_EQ(ZQStringUtilities::titleForSubindex(499, "key"), "key");
    EXPECT_EQ(ZQStringUtilities::titleForSubindex(500, "key (fine)"), "key (fine)");
}

TEST(ZQStringUtilitiesTest, LineEndTypes)
{
    // Type 0 stands for CR LF and also for the undecided cases: no text, no line end, a line end
    // with nothing after it, or two LF in a row. Only a single LF or CR between other characters
    // gives 1 or 2.
    const struct {
        std::optional<QString> text;
        int type;
    } cases[] = {{std::nullopt, 0}, {"a\r\nb", 0}, {"a\nb", 1},  {"a\rb", 2},
                 {"ab\n", 0},       {"ab", 0},     {"a\n\nb", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ZQStringUtilities::eolTypeFromString(c.text), c.type);
}

TEST(ZQStringUtilitiesTest, TimestampPattern)
{
    // The clock moves, so only the shape can be checked: date, T, time, and a zone offset with a
    // sign and no colon.
    const QString stamp = ZQStringUtilities::timestamp();
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4}$)").match(stamp).hasMatch())
        << stamp.toStdString();
}
