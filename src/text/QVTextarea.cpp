#include "text/QVTextarea.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PainterStateGuard.h"
#include "platform/StyledTextDocument.h"
#include "platform/UndoGuards.h"
#include "shapes/QVDragState.h"
#include "shapes/QVFieldEditor.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeView.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextfield.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <optional>

namespace
{
QVTextarea &asArea(QVShape &shape)
{
    return static_cast<QVTextarea &>(shape);
}
} // namespace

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
    QVShape::initWithDefaults();
    _text = StyledText();
    _editing = false;
}

void QVTextarea::setText(const StyledText &text)
{
    const StyledText old = _text;
    registerUndo([old](QVShape &shape) { asArea(shape).setText(old); });
    _text = text;
    if (!_isCreating)
        repaint();
}

void QVTextarea::setWithShape(const QVShape &shape)
{
    const bool locked = isLocked();
    QVShape::setWithShape(shape);
    if (const auto *area = dynamic_cast<const QVTextarea *>(&shape))
        _text = area->_text;
    else if (const auto *field = dynamic_cast<const QVTextfield *>(&shape))
        _text = StyledText(field->text().value_or(QString()));
    setLocked(locked);
    _editing = false;
}

ZQXMLObjectPtr QVTextarea::xmlObject() const
{
    ZQXMLObjectPtr xml = QVShape::xmlObject();
    xml->addChildWithIdent(AttributedTextTag)->setAttributedData(_text);
    return xml;
}

void QVTextarea::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVShape::initWithXMLObject(xml, container);
    for (const ZQXMLObjectPtr &node : xml.children())
        if (node->ident() == AttributedTextTag) {
            _text = node->attributedData();
            break;
        }
    _isCreating = false;
    _editing = false;
}

void QVTextarea::encodeWithCoder(KeyedArchiver &coder) const
{
    StyledText::registerArchiveType();
    QVShape::encodeWithCoder(coder);
    coder.encodeObject(QVariant::fromValue(_text), AttributedTextTag);
}

bool QVTextarea::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVShape::initWithCoder(coder))
        return false;
    const QVariant text = coder.decodeObjectForKey(AttributedTextTag);
    if (text.isValid() && text.metaType() != QMetaType::fromType<StyledText>()) {
        coder.failWithError(QStringLiteral("A text area holds no styled text."));
        return false;
    }
    _text = text.isValid() ? text.value<StyledText>() : StyledText();
    _editing = false;
    return !coder.failed();
}

void QVTextarea::draw(QPainter &painter)
{
    drawLighter(painter, 1.0f);
}

void QVTextarea::drawLighter(QPainter &painter, float lightness)
{
    if (_isCreating) {
        // By name: the base's draw() would come back here.
        QVShape::drawLighter(painter, lightness);
        return;
    }
    if (_drawFill && _fillColor && _path) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        _path->fill(painter);
    }
    if (!_text.isEmpty() && _drawStroke && !_editing)
        drawText(painter);
    if (lightness < 1.0f && _path) {
        const PainterStateGuard wash(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 1 - lightness));
        _path->fill(painter);
    }
}

void QVTextarea::drawText(QPainter &painter)
{
    QTextDocument layout;
    StyledTextDocument::fill(layout, _text);
    const QRectF box(location(), size());
    layout.setTextWidth(box.width());
    const PainterStateGuard saved(painter);
    painter.translate(box.center());
    if (_rotation != 0)
        painter.rotate(isFlipped() ? _rotation : 360 - _rotation);
    // Laid out downward from the box's top edge, which is its largest y on a y-up canvas.
    double top = -box.height() / 2;
    if (painter.worldTransform().determinant() < 0) {
        painter.scale(1, -1);
    }
    painter.translate(-box.width() / 2, top);
    painter.setClipRect(QRectF(0, 0, box.width(), box.height()), Qt::IntersectClip);
    layout.drawContents(&painter);
}

void QVTextarea::mouseUp(const QPointF &)
{
    QVDragState::setDragState(0);
}

void QVTextarea::startEditingInQVView(QVShapeView *view, const QPointF &)
{
    if (!view)
        return;
    QRectF frame(location(), size());
    if (_isCreating && (frame.width() < 25 || frame.height() < 20)) {
        // A click without a drag still gets room to type.
        frame.setSize(QSizeF(std::max(frame.width(), 25.0), std::max(frame.height(), 20.0)));
        setSize(frame.size());
    }
    const int kind = view->zoom() != 1 ? QVFieldEditor::RichTextView : QVFieldEditor::ScrollingRichText;
    const std::shared_ptr<QVFieldEditor> editor = view->makeFieldEditor(kind, frame);
    if (!editor)
        return;
    QTextDocument text;
    StyledTextDocument::fill(text, _text);
    editor->setAttributedString(text);
    if (_isCreating)
        editor->setTypingFont(QVTextfield::labelFontOfSize(12));
    view->setEditingField(this, editor);
    _isCreating = false;
    _editing = true;
    repaint();
}

void QVTextarea::endEditingInQVView(QVShapeView *view)
{
    if (!view)
        return;
    if (QVFieldEditor *editor = view->fieldEditor()) {
        const StyledText typed = StyledTextDocument::fromDocument(*editor->attributedString());
        if (typed != _text)
            setText(typed);
    }
    view->removeFieldEditor();
    _editing = false;
    repaint();
}

namespace
{

// The field takes the area's place on top of the container; value hands it the plain text.
std::shared_ptr<QVShape> replaceByField(QVTextarea &area, const std::shared_ptr<QVTextfield> &field,
                                        QVShapeContainer *container,
                                        const std::function<void(const QString &)> &value)
{
    return QVTextfield::replaceOnTop(area, field, container, [&] {
        field->initForAlgorithm();
        field->setWithShape(area);
        // The field keeps the area's alignment rather than centring.
        if (!area.text().isEmpty()) {
            field->setAlignment(QVTextfield::alignmentFor(area.text().attributesAt(0).alignment));
            field->updateDrawPoint();
        }
        if (value)
            value(area.text().string());
    });
}

} // namespace

std::shared_ptr<QVShape> QVTextarea::convertToTextfieldInContainer(QVShapeContainer *container)
{
    return replaceByField(*this, std::make_shared<QVTextfield>(), container, {});
}

std::shared_ptr<QVShape> QVTextarea::convertToChannelFieldInContainer(QVShapeContainer *container)
{
    auto channel = std::make_shared<QVChannelTextField>();
    return replaceByField(*this, channel, container,
                          [&channel](const QString &text) { channel->setChannelString(text); });
}

std::shared_ptr<QVShape> QVTextarea::convertToCircuitFieldInContainer(QVShapeContainer *container)
{
    auto circuit = std::make_shared<QVCircuitTextField>();
    return replaceByField(*this, circuit, container,
                          [&circuit](const QString &text) { circuit->setCircuitString(text); });
}
