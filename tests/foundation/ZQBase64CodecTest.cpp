// Base64 text inside XML files: 76-character lines on writing; on reading, every character
// outside the alphabet is skipped, a count of values that is not a multiple of four fails with
// a log line, and padded groups may follow one another.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQSystemLog.h"

#include <QStringList>

namespace
{

QStringList capturedMessages;

struct MessageCapture {
    MessageCapture()
    {
        capturedMessages.clear();
        previous = zqSetSystemLogSink([](const QString &line) { capturedMessages.append(line); });
    }
    ~MessageCapture() { zqSetSystemLogSink(previous); }
    ZQSystemLogSink previous;
};

} // namespace

TEST(ZQBase64CodecTest, EncodesWithPaddingAndLineBreaks)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {QByteArray("\x00\xff\x10", 3), "AP8Q"},
        {QByteArray(57, 'x'), QString("eHh4").repeated(19) + "\n"},
        {QByteArray(60, 'x'), QString("eHh4").repeated(19) + "\neHh4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQBase64Codec::encodeDataAsBase64(c.bytes), c.text) << c.bytes.size() << " bytes";
}

TEST(ZQBase64CodecTest, DecodesSkippingForeignCharacters)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"YWJj", "abc"},
        {"YW\nJj", "abc"},
        {"Y W J j", "abc"},
        {"\r\n  YWI=\n", "ab"},
        {"YQ==YQ==", "aa"},
        {"AP8Q", QByteArray("\x00\xff\x10", 3)},
        // "=" early in a group is taken as the value 64.
        {"=A==", QByteArray(1, '\0')},
        // No alphabet characters at all is a valid (zero) length.
        {"\n\n\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQBase64Codec::decodeStringFromBase64(c.text), c.bytes) << c.text.toStdString();
}

TEST(ZQBase64CodecTest, RoundTripsEveryByteValueOverManyLines)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(static_cast<char>(i * 7));
    const QString text = ZQBase64Codec::encodeDataAsBase64(bytes);
    for (const QString &line : text.split('\n'))
        EXPECT_LE(line.size(), 76);
    EXPECT_EQ(ZQBase64Codec::decodeStringFromBase64(text), bytes);
}

TEST(ZQBase64CodecTest, RejectsEmptyAndWrongLengthText)
{
    MessageCapture capture;
    EXPECT_FALSE(ZQBase64Codec::decodeStringFromBase64(""));
    EXPECT_TRUE(capturedMessages.isEmpty());
    // Truncated text, and text of the URL-safe variant whose "-" and "_" are skipped.
    for (const QString text : {"YWJ", "Y", "YWJjY", "YW-_"}) {
        capturedMessages.clear();
        EXPECT_FALSE(ZQBase64Codec::decodeStringFromBase64(text)) << text.toStdString();
        EXPECT_EQ(capturedMessages, QStringList{"ZQbase64Codec error: invalid length"});
    }
}
