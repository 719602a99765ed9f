// What text puts on a picture, for tests that judge drawing by its ink: the bounds of a
// picture's dark pixels, and the ink of a text's own glyphs as its font draws them in points.
#pragma once

#include "platform/PointText.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <optional>

// The bounds of the pixels darker than mid grey within the rectangle (the whole picture when
// none is given); none when there are none.
inline std::optional<QRect> darkPixels(const QImage &picture, const QRect &within = QRect())
{
    const QImage image =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = area.right() + 1, right = -1, top = area.bottom() + 1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(line[x]) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ink of the text's glyphs from its left end on the baseline (y down), in points, measured
// on the font at twenty times the whole points it is drawn at: a font's own measure is whole
// pixels.
inline QRectF glyphInk(const QFont &font, const QString &text)
{
    QFont large(font);
    large.setPixelSize(20 * QFontInfo(QFont(font, PointText::device())).pixelSize());
    const QRectF ink = QFontMetricsF(large).tightBoundingRect(text);
    return QRectF(ink.topLeft() / 20, ink.size() / 20);
}
