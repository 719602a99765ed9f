// The drawing side of QVTextfield: background box and one line of text at the draw point, turned
// with the field, upright in either orientation of the world.
#include "text/QVTextfield.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/PainterStateGuard.h"
#include "platform/PointText.h"
#include "platform/StyledTextDocument.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVTextarea.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <utility>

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

void QVTextfield::drawShownText(QPainter &painter, const QVariantMap &attributes, const QString &text)
{
    // The line that was measured, breaks and all.
    const QString shown = shownLine(text);
    const QRectF tb = textBoundsOf(shown);
    const PainterStateGuard saved(painter);
    painter.setFont(cachedDeviceFont(attributes, painter.device()));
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

QFont QVTextfield::cachedDeviceFont(const QVariantMap &attributes, const QPaintDevice *device) const
{
    const QFont font = cachedFontFromAttributes(attributes);
    const int dpi = device ? device->logicalDpiY() : 0;
    TextCache &cache = _textCache;
    if (cache.deviceDpi != dpi || cache.deviceSource != font) {
        cache.deviceFont = PointText::fontFor(font, device);
        cache.deviceSource = font;
        cache.deviceDpi = dpi;
    }
    return cache.deviceFont;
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
    init();
    initWithTextToolDefaults(*this);
    _text = QString();
    _attributes = QVariantMap{{kFontAttribute, defaultFont()}};
    _alignment = qint64(QVToolDefaults::textAlignment());
}

void QVTextfield::initWithTextToolDefaults(QVShape &shape)
{
    // Only the tool's flags and colours: the width and dash the drawing tools share are not the
    // text's, and a circuit field would stroke its box with them.
    const int type = shape.typeForDefaultInit();
    shape.setDrawStroke(QVToolDefaults::drawStrokeForSymbolTool(false));
    shape.setStrokeColor(QVToolDefaults::strokeColorForType(type));
    shape.setDrawFill(QVToolDefaults::drawFillForSymbolTool(false));
    shape.setFillColor(QVToolDefaults::fillColorForType(type));
    shape.setIsCreating(true);
}

QRectF QVTextfield::makeMinInitialSize(const QRectF &box)
{
    QRectF made = box;
    if (made.width() < 25) {
        if (made.width() < 2)
            made.moveLeft(made.x() - 12);
        made.setWidth(25);
    }
    if (made.height() < 20) {
        if (made.height() < 2)
            made.moveTop(made.y() - 10);
        made.setHeight(20);
    }
    return made;
}

QRectF QVTextfield::rectForEditing()
{
    if (_isCreating) {
        const QRectF made = makeMinInitialSize(box());
        setSize(made.size());
        setLocation(made.topLeft());
        return made;
    }
    QRectF frame(QPointF(), size());
    frame.moveCenter(bounds().center());
    const QSizeF grown = QVFieldEditor::FrameGrowth;
    return frame.adjusted(-grown.width(), -grown.height(), grown.width(), grown.height());
}

void QVTextfield::repaintAfterEditing()
{
    repaintAfterEditing(*this);
}

void QVTextfield::repaintAfterEditing(const QVShape &shape)
{
    QRectF marked = shape.drawBounds();
    if (shape.rotation() != 0) {
        const double side = std::max(marked.width(), marked.height());
        marked = centerRectOnPoint(QRectF(0, 0, side, side), marked.center());
    }
    // The editor's frame around it too.
    const QSizeF grown = QVFieldEditor::FrameGrowth;
    if (QVShapeView *canvas = shape.view())
        canvas->setNeedsDisplayInRect(
            marked.adjusted(-grown.width(), -grown.height(), grown.width(), grown.height()));
}

void QVTextfield::startEditingInQVView(QVShapeView *view, const QPointF &)
{
    if (!view)
        return;
    if (!_isCreating)
        findBoundsIfNeeded();
    QRectF frame = rectForEditing();
    if (_isCreating) {
        // A new field has its box now; its editor lies around it from the start as it will while
        // the typing grows it, so that the frame and the text stay put at the first keystroke.
        _isCreating = false;
        frame = rectForEditing();
    }
    const std::shared_ptr<QVFieldEditor> editor = view->makeFieldEditor(QVFieldEditor::LineField, frame);
    if (!editor)
        return;
    editor->setFrame(frame);
    editor->setText(text().value_or(QString()));
    editor->setFont(fontFromAttributes(_attributes.value_or(QVariantMap())));
    editor->setAlignment(int(_alignment));
    editor->setTextColor(strokeColor().value_or(Color()));
    _editorOpenedWith = editor->attributedString()->toHtml();
    _textBeforeEditing = text();
    editor->setDelegate([view] { view->endEditing(); });
    QVFieldEditor *changed = editor.get();
    // The field may go while its editor is open (its layer deleted): typing then changes nothing.
    const std::weak_ptr<QVShape> owner = weak_from_this();
    editor->setChangeDelegate([this, owner, owned = !owner.expired(), changed] {
        if (!owned || !owner.expired())
            controlTextDidChange(*changed);
    });
    view->setEditingField(this, editor);
    _isCreating = false;
    _editing = true;
    repaint();
}

void QVTextfield::controlTextDidChange(QVFieldEditor &editor)
{
    const QString typed = editor.text();
    if (_text != typed)
        setText(typed);
    updateDrawPoint();
    editor.setFrame(rectForEditing());
}

namespace
{

// What a run of the editor looks like as a field: its font with the underline, and its own
// colour when it has one.
struct RunStyle {
    QFont font;
    std::optional<Color> color;
    bool operator==(const RunStyle &other) const
    {
        return font.family() == other.font.family() && font.pointSizeF() == other.font.pointSizeF() &&
               font.weight() == other.font.weight() && font.italic() == other.font.italic() &&
               font.underline() == other.font.underline() && color == other.color;
    }
};

struct StyledRun {
    QString text;
    RunStyle style;
};

// The text of the editor's lines with the breaks they were opened with: a break goes with the
// run after it, so that a leading one stays too.
QList<StyledRun> runsOf(const QTextDocument &document)
{
    QList<StyledRun> runs;
    QString breaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            breaks += QVFieldEditor::breakBefore(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            RunStyle style{format.font().resolve(document.defaultFont()), std::nullopt};
            if (format.hasProperty(QTextFormat::ForegroundBrush) &&
                format.foreground().style() != Qt::NoBrush)
                style.color = Color::fromQColor(format.foreground().color());
            const QString text = std::exchange(breaks, QString()) + fragment.text();
            if (!runs.isEmpty() && runs.last().style == style)
                runs.last().text += text;
            else
                runs.append({text, style});
        }
    }
    if (breaks.isEmpty())
        return runs;
    if (runs.isEmpty())
        runs.append(
            {breaks, RunStyle{document.begin().charFormat().font().resolve(document.defaultFont()), {}}});
    else
        runs.last().text += breaks;
    return runs;
}

} // namespace

std::optional<QVTextfield::TypedStyle> QVTextfield::firstTypedStyle(const QVFieldEditor &editor)
{
    const std::unique_ptr<QTextDocument> typed = editor.attributedString();
    const QList<StyledRun> runs = runsOf(*typed);
    if (runs.isEmpty())
        return std::nullopt;
    return TypedStyle{runs.first().style.font, runs.first().style.color};
}

bool QVTextfield::editorUnchanged(const QVFieldEditor &editor) const
{
    return editor.attributedString()->toHtml() == _editorOpenedWith;
}

QVFieldEditor *QVTextfield::stopEditing(QVShapeView &view)
{
    _editing = false;
    QVFieldEditor *editor = view.fieldEditor();
    if (editor) {
        editor->setDelegate(nullptr);
        editor->setChangeDelegate(nullptr);
    }
    return editor;
}

void QVTextfield::endEditingInQVView(QVShapeView *view)
{
    if (!view)
        return;
    QVFieldEditor *editor = stopEditing(*view);
    // A field whose creation was undone or whose layer went takes nothing back.
    QVShapeContainer *owner = container();
    if (!editor || !owner || !owner->containsObject(this)) {
        view->removeFieldEditor();
        return;
    }
    if (editorUnchanged(*editor)) {
        // Typing undone by hand gives back the text as it was, breaks and all.
        if (text() != _textBeforeEditing)
            setText(_textBeforeEditing);
        view->removeFieldEditor();
        updateDrawPoint();
        repaintAfterEditing();
        return;
    }
    const std::unique_ptr<QTextDocument> typed = editor->attributedString();
    const QList<StyledRun> runs = runsOf(*typed);
    if (runs.size() > 1) {
        // Mixed styling: only a text area holds it.
        TextAttributes base;
        base.alignment = textAlignmentFor(_alignment);
        StyledText styled;
        for (const StyledRun &run : runs) {
            TextAttributes attributes = base;
            attributes.fontFamily = run.style.font.family();
            attributes.fontSize = run.style.font.pointSizeF() > 0 ? run.style.font.pointSizeF() : 12;
            attributes.bold = run.style.font.weight() > QFont::Medium;
            attributes.italic = run.style.font.italic();
            attributes.color = run.style.color ? run.style.color : std::optional<Color>(editor->textColor());
            styled.append(run.text, attributes);
        }
        const std::shared_ptr<QVShape> area = convertToTextAreaInContainer(owner);
        if (auto *made = dynamic_cast<QVTextarea *>(area.get())) {
            made->setText(styled);
            // The box was grown for the plain text; an area wraps and clips to its box, so a
            // wider styled run would vanish from the line. The box grows about its centre.
            QTextDocument layout;
            PointText::layOutInPoints(layout);
            StyledTextDocument::fill(layout, styled);
            const QSizeF needed = layout.size();
            const QRectF box(made->location(), made->size());
            if (needed.width() > box.width() || needed.height() > box.height()) {
                QRectF grown(QPointF(), QSizeF(std::max(box.width(), std::ceil(needed.width())),
                                               std::max(box.height(), std::ceil(needed.height()))));
                grown.moveCenter(box.center());
                made->setSize(grown.size());
                made->setLocation(grown.topLeft());
            }
        }
        view->removeFieldEditor();
        return;
    }
    const QString plain = runs.isEmpty() ? QString() : runs.first().text;
    if (_text != plain)
        setText(plain);
    if (!runs.isEmpty()) {
        QFont typedFont = runs.first().style.font;
        const bool underlined = typedFont.underline();
        typedFont.setUnderline(false);
        if (font() != typedFont)
            setFont(typedFont);
        if (const std::optional<Color> color = runs.first().style.color; color && strokeColor() != color)
            setStrokeColor(color);
        if (underlined != (_attributes && _attributes->value(kUnderlineStyleAttribute).toInt() != 0))
            toggleUnderline();
    }
    view->removeFieldEditor();
    updateDrawPoint();
    repaintAfterEditing();
}
