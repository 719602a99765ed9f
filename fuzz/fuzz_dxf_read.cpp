// libFuzzer harness for the DXF reader: any bytes read into the model or fail with a message,
// never fault, and take memory in proportion to their size. A read that succeeds has entities
// and writes its sections back as DXF text.
//
//   make fuzz
//   build/fuzz/fuzz_dxf_read -max_len=65536 -timeout=10 build/fuzz/dxf_read fuzz/corpus/dxf_read
#include "FuzzSupport.h"

#include "imex/QVDXFImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        QVDXFImporter importer;
        const bool read = importer.readFromData(FuzzSupport::bytesOf(data, size));
        if (read && (!importer.entities() || importer.entities()->entityCount() == 0))
            FuzzSupport::failWith("a read without entities succeeded", QString());
        QString text;
        for (QVDXFSection *section : {static_cast<QVDXFSection *>(importer.header()),
                                      static_cast<QVDXFSection *>(importer.tables()),
                                      static_cast<QVDXFSection *>(importer.blocks()),
                                      static_cast<QVDXFSection *>(importer.entities())})
            if (section)
                section->appendDXFStringToMutableString(text);
        for (const auto &section : importer.sections())
            section->appendDXFStringToMutableString(text);
        // The look-ups the conversion asks.
        if (importer.header())
            importer.header()->valueForVariable(QStringLiteral("$extmin"), 10);
        if (importer.tables())
            importer.tables()->valueForTable(QStringLiteral("layer"), QStringLiteral("0"), 62);
        if (importer.blocks())
            importer.blocks()->blockForName(QStringLiteral("door"));
    }
    FuzzSupport::endInput();
    return 0;
}
