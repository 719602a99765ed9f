// Sorting the instruments of a light list: 10,000 instruments on 300 positions by "hang", "num"
// and "chan", with the report as the sort context (each key read once per instrument). Then
// every kind of report of the same rig reloaded and written as CSV; with BENCH_REPORT_CSV set to
// a folder the files are kept there, for comparing the reports of two builds byte for byte.

#include "PlotBenchmarks.h"

#include "document/QVReportTable.h"
#include "instruments/QVLight.h"
#include "reports/QVChannelSummaryReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVMultiChannelListReport.h"
#include "reports/QVReportClasses.h"

#include <QDir>
#include <QTemporaryDir>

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

void ReloadByChannel(benchmark::State &state)
{
    Rig &r = rig();
    r.report->setKeyOne(QStringLiteral("chan"));
    r.report->setKeyTwo(QStringLiteral("space"));
    for (auto _ : state)
        r.report->reloadReport();
    state.counters["rows"] = double(r.report->rows().size());
}

// The channel hookup (a row for each channel of each instrument) by channel, and the channel
// summary built from the channel model.
template <typename Report>
void reloadReport(benchmark::State &state, const std::function<void(Report &)> &setUp)
{
    Rig &r = rig();
    const std::shared_ptr<Report> report = Report::defaultReport();
    setUp(*report);
    report->setDocument(r.doc.get());
    for (auto _ : state)
        report->reloadReport();
    state.counters["rows"] = double(report->rows().size());
}

void HookupByChannel(benchmark::State &state)
{
    reloadReport<QVMultiChannelListReport>(state, [](QVMultiChannelListReport &report) {
        report.setKeyOne(QStringLiteral("chan"));
        report.setKeyTwo(QStringLiteral("space"));
    });
}

void ChannelSummary(benchmark::State &state)
{
    reloadReport<QVChannelSummaryReport>(state, [](QVChannelSummaryReport &) {});
}

void EveryReportAsCSV(benchmark::State &state)
{
    Rig &r = rig();
    registerReportClasses();
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsEmpty("BENCH_REPORT_CSV") ? temporary.path()
                                                                         : qEnvironmentVariable("BENCH_REPORT_CSV");
    QDir().mkpath(folder);
    for (auto _ : state) {
        for (const QString &kind : QVReport::kindNames()) {
            const std::shared_ptr<QVReport> report = QVReport::defaultReportOfClass(kind);
            if (!report)
                continue;
            report->setDocument(r.doc.get());
            report->reloadReport();
            if (!report->saveToFile(QDir(folder).filePath(kind + QStringLiteral(".csv"))))
                state.SkipWithError("a report was not written");
        }
    }
}

} // namespace

BENCHMARK(SortByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByUnitNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(ReloadByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(ReloadByChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(HookupByChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(ChannelSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(EveryReportAsCSV)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
