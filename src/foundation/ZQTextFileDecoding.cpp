#include "foundation/ZQTextFileDecoding.h"

#include "platform/TextEncoding.h"

QString decodeTextFileBytes(const QByteArray &bytes)
{
    return TextEncoding::decodeUtf8OrMacRoman(bytes);
}
