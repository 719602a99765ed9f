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
#include <QTextLayout>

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
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (!laysOutAsOneLine(*shown)) {
        painter.drawText(where, flags, *shown);
        return;
    }
    // As drawText(where, flags, text) draws, from a layout kept between draws.
    if (painter.pen().style() == Qt::NoPen)
        return;
    const QTextLine line = laidOutText(painter, *shown).lineAt(0);
    const double yoff = (where.height() - line.height()) / 2;
    if (!where.contains(QRectF(where.x(), where.y() + yoff, line.naturalTextWidth(), line.height())))
        painter.setClipRect(where, Qt::IntersectClip);
    line.draw(&painter, QPointF(where.x(), where.y() + yoff));
}

bool QVTextfield::laysOutAsOneLine(const QString &text)
{
    // Line breaks, tabs and other controls draw through drawText, which knows what to do with
    // them; an empty text draws nothing.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

const QTextLayout &QVTextfield::laidOutText(QPainter &painter, const QString &text) const
{
    TextCache &cache = _textCache;
    // The painter's font is already resolved for its device; the resolution is part of the key
    // because glyph advances follow it.
    const QFont font = painter.font();
    const QPaintDevice *device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    if (cache.layout && cache.laidOutText == text && cache.laidOutFont == font && cache.dpiX == dpiX &&
        cache.dpiY == dpiY && cache.direction == painter.layoutDirection())
        return *cache.layout;
    auto layout = std::make_shared<QTextLayout>(text, font);
    // The options drawText lays a line out with: left aligned (it places the line itself), the
    // painter's direction, trailing spaces counted.
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    cache.layout = std::move(layout);
    cache.laidOutText = text;
    cache.laidOutFont = font;
    cache.dpiX = dpiX;
    cache.dpiY = dpiY;
    cache.direction = painter.layoutDirection();
    return *cache.layout;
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
