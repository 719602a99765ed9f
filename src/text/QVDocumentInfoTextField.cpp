/*
 * Shows one entry of the document's information and writes edits back to it. The field stores only
 * the entry's key: text() looks the value up each time, so several fields with one key agree.
 * Typing writes straight to the document, and the end of editing turns the whole change into one
 * undo step. The _updating flag keeps the field from answering notices of its own writing.
 */
#include "text/QVDocumentInfoTextField.h"

#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "text/QVTitleBlock.h"

#include <QScopedValueRollback>

#include <utility>

std::shared_ptr<QVShape> QVDocumentInfoTextField::newInstance() const
{
    return std::make_shared<QVDocumentInfoTextField>();
}

void QVDocumentInfoTextField::initWithField(const QString &key)
{
    initForAlgorithm();
    _field = key;
    _updating = false;
}

std::shared_ptr<QVDocumentInfoTextField> QVDocumentInfoTextField::documentInfoTextFieldWithField(const QString &key)
{
    auto field = std::make_shared<QVDocumentInfoTextField>();
    field->initWithField(key);
    return field;
}

QVDocument *QVDocumentInfoTextField::document() const
{
    return dynamic_cast<QVDocument *>(qvdocument());
}

const QVDocumentInfo *QVDocumentInfoTextField::documentInfo() const
{
    const QVDocument *owner = document();
    return owner ? owner->documentInfo() : nullptr;
}

std::optional<QString> QVDocumentInfoTextField::text() const
{
    const QVDocumentInfo *info = documentInfo();
    // Without a document, or without its information, there is no text at all, as opposed to an
    // empty one.
    return info ? info->infoForField(_field) : std::nullopt;
}

void QVDocumentInfoTextField::setText(const std::optional<QString> &text)
{
    QVDocument *owner = document();
    // Equal text stops here, so setting the same value adds no undo step and no repaint.
    if (!owner || !owner->documentInfo() || !text || this->text() == text)
        return;
    if (_editing) {
        // Typing: the document follows each key without a step of its own; the end of editing
        // records the whole edit as one.
        if (!_valueBeforeEditing)
            _valueBeforeEditing = this->text().value_or(QString());
        owner->documentInfo()->setInfo(*text, _field);
    } else {
        // The change can come back as documentInfoChanged. The flag makes this field ignore that,
        // as it refreshes itself below.
        const QScopedValueRollback<bool> writing(_updating, true);
        owner->changeDocumentInfo(*text, _field);
    }
    if (!_isCreating)
        refresh();
}

void QVDocumentInfoTextField::refresh()
{
    updateDrawPoint();
    repaint();
}

void QVDocumentInfoTextField::documentInfoChanged()
{
    // A field directly inside a title block does not refresh itself on a notice.
    if (_updating || dynamic_cast<QVTitleBlock *>(container()))
        return;
    refresh();
}

void QVDocumentInfoTextField::endEditingInQVView(QVShapeView *view)
{
    // The flag stays set through the closing notice too, and setText, which sets it again in
    // between, restores it to true and not to false.
    const QScopedValueRollback<bool> writing(_updating, true);
    // The value from before the typing comes back for a moment, so that the edit's one step
    // undoes to it.
    if (const std::optional<QString> before = std::exchange(_valueBeforeEditing, std::nullopt))
        if (QVDocument *owner = document(); owner && owner->documentInfo())
            owner->documentInfo()->setInfo(*before, _field);
    // If "A" was typed into "ABC", the document holds "A" again at this point, and the base class
    // ends the edit from there.
    QVTextfield::endEditingInQVView(view);
    if (QVDocument *owner = document(); owner && owner->documentInfo())
        owner->documentInfoChanged();
}

void QVDocumentInfoTextField::wasPasted()
{
    QVTextfield::wasPasted();
    documentInfoChanged();
}

void QVDocumentInfoTextField::setWithShape(const QVShape &shape)
{
    QVTextfield::setWithShape(shape);
    // Copying from another kind of text field leaves the key as it was.
    if (const auto *other = dynamic_cast<const QVDocumentInfoTextField *>(&shape))
        _field = other->_field;
    _updating = false;
}

ZQXMLObjectPtr QVDocumentInfoTextField::xmlObject() const
{
    ZQXMLObjectPtr xml = QVTextfield::xmlObject();
    xml->addChildWithIdent(FieldKeyKey, _field);
    return xml;
}

void QVDocumentInfoTextField::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    // Without a key while the text field reads: box and draw point arrive as stored, and only
    // then are fitted to the document's value.
    _field.clear();
    {
        // The flag holds back finishInitWithXMLObject when the base class reaches it during
        // reading. It is called again below, once the key is known and the flag is down.
        const QScopedValueRollback<bool> reading(_readingTextField, true);
        QVTextfield::initWithXMLObject(xml, container);
    }
    const ZQXMLObjectPtr key = xml.childWithIdent(FieldKeyKey);
    // A missing key entry gives an empty key and is not an error.
    _field = key ? key->data().value_or(QString()) : QString();
    _updating = false;
    finishInitWithXMLObject();
}

void QVDocumentInfoTextField::finishInitWithXMLObject()
{
    // The base step runs once per read, after the key is in place. Run earlier, it would fit the
    // box without the document's value.
    if (!_readingTextField)
        QVTextfield::finishInitWithXMLObject();
}

void QVDocumentInfoTextField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVTextfield::encodeWithCoder(coder);
    coder.encodeObject(QVariant(_field), FieldKeyKey);
}

bool QVDocumentInfoTextField::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVTextfield::initWithCoder(coder))
        return false;
    // The key is read after the base fields, and a failure in either part is reported to the
    // caller.
    _field = coder.decodeStringForKey(FieldKeyKey);
    _updating = false;
    return !coder.failed();
}
