// libFuzzer harness for delimited text and the row import: any text splits into rows or fails,
// never faults, and the rows import into a plot as one undo step.
//
//   make fuzz
//   build/fuzz/fuzz_delimited_text -max_len=16384 -timeout=10 build/fuzz/delimited_text
#include "FuzzSupport.h"

#include "document/QVDocument.h"
#include "foundation/QVDelimitedData.h"
#include "foundation/ZQDelimitedDataParser.h"
#include "platform/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::startInput();
    {
        // The first byte picks the delimiter, as the import's choice of tab or comma does.
        const QChar delimiter = data[0] & 1 ? QLatin1Char(',') : QLatin1Char('\t');
        const QString text = TextEncoding::decodeUtf8OrMacRoman(FuzzSupport::bytesOf(data + 1, size - 1));
        ZQDelimitedDataParser::parseString(text, delimiter);
        const auto rows = QVDelimitedData::delimitedDataWithString(text, delimiter);
        QVDocument document;
        if (rows)
            document.importDelimitedData(*rows);
    }
    FuzzSupport::endInput();
    return 0;
}
