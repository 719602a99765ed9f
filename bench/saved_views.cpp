// Applying a saved view on a generated plot of 10,000 instruments hung on 500 positions over 50
// layers. The views differ in every layer's selectable flag, so each apply reconnects the
// positions and renumbers them; a view saved without layer states is the baseline.

#include "GeneratedPlots.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVUserView.h"
#include "document/QVUserViewManager.h"
#include "platform/UndoManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kPositions = 500;
constexpr int kLightsPerPosition = 20;
constexpr int kLayers = 50;

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = riggedPlot(kPositions, kLightsPerPosition, kLayers);
    return *doc;
}

void setSelectable(QVLayerManager &layers, bool selectable)
{
    for (const QVLayerRef &layer : layers.layers())
        layer->setSelectable(selectable);
}

void ApplySavedView(benchmark::State &state)
{
    QVDocument &doc = plot();
    QVLayerManager &layers = *doc.layerManager();
    const bool layerStates = state.range(0) != 0;
    setSelectable(layers, false);
    const QVUserViewRef locked = QVUserView::userViewWithName(QStringLiteral("Locked"), doc, layerStates);
    setSelectable(layers, true);
    const QVUserViewRef open = QVUserView::userViewWithName(QStringLiteral("Open"), doc, layerStates);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        (flip ? locked : open)->setOptionsForDocument(doc, true);
        state.PauseTiming();
        doc.undoManager()->removeAllActions();
        state.ResumeTiming();
    }
    state.counters["instruments"] = kPositions * kLightsPerPosition;
}

} // namespace

BENCHMARK(ApplySavedView)->ArgName("layer_states")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
