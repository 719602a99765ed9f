// QVDocumentInfoTextField: a text field that shows one field of the document information (the
// show, the venue or the designer). It stores no text of its own: every such field on the plot
// reads the document each time, and typing into one changes the document information, which
// every other field and every title block then shows.
#pragma once

#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

class QVDocument;
class QVDocumentInfo;

class QVDocumentInfoTextField : public QVTextfield, public QVDocumentInfoRole
{
public:
    static inline const QString ClassName = QStringLiteral("QVDocumentInfoTextField");
    // The document-information key, one word in both forms.
    static inline const QString FieldKeyKey = QStringLiteral("field_key");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // A field made by code (black on white, label font of 12 points, centred) for the key.
    void initWithField(const QString &key);
    static std::shared_ptr<QVDocumentInfoTextField> documentInfoTextFieldWithField(const QString &key);

    const QString &field() const { return _field; }
    void setField(const QString &key) { _field = key; }
    // On while this field itself writes the document information.
    bool updating() const { return _updating; }
    void setUpdating(bool updating) { _updating = updating; }

    // None outside a document.
    const QVDocumentInfo *documentInfo() const;
    // The document's value for the key; none for another key or outside a document.
    std::optional<QString> text() const override;
    // Undoably through the document; nothing is stored outside a document, and nothing happens
    // when the value is already the document's. While it is being edited the document takes
    // the value without an undo step: the end of editing records the whole edit as one.
    void setText(const std::optional<QString> &text) override;
    // Lays itself out again for the new value, unless a title block lays it out or it is the
    // field being written.
    void documentInfoChanged() override;
    // The typed text goes to the document, which then tells every other field and block.
    void endEditingInQVView(QVShapeView *view) override;
    // A field pasted from another plot lays itself out for this plot's value.
    void wasPasted() override;
    void setWithShape(const QVShape &shape) override;

    // Persistence: the text field's, then <field_key>; the stored text is never read back. In
    // archives the class is the text field's, which turns itself back by "field_key".
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void setTextFromXML(const std::optional<QString> &) override {}
    void finishInitWithXMLObject() override;
    QString classForCoder() const override { return QVTextfield::ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    void decodeText(KeyedUnarchiver &) override {}

private:
    QVDocument *document() const;
    // Recomputes the draw point (growing the box) and repaints.
    void refresh();

    QString _field;
    bool _updating = false;
    bool _readingTextField = false;
    // The document's value when typing began, until editing ends.
    std::optional<QString> _valueBeforeEditing;
};
