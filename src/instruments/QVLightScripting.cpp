// QVLight as scripts see it: an element of the document's "symbols", six properties and the
// commands scripts send it. Arguments come from outside the program, so a key that is no text,
// or a value that is no text or number, is taken as not given.
#include "instruments/QVLight.h"

#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQNumberText.h"
#include "text/QVInfoTextFields.h"

namespace
{

const QString KeyArgument = QStringLiteral("key");
const QString NewKeyArgument = QStringLiteral("newkey");
const QString ValueArgument = QStringLiteral("value");

// A key argument: text only.
std::optional<QString> keyArgument(const QVariantMap &arguments, const QString &name)
{
    const QVariant key = arguments.value(name);
    if (key.typeId() != QMetaType::QString)
        return std::nullopt;
    return key.toString();
}

// A property value: text, a number or a truth value.
bool isScalar(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool || !textOfValue(value).isNull();
}

// A value argument: text, or a number as its text.
std::optional<QString> valueArgument(const QVariantMap &arguments)
{
    const QString text = textOfValue(arguments.value(ValueArgument));
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

struct ScriptProperty {
    QString name;
    QString infoKey;
    // Read as the number the value sorts by, else as text.
    bool numeric;
};

const QList<ScriptProperty> &scriptProperties()
{
    static const QList<ScriptProperty> properties = {
        {QStringLiteral("channel"), QStringLiteral("chan"), true},
        {QStringLiteral("circuit"), QStringLiteral("cir"), true},
        {QStringLiteral("dimmer"), QStringLiteral("dim"), true},
        {QStringLiteral("color"), QVLight::ColorKey, false},
        {QStringLiteral("hangposition"), QVLightRole::HangKey, false},
        {QStringLiteral("unitnumber"), QVLightRole::UnitNumberKey, false},
    };
    return properties;
}

const ScriptProperty *scriptProperty(const QString &name)
{
    for (const ScriptProperty &property : scriptProperties())
        if (property.name == name)
            return &property;
    return nullptr;
}

} // namespace

// Properties

const QStringList &QVLight::propertyKeys()
{
    static const QStringList keys = [] {
        QStringList names;
        for (const ScriptProperty &property : scriptProperties())
            names.append(property.name);
        return names;
    }();
    return keys;
}

QVariant QVLight::valueForKey(const QString &key) const
{
    const ScriptProperty *property = scriptProperty(key);
    if (!property)
        return {};
    const QString value = infoForKey(property->infoKey);
    if (property->numeric)
        return QVStringUtilities::decodeNumericProperty(value, property->infoKey);
    return value;
}

bool QVLight::setValueForKey(const QVariant &value, const QString &key)
{
    const ScriptProperty *property = scriptProperty(key);
    const QString text = textOfValue(value);
    if (!property || text.isNull())
        return false;
    setInfo(text, property->infoKey);
    return true;
}

double QVLight::channel() const
{
    return valueForKey(QStringLiteral("channel")).toDouble();
}

double QVLight::circuit() const
{
    return valueForKey(QStringLiteral("circuit")).toDouble();
}

double QVLight::dimmer() const
{
    return valueForKey(QStringLiteral("dimmer")).toDouble();
}

QString QVLight::color() const
{
    return infoForKey(ColorKey);
}

QString QVLight::hangposition() const
{
    return infoForKey(HangKey);
}

QString QVLight::unitnumber() const
{
    return infoForKey(UnitNumberKey);
}

std::optional<QVShape::ObjectSpecifier> QVLight::objectSpecifier() const
{
    const QVDocument *owner = document();
    const std::optional<qint64> index = owner ? owner->scripting().indexOfSymbol(this) : std::nullopt;
    if (!index)
        return std::nullopt;
    return ObjectSpecifier{QVDocumentScripting::SymbolsElement, *index};
}

// Commands

QVariant QVLight::showField(const QVariantMap &arguments)
{
    if (const std::optional<QString> key = keyArgument(arguments, KeyArgument))
        addInfoTextFieldForKey(*key);
    return {};
}

QVariant QVLight::changeField(const QVariantMap &arguments)
{
    const std::optional<QString> key = keyArgument(arguments, KeyArgument);
    const std::optional<QString> newKey = keyArgument(arguments, NewKeyArgument);
    if (key && newKey)
        _fields->changeFieldKey(*key, *newKey);
    return {};
}

QVariant QVLight::getInfo(const QVariantMap &arguments)
{
    const std::optional<QString> key = keyArgument(arguments, KeyArgument);
    if (!key)
        return {};
    const QString value = infoForKey(*key);
    return value.isNull() ? QStringLiteral("") : value;
}

QVariant QVLight::setInfo(const QVariantMap &arguments)
{
    const std::optional<QString> key = keyArgument(arguments, KeyArgument);
    const std::optional<QString> value = valueArgument(arguments);
    if (key && value)
        setInfo(*value, *key);
    return {};
}

QString QVLight::getMeasurement(const QVariantMap &arguments) const
{
    if (!keyArgument(arguments, KeyArgument))
        return QStringLiteral("");
    return QVShape::getMeasurement(arguments);
}

QVShape *QVLight::setMeasurement(const QVariantMap &arguments)
{
    const QVariant value = arguments.value(ValueArgument);
    if (keyArgument(arguments, KeyArgument) && isScalar(value))
        QVShape::setMeasurement(arguments);
    return this;
}

QVShape *QVLight::clearDevice(const QVariantMap &)
{
    clearDeviceColors();
    setInfo(QStringLiteral("0"), PanKey);
    setInfo(QStringLiteral("0"), TiltKey);
    return this;
}
