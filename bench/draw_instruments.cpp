// Drawing a plot of 10,000 instruments with their symbols and three labels each into a
// 3840 x 2160 picture: the whole plot, and a 200 x 200 dirty rectangle, where every object is
// asked whether it draws there.

#include "GeneratedPlots.h"

#include <QImage>
#include <QPainter>

namespace
{

constexpr int kInstruments = 10000;

QVDocument &plot()
{
    static std::unique_ptr<QVDocument> doc = generated::instrumentPlot(kInstruments, 4);
    return *doc;
}

void drawInto(benchmark::State &state, const QRectF &dirty)
{
    QVDocument &doc = plot();
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    // The plot (2,700 x 1,200 points and labels) fills the picture's width.
    const double zoom = 3840 / 2750.0;
    qint64 drawn = 0;
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        painter.setClipRect(dirty);
        // As the canvas does: only the dirty area is cleared and drawn again.
        painter.fillRect(dirty, Qt::white);
        doc.layerManager()->drawLayersInRect(painter, dirty);
        ++drawn;
    }
    state.counters["instruments"] = kInstruments;
    benchmark::DoNotOptimize(drawn);
}

void BM_DrawAllInstruments(benchmark::State &state)
{
    drawInto(state, QRectF(-50, -50, 2800, 1600));
}
BENCHMARK(BM_DrawAllInstruments)->Unit(benchmark::kMillisecond);

void BM_DrawDirtyRect200(benchmark::State &state)
{
    drawInto(state, QRectF(1000, 500, 200, 200));
}
BENCHMARK(BM_DrawDirtyRect200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
