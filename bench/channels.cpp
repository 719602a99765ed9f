// The channel hookup of a generated rig: 10,000 instruments on 500 positions in 20 layers, on
// channels 1 to 1000 and dimmers 1 to 2048 in no order related to the rig (so that addresses
// collide and are taken over). Building the hookup from every instrument, as each report and
// export does, and counting the dimmers in use for the unused-number report.

#include "PlotBenchmarks.h"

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

} // namespace

BENCHMARK(BuildHookup)->Unit(benchmark::kMillisecond);
BENCHMARK(CountUsedDimmers)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
