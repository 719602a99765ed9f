// The geometric and convert commands on large selections: 2,000 of 10,000 shapes mirrored across
// the origin line (the copies undone between runs), flipped, aligned and distributed in place,
// and turned into positions (undone between runs); and 2,000 instruments mirrored.

#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/RunLoop.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{

constexpr int kObjects = 10000;
constexpr int kSelected = 2000;

struct Plot : SelectionPlot {
    using SelectionPlot::SelectionPlot;
    QVShapeList chosen;

    void reset()
    {
        doc->undoManager()->removeAllActions();
        selection->setSelection(chosen);
        doc->undoManager()->removeAllActions();
    }
};

// Every n-th object of the first layer selected; the origin line in the middle of the rows.
std::unique_ptr<Plot> makePlot(const std::function<std::unique_ptr<QVDocument>()> &make, int selected)
{
    auto p = std::make_unique<Plot>(make);
    p->doc->world()->setOrigin(QPointF(18.0 * 150 / 2, 0));
    p->chosen = spreadOver(p->view.layer->objects(), selected);
    p->reset();
    return p;
}

// The command on the chosen objects; undo between runs when it makes objects.
void measure(benchmark::State &state, std::unique_ptr<Plot> p, void (QVSelectionManager::*command)(), bool undo)
{
    for (auto _ : state) {
        (p->selection->*command)();
        state.PauseTiming();
        if (undo) {
            RunLoop::runUntilIdle();
            p->doc->undoManager()->undo();
        }
        p->reset();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(p->chosen.size());
}

void MirrorTwoThousandShapes(benchmark::State &state)
{
    measure(state, makePlot([] { return generated::shapePlot(kObjects, 1); }, kSelected), &QVSelectionManager::mirrorObjectsLR, true);
}

void FlipTwoThousandShapes(benchmark::State &state)
{
    measure(state, makePlot([] { return generated::shapePlot(kObjects, 1); }, kSelected), &QVSelectionManager::flipObjectsLR, false);
}

void AlignAndDistributeTwoThousandShapes(benchmark::State &state)
{
    auto p = makePlot([] { return generated::shapePlot(kObjects, 1); }, kSelected);
    for (auto _ : state) {
        p->selection->alignObjectsHorizontally(false);
        p->selection->distributeObjects(QVSelectionManager::DistributeLeftFirst);
        state.PauseTiming();
        p->reset();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(p->chosen.size());
}

void TwoThousandShapesToPositions(benchmark::State &state)
{
    measure(state, makePlot([] { return generated::shapePlot(kObjects, 1); }, kSelected), &QVSelectionManager::convertToPositions,
            true);
}

void MirrorTwoThousandInstruments(benchmark::State &state)
{
    measure(state, makePlot([] { return generated::instrumentPlot(kSelected, 1); }, kSelected), &QVSelectionManager::mirrorObjectsLR,
            true);
}

} // namespace

BENCHMARK(MirrorTwoThousandShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(FlipTwoThousandShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(AlignAndDistributeTwoThousandShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoThousandShapesToPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(MirrorTwoThousandInstruments)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
