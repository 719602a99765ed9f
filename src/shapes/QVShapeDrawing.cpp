// The drawing and mouse side of QVShape: painting, redraw marking, handles, hit testing and the
// drag of a move, a resize or a shape being drawn out.
#include "shapes/QVShape.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeLayer.h"
#include "shapes/QVShapeView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

// Drawing

void QVShape::draw(QPainter &painter)
{
    drawLighter(painter, 1.0f);
}

// Nothing is drawn without a path. Fill and stroke each need both their flag and a colour, so a
// flag that is on with no colour still leaves that part out.
void QVShape::drawLighter(QPainter &painter, float lightness)
{
    if (!_path)
        return;
    // Fill first so that the stroke lies on top.
    if (_drawFill && _fillColor) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        _path->fill(painter);
    }
    if (_drawStroke && _strokeColor) {
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        // The path strokes with its own line width, so the shape's width must be handed over
        // first.
        _path->setLineWidth(_strokeWidth);
        _path->stroke(painter);
    }
}

bool QVShape::shouldDrawInRect(const QRectF &rect, QVShapeView *) const
{
    return rectsIntersect(drawBounds(), rect);
}

void QVShape::drawInSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect)
{
    QVShapeLayer *own = layer();
    if (own && own->dim())
        drawWithSection(painter, sectionLayer, rect, 0.75f);
    else
        drawWithSection(painter, sectionLayer, rect);
}

// Marking for redrawing

void QVShape::drawingAreaChanged() const
{
    if (QVShapeLayer *own = layer())
        own->drawingAreaChanged(this);
}

void QVShape::repaint()
{
    // The layer is told even when there is no canvas, because its drawing index must take the
    // shape's place again whether or not a view shows it.
    drawingAreaChanged();
    if (QVShapeView *canvas = view())
        canvas->setNeedsDisplayInRect(repaintArea());
}

void QVShape::repaintAll()
{
    repaint();
}

void QVShape::repaintInView(QVShapeView *target)
{
    // By layer: a label has none of its own container but its owner's layer.
    if (!target || !layer())
        return;
    if (target == view()) {
        repaint();
        return;
    }
    QVShapeSectionLayer *sectionLayer = target->sectionLayer();
    if (sectionLayer && canDrawInSection())
        target->setNeedsDisplayInRect(drawBoundsInSectionLayer(sectionLayer));
}

void QVShape::repaintInAllViews()
{
    if (!layer())
        return;
    repaintAll();
    if (!canDrawInSection())
        return;
    if (QVShapeDocument *document = qvdocument()) {
        for (int side = 0; side < 2; ++side) {
            if (QVShapeView *section = document->sectionViewForSide(side))
                repaintInView(section);
        }
    }
}

// Selection indication

Color QVShape::colorForSelectionIndication() const
{
    if (_locked)
        return Color::colorWithCalibratedRed(0.5, 0.2, 0.2, 1);
    return Color::fromQColor(QGuiApplication::palette().color(QPalette::Highlight));
}

void QVShape::drawSelectionIndicationForView(QPainter &painter, QVShapeView *target)
{
    if (target && target == view())
        drawHandlesWithColor(painter, colorForSelectionIndication(), target);
}

void QVShape::drawHandlesWithColor(QPainter &painter, const Color &color, QVShapeView *target)
{
    painter.setPen(Qt::NoPen);
    // drawAHandle fills with whatever brush the painter holds, so the colour must be set before
    // the loop.
    painter.setBrush(color.toQColor());
    for (int handle = numberOfHandles(); handle >= 1; --handle)
        drawAHandle(painter, handle, target);
}

void QVShape::drawAHandle(QPainter &painter, int handle, QVShapeView *target)
{
    painter.fillRect(handleRect(handle, target), painter.brush());
}

// Handles

QPointF QVShape::handlePoint(int handle, const QRectF &r)
{
    // Handles are numbered column by column in rising y: 1 to 3 at the smallest x, 4 and 5 in the
    // middle, 6 to 8 at the largest x. Opposite handles therefore add up to 9, as 1 and 8 or 3 and
    // 6 do; cursorForHandle pairs them the same way.
    switch (handle) {
    case 1:
        return QPointF(minX(r), minY(r));
    case 2:
        return QPointF(minX(r), midY(r));
    case 3:
        return QPointF(minX(r), maxY(r));
    case 4:
        return QPointF(midX(r), minY(r));
    case 5:
        return QPointF(midX(r), maxY(r));
    case 6:
        return QPointF(maxX(r), minY(r));
    case 7:
        return QPointF(maxX(r), midY(r));
    case 8:
        return QPointF(maxX(r), maxY(r));
    default:
        return QPointF(0, 0);
    }
}

QPointF QVShape::handlePoint(int handle) const
{
    return handlePoint(handle, bounds());
}

QRectF QVShape::handleRectForPoint(const QPointF &point, QVShapeView *target)
{
    // Six screen pixels at any zoom; a view without a usable zoom counts as zoom 1.
    double zoom = target ? target->zoom() : 1;
    // Written as a negated comparison so that NaN is caught too. An infinite zoom would shrink the
    // handle to a reach of 0.
    if (!(zoom > 0) || !std::isfinite(zoom))
        zoom = 1;
    const double reach = 3 / zoom;
    return QRectF(point.x() - reach, point.y() - reach, 2 * reach, 2 * reach);
}

QRectF QVShape::handleRect(int handle, QVShapeView *target) const
{
    return handleRectForPoint(handlePoint(handle), target);
}

QRectF QVShape::handleRectInView(int handle) const
{
    return handleRect(handle, view());
}

// Answers 0 when no handle is hit, which mouseDown takes as the start of a move. Where the handles
// of a small shape overlap, the highest number wins. For a shape with no extent the point is not
// looked at.
int QVShape::handleAtPoint(const QPointF &point) const
{
    const QRectF b = bounds();
    // A shape a tool has only just begun: the last handle follows the mouse.
    if (b.width() == 0 && b.height() == 0)
        return numberOfHandles();
    for (int handle = numberOfHandles(); handle >= 1; --handle) {
        if (pointInRect(point, handleRectInView(handle)))
            return handle;
    }
    return 0;
}

QVShape::Cursor QVShape::cursorForHandle(int handle, QVShapeView *) const
{
    return cursorForHandle(handle, _isCreating);
}

QVShape::Cursor QVShape::cursorForHandle(int handle, bool isCreating)
{
    if (handle == 0)
        return Cursor::SmallArrow;
    if (isCreating)
        return Cursor::OpenCrosshair;
    switch (handle) {
    case 1:
    case 8:
        return Cursor::Resize1_8;
    case 2:
    case 7:
        return Cursor::Resize2_7;
    case 3:
    case 6:
        return Cursor::Resize3_6;
    case 4:
    case 5:
        return Cursor::Resize5_4;
    default:
        return Cursor::SmallArrow;
    }
}

// Hit testing

bool QVShape::containsPoint(const QPointF &point, QVShapeView *) const
{
    return pointInRect(point, selectBounds());
}

QVShape *QVShape::objectUnderMousePoint(const QPointF &point, bool, QVShapeView *target)
{
    if (containsPoint(point, target))
        return this;
    // A handle can reach outside the select bounds and still count. The draw bounds limit this,
    // since handleAtPoint reports a handle for every point while the shape has no extent.
    if (handleAtPoint(point) != 0 && pointInRect(point, drawBounds()))
        return this;
    return nullptr;
}

// Mouse tracking

void QVShape::mouseDown(const QPointF &point, QVShapeView *target)
{
    QVDragState::setMouseWasDragged(false);
    // The handle is sought at the raw mouse point, because snapping could pull the point off a
    // square only six pixels wide.
    QVDragState::setDragState(handleAtPoint(point));
    const QPointF snapped = target ? target->snapPoint(point) : point;
    if (QVDragState::dragState() <= 0) {
        QVDragState::setDragAnchor(snapped);
        return;
    }
    // The grabbed handle jumps to the snapped mouse point at once.
    QVDragState::setDragAnchor(handlePoint(QVDragState::dragState()));
    repaint();
    mouseDragged(snapped, false, target);
}

void QVShape::mouseDragged(const QPointF &point, bool constrain, QVShapeView *target)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = target ? target->snapPoint(point) : point;
    QPointF delta;
    if (QVDragState::dragState() != 0) {
        delta = snapped - QVDragState::dragAnchor();
    } else {
        // A move keeps the shape's centre on the grid, not the point under the mouse.
        const QPointF step = snapped - QVDragState::dragAnchor();
        // With a view that snaps to tens, a centre at x 12 and a step of 10 lead to 22, which
        // snaps to 20, so the shape moves by 8.
        const QPointF centre(centerx(), centery());
        const QPointF moved = centre + step;
        delta = (target ? target->snapPoint(moved) : moved) - centre;
    }
    // Each call handles only the step since the last one, so the anchor moves along every time,
    // for a locked shape too.
    QVDragState::setDragAnchor(snapped);
    if (_locked)
        return;

    if (QVDragState::dragState() == 0) {
        if (QVShapeDocument *document = qvdocument())
            document->offsetSelectionByX(delta.x(), delta.y(), view());
        return;
    }
    // A shape being drawn out takes its new place and size directly; a finished one is scaled from
    // the bounds its path has now, or from a null rect when the path is missing or empty.
    if (_isCreating) {
        const QRectF resized = newBoundsFromBounds(QRectF(_location, _size), delta, constrain);
        setLocation(resized.topLeft());
        setSize(resized.size());
        return;
    }
    const QRectF old = _path && !_path->isEmpty() ? _path->bounds() : QRectF();
    scaleBoundsFromEnclosingRect(old, newBoundsFromBounds(old, delta, constrain));
}

void QVShape::mouseUp(const QPointF &)
{
    _isCreating = false;
}

// Moves the edges the current handle holds and leaves the opposite ones in place. When a drag
// crosses the opposite edge, the negative extent is made positive and the drag state switches to
// the handle now under the mouse. Handle 8 of (0, 0, 10, 10) dragged by (-15, 5) gives width -5,
// so the result is (-5, 0, 5, 15) and the drag goes on with handle 3. Because it changes the
// shared state, it must run once for each drag step.
QRectF QVShape::newBoundsFromBounds(const QRectF &rect, const QPointF &delta, bool constrain)
{
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double dx = delta.x(), dy = delta.y();
    // Corner handles pass this to constrainRect: 0 when dx is greater than dy, otherwise 1.
    // Handles 2 and 7 pass 0 and handles 4 and 5 pass 1, as they change only one direction.
    const int byDelta = dx > dy ? 0 : 1;
    int how = 1;
    int state = QVDragState::dragState();

    switch (state) {
    case 1:
        w -= dx;
        h -= dy;
        if (w < 0 && h < 0) {
            state = 8, w = -w, h = -h, x += dx - w, y += dy - h;
        } else if (w < 0) {
            // Here w is already the positive width. For (0, 0, 10, 10) and a delta of (12, 3) it
            // is 2, so x becomes 0 + 12 - 2 = 10, the old right edge, and the rect is (10, 3, 2,
            // 7).
            state = 6, w = -w, x += dx - w, y += dy;
        } else if (h < 0) {
            state = 3, h = -h, x += dx, y += dy - h;
        } else {
            x += dx, y += dy;
        }
        how = byDelta;
        break;
    case 2:
        w -= dx;
        if (w < 0)
            state = 7, w = -w, x += dx - w;
        else
            x += dx;
        how = 0;
        break;
    case 3:
        w -= dx;
        h += dy;
        if (w < 0 && h < 0) {
            state = 6, w = -w, h = -h, x += dx - w, y -= h;
        } else if (w < 0) {
            state = 8, w = -w, x += dx - w;
        } else if (h < 0) {
            // The dragged edge is the one at the larger y, so y stays put until the height turns
            // over: height 10 with dy -14 gives -4, and y drops by 4.
            state = 1, h = -h, x += dx, y -= h;
        } else {
            x += dx;
        }
        how = byDelta;
        break;
    case 4:
        h -= dy;
        if (h < 0)
            state = 5, h = -h, y += dy - h;
        else
            y += dy;
        how = 1;
        break;
    case 5:
        h += dy;
        if (h < 0)
            state = 4, h = -h, y -= h;
        how = 1;
        break;
    case 6:
        h -= dy;
        w += dx;
        if (w < 0 && h < 0) {
            state = 3, w = -w, h = -h, x -= w, y += dy - h;
        } else if (w < 0) {
            state = 1, w = -w, x -= w, y += dy;
        } else if (h < 0) {
            state = 8, h = -h, y += dy - h;
        } else {
            y += dy;
        }
        how = byDelta;
        break;
    case 7:
        w += dx;
        if (w < 0)
            state = 2, w = -w, x -= w;
        how = 0;
        break;
    case 8:
        w += dx;
        h += dy;
        if (w < 0 && h < 0) {
            state = 1, w = -w, h = -h, x -= w, y -= h;
        } else if (w < 0) {
            state = 3, w = -w, x -= w;
        } else if (h < 0) {
            state = 6, h = -h, y -= h;
        }
        how = byDelta;
        break;
    default:
        break;
    }
    // Stored for the next mouseDragged, which would otherwise pull the wrong edge after a
    // crossing.
    QVDragState::setDragState(state);
    return constrainRect(QRectF(x, y, w, h), constrain, how);
}
