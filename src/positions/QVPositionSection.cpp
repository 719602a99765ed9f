// QVPosition in the front and side sections: its bounds with the name, its drawing with end
// crosses and the name, its selection indication, hit test and mouse editing.
#include "positions/QVPosition.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/PainterStateGuard.h"
#include "platform/PointText.h"
#include "positions/QVSectionShape.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextFields.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace
{

QVShapeSectionLayer *sectionLayerOf(QVShapeView *view)
{
    return view ? view->sectionLayer() : nullptr;
}

QRectF spanned(const QPointF &a, const QPointF &b)
{
    return QRectF(a, b).normalized();
}

} // namespace

// The name shown on the sheet, or none: only with a "pname" label and where names are shown.
static std::optional<QString> sectionName(const QVPosition &position, const QVShapeSectionLayer &sectionLayer)
{
    if (!sectionLayer.showNames() || !position.infoTextFields()->hasFieldForKey(QVPosition::NameKey))
        return std::nullopt;
    const QString name = position.infoForKey(QVPosition::NameKey);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

QRectF QVPosition::boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const
{
    if (!sectionLayer)
        return QRectF();
    const QPointF s = startPointInSection(sectionLayer);
    const double grow = strokeWidth();
    const QRectF line = insetRect(spanned(s, endPointInSection(sectionLayer)), -grow, -grow);
    const std::optional<QString> name = sectionName(*this, *sectionLayer);
    if (!name)
        return line;
    // The text box turned by 90 degrees about the start: it runs upward, to the left of it.
    const QSizeF text = PointText::metrics(sectionLayer->namesFont()).size(Qt::TextSingleLine, *name);
    const QRectF turned(s.x() - text.height(), s.y(), text.height(), text.width());
    return NSRectCombiningRects(line, insetRect(turned, -1, -1));
}

void QVPosition::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect)
{
    drawWithSection(painter, sectionLayer, rect, 1.0f);
}

void QVPosition::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                 float lightness)
{
    if (!sectionLayer || !rectsIntersect(boundsInSectionLayer(sectionLayer), rect) || !drawStroke() ||
        !strokeColor())
        return;
    const QPointF s = startPointInSection(sectionLayer);
    const PainterStateGuard saved(painter);
    BezierPath path = sectionSegment(s, endPointInSection(sectionLayer), std::max(strokeWidth(), 2.0));
    path.setLineWidth(strokeWidth());
    zqSetStrokeColorLighter(painter, *strokeColor(), lightness);
    path.stroke(painter);
    const std::optional<QString> name = sectionName(*this, *sectionLayer);
    if (!name)
        return;
    const QFont font = sectionLayer->namesFont();
    const QSizeF text = PointText::metrics(font).size(Qt::TextSingleLine, *name);
    PointText::setFont(painter, font);
    // A pen of its own in the line's colour: the painter's may draw nothing (no style).
    painter.setPen(QPen(painter.pen().color()));
    painter.translate(s);
    // Upward on the sheet: y grows upward on a section canvas, downward on a plain image.
    const bool yUp = painter.worldTransform().determinant() < 0;
    painter.rotate(yUp ? 90 : -90);
    QRectF where(QPointF(0, 0), text);
    if (yUp) {
        painter.scale(1, -1);
        where.moveTop(-text.height());
    }
    painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *name);
}

void QVPosition::drawSelectionIndicationForView(QPainter &painter, QVShapeView *view)
{
    if (view && view == this->view()) {
        drawHandlesWithColor(painter, colorForSelectionIndication(), view);
        return;
    }
    QVShapeSectionLayer *sectionLayer = sectionLayerOf(view);
    if (!sectionLayer)
        return;
    const QColor color = colorForSelectionIndication().toQColor();
    for (const QPointF &end : {startPointInSection(sectionLayer), endPointInSection(sectionLayer)})
        painter.fillRect(handleRectForPoint(end, view), color);
}

QVShape *QVPosition::objectUnderMousePoint(const QPointF &point, bool, QVShapeSectionLayer *sectionLayer)
{
    if (!sectionLayer)
        return nullptr;
    const double grow = std::max(strokeWidth(), 3.0);
    const QRectF area =
        insetRect(spanned(startPointInSection(sectionLayer), endPointInSection(sectionLayer)), -grow, -grow);
    return pointInRect(point, area) ? this : nullptr;
}

void QVPosition::mouseDown(const QPointF &point, QVShapeView *view)
{
    QVShapeSectionLayer *sectionLayer = sectionLayerOf(view);
    if (!sectionLayer) {
        QVLabelledShape<QVLineShape>::mouseDown(point, view);
        return;
    }
    QVDragState::setMouseWasDragged(false);
    const QPointF s = startPointInSection(sectionLayer), e = endPointInSection(sectionLayer);
    const QRectF startSquare = handleRectForPoint(s, view);
    // Seen end-on, a mapped position has no end to grab: it moves whole, from where the mouse
    // went down (not from an anchor an earlier gesture left).
    const bool endOn = _mappoints && pointInRect(e, startSquare);
    int state = 0;
    if (!endOn && pointInRect(point, startSquare))
        state = 1;
    else if (!endOn && pointInRect(point, handleRectForPoint(e, view)))
        state = 2;
    QVDragState::setDragState(state);
    const QPointF snapped = view->snapPoint(point);
    if (state == 0) {
        QVDragState::setDragAnchor(snapped);
        return;
    }
    // The grabbed end jumps to the snapped point at once.
    QVDragState::setDragAnchor(state == 1 ? s : e);
    repaint();
    mouseDragged(snapped, false, view);
}

void QVPosition::mouseDragged(const QPointF &point, bool constrain, QVShapeView *view)
{
    QVShapeSectionLayer *sectionLayer = sectionLayerOf(view);
    if (!sectionLayer) {
        QVLabelledShape<QVLineShape>::mouseDragged(point, constrain, view);
        return;
    }
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = view->snapPoint(point);
    const QPointF delta = snapped - QVDragState::dragAnchor();
    QVDragState::setDragAnchor(snapped);
    if (isLocked())
        return;
    const int state = QVDragState::dragState();
    if (!_mappoints || state == 0) {
        // Without Shift a position only changes its height in a section.
        if (QVShapeDocument *owner = qvdocument())
            owner->offsetSelectionByX(constrain ? delta.x() : 0, delta.y(), view);
        return;
    }
    const bool atEnd = state == 2;
    const QString &z = atEnd ? MapEndZKey : MapStartZKey;
    setInfoNumber(numberForKey(z) + delta.y(), z);
    if (!constrain)
        return;
    const QString &along =
        sectionLayer->isFront() ? (atEnd ? MapEndXKey : MapStartXKey) : (atEnd ? MapEndYKey : MapStartYKey);
    const double dx = sectionLayer->isReversed() ? -delta.x() : delta.x();
    setInfoNumber(numberForKey(along) + dx, along);
}
