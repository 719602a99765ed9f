/*
 * Keeps a styled text in a box and takes it through creation, typing, drawing, storage and
 * conversion to a text field. While creating, an area draws as a plain shape; opening the editor
 * ends that state and begins editing, during which the text is left out of the drawing because the
 * editor shows it. Closing the editor passes changed text to setText, which records the undo step.
 * Direct writes to _text record none, so the undoable changes go through editTextUndoably or
 * register a step themselves.
 */
#include "text/QVTextarea.h"

#include "database/FieldFormat.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQNote.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PainterStateGuard.h"
#include "platform/PointText.h"
#include "platform/StyledTextDocument.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextfield.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <optional>

// Text and width are the key under which the document was laid out, and drawText compares both
// before reusing it. The height is no part of the key, as it affects placement and clipping but
// not line breaks.
struct QVTextarea::Layout {
    StyledText text;
    double width = 0;
    QTextDocument document;
};

namespace
{
QVTextarea &asArea(QVShape &shape)
{
    // The cast is unchecked; it relies on the undo steps that use it being registered by an area
    // for itself.
    return static_cast<QVTextarea &>(shape);
}
} // namespace

QVTextarea::QVTextarea() = default;
QVTextarea::~QVTextarea() = default;

std::shared_ptr<QVShape> QVTextarea::newInstance() const
{
    return std::make_shared<QVTextarea>();
}

void QVTextarea::init()
{
    QVShape::init();
    _text = StyledText();
    _editing = false;
}

void QVTextarea::initWithDefaults()
{
    init();
    QVTextfield::initWithTextToolDefaults(*this);
}

void QVTextarea::initForAlgorithm()
{
    // The creating state is cleared so that text given afterwards is repainted and drawn as text.
    // The stroke switch must be on as well, or the text would not show.
    QVShape::init();
    _isCreating = false;
    _editing = false;
    _drawStroke = true;
    _drawFill = true;
    setDefaultColors();
    _text = StyledText();
}

void QVTextarea::setText(const StyledText &text)
{
    // The old text is copied into the undo step before the change. Undoing calls setText again,
    // which registers the opposite step and so provides redo.
    const StyledText old = _text;
    registerUndo([old](QVShape &shape) { asArea(shape).setText(old); });
    _text = text;
    // An area being created draws no text, so there is nothing to refresh.
    if (!_isCreating)
        repaint();
}

// Font, colour and alignment over the text

QFont QVTextarea::fontOfAttributes(const TextAttributes &attributes)
{
    // A family that gives no font falls back to the label font at the same size. Weight and slant
    // are applied afterwards, so they survive the fallback.
    QFont font = FieldFormat::fontWithName(attributes.fontFamily, attributes.fontSize)
                     .value_or(QVTextfield::labelFontOfSize(attributes.fontSize));
    font.setBold(attributes.bold);
    font.setItalic(attributes.italic);
    return font;
}

void QVTextarea::setFontOfAttributes(TextAttributes &attributes, const QFont &font)
{
    attributes.fontFamily = font.family();
    // QFont answers -1 for a font sized in pixels; the run then keeps the point size it had.
    if (font.pointSizeF() > 0)
        attributes.fontSize = font.pointSizeF();
    attributes.bold = font.bold();
    attributes.italic = font.italic();
}

// Builds a new text run by run and hands the edit a copy of each run's attributes, so an edit that
// sets just the colour keeps a mix of fonts. It records no undo and asks for no repaint; that is
// left to the callers.
void QVTextarea::editAttributes(const std::function<void(TextAttributes &)> &edit)
{
    StyledText edited;
    for (const TextRun &run : _text.runs()) {
        TextAttributes attributes = run.attributes;
        edit(attributes);
        edited.append(run.text, attributes);
    }
    _text = edited;
}

std::optional<QFont> QVTextarea::font() const
{
    // The text "A" gives no font; "AB" gives that of its first character, whatever the second one
    // has.
    if (_text.length() < 2)
        return std::nullopt;
    return fontOfAttributes(_text.attributesAt(0));
}

void QVTextarea::setFont(const QFont &font)
{
    if (_text.length() < 2)
        return;
    editAttributes([&font](TextAttributes &attributes) { setFontOfAttributes(attributes, font); });
}

void QVTextarea::changeFont(const QFont &font)
{
    // The box first, as every font change records it; then the text, so that one undo brings
    // back both (the font on its own would not come back).
    setSize(size());
    setLocation(location());
    editTextUndoably([&] { setFont(font); });
}

// The edit works straight on _text, so its result is set aside and the old text put back before
// setText runs; otherwise setText would record the edited text as the one to return to. An edit
// that changes nothing leaves no undo step.
void QVTextarea::editTextUndoably(const std::function<void()> &edit)
{
    const StyledText before = _text;
    edit();
    if (_text == before)
        return;
    const StyledText after = _text;
    _text = before;
    setText(after);
}

std::optional<Color> QVTextarea::textColor() const
{
    if (_text.length() >= 2)
        if (const std::optional<Color> first = _text.attributesAt(0).color)
            return first;
    return _strokeColor;
}

void QVTextarea::setStrokeColor(const std::optional<Color> &color)
{
    QVShape::setStrokeColor(color);
    // Clearing the shape's colour leaves the characters' own colours alone, so textColor may go on
    // answering the first character's.
    if (_text.length() >= 2 && color)
        editAttributes([&color](TextAttributes &attributes) { attributes.color = color; });
}

QVariant QVTextarea::getObjectForKey(const QString &key) const
{
    // Answered from the text rather than from the shape's stroke alone; an invalid variant means
    // there is no colour.
    if (key == StrokeColorProperty) {
        const std::optional<Color> color = textColor();
        return color ? QVariant::fromValue(*color) : QVariant();
    }
    if (key == QVTextfield::FontProperty) {
        const std::optional<QFont> own = font();
        return own ? QVariant(*own) : QVariant();
    }
    return QVShape::getObjectForKey(key);
}

bool QVTextarea::setObject(const QVariant &value, const QString &key)
{
    if (key != StrokeColorProperty && key != StrokeAlphaProperty)
        return QVShape::setObject(value, key);
    // Colouring the text is no undo step of its own: its runs come back as they were.
    const StyledText before = _text;
    const bool done = QVShape::setObject(value, key);
    // The comparison adds a step when the runs really changed. A one-character text, which
    // setStrokeColor does not recolour, adds none.
    if (_text != before)
        registerUndo([before](QVShape &shape) { asArea(shape).setText(before); });
    return done;
}

qint64 QVTextarea::alignment() const
{
    // An empty text has no first character to ask, so it counts as left aligned.
    return _text.isEmpty() ? QVTextfield::AlignLeft
                           : QVTextfield::alignmentFor(_text.attributesAt(0).alignment);
}

void QVTextarea::setAlignment(qint64 alignment)
{
    if (_text.isEmpty())
        return;
    const TextAlignment aligned = QVTextfield::textAlignmentFor(alignment);
    editAttributes([aligned](TextAttributes &attributes) { attributes.alignment = aligned; });
}

void QVTextarea::setAlignmentWithNumber(qint64 alignment)
{
    if (_text.isEmpty())
        return;
    // Paragraphs may differ: undo brings each back rather than the first one's alignment.
    editTextUndoably([&] { setAlignment(alignment); });
}

QRectF QVTextarea::plainBounds() const
{
    const QSizeF box = size();
    return QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
}

void QVTextarea::setWithShape(const QVShape &shape)
{
    // The area keeps its own lock through the copy: it is put aside here and set again at the end.
    const bool locked = isLocked();
    QVShape::setWithShape(shape);
    // Another area hands over its runs whole. A text field gives a plain string, and its alignment
    // has to follow the text because setAlignment ignores an empty one. A shape of any other kind
    // leaves the text as it was. The text is assigned directly, so no undo step is recorded for it
    // here.
    if (const auto *area = dynamic_cast<const QVTextarea *>(&shape)) {
        _text = area->_text;
    } else if (const auto *field = dynamic_cast<const QVTextfield *>(&shape)) {
        _text = StyledText(field->text().value_or(QString()));
        setAlignment(field->alignment());
    }
    setLocked(locked);
    _editing = false;
}

// Persistence

ZQXMLObjectPtr QVTextarea::xmlObject() const
{
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    xml->addChildWithIdent(AttributedTextTag)->setAttributedData(_text);
    // An empty text gets no extra elements even with the preference on, though its "atext" element
    // is still written.
    if (UserDefaults::standard().boolForKey(IncludePlainTextKey) && !_text.isEmpty())
        addPlainTextToXML(*xml);
    return xml;
}

void QVTextarea::addPlainTextToXML(ZQXMLObject &xml) const
{
    std::optional<QByteArray> picture;
    // Without a canvas there is nothing to make the picture with, and the plain text goes out
    // instead; a failed picture ends the same way after a log entry.
    if (QVShapeView *canvas = view()) {
        // Drawing asks nothing of the area that it would change.
        picture = canvas->pdfDataForShape(const_cast<QVTextarea *>(this));
        if (!picture)
            zqSystemLog(ImageFailedLog);
    }
    if (picture)
        xml.addChildWithIdent(ImageTag, ZQBase64Codec::encodeDataAsBase64(*picture));
    else
        ZQNote::addPlainTextToXML(xml, _text);
    StyledText::registerArchiveType();
    // If archiving fails, this element is left out and the rest of the XML is still written.
    if (const std::optional<QByteArray> archived = KeyedArchiver::archivedData(QVariant::fromValue(_text)))
        xml.addChildWithIdent(ArchivedTextTag, ZQBase64Codec::encodeDataAsBase64(*archived));
}

void QVTextarea::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVShape::initWithXMLObject(xml, container);
    // The first matching child wins and later ones are ignored; with none, the text stays as it
    // was.
    for (const ZQXMLObjectPtr &node : xml.children())
        if (node->ident() == AttributedTextTag) {
            _text = node->attributedData();
            break;
        }
    // An area that has been read is finished; left in the creating state, it would draw as a plain
    // shape without its text.
    _isCreating = false;
    _editing = false;
}

void QVTextarea::encodeWithCoder(KeyedArchiver &coder) const
{
    // Registered here too, so that archiving does not depend on start-up having done it.
    StyledText::registerArchiveType();
    QVShape::encodeWithCoder(coder);
    coder.encodeObject(QVariant::fromValue(_text), AttributedTextTag);
}

bool QVTextarea::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVShape::initWithCoder(coder))
        return false;
    const QVariant text = coder.decodeObjectForKey(AttributedTextTag);
    // A missing entry is accepted and becomes an empty text. An entry of another type fails the
    // read before _text is written.
    if (text.isValid() && text.metaType() != QMetaType::fromType<StyledText>()) {
        coder.failWithError(QStringLiteral("A text area holds no styled text."));
        return false;
    }
    _text = text.isValid() ? text.value<StyledText>() : StyledText();
    _editing = false;
    // Decoding can fail and still give an invalid variant, which looks like a missing entry, so
    // the coder's own state decides the answer.
    return !coder.failed();
}

// Drawing

void QVTextarea::draw(QPainter &painter)
{
    if (_isCreating) {
        // By name: the base's draw() would come back here.
        QVShape::drawLighter(painter, 1.0f);
        return;
    }
    // The background goes down first so that the text lies on top. It needs the fill switch, a
    // colour and a path; lacking one of them, it is left out and the text can still be drawn.
    if (_drawFill && _fillColor && _path) {
        zqSetFillColorLighter(painter, *_fillColor, 1.0);
        _path->fill(painter);
    }
    if (!_text.isEmpty() && _drawStroke && !_editing)
        drawText(painter);
}

void QVTextarea::drawLighter(QPainter &painter, float lightness)
{
    if (_isCreating) {
        QVShape::drawLighter(painter, lightness);
        return;
    }
    draw(painter);
    // Background and text wash out together.
    if (lightness < 1.0f && _path) {
        const PainterStateGuard wash(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, lightness));
        _path->fill(painter);
    }
}

void QVTextarea::drawText(QPainter &painter)
{
    const QRectF box(location(), size());
    // Comparing here means that the methods which change the text or the box need not drop the
    // layout themselves: a different text or a new width, which moves the line breaks, is noticed
    // at the next drawing.
    if (!_layout || _layout->text != _text || _layout->width != box.width()) {
        auto layout = std::make_shared<Layout>();
        layout->text = _text;
        layout->width = box.width();
        PointText::layOutInPoints(layout->document);
        StyledTextDocument::fill(layout->document, _text);
        layout->document.setTextWidth(box.width());
        _layout = layout;
    }
    const PainterStateGuard saved(painter);
    // The origin moves to the box's centre before the rotation, so the area turns about its centre
    // and not about a corner.
    painter.translate(box.center());
    // On an unflipped canvas the angle counts the other way: 30 becomes 330, the same turn in the
    // opposite direction.
    if (_rotation != 0)
        painter.rotate(isFlipped() ? _rotation : 360 - _rotation);
    // Laid out downward from the box's top edge, which is its largest y on a y-up canvas.
    if (painter.worldTransform().determinant() < 0)
        painter.scale(1, -1);
    // Goes from the centre back to the corner where the layout starts: for a box 200 wide and 50
    // high, by -100 and -25.
    painter.translate(-box.width() / 2, -box.height() / 2);
    // The layout has no height limit, so lines that run past the box are cut off here. Set after
    // the rotation, the clip turns with the box, and intersecting keeps any clip the painter
    // already had.
    painter.setClipRect(QRectF(0, 0, box.width(), box.height()), Qt::IntersectClip);
    _layout->document.drawContents(&painter);
}

// Editing

void QVTextarea::mouseUp(const QPointF &)
{
    QVDragState::setDragState(0);
}

void QVTextarea::startEditingInQVView(QVShapeView *view, const QPointF &)
{
    if (!view)
        return;
    QRectF frame;
    // The editor shows the text where the box will draw it.
    const QSizeF inset = _isCreating ? QSizeF(0, 0) : QVFieldEditor::FrameGrowth;
    if (_isCreating) {
        // A click without a drag still gets room to type.
        frame = QVTextfield::makeMinInitialSize(QRectF(location(), size()));
        // The enlarged frame is stored in the shape as well, so that the finished text is laid out
        // in the same room the editor offered.
        setSize(frame.size());
        setLocation(frame.topLeft());
    } else {
        frame = QRectF(QPointF(), size());
        frame.moveCenter(bounds().center());
        // The frame grows by the inset on each side and the editor is then given that same inset,
        // so the two cancel. With an inset of 4 by 3, for instance, a box of 100 by 40 gets a
        // frame of 108 by 46 whose inner area is again 100 by 40.
        frame.adjust(-inset.width(), -inset.height(), inset.width(), inset.height());
    }
    // Remembered until editing ends, because the clean-up depends on the kind of editor chosen now
    // and not on the zoom at that time.
    _editedZoomed = view->zoom() != 1;
    const int kind = _editedZoomed ? QVFieldEditor::RichTextView : QVFieldEditor::ScrollingRichText;
    const std::shared_ptr<QVFieldEditor> editor = view->makeFieldEditor(kind, frame);
    // Leaving here keeps _editing false, so the text is not hidden for an editor that did not
    // open.
    if (!editor)
        return;
    editor->setTextInset(inset);
    QTextDocument text;
    StyledTextDocument::fill(text, _text);
    editor->setAttributedString(text);
    // A new area has no characters to take a font from, so the editor must be told what to type
    // in.
    if (_isCreating)
        editor->setTypingFont(QVTextfield::defaultFont());
    view->setEditingField(this, editor);
    // Cleared after the steps above, as the inset, the frame and the typing font are all chosen by
    // it.
    _isCreating = false;
    _editing = true;
    repaint();
}

void QVTextarea::endEditingInQVView(QVShapeView *view)
{
    if (!view)
        return;
    // The text has to be read before removeFieldEditor below takes the editor away. When nothing
    // was typed, setText is skipped, so opening and closing an area leaves no undo step.
    if (QVFieldEditor *editor = view->fieldEditor()) {
        const StyledText typed = StyledTextDocument::fromDocument(*editor->attributedString());
        if (typed != _text)
            setText(typed);
    }
    view->removeFieldEditor();
    // The plain editor of a zoomed canvas took the rulers' place in the scroll view.
    if (_editedZoomed)
        if (auto *owner = dynamic_cast<QVDocument *>(qvdocument()))
            if (QVDocumentWindowSide *window = owner->windowSide())
                window->setupRulers();
    _editedZoomed = false;
    repaintAfterEditing();
    _editing = false;
}

void QVTextarea::repaintAfterEditing()
{
    QVTextfield::repaintAfterEditing(*this);
}

namespace
{

// The field takes the area's place on top of the container; value hands it the plain text.
std::shared_ptr<QVShape> replaceByField(QVTextarea &area, const std::shared_ptr<QVTextfield> &field,
                                        QVShapeContainer *container,
                                        const std::function<void(const QString &)> &value)
{
    // The order inside counts: initForAlgorithm gives the field a known start, setWithShape then
    // copies the area onto it, and value comes last, so the copy cannot overwrite the channel or
    // circuit string. The lambda captures by reference and is therefore valid only while this call
    // runs.
    return QVTextfield::replaceOnTop(area, field, container, [&] {
        field->initForAlgorithm();
        field->setWithShape(area);
        // The field keeps the area's alignment rather than centring.
        if (!area.text().isEmpty()) {
            field->setAlignment(QVTextfield::alignmentFor(area.text().attributesAt(0).alignment));
            // The alignment was set after the area was copied, so the point the text is drawn from
            // has to be worked out again.
            field->updateDrawPoint();
        }
        if (value)
            value(area.text().string());
    });
}

} // namespace

std::shared_ptr<QVShape> QVTextarea::convertToTextfieldInContainer(QVShapeContainer *container)
{
    // The empty function skips the value step; a plain field has no channel or circuit string to
    // set.
    return replaceByField(*this, std::make_shared<QVTextfield>(), container, {});
}

std::shared_ptr<QVShape> QVTextarea::convertToChannelFieldInContainer(QVShapeContainer *container)
{
    auto channel = std::make_shared<QVChannelTextField>();
    // The lambda uses the typed pointer because the helper knows the field only as a QVTextfield;
    // both point to the same object.
    return replaceByField(*this, channel, container,
                          [&channel](const QString &text) { channel->setChannelString(text); });
}

std::shared_ptr<QVShape> QVTextarea::convertToCircuitFieldInContainer(QVShapeContainer *container)
{
    auto circuit = std::make_shared<QVCircuitTextField>();
    // The area's whole text is handed over as one plain string, so the attributes of its separate
    // runs do not travel with it.
    return replaceByField(*this, circuit, container,
                          [&circuit](const QString &text) { circuit->setCircuitString(text); });
}
