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
    if (_path)
        drawPathOfShape(painter, *this, *_path, lightness, true);
}

void QVPathShape::drawPathOfShape(QPainter &painter, const QVShape &shape, BezierPath &path, float lightness,
                                  bool clipThinStroke)
{
    const PainterStateGuard saved(painter);
    painter.setClipRect(shape.drawBounds(), Qt::IntersectClip);
    if (shape.drawFill() && shape.fillColor()) {
        zqSetFillColorLighter(painter, *shape.fillColor(), lightness);
        path.fill(painter);
    }
    if (shape.drawStroke() && shape.strokeColor()) {
        const double width = shape.strokeWidth();
        path.setLineWidth(width);
        zqSetStrokeColorLighter(painter, *shape.strokeColor(), lightness);
        const QRectF box = path.bounds();
        // A thin stroke stays inside the outline's box, which cuts off square caps and miters.
        if (clipThinStroke && width <= 1 && box.width() > 0 && box.height() > 0)
            painter.setClipRect(insetRect(box, -width / 2, -width / 2), Qt::IntersectClip);
        path.stroke(painter);
    }
}

void QVPathShape::mouseDragged(const QPointF &point, bool constrain, QVShapeView *target)
{
    dragInPlan(*this, point, constrain, target, location(),
               {[this](int handle, const QPointF &delta) {
                    offsetPoint(handle, delta.x(), delta.y());
                    repaintAll();
                },
                [this](const QRectF &from, const QRectF &to) { scaleElementsFromRect(from, to); }});
}

void QVPathShape::dragInPlan(QVShape &shape, const QPointF &point, bool constrain, QVShapeView *target,
                             const QPointF &centre, const DragSteps &steps)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = target ? target->snapPoint(point) : point;
    const int handle = QVDragState::dragState();
    QPointF delta;
    if (handle != 0) {
        delta = snapped - QVDragState::dragAnchor();
    } else {
        // A move keeps the box centre, not the grabbed point, on the grid.
        const QPointF moved = centre + (snapped - QVDragState::dragAnchor());
        delta = (target ? target->snapPoint(moved) : moved) - centre;
    }
    QVDragState::setDragAnchor(snapped);
    if (shape.isLocked())
        return;
    if (handle == 0) {
        if (QVShapeDocument *document = shape.qvdocument())
            document->offsetSelectionByX(delta.x(), delta.y(), shape.view());
        return;
    }
    if (inReshapePathMode(shape)) {
        steps.movePoint(handle, delta);
        return;
    }
    const std::optional<BezierPath> &path = shape.path();
    if (!path || path->isEmpty())
        return;
    const QRectF box = path->controlPointBounds();
    steps.scale(box, shape.newBoundsFromBounds(box, delta, constrain));
}
