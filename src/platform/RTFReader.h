#pragma once

#include "platform/StyledText.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads RTF as word processors write it into styled text: fonts, sizes, bold, italic, colours
// and paragraph alignment. What it does not understand (pictures, tables, fields, unknown
// control words, damaged structure) is dropped or kept as plain text; it never fails once the
// bytes start like RTF.
class RTFReader
{
public:
    // None when the bytes are not RTF at all.
    static std::optional<StyledText> read(const QByteArray &rtf);
    // RTF when the text is RTF, else the text itself, unstyled.
    static StyledText readOrPlainText(const QString &text);
    static bool looksLikeRTF(const QByteArray &bytes);
};
