// Writing a plot of 5,000 labelled instruments of 40 types and 20,000 shapes as DXF at the new
// level (blocks, inserts with attributes, outlines, hatches, texts) and printing it; the text's
// size is reported as bytes per second and its length in the counter "bytes". A second run at the
// old level measures the nearest palette colour, cached per colour.
#include "GeneratedPlots.h"

#include "imex/QVDoc2DXFExporter.h"
#include "platform/UserDefaults.h"

namespace
{

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = [] {
        auto made = generated::instrumentPlot(5000, 4, 40);
        generated::addShapes(*made, 20000);
        return made;
    }();
    return *doc;
}

void BM_WriteDXF(benchmark::State &state)
{
    QVDocument &doc = plot();
    UserDefaults::standard().setInteger(state.range(0), QVDoc2DXFExporter::VersionPreference);
    UserDefaults::standard().setBool(true, QVDoc2DXFExporter::IncludesAttributesPreference);
    qint64 bytes = 0;
    for (auto _ : state) {
        auto writer = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(&doc);
        if (!writer->createExportableDocument())
            state.SkipWithError("the plot did not write");
        const QString text = writer->dxfString();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteDXF)->Arg(1015)->Arg(1009)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
