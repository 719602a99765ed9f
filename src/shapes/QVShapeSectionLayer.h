// What a shape needs of the layer of a front or side section view.
#pragma once

#include <QFont>
#include <QPointF>

class QVShapeSectionLayer
{
public:
    virtual ~QVShapeSectionLayer() = default;

    // True for the front section, false for the side section.
    virtual bool isFront() const = 0;
    // Mirrored left to right.
    virtual bool isReversed() const = 0;
    // A section point (h, v) in view coordinates.
    virtual QPointF convertPoint(const QPointF &point) const = 0;
    // Positions show their names on the sheet, in the sheet's font.
    virtual bool showNames() const { return false; }
    virtual QFont namesFont() const { return QFont(); }
};
