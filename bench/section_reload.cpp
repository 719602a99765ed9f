// Reloading a section sheet of a plot with 10,000 instruments on 250 positions: the sheet is
// sized over the section bounds of every projected object, and the annotations follow the
// origin. Each reload runs the controller's whole reload, headless.

#include "GeneratedPlots.h"

#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "sections/QVSectionWindowController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void ReloadSection(benchmark::State &state)
{
    QVDocument &doc = generated::sectionPlot();
    const bool front = state.range(0) != 0;
    QVLayerManager &layers = *doc.layerManager();
    layers.setCurrentSectionLayer(front ? layers.frontSectionLayer() : layers.sideSectionLayer());
    const auto controller = QVSectionWindowController::initWithDocument(doc, false);
    for (auto _ : state)
        controller->reloadSection();
    const QSizeF size = layers.currentSectionLayer()->sectionSize();
    state.counters["sheet_w"] = size.width();
    state.counters["sheet_h"] = size.height();
    state.counters["instruments"] = generated::kSectionPositions * generated::kSectionLightsPerPosition;
    controller->tabClosed();
}

} // namespace

BENCHMARK(ReloadSection)->ArgName("front")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
