#include "shapes/QVImage.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "platform/BoundedRead.h"
#include "platform/FileNumbers.h"
#include "platform/FixedText.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PainterStateGuard.h"
#include "platform/PictureDecoding.h"
#include "platform/UserDefaults.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>

#include <poppler-qt6.h>

#include <cmath>

namespace
{

bool defaultsFlag(const char *key)
{
    return UserDefaults::standard().boolForKey(QString::fromLatin1(key));
}

// Printers, PDF output and recordings get the page itself, not the screen bitmap.
bool drawsToScreen(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine)
        return true;
    switch (engine->type()) {
    case QPaintEngine::Pdf:
    case QPaintEngine::Picture:
    case QPaintEngine::SVG:
    case QPaintEngine::MacPrinter:
        return false;
    default:
        return true;
    }
}

QString percentText(double value)
{
    return QString::number(value, 'g', 15) + QLatin1Char('%');
}

bool isPNG(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJPEG(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

bool isPDF(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF");
}

// The size a picture's header gives, in pixels; invalid when it gives none.
QSize headerSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// a / b, or 1 when b is zero or not a number, so a missing picture never divides by zero.
double safeRatio(double a, double b)
{
    return (b != 0 && std::isfinite(b)) ? a / b : 1.0;
}

} // namespace

struct QVImage::PDFPage {
    QByteArray bytes;
    std::unique_ptr<Poppler::Document> document;
};

std::shared_ptr<QVShape> QVImage::newInstance() const
{
    return std::make_shared<QVImage>();
}

void QVImage::init()
{
    QVShape::init();
    _image.reset();
    _pdf.reset();
    _altImage.reset();
    _pageRendering.reset();
    _pictureSize = QSizeF(0, 0);
    _cachedData.reset();
    _srcRect = QRectF();
    _stored.reset();
    _notShownReason.clear();
    _unreadable = false;
}

QSizeF QVImage::imageSize() const
{
    return hasPicture() || _stored ? _pictureSize : QSizeF(0, 0);
}

qint64 QVImage::decodedBytes() const
{
    return _image ? decodedPictureBytes(_image->size(), _image->format()) : 0;
}

std::optional<QByteArray> QVImage::pdfData() const
{
    return _pdf ? std::optional<QByteArray>(_pdf->bytes) : std::nullopt;
}

double QVImage::documentZoom() const
{
    const QVShapeView *v = view();
    return v ? v->zoom() : 0;
}

bool QVImage::fullPDFQuality() const
{
    const QVShapeDocument *document = qvdocument();
    return document && document->fullPDFQuality();
}

void QVImage::setImage(const std::optional<QImage> &image)
{
    _image = image && !image->isNull() ? image : std::nullopt;
    _pictureSize = _image ? QSizeF(_image->size()) : QSizeF(0, 0);
    _pdf.reset();
    _stored.reset();
    _notShownReason.clear();
    pictureChanged();
}

void QVImage::pictureChanged()
{
    _cachedData.reset();
    _altImage.reset();
    _pageRendering.reset();
    setupCachingForZoom(documentZoom());
    createAltImage();
}

void QVImage::setImageWithData(const QByteArray &data, QString *reason)
{
    if (data.startsWith("%PDF")) {
        setPDFData(data);
        return;
    }
    const QImage image = data.isEmpty() ? QImage() : readPicture(data, reason);
    setImage(image.isNull() ? std::nullopt : std::optional<QImage>(image));
}

void QVImage::setStoredPicture(const QByteArray &bytes, QSizeF storedSize, QString *reason)
{
    QString why;
    setImageWithData(bytes, &why);
    if (hasPicture()) {
        // Written back as read while the picture stays: a save encodes nothing again.
        if (_image && (isPNG(bytes) || isJPEG(bytes)))
            _stored = bytes;
        return;
    }
    if (reason && !why.isEmpty())
        *reason = why;
    _stored = bytes;
    _notShownReason = why.isEmpty() ? NoPictureReason : why;
    const QSize header = isPDF(bytes) ? QSize() : headerSize(bytes);
    _pictureSize = header.isValid() ? QSizeF(header) : storedSize;
}

void QVImage::setPDFData(const QByteArray &data)
{
    setImage(std::nullopt);
    auto pdf = std::make_shared<PDFPage>();
    pdf->bytes = data;
    pdf->document = Poppler::Document::loadFromData(data);
    if (!pdf->document || pdf->document->isLocked() || pdf->document->numPages() < 1)
        return;
    const std::unique_ptr<Poppler::Page> page = pdf->document->page(0);
    if (!page)
        return;
    const QSizeF points = page->pageSizeF();
    if (!(points.width() >= 1 && points.height() >= 1) || !std::isfinite(points.width() * points.height()))
        return;
    pdf->document->setRenderHint(Poppler::Document::Antialiasing);
    pdf->document->setRenderHint(Poppler::Document::TextAntialiasing);
    _pdf = std::move(pdf);
    _pictureSize = points;
    // A page that does not render is no picture.
    if (renderPage(std::min(1.0, 64.0 / std::max(points.width(), points.height()))).isNull()) {
        _pdf.reset();
        _pictureSize = QSizeF(0, 0);
        return;
    }
    pictureChanged();
}

QImage QVImage::renderPage(double scale) const
{
    if (!_pdf || !(scale > 0) || !std::isfinite(scale))
        return QImage();
    // A page size comes from the file: cap the bitmap so that a huge page cannot exhaust memory.
    const double area = _pictureSize.width() * _pictureSize.height() * scale * scale;
    if (area > MaxRenderPixels)
        scale *= std::sqrt(MaxRenderPixels / area);
    // Truncated, but never below a pixel: a sliver of a page still shows.
    const int w = std::max(1, FileNumbers::saturatingCast<int>(_pictureSize.width() * scale));
    const int h = std::max(1, FileNumbers::saturatingCast<int>(_pictureSize.height() * scale));
    const std::unique_ptr<Poppler::Page> page = _pdf->document->page(0);
    if (!page)
        return QImage();
    return page->renderToImage(72.0 * scale, 72.0 * scale, 0, 0, w, h);
}

void QVImage::createAltImage()
{
    if (!_pdf || fullPDFQuality())
        return;
    const QImage bitmap = renderPage(1.0);
    setAltImage(bitmap.isNull() ? std::nullopt : std::optional<QImage>(bitmap));
}

void QVImage::updateAltImage()
{
    if (fullPDFQuality())
        _altImage.reset();
    else if (!_altImage)
        createAltImage();
}

bool QVImage::isEPSFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"eps" || suffix == u"epsf" || suffix == u"epsi")
        return true;
    const std::unique_ptr<QFile> file = openRegularFile(path, nullptr);
    return file && file->read(4) == "%!PS";
}

bool QVImage::refuseEPSFile(const QString &path)
{
    // EPS is a PostScript program; it is never run to draw a picture.
    if (!isEPSFile(path))
        return false;
    ZQStatusReporter::alertUserToStatus(QStringLiteral("EPS pictures are not supported."), 1);
    return true;
}

QStringList QVImage::readableFileExtensions()
{
    QStringList extensions{QStringLiteral("pdf")};
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString extension = QString::fromLatin1(format).toLower();
        if (!extensions.contains(extension))
            extensions.append(extension);
    }
    return extensions;
}

bool QVImage::loadPictureFromFile(const QString &path, QString *reason)
{
    if (refuseEPSFile(path))
        return false;
    // Extensions are compared without case: "PHOTO.JPG" is as readable as "photo.jpg".
    if (!readableFileExtensions().contains(QFileInfo(path).suffix().toLower()))
        return false;
    const std::optional<QByteArray> bytes = readWholeFile(path, MaximumPictureFileBytes, reason);
    if (!bytes)
        return false;
    // Decoded aside, so that a file that is no picture leaves this one as it was.
    QVImage decoded;
    decoded.setStoredPicture(*bytes, QSizeF(), reason);
    if (!decoded.hasPicture())
        return false;
    takePictureFrom(decoded);
    return true;
}

void QVImage::takePictureFrom(const QVImage &other)
{
    // The picture, its encoding and its screen bitmap are shared, not made again.
    _image = other._image;
    _pdf = other._pdf;
    _pictureSize = other._pictureSize;
    _cachedData = other._cachedData;
    _cacheIsPng = other._cacheIsPng;
    _altImage = other._altImage;
    _stored = other._stored;
    _notShownReason = other._notShownReason;
    _pageRendering.reset();
    setupCachingForZoom(documentZoom());
    updateAltImage();
}

std::shared_ptr<QVImage> QVImage::imageWithContentsOfFile(const QString &path, QString *reason)
{
    auto image = std::make_shared<QVImage>();
    image->init();
    if (!image->loadPictureFromFile(path, reason))
        return nullptr;
    image->setSizeFromImage();
    return image;
}

bool QVImage::replaceImageWithImageFromFile(const QString &path, QString *reason)
{
    // The picture it had comes back on undo: a replaced picture may exist nowhere else.
    auto was = std::make_shared<QVImage>();
    was->takePictureFrom(*this);
    if (!loadPictureFromFile(path, reason))
        return false;
    registerUndo([was](QVShape &shape) { static_cast<QVImage &>(shape).restorePicture(was); });
    repaint();
    return true;
}

void QVImage::restorePicture(const std::shared_ptr<const QVImage> &picture)
{
    auto now = std::make_shared<QVImage>();
    now->takePictureFrom(*this);
    takePictureFrom(*picture);
    registerUndo([now](QVShape &shape) { static_cast<QVImage &>(shape).restorePicture(now); });
    repaint();
}

void QVImage::setSizeFromImage()
{
    setSize(imageSize());
    _srcRect = QRectF();
}

QByteArray QVImage::imageData(bool png) const
{
    if (auto cached = cachedImageDataPNGFormat(png))
        return *cached;
    QByteArray bytes;
    // A PDF page is encoded from its rendering at one pixel per point.
    const QImage picture = _image ? *_image : _altImage ? *_altImage : renderPage(1.0);
    if (!picture.isNull()) {
        QImage bitmap = picture.convertToFormat(png ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (defaultsFlag("use_srgb_colorspace"))
            bitmap.convertToColorSpace(QColorSpace::SRgb);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, png ? "png" : "jpeg");
        // For PNG the writer takes a quality as a compression level (90 would store raw pixels);
        // it is left to zlib's default.
        if (!png)
            writer.setQuality(90);
        if (!writer.write(bitmap))
            bytes.clear();
    }
    if (!defaultsFlag("disable_imagedata_cache"))
        setCachedImageData(bytes, png);
    return bytes;
}

std::optional<QByteArray> QVImage::cachedImageDataPNGFormat(bool png) const
{
    if (_cachedData && _cacheIsPng == png)
        return _cachedData;
    return std::nullopt;
}

void QVImage::setCachedImageData(const QByteArray &data, bool isPNG) const
{
    _cachedData = data;
    _cacheIsPng = isPNG;
}

void QVImage::setupCachingForZoom(double zoom)
{
    setImageCacheMode(zoom > 2.0 ? NeverCacheMode : DefaultCacheMode);
}

void QVImage::setImageCacheMode(int mode)
{
    _cacheMode = _rotation == 0 ? mode : NeverCacheMode;
}

void QVImage::recacheImage()
{
    // The only cached rendering is that of a PDF page drawn from the page itself.
    if (_rotation == 0)
        _pageRendering.reset();
}

void QVImage::setWithShape(const QVShape &shape)
{
    const auto *other = dynamic_cast<const QVImage *>(&shape);
    if (!other) {
        QVShape::setWithShape(shape);
        return;
    }
    // The base copies container, geometry, colours (so the opacity), flags and lock.
    QVShape::setWithShape(shape);
    takePictureFrom(*other);
    _srcRect = other->_srcRect;
}

void QVImage::setContainer(QVShapeContainer *container)
{
    QVShape::setContainer(container);
    setupCachingForZoom(documentZoom());
}

void QVImage::setRotation(double degrees)
{
    QVShape::setRotation(degrees);
    setupCachingForZoom(documentZoom());
}

void QVImage::flip(bool flag)
{
    QVShape::flip(flag);
    recacheImage();
}

void QVImage::createPath()
{
    QVShape::createPath();
    if (_path)
        _path->setLineDash({}, 0);
}

// Cropping

QRectF QVImage::getSourceRect()
{
    if (isNotCropped())
        setSourceRectToImageSize();
    return _srcRect;
}

void QVImage::setSourceRectToImageSize()
{
    const QSizeF s = imageSize();
    setSourceRect(QRectF(0, 0, s.width(), s.height()));
}

void QVImage::setSourceRect(const QRectF &rect)
{
    if (isLocked())
        return;
    const QRectF old = _srcRect;
    registerUndo([old](QVShape &shape) { static_cast<QVImage &>(shape).setSourceRect(old); });
    _srcRect = rect;
}

void QVImage::replaceSourceRect(const QRectF &rect, int how)
{
    if (!hasPicture())
        return;
    const QRectF o = _srcRect;
    const QSizeF p = imageSize();
    // Only the origin moves up to the picture's edge; the far edges are cut at its size.
    double nx = std::max(rect.x(), 0.0), ny = std::max(rect.y(), 0.0);
    double nw = rect.width(), nh = rect.height();
    if (nx + nw > p.width())
        nw = p.width() - nx;
    if (ny + nh > p.height())
        nh = p.height() - ny;
    setSourceRect(QRectF(nx, ny, nw, nh));
    const QRectF s = _srcRect;
    double x = location().x(), y = location().y(), w = size().width(), h = size().height();
    const double sx = safeRatio(w, o.width()), sy = safeRatio(h, o.height());
    const double dx = s.x() - o.x(), dy = s.y() - o.y();
    const double dw = s.width() - o.width(), dh = s.height() - o.height();
    const bool moveX = how == 1 || how == 2 || how == 3;
    const bool moveY = how == 1 || how == 4 || how == 6 || how == 10;
    const bool growH = how == 3 || how == 5 || how == 8;
    const bool growW = how == 6 || how == 7 || how == 8 || how == 9;
    if (moveX && dx != 0)
        x += dx * sx, w -= dx * sx;
    if (how == 9 && dx != 0)
        x += dx * sx;
    if (moveY && dy != 0)
        y += dy * sy, h -= dy * sy;
    if (growH && dh != 0)
        h += dh * sy;
    if (growW && dw != 0)
        w += dw * sx;
    setLocation(QPointF(x, y));
    setSize(QSizeF(w, h));
}

void QVImage::resetCropping()
{
    if (isNotCropped())
        return;
    const QSizeF p = imageSize();
    const double w = safeRatio(size().width(), _srcRect.width()) * p.width();
    const double h = safeRatio(size().height(), _srcRect.height()) * p.height();
    setSourceRect(QRectF());
    if (p.width() > 0 && p.height() > 0)
        setSize(QSizeF(w, h));
}

QRectF QVImage::constrainRect(const QRectF &rect, bool constrain, int how) const
{
    if (!constrain || !hasPicture())
        return rect;
    double a = _srcRect.width() > 0 && _srcRect.height() > 0
                   ? _srcRect.width() / _srcRect.height()
                   : safeRatio(imageSize().width(), imageSize().height());
    if (a == 0)
        a = 1;
    QRectF r = rect;
    if (how == 0 || (how != 1 && r.width() <= r.height()))
        r.setHeight(r.width() / a);
    else
        r.setWidth(r.height() * a);
    return r;
}

void QVImage::mouseDragged(const QPointF &point, bool constrain, QVShapeView *target)
{
    const int state = QVDragState::dragState();
    const bool pans = state == 0 && constrain && _rotation == 0 && hasPicture();
    if (state == 0 && !pans) {
        QVShape::mouseDragged(point, constrain, target);
        return;
    }
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = target ? target->snapPoint(point) : point;
    QPointF delta = snapped - QVDragState::dragAnchor();
    if (state == 0) {
        // As a move: the frame's centre stays on the grid.
        const QPointF centre(centerx(), centery());
        const QPointF moved = centre + delta;
        delta = (target ? target->snapPoint(moved) : moved) - centre;
    }
    QVDragState::setDragAnchor(snapped);
    if (_locked)
        return;

    if (pans) {
        // The picture follows the mouse in document points and stops at its own edges.
        const QSizeF p = imageSize();
        QRectF r = getSourceRect();
        double x = std::max(r.x() - delta.x(), 0.0), y = std::max(r.y() - delta.y(), 0.0);
        if (x + r.width() > p.width())
            x = p.width() - r.width();
        if (y + r.height() > p.height())
            y = p.height() - r.height();
        r.moveTo(x, y);
        setSourceRect(r);
        repaint();
        return;
    }
    const QVShapeDocument *document = qvdocument();
    if (document && document->reshapePathMode() && _rotation == 0 && hasPicture()) {
        // Crop: the edge under the mouse moves in picture points, so the frame edge follows
        // the mouse while the rest of the picture stays put (also on the first step, while
        // the picture is still uncropped).
        const QPointF inPicture(delta.x() / widthRatio(), delta.y() / heightRatio());
        const QRectF r = getSourceRect();
        const QRectF n = newBoundsFromBounds(r, inPicture, constrain);
        replaceSourceRect(n, QVDragState::dragState());
        repaint();
        return;
    }
    const QRectF old = _path && !_path->isEmpty() ? _path->bounds() : QRectF();
    scaleBoundsFromEnclosingRect(old, newBoundsFromBounds(old, delta, constrain));
}

double QVImage::widthRatio() const
{
    return safeRatio(size().width(), isNotCropped() ? imageSize().width() : _srcRect.width());
}

double QVImage::heightRatio() const
{
    return safeRatio(size().height(), isNotCropped() ? imageSize().height() : _srcRect.height());
}

QString QVImage::widthPercentString() const
{
    return percentText(widthRatio() * 100);
}

QString QVImage::heightPercentString() const
{
    return percentText(heightRatio() * 100);
}

QString QVImage::cropLeftString() const
{
    return QString::asprintf("%f", _srcRect.x());
}

QString QVImage::cropRightString() const
{
    return QString::asprintf("%f", _srcRect.x() + _srcRect.width());
}

QString QVImage::cropTopString() const
{
    return QString::asprintf("%f", _srcRect.y() + _srcRect.height());
}

QString QVImage::cropBottomString() const
{
    return QString::asprintf("%f", _srcRect.y());
}

QVariant QVImage::getObjectForKey(const QString &key) const
{
    const QVariant base = QVShape::getObjectForKey(key);
    if (base.isValid())
        return base;
    if (key == ScaleWidthProperty)
        return widthPercentString();
    if (key == ScaleHeightProperty)
        return heightPercentString();
    if (key == CropLeftProperty)
        return cropLeftString();
    if (key == CropRightProperty)
        return cropRightString();
    if (key == CropTopProperty)
        return cropTopString();
    if (key == CropBottomProperty)
        return cropBottomString();
    return {};
}

bool QVImage::setObject(const QVariant &value, const QString &key)
{
    if (QVShape::setObject(value, key))
        return true;
    const bool scaleW = key == ScaleWidthProperty, scaleH = key == ScaleHeightProperty;
    if (scaleW || scaleH) {
        // Without a picture there is nothing to scale against.
        if (!hasPicture() || isLocked())
            return true;
        const double p = QVShapeWorld::floatWithAnnotatedObject(value, false);
        const QSizeF full = isNotCropped() ? imageSize() : _srcRect.size();
        if (scaleW)
            setSize(QSizeF(full.width() * p / 100, size().height()));
        else
            setSize(QSizeF(size().width(), full.height() * p / 100));
        return true;
    }
    const bool crop = key == CropLeftProperty || key == CropRightProperty || key == CropTopProperty ||
                      key == CropBottomProperty;
    if (!crop)
        return false;
    if (!hasPicture() || isLocked())
        return true;
    bool ok = false;
    float v = value.toFloat(&ok);
    if (!ok)
        v = float(QVShapeWorld::floatWithAnnotatedObject(value, false));
    QRectF r = getSourceRect();
    if (key == CropLeftProperty) {
        const double d = v - r.x();
        replaceSourceRect(QRectF(r.x() + d, r.y(), r.width() - d, r.height()), 9);
    } else if (key == CropRightProperty) {
        r.setWidth(v - r.x());
        replaceSourceRect(r, 7);
    } else if (key == CropTopProperty) {
        r.setHeight(v - r.y());
        replaceSourceRect(r, 5);
    } else {
        const double d = v - r.y();
        replaceSourceRect(QRectF(r.x(), v, r.width(), r.height() - d), 10);
    }
    return true;
}

void QVImage::addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    QVShape::addToInspectableProperties(properties, multiple);
    properties.addSelectionProperty(widthPercentString(), ScaleWidthProperty);
    properties.addSelectionProperty(heightPercentString(), ScaleHeightProperty);
    properties.addSelectionProperty(cropLeftString(), CropLeftProperty);
    properties.addSelectionProperty(cropRightString(), CropRightProperty);
    properties.addSelectionProperty(cropTopString(), CropTopProperty);
    properties.addSelectionProperty(cropBottomString(), CropBottomProperty);
}

// Persistence

ZQXMLObjectPtr QVImage::xmlObject() const
{
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    xml->addChildWithIdent(AlphaKey, opacity());
    // A shape without a picture keeps its frame in the file: it writes no picture element
    // rather than an empty one that readers would turn down.
    const bool preservePdf = defaultsFlag("qvx_preserve_pdf");
    const bool noBitmap = preservePdf && defaultsFlag("qvx_pdf_images_no_bitmap");
    // Stored bytes go back as they came: those of a picture not shown always (a PDF page as
    // <pdf>), those of a bitmap when they are of the format asked for.
    const bool png = defaultsFlag("qvx_png_image_format");
    const QByteArray *stored = _stored ? &*_stored : nullptr;
    if (stored && !hasPicture() && !isPDF(*stored)) {
        xml->addChildWithIdent(ImageDataTag, ZQBase64Codec::encodeDataAsBase64(*stored));
        xml->addChildWithIdent(ImageDataTypeTag, isPNG(*stored) ? "png" : "jpeg");
    } else if (hasPicture() && !(noBitmap && hasPDFRep())) {
        const bool asStored = stored && (png ? isPNG(*stored) : isJPEG(*stored));
        xml->addChildWithIdent(ImageDataTag,
                               ZQBase64Codec::encodeDataAsBase64(asStored ? *stored : imageData(png)));
        xml->addChildWithIdent(ImageDataTypeTag, png ? "png" : "jpeg");
    }
    const auto text = [](double value) { return FixedText::text(value); };
    xml->addChildWithIdent(SourceXKey, text(_srcRect.x()));
    xml->addChildWithIdent(SourceYKey, text(_srcRect.y()));
    xml->addChildWithIdent(SourceWidthKey, text(_srcRect.width()));
    xml->addChildWithIdent(SourceHeightKey, text(_srcRect.height()));
    if (stored && !hasPicture() && isPDF(*stored))
        xml->addChildWithIdent(PDFTag, ZQBase64Codec::encodeDataAsBase64(*stored));
    else if (preservePdf && _pdf)
        xml->addChildWithIdent(PDFTag, ZQBase64Codec::encodeDataAsBase64(_pdf->bytes));
    const QSizeF s = imageSize();
    if (s.width() != 0 && s.height() != 0) {
        xml->addChildWithIdent(ImageWidthKey, text(s.width()));
        xml->addChildWithIdent(ImageHeightKey, text(s.height()));
    }
    return xml;
}

void QVImage::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVShape::initWithXMLObject(xml, container);
    if (ZQXMLObjectPtr alpha = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, AlphaKey)))
        setObject(double(alpha->floatData()), FillAlphaProperty);
    auto number = [&xml](const QString &name) {
        const ZQXMLObjectPtr node = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, name));
        return node ? double(node->floatData()) : 0.0;
    };
    _srcRect =
        QRectF(number(SourceXKey), number(SourceYKey), number(SourceWidthKey), number(SourceHeightKey));
    ZQXMLObjectPtr data = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, PDFTag));
    if (!data)
        data = xml.oneForQuery(QStringLiteral("<%1><%2>").arg(ShapeTag, ImageDataTag));
    const double storedW = number(ImageWidthKey), storedH = number(ImageHeightKey);
    if (data) {
        const std::optional<QByteArray> bytes =
            ZQBase64Codec::decodeStringFromBase64(data->data().value_or(QString()));
        if (!bytes || bytes->isEmpty()) {
            _unreadable = true;
            return;
        }
        setStoredPicture(*bytes, QSizeF(storedW, storedH));
    }
    const QSizeF s = imageSize();
    if (hasPicture() && storedW != 0 && storedH != 0 && (s.width() != storedW || s.height() != storedH)) {
        const double sx = s.width() / storedW, sy = s.height() / storedH;
        _srcRect =
            QRectF(_srcRect.x() * sx, _srcRect.y() * sy, _srcRect.width() * sx, _srcRect.height() * sy);
    }
}

void QVImage::encodeWithCoder(KeyedArchiver &coder) const
{
    QVShape::encodeWithCoder(coder);
    // A PDF picture keeps its vector page whatever the setting; a picture not shown keeps its
    // bytes, in the JPEG form only when they are JPEG. Stored bytes are written as they are.
    const bool notShown = hasPictureNotShown();
    const bool storedJPEG = _stored && isJPEG(*_stored);
    const bool jpeg = defaultsFlag("qv_jpg_image_format") && !hasPDFRep() && (!notShown || storedJPEG);
    coder.encodeBool(jpeg, JPEGFormatKey);
    if (jpeg || notShown) {
        // A picture not shown goes with its size, which bytes that are no picture do not give.
        const QByteArray bytes = notShown || (jpeg && storedJPEG) ? *_stored : imageData(false);
        coder.encodeObject(bytes, jpeg ? JPEGDataKey : ImageKey);
        coder.encodeDouble(imageSize().width(), ImageWidthKey);
        coder.encodeDouble(imageSize().height(), ImageHeightKey);
    } else if (hasPicture()) {
        // The picture object form: the PDF bytes, the bytes as read, or the bitmap's lossless PNG
        // encoding.
        coder.encodeObject(_pdf ? _pdf->bytes : _stored ? *_stored : imageData(true), ImageKey);
    }
    coder.encodeObject(opacity(), AlphaKey);
    coder.encodeDouble(_srcRect.x(), SourceXKey);
    coder.encodeDouble(_srcRect.y(), SourceYKey);
    coder.encodeDouble(_srcRect.width(), SourceWidthKey);
    coder.encodeDouble(_srcRect.height(), SourceHeightKey);
}

bool QVImage::initWithCoder(KeyedUnarchiver &coder)
{
    init();
    if (!QVShape::initWithCoder(coder))
        return false;
    if (!coder.containsValueForKey(DrawFillKey))
        setDrawFill(true);
    const bool locked = isLocked();
    setLocked(false);
    double sx = 1, sy = 1;
    const bool jpeg = coder.decodeBoolForKey(JPEGFormatKey);
    const QString dataKey = jpeg ? JPEGDataKey : ImageKey;
    if (coder.containsValueForKey(dataKey)) {
        const QByteArray bytes = coder.decodeDataForKey(dataKey);
        // No bytes leave the frame without a picture.
        if (!bytes.isEmpty())
            setStoredPicture(bytes, QSizeF(coder.decodeDoubleForKey(ImageWidthKey),
                                           coder.decodeDoubleForKey(ImageHeightKey)));
        if (jpeg && hasPicture()) {
            // Sizes of zero (an empty picture when written) leave the crop as stored.
            const QSizeF s = imageSize();
            sx = safeRatio(s.width(), coder.decodeDoubleForKey(ImageWidthKey));
            sy = safeRatio(s.height(), coder.decodeDoubleForKey(ImageHeightKey));
        }
    }
    if (coder.containsValueForKey(AlphaKey))
        setObject(coder.decodeObjectForKey(AlphaKey), FillAlphaProperty);
    _srcRect =
        QRectF(coder.decodeDoubleForKey(SourceXKey) * sx, coder.decodeDoubleForKey(SourceYKey) * sy,
               coder.decodeDoubleForKey(SourceWidthKey) * sx, coder.decodeDoubleForKey(SourceHeightKey) * sy);
    setLocked(locked);
    return !coder.failed();
}

// Drawing

double QVImage::opacity() const
{
    return _fillColor ? _fillColor->alphaComponent() : 1.0;
}

QImage QVImage::pictureForPainter(const QPainter &painter, const QRectF &source) const
{
    if (_image)
        return *_image;
    if (_altImage && drawsToScreen(painter))
        return *_altImage;
    // Device pixels per picture point: as fine as the frame shows the visible part.
    const QTransform device = painter.deviceTransform();
    const double deviceScale = std::sqrt(std::abs(device.determinant()));
    const double scale = deviceScale * std::max(safeRatio(size().width(), source.width()),
                                                safeRatio(size().height(), source.height()));
    // In the never-cache mode (high zoom, rotation) the rendering is not kept.
    if (_cacheMode == NeverCacheMode) {
        _pageRendering.reset();
        return renderPage(std::max(scale, 0.01));
    }
    // Renderings within a few percent of the scale are reused.
    if (!_pageRendering || std::abs(_pageRenderingScale - scale) > 0.03 * scale) {
        _pageRendering = renderPage(std::max(scale, 0.01));
        _pageRenderingScale = scale;
    }
    return *_pageRendering;
}

bool QVImage::drawPicture(QPainter &painter, double alpha, bool applyCrop)
{
    if (!_drawFill || !hasPicture())
        return true;
    const QSizeF s = size();
    const QPointF centre(_location.x() + s.width() / 2, _location.y() + s.height() / 2);
    const QSizeF p = imageSize();
    QRectF source(0, 0, p.width(), p.height());
    if (applyCrop && !isNotCropped())
        source = _srcRect;
    const PainterStateGuard saved(painter);
    painter.setOpacity(painter.opacity() * alpha);
    painter.translate(centre);
    if (_rotation != 0)
        painter.rotate(isFlipped() ? _rotation : 360 - _rotation);
    // The canvas's y axis runs up unless the view is flipped; draw the picture upright either way.
    if (!isFlipped())
        painter.scale(1, -1);
    const QImage picture = pictureForPainter(painter, source);
    const bool drawn = !picture.isNull();
    if (drawn) {
        // Picture coordinates run y up from the lower-left corner; QImage rows run top down.
        const double kx = picture.width() / p.width(), ky = picture.height() / p.height();
        const QRectF pixels(source.x() * kx, (p.height() - source.y() - source.height()) * ky,
                            source.width() * kx, source.height() * ky);
        painter.drawImage(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), picture, pixels);
    }
    return drawn;
}

void QVImage::draw(QPainter &painter)
{
    // A page that could not be rendered (no memory for the bitmap) draws nothing; say why.
    if (!drawPicture(painter, opacity(), true))
        ZQStatusReporter::alertUserToStatus(
            QStringLiteral("Could Not Draw Image.\nTry reducing image size or zoom."), 1);
}

void QVImage::drawLighter(QPainter &painter, float lightness)
{
    // Dimmed pictures keep their crop and flip too; only the opacity is lowered.
    drawPicture(painter, opacity() * lightness, true);
}
