// Renumbering every position of a generated plot: 500 positions on 20 layers carrying 10,000
// instruments, with and without numbering instruments found by name. Each run writes new
// numbers (with and without "#" in turn), so that every instrument's number changes.

#include "GeneratedPlots.h"

#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kPositions = 500;
constexpr int kLightsPerPosition = 20;
constexpr int kLayers = 20;

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = riggedPlot(kPositions, kLightsPerPosition, kLayers);
    return *doc;
}

void RenumberAllPositions(benchmark::State &state)
{
    QVDocument &doc = plot();
    UserDefaults::standard().setBool(state.range(0) != 0, QVPosition::NumberByNamePreference);
    bool pound = false;
    for (auto _ : state) {
        state.PauseTiming();
        pound = !pound;
        UserDefaults::standard().setBool(pound, QVPosition::PoundPreference);
        doc.undoManager()->removeAllActions();
        state.ResumeTiming();
        doc.layerManager()->autonumberAll();
    }
    state.counters["instruments"] = kPositions * kLightsPerPosition;
}

} // namespace

BENCHMARK(RenumberAllPositions)->ArgName("by_name")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
