// libFuzzer harness for the DXF reader: any bytes read into the model or fail with a message,
// never fault, and take memory in proportion to their size. A read that succeeds has entities,
// and what it read writes back as DXF text that reads again and writes the same text.
//
//   make fuzz
//   build/fuzz/fuzz_dxf_read -max_len=65536 -timeout=10 build/fuzz/dxf_read fuzz/corpus/dxf_read
//
// Links: fuzz_foundation
// Sources: src/imex/QVDXFPair.cpp src/imex/QVDXFSection.cpp src/imex/QVDXFEntities.cpp src/imex/QVDXFHeaderEntries.cpp src/imex/QVDXFTables.cpp src/imex/QVDXFBlocks.cpp src/imex/QVDXFObjects.cpp src/imex/QVDXFImporterReading.cpp
#include "FuzzBasics.h"

#include "imex/QVDXFImporter.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initializeCore(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QVDXFImporter importer;
    const bool read = importer.readFromData(FuzzSupport::bytesOf(data, size));
    if (read && (!importer.entities() || importer.entities()->entityCount() == 0))
        FuzzSupport::failWith("a read without entities succeeded", QString());
    QString text;
    for (QVDXFSection *section : {static_cast<QVDXFSection *>(importer.header()),
                                  static_cast<QVDXFSection *>(importer.tables()),
                                  static_cast<QVDXFSection *>(importer.blocks())})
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
    if (read) {
        const QString written = importer.entities()->dxfString();
        QVDXFImporter again;
        if (!again.readFromString(written + QStringLiteral("0\nEOF\n")) || again.entities()->dxfString() != written)
            FuzzSupport::failWith("the entities read did not read back as written", written);
    }
    // The reader's status reports and alerts wait for the main thread's loop.
    FuzzSupport::deliverQueuedWork();
    return 0;
}
