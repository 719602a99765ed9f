// libFuzzer harness for the XML plot reader: any bytes read as a plot or fail with a reason,
// and a plot that was read saves in both formats and reads back.
//
//   make fuzz
//   build/fuzz/fuzz_xml_plot -max_len=65536 -timeout=10 build/fuzz/xml_plot fuzz/corpus/xml_plot
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        QVDocument document;
        QString reason;
        if (document.loadXMLData(FuzzSupport::bytesOf(data, size), &reason))
            FuzzSupport::checkPlotSavesAndReadsBack(document);
        else if (reason.isEmpty())
            std::abort();
    }
    FuzzSupport::endInput();
    return 0;
}
