// The drawing and mouse side of QVCurveShape: the clipped curve, its four handles, the hit test
// of its filled area and handles, and dragging the end out with the controls following.
#include "shapes/QVCurveShape.h"

#include "platform/PainterStateGuard.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVShapeView.h"

#include <QPainter>

void QVCurveShape::draw(QPainter &painter)
{
    if (!_path)
        return;
    const PainterStateGuard saved(painter);
    painter.setClipRect(drawBounds(), Qt::IntersectClip);
    QVShape::draw(painter);
}

void QVCurveShape::repaintAll()
{
    repaint();
    repaintHandle(2);
    repaintHandle(3);
}

void QVCurveShape::repaintHandle(int handle)
{
    if (QVShapeView *canvas = view())
        canvas->setNeedsDisplayInRect(handleRectInView(handle));
}

QPointF QVCurveShape::handlePoint(int handle) const
{
    switch (handle) {
    case 1:
        return start();
    case 2:
        return _controlOne;
    case 3:
        return _controlTwo;
    case 4:
        return end();
    default:
        return QPointF(0, 0);
    }
}

QVShape::Cursor QVCurveShape::cursorForHandle(int handle, QVShapeView *) const
{
    if (handle == 0)
        return Cursor::SmallArrow;
    return handle == 2 || handle == 3 ? Cursor::Move : Cursor::OpenCrosshair;
}

bool QVCurveShape::containsPoint(const QPointF &point, QVShapeView *view) const
{
    if (_path && _path->containsPoint(point))
        return true;
    if (pointInRect(point, handleRect(1, view)) || pointInRect(point, handleRect(4, view)))
        return true;
    // The control handles are shown, and so can be grabbed, only on a selected curve.
    QVShapeDocument *document = qvdocument();
    QVShapeSelection *selection = document ? document->selectionManager() : nullptr;
    if (!selection || !selection->objectIsSelected(this))
        return false;
    return pointInRect(point, handleRect(2, view)) || pointInRect(point, handleRect(3, view));
}

void QVCurveShape::mouseDragged(const QPointF &point, bool constrain, QVShapeView *view)
{
    // A move puts the start, not the midpoint, on the grid.
    QPointF delta;
    if (!beginDrag(point, start(), view, delta))
        return;
    switch (QVDragState::dragState()) {
    case 4: {
        const QPointF e = end() + delta;
        if (_isCreating || constrain) {
            // The start heads straight along y toward the end's height and arrives at the end.
            _controlOne = QPointF(start().x(), e.y());
            _controlTwo = e;
        }
        setEnd(e);
        break;
    }
    case 1:
        setStart(start() + delta);
        break;
    case 2:
        setControlOne(_controlOne + delta);
        break;
    case 3:
        setControlTwo(_controlTwo + delta);
        break;
    default:
        break;
    }
}
