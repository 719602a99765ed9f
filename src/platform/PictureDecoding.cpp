/*
 * Decodes pictures while bounding the memory they take. The size and cost are read from the header
 * and held against a pixel limit and, for encoded bytes, against the innermost budget of the
 * current thread; only then is the picture decoded and its bytes counted. Budgets form a stack
 * through a thread-local pointer, each remembering the one it replaced. Progressive JPEGs need a
 * closer look, so their segments are walked by hand to estimate the decoder's working memory.
 */
#include "platform/PictureDecoding.h"

#include "platform/SharedState.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixelFormat>

#include <algorithm>

namespace
{

// Qt's limit is process-wide; it is set once, before the first picture is decoded.
void allowPicturesWithinTheBound()
{
    static const bool allowed = [] {
        // The limit is given in megabytes: 2^27 pixels at 8 bytes are 2^30 bytes, and shifting by
        // 20 leaves 1024.
        QImageReader::setAllocationLimit(int((MaximumPicturePixels * 8) >> 20));
        return true;
    }();
    Q_UNUSED(allowed);
}

qint64 plotBudgetBytes = PictureBudget::PlotBytes;
// One chain per thread: a budget opened on one thread does not count pictures decoded on another.
thread_local PictureBudget *innermostBudget = nullptr;

// Megabytes of 2^20 bytes: whole from 10 on (a need rounded up, what is left down), else to a
// tenth, so that small budgets still say something.
QString megabytes(qint64 bytes, bool roundUp)
{
    constexpr qint64 MB = qint64(1) << 20;
    // A need of 10.5 MB reads as 11 and a remainder of 10.5 MB as 10, so that rounding does not
    // make a refused picture look as if it fitted.
    if (bytes >= 10 * MB)
        return QString::number((bytes + (roundUp ? MB - 1 : 0)) / MB);
    return QString::number(double(bytes) / double(MB), 'f', 1);
}

// The coefficients a progressive JPEG is decoded through: libjpeg keeps every block of every
// component, 64 coefficients of 2 bytes, until the last scan. 0 for any other picture, or when
// no frame header comes before the first scan.
qint64 progressiveJPEGCoefficientBytes(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return 0;
    // Segments: FF, a marker, then (but for the markers that stand alone) a length that counts
    // its own two bytes.
    for (qsizetype at = 2; at + 4 <= n;) {
        if (p[at] != 0xFF)
            return 0;
        const uchar marker = p[at + 1];
        // Any number of FF bytes may fill the space before a marker; stepping by one makes the
        // last of them the marker's prefix.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers have no length field, so reading one would take the next segment's bytes
        // for a size.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return 0;
        const qsizetype length = (qsizetype(p[at + 2]) << 8) | p[at + 3];
        // The length includes its own two bytes, so less than 2 is malformed, and one reaching
        // past the end of the data would send the reads below out of bounds.
        if (length < 2 || length > n - at - 2)
            return 0;
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            at += 2 + length;
            continue;
        }
        // These four are the progressive frames; the other frame kinds cost nothing extra here.
        if (marker != 0xC2 && marker != 0xC6 && marker != 0xCA && marker != 0xCE)
            return 0;
        // Precision, height, width, the number of components, then three bytes for each:
        // identifier, horizontal and vertical sampling, quantisation table.
        const uchar *f = p + at + 4;
        const int components = length >= 8 ? f[5] : 0;
        // Two length bytes, six fixed ones and three per component: a three-component frame needs
        // at least 17. This keeps the reads of the component table inside the segment.
        if (components == 0 || length < 8 + 3 * components)
            return 0;
        const qint64 height = (qint64(f[1]) << 8) | f[2], width = (qint64(f[3]) << 8) | f[4];
        // Starting at 1 keeps the divisions below valid even if every sampling factor in the
        // header is 0.
        int hMax = 1, vMax = 1;
        for (int i = 0; i < components; ++i) {
            hMax = std::max(hMax, f[7 + 3 * i] >> 4);
            vMax = std::max(vMax, f[7 + 3 * i] & 15);
        }
        qint64 total = 0;
        for (int i = 0; i < components; ++i) {
            const qint64 h = f[7 + 3 * i] >> 4, v = f[7 + 3 * i] & 15;
            // Each component is scaled by its share of the largest sampling factor, then rounded
            // up to whole blocks of 8 by 8. For 4000 × 3000 with colour at half resolution,
            // brightness takes 500 × 375 blocks or 24,000,000 bytes and each colour component 250
            // × 188 blocks or 6,016,000, together 36,032,000.
            const qint64 columns = (width * h + hMax - 1) / hMax, rows = (height * v + vMax - 1) / vMax;
            total += ((columns + 7) / 8) * ((rows + 7) / 8) * 128;
        }
        return total;
    }
    return 0;
}

} // namespace

qint64 decodedPictureBytes(QSize size, QImage::Format format)
{
    if (!size.isValid())
        return 0;
    const int bits = format == QImage::Format_Invalid ? 0 : int(QImage::toPixelFormat(format).bitsPerPixel());
    // A 64-bit format gives 8 bytes; 24-bit and 8-bit formats count as 4, as does an unknown one.
    // 16-bit grey is named apart because its own depth would put it among the 4-byte kinds.
    const qint64 perPixel = bits > 32 ? bits / 8 : format == QImage::Format_Grayscale16 ? 8 : 4;
    // Widened before multiplying: 60000 × 50000 is already beyond a 32-bit int.
    return qint64(size.width()) * qint64(size.height()) * perPixel;
}

PictureCost pictureCost(QImageReader &reader, const QByteArray &bytes)
{
    PictureCost cost;
    cost.size = reader.size();
    // The cost keeps its invalid size and zero bytes, by which decodeWithin knows to count the
    // picture after decoding.
    if (!cost.size.isValid())
        return cost;
    cost.decodedBytes = decodedPictureBytes(cost.size, reader.imageFormat());
    if (reader.format() == "jpeg")
        cost.workingBytes = progressiveJPEGCoefficientBytes(bytes);
    return cost;
}

qint64 PictureBudget::plotBytes()
{
    return plotBudgetBytes;
}

void PictureBudget::setPlotBytesForTesting(qint64 bytes)
{
    plotBudgetBytes = bytes > 0 ? bytes : PlotBytes;
    // Registered on every call, a restoring one included; the reset only writes the default again.
    SharedState::addReset(&plotBudgetBytes, [] { plotBudgetBytes = PlotBytes; });
}

// Negative amounts count as 0. The new budget becomes the current one and keeps the former in
// m_outer.
PictureBudget::PictureBudget(qint64 bytes, qint64 used)
    : m_bytes(std::max<qint64>(bytes, 0)), m_used(std::max<qint64>(used, 0)), m_outer(innermostBudget)
{
    innermostBudget = this;
}

PictureBudget::~PictureBudget()
{
    // Correct only when budgets end in the reverse order of their creation and on the same thread,
    // as local variables do. What was spent here is not added to the outer budget.
    innermostBudget = m_outer;
}

PictureBudget *PictureBudget::current()
{
    return innermostBudget;
}

QString PictureBudget::refusal(const PictureCost &cost) const
{
    // With 60 of 100 MB used, a picture of 30 MB decoded and 15 MB working needs 45 MB and is
    // refused, as 40 are left. With nothing used only the 30 MB would count.
    const qint64 needed = cost.decodedBytes + (m_used > 0 ? cost.workingBytes : 0);
    if (needed <= m_bytes - m_used)
        return QString();
    // What is left is shown as at least 0, since a budget can be created with more used than it
    // holds.
    const QString budget = m_used > 0 ? QStringLiteral("the %1 MB left of the %2 MB")
                                            .arg(megabytes(std::max<qint64>(m_bytes - m_used, 0), false),
                                                 megabytes(m_bytes, false))
                                      : QStringLiteral("the %1 MB").arg(megabytes(m_bytes, false));
    return QStringLiteral("decoding the picture needs %1 MB, more than %2 a plot's pictures may take")
        .arg(megabytes(needed, true), budget);
}

QString picturePixelsReason(QSize size)
{
    // The bound itself is still allowed, and an unknown size passes because there is nothing to
    // compare.
    if (!size.isValid() || qint64(size.width()) * qint64(size.height()) <= MaximumPicturePixels)
        return QString();
    return QStringLiteral("the picture is %1 × %2 pixels, more than the %3 megapixels a picture may have")
        .arg(size.width())
        .arg(size.height())
        .arg(MaximumPicturePixels / 1000000);
}

namespace
{

// The reader's picture within the pixel bound and, when there is one, the budget.
QImage decodeWithin(QImageReader &reader, const QByteArray &bytes, PictureBudget *budget, QString *reason)
{
    allowPicturesWithinTheBound();
    // Without a budget only the size matters, so the JPEG segments are not searched.
    const PictureCost cost = budget ? pictureCost(reader, bytes) : PictureCost{reader.size()};
    QString refusal = picturePixelsReason(cost.size);
    if (refusal.isEmpty() && budget && cost.size.isValid())
        refusal = budget->refusal(cost);
    if (!refusal.isEmpty()) {
        if (reason)
            *reason = refusal;
        return QImage();
    }
    QImage picture = reader.read();
    // A failed decode costs nothing and leaves the reason untouched.
    if (!budget || picture.isNull())
        return picture;
    PictureCost decoded = cost;
    if (!cost.size.isValid()) {
        // The size and format now come from the picture itself. Working memory is 0 because the
        // decoder is done.
        decoded = {picture.size(), decodedPictureBytes(picture.size(), picture.format()), 0};
        if (const QString late = budget->refusal(decoded); !late.isEmpty()) {
            if (reason)
                *reason = late;
            return QImage();
        }
    }
    // Only the picture's own bytes are charged; the decoder's working memory does not stay with
    // the picture.
    budget->spend(decoded.decodedBytes);
    return picture;
}

} // namespace

QImage readPicture(QImageReader &reader, QString *reason)
{
    // No budget is passed, so this overload neither checks nor charges one, even inside a budget's
    // scope.
    return decodeWithin(reader, QByteArray(), nullptr, reason);
}

QImage readPicture(const QByteArray &bytes, QString *reason)
{
    // Declared before the reader, which reads from it without owning it, so that it is destroyed
    // after the reader.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeWithin(reader, bytes, PictureBudget::current(), reason);
}
