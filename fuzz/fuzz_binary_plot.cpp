// libFuzzer harness for the binary plot reader: any bytes read as a plot or fail with a reason,
// and a plot that was read saves in both formats and reads back.
//
//   make fuzz
//   build/fuzz/fuzz_binary_plot -max_len=65536 -timeout=10 build/fuzz/binary_plot fuzz/corpus/binary_plot
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        QVDocument document;
        QString reason;
        if (document.loadArchiveData(FuzzSupport::bytesOf(data, size), &reason))
            FuzzSupport::checkPlotSavesAndReadsBack(document);
        else if (reason.isEmpty())
            std::abort();
    }
    FuzzSupport::endInput();
    return 0;
}
