// The four handles of instruments and beams, which are resized by nothing: the corners of their
// bounds, 1 (min x, min y), 2 (min x, max y), 3 (max x, min y), 4 (max x, max y).
#pragma once

#include "platform/Geometry.h"

#include <QPointF>
#include <QRectF>

// The zero point for any other number.
inline QPointF cornerHandlePoint(int handle, const QRectF &box)
{
    if (handle < 1 || handle > 4)
        return QPointF(0, 0);
    return QPointF(handle <= 2 ? minX(box) : maxX(box), handle % 2 == 1 ? minY(box) : maxY(box));
}
