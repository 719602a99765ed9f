// libFuzzer harness for the beam-model data text ("glr") as plot files carry it: any text reads
// into the sheet's values and writes a text, without a hang; the sheet's text reads back and
// writes the same again.
//
// The sheet's text logic needs only the foundation: this harness links up to it, builds the
// text logic into itself and starts up itself. (The instrument's own reading of the sheet's
// texts is checked by QVModelDataControllerTest.)
// Links: fuzz_foundation
// Sources: src/sections/QVModelDataText.cpp
//
//   make fuzz
//   build/fuzz/fuzz_model_data -max_len=4096 -timeout=10 build/fuzz/model_data fuzz/corpus/model_data
// (the seeds are written by write_fuzz_corpus)
#include "FuzzBasics.h"

#include "foundation/ZQSystemLog.h"
#include "platform/SharedState.h"
#include "platform/UserDefaults.h"
#include "sections/QVModelDataText.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(FuzzSupport::quiet);
    zqSetSystemLogSink([](const QString &) {});
    UserDefaults::useInMemoryStoreForTesting();
    return 0;
}

namespace
{
QString written(const QString &text)
{
    QVModelDataText values;
    values.readString(text);
    return values.string();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SharedState::resetAll();
    {
        const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));
        // The first pass may drop what writes as nothing ("s" alone, a cut of "0.0"); from then
        // on the text is the sheet's own and stays.
        const QString once = written(text);
        const QString twice = written(once);
        if (written(twice) != twice)
            FuzzSupport::failWith("the sheet's text does not write again the same", twice);
    }
    FuzzSupport::deliverQueuedWork();
    return 0;
}
