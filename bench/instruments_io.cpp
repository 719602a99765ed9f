// Writing and reading a generated plot of 10,000 instruments with three labels each on 20
// layers, their types connected, in both plot formats.

#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "document/QVLayerManager.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace
{

// Used both to make the plot and to check it, so the two cannot drift apart.
constexpr int kInstruments = 10000;

std::unique_ptr<QVDocument> generatedPlot()
{
    return generated::instrumentPlot(kInstruments, 20);
}

PlotSample &sample()
{
    // Pairs the function that makes the plot with a check that a document holds exactly 10,000
    // instruments; one lost or doubled makes it false.
    static PlotSample plot{generatedPlot, [](const QVDocument &doc) {
                               return doc.layerManager()->numberOfLights() == kInstruments;
                           }};
    return plot;
}

void WriteXMLInstruments(benchmark::State &state)
{
    writeXMLPlot(state, sample());
}

void ReadXMLInstruments(benchmark::State &state)
{
    readXMLPlot(state, sample());
}

void WriteBinaryInstruments(benchmark::State &state)
{
    writeBinaryPlot(state, sample());
}

void ReadBinaryInstruments(benchmark::State &state)
{
    readBinaryPlot(state, sample());
}

} // namespace

// A filter on the command line may leave any of these four to run first; that works because
// sample() makes its PlotSample at whichever call comes first.
BENCHMARK(WriteXMLInstruments)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXMLInstruments)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBinaryInstruments)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinaryInstruments)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
