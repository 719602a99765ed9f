// File previews of a generated plot of 10,000 instruments (three labels each) on 20 layers, in
// each format, drawn to PNG as a file manager's thumbnailer asks for them: the whole read and
// drawing of a plot per preview, beside bench_plot_open's reading alone. Thumbnails take only
// the stored picture: a JPEG of the default quality in the same plots (its <preview> near the
// end of the XML plot, as the application writes it), and a PDF page of a huge size in a binary
// plot.
// With BENCH_PREVIEW_PLOTS set to a folder, the plots are written there too, for timing
// zephlot-thumbnailer on them.
#include "GeneratedPlots.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "platform/KeyedArchiver.h"
#include "platform/PdfPage.h"
#include "quicklook/QVModelClasses.h"
#include "quicklook/QVPreviewGenerator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

// A stored preview as the application makes one at its default quality: 128 pixels on the
// long side.
QByteArray storedJPEG()
{
    QImage image(128, 85, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    for (int x = 0; x < 128; x += 4)
        painter.drawLine(x, 0, 127 - x, 84);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// A square PDF page of the side in points, filled and crossed.
QByteArray storedPDF(double side)
{
    return pdfPage(QSizeF(side, side),
                   [&](QPainter &painter, QString *) {
                       painter.fillRect(QRectF(0, 0, side, side), Qt::blue);
                       painter.setPen(QPen(Qt::white, side / 100));
                       painter.drawLine(QPointF(0, 0), QPointF(side, side));
                       return true;
                   })
        .value_or(QByteArray());
}

// A window that gives the document its stored preview, as the document window does.
struct PreviewWindow : QVDocumentWindowSide {
    QByteArray jpeg;
    QRectF windowFrame() const override { return {}; }
    QVShapeView *mainView() const override { return nullptr; }
    QRectF mainViewBounds() const override { return {}; }
    QRectF documentVisibleRect() const override { return {}; }
    QList<Tab> tabs() const override { return {Tab{}}; }
    int selectedTabIndex() const override { return 0; }
    void selectTabAtIndex(int) override {}
    std::optional<QByteArray> planPreviewDataWithQuality(double) const override { return jpeg; }
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double) const override { return jpeg; }
    void refreshAllViews() override {}
};

QByteArray binaryPlotHolding(const QByteArray &preview)
{
    QVariantMap dict;
    dict.insert(QVDocument::PreviewKey, preview);
    return KeyedArchiver::archivedData(QVariant(dict)).value_or(QByteArray());
}

struct Files {
    QTemporaryDir dir;
    QString folder;
    QByteArray binary, xml;
    QByteArray binaryThumbnail, xmlThumbnail, pdfPage14400, pdfPage1e7;
};

Files &files()
{
    static Files *made = [] {
        auto *f = new Files;
        f->folder = qEnvironmentVariableIsEmpty("BENCH_PREVIEW_PLOTS") ? f->dir.path()
                                                                       : qEnvironmentVariable("BENCH_PREVIEW_PLOTS");
        QDir().mkpath(f->folder);
        registerModelClasses();
        const std::unique_ptr<QVDocument> doc = generated::instrumentPlot(10000, 20);
        const auto put = [&](const char *name, const QByteArray &bytes) {
            const QString path = QDir(f->folder).filePath(QString::fromLatin1(name));
            QFile file(path);
            if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
            return path.toUtf8();
        };
        const QByteArray archive = doc->documentArchiveData().value_or(QByteArray());
        const QByteArray xml = doc->documentContentsAsXMLData();
        f->binary = put("plot.qvplot", archive);
        f->xml = put("plot.qvxplot", xml);

        // The same plots saved from a window, with their stored preview where the writers put it.
        PreviewWindow window;
        window.jpeg = storedJPEG();
        UserDefaults::standard().setDouble(0.5, QStringLiteral("preview_quality"));
        doc->setWindowSide(&window);
        f->binaryThumbnail = put("stored.qvplot", doc->documentArchiveData().value_or(QByteArray()));
        f->xmlThumbnail = put("stored.qvxplot", doc->documentContentsAsXMLData());
        doc->setWindowSide(nullptr);
        f->pdfPage14400 = put("page14400.qvplot", binaryPlotHolding(storedPDF(14400)));
        f->pdfPage1e7 = put("page1e7.qvplot", binaryPlotHolding(storedPDF(1e7)));
        return f;
    }();
    return *made;
}

void preview(benchmark::State &state, const QByteArray &path, const char *type)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QVPreviewRequest request;
        QVPreviewRequestInit(&request, QVPreviewBitmap);
        GeneratePreviewForURL(nullptr, &request, path.constData(), type, nullptr);
        if (!request.drawn)
            state.SkipWithError(request.failure);
        bytes = qint64(request.length);
        QVPreviewRequestClear(&request);
    }
    state.counters["png_bytes"] = double(bytes);
}

// A thumbnail of at most 256 pixels, as file managers ask for one.
void thumbnail(benchmark::State &state, const QByteArray &path, const char *type)
{
    QSize size;
    for (auto _ : state) {
        QVPreviewRequest request;
        QVPreviewRequestInit(&request, QVPreviewBitmap);
        GenerateThumbnailForURL(nullptr, &request, path.constData(), type, nullptr, 256, 256);
        if (!request.drawn)
            state.SkipWithError(request.failure);
        size = QSize(request.width, request.height);
        QVPreviewRequestClear(&request);
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}

void BM_PreviewBinaryPlot(benchmark::State &state)
{
    preview(state, files().binary, "com.brisolde.qvplot");
}
BENCHMARK(BM_PreviewBinaryPlot)->Unit(benchmark::kMillisecond);

void BM_PreviewXMLPlot(benchmark::State &state)
{
    preview(state, files().xml, "com.brisolde.qvxplot");
}
BENCHMARK(BM_PreviewXMLPlot)->Unit(benchmark::kMillisecond);

void BM_ThumbnailBinaryPlot(benchmark::State &state)
{
    thumbnail(state, files().binaryThumbnail, "com.brisolde.qvplot");
}
BENCHMARK(BM_ThumbnailBinaryPlot)->Unit(benchmark::kMillisecond);

void BM_ThumbnailXMLPlot(benchmark::State &state)
{
    thumbnail(state, files().xmlThumbnail, "com.brisolde.qvxplot");
}
BENCHMARK(BM_ThumbnailXMLPlot)->Unit(benchmark::kMillisecond);

void BM_ThumbnailPDFPage14400(benchmark::State &state)
{
    thumbnail(state, files().pdfPage14400, "com.brisolde.qvplot");
}
BENCHMARK(BM_ThumbnailPDFPage14400)->Unit(benchmark::kMillisecond);

void BM_ThumbnailPDFPage1e7(benchmark::State &state)
{
    thumbnail(state, files().pdfPage1e7, "com.brisolde.qvplot");
}
BENCHMARK(BM_ThumbnailPDFPage1e7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
