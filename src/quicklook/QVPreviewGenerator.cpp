#include "quicklook/QVPreviewGenerator.h"

#include "canvas/QVView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentError.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVFileDocument.h"
#include "document/QVURLContents.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLChildScanner.h"
#include "foundation/ZQXMLParser.h"
#include "libraries/QVSymbolManager.h"
#include "platform/BoundedRead.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/PdfPage.h"
#include "platform/PictureDecoding.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"
#include "quicklook/QVModelClasses.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

#include <poppler-qt6.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
const QString BinaryPlotType = QStringLiteral(QV_BINARY_PLOT_CONTENT_TYPE);
const QString XMLPlotType = QStringLiteral(QV_XML_PLOT_CONTENT_TYPE);
const QString ShortXMLPlotType = QStringLiteral(QV_SHORT_XML_PLOT_CONTENT_TYPE);

std::atomic<long long> wholePlotBytesBound{QVPreviewLimits::MaxWholePlotBytes};
std::atomic<long long> storedPreviewBytesBound{QVPreviewLimits::MaxStoredPreviewBytes};

// The size in a file can ask for any bitmap or page: the drawing is scaled to fit these.
constexpr double MaximumBitmapSide = 8192;
constexpr double MaximumPageSide = 14400;

// The model's shared state (symbol manager, string tables, notifications) belongs to one
// thread at a time; previews on several threads take turns.
std::mutex &modelMutex()
{
    static std::mutex mutex;
    return mutex;
}

enum class PlotFormat { Binary, XML, Unknown };

PlotFormat formatOf(const char *contentType)
{
    const QString type = QString::fromUtf8(contentType ? contentType : "");
    if (type == BinaryPlotType)
        return PlotFormat::Binary;
    if (type == XMLPlotType || type == ShortXMLPlotType)
        return PlotFormat::XML;
    return PlotFormat::Unknown;
}

void printUnknownType(const char *contentType)
{
    std::printf("Unknown uti %s\n", contentType ? contentType : "(null)");
    std::fflush(stdout);
}

void fail(QVPreviewRequest *request, const QString &reason)
{
    // A reason may quote the file's text; it is one line whatever that holds.
    const QByteArray text = Strings::oneLine(reason).toUtf8();
    const size_t n = std::min(sizeof(request->failure) - 1, size_t(text.size()));
    std::memcpy(request->failure, text.constData(), n);
    request->failure[n] = '\0';
}

// Out of memory, nothing is made to say so: the request is emptied and the text copied as it is.
void failOutOfMemory(QVPreviewRequest *request)
{
    QVPreviewRequestClear(request);
    std::snprintf(request->failure, sizeof(request->failure), "%s",
                  "There is not enough memory to read the plot.");
}

void deliver(QVPreviewRequest *request, const QByteArray &bytes, QSize size)
{
    auto *copy = static_cast<unsigned char *>(std::malloc(size_t(std::max<qsizetype>(1, bytes.size()))));
    if (!copy) {
        fail(request, QStringLiteral("Out of memory for the output."));
        return;
    }
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    request->data = copy;
    request->length = size_t(bytes.size());
    request->width = size.width();
    request->height = size.height();
    request->drawn = 1;
}

bool deliverImage(QVPreviewRequest *request, const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        fail(request, QStringLiteral("The image could not be written as PNG."));
        return false;
    }
    deliver(request, png, image.size());
    return true;
}

// The file a local path or a file URL names; none when it names no local file.
std::optional<QUrl> localFile(const char *location, QString *reason)
{
    const QString text = QString::fromUtf8(location ? location : "");
    const QUrl url = text.startsWith(QLatin1String("file:")) ? QUrl(text) : QUrl::fromLocalFile(text);
    if (text.isEmpty() || !url.isLocalFile()) {
        *reason = QStringLiteral("Not a local file: \"%1\".").arg(text);
        return std::nullopt;
    }
    return url;
}

// How much of a plot read whole (to preview it, or to find a binary plot's stored image) is read:
// no more than the generator's bound or its reader's.
qint64 readLimit(PlotFormat format)
{
    return std::min<qint64>(QVPreviewLimits::maxWholePlotBytes(), format == PlotFormat::Binary
                                                                      ? KeyedUnarchiver::maxInputBytes()
                                                                      : ZQXMLParser::limits().inputBytes);
}

// The file's bytes, from a local path or a file URL, read as the program reads a plot: a path
// that names no file, and first bytes that can begin no plot, are refused at once, and a file
// over the format's limit from its size.
std::optional<QByteArray> fileContents(const char *location, PlotFormat format, QString *reason)
{
    const std::optional<QUrl> url = localFile(location, reason);
    if (!url)
        return std::nullopt;
    const qint64 limit = readLimit(format);
    std::optional<QByteArray> bytes = QVURLContents::contentsOfURL(
        *url, reason, limit, [&](const QByteArray &head, QString *why) -> std::optional<qint64> {
            if (!QVFileDocument::mayBeginPlot(head, format == PlotFormat::Binary, why))
                return std::nullopt;
            return limit;
        });
    if (bytes && bytes->isEmpty()) {
        *reason = QStringLiteral("The file is empty.");
        return std::nullopt;
    }
    return bytes;
}

// Scales a size down, keeping its shape, so that its longer side is at most `limit`.
QSizeF fitted(const QSizeF &size, double limit)
{
    const double side = std::max(size.width(), size.height());
    return side > limit ? size * (limit / side) : size;
}

// The image stored in a plot: JPEG (or any format the image reader knows), or a PDF page.
struct StoredPreview {
    QImage image;
    QByteArray pdf; // the stored bytes, when they are a PDF
    QSizeF pdfPoints;
};

// The pixels a stored PDF page is rendered at: its points, fitted into the largest bitmap and
// into the maximum size asked for, when one is. A page is never drawn larger than that and then
// scaled: its side can run to millions of points.
QSize pagePixels(const QSizeF &points, const QSizeF &maximum)
{
    QSizeF pixels = fitted(points, MaximumBitmapSide);
    const bool bounded = maximum.width() >= 1 && maximum.height() >= 1;
    if (bounded && (pixels.width() > maximum.width() || pixels.height() > maximum.height()))
        pixels = pixels.scaled(maximum, Qt::KeepAspectRatio);
    return QSize(std::max(1, int(pixels.width())), std::max(1, int(pixels.height())));
}

// A stored PDF is rendered to a bitmap only for a bitmap request, at most of the maximum size;
// a vector request takes the page as it is.
std::optional<StoredPreview> readStoredPreview(const QByteArray &bytes, QVPreviewOutputKind kind,
                                               const QSizeF &maximum, QString *reason)
{
    StoredPreview preview;
    if (bytes.startsWith("%PDF")) {
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
        const std::unique_ptr<Poppler::Page> page =
            document && !document->isLocked() && document->numPages() > 0 ? document->page(0) : nullptr;
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        const bool usable = page && points.width() >= 1 && points.height() >= 1 &&
                            std::isfinite(points.width() * points.height());
        if (usable && kind == QVPreviewVector) {
            preview.pdf = bytes;
            preview.pdfPoints = points;
            return preview;
        }
        if (usable) {
            document->setRenderHint(Poppler::Document::Antialiasing);
            document->setRenderHint(Poppler::Document::TextAntialiasing);
            const QSize pixels = pagePixels(points, maximum);
            const double dpi = 72.0 * pixels.width() / points.width();
            preview.image = page->renderToImage(dpi, dpi, 0, 0, pixels.width(), pixels.height());
            preview.pdf = bytes;
            preview.pdfPoints = points;
        }
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && std::max(size.width(), size.height()) <= MaximumBitmapSide)
            preview.image = reader.read();
    }
    if (preview.image.isNull()) {
        *reason = QStringLiteral("The stored preview is not a readable image.");
        return std::nullopt;
    }
    return preview;
}

QString storedPreviewTooLarge()
{
    return QStringLiteral("The stored preview is larger than %1.")
        .arg(sizeLimitText(QVPreviewLimits::maxStoredPreviewBytes()));
}

// The "preview" bytes of a binary plot: none without a reason when the plot holds no preview.
// A preview over the bound is refused from the length it declares, before it is copied out.
std::optional<QByteArray> binaryStoredPreviewBytes(const char *location, QString *reason)
{
    const std::optional<QByteArray> file = fileContents(location, PlotFormat::Binary, reason);
    if (!file)
        return std::nullopt;
    const KeyedUnarchiver::Result result = KeyedUnarchiver::rootDictionaryData(
        *file, QVDocument::PreviewKey, QVPreviewLimits::maxStoredPreviewBytes());
    if (!result.ok()) {
        *reason = result.error;
        return std::nullopt;
    }
    if (result.tooLarge) {
        *reason = storedPreviewTooLarge();
        return std::nullopt;
    }
    // No root, or one that is no dictionary: what the program says of the plot.
    if (!result.noValueReason.isEmpty() || result.notADictionary) {
        *reason = Strings::withReason(QVDocument::NotAPlotLead, result.noValueReason);
        return std::nullopt;
    }
    if (!result.value.isValid())
        return std::nullopt;
    return result.value.toByteArray();
}

// The longest <preview> element of a preview within the bound: its Base64 text in lines of 76
// characters, each ending in CR LF at most, its tags and room for blanks around them.
qint64 maxPreviewElementBytes()
{
    const qint64 text = (QVPreviewLimits::maxStoredPreviewBytes() + 2) / 3 * 4;
    return text + (text / 76 + 1) * 2 + 64 * 1024;
}

// The decoded <qvplot><preview> text of an XML plot: none without a reason when the plot holds
// no preview. The plot is read only as far as its preview, and no tree is built of the rest.
std::optional<QByteArray> xmlStoredPreviewBytes(const char *location, QString *reason)
{
    const std::optional<QUrl> url = localFile(location, reason);
    if (!url)
        return std::nullopt;
    const std::unique_ptr<QFile> opened = QVURLContents::openFile(url->toLocalFile(), reason);
    if (!opened)
        return std::nullopt;
    QFile &file = *opened;
    if (file.size() == 0) {
        *reason = QStringLiteral("The file is empty.");
        return std::nullopt;
    }
    // In the program's order: its first bytes, then its size.
    if (!QVFileDocument::mayBeginPlot(file.peek(QVURLContents::HeadBytes), false, reason))
        return std::nullopt;
    if (const qint64 limit = ZQXMLParser::limits().inputBytes; file.size() > limit) {
        *reason = QVURLContents::tooLargeReason(limit);
        return std::nullopt;
    }
    const QByteArray rootTag = QVDocument::RootTag.toUtf8(), previewTag = QVDocument::PreviewKey.toUtf8();
    const ZQXMLChildScanner::Result found =
        ZQXMLChildScanner::findRootChild(file, rootTag, previewTag, maxPreviewElementBytes());
    if (found.childTooLarge) {
        *reason = storedPreviewTooLarge();
        return std::nullopt;
    }
    if (!found.failure.isEmpty()) {
        *reason = QVFileDocument::unreadableXMLReason(found.failure);
        return std::nullopt;
    }
    if (found.rootName != QVDocument::RootTag) {
        *reason = QVDocument::otherRootReason(found.rootName);
        return std::nullopt;
    }
    if (!found.child)
        return std::nullopt;
    std::optional<QByteArray> bytes =
        ZQBase64Codec::decodeStringFromBase64(found.child->data().value_or(QString()));
    if (!bytes) {
        *reason = QStringLiteral("The stored preview is not Base64 text.");
    } else if (bytes->size() > QVPreviewLimits::maxStoredPreviewBytes()) {
        *reason = storedPreviewTooLarge();
        bytes.reset();
    }
    return bytes;
}

// The model classes and the standard symbols, set up once for the process (under the model
// lock); a symbol manager the process already has is used as it is.
void prepareModel()
{
    static bool prepared = false;
    if (prepared)
        return;
    registerModelClasses();
    if (!QVSymbolManager::sharedQVSymbolManager())
        QVSymbolManager::initSharedQVSymbolManagerWithFile(Paths::resourcesFolder() +
                                                           QStringLiteral("/standard.qvsymbols"));
    prepared = true;
    // A test run takes registrations and shared managers down between tests.
    SharedState::addReset(&prepared, [] { prepared = false; });
}

void drawPreview(QVPreviewRequest *request, const QByteArray &file, PlotFormat format)
{
    const std::lock_guard lock(modelMutex());
    prepareModel();
    const PictureBudget pictures(QVPreviewLimits::MaxPictureBytes);
    QVDocument document;
    QVDocumentError error;
    const QString type = Strings::localized(format == PlotFormat::Binary ? QStringLiteral("plot_uti_type")
                                                                         : QStringLiteral("xml_uti_type"));
    if (!document.readFromData(file, type, &error)) {
        fail(request, error.failureReason.isEmpty() ? QStringLiteral("The plot could not be read.")
                                                    : error.failureReason);
        return;
    }
    const QSizeF size = document.world()->documentSize();
    if (!(size.width() > 0 && size.height() > 0 && std::isfinite(size.width() * size.height()))) {
        fail(request, QStringLiteral("The plot has no page to draw."));
        return;
    }
    QVView view(&document);
    QString reason;
    if (request->kind == QVPreviewVector) {
        const QSizeF page = fitted(size, MaximumPageSide);
        if (const std::optional<QByteArray> pdf = view.filePreviewPDF(page, &reason))
            deliver(request, *pdf, QSize(qRound(page.width()), qRound(page.height())));
        else
            fail(request, reason);
        return;
    }
    const QSizeF fit = fitted(size, MaximumBitmapSide);
    const QSize pixels(std::max(1, qRound(fit.width())), std::max(1, qRound(fit.height())));
    const QImage image = view.filePreviewImage(pixels, &reason);
    if (image.isNull())
        fail(request, reason.isEmpty() ? QStringLiteral("The preview could not be drawn.") : reason);
    else
        deliverImage(request, image);
}

void drawStoredPreview(QVPreviewRequest *request, const StoredPreview &stored)
{
    if (request->kind == QVPreviewBitmap) {
        deliverImage(request, stored.image);
        return;
    }
    if (!stored.pdf.isEmpty()) {
        deliver(request, stored.pdf,
                QSize(qRound(stored.pdfPoints.width()), qRound(stored.pdfPoints.height())));
        return;
    }
    const QSizeF page = fitted(QSizeF(stored.image.size()), MaximumPageSide);
    QString reason;
    const std::optional<QByteArray> pdf = pdfPage(
        page,
        [&](QPainter &painter, QString *) {
            painter.drawImage(QRectF(QPointF(0, 0), page), stored.image);
            return true;
        },
        &reason);
    if (pdf)
        deliver(request, *pdf, QSize(qRound(page.width()), qRound(page.height())));
    else
        fail(request, reason);
}

// The format the file's first bytes choose, as the program opens a plot: the one its content
// type (its extension) names, unless the bytes are plainly the other. A file that cannot be read
// keeps the named one, whose reader says why.
PlotFormat formatOfFile(PlotFormat named, const char *location)
{
    QString reason;
    const std::optional<QUrl> url = localFile(location, &reason);
    if (!url)
        return named;
    const std::unique_ptr<QFile> file = QVURLContents::openFile(url->toLocalFile(), &reason);
    if (!file)
        return named;
    const QByteArray head = file->read(QVURLContents::HeadBytes);
    if (head.isEmpty())
        return named;
    return QVFileDocument::readsAsBinaryPlot(head, named == PlotFormat::Binary) ? PlotFormat::Binary
                                                                                : PlotFormat::XML;
}

// The format of a known content type, by the file's first bytes, with the request emptied for
// it; none after printing the unknown type, or without a request.
std::optional<PlotFormat> startRequest(QVPreviewRequest *request, const char *contentType,
                                       const char *location)
{
    const PlotFormat format = formatOf(contentType);
    if (format == PlotFormat::Unknown) {
        printUnknownType(contentType);
        return std::nullopt;
    }
    if (!request)
        return std::nullopt;
    QVPreviewRequestClear(request);
    return formatOfFile(format, location);
}
} // namespace

long long QVPreviewLimits::maxWholePlotBytes()
{
    return wholePlotBytesBound;
}

void QVPreviewLimits::setMaxWholePlotBytesForTesting(long long bytes)
{
    wholePlotBytesBound = bytes > 0 ? bytes : MaxWholePlotBytes;
    SharedState::addReset(&wholePlotBytesBound, [] { wholePlotBytesBound = MaxWholePlotBytes; });
}

long long QVPreviewLimits::maxStoredPreviewBytes()
{
    return storedPreviewBytesBound;
}

void QVPreviewLimits::setMaxStoredPreviewBytesForTesting(long long bytes)
{
    storedPreviewBytesBound = bytes > 0 ? bytes : MaxStoredPreviewBytes;
    SharedState::addReset(&storedPreviewBytesBound, [] { storedPreviewBytesBound = MaxStoredPreviewBytes; });
}

extern "C" {

void QVPreviewRequestInit(QVPreviewRequest *request, QVPreviewOutputKind kind)
{
    std::memset(request, 0, sizeof(*request));
    request->kind = kind;
}

void QVPreviewRequestClear(QVPreviewRequest *request)
{
    std::free(request->data);
    QVPreviewRequestInit(request, request->kind);
}

int GeneratePreviewForURL(void *, QVPreviewRequest *preview, const char *url, const char *contentTypeUTI,
                          const void *)
{
    const std::optional<PlotFormat> format = startRequest(preview, contentTypeUTI, url);
    if (!format)
        return 0;
    // Nothing is thrown to the host.
    try {
        QString reason;
        if (const std::optional<QByteArray> file = fileContents(url, *format, &reason))
            drawPreview(preview, *file, *format);
        else
            fail(preview, reason);
    } catch (const std::bad_alloc &) {
        failOutOfMemory(preview);
    }
    return 0;
}

int GenerateThumbnailForURL(void *, QVPreviewRequest *thumbnail, const char *url, const char *contentTypeUTI,
                            const void *, double maxWidth, double maxHeight)
{
    const std::optional<PlotFormat> format = startRequest(thumbnail, contentTypeUTI, url);
    if (!format)
        return 0;
    try {
        QString reason;
        const std::optional<QByteArray> bytes = *format == PlotFormat::Binary
                                                    ? binaryStoredPreviewBytes(url, &reason)
                                                    : xmlStoredPreviewBytes(url, &reason);
        if (bytes) {
            const QSizeF maximum(std::isfinite(maxWidth) ? maxWidth : 0,
                                 std::isfinite(maxHeight) ? maxHeight : 0);
            if (const std::optional<StoredPreview> stored =
                    readStoredPreview(*bytes, thumbnail->kind, maximum, &reason))
                drawStoredPreview(thumbnail, *stored);
            else
                fail(thumbnail, reason);
        } else if (!reason.isEmpty()) {
            fail(thumbnail, reason);
        }
    } catch (const std::bad_alloc &) {
        failOutOfMemory(thumbnail);
    }
    return 0;
}

void CancelPreviewGeneration(void *, QVPreviewRequest *) {}

void CancelThumbnailGeneration(void *, QVPreviewRequest *) {}
}
