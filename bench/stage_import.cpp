// Importing a stage-plugin fixture list into a plot of 5,000 instruments over 10 layers: half the
// fixtures name instruments of the plot by UUID and move them, the other half are new and are
// made on the current layer. Run at 1,000, 2,000 and 4,000 fixtures, the time per fixture stays
// flat when matching does not walk the plot for each fixture. The plot is made again, untimed,
// for every run.
#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "foundation/ZQXMLObject.h"
#include "imex/QVStagePluginImEx.h"

#include <benchmark/benchmark.h>

#include <QUuid>

namespace
{

constexpr int kInstruments = 5000;
constexpr int kLayers = 10;

// Every second fixture names one of the plot's instruments, spread over it; the others are new.
ZQXMLObjectPtr fixtureList(const QVDocument &doc, int fixtures)
{
    const QVShapeList lights = lightsOf(doc);
    QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\n<Stage version=\"1.0\"><Layers><Layer name=\"Fixtures\">");
    for (int i = 0; i < fixtures; ++i) {
        const QString uuid =
            i % 2 ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                  : dynamic_cast<const QVLightRole &>(*lights.at((i * 7) % lights.size())).uuidString();
        text += QStringLiteral(
                    "<Fixture HVX-Export=\"1\" channel_id=\"%1\" name=\"Type 1.%1\"><HVX_UUID>%2</HVX_UUID>"
                    "<LibraryFixture>Type 1</LibraryFixture><Location x=\"%3\" y=\"%4\" z=\"20\"/>"
                    "<HVX_COLOR r=\"1\" g=\"0.5\" b=\"0.25\"/><Address>%5</Address></Fixture>")
                    .arg(i + 1)
                    .arg(uuid)
                    .arg(i % 100)
                    .arg(i / 100)
                    .arg(1 + i % 512);
    }
    text += QStringLiteral("</Layer></Layers></Stage>\n");
    return ZQXMLObject::rootWithString(text);
}

void ImportFixtures(benchmark::State &state)
{
    const int fixtures = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = generated::instrumentPlot(kInstruments, kLayers);
        const ZQXMLObjectPtr root = fixtureList(*doc, fixtures);
        state.ResumeTiming();
        QVStagePluginImEx(*doc).importStagePluginDataFromStageRoot(*root);
        state.PauseTiming();
        if (lightsOf(*doc).size() != kInstruments + fixtures / 2)
            state.SkipWithError("the fixtures did not match and make as expected");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["fixtures"] = fixtures;
    state.counters["per_fixture"] =
        benchmark::Counter(double(fixtures) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(ImportFixtures)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
