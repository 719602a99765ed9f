// The tools tab's duplicate and the stacking commands on a plot of 10,000 shapes: 2,000 selected
// shapes duplicated with 3 copies each (the copies undone between runs), and 2,000 selected
// shapes of one 10,000-shape layer brought to the front.

#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"
#include "inspector/QVInspector.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kObjects = 10000;
constexpr int kSelected = 2000;

// One layer of shapes; every fifth selected, spread over the whole list.
std::unique_ptr<SelectionPlot> makePlot()
{
    auto p = std::make_unique<SelectionPlot>([] { return generated::shapePlot(kObjects, 1); });
    p->select(spreadOver(p->view.layer->objects(), kSelected));
    QVInspector::setDistance(10);
    QVInspector::setDirection(90);
    QVInspector::setCopies(3);
    return p;
}

void DuplicateTwoThousandThreeTimes(benchmark::State &state)
{
    auto p = makePlot();
    const QVShapeList chosen = p->selection->selection();
    for (auto _ : state) {
        p->selection->duplicateObjects();
        state.PauseTiming();
        p->doc->undoManager()->undo();
        p->selection->setSelection(chosen);
        p->doc->undoManager()->removeAllActions();
        state.ResumeTiming();
    }
    state.counters["copies"] = double(chosen.size() * 3);
}

void BringTwoThousandToFront(benchmark::State &state)
{
    auto p = makePlot();
    for (auto _ : state) {
        p->selection->bringToFront(p->view.layer);
        state.PauseTiming();
        // Back to the bottom, so that every run moves the objects again.
        p->selection->sendToBack(p->view.layer);
        p->doc->undoManager()->removeAllActions();
        state.ResumeTiming();
    }
    state.counters["layer"] = double(p->view.layer->objects().size());
}

} // namespace

BENCHMARK(DuplicateTwoThousandThreeTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BringTwoThousandToFront)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
