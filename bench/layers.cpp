// Lookups a plot of 10,000 instruments on 500 positions makes while it loads: an instrument's
// owner by identifier, and the position an instrument hangs on by its bounds and "hang" name.

#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QHash>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int kLights = 10000;
constexpr int kPositions = 500;
constexpr int kLayers = 5;

void place(QVShape &shape, const QRectF &rect)
{
    shape.init();
    shape.setLocation(rect.topLeft());
    shape.setSize(rect.size());
}

class BenchLight : public QVShape, public QVLightRole
{
public:
    QString hang, num, uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    BenchLight(const QString &h, int n, const QRectF &rect) : hang(h), num(QString::number(n))
    {
        place(*this, rect);
    }
    bool shouldAddLightToList(const QString &, bool) const override { return true; }
    QString infoForKey(const QString &key) const override
    {
        return key == QLatin1String("hang") ? hang : key == QLatin1String("num") ? num : QString();
    }
    // No light holds a position of its own; the benchmarks pass its bounds and hang name to the
    // manager instead.
    QVShape *position() const override { return nullptr; }
    // Unique in this plot, because the lights of one pipe are numbered 1 to 20: the third light on
    // pipe 234 gives "Pipe 234#3".
    QString IDForOwner() const override { return hang + QLatin1Char('#') + num; }
    QString uuidString() const override { return uuid; }
    void setInitialValuesForNew(bool) override {}
    void adjustForFileVersion(double) override {}
    QVLabelsRole *fields() override { return nullptr; }
};

class BenchPosition : public QVShape, public QVPositionRole
{
public:
    QString name;
    BenchPosition(const QString &n, const QRectF &rect) : name(n) { place(*this, rect); }
    bool shouldAddPositionToList() const override { return true; }
    QString infoForKey(const QString &key) const override
    {
        return key == QLatin1String("pname") ? name : QString();
    }
    void setInitialValuesForNew(bool) override {}
    QVLabelsRole *fields() override { return nullptr; }
};

// Positions are 400-point pipes stacked 20 points apart; each light sits on its own pipe.
struct Plot {
    std::shared_ptr<QVLayerManager> manager = QVLayerManager::layerManager();
    std::vector<std::shared_ptr<BenchLight>> lights;

    Plot()
    {
        UserDefaults::useInMemoryStoreForTesting();
        for (int i = 1; i < kLayers; ++i)
            manager->addNewLayer();
        for (const QVLayerRef &layer : manager->layers())
            layer->setSelectable(true);
        for (int p = 0; p < kPositions; ++p)
            manager->layerAtIndex(p % kLayers)
                ->addObject(std::make_shared<BenchPosition>(QStringLiteral("Pipe %1").arg(p),
                                                            QRectF(0, p * 20, 400, 2)));
        for (int i = 0; i < kLights; ++i) {
            const int p = i % kPositions;
            // Light 1234 goes on pipe 234 as number 3, at x 36 and y 4676 to 4686, across the pipe
            // at 4680 to 4682. The last light of a pipe ends at x 352, within its 400 points.
            auto light = std::make_shared<BenchLight>(QStringLiteral("Pipe %1").arg(p), i / kPositions + 1,
                                                      QRectF((i / kPositions) * 18, p * 20 - 4, 10, 10));
            // Puts a light on the same layer as its pipe: 500 is a multiple of 5, so i % 5 equals
            // (i % 500) % 5. Other counts could separate them and change what the position lookups
            // measure.
            manager->layerAtIndex(i % kLayers)->addObject(light);
            lights.push_back(light);
        }
    }
};

Plot &plot()
{
    // Built on the first call, which each benchmark makes before its timed loop, so the building
    // is not measured.
    static Plot shared;
    return shared;
}

void BM_LightForOwnerID(benchmark::State &state)
{
    Plot &p = plot();
    // The fixed seed repeats the same sequence of lights from run to run; the draw itself is
    // inside the timed loop.
    std::mt19937 random(1);
    for (auto _ : state) {
        const auto &light = p.lights[random() % p.lights.size()];
        benchmark::DoNotOptimize(p.manager->lightForID(light->IDForOwner()));
    }
}
BENCHMARK(BM_LightForOwnerID);

void BM_LightForUUID(benchmark::State &state)
{
    Plot &p = plot();
    std::mt19937 random(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.manager->lightForID(p.lights[random() % p.lights.size()]->uuid));
}
BENCHMARK(BM_LightForUUID);

void BM_LightForUnknownID(benchmark::State &state)
{
    Plot &p = plot();
    // The pipes are named "Pipe 0" to "Pipe 499", so this identifier matches no light and times a
    // miss.
    for (auto _ : state)
        benchmark::DoNotOptimize(p.manager->lightForID(QStringLiteral("Nowhere#1")));
}
BENCHMARK(BM_LightForUnknownID);

void BM_PositionForRectName(benchmark::State &state)
{
    Plot &p = plot();
    std::mt19937 random(3);
    for (auto _ : state) {
        const auto &light = p.lights[random() % p.lights.size()];
        benchmark::DoNotOptimize(
            p.manager->positionForRect(light->bounds(), light->hang, static_cast<QVLayer *>(light->layer())));
    }
}
BENCHMARK(BM_PositionForRectName);

// Every instrument finding its position, as after a load.
void BM_ConnectAllLights(benchmark::State &state)
{
    Plot &p = plot();
    for (auto _ : state) {
        // Inside the loop so that each pass pays for the indexes again; outside it, later passes
        // could reuse what the first one built.
        p.manager->invalidateLookupIndexes();
        for (const auto &light : p.lights)
            benchmark::DoNotOptimize(p.manager->positionForRect(light->bounds(), light->hang,
                                                                static_cast<QVLayer *>(light->layer())));
    }
    // Counts lights rather than passes, so the reported rate is per light looked up.
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_ConnectAllLights)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
