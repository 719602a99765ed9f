// Mac OS Roman must map every byte both ways, and byte input must be read as UTF-8 only
// when it really is UTF-8, so that old Mac files keep their accented characters.
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

// Checks the conversion between Mac OS Roman bytes and QString, and the choice of encoding for
// bytes that may be either UTF-8 or Mac OS Roman. Samples pin single table entries, and a round
// trip over all 256 byte values covers the rest.
TEST(TextEncodingTest, MacRomanEAcuteBothWays)
{
    EXPECT_EQ(TextEncoding::fromMacRoman(QByteArray("\x8E", 1)), QString::fromUtf8("é"));
    EXPECT_EQ(TextEncoding::toMacRoman(QString::fromUtf8("é")), QByteArray("\x8E", 1));
}

TEST(TextEncodingTest, MacRomanTableSamples)
{
    struct Case {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {{0x41, u'A'},   {0x80, 0x00C4}, {0xA5, 0x2022}, {0xCA, 0x00A0}, {0xD2, 0x201C},
                 {0xDB, 0x20AC}, {0xDE, 0xFB01}, {0xF0, 0xF8FF}, {0xF5, 0x0131}, {0xFF, 0x02C7}};
    for (const auto &c : cases) {
        const QByteArray bytes(1, char(c.byte));
        EXPECT_EQ(TextEncoding::fromMacRoman(bytes), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(TextEncoding::toMacRoman(QString(QChar(c.unicode))), bytes) << int(c.byte);
    }
}

TEST(TextEncodingTest, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // If two bytes gave the same character, the way back could return only one of them, so the
    // comparison below also proves that no character is used twice.
    const QString text = TextEncoding::fromMacRoman(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(TextEncoding::toMacRoman(text), all);
    EXPECT_TRUE(TextEncoding::canEncodeMacRoman(text));
}

TEST(TextEncodingTest, UnencodableCharactersBecomeOneQuestionMarkEach)
{
    // A character outside the basic plane is one '?', not two.
    const QString text = QString::fromUtf8("a\u4E2Db\U0001F600c");
    EXPECT_EQ(TextEncoding::toMacRoman(text), QByteArray("a?b?c"));
    EXPECT_FALSE(TextEncoding::canEncodeMacRoman(text));
}

TEST(TextEncodingTest, DecodeUtf8OrMacRoman)
{
    // Input that is not valid UTF-8 is read as Mac OS Roman as a whole. In "ab\xC3" the last byte
    // opens a two-byte sequence that never ends, so it reads as √. C0 80 and ED A0 80 have the
    // shape of UTF-8 but are forbidden forms, so they fall back too.
    struct Case {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"ascii", "plain", "plain"},
        {"utf8", "caf\xC3\xA9", QString::fromUtf8("café")},
        {"bom dropped", "\xEF\xBB\xBFx", "x"},
        {"mac roman", "caf\x8E", QString::fromUtf8("café")},
        {"truncated sequence", "ab\xC3", QString::fromUtf8("ab√")},
        {"overlong nul", QByteArray("\xC0\x80", 2), QString::fromUtf8("¿Ä")},
        {"encoded surrogate", "\xED\xA0\x80", QString::fromUtf8("Ì†Ä")},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextEncoding::decodeUtf8OrMacRoman(c.bytes), c.expected) << c.name;
        EXPECT_EQ(TextEncoding::decodeUtf8OrMacRoman(c.bytes).size(), c.expected.size()) << c.name;
    }
}
