// Reloading a light list and a multi-channel list of 10,000 instruments on 300 positions, as a
// torn-off list does on every selection change: gathering, sorting, divisions and page filling.

#include "PlotBenchmarks.h"

#include "document/QVReportTable.h"
#include "reports/QVLightListReport.h"
#include "reports/QVMultiChannelListReport.h"

#include <benchmark/benchmark.h>

namespace
{

// Times full reloads of two report kinds over one shared plot. reload() sets up a report of the
// given kind with its document, first sort key and division footers, attaches a Pages table, then
// repeats reloadReport() in the timed loop. Pages supplies fixed page measures, 700 high with
// spacing of 2, and ignores column moves, so no real view is needed.
class Pages : public QVReportTable
{
public:
    double heightPerPage() const override { return 700; }
    double intercellSpacingHeight() const override { return 2; }
    void moveColumn(qint64, qint64) override {}
};

QVDocument &plot()
{
    // Made on the first call, during the untimed setup in reload(), and then used by both
    // benchmarks.
    static std::unique_ptr<QVDocument> doc = [] {
        auto made = riggedPlot(300, 34, 10);
        scatterChannels(lightsOf(*made), 2000);
        return made;
    }();
    return *doc;
}

template <class Kind> void reload(benchmark::State &state, const char *keyOne)
{
    static Pages pages;
    auto report = Kind::defaultReport();
    report->setDocument(&plot());
    report->setKeyOne(QString::fromLatin1(keyOne));
    report->setShowDivisionFooter(true);
    report->setTable(&pages);
    for (auto _ : state)
        report->reloadReport();
    // Read after the loop, so it shows the rows left by the last reload.
    state.counters["rows"] = double(report->rows().size());
    report->setTable(nullptr);
}

void LightListByPosition(benchmark::State &state)
{
    reload<QVLightListReport>(state, "hang");
}

void MultiChannelListByChannel(benchmark::State &state)
{
    reload<QVMultiChannelListReport>(state, "chan");
}

} // namespace

BENCHMARK(LightListByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(MultiChannelListByChannel)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
