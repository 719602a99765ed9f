// libFuzzer harness for the fly-list import: any bytes import their pipes into a plot or are
// refused with a message, never fault, and the plot that took them still saves and reads back.
//
//   make fuzz
//   build/fuzz/fuzz_fly_csv -max_len=65536 -timeout=10 build/fuzz/fly_csv fuzz/corpus/fly_csv
#include "FuzzSupport.h"

#include "document/QVDocumentWorldSpace.h"
#include "imex/QVFlyImporter.h"
#include "platform/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        // One file for every input, in a folder made once: the import reads a path.
        static QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("fly.csv")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            FuzzSupport::failWith("the input could not be written for the import", file.errorString());
        file.close();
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
