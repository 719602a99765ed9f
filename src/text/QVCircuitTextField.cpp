/*
 * Keeps a circuit in step with its text: edits and numbering pass through setText, which writes
 * both, while reading XML calls the base setter and leaves the stored circuit alone.
 */
#include "text/QVCircuitTextField.h"

#include "foundation/ZQStringUtilities.h"

std::shared_ptr<QVShape> QVCircuitTextField::newInstance() const
{
    return std::make_shared<QVCircuitTextField>();
}

void QVCircuitTextField::setText(const std::optional<QString> &text)
{
    QVTextfield::setText(text);
    // Absent text is passed on as an empty circuit.
    setInfo(text.value_or(QString()), CircuitKey);
}

void QVCircuitTextField::autofillInfo(const QString &value, const QString &key)
{
    if (key == CircuitKey)
        setText(value);
}

void QVCircuitTextField::setTextFromXML(const std::optional<QString> &text)
{
    QVTextfield::setText(text);
}

qint64 QVCircuitTextField::numberOfValue() const
{
    return decodeDimmerString(_value.value_or(QString()));
}
