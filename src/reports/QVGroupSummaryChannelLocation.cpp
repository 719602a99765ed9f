/*
 * Grows a channel's rectangle from one point to the area of its instruments and gives the middle
 * as its place.
 */
#include "reports/QVGroupSummaryChannelLocation.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/Geometry.h"

void QVGroupSummaryChannelLocation::addLocation(const QPointF &point)
{
    // No size means one point so far: (2, 3) and then (6, 9) give 4 by 6, centred on (4, 6).
    if (_rect.width() == 0 && _rect.height() == 0)
        _rect = NSRectFromTwoPoints(QPointF(_rect.x(), _rect.y()), point);
    else
        _rect = NSRectCombiningRects(_rect, QRectF(point, QSizeF(0, 0)));
}

QPointF QVGroupSummaryChannelLocation::locationPoint() const
{
    if (_rect.width() == 0 && _rect.height() == 0)
        return QPointF(_rect.x(), _rect.y());
    return QPointF(midX(_rect), midY(_rect));
}
