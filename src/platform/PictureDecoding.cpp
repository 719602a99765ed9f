#include "platform/PictureDecoding.h"

#include <QBuffer>
#include <QImageReader>

namespace
{

// Qt's limit is process-wide; it is set once, before the first picture is decoded.
void allowPicturesWithinTheBound()
{
    static const bool allowed = [] {
        QImageReader::setAllocationLimit(int((MaximumPicturePixels * 8) >> 20));
        return true;
    }();
    Q_UNUSED(allowed);
}

} // namespace

QString picturePixelsReason(QSize size)
{
    if (!size.isValid() || qint64(size.width()) * qint64(size.height()) <= MaximumPicturePixels)
        return QString();
    return QStringLiteral("the picture is %1 × %2 pixels, more than the %3 megapixels a picture may have")
        .arg(size.width())
        .arg(size.height())
        .arg(MaximumPicturePixels / 1000000);
}

QImage readPicture(QImageReader &reader, QString *reason)
{
    allowPicturesWithinTheBound();
    if (const QString refusal = picturePixelsReason(reader.size()); !refusal.isEmpty()) {
        if (reason)
            *reason = refusal;
        return QImage();
    }
    return reader.read();
}

QImage readPicture(const QByteArray &bytes, QString *reason)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readPicture(reader, reason);
}
