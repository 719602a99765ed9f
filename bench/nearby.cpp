// Accessories and owned devices around a move: 200 selected owners of parts on one layer of
// 10,000 instruments (every fourth a part) find what travels with them as a drag begins (the
// layer walked once, not once per instrument); then one drag step carries them along.

#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kSelected = 200;

struct Rig {
    std::unique_ptr<QVDocument> doc;
    QList<QVLight *> selected;
};

Rig &rig()
{
    static Rig shared = [] {
        Rig made;
        QVSelectionManager::registerWithDocuments();
        made.doc = riggedPlot(500, 20, 1, 4);
        const QVShapeList lights = lightsOf(*made.doc);
        for (const auto &object : lights)
            static_cast<QVLight &>(*object).connectOwner();
        // Owners of parts, spread over the rig.
        for (const auto &object : lights) {
            auto *owner = static_cast<QVLight *>(static_cast<QVLight &>(*object).owner());
            if (!owner || owner == object.get() || made.selected.contains(owner))
                continue;
            made.doc->selectionManager()->selectObject(owner->shared_from_this());
            made.selected.append(owner);
            if (made.selected.size() == kSelected)
                break;
        }
        return made;
    }();
    return shared;
}

void findAll(Rig &r)
{
    static_cast<QVSelectionManager *>(r.doc->selectionManager())->findLightsNearbyAccessoriesAndOwnedDevices();
}

void FindNearbyAccessoriesAndOwnedDevices(benchmark::State &state)
{
    Rig &r = rig();
    for (auto _ : state)
        findAll(r);
    qint64 found = 0;
    for (QVLight *light : r.selected)
        found += light->associatedShapes().size();
    state.counters["carried"] = double(found);
}
BENCHMARK(FindNearbyAccessoriesAndOwnedDevices)->Unit(benchmark::kMillisecond);

void DragStepWithCarriedDevices(benchmark::State &state)
{
    Rig &r = rig();
    findAll(r);
    DisabledUndoRegistration quiet(r.doc->undoManager());
    double dx = 1;
    for (auto _ : state) {
        r.doc->selectionManager()->offsetSelectionByX(dx, 0, nullptr);
        dx = -dx;
    }
}
BENCHMARK(DragStepWithCarriedDevices)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
