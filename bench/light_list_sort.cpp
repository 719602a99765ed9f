// Sorting the instruments of a light list: 10,000 instruments on 300 positions by "hang", "num"
// and "chan", with the report as the sort context (each key read once per instrument).

#include "PlotBenchmarks.h"

#include "document/QVReportTable.h"
#include "instruments/QVLight.h"
#include "reports/QVLightListReport.h"

#include <benchmark/benchmark.h>

namespace
{

struct Rig {
    std::unique_ptr<QVDocument> doc;
    std::shared_ptr<QVLightListReport> report;
    QVShapeList lights;
};

Rig &rig()
{
    static Rig made = [] {
        Rig r;
        r.doc = riggedPlot(300, 34, 10);
        r.lights = lightsOf(*r.doc);
        scatterChannels(r.lights, 2000);
        r.report = QVLightListReport::defaultReport();
        r.report->setDocument(r.doc.get());
        // Gathers the positions the sort by "hang" reads.
        r.report->reloadReport();
        return r;
    }();
    return made;
}

void sortBy(benchmark::State &state, const char *key)
{
    Rig &r = rig();
    r.report->setKeyOne(QString::fromLatin1(key));
    r.report->setKeyTwo(QStringLiteral("space"));
    r.report->setKeyThree(QStringLiteral("space"));
    for (auto _ : state) {
        state.PauseTiming();
        QVShapeList lights = r.lights;
        state.ResumeTiming();
        sortLightsWithContext(lights, *r.report);
        benchmark::DoNotOptimize(lights.constData());
    }
    state.counters["instruments"] = double(r.lights.size());
}

void SortByPosition(benchmark::State &state)
{
    sortBy(state, "hang");
}

void SortByUnitNumber(benchmark::State &state)
{
    sortBy(state, "num");
}

void SortByChannel(benchmark::State &state)
{
    sortBy(state, "chan");
}

// The whole reload beside the sorts: gathering, sorting, divisions.
void ReloadByPosition(benchmark::State &state)
{
    Rig &r = rig();
    r.report->setKeyOne(QStringLiteral("hang"));
    r.report->setKeyTwo(QStringLiteral("num"));
    for (auto _ : state)
        r.report->reloadReport();
    state.counters["rows"] = double(r.report->rows().size());
}

} // namespace

BENCHMARK(SortByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByUnitNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(ReloadByPosition)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
