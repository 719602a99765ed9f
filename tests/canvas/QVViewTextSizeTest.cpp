// Guards the size of text on the plan: a font of N points draws N document points tall on a
// screen-like 96-dot image, at every zoom, as it does in the page's PDF (72 dots an inch), and
// inside the box measured for it, left, centred or right as the field is aligned. Compared by
// the ink each draws, not by the model's numbers.
#include "CanvasFakes.h"
#include "TextInk.h"

#include "document/QVDocumentWorldSpace.h"
#include "platform/PointText.h"
#include "text/QVTextfield.h"

#include <QImage>
#include <QPainter>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace
{

// Pixels of the pictures per document point: fine enough to tell 2 % of the text's size.
constexpr double PixelsPerPoint = 4;
constexpr double FontSize = 28.35;
const QString Label = QStringLiteral("1st Electric");

// The ink's bounds within the rectangle of document points, in document points, on a picture
// of the page whose top left is the page's top left (y down) at the given pixels per point.
std::optional<QRectF> inkWithin(const QImage &picture, const QRectF &pageRect, double pixelsPerPoint)
{
    const std::optional<QRect> ink = darkPixels(
        picture,
        QRectF(pageRect.topLeft() * pixelsPerPoint, pageRect.size() * pixelsPerPoint).toAlignedRect());
    if (!ink)
        return std::nullopt;
    return QRectF(ink->left() / pixelsPerPoint, ink->top() / pixelsPerPoint, ink->width() / pixelsPerPoint,
                  ink->height() / pixelsPerPoint);
}

class QVViewTextSizeTest : public CanvasFixture
{
protected:
    std::array<std::shared_ptr<QVTextfield>, 3> fields;
    static constexpr double PageWidth = 400, PageHeight = 300;

    void SetUp() override
    {
        CanvasFixture::SetUp();
        doc->world()->setDocumentSize(QSizeF(PageWidth, PageHeight));
        doc->qvviewSettings()->setDrawGrid(false);
        doc->qvviewSettings()->setShowPageBreaks(false);
        // Left, centred and right in boxes far wider and taller than their text.
        const qint64 alignments[] = {QVTextfield::AlignLeft, QVTextfield::AlignCenter,
                                     QVTextfield::AlignRight};
        for (int i = 0; i < 3; ++i) {
            auto field = std::make_shared<QVTextfield>();
            field->initForAlgorithm();
            field->setDrawFill(false);
            layer()->addObject(field);
            field->setFont(QFont(QStringLiteral("DejaVu Sans"), FontSize));
            field->setText(Label);
            field->setAlignment(alignments[i]);
            field->setLocation(QPointF(40, 30 + 90 * i));
            field->setSize(QSizeF(320, 60));
            fields[std::size_t(i)] = field;
        }
        settle();
    }

    // The page as the canvas draws it on screen (the zoom times the picture's scale) into
    // an image of the screen's 96 dots an inch, top left the page's top left.
    QImage screenPicture(double zoom)
    {
        doc->qvviewSettings()->setZoom(zoom);
        const double scale = zoom * PixelsPerPoint;
        QImage image(QSize(int(PageWidth * scale), int(PageHeight * scale)), QImage::Format_RGB32);
        EXPECT_EQ(image.logicalDpiY(), 96);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (view->isFlipped()) {
            painter.scale(scale, scale);
        } else {
            painter.translate(0, PageHeight * scale);
            painter.scale(scale, -scale);
        }
        view->drawRect(painter, QRectF(0, 0, PageWidth, PageHeight), true);
        return image;
    }

    // The page's PDF at the zoom, rendered at the same pixels per document point.
    QImage pdfPicture(double zoom)
    {
        doc->qvviewSettings()->setZoom(zoom);
        const std::optional<QByteArray> pdf = view->pdfData();
        EXPECT_TRUE(pdf);
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf.value_or(""));
        if (!document || document->numPages() != 1)
            return QImage();
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        const double dpi = 72 * PixelsPerPoint;
        return document->page(0)->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32);
    }

    // A field's box on the page, y down.
    QRectF pageBox(const QVTextfield &field) const
    {
        const QRectF box = field.bounds();
        return view->isFlipped()
                   ? box
                   : QRectF(box.x(), PageHeight - box.y() - box.height(), box.width(), box.height());
    }
};

} // namespace

TEST_F(QVViewTextSizeTest, TextInkIsTheSameOnScreenAtEveryZoomAsInThePDFAndInsideItsBox)
{
    // The text's own ink, from its left end on the baseline (y down), as measured in points.
    const QFont font(QStringLiteral("DejaVu Sans"), FontSize);
    const QFontMetricsF points = PointText::metrics(font);
    const double width = points.horizontalAdvance(Label);
    const QRectF glyphs = glyphInk(font, Label);
    const double tolerance = 0.02 * FontSize;
    for (const double zoom : {1.0, 2.0}) {
        const QImage screen = screenPicture(zoom);
        const QImage paper = pdfPicture(zoom);
        ASSERT_FALSE(paper.isNull());
        ASSERT_EQ(paper.size(), screen.size()) << "the PDF's page is the plot at the zoom";
        for (const auto &field : fields) {
            const QRectF box = pageBox(*field);
            const std::string where =
                QStringLiteral("alignment %1 at %2 %").arg(field->alignment()).arg(zoom * 100).toStdString();
            const std::optional<QRectF> onScreen =
                inkWithin(screen, box.adjusted(-20, -20, 20, 20), zoom * PixelsPerPoint);
            const std::optional<QRectF> onPaper =
                inkWithin(paper, box.adjusted(-20, -20, 20, 20), zoom * PixelsPerPoint);
            ASSERT_TRUE(onScreen && onPaper) << where;
            // As tall and as long, at the same place.
            EXPECT_NEAR(onScreen->height(), onPaper->height(), 0.02 * onPaper->height()) << where;
            EXPECT_NEAR(onScreen->width(), onPaper->width(), 0.02 * onPaper->width()) << where;
            EXPECT_NEAR(onScreen->left(), onPaper->left(), tolerance) << where;
            EXPECT_NEAR(onScreen->right(), onPaper->right(), tolerance) << where;
            EXPECT_NEAR(onScreen->top(), onPaper->top(), tolerance) << where;
            EXPECT_NEAR(onScreen->bottom(), onPaper->bottom(), tolerance) << where;
            EXPECT_NEAR(onPaper->height(), glyphs.height(), tolerance) << where;
            for (const QRectF &ink : {*onScreen, *onPaper}) {
                EXPECT_TRUE(box.contains(ink)) << where;
                // The text's left end against the left edge, about the centre, or its right end
                // against the right edge; its line in the middle of the box's height.
                const double start = field->alignment() == QVTextfield::AlignLeft ? box.left()
                                     : field->alignment() == QVTextfield::AlignCenter
                                         ? box.center().x() - width / 2
                                         : box.right() - width;
                const double baseline = box.center().y() - points.height() / 2 + points.ascent();
                EXPECT_NEAR(ink.left(), start + glyphs.left(), tolerance) << where;
                EXPECT_NEAR(ink.right(), start + glyphs.right(), tolerance) << where;
                EXPECT_NEAR(ink.bottom(), baseline + glyphs.bottom(), tolerance) << where;
            }
        }
    }
}

// A text that holds line breaks stays one line: each break reads as one space, on screen as in
// the PDF, and the box measured for it holds all of it, its last letter too.
TEST_F(QVViewTextSizeTest, TextWithLineBreaksIsDrawnWholeAsTheOneLineItIsMeasuredAs)
{
    for (const auto &field : fields)
        layer()->removeObject(field);
    const QFont font(QStringLiteral("DejaVu Sans"), FontSize);
    const QFontMetricsF points = PointText::metrics(font);
    const double tolerance = 0.02 * FontSize;
    const struct {
        const char *name;
        QString text;
        QString line;
    } texts[] = {
        {"one line", QStringLiteral("Truss 1 long"), QStringLiteral("Truss 1 long")},
        {"LF", QStringLiteral("Truss 1\nlong"), QStringLiteral("Truss 1 long")},
        {"CR LF", QStringLiteral("Truss 1\r\nlong"), QStringLiteral("Truss 1 long")},
        {"CR", QStringLiteral("Truss 1\rlong"), QStringLiteral("Truss 1 long")},
        {"U+2028", QStringLiteral("Truss 1\u2028long"), QStringLiteral("Truss 1 long")},
        {"U+2029", QStringLiteral("Truss 1\u2029long"), QStringLiteral("Truss 1 long")},
        {"two breaks, the longest part last", QStringLiteral("T1\nT2\nThird long"), QStringLiteral("T1 T2 Third long")},
    };
    const qint64 alignments[] = {QVTextfield::AlignLeft, QVTextfield::AlignCenter, QVTextfield::AlignRight};
    for (const auto &each : texts) {
        for (const qint64 alignment : alignments) {
            auto field = std::make_shared<QVTextfield>();
            field->initForAlgorithm();
            field->setDrawFill(false);
            layer()->addObject(field);
            field->setFont(font);
            field->setAlignment(alignment);
            field->setText(each.text);
            field->sizeToFit();
            field->setLocation(QPointF(40, 100));
            settle();
            const double width = points.horizontalAdvance(each.line);
            const QRectF glyphs = glyphInk(font, each.line);
            // The stored text keeps its breaks; the box is the one line's.
            EXPECT_EQ(field->text(), each.text) << each.name;
            EXPECT_NEAR(field->textBounds().width(), width, 1e-6) << each.name;
            // The PDF for one alignment of each text; the screen for all.
            const bool onPaperToo = alignment == QVTextfield::AlignCenter;
            std::vector<std::pair<const char *, QImage>> pictures{{"screen", screenPicture(1)}};
            if (onPaperToo)
                pictures.emplace_back("PDF", pdfPicture(1));
            // Wider than the text, as a user may draw it, and the text placed by its alignment.
            const QRectF fitted = pageBox(*field);
            for (const auto &[where, picture] : pictures) {
                const std::string trace = QStringLiteral("%1, alignment %2, %3")
                                              .arg(QString::fromUtf8(each.name))
                                              .arg(alignment)
                                              .arg(QString::fromUtf8(where))
                                              .toStdString();
                const std::optional<QRectF> ink =
                    inkWithin(picture, fitted.adjusted(-40, -20, 40, 20), PixelsPerPoint);
                ASSERT_TRUE(ink) << trace;
                EXPECT_NEAR(ink->left(), fitted.left() + glyphs.left(), tolerance) << trace;
                EXPECT_NEAR(ink->right(), fitted.left() + glyphs.right(), tolerance) << trace;
                EXPECT_LE(ink->right(), fitted.left() + width + tolerance) << trace;
            }
            // The same text in a wider box: placed by its measured width.
            field->setSize(QSizeF(width + 60, field->size().height()));
            settle();
            const QRectF box = pageBox(*field);
            const double start = alignment == QVTextfield::AlignLeft     ? box.left()
                                 : alignment == QVTextfield::AlignCenter ? box.center().x() - width / 2
                                                                         : box.right() - width;
            const std::optional<QRectF> ink =
                inkWithin(screenPicture(1), box.adjusted(-40, -20, 40, 20), PixelsPerPoint);
            const std::string trace =
                QStringLiteral("%1, alignment %2, wide box").arg(QString::fromUtf8(each.name)).arg(alignment).toStdString();
            ASSERT_TRUE(ink) << trace;
            EXPECT_TRUE(box.contains(*ink)) << trace;
            EXPECT_NEAR(ink->left(), start + glyphs.left(), tolerance) << trace;
            EXPECT_NEAR(ink->right(), start + glyphs.right(), tolerance) << trace;
            layer()->removeObject(field);
        }
    }
}
