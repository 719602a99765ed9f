// A script walking every instrument of a 10,000-instrument rig (500 positions in 20 layers): the
// object specifier of each, as the scripting bridge asks it for every element it hands out. The
// document keeps the sorted "symbols" list between calls, so one walk sorts once; the second
// figure sets a unit number between two specifiers each time, which sorts again every time, and
// shows what a walk would cost without the kept list.

#include "PlotBenchmarks.h"

#include "document/QVDocumentScripting.h"

#include <benchmark/benchmark.h>

namespace
{

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = riggedPlot(500, 20, 20);
    return *doc;
}

// The instruments as a script receives them.
const QVShapeList &symbols()
{
    static const QVShapeList list = plot().scripting().symbols();
    return list;
}

// Tells the plot its instruments may have moved in the order.
void reorder()
{
    plot().layerManager()->lightOrderChanged();
}

void WalkEverySymbolsSpecifier(benchmark::State &state)
{
    const qsizetype count = symbols().size();
    qint64 found = 0;
    for (auto _ : state) {
        // A change before each walk: the first specifier sorts, the rest read the kept list.
        reorder();
        found = 0;
        for (const QVShapeRef &light : symbols())
            found += light->objectSpecifier() ? 1 : 0;
    }
    state.counters["instruments"] = double(count);
    state.counters["specified"] = double(found);
}

void SpecifierAfterEachReorderingChange(benchmark::State &state)
{
    const qsizetype count = symbols().size();
    qsizetype i = 0;
    for (auto _ : state) {
        reorder();
        benchmark::DoNotOptimize(symbols()[i]->objectSpecifier());
        i = (i + 1) % count;
    }
}

} // namespace

BENCHMARK(WalkEverySymbolsSpecifier)->Unit(benchmark::kMillisecond);
BENCHMARK(SpecifierAfterEachReorderingChange)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
