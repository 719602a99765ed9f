// The drawing side of QVInfoTextField: the fill (the frame's or the box's), the owner's value,
// then the frame in the text colour blended toward white.
#include "text/QVInfoTextField.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/Geometry.h"
#include "platform/UndoGuards.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextFields.h"

#include <QPainter>

void QVInfoTextField::draw(QPainter &painter)
{
    drawWithLightness(painter, 1.0f, 0.5f);
}

void QVInfoTextField::drawLighter(QPainter &painter, float lightness)
{
    drawWithLightness(painter, lightness, lightness);
}

void QVInfoTextField::drawWithLightness(QPainter &painter, float lightness, float frameLightness)
{
    if (_isCreating) {
        // By name: the base's draw() would come back here through drawLighter.
        QVShape::drawLighter(painter, 1.0f);
        return;
    }
    const bool framed = usesStylePath() && _stylepath;
    const std::optional<BezierPath> &outline = framed ? _stylepath : _path;
    if (_drawFill && _fillColor && outline) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        outline->fill(painter);
    }
    if (_attributes && _drawStroke && !_editing && _strokeColor)
        if (const std::optional<QString> shown = text()) {
            zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
            drawShownText(painter, *_attributes, *shown);
        }
    if (!_strokeColor)
        return;
    std::optional<BezierPath> frame;
    if (framed && _drawStroke)
        frame = _stylepath;
    else if (_fieldstyle == Rectangle)
        frame = _path;
    if (!frame)
        return;
    zqSetStrokeColorLighter(painter, *_strokeColor, frameLightness);
    frame->setLineWidth(hexcircleWidth());
    frame->stroke(painter);
}

QRectF QVInfoTextField::drawExtent() const
{
    const QRectF own = drawBounds();
    if (_fieldstyle <= 0)
        return own;
    const std::optional<BezierPath> &frame = usesStylePath() ? _stylepath : _path;
    return frame ? unionRect(own, insetRect(frame->bounds(), -3, -3)) : own;
}

// Dragging

void QVInfoTextField::mouseDown(const QPointF &point, QVShapeView *)
{
    QVDragState::setMouseWasDragged(false);
    QVDragState::setDragState(0);
    QVDragState::setDragAnchor(point);
}

void QVInfoTextField::mouseDragged(const QPointF &point, bool, QVShapeView *)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF delta = point - QVDragState::dragAnchor();
    QVDragState::setDragAnchor(point);
    if (_locked)
        return;
    auto *document = dynamic_cast<QVDocument *>(qvdocument());
    QVDocumentSelection *selection = document ? document->selectionManager() : nullptr;
    if (!selection || selection->selectionCount() == 1) {
        offsetLocationByX(delta.x(), delta.y());
        return;
    }
    // The selection moves a label whose owner is selected too once, with its owner.
    selection->offsetSelectionByX(delta.x(), delta.y(), view());
}

// In-place editing

void QVInfoTextField::controlTextDidChange(QVFieldEditor &editor)
{
    // The owner takes the text once, when editing ends: one step to undo.
    editor.setFrame(rectForEditing());
}

void QVInfoTextField::endEditingInQVView(QVShapeView *view)
{
    if (!view)
        return;
    QVFieldEditor *editor = stopEditing(*view);
    // A label whose owner left the plot takes nothing back.
    QVShape *owner = infoProvider();
    if (!editor || !owner || !owner->container() || !owner->container()->containsObject(owner)) {
        view->removeFieldEditor();
        return;
    }
    if (!editorUnchanged(*editor)) {
        UndoGroup step(undoManager());
        const QString typed = editor->text();
        if (text().value_or(QString()) != typed)
            setText(typed);
        if (const std::optional<TypedStyle> style = firstTypedStyle(*editor)) {
            const std::optional<QFont> current = font();
            if (!current || *current != style->font)
                changeFont(style->font);
            if (style->color && style->color != _strokeColor) {
                // This label's own colour is recorded here; the rest of the key record theirs.
                const std::optional<Color> old = _strokeColor;
                registerUndo([old](QVShape &shape) { shape.setStrokeColor(old); });
                setObject(QVariant::fromValue(*style->color), StrokeColorProperty);
            }
        }
    }
    view->removeFieldEditor();
    updateDrawPoint();
    repaintAfterEditing();
}
