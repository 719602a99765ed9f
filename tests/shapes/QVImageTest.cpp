// Guards the image shape: the picture and its encoded-data cache, cropping and scaling through
// the inspector keys, copies, both stored forms and drawing.
#include "OverlargePictures.h"
#include "ShapeFakes.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PictureDecoding.h"
#include "platform/UserDefaults.h"
#include "shapes/QVDragState.h"
#include "shapes/QVImage.h"
#include "shapes/QVShapeFactory.h"

#include "foundation/ZQStatusReporter.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The constructor leaves the pixels uninitialised, so the fill gives every test picture a known
// solid colour.
QImage picture(int w, int h, QColor color = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// GoogleTest builds a new fixture for each test, so flags set on the fake layer and its document
// do not carry over. The user defaults are shared by the whole process and do carry over, which is
// why SetUp clears them.
class QVImageTest : public ::testing::Test
{
protected:
    // The fake layer a shape is added to. Its document0 carries the flags that tests switch
    // directly, such as reshapeMode and fullQuality, and it records selection moves in
    // selectionOffsets.
    FakeLayer layer;

    void SetUp() override
    {
        // The starting point is all three keys unset. A test that sets one need not clear it at
        // its end, because the next test on this fixture does so here. A new test that sets
        // another key must add it here or clear it itself.
        for (const char *key : {"qvx_png_image_format", "disable_imagedata_cache", "qv_jpg_image_format"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }

    // A 400 x 300 picture in a 200 x 150 frame at (10, 20), in a layer.
    std::shared_ptr<QVImage> framed()
    {
        // The frame is half the picture on both axes, 200 / 400 and 150 / 300. The expected
        // numbers in the crop and drag tests rest on this 0.5 scale, so a change to these sizes
        // changes them too.
        auto image = std::make_shared<QVImage>();
        image->init();
        image->setImage(picture(400, 300));
        image->setLocation(QPointF(10, 20));
        image->setSize(QSizeF(200, 150));
        layer.addObject(image);
        return image;
    }

    std::shared_ptr<QVImage> readXML(const ZQXMLObject &xml)
    {
        // The cast gives null when the factory returns nothing or a shape of another class, so
        // callers check the result before using it.
        return std::dynamic_pointer_cast<QVImage>(QVShapeFactory::shapeWithXMLObject(xml, nullptr));
    }
};

TEST_F(QVImageTest, NewImageHasNoPictureAndIsUncropped)
{
    QVImage image;
    image.init();
    EXPECT_FALSE(image.image());
    EXPECT_TRUE(image.isNotCropped());
    EXPECT_EQ(image.getObjectForKey("fl_trans").toDouble(), 1.0);
    EXPECT_TRUE(image.drawFill());
    EXPECT_TRUE(QVShapeFactory::isRegistered("QVImage"));
}

TEST_F(QVImageTest, ScaleAndCropKeys)
{
    auto image = framed();
    // The scale is the frame divided by the part of the picture shown: 200 / 400 gives 50%.
    // Setting scale_w to 100% widens the frame to 400 and leaves its height at 150.
    EXPECT_EQ(image->getObjectForKey("scale_w").toString(), "50%");
    image->setObject("100%", "scale_w");
    EXPECT_EQ(image->size(), QSizeF(400, 150));

    image = framed();
    // Cropping trims the frame along with the picture, so what stays visible does not move. 100
    // picture points at half scale are 50 frame points: the left edge goes from 10 to 60 and the
    // width from 200 to 150. The scale still reads 50%, now as 150 / 300.
    image->setObject(100, "crop_l");
    EXPECT_EQ(image->sourceRect(), QRectF(100, 0, 300, 300));
    EXPECT_EQ(image->location(), QPointF(60, 20));
    EXPECT_EQ(image->size(), QSizeF(150, 150));
    EXPECT_EQ(image->getObjectForKey("crop_l").toString(), "100.000000");
    EXPECT_EQ(image->getObjectForKey("scale_w").toString(), "50%");

    // A crop beyond the picture is limited to its width: 500 is asked for and 400 is read back.
    image->setObject(500, "crop_r");
    EXPECT_EQ(image->getObjectForKey("crop_r").toString(), "400.000000");

    image = framed();
    // The source rectangle is measured from the bottom of the picture, so its y is the bottom
    // crop, 50, and its height is 300 - 200 - 50 = 150. At half scale the frame's y rises by 25 to
    // 45 and its height becomes 75.
    image->setObject(200, "crop_t");
    image->setObject(50, "crop_b");
    EXPECT_EQ(image->sourceRect(), QRectF(0, 50, 400, 150));
    EXPECT_EQ(image->location(), QPointF(10, 45));
    EXPECT_EQ(image->size(), QSizeF(200, 75));
}

TEST_F(QVImageTest, ResetCroppingShowsWholePictureAtVisibleScale)
{
    // The visible part is 300 wide in a 150 wide frame, a scale of 0.5, so the whole 400 wide
    // picture needs a frame of 200. The frame grows from its origin: the location stays at (10,
    // 20) and does not move left by the 50 points that come back into view.
    auto image = framed();
    image->setSize(QSizeF(150, 150));
    image->setSourceRect(QRectF(100, 0, 300, 300));
    image->resetCropping();
    EXPECT_TRUE(image->isNotCropped());
    EXPECT_EQ(image->size(), QSizeF(200, 150));
    EXPECT_EQ(image->location(), QPointF(10, 20));
}

TEST_F(QVImageTest, KeysWithoutPictureOrExtentNeverDivideByZero)
{
    // With no picture there is nothing to divide by. The scale reads 100%, and the setters still
    // return true but leave the frame as it was.
    QVImage empty;
    empty.init();
    empty.setSize(QSizeF(100, 50));
    EXPECT_EQ(empty.getObjectForKey("scale_w").toString(), "100%");
    EXPECT_TRUE(empty.setObject(100, "crop_l"));
    EXPECT_TRUE(empty.setObject("50%", "scale_h"));
    EXPECT_EQ(empty.size(), QSizeF(100, 50));

    auto image = framed();
    // A source rectangle of no extent would make the scale 150 / 0. Neither the reset frame nor
    // the text of the scale may carry the infinity that results.
    image->setSourceRect(QRectF(10, 10, 0, 0));
    image->resetCropping();
    EXPECT_TRUE(std::isfinite(image->size().width()) && std::isfinite(image->size().height()));
    EXPECT_FALSE(image->getObjectForKey("scale_h").toString().contains("inf"));
}

TEST_F(QVImageTest, CacheModeFollowsRotation)
{
    auto image = framed();
    // Any request for the default mode on a rotated picture ends as NeverCacheMode.
    image->setRotation(0.5);
    image->setImageCacheMode(QVImage::DefaultCacheMode);
    EXPECT_EQ(image->imageCacheMode(), QVImage::NeverCacheMode);
    // The rotation is cleared first so that the zoom alone decides: a zoom of 3 turns caching off
    // and a zoom of 1 brings the default mode back.
    image->setRotation(0);
    image->setupCachingForZoom(3);
    EXPECT_EQ(image->imageCacheMode(), QVImage::NeverCacheMode);
    image->setupCachingForZoom(1);
    EXPECT_EQ(image->imageCacheMode(), QVImage::DefaultCacheMode);
}

TEST_F(QVImageTest, CopyKeepsPictureCropAndOpacity)
{
    auto image = framed();
    // setSourceRect changes the crop and not the frame, so the copy is expected to have the 300
    // wide source together with the full 200 x 150 frame.
    image->setSourceRect(QRectF(100, 0, 300, 300));
    image->setObject(0.5, "fl_trans");
    auto copy = std::dynamic_pointer_cast<QVImage>(image->copy());
    ASSERT_TRUE(copy && copy->image());
    EXPECT_EQ(copy->sourceRect(), QRectF(100, 0, 300, 300));
    EXPECT_DOUBLE_EQ(copy->getObjectForKey("fl_trans").toDouble(), 0.5);
    EXPECT_EQ(copy->size(), QSizeF(200, 150));
}

TEST_F(QVImageTest, EncodedDataIsCachedPerFormat)
{
    auto image = framed();
    // Called for its side effect: saving encodes the picture and leaves the bytes in the cache.
    // With the PNG key unset, the format is JPEG.
    image->xmlObject();
    const auto jpeg = image->cachedImageDataPNGFormat(false);
    ASSERT_TRUE(jpeg);
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_TRUE(jpeg->startsWith("\xff\xd8"));
    // The sentinel is no JPEG, so getting it back shows that the cache was used and the picture
    // was not encoded again.
    image->setCachedImageData("sentinel", false);
    EXPECT_EQ(image->imageData(false), "sentinel"); // the second save reuses the bytes

    // After a save in the other format the JPEG entry no longer answers, not even with the
    // sentinel. Bytes of one format must not be handed out as the other.
    UserDefaults::standard().setBool(true, "qvx_png_image_format");
    const ZQXMLObjectPtr xml = image->xmlObject();
    EXPECT_EQ(*xml->oneForQuery("<shape><img_data_type>")->data(), "png");
    EXPECT_FALSE(image->cachedImageDataPNGFormat(false));
    EXPECT_TRUE(image->cachedImageDataPNGFormat(true)->startsWith("\x89PNG"));

    image->setImage(picture(10, 10));
    EXPECT_FALSE(image->cachedImageDataPNGFormat(true)); // a new picture drops the old bytes

    // setImage has just emptied the cache, so finding it empty after this save shows that the save
    // itself stored nothing.
    UserDefaults::standard().setBool(true, "disable_imagedata_cache");
    image->xmlObject();
    EXPECT_FALSE(image->cachedImageDataPNGFormat(true));
}

TEST_F(QVImageTest, XMLRoundTripKeepsCropAndRescalesToPictureSize)
{
    auto image = framed();
    // The setting stays the same for both saves below, since the two XML texts are compared whole,
    // picture data included.
    UserDefaults::standard().setBool(true, "qvx_png_image_format");
    image->setSourceRect(QRectF(10, 20, 100, 50));
    image->setObject(0.5, "fl_trans");
    const ZQXMLObjectPtr xml = image->xmlObject();
    auto back = readXML(*xml);
    ASSERT_TRUE(back && back->image());
    EXPECT_EQ(back->sourceRect(), QRectF(10, 20, 100, 50));
    EXPECT_DOUBLE_EQ(back->getObjectForKey("fl_trans").toDouble(), 0.5);
    EXPECT_EQ(back->xmlObject()->xmlString(), xml->xmlString());

    // The picture read back reports half the stored size.
    QByteArray png;
    // Swaps the 400 x 300 picture in the XML for one of 200 x 150 and leaves the stored size and
    // crop alone. The crop has to shrink by the same factor, 0.5 on each axis, so (10, 20, 100,
    // 50) becomes (5, 10, 50, 25) and still covers the same part of the picture.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(200, 150).save(&buffer, "png");
    xml->oneForQuery("<shape><img_data>")->setData(ZQBase64Codec::encodeDataAsBase64(png));
    back = readXML(*xml);
    EXPECT_EQ(back->sourceRect(), QRectF(5, 10, 50, 25));
}

TEST_F(QVImageTest, XMLWithoutPictureOrCropAndMalformedData)
{
    // There is no img_data and no source rectangle here. Such a shape is legitimate: it reads as
    // uncropped, without a picture, and does not count as empty. The cases further down differ in
    // that img_data is present but unusable.
    ZQXMLObjectPtr bare = ZQXMLObject::objectWithIdent("shape");
    bare->addChildWithIdent("class", "QVImage");
    bare->addChildWithIdent("brectx", 0.0);
    bare->addChildWithIdent("brecty", 0.0);
    bare->addChildWithIdent("brectw", 20.0);
    bare->addChildWithIdent("brecth", 10.0);
    auto plain = readXML(*bare);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isNotCropped());
    EXPECT_FALSE(plain->image());
    EXPECT_TRUE(plain->isNotEmptyObject());
    // A picture-less shape keeps its frame through a save.
    auto again = readXML(*plain->xmlObject());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), QSizeF(20, 10));

    // Empty, wrongly sized and non-picture data; the last decodes but is not a picture.
    const struct {
        const char *data;
        // The expected isNotEmptyObject(). Data that cannot be decoded leaves an empty object,
        // while data that decodes to something other than a picture is worth keeping.
        bool kept;
    } cases[] = {{"", false}, {"abc", false}, {"aGVsbG8gd29ybGQ=", true}};
    // The factory returns a shape in all three cases, so malformed data shows in
    // isNotEmptyObject() and not as a null result.
    for (const auto &c : cases) {
        ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent("shape");
        xml->addChildWithIdent("class", "QVImage");
        xml->addChildWithIdent("img_data", c.data);
        auto read = readXML(*xml);
        ASSERT_TRUE(read) << c.data;
        EXPECT_EQ(read->isNotEmptyObject(), c.kept) << c.data;
        EXPECT_FALSE(read->image()) << c.data;
    }
}

TEST_F(QVImageTest, ArchiveRoundTripInBothForms)
{
    for (const bool jpeg : {false, true}) {
        // Chooses between the two stored forms of the archive. The expectations below are the same
        // for both.
        UserDefaults::standard().setBool(jpeg, "qv_jpg_image_format");
        auto image = framed();
        image->setSourceRect(QRectF(100, 0, 300, 300));
        image->setObject(0.25, "fl_trans");
        KeyedArchiver archiver;
        archiver.encodeObject(ArchivableRef(image), "root");
        const auto data = archiver.encodedData();
        ASSERT_TRUE(data);
        KeyedUnarchiver unarchiver(*data, QVShapeFactory::archiveAllowList());
        auto back = unarchiver.decodeObjectOfClass<QVImage>("root");
        ASSERT_TRUE(back && back->image()) << jpeg;
        // JPEG is lossy, so the test compares the size of the picture and not its pixels.
        EXPECT_EQ(back->image()->size(), QSize(400, 300));
        EXPECT_EQ(back->sourceRect(), QRectF(100, 0, 300, 300));
        EXPECT_DOUBLE_EQ(back->getObjectForKey("fl_trans").toDouble(), 0.25);
        EXPECT_EQ(back->size(), QSizeF(200, 150));
    }
}

// A stored picture the reader refuses (over the pixel bound, over the budget of the read, or no
// picture at all) is kept: not shown, its frame, crop and bytes written back as read in both
// forms, whatever form each write chooses, and through XML, the archive and XML again.
TEST_F(QVImageTest, APictureNotShownKeepsItsBytesFrameAndCropInBothForms)
{
    // 64 x 48 is 3072 pixels, so even one byte per pixel exceeds the budget of 1024 used below.
    // The picture itself is small and well within the pixel bound, which leaves the budget as the
    // reason for refusal.
    const QByteArray small = encodedPicture(QSize(64, 48), "JPEG", true);
    const struct {
        const char *name;
        QByteArray bytes;
        qint64 budget;
        // The size the shape should report. Where the bytes state a size, that one counts; for
        // bytes that are no picture it is the 320 x 200 stored beside them in the XML.
        QSizeF size;
        const char *reason;
    } cases[] = {
        {"a JPEG over the pixel bound", jpegClaiming(QSize(60000, 50000)), PictureBudget::PlotBytes,
         QSizeF(60000, 50000), "the picture is 60000 × 50000 pixels"},
        {"a PNG over the pixel bound", pngClaiming(QSize(50000, 40000)), PictureBudget::PlotBytes,
         QSizeF(50000, 40000), "the picture is 50000 × 40000 pixels"},
        {"a JPEG over the budget", small, 1024, QSizeF(64, 48), "decoding the picture needs"},
        {"no picture", QByteArray("hello world"), PictureBudget::PlotBytes, QSizeF(320, 200),
         "it is not a picture"},
    };
    for (const auto &c : cases) {
        for (const bool jpegForm : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (jpegForm ? ", JPEG form" : ", picture form"));
            UserDefaults::standard().setBool(jpegForm, "qv_jpg_image_format");
            ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent("shape");
            xml->addChildWithIdent("class", "QVImage");
            xml->addChildWithIdent("brectx", 10.0);
            xml->addChildWithIdent("brecty", 20.0);
            xml->addChildWithIdent("brectw", 200.0);
            xml->addChildWithIdent("brecth", 150.0);
            // The bytes go in exactly as listed, so they can be compared with what is written at
            // the end of the loop body.
            xml->addChildWithIdent("img_data", ZQBase64Codec::encodeDataAsBase64(c.bytes));
            // The crop must come back as exactly these numbers. It is not rescaled, although
            // img_size_w and img_size_h differ from the size the picture bytes claim, because no
            // picture was decoded.
            xml->addChildWithIdent("srect_x", 5.0);
            xml->addChildWithIdent("srect_y", 6.0);
            xml->addChildWithIdent("srect_w", 7.0);
            xml->addChildWithIdent("srect_h", 8.0);
            xml->addChildWithIdent("img_size_w", 320.0);
            xml->addChildWithIdent("img_size_h", 200.0);
            std::shared_ptr<QVImage> read;
            {
                // The inner block ends the budget's lifetime straight after the read, so it does
                // not extend over the writing that follows.
                const PictureBudget budget(c.budget);
                read = readXML(*xml);
            }
            ASSERT_TRUE(read && read->isNotEmptyObject());
            EXPECT_FALSE(read->hasPicture());
            EXPECT_TRUE(read->hasPictureNotShown());
            // Only the start is compared because the text goes on after it. The conversion from
            // UTF-8 matters for the multiplication sign in the size messages.
            EXPECT_TRUE(read->notShownReason().startsWith(QString::fromUtf8(c.reason)))
                << read->notShownReason().toStdString();
            EXPECT_EQ(read->imageSize(), c.size);
            // The shape's own first save is the reference, not the XML built by hand above. The
            // save made after the archive round trip must match it character for character.
            const QString written = read->xmlObject()->xmlString();

            KeyedArchiver archiver;
            archiver.encodeObject(ArchivableRef(read), "root");
            const auto data = archiver.encodedData();
            ASSERT_TRUE(data);
            std::shared_ptr<QVImage> back;
            {
                // The second read gets the same budget as the first, so the small JPEG is put to
                // the same test again and stays not shown.
                const PictureBudget budget(c.budget);
                KeyedUnarchiver unarchiver(*data, QVShapeFactory::archiveAllowList());
                back = unarchiver.decodeObjectOfClass<QVImage>("root");
            }
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->hasPictureNotShown());
            EXPECT_EQ(back->location(), QPointF(10, 20));
            EXPECT_EQ(back->size(), QSizeF(200, 150));
            EXPECT_EQ(back->sourceRect(), QRectF(5, 6, 7, 8));
            EXPECT_EQ(back->xmlObject()->xmlString(), written);
            // Checks the bytes against the original input. Comparing the two saves alone would
            // miss a change made by both of them.
            const std::optional<QByteArray> decoded = ZQBase64Codec::decodeStringFromBase64(
                back->xmlObject()->oneForQuery("<shape><img_data>")->data().value_or(QString()));
            EXPECT_EQ(decoded, c.bytes);
            // The archive written again is the archive read.
            KeyedArchiver again;
            again.encodeObject(ArchivableRef(back), "root");
            // The setting for the form is still the one the first archive was written with, so the
            // two archives can be compared byte for byte.
            EXPECT_EQ(again.encodedData(), data);
        }
    }
}

// Stored bytes that decode are written back as read in XML when they are of the format asked
// for, and always in the archive's picture form: an uncompressed PNG from an earlier build stays
// as it was, a JPEG is not encoded again. A bitmap encoded as PNG is compressed.
TEST_F(QVImageTest, StoredBytesAreWrittenAsReadAndPNGIsCompressed)
{
    QByteArray raw;
    {
        QBuffer buffer(&raw);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // Qt's PNG writer turns quality into a compression level, where a higher quality means
        // less compression. 90 comes out as level 0, which stores the pixels uncompressed.
        writer.setQuality(90);
        ASSERT_TRUE(writer.write(picture(500, 400)));
    }
    // Makes sure the sample really is uncompressed: 200000 pixels at three bytes each are 600000
    // bytes. If it were compressed, the size comparison at the end would mean nothing.
    ASSERT_GT(raw.size(), 500 * 400 * 3);
    // Saves the shape and returns the picture bytes in that XML, decoded from Base64, so that they
    // compare directly with the stored ones.
    const auto imgData = [](const QVImage &image) {
        const ZQXMLObjectPtr xml = image.xmlObject();
        return ZQBase64Codec::decodeStringFromBase64(*xml->oneForQuery("<shape><img_data>")->data());
    };
    for (const QByteArray &stored : {raw, encodedPicture(QSize(40, 30), "JPEG")}) {
        const bool png = stored.startsWith("\x89PNG");
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        // The XML format asked for is matched to the stored bytes. With the other format the save
        // would have to encode the picture anew, and the bytes could not be equal.
        UserDefaults::standard().setBool(png, "qvx_png_image_format");
        ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent("shape");
        xml->addChildWithIdent("class", "QVImage");
        xml->addChildWithIdent("img_data", ZQBase64Codec::encodeDataAsBase64(stored));
        auto read = readXML(*xml);
        ASSERT_TRUE(read && read->image());
        EXPECT_EQ(imgData(*read), stored);
        KeyedArchiver archiver;
        archiver.encodeObject(ArchivableRef(read), "root");
        KeyedUnarchiver unarchiver(*archiver.encodedData(), QVShapeFactory::archiveAllowList());
        auto back = unarchiver.decodeObjectOfClass<QVImage>("root");
        ASSERT_TRUE(back && back->image());
        // This also covers the archive: had it encoded the picture again, the XML saved from the
        // shape read back would hold other bytes.
        EXPECT_EQ(imgData(*back), stored);
    }
    auto image = framed();
    image->setImage(picture(500, 400));
    // The raw sample has the same 500 x 400 solid picture, so the sizes are comparable. The
    // encoded one must take less than a twentieth, about 30000 bytes.
    EXPECT_LT(image->imageData(true).size(), raw.size() / 20);
}

TEST_F(QVImageTest, DrawsCroppedPictureAndHidesWithoutFill)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, Qt::red);
    source.setPixelColor(1, 0, Qt::blue);
    QVImage image;
    image.init();
    image.setImage(source);
    image.setLocation(QPointF(0, 0));
    image.setSize(QSizeF(20, 20));
    image.setSourceRect(QRectF(1, 0, 1, 1)); // the blue half only

    // Draws the shape on a fresh white canvas and returns the colour at the middle of its 20 x 20
    // frame. The painter is declared after the canvas so that it is destroyed first; a QPainter
    // must not outlive the device it paints on.
    auto render = [&image](bool fill, bool dimmed) {
        QImage canvas(20, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        image.setDrawFill(fill);
        QPainter painter(&canvas);
        if (dimmed)
            image.drawLighter(painter, 0.5);
        else
            image.draw(painter);
        return canvas.pixelColor(10, 10);
    };
    EXPECT_EQ(render(true, false), QColor(Qt::blue));
    const QColor dim = render(true, true);
    // Blue at half opacity over white keeps blue at 255 and brings red to about 128. The bounds
    // leave room for rounding. A red of 255 with less blue would mean that the cropped-off half
    // was drawn.
    EXPECT_GT(dim.red(), 100); // half blended with white, crop still applied
    EXPECT_LT(dim.red(), 160);
    EXPECT_EQ(dim.blue(), 255);
    // Without fill nothing is painted and the canvas stays white, yet the shape can still be hit
    // in the next check.
    EXPECT_EQ(render(false, false), QColor(Qt::white));
    EXPECT_TRUE(image.containsPoint(QPointF(10, 10), nullptr));
}

} // namespace

namespace
{

TEST(QVImageFileTest, ReplacesFromReadableFilesAndRefusesEPS)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("plan.png"), eps = dir.filePath("logo.eps");
    const QString broken = dir.filePath("broken.png"), disguised = dir.filePath("logo.png");
    ASSERT_TRUE(picture(30, 20).save(png));
    // Three kinds of bad file: PostScript under its own extension, PostScript named as a PNG, and
    // a PNG signature with no usable content after it. The second shows that the content is
    // examined and not just the name.
    for (const auto &[path, bytes] : {std::pair{eps, QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n")},
                                      std::pair{disguised, QByteArray("%!PS-Adobe-3.0\n")},
                                      std::pair{broken, QByteArray("\x89PNG\r\n\x1a\n trunc")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList alerts;
    // The observer holds a reference to alerts, so it has to be removed before that list goes out
    // of scope.
    const int observer = ZQStatusReporter::addStatusObserver(
        [&alerts](const QString &message, quint64) { alerts.append(message); });
    QVImage image;
    image.init();
    EXPECT_TRUE(image.replaceImageWithImageFromFile(png));
    EXPECT_EQ(image.image()->size(), QSize(30, 20));
    for (const QString &path : {eps, disguised, broken, dir.filePath("missing.png")})
        EXPECT_FALSE(image.replaceImageWithImageFromFile(path)) << path.toStdString();
    // A refused file leaves the earlier picture in place: it is still the 30 x 20 one after four
    // failures.
    EXPECT_EQ(image.image()->size(), QSize(30, 20));
    ZQStatusReporter::removeStatusObserver(observer);
    // Two of the four refusals are PostScript, logo.eps and logo.png. The broken and the missing
    // file must not be reported with this message.
    EXPECT_EQ(alerts.count(QStringLiteral("EPS pictures are not supported.")), 2);
}

TEST(QVImageFileTest, ImportMakesAnImageAtNaturalSizeOrRefuses)
{
    QTemporaryDir dir;
    // The upper-case extension is deliberate: import has to accept PLAN.PNG as well.
    const QString png = dir.filePath("PLAN.PNG"), eps = dir.filePath("logo.eps");
    const QString text = dir.filePath("notes.txt");
    ASSERT_TRUE(picture(30, 20).save(png, "png"));
    for (const QString &path : {eps, text}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%!PS-Adobe-3.0 EPSF-3.0\n");
    }
    QStringList alerts;
    const int observer = ZQStatusReporter::addStatusObserver(
        [&alerts](const QString &message, quint64) { alerts.append(message); });

    auto image = QVImage::imageWithContentsOfFile(png);
    ASSERT_TRUE(image && image->image());
    EXPECT_EQ(image->size(), QSizeF(30, 20));
    EXPECT_TRUE(image->isNotCropped());
    // The imported shape belongs to no layer yet; adding it to one is left to the caller.
    EXPECT_EQ(image->container(), nullptr);
    EXPECT_FALSE(QVImage::imageWithContentsOfFile(eps));
    EXPECT_FALSE(QVImage::imageWithContentsOfFile(text)); // PostScript whatever the name
    EXPECT_FALSE(QVImage::imageWithContentsOfFile(dir.filePath("missing.png")));
    ZQStatusReporter::removeStatusObserver(observer);
    EXPECT_EQ(alerts.count(QStringLiteral("EPS pictures are not supported.")), 2);
    EXPECT_TRUE(QVImage::readableFileExtensions().contains("pdf"));
}

} // namespace

namespace
{

// A one-page PDF of the given size in points, filled red.
QByteArray redPDF(double w, double h)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    // At 72 dots per inch one painter unit is one point. Together with the zero margins this makes
    // the filled rectangle cover the page from edge to edge.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, w, h), Qt::red);
    // Ending the painter finishes the document, so the bytes are complete before they are
    // returned.
    painter.end();
    return bytes;
}

// A red page of a size that need not be whole points (PDF writers round theirs).
QByteArray redPageOfSize(const char *w, const char *h)
{
    // The width and height are passed as text so that a value such as 300.7 reaches both the fill
    // and the page box unrounded. The operators set the fill colour to red and fill one rectangle
    // of the page's size.
    const QByteArray content = QByteArray("1 0 0 rg 0 0 ") + w + " " + h + " re f\n";
    QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n";
    pdf += QByteArray("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 ") + w + " " + h +
           "] /Contents 4 0 R >> endobj\n";
    // Length has to equal the size of the stream, so it is taken from the content itself. The file
    // has no cross-reference table; a reader must find the objects by scanning.
    pdf += "4 0 obj << /Length " + QByteArray::number(content.size()) + " >> stream\n" + content +
           "endstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    return pdf;
}

// Adds the two PDF settings to those the base fixture clears. They are removed after each test
// here, so they do not reach tests that use the base fixture and do not clear them.
class QVImagePDFTest : public QVImageTest
{
protected:
    void TearDown() override
    {
        for (const char *key : {"qvx_preserve_pdf", "qvx_pdf_images_no_bitmap"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }
};

TEST_F(QVImagePDFTest, DrawsPageAndKeepsPDFBytesInBothForms)
{
    QVImage image;
    image.init();
    image.setImageWithData(redPDF(100, 50));
    ASSERT_TRUE(image.hasPicture() && image.hasPDFRep());
    EXPECT_NEAR(image.imageSize().width(), 100, 1);
    // Makes the frame as large as the page, so the page covers the 100 x 50 canvas and its middle
    // pixel must be red.
    image.setSizeFromImage();
    QImage canvas(100, 50, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        image.draw(painter);
    }
    EXPECT_EQ(canvas.pixelColor(50, 25), QColor(Qt::red));

    // XML: bitmap only by default, both with preserve, the PDF only with both options.
    const struct {
        // The two settings, then whether the XML should hold a bitmap and a PDF. In the first case
        // noBitmap has no effect without preserve; otherwise the save would hold no picture at
        // all.
        bool preserve, noBitmap, hasData, hasPdf;
    } cases[] = {{false, true, true, false}, {true, false, true, true}, {true, true, false, true}};
    for (const auto &c : cases) {
        UserDefaults::standard().setBool(c.preserve, "qvx_preserve_pdf");
        UserDefaults::standard().setBool(c.noBitmap, "qvx_pdf_images_no_bitmap");
        const ZQXMLObjectPtr xml = image.xmlObject();
        EXPECT_EQ(bool(xml->oneForQuery("<shape><img_data>")), c.hasData) << c.preserve << c.noBitmap;
        EXPECT_EQ(bool(xml->oneForQuery("<shape><pdf>")), c.hasPdf) << c.preserve << c.noBitmap;
        auto back = readXML(*xml);
        // Every combination must read back with a picture. In the last case it can come only from
        // the PDF, as no bitmap was written.
        ASSERT_TRUE(back && back->hasPicture());
        EXPECT_EQ(back->hasPDFRep(), c.hasPdf);
    }

    UserDefaults::standard().setBool(true, "qv_jpg_image_format");
    // The archive carries the PDF bytes unchanged in its JPEG form too, and with both PDF settings
    // still on from the last case above. The copy supplies the shared pointer that a shape on the
    // stack lacks.
    KeyedArchiver archiver;
    archiver.encodeObject(ArchivableRef(image.copy()), "root");
    KeyedUnarchiver unarchiver(*archiver.encodedData(), QVShapeFactory::archiveAllowList());
    auto back = unarchiver.decodeObjectOfClass<QVImage>("root");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasPDFRep());
    EXPECT_EQ(back->pdfData(), image.pdfData());
}

TEST_F(QVImagePDFTest, HugeOrBrokenPagesAreCappedOrRefused)
{
    QVImage image;
    image.init();
    // At one pixel per point this page would need 196 million pixels. The bitmap is held to
    // MaxRenderPixels while the shape goes on reporting the page's real size of 14000 points.
    image.setImageWithData(redPDF(14000, 14000));
    ASSERT_TRUE(image.hasPicture() && image.altImage());
    EXPECT_LE(double(image.altImage()->width()) * image.altImage()->height(), QVImage::MaxRenderPixels);
    EXPECT_FALSE(image.imageData(true).isEmpty());
    EXPECT_NEAR(image.imageSize().width(), 14000, 1);

    const QByteArray whole = redPDF(20, 20);
    for (const QByteArray &bytes :
         {whole.left(whole.size() / 3), QByteArray("%PDF-1.4\n"), QByteArray("%!PS-Adobe")}) {
        // The same shape is used throughout, so the first refused input also shows that the large
        // page set before is dropped. This differs from replacing from a file, where a refusal
        // keeps the old picture.
        image.setImageWithData(bytes);
        EXPECT_FALSE(image.hasPicture());
        EXPECT_FALSE(image.hasPDFRep());
        EXPECT_FALSE(image.altImage());
    }
}

TEST_F(QVImagePDFTest, ScreenBitmapFollowsTheFullQualitySetting)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("stage.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(redPageOfSize("300.7", "200.2"));
    // Closing flushes the bytes to disk before the import opens the file by name.
    file.close();
    auto imported = QVImage::imageWithContentsOfFile(file.fileName());
    ASSERT_TRUE(imported && imported->hasPDFRep());
    EXPECT_NEAR(imported->size().width(), 300.7, 0.01);

    // One pixel per point, each side truncated.
    QVImage loose;
    loose.init();
    loose.setImageWithData(redPageOfSize("300.7", "200.2"));
    ASSERT_TRUE(loose.altImage());
    // 300.7 x 200.2 points become 300 x 200 pixels. The shape is in no layer, so no document asks
    // for full quality and the screen bitmap is made.
    EXPECT_EQ(loose.altImage()->size(), QSize(300, 200));
    loose.setImage(picture(10, 10)); // a bitmap needs no screen bitmap
    EXPECT_FALSE(loose.altImage());

    layer.document0.fullQuality = true;
    auto image = std::make_shared<QVImage>();
    image->init();
    // The shape joins the layer before it gets its data, so the document's full quality setting
    // already applies when the PDF arrives and no screen bitmap is made.
    layer.addObject(image);
    image->setImageWithData(redPDF(100, 50));
    image->setSizeFromImage();
    EXPECT_FALSE(image->altImage());
    // Drawn from the page itself, here at twice the resolution.
    QImage canvas(200, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.scale(2, 2);
        image->draw(painter);
    }
    EXPECT_EQ(canvas.pixelColor(100, 50), QColor(Qt::red));
    // The last pixel in the corner shows that the page fills the whole scaled area and leaves no
    // white edge.
    EXPECT_EQ(canvas.pixelColor(199, 99), QColor(Qt::red));

    layer.document0.fullQuality = false;
    // The flag is set directly on the fake document, so the shape has to be told to make or drop
    // its bitmap.
    image->updateAltImage();
    EXPECT_TRUE(image->altImage());
    // The screen gets the bitmap; a recording for print or PDF output gets the page.
    image->setAltImage(picture(100, 50, Qt::blue));
    // Draws either straight onto an image or into a QPicture that is then played back onto the
    // image. The inner block ends the first painter, which completes the recording before it is
    // played.
    auto pixelAt = [&image](bool recorded) {
        QImage out(100, 50, QImage::Format_ARGB32);
        out.fill(Qt::white);
        QPicture recording;
        {
            QPainter painter;
            if (recorded)
                painter.begin(&recording);
            else
                painter.begin(&out);
            image->draw(painter);
        }
        if (recorded) {
            QPainter player(&out);
            recording.play(&player);
        }
        return out.pixelColor(50, 25);
    };
    EXPECT_EQ(pixelAt(false), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(true), QColor(Qt::red));
    layer.document0.fullQuality = true;
    image->updateAltImage();
    EXPECT_FALSE(image->altImage());
}

} // namespace

namespace
{

// Handle drags resize the frame, or crop in the canvas's reshape mode, keeping the visible part
// of the picture where it is on the plot.
TEST_F(QVImageTest, HandleDragsCropInReshapeModeAndResizeOtherwise)
{
    // Performs a single drag step. With the anchor at the origin, the mouse position passed in is
    // also the distance dragged. The drag state is shared, so the test sets it back to 0 at its
    // end.
    auto drag = [](QVImage &image, int handle, QPointF by) {
        QVDragState::setDragState(handle);
        QVDragState::setDragAnchor(QPointF(0, 0));
        image.mouseDragged(by, false, nullptr);
    };
    layer.document0.reshapeMode = true;
    auto image = framed();
    image->setSize(QSizeF(150, 150));
    image->setSourceRect(QRectF(0, 0, 300, 300)); // half a point of frame per picture point
    // Handle 7 moves the right edge. 10 frame points at half scale uncover 20 more picture points,
    // so the source grows from 300 to 320 and the frame from 150 to 160.
    drag(*image, 7, QPointF(10, 0));
    EXPECT_EQ(image->sourceRect(), QRectF(0, 0, 320, 300));
    EXPECT_EQ(image->size(), QSizeF(160, 150));
    EXPECT_EQ(image->location(), QPointF(10, 20));

    // The first crop of an uncropped picture follows the mouse too.
    image = framed();
    // Handle 2 moves the left edge. The source loses 20 points at the left, and the frame starts
    // 10 further right and is 10 narrower, so the visible part stays where it was.
    drag(*image, 2, QPointF(10, 0));
    EXPECT_EQ(image->sourceRect(), QRectF(20, 0, 380, 300));
    EXPECT_EQ(image->location(), QPointF(20, 20));
    EXPECT_EQ(image->size(), QSizeF(190, 150));

    // A rotated picture is resized, not cropped; so is any picture outside reshape mode.
    image = framed();
    image->setRotation(90);
    drag(*image, 7, QPointF(10, 0));
    EXPECT_TRUE(image->isNotCropped());
    EXPECT_NE(image->size(), QSizeF(200, 150));

    layer.document0.reshapeMode = false;
    image = framed();
    drag(*image, 7, QPointF(10, 0));
    EXPECT_TRUE(image->isNotCropped());
    // Outside reshape mode the same drag only stretches the frame, from 200 to 210, and the source
    // stays whole.
    EXPECT_EQ(image->size(), QSizeF(210, 150));

    // A locked shape ignores the drag and keeps the 210 it had before.
    image->setLocked(true);
    drag(*image, 7, QPointF(10, 0));
    EXPECT_EQ(image->size(), QSizeF(210, 150));
    QVDragState::setDragState(0);
}

TEST_F(QVImageTest, ConstrainedBodyDragPansPictureWithinItsEdges)
{
    auto image = framed();
    // The source is as large as the frame, a scale of 1, so mouse distances carry over to the
    // picture unchanged.
    image->setSourceRect(QRectF(100, 0, 200, 150));
    QVDragState::setDragState(0);
    QVDragState::setDragAnchor(QPointF(0, 0));
    image->mouseDragged(QPointF(30, -20), true, nullptr);
    // The picture follows the mouse, so the source moves the opposite way: x goes from 100 to 100
    // - 30 = 70 and y from 0 to 0 + 20 = 20.
    EXPECT_EQ(image->sourceRect(), QRectF(70, 20, 200, 150));
    image->mouseDragged(QPointF(-500, 500), true, nullptr);
    // The source stops at the picture's edges and keeps its size: x can be at most 400 - 200 = 200
    // and y no less than 0.
    EXPECT_EQ(image->sourceRect(), QRectF(200, 0, 200, 150));
    EXPECT_EQ(image->location(), QPointF(10, 20));
    EXPECT_EQ(image->size(), QSizeF(200, 150));
    // Panning leaves the frame alone and must not be passed on as a move of the selection.
    EXPECT_TRUE(layer.document0.selectionOffsets.isEmpty());

    image->mouseDragged(QPointF(-490, 500), false, nullptr); // unconstrained: moves the selection
    EXPECT_EQ(layer.document0.selectionOffsets.size(), 1);
}

TEST_F(QVImageTest, ConstrainKeepsSourceAspect)
{
    auto image = framed();
    image->setSourceRect(QRectF(0, 0, 400, 300));
    // The height is kept and the width follows the 400 x 300 source: 10 x 4 / 3 = 13.333. Without
    // the constraint the rectangle comes back as it was given.
    EXPECT_NEAR(image->constrainRect(QRectF(0, 0, 100, 10), true, 2).width(), 13.3333, 1e-3);
    EXPECT_EQ(image->constrainRect(QRectF(5, 5, 100, 10), false, 2), QRectF(5, 5, 100, 10));
}

} // namespace

namespace
{

TEST(QVImageDrawTest, PictureIsUprightInAnUnflippedWorld)
{
    // Two rows of different colour make a vertical flip visible, which a picture of one colour
    // would hide.
    QImage source(1, 2, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, Qt::red);  // top row
    source.setPixelColor(0, 1, Qt::blue); // bottom row
    QVImage image;
    image.init();
    image.setImage(source);
    image.setSize(QSizeF(20, 20));
    QImage canvas(20, 20, QImage::Format_ARGB32);
    // The painter has no transform, so row 2 of the canvas is at a small world y and row 17 at a
    // large one. On this canvas a correct picture therefore appears upside down, with blue in the
    // upper rows.
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        image.draw(painter);
    }
    // The world's y runs up: the picture's bottom lies at the smaller y.
    EXPECT_EQ(canvas.pixelColor(10, 2), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(10, 17), QColor(Qt::red));
}

} // namespace
