// Auto-fill and position detection over 5,000 selected instruments hung on 200 positions, in a
// plot of 10,000 objects (the rest rectangles) on 10 layers. Detection is timed after the
// instruments were dragged one position down (and back, in turn), so each run re-links and
// renumbers every instrument; auto-fill numbers every instrument's channel.

#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"
#include "database/QVDatabaseManager.h"
#include "inspector/QVInspector.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kPositions = 200;
constexpr int kLightsPerPosition = 25;
constexpr int kObjects = 10000;
constexpr int kLayers = 10;

using Plot = SelectionPlot;

Plot &plot()
{
    static Plot *made = [] {
        auto *p = new Plot([] { return riggedPlot(kPositions, kLightsPerPosition, kLayers); }, false);
        QVLayerManager &layers = *p->doc->layerManager();
        const int rest = kObjects - kPositions * (kLightsPerPosition + 1);
        for (int i = 0; i < rest; ++i) {
            auto rectangle = std::make_shared<QVShape>();
            rectangle->initForAlgorithm();
            rectangle->setLocation(QPointF(1000 + 20.0 * (i % 100), 20.0 * (i / 100)));
            rectangle->setSize(QSizeF(10, 10));
            layers.layerAtIndex(i % kLayers)->addObject(rectangle);
        }
        p->select(lightsOf(*p->doc));
        return p;
    }();
    return *made;
}

void Autofill(benchmark::State &state)
{
    Plot &p = plot();
    const QString channel = p.doc->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("chan"));
    QVInspector::setFillField(channel);
    QVInspector::setChangeBy(1);
    QVInspector::setChangeEvery(1);
    for (auto _ : state) {
        state.PauseTiming();
        QVInspector::setStartWithPreference(1);
        p.doc->undoManager()->removeAllActions();
        state.ResumeTiming();
        p.selection->autofill();
    }
    state.counters["instruments"] = double(p.selection->selectionCount());
}

void DetectPositionsAfterADrag(benchmark::State &state)
{
    Plot &p = plot();
    double step = 36;
    for (auto _ : state) {
        state.PauseTiming();
        p.doc->undoManager()->removeAllActions();
        p.selection->offsetSelectionByX(0, step, nullptr);
        step = -step;
        state.ResumeTiming();
        p.selection->autoDetectPositionsIfRequired();
    }
    state.counters["instruments"] = double(p.selection->selectionCount());
}

} // namespace

BENCHMARK(Autofill)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectPositionsAfterADrag)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
