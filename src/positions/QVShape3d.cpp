/*
 * Places a plan rectangle in the front and side sections and turns horizontal section drags into
 * plan moves. The front section works along plan x, the side section along plan y, and a reversed
 * section flips the sign of a drag. An unturned rectangle has one edge moved, while a turned one
 * is shifted whole.
 */
#include "positions/QVShape3d.h"

#include "platform/BezierPath.h"
#include "shapes/QVShapeSectionLayer.h"

#include <algorithm>

std::shared_ptr<QVShape> QVShape3d::newInstance() const
{
    return std::make_shared<QVShape3d>();
}

double QVShape3d::sectionAxisStart(bool front) const
{
    const QRectF extent = bounds();
    return front ? minX(extent) : minY(extent);
}

double QVShape3d::sectionAxisEnd(bool front) const
{
    const QRectF extent = bounds();
    return front ? maxX(extent) : maxY(extent);
}

void QVShape3d::shiftByX(double distance, QVShapeSectionLayer *forSectionLayer)
{
    const double d = forSectionLayer->isReversed() ? -distance : distance;
    if (forSectionLayer->isFront())
        offsetLocationByX(d, 0);
    else
        offsetLocationByX(0, d);
}

bool QVShape3d::moveSectionEnd(bool right, double dx, QVShapeSectionLayer *sectionLayer)
{
    if (rotation() != 0) {
        // Passes dx as it came, since shiftByX mirrors it itself.
        shiftByX(dx, sectionLayer);
        return true;
    }
    const bool front = sectionLayer->isFront(), reversed = sectionLayer->isReversed();
    // Mirrored, the left end of the section is the high plan edge.
    const bool lowEdge = right == reversed;
    double step = reversed ? -dx : dx;
    QPointF at = location();
    QSizeF extent = size();
    double &position = front ? at.rx() : at.ry();
    double &length = front ? extent.rwidth() : extent.rheight();
    // An edge dragged past the opposite one stops there: a negative size would be saved.
    if (lowEdge) {
        // With the low edge at 10 and length 30, a step of 50 is cut to 30: edge 40, length 0. A
        // length already below 0 counts as 0 here.
        step = std::min(step, std::max(length, 0.0));
        position += step;
        length -= step;
        setLocation(at);
    } else {
        step = std::max(step, -std::max(length, 0.0));
        length += step;
    }
    setSize(extent);
    return true;
}

int QVShape3d::fillArrayOfPoints(std::array<QPointF, 4> &points, const BezierPath &withElementsFromPath)
{
    int taken = 0;
    for (qsizetype i = 0; i < withElementsFromPath.elementCount() && taken < int(points.size()); ++i) {
        // Room for the three points of a curve element, which the type test then skips.
        QPointF at[3];
        const BezierPath::ElementType type = withElementsFromPath.elementAtIndex(i, at);
        if (type == BezierPath::MoveToElement || type == BezierPath::LineToElement)
            points[taken++] = at[0];
    }
    return taken;
}
