// Guards text in document points: whatever the resolution of the image it is drawn on, a line set
// with PointText::setFont and a document laid out with PointText::layOutInPoints draw the very
// pixels they draw on a 72-dot device, and PointText::metrics measures that text.
#include "platform/PointText.h"

#include "TextInk.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// Four pixels a unit of the painter, over a 150 x 60 unit page, on an image of that resolution.
QImage drawn(int dotsPerInch, const std::function<void(QPainter &)> &draw)
{
    QImage image(600, 240, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(4, 4);
    draw(painter);
    return image;
}

// The ink's bounds in units of the painter.
QRectF inkOf(const QImage &image)
{
    const QRect ink = darkPixels(image).value_or(QRect());
    return QRectF(ink.x() / 4.0, ink.y() / 4.0, ink.width() / 4.0, ink.height() / 4.0);
}

} // namespace

TEST(PointTextTest, TextDrawsOnEveryResolutionAsOnA72DotDeviceAndMeasuresSo)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 20);
    const QString text = QStringLiteral("Hg 1st");
    const auto line = [&](QPainter &painter) {
        PointText::setFont(painter, font);
        painter.drawText(QPointF(10, 40), text);
    };
    const auto document = [&](QPainter &painter) {
        QTextDocument laidOut;
        PointText::layOutInPoints(laidOut);
        laidOut.setDefaultFont(font);
        laidOut.setPlainText(text);
        painter.translate(10, 10);
        laidOut.drawContents(&painter);
    };
    const QImage lineOn72 = drawn(72, line);
    const QImage documentOn72 = drawn(72, document);
    for (const int dpi : {96, 144, 300}) {
        EXPECT_EQ(drawn(dpi, line), lineOn72) << dpi;
        EXPECT_EQ(drawn(dpi, document), documentOn72) << dpi;
    }

    // A 20-point font is 20 units: its text as long and its capitals as tall as measured in points.
    const QFontMetricsF points = PointText::metrics(font);
    const QRectF ink = inkOf(lineOn72);
    EXPECT_NEAR(ink.width(), glyphInk(font, text).width(), 0.5);
    EXPECT_NEAR(ink.bottom(), 40 + points.descent(), 1.0) << "the g's descender";
    EXPECT_NEAR(points.height(), 20 * 1.164, 0.3) << "DejaVu Sans: ascent and descent";
    QTextDocument measured;
    PointText::layOutInPoints(measured);
    measured.setDocumentMargin(0);
    measured.setDefaultFont(font);
    measured.setPlainText(text);
    EXPECT_NEAR(measured.size().width(), points.horizontalAdvance(text), 1.0);

    // Without a device, or on a 72-dot one, a font is left as it is.
    EXPECT_EQ(PointText::fontFor(font, nullptr), font);
    EXPECT_EQ(PointText::fontFor(font, PointText::device()), font);
    EXPECT_DOUBLE_EQ(PointText::fontScale(nullptr), 1);
    const QImage screen(1, 1, QImage::Format_RGB32);
    EXPECT_DOUBLE_EQ(PointText::fontScale(&screen), 72.0 / screen.logicalDpiY());
}
