/*
 * A text field whose value names a channel and which holds that channel's level. A level arriving
 * for one channel is matched against the field's own, passed to the shared sender if there is one,
 * then stored and repainted. Levels from a dictionary are stored without going through the sender.
 */
#include "text/QVChannelTextField.h"

#include "dmx/QVLevelSender.h"
#include "foundation/QVStringUtilities.h"

#include <cmath>

std::shared_ptr<QVShape> QVChannelTextField::newInstance() const
{
    return std::make_shared<QVChannelTextField>();
}

void QVChannelTextField::autofillInfo(const QString &value, const QString &key)
{
    if (key != ChannelKey)
        return;
    setText(value);
    setValueUndoably(value);
    sizeToFit();
    setUndoActionNameForInfoKey(key);
}

void QVChannelTextField::setWithShape(const QVShape &shape)
{
    QVTextfield::setWithShape(shape);
    // Copying from a shape of another class leaves _switch as it was.
    if (const auto *other = dynamic_cast<const QVChannelTextField *>(&shape))
        _switch = other->_switch;
}

void QVChannelTextField::setChannelLevel(double level)
{
    _channelLevel = level;
    repaint();
}

void QVChannelTextField::setLevel(double level, const QString &channel)
{
    const QString own = _value.value_or(QString());
    if (own.contains(QLatin1Char('&')))
        return;
    // Both sides are decoded first, so different spellings of the same number match.
    if (QVStringUtilities::decodeNumericProperty(channel, ChannelKey) !=
        QVStringUtilities::decodeNumericProperty(own, ChannelKey))
        return;
    // The sender is given the old level as well, so this must come before setChannelLevel
    // overwrites it.
    if (QVLevelSender *sender = QVLevelSender::sharedSender())
        sender->addChannel(own, level, _channelLevel, undoManager());
    setChannelLevel(level);
}

void QVChannelTextField::setChannelLevelsFromDictionary(const QVariantMap &levels)
{
    QString key = _value.value_or(QString());
    // The lookup is by text, so "12.0" is looked up as "12". A channel with no entry gets level 0.
    if (key.endsWith(QStringLiteral(".0")))
        key.chop(2);
    setChannelLevel(levels.value(key).toDouble());
}

QVariant QVChannelTextField::getObjectForKey(const QString &key) const
{
    if (key == IntensityKey)
        return _channelLevel;
    return QVTextfield::getObjectForKey(key);
}

QVariant QVChannelTextField::deviceValueForKey(const QString &key) const
{
    return key == IntensityKey ? QVariant(_channelLevel) : QVariant();
}

QString QVChannelTextField::channelStringForKey(const QString &key) const
{
    return key == IntensityKey ? _value.value_or(QString()) : QString();
}

QRectF QVChannelTextField::textBounds() const
{
    if (!_switch)
        return QVTextfield::textBounds();
    const QString channel = _value.value_or(QString());
    // An empty or one-character channel is measured as "FL", so a switch does not shrink below
    // that width.
    QRectF measured = textBoundsOf(channel.size() < 2 ? QStringLiteral("FL") : channel);
    measured.setHeight(measured.height() + 16);
    return measured;
}
