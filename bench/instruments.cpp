// Instruments of a generated rig: 10,000 on 500 positions in 20 layers, every fourth a part
// owned by "hang#num". Reading its XML plot with types, positions and owners connected and every
// position numbered; sorting all instruments by channel, dimmer and position; and one find of
// "All" for a text no instrument holds, which walks every object once.

#include "PlotBenchmarks.h"

#include "document/QVFindContext.h"
#include "instruments/QVBasicLightSortSpecifier.h"

#include <benchmark/benchmark.h>

namespace
{

// The number of instruments is the product of the first two constants: 500 positions of 20 each
// make 10,000.
constexpr int kPositions = 500;
constexpr int kLightsPerPosition = 20;
constexpr int kLayers = 20;

std::unique_ptr<QVDocument> generatedPlot()
{
    auto doc = riggedPlot(kPositions, kLightsPerPosition, kLayers, 4);
    scatterChannels(lightsOf(*doc), 10000);
    return doc;
}

QVDocument &plot()
{
    // Built once and shared by the three benchmarks, so each must leave it as it found it: the
    // read fills documents of its own, and the sort works on a copy of the list.
    static std::unique_ptr<QVDocument> doc = generatedPlot();
    return *doc;
}

// Counts the instruments whose owner is another instrument; one that is its own owner does not
// count. After a read, this shows whether the owners were connected again.
qint64 linkedParts(const QVDocument &doc)
{
    QVShapeList lights;
    doc.layerManager()->addLightsToList(lights, true, QVLightRole::OwnerKey, true);
    qint64 count = 0;
    for (const auto &object : lights) {
        const auto &light = static_cast<const QVLight &>(*object);
        count += light.owner() && light.owner() != &light ? 1 : 0;
    }
    return count;
}

void ReadConnectedAndNumbered(benchmark::State &state)
{
    // Written once, ahead of the loop, so that only reading is timed.
    const QByteArray bytes = plot().documentContentsAsXMLData();
    qint64 parts = 0;
    for (auto _ : state) {
        // A new document for each pass, so nothing read earlier is still in it. It is destroyed at
        // the end of the pass, when the clock is running again, so the time includes freeing it.
        QVDocument doc;
        if (!doc.loadXMLData(bytes)) {
            // SkipWithError only marks the run as failed; without the break, the rest of this pass
            // would number and count a document that did not load.
            state.SkipWithError("read failed");
            break;
        }
        doc.layerManager()->autonumberAll();
        // The count is a check and not part of the read, so the clock stops for it. It has to be
        // started again before the pass ends.
        state.PauseTiming();
        parts = linkedParts(doc);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.counters["owned_parts"] = double(parts);
}

// Channel, then dimmer, then position.
class ChannelDimmerPosition : public QVBasicLightSortSpecifier
{
public:
    using QVBasicLightSortSpecifier::QVBasicLightSortSpecifier;
    QString keyOne() const override { return QStringLiteral("chan"); }
    QString keyTwo() const override { return QStringLiteral("dim"); }
    QString keyThree() const override { return QStringLiteral("hang"); }
};

void SortByChannelDimmerAndPosition(benchmark::State &state)
{
    QVDocument &doc = plot();
    QVShapeList lights, positions;
    doc.layerManager()->addLightsToList(lights, true, QString(), false);
    doc.layerManager()->addPositionsToList(positions, false);
    // Plain pointers to the positions, in the order the layer manager listed them. The list they
    // come from stays in scope for as long as the contexts use them.
    QList<const QVShape *> order;
    for (const auto &position : positions)
        order.append(position.get());
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass sorts a copy in the original order; sorting the same list again would time an
        // already sorted one from the second pass on. The context is new as well, so nothing can
        // carry over from the sort before.
        QVShapeList work = lights;
        const ChannelDimmerPosition context(order);
        state.ResumeTiming();
        sortLightsWithContext(work, context);
        benchmark::DoNotOptimize(work.constData());
    }
    state.counters["instruments"] = double(lights.size());
}

// A find over all layers and fields that never succeeds, so no match can end the walk early.
class FindNothing : public QVFindContext
{
public:
    bool shouldSearchOnlyCurrentLayer() const override { return false; }
    QVShape *lastFoundObject() const override { return nullptr; }
    bool shouldFinishWithFoundObject(QVShape *) override { return true; }
    QString searchField() const override { return QStringLiteral("All"); }
    bool shouldReplaceWhenFound() const override { return false; }
    QString replaceString() const override { return QString(); }
    bool stringMatchesFindString(const QString &text, const QString &) const override
    {
        // Searches each text it is given instead of just returning false, so the cost of comparing
        // is part of the time. The find string passed in is ignored.
        return text.contains(QLatin1String("no instrument holds this"));
    }
};

void FindAllForAMissingText(benchmark::State &state)
{
    QVDocument &doc = plot();
    for (auto _ : state) {
        FindNothing context;
        doc.layerManager()->doFindUsingContext(context);
    }
}

} // namespace

BENCHMARK(ReadConnectedAndNumbered)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByChannelDimmerAndPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAllForAMissingText)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
