#include "positions/QVShape3d.h"

#include "platform/BezierPath.h"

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

int QVShape3d::fillArrayOfPoints(std::array<QPointF, 4> &points, const BezierPath &withElementsFromPath)
{
    int taken = 0;
    for (qsizetype i = 0; i < withElementsFromPath.elementCount() && taken < int(points.size()); ++i) {
        QPointF at[3];
        const BezierPath::ElementType type = withElementsFromPath.elementAtIndex(i, at);
        if (type == BezierPath::MoveToElement || type == BezierPath::LineToElement)
            points[taken++] = at[0];
    }
    return taken;
}
