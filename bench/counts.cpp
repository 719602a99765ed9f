// The count reports over a generated rig of 10,000 instruments on 500 positions: counting by
// "uuid" (every instrument its own item, the worst case for matching items) and by "chan"
// (1,000 channels), and listing the unused dimmers up to 32,768 with the dimmers in use spread
// over that range: through the set of numbers in use, and, for comparison, by looking each number
// up in the list of those in use as a plain list scan would.

#include "PlotBenchmarks.h"

#include "instruments/QVLight.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVUnusedCountReport.h"

#include <benchmark/benchmark.h>

namespace
{

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = [] {
        auto made = riggedPlot(500, 20, 20);
        const QVShapeList lights = lightsOf(*made);
        scatterChannels(lights, 1000);
        qint64 i = 0;
        for (const auto &object : lights)
            static_cast<QVLight &>(*object).storeInfo(QString::number((i++ * 104729) % 32768 + 1), "dim");
        static_cast<QVLight &>(*lights.first()).storeInfo(QStringLiteral("32768"), "dim");
        return made;
    }();
    return *doc;
}

template <class Kind> void reload(benchmark::State &state, const char *key)
{
    auto report = Kind::defaultReport();
    report->setDocument(&plot());
    report->setKey(QString::fromLatin1(key));
    report->setFixturesOnly(false);
    for (auto _ : state)
        report->reloadReport();
    state.counters["rows"] = double(report->rows().size());
}

void CountByUUID(benchmark::State &state)
{
    reload<QVLightCountReport>(state, "uuid");
}

void CountByChannel(benchmark::State &state)
{
    reload<QVLightCountReport>(state, "chan");
}

void UnusedDimmers(benchmark::State &state)
{
    reload<QVUnusedCountReport>(state, "dim");
}

void UnusedDimmersByListScan(benchmark::State &state)
{
    const QVShapeList lights = lightsOf(plot());
    for (auto _ : state) {
        QVLightCountItems items;
        int highest = 0;
        for (const auto &object : lights)
            highest = static_cast<const QVLight &>(*object).addToUnusedList(items, QStringLiteral("dim"), highest);
        QStringList listed;
        for (const QVLightCountItemRef &item : items.items())
            listed.append(item->item());
        for (int i = 1; i <= highest; ++i) {
            const QString number = QString::number(i);
            if (const qsizetype at = listed.indexOf(number); at >= 0)
                listed.removeAt(at);
            else
                listed.append(number);
        }
        state.counters["rows"] = double(listed.size());
    }
}

} // namespace

BENCHMARK(CountByUUID)->Unit(benchmark::kMillisecond);
BENCHMARK(CountByChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(UnusedDimmers)->Unit(benchmark::kMillisecond);
BENCHMARK(UnusedDimmersByListScan)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
