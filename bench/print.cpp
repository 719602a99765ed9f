// Printing a generated plot of 4,000 objects (2,000 instruments with their labels and 2,000
// rectangles, ovals and lines) into an in-memory PDF at 72 dots per inch, as the print panel's
// device takes it: tiled at actual size over US Letter pages, and fitted onto one page.

#include "GeneratedPlots.h"
#include "PlotBenchmarks.h"

#include "app/ui/QVPrintController.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVViewSettingsModel.h"

#include <QBuffer>
#include <QPdfWriter>

namespace
{

// The view is built from a bare pointer to the document, so doc is declared first: members are
// destroyed in reverse order, and the view goes before the document it was given.
struct Plot {
    std::unique_ptr<QVDocument> doc;
    std::unique_ptr<QVView> view;
};

Plot &plot()
{
    // Built on the first call and kept by a bare pointer that is not deleted, so both benchmarks
    // print the same plot and no destructor of it runs at exit.
    static Plot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new Plot;
        p->doc = generated::instrumentPlot(2000, 10);
        generated::addShapes(*p->doc, 2000, QPointF(0, 900));
        p->view = std::make_unique<QVView>(p->doc.get());
        p->doc->qvviewSettings()->setZoom(1);
        return p;
    }();
    return *made;
}

void printInto(benchmark::State &state, int pagination)
{
    Plot &p = plot();
    // The document is shared, so the pagination set here outlasts the benchmark. Each one sets
    // both directions again before its loop, and the order they run in does not matter.
    QVPrintOptions options = p.doc->printOptions();
    options.horizontalPagination = options.verticalPagination = pagination;
    p.doc->setPrintOptions(options);
    // Letter is 612 by 792 points; the 18-point margins leave 576 by 756 to print on. At 72 dots
    // per inch one device dot is one point.
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                             QPageLayout::Point);
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            // The writer lives in its own block so that it is destroyed, and has written all it
            // will, before the size of the bytes is read.
            QPdfWriter writer(&buffer);
            writer.setResolution(72);
            writer.setPageLayout(letter);
            if (!QVPrintController::printView(*p.view, writer))
                state.SkipWithError("nothing printed");
        }
        bytes = pdf.size();
    }
    const QSizeF size = p.doc->world()->documentSize();
    state.counters["pdf_kib"] = double(bytes) / 1024;
    state.counters["doc_w"] = size.width();
    state.counters["doc_h"] = size.height();
}

void BM_PrintActualSizeTiled(benchmark::State &state)
{
    printInto(state, QVPrintOptions::AutoPagination);
}
BENCHMARK(BM_PrintActualSizeTiled)->Unit(benchmark::kMillisecond);

void BM_PrintFittedToOnePage(benchmark::State &state)
{
    printInto(state, QVPrintOptions::FitPagination);
}
BENCHMARK(BM_PrintFittedToOnePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
