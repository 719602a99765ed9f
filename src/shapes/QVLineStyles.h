// Line style numbers and what they draw: dash patterns of outlines and the figure of a line.
#pragma once

#include "platform/BezierPath.h"

#include <QList>
#include <QPointF>
#include <QtGlobal>

// Styles: 0 solid, 1 dashed, 2 arrow at the end, 3 arrow at the start, 4 arrows at both ends,
// 5 dimension, 6 dimension with arrows, 7 small wave, 8 large wave, 9 double, 10 centre line,
// 11 short dashes, 12 dotted, 13 long and two short dashes.
class QVLineStyles
{
public:
    QVLineStyles() = delete;

    // Preference: hash marks through the ends of a style-5 figure.
    static constexpr const char *DimensionHashesKey = "dimension_hashes";

    // The dash pattern of a style (on, off, … in points, phase 0); empty for undashed styles.
    static QList<double> dashPatternForLineStyle(qint64 style);
    // Gives the path the dash of styles 1, 10, 11, 12 and 13; leaves it unchanged otherwise.
    static void setBezierPath(BezierPath &path, qint64 style);
    // The whole figure of a line from start to end in the style: segment, dashes, arrow heads,
    // dimension ticks and hashes, waves or a double line. No width or colour is set.
    static BezierPath linePathFrom(const QPointF &start, const QPointF &end, qint64 style, double width);
};
