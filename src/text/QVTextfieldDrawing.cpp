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
#include <QPaintDevice>
#include <QTextLayout>

#include <cmath>

// The line drawText lays out for one aligned line: the painter's font, default options but the
// direction and left alignment, a line too wide to wrap, at the origin.
struct QVTextfield::KeptLine {
    KeptLine(const QString &text, const QFont &font) : text(text), font(font), layout(text, font) {}
    QString text;
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    double scale = 0;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    QTextLayout layout;
    double width = 0;
    double height = 0;
};

namespace
{
// drawText changes or breaks text with these (line and paragraph breaks, tabs, returns, length
// variants), counts trailing spaces its own way and draws decorations after the whole text;
// those texts and fonts go through it.
bool drawTextLaysOutAsIs(const QString &text, const QFont &font)
{
    if (text.isEmpty() || text.back().isSpace() || font.underline() || font.overline() || font.strikeOut())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return true;
}
} // namespace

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
    if (_attributes && _drawStroke && !_editing && _strokeColor)
        if (const std::optional<QString> shown = text()) {
            zqSetStrokeColorLighter(painter, *_strokeColor, 1.0);
            drawShownText(painter, *_attributes, *shown);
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
    if (_drawStroke && !_editing && _strokeColor)
        if (const std::optional<QString> shown = text()) {
            // The painter carries the lighter colour; the stored attributes stay as they are.
            zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
            drawShownText(painter, _attributes.value_or(QVariantMap()), *shown);
        }
}

void QVTextfield::drawText(QPainter &painter, const QVariantMap &attributes)
{
    if (const std::optional<QString> shown = text())
        drawShownText(painter, attributes, *shown);
}

void QVTextfield::drawShownText(QPainter &painter, const QVariantMap &attributes, const QString &shown)
{
    const QRectF tb = textBoundsOf(shown);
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
    const KeptLine *kept = painter.isActive() ? keptLine(painter, shown) : nullptr;
    if (!kept) {
        painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        return;
    }
    // What drawText(where, flags, text) does with its own layout, step by step: nothing without
    // a pen, the line centred on the unrounded line height, clipped only when it overflows.
    if (painter.pen().style() == Qt::NoPen)
        return;
    const QRectF drawn(where.x(), where.y() + (where.height() - kept->height) / 2, kept->width, kept->height);
    const bool clip = !where.contains(drawn);
    if (clip) {
        painter.save();
        painter.setClipRect(where, Qt::IntersectClip);
    }
    kept->layout.lineAt(0).draw(&painter, drawn.topLeft());
    if (clip)
        painter.restore();
}

const QVTextfield::KeptLine *QVTextfield::keptLine(const QPainter &painter, const QString &text) const
{
    // Right to left, drawText aligns the line to the right edge; otherwise (left to right or, as
    // a painter starts, automatic) it keeps the direction for the line and draws it at the left.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if (direction == Qt::RightToLeft)
        return nullptr;
    const QFont &font = painter.font();
    const QPaintDevice *device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    const QTransform &transform = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(transform.determinant()));
    const std::shared_ptr<const KeptLine> &line = _textCache.line;
    if (line && line->text == text && line->dpiX == dpiX && line->dpiY == dpiY && line->scale == scale &&
        line->direction == direction && line->font == font)
        return line.get();
    if (!drawTextLaysOutAsIs(text, font)) {
        _textCache.line.reset();
        return nullptr;
    }
    auto made = std::make_shared<KeptLine>(text, font);
    made->dpiX = dpiX;
    made->dpiY = dpiY;
    made->scale = scale;
    made->direction = direction;
    QTextLayout &layout = made->layout;
    QTextOption option = layout.textOption();
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(0x01000000);
        first.setPosition(QPointF(0, 0));
        made->width = first.naturalTextWidth();
        made->height = first.ascent() + first.descent();
    }
    // One line or none: drawText is left to whatever else it may do.
    const bool oneLine = first.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine) {
        _textCache.line.reset();
        return nullptr;
    }
    _textCache.line = made;
    return made.get();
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
