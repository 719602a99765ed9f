// libFuzzer harness for the library files a user opens or a key carries: key, colour, gobo,
// symbol, lamp and frame files. The first byte picks the reader; the rest is the file. Any bytes
// read or are refused, and what was read writes again without fault.
//
//   make fuzz
//   build/fuzz/fuzz_library_files -max_len=65536 -timeout=10 build/fuzz/library_files
#include "FuzzSupport.h"

#include "database/QVKey.h"
#include "database/QVPropertyListLibrary.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVSymbolLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::startInput();
    {
        const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
        switch (data[0] % 7) {
        case 0:
            if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes)) {
                const QVKeyPtr key = QVKey::keyWithXMLObject(*root);
                key->xmlObjectIncludingDatabase(true, true);
                KeyedArchiver::archivedData(archivableVariant(key));
            }
            break;
        case 1: {
            QVColorLibrary colors;
            colors.addEntriesFromXMLData(bytes);
            colors.xmlObject();
            break;
        }
        case 2: {
            QVGoboLibrary gobos;
            gobos.addEntriesFromXMLData(bytes);
            gobos.xmlObject();
            break;
        }
        case 3:
            if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes))
                if (const QVSymbolLibraryPtr symbols = QVSymbolLibrary::symbolLibraryWithXMLObject(*root))
                    symbols->xmlObject();
            break;
        case 4: {
            QVPropertyListLibrary list;
            list.setPropertiesListItems(ZQPropertiesFileParser::propertyListItemsWithData(bytes, true));
            list.xmlobject();
            break;
        }
        case 5:
            // A key archived inside a binary plot or on the pasteboard.
            if (const auto key =
                    KeyedUnarchiver::unarchivedObjectOfClass<QVKey>(bytes, QVKey::archiveClassNames()))
                key->xmlObjectIncludingDatabase(true, true);
            break;
        default:
            if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes)) {
                QVPropertyListLibrary list;
                list.addToPropertiesListItemsFromXMLObject(*root);
                list.propertyListString();
            }
            break;
        }
    }
    FuzzSupport::endInput();
    return 0;
}
