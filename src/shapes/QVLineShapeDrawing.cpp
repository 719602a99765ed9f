// The drawing and mouse side of QVLineShape: thin-line drawing, end-point handles, the hit test
// along the segment and dragging the line or one of its ends.
#include "shapes/QVLineShape.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/PainterStateGuard.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void QVLineShape::draw(QPainter &painter)
{
    if (!_path)
        return;
    if (_drawFill && _fillColor) {
        painter.setBrush(_fillColor->toQColor());
        _path->fill(painter);
    }
    if (!_drawStroke || !_strokeColor)
        return;
    const double w = _strokeWidth;
    BezierPath stroked = *_path;
    stroked.setLineWidth(w);
    painter.setPen(_strokeColor->toQColor());
    if (w > 1) {
        stroked.stroke(painter);
        return;
    }
    // A thin slanted line or a figure with heads is clipped to its box, which cuts the square caps
    // off; a thin level line is drawn a touch wider so that it does not vanish between pixels.
    const PainterStateGuard saved(painter);
    const QRectF box = stroked.bounds();
    if (box.width() > w && box.height() > w)
        painter.setClipRect(box, Qt::IntersectClip);
    else if (_startPt.y() - _endPt.y() < 0.1)
        stroked.setLineWidth(w + 0.1);
    stroked.stroke(painter);
}

QPointF QVLineShape::handlePoint(int handle) const
{
    switch (handle) {
    case 1:
        return _startPt;
    case 2:
        return _endPt;
    default:
        return QPointF(0, 0);
    }
}

QVShape::Cursor QVLineShape::cursorForHandle(int handle, QVShapeView *) const
{
    return handle == 0 ? Cursor::SmallArrow : Cursor::OpenCrosshair;
}

bool QVLineShape::containsPoint(const QPointF &point, QVShapeView *view) const
{
    double t = _strokeWidth;
    if (std::isnan(t))
        t = _lineStyle == 9 ? 1.8 : 1.0;
    if (_lineStyle == 9)
        t = std::max(t, 1.8);
    t = std::max(t, 1.0);
    if (lineFromPointsIntersectsPoint(_startPt, _endPt, point, t))
        return true;
    return pointInRect(point, handleRect(1, view)) || pointInRect(point, handleRect(2, view));
}

QPointF QVLineShape::dragDelta(const QPointF &mouse, const QPointF &reference, QVShapeView *view)
{
    const auto snap = [view](const QPointF &p) { return view ? view->snapPoint(p) : p; };
    const QPointF p = snap(mouse);
    const QPointF anchor = QVDragState::dragAnchor();
    QVDragState::setDragAnchor(p);
    if (QVDragState::dragState() != 0)
        return p - anchor;
    // A move puts the reference point, not the mouse, on the grid.
    return snap(reference + (p - anchor)) - reference;
}

bool QVLineShape::beginDrag(const QPointF &mouse, const QPointF &reference, QVShapeView *view, QPointF &delta)
{
    QVDragState::setMouseWasDragged(true);
    delta = dragDelta(mouse, reference, view);
    if (_locked)
        return false;
    if (QVDragState::dragState() != 0)
        return true;
    if (QVShapeDocument *document = qvdocument())
        document->offsetSelectionByX(delta.x(), delta.y(), this->view());
    return false;
}

void QVLineShape::mouseDragged(const QPointF &point, bool constrain, QVShapeView *view)
{
    QPointF delta;
    if (!beginDrag(point, centerOfPoints(_startPt, _endPt), view, delta))
        return;
    // Constrained, the dragged end squares the line up with the other end.
    const auto squared = [constrain](QPointF moving, const QPointF &fixed) {
        if (!constrain)
            return moving;
        if (std::abs(fixed.x() - moving.x()) > std::abs(fixed.y() - moving.y()))
            moving.setY(fixed.y());
        else
            moving.setX(fixed.x());
        return moving;
    };
    switch (QVDragState::dragState()) {
    case 2:
        setEnd(squared(_endPt + delta, _startPt));
        break;
    case 1:
        setStart(squared(_startPt + delta, _endPt));
        break;
    default:
        break;
    }
}
