#pragma once

#include "platform/StyledText.h"

#include <QByteArray>

// Writes styled text as an RTF document (no document attributes) that RTFReader and common
// word processors read back: 7-bit output, characters beyond ASCII as \u with a '?' fallback.
class RTFWriter
{
public:
    static QByteArray write(const StyledText &text);
};
