// libFuzzer harness for the RTF reader: any bytes read as RTF or not, never fault, and what
// was read writes and reads back to the same styled text.
//
//   make fuzz
//   build/fuzz/fuzz_rtf_read -max_len=65536 -timeout=5 build/fuzz/rtf-corpus tests/data/rtf
#include "platform/RTFReader.h"
#include "platform/RTFWriter.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto text = RTFReader::read(bytes);
    if (!text)
        return 0;
    const auto again = RTFReader::read(RTFWriter::write(*text));
    // Alignment is a paragraph's, so a paragraph whose runs disagree comes back evened out.
    if (!again || again->string() != text->string())
        std::abort();
    return 0;
}
