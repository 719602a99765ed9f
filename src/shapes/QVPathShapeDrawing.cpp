// The drawing and mouse side of QVPathShape: fill and stroke of the path, and dragging a point in
// reshape-path mode, a box handle outside it, or the whole selection.
#include "shapes/QVPathShape.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/PainterStateGuard.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeView.h"

#include <QPainter>

void QVPathShape::draw(QPainter &painter)
{
    drawLighter(painter, 1.0f);
}

void QVPathShape::drawLighter(QPainter &painter, float lightness)
{
    if (!_path)
        return;
    const PainterStateGuard saved(painter);
    painter.setClipRect(drawBounds(), Qt::IntersectClip);
    if (_drawFill && _fillColor) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        _path->fill(painter);
    }
    if (_drawStroke && _strokeColor) {
        _path->setLineWidth(_strokeWidth);
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        const QRectF box = _path->bounds();
        // A thin stroke stays inside the outline's box, which cuts off square caps and miters.
        if (_strokeWidth <= 1 && box.width() > 0 && box.height() > 0)
            painter.setClipRect(insetRect(box, -_strokeWidth / 2, -_strokeWidth / 2), Qt::IntersectClip);
        _path->stroke(painter);
    }
}

void QVPathShape::mouseDragged(const QPointF &point, bool constrain, QVShapeView *target)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = target ? target->snapPoint(point) : point;
    const int handle = QVDragState::dragState();
    QPointF delta;
    if (handle != 0) {
        delta = snapped - QVDragState::dragAnchor();
    } else {
        // A move keeps the box centre, not the grabbed point, on the grid.
        const QPointF centre = location();
        const QPointF moved = centre + (snapped - QVDragState::dragAnchor());
        delta = (target ? target->snapPoint(moved) : moved) - centre;
    }
    QVDragState::setDragAnchor(snapped);
    if (_locked)
        return;
    if (handle == 0) {
        if (QVShapeDocument *document = qvdocument())
            document->offsetSelectionByX(delta.x(), delta.y(), view());
        return;
    }
    if (inReshapePathMode()) {
        offsetPoint(handle, delta.x(), delta.y());
        repaintAll();
        return;
    }
    if (!_path || _path->isEmpty())
        return;
    const QRectF box = _path->controlPointBounds();
    scaleElementsFromRect(box, newBoundsFromBounds(box, delta, constrain));
}
