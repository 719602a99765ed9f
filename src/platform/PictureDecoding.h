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

// What decoding a picture costs, read from its header before anything is decoded.
struct PictureCost {
    // In pixels; invalid when the header does not tell it.
    QSize size;
    // The decoded picture: 8 bytes a pixel for kinds with 16-bit channels, else 4.
    qint64 decodedBytes = 0;
    // What the decoder holds besides while it decodes: the coefficients of a whole progressive
    // JPEG, about 2 bytes a pixel for each colour channel at its own resolution.
    qint64 workingBytes = 0;
};
// The decoded bytes of a picture of that size and pixel format, as PictureCost counts them.
qint64 decodedPictureBytes(QSize size, QImage::Format format);
// The cost of the reader's picture from its header; bytes are the encoded picture, searched for a
// JPEG's frame header.
PictureCost pictureCost(QImageReader &reader, const QByteArray &bytes);

// The decoded pictures one plot may hold, in bytes, counted before each is decoded. While one is
// alive on a thread, readPicture of bytes on that thread decodes only the pictures that fit and
// counts them; scopes nest, the innermost counts.
class PictureBudget
{
public:
    // 1 GiB: every picture within MaximumPicturePixels fits alone, three 60-megapixel photographs
    // together.
    static constexpr qint64 PlotBytes = qint64(1) << 30;
    // PlotBytes, or less in tests (0 restores it; the shared test main does).
    static qint64 plotBytes();
    static void setPlotBytesForTesting(qint64 bytes);

    // A budget of bytes, of which used are taken already.
    explicit PictureBudget(qint64 bytes = plotBytes(), qint64 used = 0);
    ~PictureBudget();
    PictureBudget(const PictureBudget &) = delete;
    PictureBudget &operator=(const PictureBudget &) = delete;
    static PictureBudget *current();

    qint64 bytes() const { return m_bytes; }
    qint64 used() const { return m_used; }
    // Why a picture of that cost is not decoded, as a clause; empty when it fits. The decoder's
    // working memory counts once a picture is held, so that the peak stays near the budget; the
    // first picture needs only its decoded bytes to fit, as any picture within the pixel bound
    // fits alone.
    QString refusal(const PictureCost &cost) const;
    void spend(qint64 bytes) { m_used += bytes; }

private:
    qint64 m_bytes;
    qint64 m_used;
    PictureBudget *m_outer;
};

// The reader's picture, decoded. Its size is read from the header first, and a picture over
// MaximumPicturePixels is refused before anything is decoded, with picturePixelsReason in reason.
// Within the bound, Qt's decoders are allowed the memory of any picture at up to eight bytes a
// pixel (16-bit channels). Any other failure leaves reason as it was; the reader's errorString()
// tells it.
QImage readPicture(QImageReader &reader, QString *reason = nullptr);
// The same for encoded bytes, the format found from them; within a PictureBudget, a picture
// that does not fit is refused before it is decoded, with the budget's refusal in reason, and one
// decoded is counted. A header that tells no size is counted once decoded, and let go when it
// does not fit.
QImage readPicture(const QByteArray &bytes, QString *reason = nullptr);
