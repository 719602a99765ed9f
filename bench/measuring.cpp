// Measuring graphics over a rigged plot of 5,000 instruments on 250 positions: a dimension chain
// and a connection drawing through every selected instrument (sorting along the rig, one line
// and its label per pair, one group of stubs and dots), each undone again, and the largest ruler
// block allowed. Each should stay near linear in the number of instruments.

#include "PlotBenchmarks.h"

#include "canvas/QVRulerBlock.h"
#include "canvas/QVSelectionManager.h"
#include "document/QVGeneratedBlocks.h"
#include "shapes/QVGroup.h"
#include "text/QVTextShapeClasses.h"

#include <benchmark/benchmark.h>

namespace
{

using Plot = SelectionPlot;

Plot &plot()
{
    static Plot *made = [] {
        registerTextShapeClasses();
        auto *p = new Plot([] { return riggedPlot(250, 20, 1); });
        p->selection->selectArray(lightsOf(*p->doc));
        p->doc->undoManager()->removeAllActions();
        return p;
    }();
    return *made;
}

QVSelectionManager &manager()
{
    return *QVSelectionManager::selectionManagerOf(*plot().doc);
}

// One menu event's worth of changes, then taken back so that the plot stays the same.
template <class Step> void asOneUndoneStep(Step step)
{
    UndoManager *undo = plot().doc->undoManager();
    {
        const UndoGroup group(undo);
        step();
    }
    undo->undo();
}

void CreateDimensions(benchmark::State &state)
{
    plot();
    for (auto _ : state)
        asOneUndoneStep([] { manager().createDimensions(); });
    state.counters["instruments"] = double(manager().selectionCount());
}

void CreateConnection(benchmark::State &state)
{
    plot();
    for (auto _ : state)
        asOneUndoneStep([] { manager().createConnection(true); });
    state.counters["instruments"] = double(manager().selectionCount());
}

class LongestOptions : public QVRulerBlockOptionsController
{
public:
    void setLeftDistance(const QString &) override {}
    void setRightDistance(const QString &) override {}
    QString leftDistance() const override { return QStringLiteral("1000'"); }
    QString rightDistance() const override { return QStringLiteral("1000'"); }
    bool vertical() const override { return false; }
    bool includeText() const override { return true; }
    bool reverseText() const override { return false; }
    int runSheet(QObject *) override { return 1; }
};

void LongestRulerBlock(benchmark::State &state)
{
    LongestOptions options;
    plot();
    for (auto _ : state)
        benchmark::DoNotOptimize(QVRulerBlock::rulerBlockWithQVDocument(*plot().doc, options));
}

} // namespace

BENCHMARK(CreateDimensions)->Unit(benchmark::kMillisecond);
BENCHMARK(CreateConnection)->Unit(benchmark::kMillisecond);
BENCHMARK(LongestRulerBlock)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
