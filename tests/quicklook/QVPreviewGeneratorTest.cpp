// Guards the file previews and thumbnails: a preview is the whole plot on a white page of the
// document's size (shown layers in order, no grid, dimmed layers at full strength) from either
// format; a thumbnail is only the stored image, at its own size (a stored PDF page within the
// size asked for), read from the plot only as far as it; a plot read whole is read only up to a
// bound; unknown types, damaged files and images that are none end without output and, for
// damaged input, with the failure in the request, in the program's words and on one line (a path
// that names no file is never opened); both entry points always answer 0, and the program run by
// file managers ends with one line saying why, out of memory and Qt's fatal message too, and
// writes nothing else to its error output.
#include "ArchiveStandIn.h"
#include "NoFilePaths.h"
#include "OverlargePictures.h"
#include "ProcessReads.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentError.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"
#include "libraries/QVSymbolManager.h"
#include "platform/Color.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PdfPage.h"
#include "platform/PictureDecoding.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"
#include "quicklook/QVModelClasses.h"
#include "quicklook/QVPreviewGenerator.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its allocator interface, which GCC does not ship as
// a header): each allocation and release is told to them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace
{
const char *const BinaryType = "com.brisolde.qvplot";
const char *const XMLType = "com.brisolde.qvxplot";
const char *const ShortXMLType = "com.brisolde.qvx";

// Owns a request's output.
struct Request : QVPreviewRequest {
    explicit Request(QVPreviewOutputKind kind = QVPreviewBitmap) { QVPreviewRequestInit(this, kind); }
    ~Request() { QVPreviewRequestClear(this); }
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length)); }
    QImage image() const { return QImage::fromData(bytes(), "PNG").convertToFormat(QImage::Format_RGB32); }
    QString why() const { return QString::fromUtf8(failure); }
};

bool near(QColor c, int r, int g, int b)
{
    return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
}

QByteArray jpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

QByteArray pdf(QSizeF size)
{
    return *pdfPage(size, [&](QPainter &painter, QString *) {
        painter.fillRect(QRectF(QPointF(0, 0), size), Qt::blue);
        return true;
    });
}

class QVPreviewGeneratorTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        registerModelClasses();
        ASSERT_TRUE(dir.isValid());
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static std::shared_ptr<QVShape> box(QVLayer *layer, const QRectF &rect, const Color &fill)
    {
        auto shape = std::make_shared<QVShape>();
        shape->init();
        layer->addObject(shape);
        shape->setLocation(rect.topLeft());
        shape->setSize(rect.size());
        shape->setFillColor(fill);
        return shape;
    }

    // An 864 × 576 plot with the grid on: red below green where they overlap, a hidden blue
    // layer and a dimmed black one; written in the format of the type.
    QByteArray layeredPlot(const QString &type)
    {
        QVDocument doc;
        doc.world()->setDocumentSize(QSizeF(864, 576));
        doc.qvviewSettings()->setDrawGrid(true);
        QVLayerManager &layers = *doc.layerManager();
        QVLayer *bottom = doc.currentLayer();
        auto top = std::make_shared<QVLayer>();
        auto hidden = std::make_shared<QVLayer>();
        auto dimmed = std::make_shared<QVLayer>();
        layers.addLayer(top);
        layers.addLayer(hidden);
        layers.addLayer(dimmed);
        box(bottom, QRectF(100, 100, 200, 100), Color(1, 0, 0, 1));
        box(top.get(), QRectF(200, 100, 200, 100), Color(0, 1, 0, 1));
        box(hidden.get(), QRectF(500, 300, 100, 100), Color(0, 0, 1, 1));
        box(dimmed.get(), QRectF(600, 100, 100, 100), Color(0, 0, 0, 1));
        hidden->setShow(false);
        dimmed->setDim(true);
        QVDocumentError error;
        const std::optional<QByteArray> bytes = doc.dataOfType(Strings::localized(type), &error);
        EXPECT_TRUE(bytes) << error.failureReason.toStdString();
        return bytes.value_or(QByteArray());
    }

    QString binaryPlotWithPreview(const QByteArray &preview)
    {
        QVariantMap dict;
        dict.insert(QVDocument::PreviewKey, preview);
        return write(QStringLiteral("stored.qvplot"), *KeyedArchiver::archivedData(QVariant(dict)));
    }
    QString xmlPlotWithPreview(const QByteArray &preview)
    {
        return write(QStringLiteral("stored.qvxplot"), "<?xml version=\"1.0\"?>\n<qvplot><preview>" +
                                                           preview.toBase64() + "</preview></qvplot>\n");
    }
    // A stored preview written as CDATA, its Base64 text in lines: the parser takes the section
    // for a tag, and its failure quotes that text with its line breaks.
    QString cdataPreviewPlot()
    {
        return write(QStringLiteral("cdata.qvxplot"),
                     "<?xml version=\"1.0\"?>\n<qvplot><preview><![CDATA[" +
                         ZQBase64Codec::encodeDataAsBase64(jpeg(QSize(40, 30))).toLatin1() +
                         "]]></preview></qvplot>\n");
    }
};

// Doc (x, y), y up, as the pixel of the upright 864 × 576 preview.
QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, 575 - y);
}

void expectLayeredPicture(const QImage &image, const char *what)
{
    ASSERT_EQ(image.size(), QSize(864, 576)) << what;
    EXPECT_TRUE(near(at(image, 150, 150), 255, 0, 0)) << what;     // red alone
    EXPECT_TRUE(near(at(image, 250, 150), 0, 255, 0)) << what;     // green over red
    EXPECT_TRUE(near(at(image, 550, 350), 255, 255, 255)) << what; // hidden layer
    EXPECT_TRUE(near(at(image, 650, 150), 0, 0, 0)) << what;       // dimmed, at full strength
    // No grid: an empty corner of the page is white throughout.
    int marked = 0;
    for (int y = 400; y < 576; ++y)
        for (int x = 0; x < 90; ++x)
            marked += !near(image.pixelColor(x, 575 - y), 255, 255, 255);
    EXPECT_EQ(marked, 0) << what;
}

} // namespace

TEST_F(QVPreviewGeneratorTest, PreviewDrawsTheWholePlotOnAWhitePageFromEitherFormat)
{
    const QString binary =
        write(QStringLiteral("layers.qvplot"), layeredPlot(QStringLiteral("plot_uti_type")));
    const QString xml = write(QStringLiteral("layers.qvxplot"), layeredPlot(QStringLiteral("xml_uti_type")));
    struct Case {
        QString location;
        const char *type;
    };
    for (const Case &c : {Case{binary, BinaryType}, Case{QUrl::fromLocalFile(xml).toString(), XMLType},
                          Case{xml, ShortXMLType}}) {
        Request request;
        EXPECT_EQ(GeneratePreviewForURL(nullptr, &request, c.location.toUtf8().constData(), c.type, nullptr),
                  0);
        ASSERT_TRUE(request.drawn) << c.type << ' ' << request.why().toStdString();
        EXPECT_EQ(QSize(request.width, request.height), QSize(864, 576));
        expectLayeredPicture(request.image(), c.type);
    }

    // The vector request: one PDF page of the document's size, showing the same.
    Request vector(QVPreviewVector);
    GeneratePreviewForURL(nullptr, &vector, binary.toUtf8().constData(), BinaryType, nullptr);
    ASSERT_TRUE(vector.drawn) << vector.why().toStdString();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(vector.bytes());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    EXPECT_EQ(page->pageSizeF(), QSizeF(864, 576));
    expectLayeredPicture(page->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32), "pdf");
}

// A preview reads the plot within a picture budget of 128 MiB: a 520-byte JPEG claiming 11585²
// pixels (512 MiB decoded) is not decoded and its frame stays empty, the picture beside it is
// drawn, and the preview is made.
TEST_F(QVPreviewGeneratorTest, APreviewDecodesPicturesOnlyWithinItsBudget)
{
    QVDocument doc;
    doc.world()->setDocumentSize(QSizeF(864, 576));
    const auto picture = [&doc](const QByteArray &bytes, const QRectF &frame) {
        ZQXMLObjectPtr xml = ZQXMLObject::objectWithIdent("shape");
        xml->addChildWithIdent("class", "QVImage");
        xml->addChildWithIdent("brectx", frame.x());
        xml->addChildWithIdent("brecty", frame.y());
        xml->addChildWithIdent("brectw", frame.width());
        xml->addChildWithIdent("brecth", frame.height());
        xml->addChildWithIdent("img_data", ZQBase64Codec::encodeDataAsBase64(bytes));
        doc.currentLayer()->addObject(QVShapeFactory::shapeWithXMLObject(*xml, doc.currentLayer()));
    };
    {
        // Held as stored bytes, never decoded here.
        const PictureBudget none(0);
        picture(jpegClaiming(QSize(11585, 11585), true), QRectF(500, 100, 200, 200));
    }
    picture(jpeg(QSize(100, 100)), QRectF(100, 100, 100, 100));
    QVDocumentError error;
    const std::optional<QByteArray> xml =
        doc.dataOfType(Strings::localized(QStringLiteral("xml_uti_type")), &error);
    ASSERT_TRUE(xml) << error.failureReason.toStdString();
    const QString path = write(QStringLiteral("pictures.qvxplot"), *xml);

    QStringList told;
    const int observer = ZQStatusReporter::addStatusObserver([&told](const QString &message, quint64) {
        if (!message.isEmpty())
            told << message;
    });
    Request request;
    GeneratePreviewForURL(nullptr, &request, path.toUtf8().constData(), XMLType, nullptr);
    ZQStatusReporter::removeStatusObserver(observer);
    ASSERT_TRUE(request.drawn) << request.why().toStdString();
    EXPECT_TRUE(near(at(request.image(), 150, 150), 255, 0, 0));
    EXPECT_TRUE(near(at(request.image(), 600, 200), 255, 255, 255));
    EXPECT_EQ(
        told,
        QStringList{
            QStringLiteral(
                "1 picture is not shown: the picture of 11585 × 11585 pixels on layer “%1”: decoding the "
                "picture needs 512 MB, more than the 128 MB a plot's pictures may take")
                .arg(doc.currentLayer()->name())});
}

TEST_F(QVPreviewGeneratorTest, GoldenPlotsPreview)
{
    for (const char *name : {"golden.qvplot", "golden.qvxplot"}) {
        const QString path = QStringLiteral(ZEPHLOT_TEST_DATA "/plots/") + QString::fromLatin1(name);
        Request request;
        GeneratePreviewForURL(nullptr, &request, path.toUtf8().constData(),
                              QString::fromLatin1(name).endsWith(u"qvplot") ? BinaryType : XMLType, nullptr);
        ASSERT_TRUE(request.drawn) << name << ' ' << request.why().toStdString();
        const QImage image = request.image();
        ASSERT_FALSE(image.isNull()) << name;
        // Something besides the white page landed on it.
        int marked = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                marked += !near(image.pixelColor(x, y), 255, 255, 255);
        EXPECT_GT(marked, 100) << name;
    }
}

TEST_F(QVPreviewGeneratorTest, ThumbnailIsTheStoredImageAtItsOwnSize)
{
    const QString binary = binaryPlotWithPreview(jpeg(QSize(400, 300)));
    const QString xml = xmlPlotWithPreview(jpeg(QSize(400, 300)));
    struct Case {
        QString path;
        const char *type;
        double maximum;
    };
    for (const Case &c :
         {Case{binary, BinaryType, 64}, Case{xml, XMLType, 1024}, Case{xml, ShortXMLType, 0}}) {
        Request request;
        EXPECT_EQ(GenerateThumbnailForURL(nullptr, &request, c.path.toUtf8().constData(), c.type, nullptr,
                                          c.maximum, c.maximum),
                  0);
        ASSERT_TRUE(request.drawn) << c.type << ' ' << request.why().toStdString();
        const QImage image = request.image();
        EXPECT_EQ(image.size(), QSize(400, 300)) << c.type;
        EXPECT_EQ(QSize(request.width, request.height), QSize(400, 300)) << c.type;
        EXPECT_TRUE(near(image.pixelColor(200, 150), 255, 0, 0)) << c.type;
    }

    // A stored PDF page gives a thumbnail too: as a bitmap, rendered at its size in points but
    // never beyond the maximum size asked for, or as the page itself. The page is compared with
    // the very bytes stored: a PDF made again carries another creation time.
    const QByteArray page = pdf(QSizeF(200, 100));
    const QString stored = binaryPlotWithPreview(page);
    struct PageCase {
        QString path;
        QSizeF maximum;
        QSize expected;
    };
    const QString huge =
        write(QStringLiteral("huge.qvxplot"), "<?xml version=\"1.0\"?>\n<qvplot><preview>" +
                                                  pdf(QSizeF(1e7, 1e7)).toBase64() + "</preview></qvplot>\n");
    for (const PageCase &c :
         {PageCase{stored, QSizeF(32, 32), QSize(32, 16)}, PageCase{stored, QSizeF(0, 0), QSize(200, 100)},
          PageCase{stored, QSizeF(1000, 50), QSize(100, 50)},
          PageCase{stored, QSizeF(1000, 1000), QSize(200, 100)},
          PageCase{huge, QSizeF(256, 256), QSize(256, 256)}}) {
        Request bitmap;
        GenerateThumbnailForURL(nullptr, &bitmap, c.path.toUtf8().constData(),
                                c.path == huge ? XMLType : BinaryType, nullptr, c.maximum.width(),
                                c.maximum.height());
        ASSERT_TRUE(bitmap.drawn) << bitmap.why().toStdString();
        const QImage image = bitmap.image();
        EXPECT_EQ(image.size(), c.expected) << c.maximum.width();
        EXPECT_EQ(QSize(bitmap.width, bitmap.height), c.expected) << c.maximum.width();
        EXPECT_TRUE(near(image.pixelColor(image.width() / 2, image.height() / 2), 0, 0, 255))
            << c.maximum.width();
    }
    Request vector(QVPreviewVector);
    GenerateThumbnailForURL(nullptr, &vector, stored.toUtf8().constData(), BinaryType, nullptr, 32, 32);
    ASSERT_TRUE(vector.drawn);
    EXPECT_EQ(QSize(vector.width, vector.height), QSize(200, 100));
    EXPECT_EQ(vector.bytes(), page);
}

TEST_F(QVPreviewGeneratorTest, AnXMLPlotIsReadOnlyAsFarAsItsStoredPreview)
{
    // A plot as the program writes it, its preview after the layers; a nested element of the
    // same name earlier on is not the preview.
    const QByteArray written = layeredPlot(QStringLiteral("xml_uti_type"));
    QString reason;
    const ZQXMLObjectPtr root = ZQXMLParser::readDocument(written, &reason);
    ASSERT_TRUE(root) << reason.toStdString();
    root->childWithIdent(QStringLiteral("layers"))
        ->addChildWithIdent(QVDocument::PreviewKey, QStringLiteral("@@@@"));
    root->addChildWithIdent(QVDocument::PreviewKey, ZQBase64Codec::encodeDataAsBase64(jpeg(QSize(40, 30))));
    root->addChildWithIdent(QStringLiteral("tablist"), QStringLiteral("0"));
    const QByteArray plot = root->nsdataWithDocType(std::nullopt);
    const qsizetype layersEnd = plot.indexOf("</layers>"), previewEnd = plot.lastIndexOf("</preview>") + 10;
    ASSERT_GT(layersEnd, 0);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool drawn;
    };
    const Case cases[] = {
        {"whole.qvxplot", plot, true},
        // Nothing after the preview is read: a plot cut short after it still shows it.
        {"cut-after.qvxplot", plot.left(previewEnd + 5), true},
        // Damage before it is found, and the plot gives no thumbnail.
        {"cut-before.qvxplot", plot.left(layersEnd), false},
        {"mismatched.qvxplot", plot.left(layersEnd) + "</layer>" + plot.mid(layersEnd), false},
    };
    for (const Case &c : cases) {
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        Request request;
        GenerateThumbnailForURL(nullptr, &request, path.toUtf8().constData(), XMLType, nullptr, 128, 128);
        EXPECT_EQ(bool(request.drawn), c.drawn) << c.name << ' ' << request.why().toStdString();
        if (c.drawn)
            EXPECT_EQ(request.image().size(), QSize(40, 30)) << c.name;
        else
            EXPECT_TRUE(request.why().startsWith(QStringLiteral("The file is not readable XML: "))) << c.name;
    }

    // A file over the reader's limit is refused from its size, before it is read. The limit is
    // lowered: the real one would take a file of gigabytes.
    const qint64 limit = qint64(1) << 20;
    ZQXMLParser::setLimitsForTesting({.inputBytes = limit});
    const QString huge = write(QStringLiteral("huge.qvxplot"), "<qvplot>" + QByteArray(limit - 7, ' '));
    const std::optional<qint64> before = bytesReadByProcess();
    Request request;
    GenerateThumbnailForURL(nullptr, &request, huge.toUtf8().constData(), XMLType, nullptr, 128, 128);
    EXPECT_FALSE(request.drawn);
    EXPECT_TRUE(request.why().contains(QStringLiteral("too large"))) << request.why().toStdString();
    if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
        EXPECT_LT(*after - *before, limit / 2);
    }
}

// A plot read whole, to preview it or to find the image stored in a binary plot, is read only
// up to a bound far below the readers' own, and a larger one is refused from its size at once;
// an XML plot's stored image is found by scanning, as far as it, whatever the plot's size. The
// bound is lowered: the real one, 256 MiB, would take files of that size.
TEST_F(QVPreviewGeneratorTest, PlotsReadWholeAreReadOnlyUpToABound)
{
    EXPECT_EQ(QVPreviewLimits::maxWholePlotBytes(), 256LL << 20);
    const qint64 bound = qint64(1) << 20;
    QVPreviewLimits::setMaxWholePlotBytesForTesting(bound);
    // Stored images of 40 × 30 pixels after a megabyte of other data.
    QVariantMap dict;
    dict.insert(QVDocument::PreviewKey, jpeg(QSize(40, 30)));
    dict.insert(QStringLiteral("filler"), QByteArray(bound, 'f'));
    const QString binary = write(QStringLiteral("big.qvplot"), *KeyedArchiver::archivedData(QVariant(dict)));
    const QString xml =
        write(QStringLiteral("big.qvxplot"), "<?xml version=\"1.0\"?>\n<qvplot><filler>" +
                                                 QByteArray(bound, 'f') + "</filler><preview>" +
                                                 jpeg(QSize(40, 30)).toBase64() + "</preview></qvplot>\n");
    struct Case {
        const char *name;
        QString path;
        const char *type;
        bool thumbnail;
        bool drawn;
    };
    for (const Case &c :
         {Case{"binary thumbnail", binary, BinaryType, true, false},
          Case{"binary preview", binary, BinaryType, false, false},
          Case{"XML preview", xml, XMLType, false, false}, Case{"XML thumbnail", xml, XMLType, true, true}}) {
        const std::optional<qint64> before = bytesReadByProcess();
        Request request;
        if (c.thumbnail)
            GenerateThumbnailForURL(nullptr, &request, c.path.toUtf8().constData(), c.type, nullptr, 128,
                                    128);
        else
            GeneratePreviewForURL(nullptr, &request, c.path.toUtf8().constData(), c.type, nullptr);
        EXPECT_EQ(bool(request.drawn), c.drawn) << c.name << ' ' << request.why().toStdString();
        if (c.drawn)
            continue;
        EXPECT_EQ(request.why(), QStringLiteral("The plot is too large: it is over 1 MB.")) << c.name;
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            EXPECT_LT(*after - *before, bound / 2) << c.name;
        }
    }
    // Up to the bound, a plot is read.
    QVPreviewLimits::setMaxWholePlotBytesForTesting(QFileInfo(binary).size());
    Request request;
    GenerateThumbnailForURL(nullptr, &request, binary.toUtf8().constData(), BinaryType, nullptr, 128, 128);
    EXPECT_TRUE(request.drawn) << request.why().toStdString();
    // The shared test main restores the bound before the next test, as it does here.
    SharedState::resetAll();
    EXPECT_EQ(QVPreviewLimits::maxWholePlotBytes(), QVPreviewLimits::MaxWholePlotBytes);
}

// A stored preview is a JPEG or a page's PDF far below 16 MiB, and a file manager asks for
// thumbnails unasked: a larger one is refused from its length with the reason, in either format,
// and an XML plot's is refused as its text runs past the bound, before it is held whole. The
// bound is lowered: the real one would take files of tens of megabytes.
TEST_F(QVPreviewGeneratorTest, AStoredPreviewOverItsBoundIsRefusedFromItsLength)
{
    EXPECT_EQ(QVPreviewLimits::maxStoredPreviewBytes(), 16LL << 20);
    const qint64 bound = 64 * 1024;
    QVPreviewLimits::setMaxStoredPreviewBytesForTesting(bound);
    const QByteArray small = jpeg(QSize(40, 30));
    ASSERT_LT(small.size(), bound);
    // JPEGs with bytes after their end, which a reader would take.
    const QByteArray justOver = small + QByteArray(bound - small.size() + 1, '\0');
    const QByteArray farOver = small + QByteArray(16 * bound, '\0');
    const auto xmlPlot = [this](const char *name, const QByteArray &preview) {
        return write(QString::fromLatin1(name), "<?xml version=\"1.0\"?>\n<qvplot><preview>\n" +
                                                    ZQBase64Codec::encodeDataAsBase64(preview).toLatin1() +
                                                    "\n</preview></qvplot>\n");
    };
    const auto binaryPlot = [this](const char *name, const QByteArray &preview) {
        QVariantMap dict;
        dict.insert(QVDocument::PreviewKey, preview);
        return write(QString::fromLatin1(name), *KeyedArchiver::archivedData(QVariant(dict)));
    };
    struct Case {
        const char *name;
        QString path;
        const char *type;
        bool drawn;
    };
    const Case cases[] = {
        {"binary, at the bound", binaryPlot("at.qvplot", small + QByteArray(bound - small.size(), '\0')),
         BinaryType, true},
        {"XML, at the bound", xmlPlot("at.qvxplot", small + QByteArray(bound - small.size(), '\0')), XMLType,
         true},
        {"binary, just over", binaryPlot("over.qvplot", justOver), BinaryType, false},
        {"XML, just over", xmlPlot("over.qvxplot", justOver), XMLType, false},
        {"binary, far over", binaryPlot("far.qvplot", farOver), BinaryType, false},
        {"XML, far over", xmlPlot("far.qvxplot", farOver), XMLType, false},
    };
    for (const Case &c : cases) {
        const std::optional<qint64> before = bytesReadByProcess();
        Request request;
        GenerateThumbnailForURL(nullptr, &request, c.path.toUtf8().constData(), c.type, nullptr, 128, 128);
        EXPECT_EQ(bool(request.drawn), c.drawn) << c.name << ' ' << request.why().toStdString();
        if (c.drawn)
            continue;
        EXPECT_EQ(request.why(), QStringLiteral("The stored preview is larger than 64 KiB.")) << c.name;
        // A binary plot's look-up answers from the length the preview declares, before it
        // copies a byte of it.
        if (c.type == BinaryType) {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const KeyedUnarchiver::Result found =
                KeyedUnarchiver::rootDictionaryData(file.readAll(), QVDocument::PreviewKey, bound);
            EXPECT_TRUE(found.ok() && found.tooLarge && !found.value.isValid()) << c.name;
        }
        // The scan stops within a buffer's worth past the bound.
        const bool scanStops = c.type == XMLType && c.path.endsWith(QLatin1String("far.qvxplot"));
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after && scanStops) {
            EXPECT_LT(*after - *before, QFileInfo(c.path).size() / 2) << c.name;
        }
    }
}

// The program opens a plot by its first bytes whatever its name says, and so does the
// thumbnail: a binary plot named as an XML one, and the reverse, give their stored images.
TEST_F(QVPreviewGeneratorTest, AThumbnailReadsAPlotByItsFirstBytes)
{
    const QByteArray image = jpeg(QSize(40, 30));
    QFile::rename(binaryPlotWithPreview(image), dir.filePath(QStringLiteral("binary.qvxplot")));
    QFile::rename(xmlPlotWithPreview(image), dir.filePath(QStringLiteral("xml.qvplot")));
    const struct {
        const char *name;
        const char *type;
    } cases[] = {{"binary.qvxplot", XMLType}, {"binary.qvxplot", ShortXMLType}, {"xml.qvplot", BinaryType}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        Request request;
        GenerateThumbnailForURL(nullptr, &request, path.toUtf8().constData(), c.type, nullptr, 128, 128);
        ASSERT_TRUE(request.drawn) << c.name << ' ' << request.why().toStdString();
        EXPECT_EQ(request.image().size(), QSize(40, 30)) << c.name;
    }
}

TEST_F(QVPreviewGeneratorTest, PreviewsShareOneSetUpAndKeepTheProcesssSymbols)
{
    const QString plot = write(QStringLiteral("layers.qvplot"), layeredPlot(QStringLiteral("plot_uti_type")));
    const auto preview = [&] {
        Request request;
        GeneratePreviewForURL(nullptr, &request, plot.toUtf8().constData(), BinaryType, nullptr);
        EXPECT_TRUE(request.drawn) << request.why().toStdString();
    };
    // Without symbols of its own the process gets the standard ones once, and keeps them.
    ASSERT_FALSE(QVSymbolManager::sharedQVSymbolManager());
    preview();
    const auto standard = QVSymbolManager::sharedQVSymbolManager();
    ASSERT_TRUE(standard);
    preview();
    EXPECT_EQ(QVSymbolManager::sharedQVSymbolManager(), standard);

    // A process that has its own symbols keeps them.
    QVSymbolManager::releaseSharedQVSymbolManager();
    QVSymbolManager::initSharedQVSymbolManagerWithFile(QString());
    const auto own = QVSymbolManager::sharedQVSymbolManager();
    preview();
    EXPECT_EQ(QVSymbolManager::sharedQVSymbolManager(), own);
}

// The plot the program ships as its example carries the preview a save stores, so that a file
// manager shows it with a thumbnail.
TEST_F(QVPreviewGeneratorTest, TheShippedExamplePlotHasAThumbnail)
{
    const QString example = QStringLiteral(ZEPHLOT_RESOURCES "/examples/Example Plot.qvxplot");
    ASSERT_TRUE(QFile::exists(example));
    Request request;
    GenerateThumbnailForURL(nullptr, &request, example.toUtf8().constData(), XMLType, nullptr, 256, 256);
    ASSERT_TRUE(request.drawn) << request.why().toStdString();
    EXPECT_FALSE(request.image().isNull());
    EXPECT_GT(request.width, 0);
}

TEST_F(QVPreviewGeneratorTest, NoStoredImageMeansNoThumbnail)
{
    // A plot without a stored preview: a preview, but no thumbnail and nothing to report.
    const QString plain = write(QStringLiteral("plain.qvplot"), layeredPlot(QStringLiteral("plot_uti_type")));
    Request thumbnail;
    GenerateThumbnailForURL(nullptr, &thumbnail, plain.toUtf8().constData(), BinaryType, nullptr, 128, 128);
    EXPECT_FALSE(thumbnail.drawn);
    EXPECT_EQ(thumbnail.length, 0u);
    EXPECT_EQ(thumbnail.why(), QString());
    Request preview;
    GeneratePreviewForURL(nullptr, &preview, plain.toUtf8().constData(), BinaryType, nullptr);
    EXPECT_TRUE(preview.drawn);

    // Stored bytes that are not an image (or not Base64) give none, and say so.
    for (const QString &path :
         {binaryPlotWithPreview("not an image"), xmlPlotWithPreview(QByteArray(50, '\xff')),
          write(QStringLiteral("bad64.qvxplot"), "<qvplot><preview>@@@</preview></qvplot>")}) {
        Request request;
        GenerateThumbnailForURL(nullptr, &request, path.toUtf8().constData(),
                                path.endsWith(u"qvplot") && !path.endsWith(u"qvxplot") ? BinaryType : XMLType,
                                nullptr, 128, 128);
        EXPECT_FALSE(request.drawn) << path.toStdString();
        EXPECT_FALSE(request.why().isEmpty()) << path.toStdString();
    }
}

TEST_F(QVPreviewGeneratorTest, UnknownContentTypeIsPrintedAndDrawsNothing)
{
    const QString path = binaryPlotWithPreview(jpeg(QSize(40, 30)));
    testing::internal::CaptureStdout();
    Request preview, thumbnail;
    EXPECT_EQ(GeneratePreviewForURL(nullptr, &preview, path.toUtf8().constData(), "public.data", nullptr), 0);
    EXPECT_EQ(
        GenerateThumbnailForURL(nullptr, &thumbnail, path.toUtf8().constData(), "public.data", nullptr, 9, 9),
        0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown uti public.data\nUnknown uti public.data\n");
    EXPECT_FALSE(preview.drawn);
    EXPECT_FALSE(thumbnail.drawn);
}

TEST_F(QVPreviewGeneratorTest, DamagedFilesGiveNothingAndRecordTheFailure)
{
    const QByteArray binary = layeredPlot(QStringLiteral("plot_uti_type"));
    const QByteArray xml = layeredPlot(QStringLiteral("xml_uti_type"));
    QVariantMap foreign;
    foreign.insert(QStringLiteral("laymgr"), archivableVariant(std::make_shared<ArchiveStandIn>(
                                                 QVariantMap(), QStringLiteral("NSTask"))));
    KeyedArchiver withoutRoot;
    withoutRoot.encodeObject(QStringLiteral("x"), QStringLiteral("other"));
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *type;
        const char *why = nullptr; // the preview's and the thumbnail's reason, when one is given
    };
    const char *const noRoot = "The file is not a plot: the archive holds no root object.";
    const QList<Case> cases{
        {"truncated.qvplot", binary.left(binary.size() / 2), BinaryType},
        {"truncated.qvxplot", xml.left(xml.size() / 2), XMLType},
        {"garbage.qvplot", QByteArray(4096, '\x9f'), BinaryType},
        {"garbage.qvxplot", "<qvplot><layers><<<&&", XMLType},
        {"other.qvxplot", "<svg/>", XMLType},
        {"empty.qvplot", QByteArray(), BinaryType},
        {"empty.qvx", QByteArray(), ShortXMLType},
        {"foreign.qvplot", *KeyedArchiver::archivedData(QVariant(foreign)), BinaryType},
        {"rootless.qvplot", *withoutRoot.encodedData(), BinaryType, noRoot},
        {"none.qvplot", *KeyedArchiver::archivedData(QVariant()), BinaryType, noRoot},
    };
    for (const Case &c : cases) {
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        Request preview, thumbnail;
        EXPECT_EQ(GeneratePreviewForURL(nullptr, &preview, path.toUtf8().constData(), c.type, nullptr), 0);
        EXPECT_EQ(
            GenerateThumbnailForURL(nullptr, &thumbnail, path.toUtf8().constData(), c.type, nullptr, 9, 9),
            0);
        EXPECT_FALSE(preview.drawn) << c.name;
        EXPECT_FALSE(preview.why().isEmpty()) << c.name;
        EXPECT_FALSE(thumbnail.drawn) << c.name;
        if (c.why) {
            EXPECT_EQ(preview.why(), QString::fromUtf8(c.why)) << c.name;
            EXPECT_EQ(thumbnail.why(), QString::fromUtf8(c.why)) << c.name;
        }
    }
    // A missing file, and an address that is not a local file.
    for (const char *location : {"/nonexistent/plot.qvplot", "http://example.invalid/plot.qvplot", ""}) {
        Request preview;
        GeneratePreviewForURL(nullptr, &preview, location, BinaryType, nullptr);
        EXPECT_FALSE(preview.drawn) << location;
        EXPECT_FALSE(preview.why().isEmpty()) << location;
    }
}

TEST_F(QVPreviewGeneratorTest, HugePagesAreScaledToFit)
{
    QVDocument doc;
    doc.world()->setDocumentSize(QSizeF(100000, 50000));
    box(doc.currentLayer(), QRectF(0, 0, 50000, 50000), Color(1, 0, 0, 1));
    QVDocumentError error;
    const QString path = write(QStringLiteral("huge.qvplot"),
                               *doc.dataOfType(Strings::localized(QStringLiteral("plot_uti_type")), &error));
    Request bitmap;
    GeneratePreviewForURL(nullptr, &bitmap, path.toUtf8().constData(), BinaryType, nullptr);
    ASSERT_TRUE(bitmap.drawn) << bitmap.why().toStdString();
    EXPECT_EQ(QSize(bitmap.width, bitmap.height), QSize(8192, 4096));
    const QImage image = bitmap.image();
    EXPECT_TRUE(near(image.pixelColor(1000, 2000), 255, 0, 0));
    EXPECT_TRUE(near(image.pixelColor(7000, 2000), 255, 255, 255));
    Request vector(QVPreviewVector);
    GeneratePreviewForURL(nullptr, &vector, path.toUtf8().constData(), BinaryType, nullptr);
    ASSERT_TRUE(vector.drawn);
    EXPECT_EQ(QSize(vector.width, vector.height), QSize(14400, 7200));
}

TEST_F(QVPreviewGeneratorTest, PreviewsOnTwoThreadsAtOnceGiveTheRightPictures)
{
    const QString binary =
        write(QStringLiteral("layers.qvplot"), layeredPlot(QStringLiteral("plot_uti_type")));
    const QString xml = write(QStringLiteral("layers.qvxplot"), layeredPlot(QStringLiteral("xml_uti_type")));
    QImage images[2];
    QString reasons[2];
    auto run = [&](int i, const QString &path, const char *type) {
        for (int round = 0; round < 3; ++round) {
            Request request;
            GeneratePreviewForURL(nullptr, &request, path.toUtf8().constData(), type, nullptr);
            images[i] = request.image();
            reasons[i] = request.why();
        }
    };
    std::thread first(run, 0, binary, BinaryType);
    std::thread second(run, 1, xml, XMLType);
    first.join();
    second.join();
    expectLayeredPicture(images[0], reasons[0].toUtf8().constData());
    expectLayeredPicture(images[1], reasons[1].toUtf8().constData());
}

// A file the program refuses gives a preview and a thumbnail that say what the program says
// when it opens it, on one line, and read no more of it than before: a path that names no file
// (never opened: the pipe's writer would end a read that reached it), first bytes that begin no
// plot, a text that ends before its first element, another XML root, a binary root that is no
// dictionary, and a stored preview written as CDATA, whose failure quotes lines of the file.
TEST_F(QVPreviewGeneratorTest, RefusalsSayWhatTheProgramSaysOnOneLine)
{
    // Lowered, so that a read that reached the device would stop soon.
    QVPreviewLimits::setMaxWholePlotBytesForTesting(qint64(1) << 20);
    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(1) << 20});
    const NoFilePaths paths(dir.path());
    ASSERT_TRUE(paths.made());
    const struct {
        QString path;
        const char *reason; // the program's, when the row names it
    } rows[] = {
        {paths.pipe, "The path names a pipe, not a file."},
        {paths.device, "The path names a device, not a file."},
        {paths.folder, "The path names a folder, not a file."},
        {write(QStringLiteral("zeros.qvxplot"), QByteArray(8192, '\0')),
         "The file is not readable XML: it does not begin as XML."},
        {write(QStringLiteral("zeros.qvplot"), QByteArray(8192, '\0')), "The data is not a keyed archive."},
        {write(QStringLiteral("declared.qvxplot"), "<?xml version=\"1.0\"?>\n"),
         "The file is not readable XML: the text ends early, no element."},
        {write(QStringLiteral("other.qvxplot"),
               "<?xml version=\"1.0\"?>\n<foo>\n<preview>QUJD</preview>\n</foo>\n"),
         "The file is XML but not a plot: its root element is <foo>."},
        {write(QStringLiteral("number.qvplot"), *KeyedArchiver::archivedData(QVariant(3))),
         "The file is not a plot."},
        {cdataPreviewPlot(), nullptr},
    };
    for (const auto &row : rows) {
        const std::string name = QFileInfo(row.path).fileName().toStdString();
        const bool binary = row.path.endsWith(QLatin1String(".qvplot"));
        QVDocument program;
        QVDocumentError opened;
        ASSERT_FALSE(program.readFromURL(
            QUrl::fromLocalFile(row.path),
            binary ? QVDocumentController::plotTypeName() : QVDocumentController::xmlTypeName(), &opened))
            << name;
        if (row.reason) {
            EXPECT_EQ(opened.failureReason, QString::fromUtf8(row.reason)) << name;
        }
        EXPECT_FALSE(opened.failureReason.contains(u'\n'))
            << name << ' ' << opened.failureReason.toStdString();
        const char *type = binary ? BinaryType : XMLType;
        Request thumbnail, preview;
        GenerateThumbnailForURL(nullptr, &thumbnail, row.path.toUtf8().constData(), type, nullptr, 128, 128);
        GeneratePreviewForURL(nullptr, &preview, row.path.toUtf8().constData(), type, nullptr);
        EXPECT_EQ(thumbnail.why(), opened.failureReason) << name;
        EXPECT_EQ(preview.why(), opened.failureReason) << name;
    }
    EXPECT_EQ(paths.pipeReaders(), 0);
}

// A thumbnail refuses a binary plot's oversized preview from the length its byte string
// declares, before it copies it out of the file read whole: while the thumbnail is made, the
// file's bytes are the one block of memory as large as the preview. The count is the address
// sanitizer's, which tells of every allocation.
TEST_F(QVPreviewGeneratorTest, AnOversizedBinaryPreviewIsRefusedBeforeItIsCopied)
{
#if defined(__SANITIZE_ADDRESS__)
    static std::atomic<size_t> countFrom{0};
    static std::atomic<int> counted{0};
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(
                                   [](const volatile void *, size_t size) {
                                       if (const size_t from = countFrom; from > 0 && size >= from)
                                           ++counted;
                                   },
                                   [](const volatile void *) {}) != 0;
    ASSERT_TRUE(hooked);
    QVPreviewLimits::setMaxStoredPreviewBytesForTesting(64 * 1024);
    const qsizetype size = qsizetype(4) << 20;
    QByteArray preview = jpeg(QSize(40, 30));
    preview += QByteArray(size - preview.size(), '\0');
    const QString path = binaryPlotWithPreview(preview);
    Request request;
    counted = 0;
    countFrom = size_t(size);
    GenerateThumbnailForURL(nullptr, &request, path.toUtf8().constData(), BinaryType, nullptr, 128, 128);
    countFrom = 0;
    EXPECT_FALSE(request.drawn);
    EXPECT_EQ(request.why(), QStringLiteral("The stored preview is larger than 64 KiB."));
    EXPECT_EQ(counted, 1);
#else
    GTEST_SKIP() << "counting allocations needs the address sanitizer's hooks";
#endif
}

namespace
{

// zephlot-thumbnailer run as a file manager runs it, on the plots the generator tests write.
class ZephlotThumbnailerTest : public QVPreviewGeneratorTest
{
protected:
    static int run(const QStringList &arguments, const QString &program = QStringLiteral(ZEPHLOT_THUMBNAILER))
    {
        return runFor(arguments, program).exitCode;
    }
    struct Outcome {
        bool ended = false;  // it ended (or was ended by a signal) before the wait gave up
        int exitCode = -1;   // -1 when the program did not end by itself
        QStringList reasons; // the lines it wrote that say why it failed
        QStringList errors;  // every line of its error output
    };
    static Outcome runFor(const QStringList &arguments,
                          const QString &program = QStringLiteral(ZEPHLOT_THUMBNAILER),
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Outcome outcome;
        if (!process.waitForFinished(120000))
            return outcome;
        outcome.ended = true;
        if (process.exitStatus() == QProcess::NormalExit)
            outcome.exitCode = process.exitCode();
        outcome.errors = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : std::as_const(outcome.errors))
            if (line.startsWith(QLatin1String("zephlot-thumbnailer: ")))
                outcome.reasons.append(line);
        return outcome;
    }
    // A plot whose stored PNG libpng finds damaged (a byte of its image data changed).
    QString damagedPNGPlot()
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage image(QSize(40, 30), QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(&buffer, "PNG");
        const qsizetype data = png.indexOf("IDAT");
        EXPECT_GT(data, 0);
        if (data > 0)
            png[data + 4] = char(png.at(data + 4) ^ 0x55);
        QVariantMap damaged;
        damaged.insert(QVDocument::PreviewKey, png);
        return write(QStringLiteral("damaged.qvplot"), *KeyedArchiver::archivedData(QVariant(damaged)));
    }
    static QSize pngSize(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.peek(8).startsWith("\x89PNG"))
            return {};
        return QImage::fromData(file.readAll(), "PNG").size();
    }
};

} // namespace

TEST_F(ZephlotThumbnailerTest, ThumbnailsFitTheSizeAndAreNeverEnlarged)
{
    const QString binary = binaryPlotWithPreview(jpeg(QSize(400, 300)));
    const QString upper = dir.filePath(QStringLiteral("PLOT.QVXPLOT"));
    ASSERT_TRUE(QFile::copy(xmlPlotWithPreview(jpeg(QSize(400, 300))), upper));
    struct Case {
        QString input;
        const char *size;
        QSize expected;
    };
    // Named as the other format: read by its first bytes, as the program opens it.
    const QString swappedBinary = dir.filePath(QStringLiteral("binary.qvxplot"));
    const QString swappedXML = dir.filePath(QStringLiteral("xml.qvplot"));
    ASSERT_TRUE(QFile::copy(binary, swappedBinary));
    ASSERT_TRUE(QFile::copy(upper, swappedXML));
    for (const Case &c : {Case{binary, "128", QSize(128, 96)}, Case{binary, "512", QSize(400, 300)},
                          Case{upper, "128", QSize(128, 96)}, Case{swappedBinary, "128", QSize(128, 96)},
                          Case{swappedXML, "128", QSize(128, 96)}}) {
        const QString output = dir.filePath(QStringLiteral("thumb.png"));
        // An existing output is replaced whole.
        write(QStringLiteral("thumb.png"), QByteArray(100000, 'x'));
        EXPECT_EQ(run({QStringLiteral("-s"), QLatin1String(c.size), c.input, output}), 0)
            << c.input.toStdString();
        EXPECT_EQ(pngSize(output), c.expected) << c.input.toStdString() << ' ' << c.size;
    }
}

TEST_F(ZephlotThumbnailerTest, FailuresExitNonZeroAndWriteNothing)
{
    const QString plain = write(QStringLiteral("plain.qvplot"), layeredPlot(QStringLiteral("plot_uti_type")));
    const QString garbage = write(QStringLiteral("garbage.qvplot"), QByteArray("not a plot at all"));
    const QString stored = binaryPlotWithPreview(jpeg(QSize(40, 30)));
    const QString output = dir.filePath(QStringLiteral("out.png"));
    KeyedArchiver withoutRoot;
    withoutRoot.encodeObject(QStringLiteral("x"), QStringLiteral("other"));
    const QString rootless = write(QStringLiteral("rootless.qvplot"), *withoutRoot.encodedData());
    // A picture the image reader refuses: over the allocation limit it is given (in MB).
    QVariantMap large;
    large.insert(QVDocument::PreviewKey, jpeg(QSize(1000, 800)));
    const QString overLimit =
        write(QStringLiteral("large.qvplot"), *KeyedArchiver::archivedData(QVariant(large)));
    const QString damagedPNG = damagedPNGPlot();
    // Paths that name no file: the pipe's writer ends a read that should never have begun.
    const NoFilePaths paths(dir.path());
    ASSERT_TRUE(paths.made());
    const QString cdata = cdataPreviewPlot();
    const struct {
        const char *name;
        QStringList arguments;
        const char *reason = nullptr;     // the one line, when the row names it
        const char *imageAllocation = ""; // QT_IMAGEIO_MAXALLOC, when set
    } cases[] = {
        {"no stored preview",
         {"-s", "128", plain, output},
         "zephlot-thumbnailer: The plot holds no stored preview."},
        {"garbage", {"-s", "128", garbage, output}},
        {"missing input", {"-s", "128", dir.filePath("missing.qvplot"), output}},
        {"size 0", {"-s", "0", stored, output}},
        {"negative size", {"-s", "-5", stored, output}},
        {"not a number", {"-s", "big", stored, output}},
        {"not a plot", {"-s", "128", write("notes.txt", "text"), output}},
        {"unwritable folder", {"-s", "128", stored, dir.filePath("no/such/folder/out.png")}},
        {"no root",
         {"-s", "128", rootless, output},
         "zephlot-thumbnailer: The file is not a plot: the archive holds no root object."},
        {"refused by the image reader",
         {"-s", "128", overLimit, output},
         "zephlot-thumbnailer: The stored preview is not a readable image.",
         "1"},
        {"damaged PNG",
         {"-s", "128", damagedPNG, output},
         "zephlot-thumbnailer: The stored preview is not a readable image."},
        {"a pipe",
         {"-s", "128", paths.pipe, output},
         "zephlot-thumbnailer: The path names a pipe, not a file."},
        {"a pipe, previewed",
         {"--preview", paths.pipe, output},
         "zephlot-thumbnailer: The path names a pipe, not a file."},
        {"a device",
         {"-s", "128", paths.device, output},
         "zephlot-thumbnailer: The path names a device, not a file."},
        {"a folder",
         {"-s", "128", paths.folder, output},
         "zephlot-thumbnailer: The path names a folder, not a file."},
        // The parser's reason quotes the section's lines: still one line, in both modes.
        {"a preview written as CDATA", {"-s", "128", cdata, output}},
        {"a preview written as CDATA, previewed", {"--preview", cdata, output}},
        {"no arguments", {}},
    };
    for (const auto &c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (*c.imageAllocation)
            environment.insert(QStringLiteral("QT_IMAGEIO_MAXALLOC"), QString::fromLatin1(c.imageAllocation));
        const Outcome outcome = runFor(c.arguments, QStringLiteral(ZEPHLOT_THUMBNAILER), environment);
        EXPECT_GT(outcome.exitCode, 0) << c.name;
        EXPECT_FALSE(QFile::exists(output)) << c.name;
        // One line says why, and nothing else reaches the error output: not Qt's messages, nor
        // the image libraries' (the usage goes to the same place).
        if (!c.arguments.isEmpty()) {
            EXPECT_EQ(outcome.reasons.size(), 1) << c.name;
            EXPECT_EQ(outcome.errors, outcome.reasons)
                << c.name << ' ' << outcome.errors.join(u'|').toStdString();
        }
        if (c.reason) {
            EXPECT_EQ(outcome.reasons, QStringList(QString::fromUtf8(c.reason))) << c.name;
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.png")}).isEmpty());
    EXPECT_EQ(paths.pipeReaders(), 0);
    // Without the lowered limit, the large picture gives its thumbnail.
    EXPECT_EQ(run({"-s", "128", overLimit, output}), 0);
}

// Qt's fatal message (no usable platform plugin) is the program's one line, and it ends
// non-zero; its other messages go to the system log.
TEST_F(ZephlotThumbnailerTest, AFatalQtMessageIsItsOneLine)
{
    const QString stored = binaryPlotWithPreview(jpeg(QSize(40, 30)));
    const QString output = dir.filePath(QStringLiteral("out.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("bogus"));
    const Outcome outcome =
        runFor({"-s", "128", stored, output}, QStringLiteral(ZEPHLOT_THUMBNAILER), environment);
    EXPECT_TRUE(outcome.ended);
    EXPECT_NE(outcome.exitCode, 0);
    ASSERT_EQ(outcome.reasons.size(), 1) << outcome.errors.join(u'|').toStdString();
    EXPECT_EQ(outcome.errors, outcome.reasons) << outcome.errors.join(u'|').toStdString();
    EXPECT_TRUE(outcome.reasons[0].contains(QLatin1String("platform plugin")))
        << outcome.reasons[0].toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

// With no writable temporary folder, what the image libraries write straight to the error
// output still goes to the system log, not beside the program's line: the program is run where
// /tmp is read-only (a mount of its own, which binds root as well), on a PNG libpng finds damaged.
TEST_F(ZephlotThumbnailerTest, NoWritableTemporaryFolderLeavesTheOneLine)
{
    if (run({"--map-root-user", "--mount", "true"}, QStringLiteral("unshare")) != 0)
        GTEST_SKIP() << "no mount namespace can be made here (unshare)";
    const QString damaged = damagedPNGPlot();
    const Outcome outcome = runFor(
        {"--map-root-user", "--mount", "sh", "-c", "mount -o bind,ro /tmp /tmp && exec \"$0\" \"$@\"",
         QStringLiteral(ZEPHLOT_THUMBNAILER), "-s", "128", damaged, dir.filePath(QStringLiteral("out.png"))},
        QStringLiteral("unshare"));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors, QStringList{"zephlot-thumbnailer: The stored preview is not a readable image."})
        << outcome.errors.join(u'|').toStdString();
}

// Memory that cannot be had ends the program with a reason, not with an uncaught exception: here
// the address sanitizer refuses every allocation over 4 MiB, and the plot is read whole into one.
TEST_F(ZephlotThumbnailerTest, OutOfMemoryEndsWithAReason)
{
#if defined(__SANITIZE_ADDRESS__)
    QVariantMap dict;
    dict.insert(QVDocument::PreviewKey, jpeg(QSize(40, 30)));
    dict.insert(QStringLiteral("filler"), QByteArray(8 << 20, 'f'));
    const QString plot = write(QStringLiteral("big.qvplot"), *KeyedArchiver::archivedData(QVariant(dict)));
    const QString output = dir.filePath(QStringLiteral("out.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + (options.isEmpty() ? "" : ":") +
                           "allocator_may_return_null=1:max_allocation_size_mb=4");
    for (const QStringList &arguments :
         {QStringList{"-s", "128", plot, output}, QStringList{"--preview", plot, output}}) {
        const Outcome outcome = runFor(arguments, QStringLiteral(ZEPHLOT_THUMBNAILER), environment);
        EXPECT_EQ(outcome.exitCode, 1) << arguments.first().toStdString();
        EXPECT_EQ(outcome.reasons,
                  QStringList{"zephlot-thumbnailer: There is not enough memory to read the plot."})
            << arguments.first().toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
    // Without the limit, the same plot gives its thumbnail.
    EXPECT_EQ(run({"-s", "128", plot, output}), 0);
#else
    GTEST_SKIP() << "refusing large allocations needs the address sanitizer's allocator";
#endif
}

TEST_F(ZephlotThumbnailerTest, PreviewsAreThePlotAsPNGOrOnePDFPage)
{
    const QString plot = write(QStringLiteral("layers.qvplot"), layeredPlot(QStringLiteral("plot_uti_type")));
    const QString png = dir.filePath(QStringLiteral("preview.png"));
    ASSERT_EQ(run({QStringLiteral("--preview"), plot, png}), 0);
    EXPECT_EQ(pngSize(png), QSize(864, 576));
    expectLayeredPicture(QImage(png).convertToFormat(QImage::Format_RGB32), "png");

    const QString pdfPath = dir.filePath(QStringLiteral("preview.PDF"));
    ASSERT_EQ(run({QStringLiteral("--preview"), plot, pdfPath}), 0);
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(file.readAll());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    EXPECT_EQ(document->page(0)->pageSizeF(), QSizeF(864, 576));
}

TEST_F(ZephlotThumbnailerTest, TheDesktopFilesNameTheProgramAndThePlotTypes)
{
    // The thumbnailer entry, run as a file manager substitutes it.
    // A desktop entry, not an INI file: ";" separates the types.
    QFile file(QStringLiteral(ZEPHLOT_RESOURCES "/zephlot.thumbnailer"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("[Thumbnailer Entry]"));
    QHash<QString, QString> entry;
    for (const QString &line : lines.mid(1))
        entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    EXPECT_EQ(entry.value(QStringLiteral("TryExec")), QStringLiteral("zephlot-thumbnailer"));
    const QString exec = entry.value(QStringLiteral("Exec"));
    EXPECT_EQ(exec, QStringLiteral("zephlot-thumbnailer -s %s %i %o"));
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")),
              QStringLiteral("application/x-zephlot-plot;application/x-zephlot-xmlplot;"));
    const QString input = binaryPlotWithPreview(jpeg(QSize(400, 300)));
    const QString output = dir.filePath(QStringLiteral("exec.png"));
    QStringList words = exec.split(u' ');
    for (QString &word : words)
        word.replace(QStringLiteral("%s"), QStringLiteral("256"))
            .replace(QStringLiteral("%i"), input)
            .replace(QStringLiteral("%o"), output);
    ASSERT_EQ(run(words.mid(1)), 0);
    EXPECT_EQ(pngSize(output), QSize(256, 192));

    // The MIME package: globs for the three extensions, and the XML plot by its root element.
    const QString mime = dir.filePath(QStringLiteral("mime"));
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPHLOT_RESOURCES "/zephlot-mime.xml"),
                            mime + QStringLiteral("/packages/zephlot.xml")));
    ASSERT_EQ(run({mime}, QStringLiteral("update-mime-database")), 0);
    QFile globs(mime + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QByteArray globText = globs.readAll();
    for (const char *line : {"application/x-zephlot-plot:*.qvplot", "application/x-zephlot-xmlplot:*.qvxplot",
                             "application/x-zephlot-xmlplot:*.qvx"})
        EXPECT_TRUE(globText.contains(line)) << line;
    QFile namespaces(mime + QStringLiteral("/XMLnamespaces"));
    ASSERT_TRUE(namespaces.open(QIODevice::ReadOnly));
    EXPECT_TRUE(namespaces.readAll().contains(" qvplot application/x-zephlot-xmlplot"));
}
