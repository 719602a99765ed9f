// The plan canvas redrawing a generated plot of 12,000 objects (6,000 instruments with three
// labels each and 6,000 rectangles, ovals and lines) on 30 layers into a picture, as its widget
// paints: the whole page at zoom 0.1 and at zoom 1, a quarter of a 1600 x 1000 window at zoom 4,
// solo mode at zoom 1, and the grid at zoom 0.1 with a spacing of 18 points. Beside them, clicks
// on the plot at zoom 1: 1,000 hit tests of the whole plot (the topmost object under the mouse
// on any layer) per iteration.

#include "GeneratedPlots.h"
// The document finds its canvas, for the grid, through its window: the tests' stand-in.
#include "../tests/canvas/CanvasWindowFake.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"

#include <QImage>
#include <QPainter>

namespace
{

constexpr int kInstruments = 6000;
constexpr int kShapes = 6000;
constexpr int kLayers = 30;

struct Canvas {
    std::unique_ptr<QVDocument> doc;
    std::unique_ptr<QVView> view;
    CanvasWindowFake window;
};

Canvas &canvas()
{
    static Canvas *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *c = new Canvas;
        c->doc = generated::instrumentPlot(kInstruments, kLayers);
        generated::addShapes(*c->doc, kShapes, QPointF(0, 900));
        c->view = std::make_unique<QVView>(c->doc.get());
        c->window.view = c->view.get();
        c->doc->setWindowSide(&c->window);
        return c;
    }();
    return *made;
}

// Paints the dirty rectangle (document points) at the zoom as the canvas's widget does.
void paint(benchmark::State &state, double zoom, const QRectF &dirty)
{
    Canvas &c = canvas();
    c.doc->qvviewSettings()->setZoom(zoom);
    const QSizeF page = c.doc->world()->documentSize();
    QImage image(int(std::ceil(dirty.width() * zoom)), int(std::ceil(dirty.height() * zoom)),
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QTransform t;
        t.translate(-dirty.x() * zoom, -(page.height() - dirty.y() - dirty.height()) * zoom);
        t.translate(0, page.height() * zoom);
        t.scale(zoom, -zoom);
        painter.setTransform(t);
        painter.setClipRect(dirty);
        c.view->drawRect(painter, dirty, true);
    }
    state.counters["objects"] = kInstruments + kShapes;
}

void withState(bool grid, bool solo, const std::function<void()> &run)
{
    Canvas &c = canvas();
    c.doc->qvviewSettings()->setDrawGrid(grid);
    c.doc->world()->setSpacing(18);
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*c.doc);
    if (solo) {
        const auto objects = c.doc->layerManager()->layerAtIndex(0)->objects();
        for (qsizetype i = 0; i < objects.size() && i < 100; ++i)
            selection.setObjectSelection(objects.at(i), true);
    }
    c.view->setSoloSelection(solo);
    run();
    c.view->setSoloSelection(false);
    selection.resetSelection();
    c.doc->qvviewSettings()->setDrawGrid(false);
}

QRectF wholePage()
{
    return QRectF(QPointF(0, 0), canvas().doc->world()->documentSize());
}

void BM_FullRedrawZoom01(benchmark::State &state)
{
    withState(false, false, [&] { paint(state, 0.1, wholePage()); });
}
BENCHMARK(BM_FullRedrawZoom01)->Unit(benchmark::kMillisecond);

void BM_FullRedrawZoom1(benchmark::State &state)
{
    withState(false, false, [&] { paint(state, 1, wholePage()); });
}
BENCHMARK(BM_FullRedrawZoom1)->Unit(benchmark::kMillisecond);

void BM_QuarterWindowZoom4(benchmark::State &state)
{
    // A quarter of a 1600 x 1000 window at zoom 4: 800 x 500 pixels, in the instruments.
    withState(false, false, [&] { paint(state, 4, QRectF(1000, 300, 200, 125)); });
}
BENCHMARK(BM_QuarterWindowZoom4)->Unit(benchmark::kMillisecond);

void BM_SoloRedrawZoom1(benchmark::State &state)
{
    withState(false, true, [&] { paint(state, 1, wholePage()); });
}
BENCHMARK(BM_SoloRedrawZoom1)->Unit(benchmark::kMillisecond);

void BM_GridZoom01Spacing18(benchmark::State &state)
{
    withState(true, false, [&] { paint(state, 0.1, wholePage()); });
}
BENCHMARK(BM_GridZoom01Spacing18)->Unit(benchmark::kMillisecond);

void BM_HitTest1000ClicksZoom1(benchmark::State &state)
{
    Canvas &c = canvas();
    c.doc->qvviewSettings()->setZoom(1);
    QVLayerManager &layers = *c.doc->layerManager();
    const QSizeF page = c.doc->world()->documentSize();
    qint64 hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int i = 0; i < 1000; ++i) {
            const QPointF point(std::fmod(i * 37.7, page.width()), std::fmod(i * 61.3, page.height()));
            hits += layers.objectUnderMousePoint(point, false, c.view.get()) != nullptr;
        }
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_HitTest1000ClicksZoom1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
