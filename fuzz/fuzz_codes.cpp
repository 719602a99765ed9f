// libFuzzer harness for the small text codes read from files: Base64 and colour strings. Any
// text decodes or is refused; what decodes encodes and decodes back to the same.
//
//   make fuzz
//   build/fuzz/fuzz_codes -max_len=4096 -timeout=10 build/fuzz/codes
#include "FuzzSupport.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQColorToStringUtilities.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));
        // Empty text decodes to nothing at all, so only bytes are checked to come back.
        if (const std::optional<QByteArray> decoded = ZQBase64Codec::decodeStringFromBase64(text);
            decoded && !decoded->isEmpty()) {
            const std::optional<QByteArray> again =
                ZQBase64Codec::decodeStringFromBase64(ZQBase64Codec::encodeDataAsBase64(*decoded));
            if (!again || *again != *decoded)
                std::abort();
        }
        if (const std::optional<Color> color = ZQColorToStringUtilities::colorWithString(text)) {
            const QString written = ZQColorToStringUtilities::stringWithColor(*color);
            if (written.contains(QLatin1String("nan")) || written.contains(QLatin1String("inf")) ||
                !ZQColorToStringUtilities::colorWithString(written))
                std::abort();
        }
        ZQColorToStringUtilities::GLColor gl{};
        ZQColorToStringUtilities::qvglColor(gl, text);
        ZQColorToStringUtilities::stringWithGLColor(gl);
    }
    FuzzSupport::endInput();
    return 0;
}
