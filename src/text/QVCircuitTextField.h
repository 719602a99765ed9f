// QVCircuitTextField: a free text field on the plot that carries a circuit ("cir"). Typing into
// it changes its circuit too; "used" crosses it out and is the field's label switch.
#pragma once

#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

class QVCircuitTextField : public QVTextfield, public QVFindableRole
{
public:
    static inline const QString ClassName = QStringLiteral("QVCircuitTextField");
    // One word in both forms.
    static inline const QString CircuitStringKey = QStringLiteral("cir_str");
    static inline const QString UsedKey = QStringLiteral("used");
    static inline const QString CircuitKey = QStringLiteral("cir");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // Plain accessors: no undo, no redraw.
    const std::optional<QString> &circuitString() const { return _circuitString; }
    void setCircuitString(const std::optional<QString> &circuit) { _circuitString = circuit; }
    bool used() const { return _used; }
    void setUsed(bool used) { _used = used; }

    // Also sets the circuit string, undoably.
    void setText(const std::optional<QString> &text) override;
    // The information protocol, for "cir" only: the circuit string.
    QString infoForKey(const QString &key) const;
    // Undoable, named after the field.
    void setInfo(const QString &value, const QString &key);
    // The text, and through it the circuit; other keys are ignored.
    void autofillInfo(const QString &value, const QString &key) override;

    // Numbering by duplication: the original hands its whole number to the tools tab's start,
    // each copy takes the next one as value and text and moves the start on.
    void willBeDuplicated() override;
    void wasDuplicated() override;
    // Searches and replaces the value (not the text), undoably, when the panel searches
    // this field's key or all.
    bool isFoundUsingContext(QVFindContext &context) override;

    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    // Reading keeps the text and the stored circuit apart.
    void setTextFromXML(const std::optional<QString> &text) override;
    // Archived as a text field with "cir_str" and "used"; the text field turns it back.
    QString classForCoder() const override { return QVTextfield::ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

private:
    void setCircuitStringUndoably(const std::optional<QString> &circuit);

    std::optional<QString> _circuitString;
    bool _used = false;
};
