// The exports of a report of 10,000 rows and 10 columns: tab-delimited text, CSV (every fifth
// cell needing quotes) and the HTML page, as strings, and the CSV written to a file.

#include "PlotBenchmarks.h"

#include "document/QVReport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

constexpr int Rows = 10000;
constexpr int Columns = 10;

QVReport &report()
{
    // Built once and never deleted, so the five exports work on the same rows.
    static QVReport *made = [] {
        // The in-memory store has to be chosen before the headers default is set, so that the
        // setting lands there.
        UserDefaults::useInMemoryStoreForTesting();
        UserDefaults::standard().setBool(true, QVReport::ExportReportHeadersDefault);
        auto *r = new QVReport;
        r->setTitle(QStringLiteral("Instrument Schedule"));
        QList<QVReportColumnRef> columns;
        // The column keys run from key0 to key9. The rows below build their dictionary keys from
        // the same pattern, and the two must stay alike for a cell to be found under its column.
        for (int c = 0; c < Columns; ++c)
            columns << QVReportColumnRef(QVReportColumn::columnWithKey(QStringLiteral("key%1").arg(c), 80));
        r->setColumns(columns);
        QList<QVReportRowRef> rows;
        rows.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            auto row = std::make_shared<QVReportRow>();
            QVReportRow::Info info;
            // The quoted text goes where row plus column divides by 5: columns 0 and 5 in row 0,
            // columns 4 and 9 in row 1. That is two cells in every row, 20,000 of the 100,000.
            // Each holds a comma, double quotes and a line break, the characters that make a CSV
            // field need quoting.
            for (int c = 0; c < Columns; ++c)
                info.insert(QStringLiteral("key%1").arg(c),
                            (i + c) % 5 == 0 ? QStringLiteral("Wash, \"warm\" %1\nsecond line").arg(i)
                                             : QStringLiteral("Unit %1 value %2").arg(i).arg(c));
            row->setInfoDictionary(info);
            rows << row;
        }
        r->setRows(rows);
        r->setAlternatingBackground(true);
        return r;
    }();
    return *made;
}

void delimited(benchmark::State &state, const QString &delimiter)
{
    qsizetype size = 0;
    for (auto _ : state) {
        // Passes 0 and 9999, the indexes of the first and last rows.
        const QString text = report().delimitedStringForRow(0, Rows - 1, delimiter);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    // Thousands of UTF-16 units, not kibibytes: a text of 2,500,000 units shows as 2500. The
    // figure comes from the last run.
    state.counters["kchars"] = double(size) / 1000;
}

void TabDelimitedText(benchmark::State &state)
{
    delimited(state, QStringLiteral("\t"));
}

void CSVText(benchmark::State &state)
{
    delimited(state, QStringLiteral(","));
}

void HTMLPage(benchmark::State &state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QString html = report().HTMLString();
        size = html.size();
        benchmark::DoNotOptimize(html.constData());
    }
    state.counters["kchars"] = double(size) / 1000;
}

void CSVFile(benchmark::State &state)
{
    // The folder outlives the loop, so every run after the first saves to a path already used; it
    // is removed with its contents when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("schedule.csv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(report().saveToFile(path));
}

void HTMLFile(benchmark::State &state)
{
    QTemporaryDir dir;
    // Only the ending of this path sets the benchmark apart from CSVFile; the report and the call
    // are the same.
    const QString path = dir.filePath(QStringLiteral("schedule.html"));
    for (auto _ : state)
        benchmark::DoNotOptimize(report().saveToFile(path));
}

} // namespace

BENCHMARK(TabDelimitedText)->Unit(benchmark::kMillisecond);
BENCHMARK(CSVText)->Unit(benchmark::kMillisecond);
BENCHMARK(HTMLPage)->Unit(benchmark::kMillisecond);
BENCHMARK(CSVFile)->Unit(benchmark::kMillisecond);
BENCHMARK(HTMLFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
