// Renumbering every position of a generated plot: 500 positions on 20 layers carrying 10,000
// instruments, with and without numbering instruments found by name. Each run writes new
// numbers (with and without "#" in turn), so that every instrument's number changes.

#include "PlotBenchmarks.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "instruments/QVLight.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kPositions = 500;
constexpr int kLightsPerPosition = 20;
constexpr int kLayers = 20;

std::unique_ptr<QVDocument> generatedPlot()
{
    setUpInstrumentPlots();
    auto doc = std::make_unique<QVDocument>();
    doc->world()->setDocumentSize(QSizeF(20000, 20000));
    doc->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto key = std::make_shared<QVKey>();
    auto entry = QVKeyEntry::entryWithKind(
        QVDatabaseManager::sharedQVDatabaseManager()->kindForID(QStringLiteral("ers")));
    entry->setObject(QStringLiteral("1"), QStringLiteral("id"));
    entry->setObject(QStringLiteral("1"), QStringLiteral("sid"));
    key->addEntry(entry, -1, nullptr);
    doc->setKey(key);
    QVLayerManager &layers = *doc->layerManager();
    for (int i = 1; i < kLayers; ++i)
        layers.addNewLayer();
    for (int i = 0; i < kLayers; ++i)
        layers.layerAtIndex(i)->setSelectable(true);
    {
        DisabledUndoRegistration quiet(doc->undoManager());
        for (int p = 0; p < kPositions; ++p) {
            QVLayer *layer = layers.layerAtIndex(p % kLayers);
            const double y = 36.0 * p;
            auto position = std::make_shared<QVPosition>();
            position->initWithDefaults();
            layer->addObject(position);
            position->setStart(QPointF(0, y));
            position->setEnd(QPointF(18.0 * kLightsPerPosition, y));
            position->setIsCreating(false);
            position->setInitialValuesForNew(true);
            position->setInfo(QStringLiteral("Pipe %1").arg(p + 1), QVPosition::NameKey);
            for (int n = 0; n < kLightsPerPosition; ++n) {
                auto light = QVLight::lightWithContainer(layer);
                layer->addObject(light);
                light->setLocation(QPointF(18.0 * n + 9, y));
                light->setInitialValuesForNew(true);
                light->setPosition(position.get());
                light->storeInfo(QStringLiteral("Pipe %1").arg(p + 1), QVLightRole::HangKey);
            }
        }
        layers.autonumberAll();
    }
    doc->undoManager()->removeAllActions();
    return doc;
}

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = generatedPlot();
    return *doc;
}

void RenumberAllPositions(benchmark::State &state)
{
    QVDocument &doc = plot();
    UserDefaults::standard().setBool(state.range(0) != 0, QVPosition::NumberByNamePreference);
    bool pound = false;
    for (auto _ : state) {
        state.PauseTiming();
        pound = !pound;
        UserDefaults::standard().setBool(pound, QVPosition::PoundPreference);
        doc.undoManager()->removeAllActions();
        state.ResumeTiming();
        doc.layerManager()->autonumberAll();
    }
    state.counters["instruments"] = kPositions * kLightsPerPosition;
}

} // namespace

BENCHMARK(RenumberAllPositions)->ArgName("by_name")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
