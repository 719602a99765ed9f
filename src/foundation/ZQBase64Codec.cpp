/*
 * Turns bytes into base64 text broken into lines and reads such text back. Encoding lets Qt
 * produce the characters and adds the line feeds itself; decoding maps each character through
 * decodeBase64, drops what is outside the alphabet, then rebuilds up to three bytes from each
 * group of four values. Both marker values lie above 63, so they cannot be confused with data.
 */
#include "foundation/ZQBase64Codec.h"

#include "foundation/ZQSystemLog.h"

namespace
{
constexpr int lineLength = 76;
// Keep this just above the data values and below skipValue: the decoder keeps a character by the
// single test v <= padValue.
constexpr unsigned char padValue = 64;
constexpr unsigned char skipValue = 128;
} // namespace

QChar encodeBase64(unsigned value)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return QChar::fromLatin1(alphabet[value < 64 ? value : 63]);
}

unsigned char decodeBase64(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return static_cast<unsigned char>(u - 'A');
    if (u >= 'a' && u <= 'z')
        return static_cast<unsigned char>(u - 'a' + 26);
    if (u >= '0' && u <= '9')
        return static_cast<unsigned char>(u - '0' + 52);
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    if (u == '=')
        return padValue;
    return skipValue;
}

QString ZQBase64Codec::encodeDataAsBase64(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    const QByteArray plain = data.toBase64();
    QString out;
    out.reserve(plain.size() + plain.size() / lineLength);
    // A line feed follows every full line, the last one included.
    for (qsizetype i = 0; i < plain.size(); i += lineLength) {
        // The last slice may be shorter. 57 bytes encode to exactly 76 characters, so they get a
        // line feed; 56 bytes also give 76 with padding, 54 give 72 and no line feed.
        const QByteArray line = plain.mid(i, lineLength);
        out += QLatin1StringView(line);
        if (line.size() == lineLength)
            out += QLatin1Char('\n');
    }
    return out;
}

std::optional<QByteArray> ZQBase64Codec::decodeStringFromBase64(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArray values;
    values.reserve(text.size());
    for (QChar c : text) {
        const unsigned char v = decodeBase64(c);
        if (v <= padValue)
            values.append(static_cast<char>(v));
    }
    // Counted after skipping, so line ends do not matter. Text made up only of skipped characters
    // passes with zero values and gives an empty array, not none.
    if (values.size() % 4 != 0) {
        zqSystemLog(QString::fromLatin1(invalidLengthMessage));
        return std::nullopt;
    }
    // Decoded group by group rather than through QByteArray::fromBase64: padded groups may
    // follow one another (concatenated encodings), and "=" in the first two places of a group
    // simply enters the arithmetic as 64.
    QByteArray out;
    out.reserve(values.size() / 4 * 3);
    for (qsizetype i = 0; i < values.size(); i += 4) {
        const unsigned s0 = static_cast<unsigned char>(values[i]);
        const unsigned s1 = static_cast<unsigned char>(values[i + 1]);
        const unsigned s2 = static_cast<unsigned char>(values[i + 2]);
        const unsigned s3 = static_cast<unsigned char>(values[i + 3]);
        // "TQ==" gives 19, 16, 64, 64: 19 << 2 is 76, 16 >> 4 is 1, so the byte is 77, and the pad
        // in third place ends the group there.
        out.append(static_cast<char>(((s0 << 2) | (s1 >> 4)) & 0xFF));
        if (s2 != padValue) {
            out.append(static_cast<char>(((s1 & 15) << 4 | (s2 >> 2)) & 0xFF));
            if (s3 != padValue)
                out.append(static_cast<char>(((s2 & 3) << 6 | s3) & 0xFF));
        }
    }
    return out;
}
