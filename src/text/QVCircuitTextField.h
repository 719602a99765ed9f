// QVCircuitTextField: a free text field on the plot that carries a circuit ("cir"). Typing into
// it changes its circuit too; "used", the field's label switch, crosses it out. Unlike a plain
// field it strokes its box.
#pragma once

#include "text/QVValueTextField.h"

class QVCircuitTextField : public QVValueTextField
{
public:
    static inline const QString ClassName = QStringLiteral("QVCircuitTextField");
    // One word in both forms.
    static inline const QString CircuitStringKey = QStringLiteral("cir_str");
    static inline const QString UsedKey = QStringLiteral("used");
    static inline const QString CircuitKey = QStringLiteral("cir");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    QString valueKey() const override { return CircuitKey; }
    QString valueTag() const override { return CircuitStringKey; }
    QString switchTag() const override { return UsedKey; }

    // Plain accessors: no undo, no redraw.
    const std::optional<QString> &circuitString() const { return value(); }
    void setCircuitString(const std::optional<QString> &circuit) { setValue(circuit); }
    bool used() const { return switchOn(); }
    void setUsed(bool used) { setSwitchOn(used); }

    // Also sets the circuit string, undoably.
    void setText(const std::optional<QString> &text) override;
    // The text, and through it the circuit; other keys are ignored.
    void autofillInfo(const QString &value, const QString &key) override;
    // Reading keeps the text and the stored circuit apart.
    void setTextFromXML(const std::optional<QString> &text) override;

    // Background, the stroked box, the text, and when used a cross through the unrotated box in
    // the text colour lightened by half (by the fraction when lighter).
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;

protected:
    // A circuit in address notation counts as its absolute number.
    qint64 numberOfValue() const override;

private:
    void drawCircuit(QPainter &painter, float lightness);
};
