// libFuzzer harness for properties text (lamp and frame lists, localisation files): any bytes
// read as entries or fail, and a list once written reads and writes again unchanged.
//
//   make fuzz
//   build/fuzz/fuzz_properties_text -max_len=16384 -timeout=10 build/fuzz/properties_text
#include "FuzzSupport.h"

#include "database/QVPropertyListLibrary.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQPropertiesListItems.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        const QByteArray bytes = FuzzSupport::bytesOf(data, size);
        ZQPropertiesFileParser::dictionaryWithData(bytes);
        ZQPropertiesFileParser::dictionaryWithStringAcceptingSemicolonSeparator(QString::fromUtf8(bytes));
        if (const auto items = ZQPropertiesFileParser::propertyListItemsWithData(bytes, true)) {
            QVPropertyListLibrary list;
            list.setPropertiesListItems(items);
            // Written once, the text is the list's own form: it reads back and writes the same.
            const QString written = list.propertyListString();
            QVPropertyListLibrary again;
            again.setPropertiesListItems(ZQPropertiesFileParser::propertyListItemsWithString(written, true));
            QVPropertyListLibrary twice;
            twice.setPropertiesListItems(
                ZQPropertiesFileParser::propertyListItemsWithString(again.propertyListString(), true));
            if (twice.propertyListString() != again.propertyListString())
                std::abort();
        }
    }
    FuzzSupport::endInput();
    return 0;
}
