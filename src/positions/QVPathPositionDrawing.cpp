// QVPathPosition: drawing with its labels, the box or reshape handles, the hit test and plan
// drags, through the steps it shares with path shapes.
#include "positions/QVPathPosition.h"

#include "foundation/ZQGraphicUtilities.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextFields.h"

// Draws a position that follows a path and answers its mouse input in the plan. Reshape mode
// decides which handles are in force: the path's own, or else the box handles of QVShape. A press
// on a path handle sets the path undoably before the drag changes it, while drags in a section
// view are left to QVPosition.
void QVPathPosition::draw(QPainter &painter)
{
    if (_path)
        QVPathShape::drawPathOfShape(painter, *this, *_path, 1.0f, true);
    _fields->drawAll(painter);
}

void QVPathPosition::drawLighter(QPainter &painter, float lightness)
{
    if (_path)
        QVPathShape::drawPathOfShape(painter, *this, *_path, lightness, false);
    _fields->drawAllLighter(painter, lightness);
}

void QVPathPosition::repaintAll()
{
    QVShapeView *canvas = view();
    if (canvas && _path && QVPathShape::inReshapePathMode(*this))
        QVPathShape::repaintControlPoints(*_path, canvas);
    QVPosition::repaintAll();
}

int QVPathPosition::numberOfHandles() const
{
    // Must branch on the same test as handlePoint, or handle numbers would be counted in one set
    // and looked up in the other.
    if (!QVPathShape::inReshapePathMode(*this))
        return QVShape::numberOfHandles();
    return _path ? QVPathShape::pathHandleCount(*_path) : 0;
}

QPointF QVPathPosition::handlePoint(int handle) const
{
    if (!QVPathShape::inReshapePathMode(*this))
        return QVShape::handlePoint(handle);
    // The origin stands for both a missing path and a handle without a point, so callers cannot
    // tell it from a real handle at (0, 0).
    return _path ? QVPathShape::pathHandlePoint(*_path, handle).value_or(QPointF(0, 0)) : QPointF(0, 0);
}

void QVPathPosition::offsetPoint(int handle, double dx, double dy)
{
    if (_path)
        QVPathShape::offsetPathHandle(*_path, handle, QPointF(dx, dy));
}

QVShape::Cursor QVPathPosition::cursorForHandle(int handle, QVShapeView *) const
{
    if (QVPathShape::inReshapePathMode(*this))
        return Cursor::SmallArrow;
    return QVShape::cursorForHandle(handle, isCreating());
}

bool QVPathPosition::containsPoint(const QPointF &point, QVShapeView *) const
{
    // The whole rectangle counts, so a point in the hollow of a curve also hits.
    if (pointInRect(point, drawBounds()))
        return true;
    return _path && QVPathShape::inReshapePathMode(*this) &&
           QVPathShape::controlPointSquaresContain(*_path, point, view());
}

void QVPathPosition::mouseDown(const QPointF &point, QVShapeView *view)
{
    const bool inPlan = !(view && view->sectionLayer());
    // Handle 0 means none was hit. This has to precede the drag, because offsetPoint alters *_path
    // in place.
    if (inPlan && _path && !isLocked() && QVPathShape::inReshapePathMode(*this) && handleAtPoint(point) != 0)
        setPathUndoably(_path);
    QVPosition::mouseDown(point, view);
}

void QVPathPosition::mouseDragged(const QPointF &point, bool constrain, QVShapeView *target)
{
    if (target && target->sectionLayer()) {
        QVPosition::mouseDragged(point, constrain, target);
        return;
    }
    QVPathShape::dragInPlan(
        *this, point, constrain, target, QPointF(centerx(), centery()),
        {[this](int handle, const QPointF &delta) {
             // Repainting follows each handle move, since offsetPoint itself only changes the
             // path.
             offsetPoint(handle, delta.x(), delta.y());
             repaintAll();
         },
         [this](const QRectF &from, const QRectF &to) { scaleElementsFromRect(from, to); }});
}
