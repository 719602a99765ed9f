// The channel hookup of a generated rig: 10,000 instruments on 500 positions in 20 layers, on
// channels 1 to 1000 and dimmers 1 to 2048 in no order related to the rig (so that addresses
// collide and are taken over). Building the hookup from every instrument, as each report and
// export does, and counting the dimmers in use for the unused-number report. Then the patch
// model on its own: a one-to-one patch of 10,000 channels, a typed patch of 10,000 items, and the
// USITT ASCII patch text of 8 full universes.

#include "PlotBenchmarks.h"

#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannels.h"
#include "instruments/QVLightCountList.h"
#include "platform/RunLoop.h"

#include <QSet>

#include <benchmark/benchmark.h>

namespace
{

std::unique_ptr<QVDocument> generatedPlot()
{
    auto doc = riggedPlot(500, 20, 20, 0);
    scatterChannels(lightsOf(*doc), 1000);
    return doc;
}

QVShapeList &lights()
{
    static std::unique_ptr<QVDocument> doc = generatedPlot();
    static QVShapeList list = lightsOf(*doc);
    return list;
}

void BuildHookup(benchmark::State &state)
{
    QVShapeList &all = lights();
    qint64 duplicates = 0;
    for (auto _ : state) {
        QVMultiMasterChannels hookup;
        duplicates = 0;
        for (const auto &object : all)
            duplicates += static_cast<const QVLight &>(*object).addToMasterChannels(hookup) ? 0 : 1;
        benchmark::DoNotOptimize(hookup.numberOfElements());
    }
    // The duplicate warnings queue for the main thread; they are not what is measured.
    RunLoop::runUntilIdle();
    state.counters["instruments"] = double(all.size());
    state.counters["duplicates"] = double(duplicates);
}

class UsedNumbers : public QVLightCountList
{
public:
    QSet<QString> numbers;
    void ifNotZeroCountString(const QString &text, int) override { numbers.insert(text); }
};

void CountUsedDimmers(benchmark::State &state)
{
    QVShapeList &all = lights();
    for (auto _ : state) {
        UsedNumbers used;
        int highest = 0;
        for (const auto &object : all)
            highest = static_cast<const QVLight &>(*object).addToUnusedList(used, QStringLiteral("dim"), highest);
        benchmark::DoNotOptimize(highest);
    }
}

void PatchOneToOne(benchmark::State &state)
{
    for (auto _ : state) {
        QVMasterChannels channels;
        channels.setNumberOfElements(10000);
        channels.patchOneToOne();
        benchmark::DoNotOptimize(channels.highestAddressForUniverseStartingAddress(-1, 0));
    }
}

void PatchTextOf10000Items(benchmark::State &state)
{
    QStringList items;
    for (int i = 1; i <= 10000; ++i)
        items.append(i % 3 ? QString::number(i) : QStringLiteral("%1@50").arg(i));
    const QString text = items.join(QStringLiteral(", "));
    for (auto _ : state) {
        QVMasterChannels channels;
        channels.setNumberOfElements(100);
        benchmark::DoNotOptimize(channels.patchStringToElementNumber(text, 50));
    }
}

void AsciiPatchOf8Universes(benchmark::State &state)
{
    QVMasterChannels channels;
    channels.setNumberOfElements(8 * 512);
    channels.patchOneToOne();
    for (auto _ : state)
        benchmark::DoNotOptimize(channels.asciiStringWithPage(QStringLiteral("1"), true).size());
}

} // namespace

BENCHMARK(PatchOneToOne)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchTextOf10000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiPatchOf8Universes)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildHookup)->Unit(benchmark::kMillisecond);
BENCHMARK(CountUsedDimmers)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
