// The selection over a generated plot of 10,000 instruments: select-all through the current
// view and its undo, the stacking-order copy, the bounds, and a live marquee adding every object
// one by one without undo. Each should stay near linear in the number of objects. Grouping
// 2,000 of 20,000 shapes on one layer puts the members in stacking order, as a group keeps them.

#include "GeneratedPlots.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "shapes/QVGroup.h"

#include <benchmark/benchmark.h>

namespace
{

class AllObjectsHost : public QVSelectionViewHost
{
public:
    QVShapeList objects;
    QList<std::shared_ptr<QVShape>> selectableObjects() const override { return objects; }
    QVLayer *currentLayer() const override { return nullptr; }
};

struct Plot {
    std::unique_ptr<QVDocument> doc;
    AllObjectsHost host;
};

Plot &plot()
{
    static Plot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new Plot{riggedPlot(500, 20, 20), {}};
        p->host.objects = lightsOf(*p->doc);
        QVSelectionManager::selectionManagerOf(*p->doc)->setCurrentView(&p->host);
        return p;
    }();
    return *made;
}

QVSelectionManager &manager() { return *QVSelectionManager::selectionManagerOf(*plot().doc); }

void SelectAllAndUndo(benchmark::State &state)
{
    UndoManager *undo = plot().doc->undoManager();
    for (auto _ : state) {
        manager().selectAll();
        undo->undo();
    }
    state.counters["objects"] = double(plot().host.objects.size());
}

// As a live marquee does: one object at a time, without undo.
void marqueeEveryObject()
{
    manager().resetSelection();
    for (const auto &object : plot().host.objects)
        manager().setObjectSelection(object, true);
}

void CopyOfSelection(benchmark::State &state)
{
    marqueeEveryObject();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager().copyOfSelection());
}

void BoundsOfSelection(benchmark::State &state)
{
    marqueeEveryObject();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager().boundsOfSelection());
}

void LiveMarquee(benchmark::State &state)
{
    for (auto _ : state)
        marqueeEveryObject();
}

void GroupInStackingOrder(benchmark::State &state)
{
    static const std::unique_ptr<QVDocument> doc = generated::shapePlot(20000, 1);
    QVLayer *layer = doc->layerManager()->layerAtIndex(0);
    // Topmost first, so that the sort has work to do.
    QVGroup::ShapeList members;
    for (const auto &shape : spreadOver(layer->objects(), 2000))
        members.insert(members.begin(), shape);
    const DisabledUndoRegistration quiet(doc->undoManager());
    for (auto _ : state) {
        const std::shared_ptr<QVGroup> group = QVGroup::groupWithArray(members, layer);
        benchmark::DoNotOptimize(group->objects().front());
        // The members stay on the layer: the group is never added to it.
        for (const auto &member : members)
            member->setContainer(layer);
    }
}

} // namespace

BENCHMARK(SelectAllAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyOfSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundsOfSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveMarquee)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupInStackingOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
