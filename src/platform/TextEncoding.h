#pragma once

#include <QByteArray>
#include <QString>

// Conversions for text that older files and peers store as Mac OS Roman, and the
// "UTF-8 when valid, else Mac OS Roman" rule every reader of outside text bytes follows.
class TextEncoding
{
public:
    // Every byte has a character, so this never fails.
    static QString fromMacRoman(const QByteArray &bytes);
    // Characters without a Mac OS Roman byte become '?', one per character.
    static QByteArray toMacRoman(const QString &text);
    static bool canEncodeMacRoman(const QString &text);
    // Valid UTF-8 (a leading byte-order mark dropped) or, failing that, Mac OS Roman.
    static QString decodeUtf8OrMacRoman(const QByteArray &bytes);
    static bool isValidUtf8(const QByteArray &bytes);
};
