// The tools tab's duplicate and the stacking commands on a plot of 10,000 shapes: 2,000 selected
// shapes duplicated with 3 copies each (the copies undone between runs), and 2,000 selected
// shapes of one 10,000-shape layer brought to the front.

#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"
#include "inspector/QVInspector.h"

#include "BenchPlanView.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kObjects = 10000;
constexpr int kSelected = 2000;

struct Plot {
    std::unique_ptr<QVDocument> doc;
    QVSelectionManager *selection = nullptr;
    BenchPlanView view;
};

// One layer of shapes; every fifth selected, spread over the whole list.
std::unique_ptr<Plot> makePlot()
{
    QVSelectionManager::registerWithDocuments();
    auto p = std::make_unique<Plot>();
    p->doc = generated::shapePlot(kObjects, 1);
    p->view.layer = p->doc->layerManager()->layerAtIndex(0);
    p->selection = QVSelectionManager::selectionManagerOf(*p->doc);
    p->selection->setCurrentView(&p->view);
    QVShapeList chosen;
    const QVShapeList &objects = p->view.layer->objects();
    for (qsizetype i = 0; i < objects.size(); i += kObjects / kSelected)
        chosen << objects.at(i);
    p->selection->setSelection(chosen);
    p->doc->undoManager()->removeAllActions();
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
    p->selection->setCurrentView(nullptr);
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
    p->selection->setCurrentView(nullptr);
}

} // namespace

BENCHMARK(DuplicateTwoThousandThreeTimes)->Unit(benchmark::kMillisecond);
BENCHMARK(BringTwoThousandToFront)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
