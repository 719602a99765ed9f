// Rich text written by us must read back exactly (text, fonts, sizes, bold, italic, colours,
// alignment) and give the same bytes again; rich text from word processors must keep its text
// and the styles we know; anything damaged or strange must come back as readable plain text.
#include "StyledTextTestSupport.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RTFReader.h"
#include "platform/RTFWriter.h"

#include <gtest/gtest.h>

#include <QFile>

#include <random>

namespace
{

// Scales the 0 to 255 channels of an RTF colour table to fractions of one. The divisor is a double
// because an integer one would turn each value from 0 to 254 into 0; 128 gives about 0.502. The
// tests compare colours for equality, so expected ones are built from whole channel numbers.
Color rgb(int r, int g, int b)
{
    return Color(r / 255.0, g / 255.0, b / 255.0);
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZEPHLOT_TEST_DATA "/rtf/") + QLatin1String(name));
    // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void. A file
    // that cannot be opened is reported by name, and the caller goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(RTFWriterTest, WriteThenReadKeepsEveryRunAndGivesTheSameBytes)
{
    const QString times = QStringLiteral("Times New Roman");
    std::vector<StyledText> samples;
    // The empty text goes through the same checks as the others, so even it must be written as
    // something the reader takes for RTF.
    samples.emplace_back();
    samples.emplace_back(QStringLiteral("plain"));
    {
        StyledText t;
        t.append(QStringLiteral("Hang "), attrs(QStringLiteral("Helvetica"), 12));
        t.append(QStringLiteral("bold"), attrs(QStringLiteral("Helvetica"), 12, true));
        // RTF counts font sizes in half points, so 10.5 points is the whole number 21 and survives
        // exactly.
        t.append(QStringLiteral(" italic"), attrs(times, 10.5, false, true));
        t.append(QStringLiteral(" red"), attrs(times, 10.5, true, true, rgb(255, 0, 0)));
        t.append(QStringLiteral(" grey\n"),
                 attrs(QStringLiteral("Menlo"), 9, false, false, rgb(128, 128, 128)));
        samples.push_back(t);
    }
    {
        StyledText t;
        t.append(QStringLiteral("Centred title\n"),
                 attrs(QStringLiteral("Helvetica"), 24, true, false, std::nullopt, TextAlignment::Center));
        t.append(QStringLiteral("\n"),
                 attrs(QStringLiteral("Helvetica"), 12, false, false, std::nullopt, TextAlignment::Left));
        // Braces and the backslash are RTF's own syntax and must be escaped to come back as text.
        // Each run up to here ends its paragraph, because RTF aligns whole paragraphs and could
        // not keep a change of alignment within one.
        t.append(QStringLiteral("Right\tand {braced} \\ back\n"),
                 attrs(QStringLiteral("Helvetica"), 12, false, false, rgb(0, 0, 0), TextAlignment::Right));
        // The emoji is two UTF-16 units in a QString and must come back as both. U+2028 breaks a
        // line without ending the paragraph, so it must not turn into a newline. The font name has
        // a letter beyond ASCII too, so escaping the text alone would not be enough.
        t.append(QString::fromUtf8("Justified café — “quoted” € 😀 \u2028 next line"),
                 attrs(QString::fromUtf8("Gill Sans Ünicode"), 13, false, false, rgb(1, 2, 3),
                       TextAlignment::Justified));
        samples.push_back(t);
    }
    samples.emplace_back(QStringLiteral("\n\n\nblank lines\n"));

    for (size_t i = 0; i < samples.size(); ++i) {
        const QByteArray rtf = RTFWriter::write(samples[i]);
        ASSERT_TRUE(RTFReader::looksLikeRTF(rtf));
        // The cast matters where char is signed: a raw byte 0xE9 would then be -23 and pass the
        // comparison.
        for (char c : rtf)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "sample " << i;
        const auto read = RTFReader::read(rtf);
        ASSERT_TRUE(read.has_value()) << "sample " << i;
        EXPECT_EQ(*read, samples[i]) << "sample " << i << "\n" << rtf.toStdString();
        EXPECT_EQ(RTFWriter::write(*read), rtf) << "sample " << i;
    }
}

TEST(RTFReaderTest, ReadsWhatWordProcessorsWrite)
{
    const QString calibri = QStringLiteral("Calibri");
    struct Case {
        const char *file;
        QString text;
        // The runs need not cover the whole text. Each is looked up by its first occurrence, so
        // its text must not appear earlier in the file.
        std::vector<std::pair<QString, TextAttributes>> runs; // a run's text and its attributes
    } cases[] = {
        {"textedit.rtf",
         QString::fromUtf8("Act 1 hang – pipe 1\nFOCUS at 14:00"),
         {{QString::fromUtf8("Act 1 hang – pipe 1\n"), attrs(QStringLiteral("Helvetica"), 12)},
          {QStringLiteral("FOCUS"),
           attrs(QStringLiteral("Helvetica-Bold"), 12, true, false, rgb(251, 2, 7), TextAlignment::Center)},
          {QStringLiteral(" at 14:00"),
           attrs(QStringLiteral("Times-Italic"), 12, false, true, std::nullopt, TextAlignment::Center)}}},
        {"word.rtf",
         QString::fromUtf8("Front of house warning: café € 5\nCentred link\n"),
         {{QStringLiteral("Front of house "),
           attrs(calibri, 11, false, false, std::nullopt, TextAlignment::Left)},
          {QStringLiteral("warning"), attrs(calibri, 11, true, false, rgb(192, 0, 0), TextAlignment::Left)},
          {QString::fromUtf8(": café € 5\n"),
           attrs(calibri, 11, false, false, std::nullopt, TextAlignment::Left)},
          {QStringLiteral("Centred"),
           attrs(QStringLiteral("Arial"), 14, false, true, std::nullopt, TextAlignment::Center)},
          {QStringLiteral(" link"),
           attrs(calibri, 11, false, false, rgb(0, 0, 255), TextAlignment::Center)}}},
        {"libreoffice.rtf",
         QString::fromUtf8("Gel R80 in the “booms”.\nRight\n"),
         {{QStringLiteral("Gel "),
           attrs(QStringLiteral("Liberation Serif"), 12, false, false, std::nullopt, TextAlignment::Left)},
          {QStringLiteral("R80"),
           attrs(QStringLiteral("Liberation Sans"), 12, true, false, rgb(0, 102, 0), TextAlignment::Left)},
          {QStringLiteral("Right"),
           attrs(QStringLiteral("Liberation Serif"), 16, false, true, std::nullopt, TextAlignment::Right)}}},
        {"wordpad.rtf",
         QString::fromUtf8("Dimmer 12 – 2.4 kW\n·\tBullet\n"),
         {{QStringLiteral("12"), attrs(calibri, 11, true, false, rgb(255, 0, 0))},
          {QStringLiteral("Bullet\n"), attrs(calibri, 11)}}},
    };
    for (const auto &c : cases) {
        const auto read = RTFReader::read(fixture(c.file));
        ASSERT_TRUE(read.has_value()) << c.file;
        EXPECT_EQ(read->string(), c.text) << c.file;
        const QString all = read->string();
        for (const auto &[text, expected] : c.runs) {
            // In textedit.rtf, FOCUS is found at 20, after the 19 characters of the first line and
            // its newline, and is checked at 20 and 24. Testing both ends shows that the style
            // neither starts late nor stops early.
            const qsizetype at = all.indexOf(text);
            ASSERT_GE(at, 0) << c.file << " " << text.toStdString();
            EXPECT_EQ(read->attributesAt(at), expected) << c.file << " " << text.toStdString();
            EXPECT_EQ(read->attributesAt(at + text.size() - 1), expected)
                << c.file << " " << text.toStdString();
        }
    }
}

TEST(RTFReaderTest, PlainTextIsNotRTFAndReadsUnstyled)
{
    EXPECT_FALSE(RTFReader::read("just a note {with braces}").has_value());
    EXPECT_FALSE(RTFReader::read("").has_value());
    // One letter short of the opening {\rtf, the five bytes that are the shortest prefix the
    // damage test below expects to be read.
    EXPECT_FALSE(RTFReader::read("{\\rt").has_value());
    const StyledText plain = RTFReader::readOrPlainText(QStringLiteral("Note: {\\b not rtf}"));
    EXPECT_EQ(plain, StyledText(QStringLiteral("Note: {\\b not rtf}")));
    // The writer's output is pure ASCII, so going through Latin-1 loses nothing. The braces and
    // the backslash of the note are escaped on the way out and must not act as a group or as bold
    // on the way back.
    EXPECT_EQ(RTFReader::readOrPlainText(QString::fromLatin1(RTFWriter::write(plain))), plain);
}

TEST(RTFReaderTest, DamagedOrStrangeInputDegradesToPlainText)
{
    // Each input has the RTF opening, so read must give a value, however little text is left; only
    // the text is compared, not the styles. The nul case passes its length because a QByteArray
    // made from a plain C string would stop at the nul.
    const struct {
        const char *name;
        QByteArray rtf;
        // In the binary case the four braces after \bin4 are data and close nothing; the next one
        // ends the picture, which hides the b, and c is text again. In the Mac case byte 8E is é,
        // where Windows-1252 would give another letter.
        QString text;
    } cases[] = {
        {"truncated", "{\\rtf1\\ansi hello wor", QStringLiteral("hello wor")},
        {"truncated in a group", "{\\rtf1 {\\b bold", QStringLiteral("bold")},
        {"truncated in font table", "{\\rtf1{\\fonttbl\\f0 Helv", QString()},
        {"backslash at end", "{\\rtf1 a\\", QStringLiteral("a")},
        {"bad hex", "{\\rtf1 a\\'zzb\\'4}", QStringLiteral("azzb4")},
        {"unknown words", "{\\rtf1\\frobnicate42\\zz-7 text\\qqq}", QStringLiteral("text")},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999\\cf99999999999 big\\f-99999999999 x}",
         QStringLiteral("bigx")},
        {"unicode fallbacks", "{\\rtf1\\uc2\\u233\\'65\\'65!\\uc0\\u8364 \\u-10179\\u-8704 z}",
         QString::fromUtf8("é!€😀z")},
        {"unicode at end", "{\\rtf1 a\\u233", QString::fromUtf8("aé")},
        {"binary data", "{\\rtf1 a{\\*\\blipuid x}{\\pict\\bin4 }}}}b}c}", QStringLiteral("ac")},
        {"huge binary length", "{\\rtf1 a\\bin999999999999 zzz}", QStringLiteral("a")},
        {"hidden text", "{\\rtf1 see{\\v hidden} me}", QStringLiteral("see me")},
        {"text after the end", "{\\rtf1 in} out", QStringLiteral("in")},
        {"stray closing braces", "{\\rtf1 a}}}}", QStringLiteral("a")},
        {"nul bytes", QByteArray("{\\rtf1 a\0b}", 10), QString::fromUtf8("a\0b", 3)},
        {"mac charset", "{\\rtf1\\mac caf\\'8e}", QString::fromUtf8("café")},
        {"leading whitespace", "\r\n {\\rtf1 ok}", QStringLiteral("ok")},
        {"color table damaged", "{\\rtf1{\\colortbl\\red300\\green;\\blue-5;}\\cf1 x\\cf9 y}",
         QStringLiteral("xy")},
    };
    for (const auto &c : cases) {
        const auto read = RTFReader::read(c.rtf);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->string(), c.text) << c.name;
    }
}

TEST(RTFReaderTest, OversizedAndDeeplyNestedInputStaysSafe)
{
    QByteArray deep = "{\\rtf1 ";
    // A reader that called itself for each brace could run out of stack here. The closing braces
    // match the opening ones, so the last words are back in the outermost group.
    deep += QByteArray(20000, '{') + "\\b deep" + QByteArray(20000, '}') + " after}";
    const auto nested = RTFReader::read(deep);
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->string(), QStringLiteral("deep after"));
    // Index 6 is the f of "after". The bold was set in the innermost group and must have ended
    // with it.
    EXPECT_FALSE(nested->attributesAt(6).bold);

    QByteArray big = "{\\rtf1 ";
    // The first space after \b0 only ends the control word; the second is text. Each round thus
    // adds five characters in two runs, a bold word and a plain space: 100000 characters and 40000
    // runs in all.
    for (int i = 0; i < 20000; ++i)
        big += "\\b word\\b0  ";
    big += "}";
    const auto large = RTFReader::read(big);
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large->length(), 20000 * 5);
    EXPECT_EQ(large->runs().size(), 40000);
}

TEST(RTFReaderTest, EveryPrefixAndRandomDamageOfAFixtureReadsWithoutCrashing)
{
    const QByteArray rtf = fixture("word.rtf");
    // Starts at 5 because a shorter prefix is not yet RTF and would rightly give no value.
    for (qsizetype n = 5; n < rtf.size(); n += 23)
        EXPECT_TRUE(RTFReader::read(rtf.left(n)).has_value());
    // The fixed seed repeats the same damage from run to run, so a failure can be reproduced.
    // Positions start at 6 to spare the {\rtf1 opening, without which the input would no longer
    // count as RTF.
    std::mt19937 random(7);
    std::uniform_int_distribution<qsizetype> position(6, rtf.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 200; ++i) {
        // Each round damages a fresh copy, so at most eight bytes differ from the fixture and
        // damage does not pile up.
        QByteArray damaged = rtf;
        for (int f = 0; f < 8; ++f)
            damaged[position(random)] = char(byte(random));
        EXPECT_TRUE(RTFReader::read(damaged).has_value());
    }
}

TEST(StyledTextTest, ArchivesAsAValue)
{
    StyledText text;
    text.append(QStringLiteral("Notes "), TextAttributes());
    TextAttributes bold;
    bold.bold = true;
    bold.color = Color(1, 0, 0);
    text.append(QStringLiteral("page 1"), bold);
    const auto data =
        KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("text"), QVariant::fromValue(text)}});
    ASSERT_TRUE(data.has_value());
    const auto result = KeyedUnarchiver::unarchivedObject(*data, {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // QVariant::value gives a default-constructed StyledText when the type does not match, so
    // comparing with a text that has content also catches an archive that lost the type.
    EXPECT_EQ(result.value.toMap().value(QStringLiteral("text")).value<StyledText>(), text);
}
