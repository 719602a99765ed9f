// libFuzzer harness for the console display-configuration import: any bytes either are refused
// with a message or import their channel boxes, lines and texts as at most one undo step into a
// plot that still saves and reads back; the writer's file of that plot reads back to as many
// boxes, lines and texts.
//
//   make fuzz
//   build/fuzz/fuzz_display_config -max_len=65536 -timeout=10 build/fuzz/display_config
//   fuzz/corpus/display_config
#include "FuzzSupport.h"

#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLObject.h"
#include "imex/QVDisplayConfigImEx.h"
#include "platform/UndoManager.h"
#include "shapes/QVLineShape.h"
#include "text/QVChannelTextField.h"

namespace
{

// Boxes, lines and texts as the writer counts them.
std::array<qsizetype, 3> counts(QVDocument &document)
{
    const ZQXMLObjectPtr root = QVDisplayConfigImEx(document).xmlObject();
    qsizetype lines = 0, texts = 0;
    for (const ZQXMLObjectPtr &graphic : root->allForQuery(QStringLiteral("<dc><graphics><g>")))
        (graphic->childWithIdent(QStringLiteral("t"))->intData() == 1 ? lines : texts) += 1;
    return {qsizetype(root->allForQuery(QStringLiteral("<dc><chan_boxes><cb>")).size()), lines, texts};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(FuzzSupport::bytesOf(data, size));
        if (root && root->ident() == QVDisplayConfigImEx::RootTag) {
            QVDocument document;
            document.setDocumentSize(QSizeF(1000, 800));
            document.undoManager()->removeAllActions();
            const qsizetype before = document.currentLayer()->objects().size();
            QVDisplayConfigImEx(document).importDisplayConfigFromRoot(*root);
            FuzzSupport::checkPlotSavesAndReadsBack(document);

            // What the writer makes of it reads back to the same objects.
            const ZQXMLObjectPtr written = ZQXMLObject::rootWithData(
                QVDisplayConfigImEx(document).xmlObject()->nsdataWithDocType(std::nullopt));
            if (!written)
                FuzzSupport::failWith("the written display configuration did not parse", QString());
            QVDocument copy;
            copy.setDocumentSize(QSizeF(1000, 800));
            QVDisplayConfigImEx(copy).importDisplayConfigFromRoot(*written);
            if (counts(copy) != counts(document))
                FuzzSupport::failWith("the written display configuration read back to other objects",
                                      QString());

            FuzzSupport::endInput();
            if (document.undoManager()->canUndo()) {
                document.undoManager()->undo();
                if (document.currentLayer()->objects().size() != before)
                    FuzzSupport::failWith("one undo did not remove the imported objects", QString());
            }
        }
    }
    FuzzSupport::endInput();
    return 0;
}
