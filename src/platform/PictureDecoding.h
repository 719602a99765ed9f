#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// The most pixels a picture may have to be decoded: 2^27, about 134 megapixels, 512 MiB as
// 8-bit RGBA. A photograph from a 100-megapixel camera or an A1 scan at 300 dpi fits; Qt's own
// decode limit (128 MB of pixels) stops near 33 megapixels, below current cameras.
constexpr qint64 MaximumPicturePixels = qint64(1) << 27;

// Why a picture of that size is not decoded, as a clause ("the picture is 60000 × 50000 pixels,
// more than the 134 megapixels a picture may have"); empty when it may be, or when the size is
// not known.
QString picturePixelsReason(QSize size);

// The reader's picture, decoded. Its size is read from the header first, and a picture over
// MaximumPicturePixels is refused before anything is decoded, with picturePixelsReason in reason.
// Within the bound, Qt's decoders are allowed the memory of any picture at up to eight bytes a
// pixel (16-bit channels). Any other failure leaves reason as it was; the reader's errorString()
// tells it.
QImage readPicture(QImageReader &reader, QString *reason = nullptr);
// The same for encoded bytes, the format found from them.
QImage readPicture(const QByteArray &bytes, QString *reason = nullptr);
