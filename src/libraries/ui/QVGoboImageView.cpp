/*
 * Shows a gobo image and lets it be dragged out as a PNG or replaced by a drop. A left press
 * encodes the image, offers it both as data and as a file in a temporary folder, and runs the
 * drag. Incoming drops are checked against the controller and handed to it as a file path or an
 * image; the view does not change its own image, which is set through setImage.
 */
#include "libraries/ui/QVGoboImageView.h"

#include "libraries/ui/QVGoboLibraryEditController.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

QVGoboImageView::QVGoboImageView(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setFixedSize(ImageSide, ImageSide);
}

QVGoboImageView::~QVGoboImageView() = default;

void QVGoboImageView::setImage(const QImage &image)
{
    _image = image;
    update();
}

void QVGoboImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!_image.isNull()) {
        // Every gobo at the same size, whatever its pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), _image);
    }
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Empty when there is no image or it can't be encoded; callers take empty to mean there is nothing
// to drag or write.
QByteArray QVGoboImageView::bitmapDataPromisedForDrag() const
{
    if (_image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return _image.save(&buffer, "PNG") ? bytes : QByteArray();
}

QStringList QVGoboImageView::namesOfPromisedFilesDroppedAtDestination(const QString &folder) const
{
    const QByteArray png = bitmapDataPromisedForDrag();
    if (png.isEmpty())
        return {};
    // Written whole or not at all, over any file of that name.
    if (!AtomicFile::write(folder + QLatin1Char('/') + PromisedFileName, png))
        return {};
    return {PromisedFileName};
}

// The caller owns the result, null when there is nothing to drag. If the temporary file can't be
// written, the data still carries the PNG bytes.
QMimeData *QVGoboImageView::dragData() const
{
    const QByteArray png = bitmapDataPromisedForDrag();
    if (png.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    // Made at the first drag and kept with the view, because a receiver may read the file after
    // the drag has ended and QTemporaryDir removes its folder when destroyed.
    if (!_dragFolder)
        _dragFolder = std::make_unique<QTemporaryDir>();
    if (_dragFolder->isValid() && !namesOfPromisedFilesDroppedAtDestination(_dragFolder->path()).isEmpty())
        data->setUrls({QUrl::fromLocalFile(_dragFolder->filePath(PromisedFileName))});
    return data;
}

bool QVGoboImageView::canTakeDrop(const QMimeData *data) const
{
    // Also guards takeDrop, which uses the controller without a check of its own once this has
    // passed.
    if (!data || !_goboeditcontroller || _goboeditcontroller->shouldGoboImageViewRefuseDrag())
        return false;
    return data->hasUrls() || data->hasImage();
}

bool QVGoboImageView::takeDrop(const QMimeData *data, bool fromThisView)
{
    // Dropping the well's own image back onto it changes nothing.
    if (fromThisView)
        return true;
    if (!canTakeDrop(data))
        return false;
    // A drag that carries both a file and image data is taken as the file. Two files, or a web
    // link, are refused here although the pointer showed that a drop was possible.
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (urls.size() != 1 || !urls.first().isLocalFile())
            return false;
        _goboeditcontroller->goboImageViewReceivedFile(urls.first().toLocalFile());
        return true;
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull())
        _goboeditcontroller->goboImageViewReceivedImage(image);
    return true;
}

void QVGoboImageView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void QVGoboImageView::dragMoveEvent(QDragMoveEvent *event)
{
    // The source is tested first, so the view's own image is accepted back even when the
    // controller refuses drags.
    if (event->source() == this || canTakeDrop(event->mimeData())) {
        if (event->possibleActions() & Qt::CopyAction) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return;
        }
    }
    event->ignore();
}

void QVGoboImageView::dropEvent(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction) ||
        !takeDrop(event->mimeData(), event->source() == this)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void QVGoboImageView::mousePressEvent(QMouseEvent *event)
{
    // The drag starts on the press itself, with no distance to move first. Other buttons and an
    // empty view go to the base class.
    QMimeData *data = event->button() == Qt::LeftButton ? dragData() : nullptr;
    if (!data) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The picture under the pointer: the image at half opacity, 32 points square.
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is turned into a pixmap.
        QPainter painter(&picture);
        painter.setOpacity(0.5);
        painter.drawImage(picture.rect(), _image);
    }
    // The drag takes over the data, and exec returns only when the drag is over.
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setHotSpot(QPoint(16, 16));
    drag->exec(Qt::CopyAction);
}
