#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Base64 (RFC 4648 alphabet, "=" padding) for binary values stored inside XML elements.
// Encoded text is broken into lines of 76 characters; decoding skips every character outside
// the alphabet, so the line ends and blanks the XML writer adds need no preparation.
class ZQBase64Codec
{
public:
    ZQBase64Codec() = delete;

    // The empty text for no bytes.
    static QString encodeDataAsBase64(const QByteArray &data);
    // None (and a log line) for an empty text or one whose alphabet characters and "=" signs
    // are not a multiple of four.
    static std::optional<QByteArray> decodeStringFromBase64(const QString &text);

    static constexpr const char *invalidLengthMessage = "ZQbase64Codec error: invalid length";
};

// 6-bit value to alphabet character; values above 63 give "/".
QChar encodeBase64(unsigned value);
// Alphabet character to its value, 64 for "=", 128 for anything else.
unsigned char decodeBase64(QChar c);
