// libFuzzer harness for the DXF conversion: any bytes that read as a drawing convert into a
// plot without a fault, end with a closing alert, undo in one step, and leave a plot that saves
// and reads back. The first byte picks the units item (0 to 5); the rest is the drawing.
//
//   make fuzz
//   build/fuzz/fuzz_dxf_convert -max_len=65536 -timeout=10 build/fuzz/dxf_convert fuzz/corpus/dxf_convert
#include "FuzzSupport.h"

#include "document/QVLayerManager.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "platform/UndoManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzSupport::startInput();
    {
        QVDocument document;
        QVDXF2DocumentImporter importer;
        importer.setDXFUnits(int(data[0] % 6));
        importer.setImportScale(100);
        importer.setImportIsUndoable(true);
        if (importer.readFromData(FuzzSupport::bytesOf(data + 1, size - 1))) {
            const qsizetype layers = document.layerManager()->layers().size();
            importer.setDelegate(&document);
            importer.importToDelegate();
            if (!importer.closingAlert())
                FuzzSupport::failWith("a conversion ended without its alert", QString());
            FuzzSupport::checkPlotSavesAndReadsBack(document);
            FuzzSupport::endInput();
            if (document.undoManager()->canUndo()) {
                document.undoManager()->undo();
                if (document.layerManager()->layers().size() != layers)
                    FuzzSupport::failWith("one undo did not remove the imported layers", QString());
            }
        }
    }
    FuzzSupport::endInput();
    return 0;
}
