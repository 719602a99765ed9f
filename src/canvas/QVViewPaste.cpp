// What the clipboard operations of the selection manager ask of the plan canvas.

#include "canvas/QVView.h"

#include "canvas/QVViewSurface.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/Geometry.h"

QRectF QVView::viewBounds() const
{
    const QVDocumentWorldSpace *space = world();
    return space ? QRectF(QPointF(0, 0), space->documentSize()) : QRectF();
}

QRectF QVView::visibleRect() const
{
    return _surface ? _surface->visibleRect() : viewBounds();
}

void QVView::scrollRectToVisible(const QRectF &rect)
{
    if (!_surface || isEmptyRect(rect))
        return;
    const QRectF visible = _surface->visibleRect();
    if (containsRect(visible, rect))
        return;
    // The smallest scroll that shows the rect, its origin first when it is larger.
    double x = minX(visible), y = minY(visible);
    if (maxX(rect) > maxX(visible))
        x += maxX(rect) - maxX(visible);
    if (minX(rect) < x)
        x = minX(rect);
    if (maxY(rect) > y + visible.height())
        y += maxY(rect) - (y + visible.height());
    if (minY(rect) < y)
        y = minY(rect);
    _surface->scrollToPoint(QPointF(x, y));
}
