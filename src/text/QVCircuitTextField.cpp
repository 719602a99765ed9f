#include "text/QVCircuitTextField.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVToolDefaults.h"

std::shared_ptr<QVShape> QVCircuitTextField::newInstance() const
{
    return std::make_shared<QVCircuitTextField>();
}

void QVCircuitTextField::setText(const std::optional<QString> &text)
{
    QVTextfield::setText(text);
    setInfo(text.value_or(QString()), CircuitKey);
}

void QVCircuitTextField::setCircuitStringUndoably(const std::optional<QString> &circuit)
{
    const std::optional<QString> old = _circuitString;
    registerUndo(
        [old](QVShape &shape) { static_cast<QVCircuitTextField &>(shape).setCircuitStringUndoably(old); });
    _circuitString = circuit;
}

QString QVCircuitTextField::infoForKey(const QString &key) const
{
    return key == CircuitKey ? _circuitString.value_or(QString()) : QString();
}

void QVCircuitTextField::setInfo(const QString &value, const QString &key)
{
    if (key != CircuitKey)
        return;
    setCircuitStringUndoably(value);
    setUndoActionNameForInfoKey(key);
}

void QVCircuitTextField::autofillInfo(const QString &value, const QString &key)
{
    if (key == CircuitKey)
        setText(value);
}

void QVCircuitTextField::willBeDuplicated()
{
    QVToolDefaults::setNumberingStart(leadingInt(_circuitString.value_or(QString())));
}

void QVCircuitTextField::wasDuplicated()
{
    const QString text = QString::number(QVToolDefaults::advanceNumberingStart());
    setText(text);
}

bool QVCircuitTextField::isFoundUsingContext(QVFindContext &context)
{
    return isValueFoundUsingContext(context, CircuitKey, _circuitString,
                                    [this](const QString &value) { setInfo(value, CircuitKey); });
}

ZQXMLObjectPtr QVCircuitTextField::xmlObject() const
{
    ZQXMLObjectPtr xml = QVTextfield::xmlObject();
    if (_circuitString)
        xml->addChildWithIdent(CircuitStringKey, *_circuitString);
    if (_used)
        xml->addChildWithIdent(UsedKey, true);
    return xml;
}

void QVCircuitTextField::setTextFromXML(const std::optional<QString> &text)
{
    QVTextfield::setText(text);
}

void QVCircuitTextField::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVTextfield::initWithXMLObject(xml, container);
    const ZQXMLObjectPtr circuit = xml.childWithIdent(CircuitStringKey);
    _circuitString = circuit ? circuit->data().value_or(QString()) : text();
    const ZQXMLObjectPtr used = xml.childWithIdent(UsedKey);
    _used = used && used->data() == QStringLiteral("y");
}

void QVCircuitTextField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVTextfield::encodeWithCoder(coder);
    coder.encodeObject(_circuitString ? QVariant(*_circuitString) : QVariant(), CircuitStringKey);
    coder.encodeBool(_used, UsedKey);
}

bool QVCircuitTextField::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVTextfield::initWithCoder(coder))
        return false;
    const QString circuit = coder.decodeStringForKey(CircuitStringKey);
    _circuitString = circuit.isNull() ? text() : std::optional<QString>(circuit);
    _used = coder.decodeBoolForKey(UsedKey);
    return !coder.failed();
}
