// A plot's pictures against its picture budget: the pictures over it are kept but not shown,
// named once on opening, and written back byte for byte in both formats and across them.

#include "DocumentFakes.h"
#include "OverlargePictures.h"

#include "document/QVDocument.h"
#include "document/QVDocumentError.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "platform/PictureDecoding.h"
#include "platform/RunLoop.h"
#include "shapes/QVImage.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

namespace
{

class PlotPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        QVLayerManager::registerArchiveClasses();
    }
    void TearDown() override { RunLoop::runUntilIdle(); }

    // An XML plot holding the pictures as stored bytes, each in a cropped frame, all decoded.
    static QByteArray plotWith(const QList<QByteArray> &pictures)
    {
        QVDocument source;
        QVLayer *layer = source.layerManager()->layerAtIndex(0);
        layer->setName(QStringLiteral("Scenery"));
        const PictureBudget unbounded(PictureBudget::PlotBytes);
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent("shape");
            xml->addChildWithIdent("class", "QVImage");
            xml->addChildWithIdent("brectx", 100.0 * double(i));
            xml->addChildWithIdent("brecty", 20.0);
            xml->addChildWithIdent("brectw", 200.0);
            xml->addChildWithIdent("brecth", 150.0);
            xml->addChildWithIdent("img_data", ZQBase64Codec::encodeDataAsBase64(pictures.at(i)));
            xml->addChildWithIdent("srect_x", 5.0 + double(i));
            xml->addChildWithIdent("srect_y", 6.0);
            xml->addChildWithIdent("srect_w", 70.0);
            xml->addChildWithIdent("srect_h", 80.0);
            layer->addObject(QVShapeFactory::shapeWithXMLObject(*xml, layer));
        }
        // As a read plot writes it: a new plot's text differs in what a read fills in.
        QVDocument read;
        EXPECT_TRUE(read.loadXMLData(source.documentContentsAsXMLData()));
        return read.documentContentsAsXMLData();
    }

    static QList<const QVImage *> images(const QVDocument &doc)
    {
        QList<const QVImage *> found;
        for (const QVShapeRef &shape : doc.layerManager()->layerAtIndex(0)->objects())
            if (const auto *image = dynamic_cast<const QVImage *>(shape.get()))
                found << image;
        return found;
    }
};

} // namespace

// Three progressive JPEGs of 400 × 400 pixels (625 KiB each decoded, about 470 KiB of
// coefficients while decoding) against a budget of 1.5 MiB: two decoded would fit, but the
// second's decoding would pass the budget while the first is held, so one is shown and the two
// others are named in the one notice. Saved in either format, read and saved again, every
// picture's bytes come back as they were.
TEST_F(PlotPicturesTest, PicturesOverTheBudgetAreKeptAndNamedOnce)
{
    const QList<QByteArray> pictures = {encodedPicture(QSize(400, 400), "JPEG", true, Qt::red),
                                        encodedPicture(QSize(400, 400), "JPEG", true, Qt::green),
                                        encodedPicture(QSize(400, 400), "JPEG", true, Qt::blue)};
    const QByteArray xml = plotWith(pictures);
    PictureBudget::setPlotBytesForTesting(1536 * 1024);

    StatusRecorder status;
    QVDocument doc;
    QVDocumentError error;
    ASSERT_TRUE(doc.readFromData(xml, QStringLiteral(".qvxplot"), &error))
        << error.failureReason.toStdString();
    const QList<const QVImage *> read = images(doc);
    ASSERT_EQ(read.size(), 3);
    EXPECT_TRUE(read.at(0)->image());
    for (const QVImage *image : {read.at(1), read.at(2)}) {
        EXPECT_TRUE(image->hasPictureNotShown());
        EXPECT_FALSE(image->hasPicture());
    }
    EXPECT_EQ(status.texts().size(), 1) << status.texts().join(u'|').toStdString();
    const QString named =
        QStringLiteral("the picture of 400 × 400 pixels on layer “Scenery”: decoding the "
                       "picture needs 1.1 MB, more than the 0.9 MB left of the 1.5 MB a plot's "
                       "pictures may take");
    EXPECT_EQ(status.texts().value(0), QStringLiteral("2 pictures are not shown: %1; %1").arg(named));
    EXPECT_EQ(doc.decodedPictureBytes(), 400 * 400 * 4);

    // Written as read, in XML; across the archive and back; and the archive as read.
    EXPECT_EQ(doc.documentContentsAsXMLData(), xml);
    const std::optional<QByteArray> archive = doc.documentArchiveData();
    ASSERT_TRUE(archive);
    QVDocument binary;
    ASSERT_TRUE(binary.loadArchiveData(*archive, nullptr));
    ASSERT_EQ(images(binary).size(), 3);
    EXPECT_EQ(binary.documentArchiveData(), archive);
    EXPECT_EQ(binary.documentContentsAsXMLData(), xml);
    for (qsizetype i = 0; i < 3; ++i) {
        const ZQXMLObjectPtr written = images(binary).at(i)->xmlObject();
        EXPECT_EQ(ZQBase64Codec::decodeStringFromBase64(*written->oneForQuery("<shape><img_data>")->data()),
                  pictures.at(i))
            << i;
        EXPECT_EQ(images(binary).at(i)->sourceRect(), QRectF(5.0 + double(i), 6, 70, 80));
    }
}
