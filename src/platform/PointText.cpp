/*
 * Makes text measure and draw in points whatever the resolution of the target. Measuring goes
 * through one shared 72-dot image, while drawing on a real device scales the font's point size by
 * 72 over that device's resolution.
 */
#include "platform/PointText.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace PointText
{

QPaintDevice *device()
{
    // Static because layouts keep the pointer they are given. An image stores whole dots per
    // metre: 72 / 0.0254 rounds to 2835, which reads back as 72 dots an inch.
    static QImage points = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &points;
}

void layOutInPoints(QTextDocument &document)
{
    document.documentLayout()->setPaintDevice(device());
}

QFontMetricsF metrics(const QFont &font)
{
    return QFontMetricsF(font, device());
}

double fontScale(const QPaintDevice *device)
{
    // Qt sizes a font by the vertical resolution alone.
    const int dpi = device ? device->logicalDpiY() : 0;
    // At 96 dots an inch the scale is 0.75, so a 12-point font is set at 9 points and comes out 12
    // pixels high.
    return dpi > 0 ? 72.0 / dpi : 1.0;
}

QFont fontFor(const QFont &font, const QPaintDevice *device)
{
    const double scale = fontScale(device);
    const double points = font.pointSizeF();
    // A font sized in pixels reports a point size of -1; it does not depend on the resolution and
    // is returned unchanged.
    if (scale == 1 || !(points > 0))
        return font;
    QFont scaled(font);
    scaled.setPointSizeF(points * scale);
    return scaled;
}

void setFont(QPainter &painter, const QFont &font)
{
    painter.setFont(fontFor(font, painter.device()));
}

} // namespace PointText
