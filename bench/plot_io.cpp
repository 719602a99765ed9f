// Writing and reading a generated plot of 5,000 shapes on five layers in both plot formats, and
// the parse alone of the same XML bytes (the XML tree's share of reading an XML plot).

#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "foundation/ZQXMLObject.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace
{

std::unique_ptr<QVDocument> generatedPlot()
{
    return generated::shapePlot(5000, 5);
}

PlotSample &sample()
{
    static PlotSample plot{generatedPlot};
    return plot;
}

void WriteXMLPlot(benchmark::State &state)
{
    writeXMLPlot(state, sample());
}

void ReadXMLPlot(benchmark::State &state)
{
    readXMLPlot(state, sample());
}

void ParseXMLPlotOnly(benchmark::State &state)
{
    const QByteArray &bytes = sample().xmlBytes();
    for (auto _ : state) {
        ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
        if (!root)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void WriteBinaryPlot(benchmark::State &state)
{
    writeBinaryPlot(state, sample());
}

void ReadBinaryPlot(benchmark::State &state)
{
    readBinaryPlot(state, sample());
}

} // namespace

BENCHMARK(WriteXMLPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXMLPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseXMLPlotOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBinaryPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinaryPlot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
