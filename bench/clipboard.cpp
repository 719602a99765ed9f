// Copy and paste of a whole generated plot of 10,000 objects: 5,000 instruments on 100
// positions and 4,900 rectangles. Copying writes the shapes archive, the types archive and the
// XML clip; pasting reads the archives, or the clip, into an empty plot.

#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVClipFormat.h"

#include "BenchPlanView.h"

#include <QMimeData>

#include <benchmark/benchmark.h>

namespace
{

// The first call to plot() builds one plot, selects all of its current layer and keeps a copy of
// that selection. Every later call returns the same object, so the benchmarks share its document,
// selection and copied data. CopyAll repeats the copy on the standing selection. The paste
// benchmarks each name some formats of the kept copy, and pasteAllInto puts those into a fresh
// document on each pass.
struct Plot {
    std::unique_ptr<QVDocument> doc;
    BenchPlanView host;
    std::unique_ptr<QMimeData> copied;
};

Plot &plot()
{
    // The lambda runs once, on first use. The Plot is never deleted, so no document is destroyed
    // during static destruction.
    static Plot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new Plot{riggedPlot(100, 50, 1), {}, nullptr};
        // After the plot: its set-up puts the preferences in memory.
        UserDefaults::standard().setBool(true, QVClipFormat::XMLPasteboardPreference);
        QVLayer *layer = p->doc->currentLayer();
        {
            DisabledUndoRegistration quiet(p->doc->undoManager());
            for (int i = 0; i < 4900; ++i) {
                auto box = std::make_shared<QVShape>();
                box->init();
                // Seventy to a row, 20 apart, starting at y 4000: the last, i = 4899, lands in
                // column 69 of row 69, at (1380, 5380).
                box->setLocation(QPointF(20.0 * (i % 70), 4000 + 20.0 * (i / 70)));
                box->setSize(QSizeF(12, 12));
                layer->addObject(box);
            }
        }
        p->host.layer = layer;
        auto &selection = *QVSelectionManager::selectionManagerOf(*p->doc);
        selection.setCurrentView(&p->host);
        selection.setSelection(layer->objects());
        p->copied.reset(selection.copyDataForSelection());
        return p;
    }();
    return *made;
}

QVSelectionManager &manager() { return *QVSelectionManager::selectionManagerOf(*plot().doc); }

void CopyAll(benchmark::State &state)
{
    // Builds the plot before the loop, so that the first pass does not time the set-up.
    plot();
    for (auto _ : state) {
        std::unique_ptr<QMimeData> data(manager().copyDataForSelection());
        benchmark::DoNotOptimize(data->data(QVClipFormat::ShapesType).size());
    }
    state.counters["objects"] = double(manager().selectionCount());
    state.counters["archive_kb"] = double(plot().copied->data(QVClipFormat::ShapesType).size()) / 1024;
    state.counters["clip_kb"] = double(plot().copied->data(QVClipFormat::PlainTextType).size()) / 1024;
}

// Into an empty plot with the same key, through the formats paste takes.
void pasteAllInto(benchmark::State &state, const QStringList &formats)
{
    QMimeData data;
    // Only the named formats are offered, so each benchmark decides which of them paste can read.
    for (const QString &format : formats)
        data.setData(format, plot().copied->data(format));
    qsizetype pasted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<QVDocument>();
        target->setKey(plot().doc->key()->copy());
        BenchPlanView host;
        host.layer = target->currentLayer();
        auto &selection = *QVSelectionManager::selectionManagerOf(*target);
        selection.setCurrentView(&host);
        state.ResumeTiming();
        selection.paste(&data);
        state.PauseTiming();
        pasted = host.layer->objects().size();
        // The host is a local of this pass, so the manager lets go of it before the document and
        // the host are destroyed.
        selection.setCurrentView(nullptr);
        target.reset();
        // The timer must be running when a pass ends, because the library stops it itself after
        // the last one.
        state.ResumeTiming();
    }
    state.counters["pasted"] = double(pasted);
}

void PasteAllFromArchives(benchmark::State &state)
{
    pasteAllInto(state, {QVClipFormat::KeyEntriesType, QVClipFormat::ShapesType});
}

void PasteAllFromClip(benchmark::State &state)
{
    pasteAllInto(state, {QVClipFormat::PlainTextType});
}

} // namespace

BENCHMARK(CopyAll)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteAllFromArchives)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PasteAllFromClip)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
