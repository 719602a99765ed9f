// The hit test of QVOvalShape.
#include "shapes/QVOvalShape.h"

bool QVOvalShape::containsPoint(const QPointF &point, QVShapeView *) const
{
    return _path && _path->containsPoint(point);
}
