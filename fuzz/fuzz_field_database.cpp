// libFuzzer harness for the field database: a <qvdatabase> document or a keyed archive of one,
// read or refused; what was read writes again and reads back.
//
//   make fuzz
//   build/fuzz/fuzz_field_database -max_len=65536 -timeout=10 build/fuzz/field_database resources
#include "FuzzSupport.h"

#include "database/QVDatabaseManager.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        const QByteArray bytes = FuzzSupport::bytesOf(data, size);
        QVDatabaseManager fromXML;
        if (const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
            root && root->ident() == QLatin1String("qvdatabase")) {
            fromXML.initWithXMLObject(*root);
            QVDatabaseManager again;
            if (const ZQXMLObjectPtr written = fromXML.xmlobject())
                again.initWithXMLObject(*written);
        }
        QVDatabaseManager fromArchive;
        if (fromArchive.initWithData(bytes))
            fromArchive.xmlobject();
    }
    FuzzSupport::endInput();
    return 0;
}
