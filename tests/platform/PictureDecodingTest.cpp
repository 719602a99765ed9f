// The cost of a picture read from its header, before it is decoded, and the plot's picture
// budget: what fits, what is refused with why, and what readPicture counts.

#include "OverlargePictures.h"

#include "platform/PictureDecoding.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace
{

PictureCost costOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return pictureCost(reader, bytes);
}

constexpr qint64 MB = qint64(1) << 20;

} // namespace

// A few hundred bytes claiming 11585 × 11585 cost what they claim: 4 bytes a pixel, 8 for 16-bit
// channels, and a progressive JPEG its coefficients besides (about 3 bytes a pixel with colour
// at half resolution); a baseline JPEG and a PNG decode row by row. Damaged headers cost no
// working memory and are read without a fault.
TEST(PictureDecodingTest, TheCostIsReadFromTheHeader)
{
    const QSize side(11585, 11585);
    const qint64 pixels = qint64(side.width()) * side.height();
    const QByteArray progressive = jpegClaiming(side, true);
    ASSERT_FALSE(progressive.isEmpty());
    EXPECT_LT(progressive.size(), 1024);
    const struct {
        const char *name;
        QByteArray bytes;
        QSize size;
        qint64 perPixel;
        double minimumWorking, maximumWorking; // bytes a pixel
    } cases[] = {
        {"progressive JPEG", progressive, side, 4, 2.5, 3.5},
        {"baseline JPEG", jpegClaiming(side), side, 4, 0, 0},
        {"8-bit PNG", pngClaiming(side), side, 4, 0, 0},
        {"16-bit PNG", pngClaiming(side, true), side, 8, 0, 0},
        {"progressive JPEG cut in its frame header", progressive.left(progressive.indexOf("\xFF\xC2") + 9),
         QSize(), 0, 0, 0},
        {"no picture", QByteArray("hello world"), QSize(), 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PictureCost cost = costOf(c.bytes);
        EXPECT_EQ(cost.size, c.size);
        EXPECT_EQ(cost.decodedBytes, c.size.isValid() ? pixels * c.perPixel : 0);
        EXPECT_GE(double(cost.workingBytes), c.minimumWorking * double(pixels) - 1);
        EXPECT_LE(double(cost.workingBytes), c.maximumWorking * double(pixels));
    }

    // Segment lengths that run past the end, or a scan before any frame header: no working memory.
    QByteArray overlong = progressive;
    overlong[4] = char(0xFF);
    QByteArray scanFirst = progressive;
    scanFirst[progressive.indexOf("\xFF\xC2") + 1] = char(0xDA);
    for (const QByteArray &damaged : {overlong, scanFirst, progressive.left(3), QByteArray("\xFF\xD8\xFF")})
        EXPECT_EQ(costOf(damaged).workingBytes, 0);
}

// The first picture needs only its decoded bytes to fit; once one is held, the decoder's working
// memory counts too, so that a second progressive JPEG of 11585² is refused although both
// decoded fit in 1 GiB. What is left is said.
TEST(PictureDecodingTest, TheBudgetCountsWorkingMemoryOnceAPictureIsHeld)
{
    const PictureCost large{QSize(11585, 11585), 536848900, 403308928};
    const PictureCost photograph{QSize(9504, 6336), qint64(9504) * 6336 * 4, 0};
    const struct {
        qint64 bytes, used;
        PictureCost cost;
        QString refusal;
    } cases[] = {
        {PictureBudget::PlotBytes, 0, large, QString()},
        {PictureBudget::PlotBytes, large.decodedBytes, large,
         QStringLiteral("decoding the picture needs 897 MB, more than the 512 MB left of the 1024 MB a "
                        "plot's pictures may take")},
        {PictureBudget::PlotBytes, 2 * photograph.decodedBytes, photograph, QString()},
        {128 * MB, 0, large,
         QStringLiteral(
             "decoding the picture needs 512 MB, more than the 128 MB a plot's pictures may take")},
        {PictureBudget::PlotBytes, PictureBudget::PlotBytes + 1, PictureCost{QSize(512, 512), MB, 0},
         QStringLiteral("decoding the picture needs 1.0 MB, more than the 0.0 MB left of the 1024 MB a "
                        "plot's pictures may take")},
        {3 * MB / 2, 640000, PictureCost{QSize(400, 400), 640000, 480000},
         QStringLiteral("decoding the picture needs 1.1 MB, more than the 0.9 MB left of the 1.5 MB a "
                        "plot's pictures may take")},
    };
    for (const auto &c : cases) {
        const PictureBudget budget(c.bytes, c.used);
        EXPECT_EQ(budget.refusal(c.cost), c.refusal) << c.used;
    }
}

// Within a budget, readPicture decodes a picture that fits and counts it, and refuses one that
// does not before decoding it; scopes nest, the innermost counts; without one only the pixel
// bound holds.
TEST(PictureDecodingTest, ReadPictureDecodesWithinTheInnermostBudget)
{
    const QByteArray picture = encodedPicture(QSize(32, 32), "PNG"); // 4 KiB decoded
    QString reason;
    EXPECT_FALSE(readPicture(picture, &reason).isNull());
    EXPECT_TRUE(reason.isEmpty());
    const PictureBudget outer(6 * 1024);
    EXPECT_FALSE(readPicture(picture, &reason).isNull());
    EXPECT_EQ(outer.used(), 4096);
    {
        const PictureBudget inner(PictureBudget::PlotBytes);
        EXPECT_FALSE(readPicture(picture, &reason).isNull());
        EXPECT_EQ(inner.used(), 4096);
        EXPECT_EQ(PictureBudget::current(), &inner);
    }
    EXPECT_EQ(PictureBudget::current(), &outer);
    EXPECT_TRUE(readPicture(picture, &reason).isNull());
    EXPECT_TRUE(reason.startsWith(QLatin1String("decoding the picture needs"))) << reason.toStdString();
    EXPECT_EQ(outer.used(), 4096);
}
