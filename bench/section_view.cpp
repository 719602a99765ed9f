// The side section of a plot with 10,000 instruments on 250 positions: the whole sheet drawn
// through the section view's drawRect into a 2,000-pixel-wide picture, and the sheet's PDF.

#include "GeneratedPlots.h"

#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "sections/QVSectionView.h"
#include "sections/QVSectionWindowController.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kPixelWidth = 2000;

// Makes the side section current before the controller is created, because the plot is shared and
// the layer is chosen through its layer manager. Callers end with tabClosed on the controller they
// get.
std::shared_ptr<QVSectionWindowController> sideSection()
{
    QVDocument &doc = generated::sectionPlot();
    QVLayerManager &layers = *doc.layerManager();
    layers.setCurrentSectionLayer(layers.sideSectionLayer());
    return QVSectionWindowController::initWithDocument(doc, false);
}

void DrawSideSection(benchmark::State &state)
{
    const auto controller = sideSection();
    QVSectionView &view = *controller->qvSectionView();
    const QRectF sheet = view.viewBounds();
    const double scale = kPixelWidth / sheet.width();
    // The height follows the sheet's proportions: 1000 by 600 units gives a scale of 2 and 1200
    // rows. A sheet of 5000 by 2 would come to 0.8 and truncate to 0, and a QImage without rows is
    // null and cannot be painted on, hence the least height of 1.
    QImage image(kPixelWidth, std::max(1, int(sheet.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Turns the sheet's upward y into the image's downward y. With scale 2 and 1200 rows, the
        // point (100, 50) lands at (200, 1100). The move must come before the flip, or it would
        // itself be scaled and turned upward, off the picture.
        painter.translate(0, image.height());
        painter.scale(scale, -scale);
        view.drawRect(painter, sheet, false);
    }
    state.counters["instruments"] = generated::kSectionPositions * generated::kSectionLightsPerPosition;
    state.counters["pixels_h"] = image.height();
    controller->tabClosed();
}

void SideSectionPDF(benchmark::State &state)
{
    const auto controller = sideSection();
    QVSectionView &view = *controller->qvSectionView();
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = view.pdfData();
        // Keeps the size of the last PDF, or 0 when none was made.
        bytes = pdf ? pdf->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_bytes"] = double(bytes);
    controller->tabClosed();
}

} // namespace

BENCHMARK(DrawSideSection)->Unit(benchmark::kMillisecond);
BENCHMARK(SideSectionPDF)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
