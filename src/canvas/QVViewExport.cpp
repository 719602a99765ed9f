// The canvas's pictures of the plot: PDF of the page, of one shape and of one layer, the JPEG of
// the page and the preview stored in plot files. Every picture is drawn by drawRect with the
// export state raised, so it shows what the page shows without handles or page breaks.

#include "canvas/QVView.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQSystemLog.h"
#include "platform/Geometry.h"
#include "platform/PdfPage.h"
#include "platform/SharedState.h"
#include "shapes/QVShape.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <QScopedValueRollback>

#include <poppler-qt6.h>

#include <cmath>
#include <exception>

namespace
{
// A bitmap larger than this many pixels is refused rather than allocated (a page at a high
// zoom); previews stay at most 1024 on a side.
constexpr qint64 kMaximumPixels = qint64(256) * 1024 * 1024 / 4;

// One query for all views, created at first use. Its address is also the key under which
// setBrowsingVersionsQuery registers the reset, so it must stay the same object.
QVView::BrowsingVersionsQuery &browsingVersionsQuery()
{
    static QVView::BrowsingVersionsQuery query;
    return query;
}

// Refuses zero, negative, infinite and NaN sides. pageImage and filePreviewPDF ask this about the
// source before pageTransform divides by its sides.
bool usableSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

// Maps document points inside `source` onto a page of `target` size, y up unless flipped.
QTransform pageTransform(const QRectF &source, const QSizeF &target, bool flipped)
{
    // A source of 200 by 100 on a target of 400 by 200 gives 2 for both scales.
    const double sx = target.width() / source.width();
    const double sy = target.height() / source.height();
    if (flipped)
        return QTransform(sx, 0, 0, sy, -minX(source) * sx, -minY(source) * sy);
    // For that source at the origin, y 0 lands on 200, the bottom row, and y 100 lands on 0, the
    // top. A flipped view already counts downwards, so the branch above only shifts and scales.
    return QTransform(sx, 0, 0, -sy, -minX(source) * sx, maxY(source) * sy);
}

std::optional<QByteArray> encodeJPEG(const QImage &image)
{
    // JPEG stores no alpha, so the premultiplied picture is first turned into plain RGB.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    rgb.setColorSpace(QColorSpace::SRgb);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!rgb.save(&buffer, "JPEG", QVView::JPEGQuality))
        return std::nullopt;
    return bytes;
}
} // namespace

QImage createPreviewBitmapContext(qint64 width, qint64 height)
{
    // Dividing the limit avoids a product that could overflow. The limit is 67,108,864 pixels:
    // 8192 by 8192 just passes, while 10000 by 8000 fails because 10000 exceeds 8388. It also
    // keeps both sides within int for the casts below.
    if (width <= 0 || height <= 0 || width > kMaximumPixels / height)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setColorSpace(QColorSpace::SRgb);
    // QImage leaves new pixels uninitialised, so they must be cleared before anything is drawn
    // over them.
    image.fill(Qt::transparent);
    return image;
}

void QVView::setBrowsingVersionsQuery(BrowsingVersionsQuery query)
{
    // The reset registered below calls this function again with an empty query, which then takes
    // the other branch and unregisters itself.
    browsingVersionsQuery() = std::move(query);
    if (browsingVersionsQuery())
        SharedState::addReset(&browsingVersionsQuery(), [] { setBrowsingVersionsQuery(nullptr); });
    else
        SharedState::removeReset(&browsingVersionsQuery());
}

// Turns anything thrown while drawing into false and a text, so callers see one kind of failure.
// The reason pointer must not be null. Passing false for toScreen is what keeps selection marks
// and page breaks out.
bool QVView::drawExport(QPainter &painter, const QRectF &rect, QString *reason)
{
    // Whatever happens, the canvas draws its handles again afterwards.
    const QScopedValueRollback exporting(_isExportingPDF, true);
    try {
        drawRect(painter, rect, false);
        return true;
    } catch (const std::exception &e) {
        *reason = QString::fromUtf8(e.what());
    } catch (...) {
        *reason = QStringLiteral("unknown exception");
    }
    return false;
}

std::optional<QByteArray> QVView::drawPDF(const QRectF &source, const QSizeF &page, QString *reason)
{
    return pdfPage(
        page,
        [&](QPainter &painter, QString *why) {
            painter.setWorldTransform(pageTransform(source, page, isFlipped()));
            return drawExport(painter, source, why);
        },
        reason);
}

// Adds the log entry to drawPDF. The failure text needs a place marker, which the reason fills.
std::optional<QByteArray> QVView::exportPDF(const QRectF &source, const QSizeF &page, const QString &failureLog)
{
    QString reason;
    const std::optional<QByteArray> data = drawPDF(source, page, &reason);
    if (!data)
        zqSystemLog(failureLog.arg(reason));
    return data;
}

QRectF QVView::documentPage() const
{
    // The plot's page, or a section's sheet.
    return viewBounds();
}

QSizeF QVView::zoomedPageSize() const
{
    // A page of 612 by 792 at zoom 1.5 becomes 918 by 1188; without settings the page keeps its
    // own size.
    const QVViewSettingsModel *settings = viewSettings();
    return documentPage().size() * (settings ? settings->zoom() : 1.0);
}

std::optional<QByteArray> QVView::pdfData()
{
    // An export can be asked for in the middle of a drag. Without clearing both members, drawRect
    // would take the dragged object, or a layer, for the thing to export and leave out the page.
    const QScopedValueRollback<QVShape *> noShape(_dragShape, nullptr);
    const QScopedValueRollback<QVLayer *> noLayer(_rLayer, nullptr);
    // The source is the plain page and the target the zoomed one, so the zoom enters through
    // pageTransform.
    return exportPDF(documentPage(), zoomedPageSize(), PDFFailedLog);
}

std::optional<QByteArray> QVView::pdfDataForShape(QVShape *shape)
{
    if (!shape)
        return std::nullopt;
    const QRectF bounds = shape->bounds();
    const QScopedValueRollback<QVShape *> drawn(_dragShape, shape);
    // The shape's bounds serve as both source and page, so it comes out at its own size whatever
    // the zoom.
    return exportPDF(bounds, bounds.size(), ShapePDFFailedLog);
}

std::optional<QByteArray> QVView::pdfDataForLayer(QVLayer *layer)
{
    if (!layer)
        return std::nullopt;
    const QRectF page = documentPage();
    // The shape has to be cleared here because drawRect looks at it before the layer.
    const QScopedValueRollback<QVShape *> noShape(_dragShape, nullptr);
    const QScopedValueRollback<QVLayer *> drawn(_rLayer, layer);
    return exportPDF(page, page.size(), LayerPDFFailedLog);
}

QImage QVView::tiffImageForLayer(QVLayer *layer)
{
    const std::optional<QByteArray> pdf = pdfDataForLayer(layer);
    if (!pdf)
        return QImage();
    // The layer is rendered by way of its own PDF, so the picture matches what pdfDataForLayer
    // gives. Unreadable data yields a null document, and the result is then a null image.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(*pdf);
    if (!document || document->numPages() < 1)
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    // At 72 dots per inch one PDF point becomes one pixel, so a page 612 points wide gives 612
    // pixels.
    const QImage rendered = page ? page->renderToImage(72, 72) : QImage();
    // The picture a TIFF of the page would hold.
    return rendered.isNull() ? QImage() : rendered.convertToFormat(QImage::Format_ARGB32);
}

QImage QVView::pageImage(const QSize &pixels, QString *reason)
{
    const QRectF page = documentPage();
    QImage image = createPreviewBitmapContext(pixels.width(), pixels.height());
    // Covers a size that is empty or over the pixel limit, a failed allocation and an unusable
    // page, all under one reason.
    if (image.isNull() || !usableSize(page.size())) {
        *reason = QStringLiteral("Context not created!");
        return QImage();
    }
    const QScopedValueRollback<QVShape *> noShape(_dragShape, nullptr);
    const QScopedValueRollback<QVLayer *> noLayer(_rLayer, nullptr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(pageTransform(page, QSizeF(pixels), isFlipped()));
    if (!drawExport(painter, page, reason))
        return QImage();
    return image;
}

QImage QVView::filePreviewImage(const QSize &pixels, QString *reason)
{
    // The flag has to stay up until pageImage returns, because drawRect reads it to choose the
    // layers' preview drawing.
    const QScopedValueRollback preview(_drawingFilePreview, true);
    return pageImage(pixels, reason);
}

std::optional<QByteArray> QVView::filePreviewPDF(const QSizeF &page, QString *reason)
{
    const QRectF source = documentPage();
    // Here the caller chooses the page size and the zoom plays no part. Failures go back through
    // reason and are not logged.
    if (!usableSize(source.size()) || !usableSize(page)) {
        *reason = QStringLiteral("Context not created!");
        return std::nullopt;
    }
    const QScopedValueRollback preview(_drawingFilePreview, true);
    const QScopedValueRollback<QVShape *> noShape(_dragShape, nullptr);
    const QScopedValueRollback<QVLayer *> noLayer(_rLayer, nullptr);
    return drawPDF(source, page, reason);
}

std::optional<QByteArray> QVView::jpegData()
{
    const QSizeF size = zoomedPageSize();
    // Compared as doubles before any conversion to int, since a huge zoom could give sides that do
    // not fit. A page of 918 by 1188 is about 1.09 million pixels, well below the limit.
    if (!usableSize(size) || size.width() * size.height() > double(kMaximumPixels)) {
        zqSystemLog(PDFFailedLog.arg(QStringLiteral("Context not created!")));
        return std::nullopt;
    }
    QString reason;
    // Fractions are cut off, 918.9 becoming 918, and a side shorter than one pixel is raised to 1.
    const QImage image = pageImage(QSize(std::max(1, int(size.width())), std::max(1, int(size.height()))), &reason);
    if (image.isNull()) {
        zqSystemLog(PDFFailedLog.arg(reason));
        return std::nullopt;
    }
    return encodeJPEG(image);
}

// Each bound belongs to the smaller size: quality 2 gives 128, 2.5 gives 256, 6 gives 512 and 7
// gives 1024.
int QVView::previewMaximumSide(double quality)
{
    if (quality <= 2)
        return 128;
    if (quality <= 4)
        return 256;
    if (quality <= 6)
        return 512;
    return 1024;
}

QSize QVView::previewPixelSize(const QSizeF &page, int maxSide)
{
    const double w = page.width(), h = page.height();
    if (!usableSize(page))
        return QSize();
    double tw = w, th = h;
    if (w > h) {
        // Pages are only ever shrunk. 1224 by 792 with a limit of 512 becomes 512 by 331, while
        // 300 by 200 stays as it is.
        if (!(maxSide > w)) {
            tw = maxSide;
            th = h * maxSide / w;
        }
    } else if (!(maxSide > h)) {
        tw = w * maxSide / h;
        th = maxSide;
    }
    // A sliver of a page still gets one row of pixels.
    return QSize(std::max(1, int(tw)), std::max(1, int(th)));
}

std::optional<QByteArray> QVView::previewDataWithQuality(double quality)
{
    const BrowsingVersionsQuery &browsing = browsingVersionsQuery();
    // The result is a PDF in these two cases and a JPEG otherwise, so the caller has to be ready
    // for both formats.
    if (quality == 10 || (browsing && browsing()))
        return pdfData();
    const QSize pixels = previewPixelSize(zoomedPageSize(), previewMaximumSide(quality));
    if (pixels.isEmpty()) {
        zqSystemLog(QStringLiteral("Could not create CGContext\n"));
        return std::nullopt;
    }
    QString reason;
    const QImage image = pageImage(pixels, &reason);
    if (image.isNull()) {
        zqSystemLog(QStringLiteral("Could not create CGImageRef\n") + reason);
        return std::nullopt;
    }
    return encodeJPEG(image);
}

bool QVView::knowsPageRange()
{
    // The call matters for this preparation; the answer is false with or without a document.
    if (QVDocument *doc = document())
        doc->setupPrintInfoForUnknownPageRange();
    return false;
}
