// One live marquee update over a generated plot of selectable shapes: every object's
// includesRect: against the new rectangle and the selection following it. The marquee swings
// between half and all of the plot, so each update selects or releases half the objects. Should
// stay near linear in the number of objects.

#include "GeneratedPlots.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"

#include <benchmark/benchmark.h>

namespace
{

void MarqueeUpdate(benchmark::State &state)
{
    QVSelectionManager::registerWithDocuments();
    const int objects = int(state.range(0));
    std::unique_ptr<QVDocument> doc = generated::shapePlot(objects, 1);
    QVView view(doc.get());
    // The shapes sit 150 to a row of 18-point steps.
    const double right = 18.0 * 150 + 40, top = 18.0 * (objects / 150 + 1) + 20;
    view.beginMarquee(false, QPointF(-1, -1));
    bool whole = false;
    for (auto _ : state) {
        whole = !whole;
        view.updateMarquee(QPointF(whole ? right : right / 2, top));
    }
    view.endMarquee(QPointF(right, top));
    state.counters["objects"] = objects;
    state.SetComplexityN(objects);
}

} // namespace

BENCHMARK(MarqueeUpdate)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
