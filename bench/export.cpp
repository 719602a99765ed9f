// The plot's exports on a generated plot of 10,000 instruments (three labels each) on 20 layers:
// the page PDF at zoom 1, the 1024-pixel preview stored in plot files, and both channel
// summaries (tab-delimited and XML) as the channel export writes them, ten instruments to each
// of channels 1 to 1000.

#include "GeneratedPlots.h"
// The document finds its canvas, for the grid, through its window: the tests' stand-in.
#include "../tests/canvas/CanvasWindowFake.h"

#include "app/QVDocumentExport.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "instruments/QVLight.h"
#include "document/QVViewSettingsModel.h"
#include "platform/RunLoop.h"

namespace
{

constexpr int kInstruments = 10000;
constexpr int kLayers = 20;

// Stands in for the window the exporter asks for its views. The selected tab and the plan are the
// same view here, which is borrowed and stays null until plot() sets it.
class BenchExportWindow : public QVDocumentExportWindow
{
public:
    QVView *view = nullptr;
    QVView *selectedTabView() const override { return view; }
    QVView *planView() const override { return view; }
};

// The view is built on the document, and the exporter on the document and exportWindow, so the
// members are declared in that order: destruction runs in reverse and would take the exporter
// first.
struct Plot {
    std::unique_ptr<QVDocument> doc;
    std::unique_ptr<QVView> view;
    CanvasWindowFake window;
    BenchExportWindow exportWindow;
    std::unique_ptr<QVDocumentExport> exporter;
};

Plot &plot()
{
    // Made on the first call, shared by all four benchmarks and never deleted, so no document or
    // view is torn down among the statics after main has returned.
    static Plot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new Plot;
        p->doc = generated::instrumentPlot(kInstruments, kLayers);
        const QVShapeList lights = lightsOf(*p->doc);
        qint64 i = 0;
        // The remainder wraps the channels: instruments 0, 1000 and 2000 get channel 1, and
        // instrument 999 gets channel 1000.
        for (const auto &object : lights)
            static_cast<QVLight &>(*object).storeInfo(QString::number(i++ % 1000 + 1), QStringLiteral("chan"));
        p->view = std::make_unique<QVView>(p->doc.get());
        // The window has its view before the document is given the window, so the document never
        // sees a window without a canvas.
        p->window.view = p->view.get();
        p->doc->setWindowSide(&p->window);
        p->doc->qvviewSettings()->setZoom(1);
        p->exportWindow.view = p->view.get();
        p->exporter = std::make_unique<QVDocumentExport>(*p->doc, p->exportWindow);
        // Runs what the set-up left queued, so that it does not fall into the first timed pass.
        RunLoop::runUntilIdle();
        return p;
    }();
    return *made;
}

void BM_PagePDF(benchmark::State &state)
{
    // Fetched before the loop, which keeps the building of the plot out of the time when this
    // benchmark is the first to ask for it.
    Plot &p = plot();
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = p.view->pdfData();
        // No PDF counts as 0 bytes and does not stop the run, so a failed export shows as a KiB
        // counter of 0. The counter holds the size from the last pass, not a sum.
        bytes = pdf ? pdf->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["KiB"] = double(bytes) / 1024;
    state.counters["page_pt"] = p.doc->world()->documentSize().width();
}
BENCHMARK(BM_PagePDF)->Unit(benchmark::kMillisecond);

void BM_Preview1024(benchmark::State &state)
{
    Plot &p = plot();
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> jpeg = p.view->previewDataWithQuality(8);
        bytes = jpeg ? jpeg->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_Preview1024)->Unit(benchmark::kMillisecond);

void BM_ChannelSummaryText(benchmark::State &state)
{
    Plot &p = plot();
    qint64 length = 0;
    for (auto _ : state) {
        // A missing summary counts as an empty one, so a "chars" counter of 0 means that nothing
        // was written.
        length = p.exporter->channelsummary().value_or(QString()).size();
        benchmark::DoNotOptimize(length);
    }
    // Whatever the exports queued runs here, after the timed loop, and is not left for the next
    // benchmark to pay for.
    RunLoop::runUntilIdle();
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_ChannelSummaryText)->Unit(benchmark::kMillisecond);

void BM_ChannelSummaryXML(benchmark::State &state)
{
    Plot &p = plot();
    qint64 length = 0;
    for (auto _ : state) {
        length = p.exporter->xmlchannelsummary().value_or(QString()).size();
        benchmark::DoNotOptimize(length);
    }
    RunLoop::runUntilIdle();
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_ChannelSummaryXML)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
