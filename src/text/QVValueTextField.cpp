/*
 * Keeps a value beside the text a field shows and moves it through the information protocol,
 * pasting and duplicating, find and replace, and the two stored forms. Edits come in through
 * setInfo() or takeNumber(), and both reach setValueUndoably(), which records the old value before
 * writing the new one. The switch has its own undoable path. Loading runs the text field's part
 * first and then writes value and switch directly, because a missing value is taken from the
 * loaded text.
 */
#include "text/QVValueTextField.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "shapes/QVToolDefaults.h"

namespace
{

// The cast is unchecked, so the shape must be a QVValueTextField. The undo steps below are its
// only callers.
QVValueTextField &asValueField(QVShape &shape)
{
    return static_cast<QVValueTextField &>(shape);
}

} // namespace

QString QVValueTextField::infoForKey(const QString &key) const
{
    return key == valueKey() ? _value.value_or(QString()) : QString();
}

void QVValueTextField::setValueUndoably(const std::optional<QString> &value)
{
    const std::optional<QString> old = _value;
    // The step calls this same method, so undoing registers the value it replaces, and that
    // becomes the redo.
    registerUndo([old](QVShape &shape) { asValueField(shape).setValueUndoably(old); });
    _value = value;
}

void QVValueTextField::setSwitchUndoably(bool on)
{
    // Drawn before and after the change, because infoChanged() may resize the field in a subclass.
    repaint();
    const bool old = _switch;
    registerUndo([old](QVShape &shape) { asValueField(shape).setSwitchUndoably(old); });
    _switch = on;
    infoChanged();
    repaint();
}

void QVValueTextField::setInfo(const QString &value, const QString &key)
{
    if (key != valueKey())
        return;
    setValueUndoably(value);
    infoChanged();
    // After a resize, which names its own step.
    setUndoActionNameForInfoKey(key);
}

void QVValueTextField::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    setInfo(property.object().toString(), property.key());
}

void QVValueTextField::getInfoProperty(QVShapeSelectionProperty &property) const
{
    // Another key leaves the property unanswered. For the own key, no value replies with an
    // invalid QVariant, while an empty string replies with a valid one.
    if (property.key() == valueKey())
        property.replyWithObject(_value ? QVariant(*_value) : QVariant());
}

void QVValueTextField::addToInfoProperties(QVShapeSelectionProperties &properties, bool)
{
    properties.addInfoProperty(_value ? QVariant(*_value) : QVariant(), valueKey(), _switch);
}

void QVValueTextField::addInfoTextFieldForKey(const QString &key)
{
    if (key == valueKey())
        setSwitchUndoably(true);
}

void QVValueTextField::removeInfoTextFieldForKey(const QString &key)
{
    if (key == valueKey())
        setSwitchUndoably(false);
}

qint64 QVValueTextField::numberOfValue() const
{
    return leadingInt(_value.value_or(QString()));
}

void QVValueTextField::takeNumber(qint64 number)
{
    const QString text = QString::number(number);
    setValueUndoably(text);
    // The text field's own: a circuit field's would set the value a second time.
    QVTextfield::setText(text);
}

void QVValueTextField::wasPasted()
{
    if (UserDefaults::standard().boolForKey(IncrementPastedKey))
        takeNumber(numberOfValue() + 1);
}

void QVValueTextField::willBeDuplicated()
{
    // Reads the value directly, so a subclass that overrides numberOfValue() changes what a paste
    // counts from but not this.
    QVToolDefaults::setNumberingStart(leadingInt(_value.value_or(QString())));
}

void QVValueTextField::wasDuplicated()
{
    takeNumber(QVToolDefaults::advanceNumberingStart());
}

void QVValueTextField::replaceValue(const QString &value, const QString &key)
{
    // The text must be compared before setInfo() overwrites _value. With value and text both "5",
    // replacing by "7" changes both; with the text "5A" only the value becomes "7".
    if (key != valueKey())
        return;
    // A text that showed the value shows the replacement; any other text is the user's own.
    if (text() == _value.value_or(QString()))
        QVTextfield::setText(value);
    setInfo(value, key);
}

bool QVValueTextField::isFoundUsingContext(QVFindContext &context)
{
    return isValueFoundUsingContext(context, valueKey(), _value,
                                    [this](const QString &value) { replaceValue(value, valueKey()); });
}

ZQXMLObjectPtr QVValueTextField::xmlObject() const
{
    ZQXMLObjectPtr xml = QVTextfield::xmlObject();
    if (_value)
        xml->addChildWithIdent(valueTag(), *_value);
    if (_switch)
        xml->addChildWithIdent(switchTag(), true);
    return xml;
}

void QVValueTextField::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVTextfield::initWithXMLObject(xml, container);
    const ZQXMLObjectPtr value = xml.childWithIdent(valueTag());
    // Only a missing element falls back to the text; an element without data gives an empty value.
    _value = value ? value->data().value_or(QString()) : text();
    const ZQXMLObjectPtr flag = xml.childWithIdent(switchTag());
    _switch = flag && flag->data() == QStringLiteral("y");
}

void QVValueTextField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVTextfield::encodeWithCoder(coder);
    coder.encodeObject(_value ? QVariant(*_value) : QVariant(), valueTag());
    coder.encodeBool(_switch, switchTag());
}

bool QVValueTextField::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVTextfield::initWithCoder(coder))
        return false;
    const QString value = coder.decodeStringForKey(valueTag());
    // A null string means no stored value and gives the text, while an empty one that is not null
    // stays empty.
    _value = value.isNull() ? text() : std::optional<QString>(value);
    _switch = coder.decodeBoolForKey(switchTag());
    return !coder.failed();
}
