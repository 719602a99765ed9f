// A 10,000-row schedule of six columns printed to PDF through its pages: the page count, the
// whole run (paginating, drawing every page's border and rows, writing the PDF) and the file's
// size; and the one-page preview of the whole table.

#include "PlotBenchmarks.h"

#include "document/QVReport.h"
#include "reports/QVReportPages.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int Rows = 10000;

QVReport &schedule()
{
    static QVReport *made = [] {
        auto *r = new QVReport;
        r->setTitle(QStringLiteral("Instrument Schedule"));
        // These keys must match those of each row's dictionary below, since they are what ties a
        // cell to its column.
        const QStringList keys = {"hang", "num", "chan", "dim", "color", "use"};
        QList<QVReportColumnRef> columns;
        for (const QString &key : keys)
            columns << QVReportColumnRef(QVReportColumn::columnWithKey(key, 90));
        r->setColumns(columns);
        QList<QVReportRowRef> rows;
        rows.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            auto row = std::make_shared<QVReportRow>();
            // Values repeat at different rates, as in a real rig. Row index 1000 gives Electric 26
            // (1000 / 40 + 1), number 1, channel 1001, dimmer 2/489 (1000 / 512 + 1 and 1000 % 512
            // + 1), color R10 and area 4. The last index, 9999, gives Electric 250, number 40 and
            // dimmer 20/272.
            row->setInfoDictionary({{"hang", QStringLiteral("Electric %1").arg(i / 40 + 1)},
                                    {"num", QString::number(i % 40 + 1)},
                                    {"chan", QString::number(i + 1)},
                                    {"dim", QStringLiteral("%1/%2").arg(i / 512 + 1).arg(i % 512 + 1)},
                                    {"color", QStringLiteral("R%1").arg(i % 99)},
                                    {"use", QStringLiteral("Front wash, area %1").arg(i % 12)}});
            rows << row;
        }
        r->setRows(rows);
        return r;
    }();
    return *made;
}

void PrintScheduleToPDF(benchmark::State &state)
{
    // Made once before the loop, so its construction is not timed. The schedule it is given is
    // never deleted and outlives it.
    const QVReportPages pages(schedule());
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = pages.printedPDF();
        // A run that yields no PDF counts as 0 bytes, so a failure shows in the counter and does
        // not stop the benchmark.
        bytes = pdf ? pdf->size() : 0;
    }
    // The pages are counted after the loop, which keeps this call out of the timing.
    state.counters["pages"] = double(pages.numberOfPages());
    state.counters["bytes"] = double(bytes);
}

void PreviewOfTheWholeTable(benchmark::State &state)
{
    const QVReportPages pages(schedule());
    qint64 bytes = 0;
    for (auto _ : state) {
        // Asks for pdfData where the benchmark above asks for printedPDF; the rows and the pages
        // object's construction are the same, so the two times can be compared.
        const std::optional<QByteArray> pdf = pages.pdfData();
        bytes = pdf ? pdf->size() : 0;
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

BENCHMARK(PrintScheduleToPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewOfTheWholeTable)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
