// The selection's position commands over a whole rig: 200 positions selected on 10 layers
// carrying 5,000 instruments. Numbering writes new numbers each run ("#" on and off in turn);
// re-hanging finds every instrument lying on each position again; tidying puts each instrument
// on its position's snap point. Each run is one undo group, dropped before the next.

#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kPositions = 200;
constexpr int kLightsPerPosition = 25;
constexpr int kLayers = 10;

using Plot = SelectionPlot;

Plot &plot()
{
    static Plot *made = [] {
        auto *p = new Plot([] { return riggedPlot(kPositions, kLightsPerPosition, kLayers); }, false);
        QVShapeList positions;
        p->doc->layerManager()->addPositionsToList(positions, true);
        p->select(positions);
        return p;
    }();
    return *made;
}

void run(benchmark::State &state, void (QVSelectionManager::*command)())
{
    Plot &p = plot();
    bool pound = false;
    for (auto _ : state) {
        state.PauseTiming();
        pound = !pound;
        UserDefaults::standard().setBool(pound, QVPosition::PoundPreference);
        p.doc->undoManager()->removeAllActions();
        state.ResumeTiming();
        (p.selection->*command)();
    }
    state.counters["instruments"] = kPositions * kLightsPerPosition;
}

void AutoNumber(benchmark::State &state)
{
    run(state, &QVSelectionManager::autoNumber);
}

void UpdateLights(benchmark::State &state)
{
    run(state, &QVSelectionManager::updateLights);
}

void CleanupPositionsLights(benchmark::State &state)
{
    run(state, &QVSelectionManager::cleanupPositionsLights);
}

} // namespace

BENCHMARK(AutoNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateLights)->Unit(benchmark::kMillisecond);
BENCHMARK(CleanupPositionsLights)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
