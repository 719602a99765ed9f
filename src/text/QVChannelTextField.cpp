#include "text/QVChannelTextField.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVToolDefaults.h"

namespace
{

QVChannelTextField &asChannelField(QVShape &shape)
{
    return static_cast<QVChannelTextField &>(shape);
}

} // namespace

std::shared_ptr<QVShape> QVChannelTextField::newInstance() const
{
    return std::make_shared<QVChannelTextField>();
}

QString QVChannelTextField::infoForKey(const QString &key) const
{
    return key == ChannelKey ? _channelString.value_or(QString()) : QString();
}

void QVChannelTextField::setChannelStringUndoably(const std::optional<QString> &channel)
{
    const std::optional<QString> old = _channelString;
    registerUndo([old](QVShape &shape) { asChannelField(shape).setChannelStringUndoably(old); });
    _channelString = channel;
}

void QVChannelTextField::setInfo(const QString &value, const QString &key)
{
    if (key != ChannelKey)
        return;
    setChannelStringUndoably(value);
    setUndoActionNameForInfoKey(key);
    sizeToFit();
}

void QVChannelTextField::autofillInfo(const QString &value, const QString &key)
{
    if (key != ChannelKey)
        return;
    setText(value);
    setChannelStringUndoably(value);
    setUndoActionNameForInfoKey(key);
    sizeToFit();
}

void QVChannelTextField::setWithShape(const QVShape &shape)
{
    QVTextfield::setWithShape(shape);
    if (const auto *other = dynamic_cast<const QVChannelTextField *>(&shape))
        _consoleMode = other->_consoleMode;
}

void QVChannelTextField::willBeDuplicated()
{
    QVToolDefaults::setNumberingStart(leadingInt(_channelString.value_or(QString())));
}

void QVChannelTextField::wasDuplicated()
{
    const QString text = QString::number(QVToolDefaults::advanceNumberingStart());
    setChannelStringUndoably(text);
    setText(text);
}

bool QVChannelTextField::isFoundUsingContext(QVFindContext &context)
{
    return isValueFoundUsingContext(context, ChannelKey, _channelString,
                                    [this](const QString &value) { setInfo(value, ChannelKey); });
}

ZQXMLObjectPtr QVChannelTextField::xmlObject() const
{
    ZQXMLObjectPtr xml = QVTextfield::xmlObject();
    if (_channelString)
        xml->addChildWithIdent(ChannelStringKey, *_channelString);
    if (_consoleMode)
        xml->addChildWithIdent(ConsoleModeKey, true);
    return xml;
}

void QVChannelTextField::initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container)
{
    QVTextfield::initWithXMLObject(xml, container);
    const ZQXMLObjectPtr channel = xml.childWithIdent(ChannelStringKey);
    _channelString = channel ? channel->data().value_or(QString()) : text();
    const ZQXMLObjectPtr console = xml.childWithIdent(ConsoleModeKey);
    _consoleMode = console && console->data() == QStringLiteral("y");
}

void QVChannelTextField::encodeWithCoder(KeyedArchiver &coder) const
{
    QVTextfield::encodeWithCoder(coder);
    coder.encodeObject(_channelString ? QVariant(*_channelString) : QVariant(), ChannelStringKey);
    coder.encodeBool(_consoleMode, ConsoleModeKey);
}

bool QVChannelTextField::initWithCoder(KeyedUnarchiver &coder)
{
    if (!QVTextfield::initWithCoder(coder))
        return false;
    const QString channel = coder.decodeStringForKey(ChannelStringKey);
    _channelString = channel.isNull() ? text() : std::optional<QString>(channel);
    _consoleMode = coder.decodeBoolForKey(ConsoleModeKey);
    return !coder.failed();
}
