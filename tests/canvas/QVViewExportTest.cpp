// Guards the canvas's pictures: the page PDF shows the whole plot at the zoom (document size ×
// zoom, white page, grid when on, never handles or page breaks); one-shape and one-layer
// exports leave the canvas as it was, also when the drawing fails, and log why; previews take
// the size of their quality without enlarging and fall back to PDF while versions are browsed.
#include "CanvasFakes.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQSystemLog.h"
#include "platform/Color.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

#include <QBuffer>
#include <QImageReader>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// A shape whose drawing fails, as a damaged object might.
class FailingShape : public QVShape
{
public:
    // The message matters: the failure test expects it as the second line of the logged text.
    void draw(QPainter &) override { throw std::runtime_error("forced drawing failure"); }
};

// Answers a null image unless the data loads and has exactly one page, so callers check isNull
// before reading pixels. pagePoints is written only once a page was found. The result is RGB32,
// which leaves no alpha to disturb the colour checks.
QImage renderPDF(const QByteArray &pdf, double dpi, QSizeF *pagePoints = nullptr)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->numPages() != 1)
        return QImage();
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (pagePoints)
        *pagePoints = page->pageSizeF();
    return page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32);
}

// The slack down to 246 per channel allows for rendering and JPEG rounding, so a faint grey still
// passes as white.
bool isWhite(QColor c)
{
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

bool isRed(QColor c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// Each test starts from a 200 × 100 page holding one red, selected box, with the grid off, page
// breaks on and the system log collected in a list.
class QVViewExportTest : public CanvasFixture
{
protected:
    std::shared_ptr<QVShape> box;
    QStringList log;
    ZQSystemLogSink previousSink;

    void SetUp() override
    {
        CanvasFixture::SetUp();
        doc->world()->setDocumentSize(QSizeF(200, 100));
        doc->qvviewSettings()->setDrawGrid(false);
        // Page breaks are on and the box is selected, so an export that draws breaks or handles
        // has something to show outside the box.
        doc->qvviewSettings()->setShowPageBreaks(true);
        box = addShape(std::make_shared<QVShape>(), QRectF(50, 20, 40, 30));
        box->setFillColor(Color(1, 0, 0, 1));
        selection().selectObject(box);
        // Pending work is finished before the sink goes in, so lines logged while settling do not
        // reach the tests' list.
        RunLoop::runUntilIdle();
        previousSink = zqSetSystemLogSink([this](const QString &line) { log.append(line); });
    }
    void TearDown() override
    {
        // The sink's lambda holds this fixture's pointer, so it must be replaced before the
        // fixture is destroyed.
        zqSetSystemLogSink(previousSink);
        // The query is static and would otherwise carry over into the next test.
        QVView::setBrowsingVersionsQuery({});
        CanvasFixture::TearDown();
    }

    // Every pixel outside the box (a pixel of margin for antialiasing) is white.
    static int nonWhiteOutside(const QImage &image, const QRectF &boxInPixels)
    {
        // Pixels are judged by their centres, hence the 0.5. For the box at zoom 1, which fills
        // columns 50 to 89, the spared area runs from 48.5 to 91.5, so columns 48 to 91 are not
        // counted.
        int count = 0;
        const QRectF spared = boxInPixels.adjusted(-1.5, -1.5, 1.5, 1.5);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!spared.contains(QPointF(x + 0.5, y + 0.5)) && !isWhite(image.pixelColor(x, y)))
                    ++count;
        return count;
    }
};

TEST_F(QVViewExportTest, PagePDFShowsThePlotAtTheZoomWithoutHandlesOrPageBreaks)
{
    struct Case {
        double zoom;
        QSizeF page;
    };
    for (const Case &c : {Case{1, {200, 100}}, Case{0.5, {100, 50}}, Case{2, {400, 200}}}) {
        doc->qvviewSettings()->setZoom(c.zoom);
        const std::optional<QByteArray> pdf = view->pdfData();
        ASSERT_TRUE(pdf) << c.zoom;
        QSizeF points;
        // At 72 dpi one point is one pixel, so the page size in points also serves as pixel
        // coordinates below.
        const QImage image = renderPDF(*pdf, 72, &points);
        ASSERT_FALSE(image.isNull()) << c.zoom;
        EXPECT_NEAR(points.width(), c.page.width(), 0.5) << c.zoom;
        EXPECT_NEAR(points.height(), c.page.height(), 0.5) << c.zoom;
        // The box at (50, 20) 40 × 30, y up, scaled by the zoom.
        const double z = c.zoom;
        // Image rows run downwards, so the box's top edge at y = 20 + 30 = 50 lies 100 − 50 rows
        // from the top. At zoom 2 this gives a rectangle at (100, 100) of 80 × 60, with its centre
        // at (140, 130).
        const QRectF boxPixels(50 * z, (100 - 50) * z, 40 * z, 30 * z);
        EXPECT_TRUE(isRed(image.pixelColor(boxPixels.center().toPoint()))) << c.zoom;
        EXPECT_EQ(nonWhiteOutside(image, boxPixels), 0) << "handles or page breaks at zoom " << c.zoom;
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(view->isExportingPDF());
}

TEST_F(QVViewExportTest, PagePDFCarriesTheGridWhenItIsOn)
{
    // With the origin at zero and a spacing of 20, one vertical line falls on x = 20, the place
    // probed below.
    doc->world()->setSpacing(20);
    doc->world()->setOrigin(QPointF(0, 0));
    doc->qvviewSettings()->setDrawGrid(true);
    const std::optional<QByteArray> pdf = view->pdfData();
    ASSERT_TRUE(pdf);
    // 288 dpi is four pixels to the point, so x = 20 becomes column 80. Row 20 is 5 points below
    // the top edge, at y = 95, between the horizontal lines at 80 and 100 and well above the box.
    const QImage image = renderPDF(*pdf, 288);
    ASSERT_FALSE(image.isNull());
    // A vertical grid line at x = 20 points crosses the empty top of the page.
    bool blue = false;
    // A few columns either side are accepted because the line's width and antialiasing may spread
    // it.
    for (int x = 78; x <= 82; ++x) {
        const QColor c = image.pixelColor(x, 20);
        blue = blue || (c.blue() > 200 && c.red() < 200);
    }
    EXPECT_TRUE(blue);
    doc->qvviewSettings()->setDrawGrid(false);
    // The same pixel without the grid must be white, which shows that the blue came from the grid.
    const QImage plain = renderPDF(*view->pdfData(), 288);
    EXPECT_TRUE(isWhite(plain.pixelColor(80, 20)));
}

TEST_F(QVViewExportTest, ShapeAndLayerExportsDrawAtFullSizeAndLeaveTheCanvasAsItWas)
{
    // An odd zoom exposes an export that wrongly follows it: the 40 × 30 shape would come out as
    // 68 × 51.
    doc->qvviewSettings()->setZoom(1.7);
    const std::optional<QByteArray> shapePDF = view->pdfDataForShape(box.get());
    ASSERT_TRUE(shapePDF);
    QSizeF points;
    const QImage shapeImage = renderPDF(*shapePDF, 72, &points);
    EXPECT_NEAR(points.width(), 40, 0.5);
    EXPECT_NEAR(points.height(), 30, 0.5);
    EXPECT_TRUE(isRed(shapeImage.pixelColor(20, 15)));

    const std::optional<QByteArray> layerPDF = view->pdfDataForLayer(doc->currentLayer());
    ASSERT_TRUE(layerPDF);
    const QImage layerImage = renderPDF(*layerPDF, 72, &points);
    EXPECT_NEAR(points.width(), 200, 0.5) << "the whole page at 100 %";
    // The box's centre is (70, 35) with y up, which is row 100 − 35 = 65 in the image.
    EXPECT_TRUE(isRed(layerImage.pixelColor(70, 65)));

    const QImage picture = view->tiffImageForLayer(doc->currentLayer());
    // The layer picture has one pixel per point. The size is asserted first because the pixel
    // reads below rely on it.
    ASSERT_EQ(picture.size(), QSize(200, 100));
    EXPECT_TRUE(isRed(picture.pixelColor(70, 65)));
    EXPECT_TRUE(isWhite(picture.pixelColor(5, 5)));

    // The zoom, the exporting flag and the drag shape must all read as they did before the three
    // exports.
    EXPECT_DOUBLE_EQ(doc->qvviewSettings()->zoom(), 1.7);
    EXPECT_FALSE(view->isExportingPDF());
    EXPECT_EQ(view->dragShape(), nullptr);
}

TEST_F(QVViewExportTest, AFailedDrawingLogsItsReasonAndAnswersNone)
{
    // The failing shape joins the same layer as the box, so the shape, layer and page exports all
    // meet it.
    auto failing = addShape(std::make_shared<FailingShape>(), QRectF(120, 10, 20, 20));
    struct Case {
        std::function<bool()> exportIt;
        QString logged;
    };
    const QList<Case> cases{
        {[&] { return view->pdfDataForShape(failing.get()).has_value(); },
         QStringLiteral("Caught lock focus exception--will not create PDF for shape\nforced drawing failure")},
        {[&] { return view->pdfDataForLayer(doc->currentLayer()).has_value(); },
         QStringLiteral("Caught lock focus exception--will not create PDF for layer\nforced drawing failure")},
        {[&] { return view->pdfData().has_value(); },
         QStringLiteral("Caught lock focus exception--will not create PDF\nforced drawing failure")},
    };
    for (const Case &c : cases) {
        log.clear();
        EXPECT_FALSE(c.exportIt());
        // Comparing the whole list demands one entry holding both the message and the reason, not
        // two separate lines.
        EXPECT_EQ(log, QStringList{c.logged});
        // The flag and the drag shape must be reset on the exception's way out too, or the canvas
        // would stay in its export state.
        EXPECT_FALSE(view->isExportingPDF());
        EXPECT_EQ(view->dragShape(), nullptr);
    }
    EXPECT_FALSE(view->previewDataWithQuality(4)) << "a failed page gives no preview either";
}

TEST_F(QVViewExportTest, PreviewSizesFollowTheQualityAndNeverEnlarge)
{
    struct Case {
        double quality;
        QSizeF page;
        QSize pixels;
    };
    // Qualities 0.5 and 2 cap the longer side at 128, 4 at 256, 6 at 512 and 9.99 at 1024. The
    // other side is rounded down: 612 × 256 / 792 = 197.8 gives 197. At quality 11 the 100 × 50
    // page keeps its size and is still a JPEG.
    const QList<Case> cases{
        {9.99, {2000, 1000}, {1024, 512}}, {0.5, {2000, 1000}, {128, 64}}, {2, {2000, 1000}, {128, 64}},
        {4, {792, 612}, {256, 197}},       {6, {700, 700}, {512, 512}},    {6, {300, 600}, {256, 512}},
        {11, {100, 50}, {100, 50}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVView::previewPixelSize(c.page, QVView::previewMaximumSide(c.quality)), c.pixels)
            << c.quality << " " << c.page.width();
        doc->world()->setDocumentSize(c.page);
        const std::optional<QByteArray> jpeg = view->previewDataWithQuality(c.quality);
        ASSERT_TRUE(jpeg) << c.quality;
        // QBuffer wants a non-const array, but it is opened for reading only, so the cast changes
        // nothing.
        QBuffer buffer(const_cast<QByteArray *>(&*jpeg));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), c.pixels) << c.quality;
    }
    const QImage context = createPreviewBitmapContext(256, 197);
    EXPECT_EQ(context.size(), QSize(256, 197));
    EXPECT_EQ(context.format(), QImage::Format_ARGB32_Premultiplied);
    // Four bytes to the pixel and no padding at the end of a row.
    EXPECT_EQ(context.bytesPerLine(), 256 * 4);
    EXPECT_TRUE(createPreviewBitmapContext(0, 10).isNull());
    // This size would need 2^62 bytes, so the answer must be a null image, as it is for a zero
    // width.
    EXPECT_TRUE(createPreviewBitmapContext(1 << 30, 1 << 30).isNull());
}

TEST_F(QVViewExportTest, PreviewIsPDFForQualityTenAndWhileBrowsingVersions)
{
    const auto isPDF = [](const std::optional<QByteArray> &data) { return data && data->startsWith("%PDF"); };
    EXPECT_TRUE(isPDF(view->previewDataWithQuality(10)));
    const QImage page = renderPDF(*view->previewDataWithQuality(10), 72);
    EXPECT_EQ(page.size(), QSize(200, 100)) << "poppler opens it";
    EXPECT_FALSE(isPDF(view->previewDataWithQuality(4)));
    // The same quality 4 that has just given something other than a PDF must now give one, so the
    // query alone makes the difference.
    QVView::setBrowsingVersionsQuery([] { return true; });
    EXPECT_TRUE(isPDF(view->previewDataWithQuality(4)));
    EXPECT_TRUE(isPDF(view->previewDataWithQuality(0.5)));
}

TEST_F(QVViewExportTest, JPEGOfThePageIsAtTheZoomInSRGB)
{
    doc->qvviewSettings()->setZoom(0.5);
    const std::optional<QByteArray> jpeg = view->jpegData();
    ASSERT_TRUE(jpeg);
    QImage image;
    ASSERT_TRUE(image.loadFromData(*jpeg, "JPEG"));
    EXPECT_EQ(image.size(), QSize(100, 50));
    // The box's centre at (70, 65) halves to (35, 32.5). JPEG is lossy, which is why colours are
    // compared with tolerance.
    EXPECT_TRUE(isRed(image.pixelColor(35, 32)));
    EXPECT_TRUE(isWhite(image.pixelColor(5, 5)));
    EXPECT_FALSE(view->knowsPageRange());
}

} // namespace
