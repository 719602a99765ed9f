// Text in document points. Qt turns a font's points into pixels by the logical resolution of the
// device it measures or draws on: 72 dots an inch on PDF and print, 96 on most screens and
// images. Whatever is laid out in document points (the plan with its sheets, previews and
// report pages) measures and draws its text as on a 72-dot device instead, so that a font of N
// points is N units of the painter's coordinates everywhere: as large on screen, at every zoom,
// as on paper, and as large as the box measured for it.
#pragma once

#include <QFont>
#include <QFontMetricsF>

class QPaintDevice;
class QPainter;
class QTextDocument;

namespace PointText
{
// A 72-dot device: text laid out on it (QTextLayout, a QTextDocument's layout) measures in points
// and draws at that size on any device.
QPaintDevice *device();

// Lays the document out on that device: its size is in points, its text drawn at its points.
void layOutInPoints(QTextDocument &document);

// The font measured in points.
QFontMetricsF metrics(const QFont &font);

// What a font's point size is multiplied by to draw on the device as on a 72-dot device: 72 over
// the device's resolution, 1 without a device.
double fontScale(const QPaintDevice *device);

// The font that draws on the device as the given one draws on a 72-dot device: its point size
// scaled by 72 over the device's resolution. The same font when there is nothing to scale.
QFont fontFor(const QFont &font, const QPaintDevice *device);

// QPainter::setFont in points (fontFor the painter's device).
void setFont(QPainter &painter, const QFont &font);
} // namespace PointText
