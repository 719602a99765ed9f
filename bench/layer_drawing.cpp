// Redrawing a plot of 2,000 rectangles on 4 layers into a picture: the whole page at zoom 1,
// a small dirty rectangle at zoom 4, and the hit test of a click.

#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/Color.h"
#include "shapes/QVShape.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace
{
// Times drawing and hit testing on a grid of 20-point squares spaced 25 points apart. plot()
// builds a fresh manager for each run before the timed loop, so the setup is not measured. Both
// drawing cases go through drawAt, which sizes the picture to the dirty rectangle and zoom; the
// hit test asks the manager directly.
constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr double kPitch = 25;

std::shared_ptr<QVLayerManager> plot()
{
    auto manager = QVLayerManager::layerManager();
    // Starts at 1 because the manager already has one layer; three more give the indexes 0 to 3
    // used below.
    for (int i = 1; i < 4; ++i)
        manager->addLayer(std::make_shared<QVLayer>());
    manager->layerAtIndex(1)->setDim(true);
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            auto shape = std::make_shared<QVShape>();
            shape->init();
            shape->setLocation(QPointF(kPitch * i, kPitch * j));
            shape->setSize(QSizeF(20, 20));
            shape->setFillColor(Color(0.2, 0.4, 0.6));
            // Neighbours land on different layers, and each layer gets 500 of the shapes.
            manager->layerAtIndex((i + j) % 4)->addObject(shape);
        }
    for (qint64 i = 0; i < 4; ++i)
        manager->layerAtIndex(i)->setSelectable(true);
    return manager;
}

void drawAt(benchmark::State &state, double zoom, const QRectF &dirty)
{
    auto manager = plot();
    QImage image(int(dirty.width() * zoom), int(dirty.height() * zoom), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        // Comes after the scale, so it counts in plot units: at zoom 4, plot point (310, 300)
        // lands on pixel (40, 0).
        painter.translate(-dirty.topLeft());
        painter.setClipRect(dirty);
        manager->drawLayersInRect(painter, dirty);
    }
}

void BM_DrawWholePageZoom1(benchmark::State &state)
{
    drawAt(state, 1, QRectF(0, 0, kColumns * kPitch, kRows * kPitch));
}
BENCHMARK(BM_DrawWholePageZoom1)->Unit(benchmark::kMillisecond);

void BM_DrawDirtyRectZoom4(benchmark::State &state)
{
    drawAt(state, 4, QRectF(300, 300, 100, 100));
}
BENCHMARK(BM_DrawDirtyRectZoom4)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State &state)
{
    auto manager = plot();
    // (10, 10) is the middle of the shape at column 0, row 0, on layer 0.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            manager->objectUnderMousePoint(QPointF(10, 10), false, static_cast<QVShapeView *>(nullptr)));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
