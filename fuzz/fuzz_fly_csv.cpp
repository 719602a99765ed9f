// libFuzzer harness for the fly-list import: any bytes import their pipes into a plot or are
// refused with a message, never fault, and the plot that took them still saves and reads back.
//
//   make fuzz
//   build/fuzz/fuzz_fly_csv -max_len=65536 -timeout=10 build/fuzz/fly_csv fuzz/corpus/fly_csv
#include "FuzzSupport.h"

#include "document/QVDocumentWorldSpace.h"
#include "imex/QVFlyImporter.h"
#include "platform/ScriptedDialogs.h"

#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        QTemporaryFile file;
        if (!file.open() || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size) ||
            !file.flush())
            std::abort();
        ScriptedDialogs dialogs;
        Dialogs::setShared(&dialogs);
        dialogs.answerOpenPanel({file.fileName()});
        QVDocument document;
        QVFlyImportRange range;
        range.y = document.world()->origin().y();
        QVFlyImporter::importToQVDocument(document, range);
        Dialogs::setShared(nullptr);
        FuzzSupport::checkPlotSavesAndReadsBack(document);
    }
    FuzzSupport::endInput();
    return 0;
}
