// The drawing side of QVTextfield: background box and one line of text at the draw point, turned
// with the field, upright in either orientation of the world.
#include "text/QVTextfield.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/PainterStateGuard.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVToolDefaults.h"

#include <QPainter>

void QVTextfield::draw(QPainter &painter)
{
    // The base's own box, called by name: its draw() would come back here through drawLighter.
    if (_isCreating) {
        QVShape::drawLighter(painter, 1.0f);
        return;
    }
    if (_drawFill && _fillColor && _path) {
        zqSetFillColorLighter(painter, *_fillColor, 1.0);
        _path->fill(painter);
    }
    if (_attributes && _drawStroke && !_editing && _strokeColor && text()) {
        zqSetStrokeColorLighter(painter, *_strokeColor, 1.0);
        drawText(painter, *_attributes);
    }
}

void QVTextfield::drawLighter(QPainter &painter, float lightness)
{
    if (_isCreating) {
        QVShape::drawLighter(painter, lightness);
        return;
    }
    if (_drawFill && _fillColor && _path) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        _path->fill(painter);
    }
    if (_drawStroke && !_editing && _strokeColor && text()) {
        // The painter carries the lighter colour; the stored attributes stay as they are.
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        drawText(painter, _attributes.value_or(QVariantMap()));
    }
}

void QVTextfield::drawText(QPainter &painter, const QVariantMap &attributes)
{
    const std::optional<QString> shown = text();
    if (!shown)
        return;
    const QRectF tb = textBounds();
    const PainterStateGuard saved(painter);
    painter.setFont(fontFromAttributes(attributes));
    painter.translate(_drawPoint);
    if (_rotation != 0)
        painter.rotate(isFlipped() ? _rotation : 360 - _rotation);
    // Text is laid out downward; on a y-up canvas the box runs upward from the draw point.
    QRectF where(0, 0, tb.width(), tb.height());
    if (painter.worldTransform().determinant() < 0) {
        painter.scale(1, -1);
        where.moveTop(-tb.height());
    }
    painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *shown);
}

void QVTextfield::mouseUp(const QPointF &)
{
    // Still creating: the canvas opens a new field for editing at the mouse-up.
    QVDragState::setDragState(0);
}

void QVTextfield::initWithDefaults()
{
    QVShape::initWithDefaults();
    _text = QString();
    _attributes = QVariantMap{{kFontAttribute, defaultFont()}};
    _alignment = qint64(QVToolDefaults::textAlignment());
    _isCreating = true;
}

void QVTextfield::startEditingInQVView(QVShapeView *view, const QPointF &)
{
    if (!view)
        return;
    QRectF frame = box();
    if (_isCreating) {
        // A click without a drag still gets room to type.
        if (frame.width() < 2)
            frame.adjust(-12, 0, 25 - 12 - frame.width(), 0);
        if (frame.height() < 2)
            frame.adjust(0, -10, 0, 20 - 10 - frame.height());
        setSize(frame.size());
        setLocation(frame.topLeft());
    } else {
        findBoundsIfNeeded();
        const QRectF outline = bounds();
        frame = QRectF(QPointF(), size());
        frame.moveCenter(outline.center());
        frame.adjust(-6, -5, 6, 5);
    }
    const std::shared_ptr<QVFieldEditor> editor = view->makeFieldEditor(QVFieldEditor::LineField, frame);
    if (!editor)
        return;
    editor->setFrame(frame);
    editor->setText(_text.value_or(QString()));
    editor->setFont(font().value_or(labelFontOfSize(12)));
    editor->setAlignment(int(_alignment));
    editor->setTextColor(strokeColor().value_or(Color()));
    editor->setDelegate([view] { view->endEditing(); });
    _isCreating = false;
    _editing = true;
    view->setEditingField(this, editor);
    repaint();
}

void QVTextfield::endEditingInQVView(QVShapeView *view)
{
    if (!view)
        return;
    if (QVFieldEditor *editor = view->fieldEditor()) {
        const QString text = editor->text();
        if (_text.value_or(QString()) != text)
            setText(text);
        const QFont typed = editor->font();
        if (font() != typed)
            setFont(typed);
        editor->setDelegate(nullptr);
    }
    view->removeFieldEditor();
    _editing = false;
    updateDrawPoint();
    repaint();
}
