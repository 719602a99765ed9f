// QVValueTextField: what the channel and circuit fields share. Each stands on the plot for one
// information value of an instrument (its key: "chan" or "cir") and keeps that value apart from
// the text it shows, together with the one switch the inspector shows as the key's label box
// (console mode or used). Both stored forms write the value and the switch after the text
// field's own entries; a file without the value gives the text.
#pragma once

#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

class QVValueTextField : public QVTextfield, public QVFindableRole
{
public:
    // The information key, the value's and the switch's element and archive key.
    virtual QString valueKey() const = 0;
    virtual QString valueTag() const = 0;
    virtual QString switchTag() const = 0;

    // Plain: no undo, no redraw.
    const std::optional<QString> &value() const { return _value; }
    void setValue(const std::optional<QString> &value) { _value = value; }
    bool switchOn() const { return _switch; }
    void setSwitchOn(bool on) { _switch = on; }

    // The information protocol, for the own key only.
    QString infoForKey(const QString &key) const;
    // Undoable, the step named as the field database names the key.
    void setInfo(const QString &value, const QString &key);
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override;
    void getInfoProperty(QVShapeSelectionProperty &property) const override;
    // The value with the label state (the switch), as an instrument reports a field.
    void addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // The label box of the inspector: the switch on or off, undoably.
    void addInfoTextFieldForKey(const QString &key) override;
    void removeInfoTextFieldForKey(const QString &key) override;

    // Numbering. With "increment_pasted_cfields" on a pasted field takes the number after its
    // value; the original of a duplicate hands its number to the tools tab's start and each
    // copy takes the next one. Value and text both.
    static inline const QString IncrementPastedKey = QStringLiteral("increment_pasted_cfields");
    void wasPasted() override;
    void willBeDuplicated() override;
    void wasDuplicated() override;

    // A find-panel replacement of the own key's value: through setInfo, and to the text as well
    // when the text showed the old value (otherwise the plot would not show the change).
    void replaceValue(const QString &value, const QString &key);
    // Searches the value when the panel searches the own key or all; replaces with replaceValue.
    bool isFoundUsingContext(QVFindContext &context) override;

    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    // Archived as a plain text field with the two keys; the text field turns it back.
    QString classForCoder() const override { return QVTextfield::ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    void setValueUndoably(const std::optional<QString> &value);
    void setSwitchUndoably(bool on);
    // Value and text become the number.
    void takeNumber(qint64 number);
    // The number a paste adds one to.
    virtual qint64 numberOfValue() const;
    // After the value or the switch changed through the information protocol.
    virtual void infoChanged() {}

    std::optional<QString> _value;
    bool _switch = false;
};
