// Information labels: (a) a 200 x 200 dirty rectangle over 10,000 instruments with three labels
// each, where every label is asked whether it draws there; (b) pasting 500 and 1,000 instruments
// with six labels into a plot of 5,000, where every pasted label asks the document's look for
// its key (the 1,000 should take about twice the 500, not four times); (c) reading a plot of
// 5,000 labelled instruments.

#include "GeneratedPlots.h"

#include "BenchPlanView.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVClipFormat.h"
#include "platform/RunLoop.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <map>

namespace
{

const QStringList kSixKeys = {QStringLiteral("chan"), QStringLiteral("dim"),  QStringLiteral("color"),
                              QStringLiteral("use"),  QStringLiteral("gobo"), QStringLiteral("cir")};

void BM_DirtyRect200Over10000(benchmark::State &state)
{
    static std::unique_ptr<QVDocument> doc = generated::instrumentPlot(10000, 4);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const double zoom = 3840 / 2750.0;
    const QRectF dirty(1000, 500, 200, 200);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        painter.setClipRect(dirty);
        painter.fillRect(dirty, Qt::white);
        doc->layerManager()->drawLayersInRect(painter, dirty);
    }
}
BENCHMARK(BM_DirtyRect200Over10000)->Unit(benchmark::kMillisecond);

// The plot pasted into, and the copied instruments by count, made once.
struct PastePlot {
    std::unique_ptr<QVDocument> doc;
    BenchPlanView host;
    std::map<int, std::unique_ptr<QMimeData>> copies;
};

PastePlot &pastePlot()
{
    static PastePlot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new PastePlot{generated::instrumentPlot(5000, 1), {}, {}};
        UserDefaults::standard().setBool(false, QVClipFormat::XMLPasteboardPreference);
        p->host.layer = p->doc->currentLayer();
        auto &selection = *QVSelectionManager::selectionManagerOf(*p->doc);
        selection.setCurrentView(&p->host);
        // Six labels on the instruments to copy; the plot's own carry three of these keys.
        auto source = generated::instrumentPlot(1000, 1);
        QVShapeList lights = source->currentLayer()->objects();
        {
            const DisabledUndoRegistration quiet(source->undoManager());
            for (const QVShapeRef &object : lights) {
                auto *light = static_cast<QVLight *>(object.get());
                light->setInfo(QStringLiteral("Wash"), QStringLiteral("use"));
                light->setInfo(QStringLiteral("R77001"), QStringLiteral("gobo"));
                light->setInfo(QStringLiteral("12"), QStringLiteral("cir"));
                for (const QString &key : kSixKeys)
                    light->infoTextFields()->addFieldForKey(key);
            }
        }
        BenchPlanView sourceHost;
        sourceHost.layer = source->currentLayer();
        auto &copier = *QVSelectionManager::selectionManagerOf(*source);
        copier.setCurrentView(&sourceHost);
        for (const int count : {500, 1000}) {
            copier.setSelection(lights.mid(0, count));
            p->copies[count].reset(copier.copyDataForSelection());
        }
        copier.setCurrentView(nullptr);
        return p;
    }();
    return *made;
}

void BM_PasteLabelledInto5000(benchmark::State &state)
{
    PastePlot &plot = pastePlot();
    auto &selection = *QVSelectionManager::selectionManagerOf(*plot.doc);
    const QMimeData &data = *plot.copies.at(int(state.range(0)));
    for (auto _ : state) {
        selection.paste(&data);
        state.PauseTiming();
        // Back to the 5,000 without timing the undo.
        RunLoop::runUntilIdle();
        plot.doc->undoManager()->undo();
        RunLoop::runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(plot.doc->currentLayer()->objects().size());
}
BENCHMARK(BM_PasteLabelledInto5000)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

PlotSample &labelledPlot()
{
    static PlotSample sample{[] { return generated::instrumentPlot(5000, 1); }};
    return sample;
}

void BM_Read5000LabelledXML(benchmark::State &state)
{
    readXMLPlot(state, labelledPlot());
}
BENCHMARK(BM_Read5000LabelledXML)->Unit(benchmark::kMillisecond);

void BM_Read5000LabelledBinary(benchmark::State &state)
{
    readBinaryPlot(state, labelledPlot());
}
BENCHMARK(BM_Read5000LabelledBinary)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
