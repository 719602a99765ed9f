// QVDeviceChannel: levels turned into the values an instrument stores, and the levels handed to
// the console link when a shared level sender exists (none does in the program yet).
#include "dmx/QVDeviceChannel.h"

#include "dmx/QVDeviceObject.h"
#include "dmx/QVLevelSender.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

#include <cmath>

namespace
{

// Six digits follow the point, so 50 is stored as "50.000000".
QString valueText(double value)
{
    return QString::asprintf("%f", value);
}

} // namespace

// Coarse numbers move up by 500, so 7 becomes 507, except that 3 and 5 lead to 502 and 504. A
// number of 500 or more counts as fine already, so a repeated call changes nothing. The way back
// is not exact for the two exceptions: 3 made fine and then coarse ends as 2.
std::optional<qint64> QVDeviceChannel::modifySubindex(std::optional<qint64> subindex, bool fine)
{
    if (!subindex)
        return std::nullopt;
    const qint64 v = *subindex;
    if (fine) {
        if (v >= 500)
            return v;
        if (v == 3)
            return 502;
        if (v == 5)
            return 504;
        return v + 500;
    }
    return v < 500 ? v : v - 500;
}

std::optional<QString> QVDeviceChannel::definedValueForLevel(double level) const
{
    const std::optional<QString> found = _table->valueForLevel(level);
    if (!found)
        return std::nullopt;
    const QString &value = *found;
    if (_key == QLatin1String("color") || _key == QLatin1String("gobo"))
        return value;
    // The length test leaves a lone quote and an empty pair of quotes as they are.
    if (value.size() > 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

// The inverse of levelPercentageForFloatValue within a usable range: from 0 to 200, level 25 gives
// 50, or 150 when inverted.
double QVDeviceChannel::valueForLevelPercent(double level, bool invert) const
{
    const double step = (_max - _min) * level / 100;
    return invert ? _max - step : _min + step;
}

// In a range of 0 to 360, the value 72 gives 13107. The result is not clamped to 16 bits, so a
// value outside the range gives a level outside 0 to 65535.
qint64 QVDeviceChannel::doubleHexLevelForFloatValue(double value, double max, double min, bool invert)
{
    const double range = max - min;
    if (range == 0 || !std::isfinite(range))
        return 0;
    return FileNumbers::saturatingRound<qint64>(65535 * (invert ? max - value : value - min) / range);
}

double QVDeviceChannel::valueForLevelPercent(double level, qint64 currentDoubleValue, double max, double min,
                                             bool invert) const
{
    // For a byte of 128 and a current level of 4660 (18 * 256 + 52), a coarse channel gives 128 *
    // 256 + 52 = 32820 and a fine one 18 * 256 + 128 = 4736. The other byte survives in both
    // cases.
    const qint64 byte = level2integer(float(level));
    const qint64 pair = _fine ? (currentDoubleValue & ~qint64(0xFF)) | byte
                              : byte * 256 + (currentDoubleValue & 0xFF);
    const double step = (max - min) * double(pair) / 65535;
    return invert ? max - step : min + step;
}

// In a range of 0 to 100, the value 40 gives 102. As with the 16-bit form, values outside the
// range are not clamped.
qint64 QVDeviceChannel::hexLevelForFloatValue(double value, bool invert) const
{
    const double range = _max - _min;
    if (range == 0 || !std::isfinite(range))
        return 0;
    return FileNumbers::saturatingRound<qint64>(255 * (invert ? _max - value : value - _min) / range);
}

double QVDeviceChannel::valueForHexLevel(qint64 level, bool invert) const
{
    const double step = (_max - _min) * double(level) / 255;
    return invert ? _max - step : _min + step;
}

// Divides by 65535, so that the full 16-bit level lands exactly on the maximum, or on the minimum
// when inverted.
double QVDeviceChannel::valueForDoubleHexLevel(qint64 level, bool invert) const
{
    const double step = (_max - _min) * double(level) / 65535;
    return invert ? _max - step : _min + step;
}

double QVDeviceChannel::getDevicePercent(const QVDeviceObject &device) const
{
    if (!_key)
        return 0;
    const QVariant stored = device.deviceValueForKey(*_key);
    return stored.isValid() ? getDevicePercentForValue(device, textOfValue(stored)) : 0;
}

namespace
{

// The console sub-channel of a 16-bit pair's low byte: "12.2" → "12.502"; a channel text
// without a sub-channel is the intensity's, "12" → "12.500".
QString fineChannelText(const QString &channel)
{
    const qsizetype dot = channel.indexOf(QLatin1Char('.'));
    const qint64 subindex = dot < 0 ? 0 : leadingInteger(channel.mid(dot + 1));
    // A text that names the fine sub-channel already stays as it is.
    return QStringLiteral("%1.%2").arg(dot < 0 ? channel : channel.left(dot)).arg(subindex >= 500 ? subindex : subindex + 500);
}

} // namespace

void QVDeviceChannel::setDevice(QVDeviceObject &device, const std::optional<QString> &channel, double level,
                                qint64 fineOffset, double max, double min, UndoManager *undo) const
{
    if (!_key)
        return;
    const QString &key = *_key;
    // Looked up only when there is a channel text, so wherever sender is set below, *channel may
    // be dereferenced.
    QVLevelSender *sender = channel ? QVLevelSender::sharedSender() : nullptr;
    // One level to the channel, or to the device's dimmer text plus an offset.
    const auto send = [&](const QString &to, qint64 offset, double sent, double undoLevel, UndoManager *with) {
        if (sender->sendingDimmers())
            sender->addDimmerString(device.infoForKey(QStringLiteral("dim")), offset, sent, undoLevel, with);
        else
            sender->addChannel(to, sent, undoLevel, with);
    };
    if (setsLevelsForDeviceByString()) {
        const std::optional<QString> value = definedValueForLevel(level);
        // Sent before the new value is stored, since getDevicePercent must still read the old one
        // as the level before.
        if (value && sender)
            send(*channel, _offset, level, getDevicePercent(device), nullptr);
        if (value)
            device.setDeviceValue(*value, key);
        return;
    }
    const bool invert = device.invertDeviceParameterForKey(key);
    double value = 0;
    // A negative offset means no fine partner, and the level maps straight onto the channel's own
    // range. A fine channel is called with its own offset, which leads to the 16-bit branch unless
    // it is negative.
    if (fineOffset < 0) {
        if (sender)
            send(*channel, _offset, level, getDevicePercent(device), nullptr);
        value = valueForLevelPercent(level, invert);
    } else {
        const QVariant stored = device.deviceValueForKey(key);
        const float current = stored.isValid() ? leadingNumber(stored.toString()) : 0.0f;
        // The stored value is turned back into its 16-bit level over the range of the pair, which
        // supplies the byte that this change must keep and the levels before it.
        const qint64 pair = doubleHexLevelForFloatValue(current, max, min, invert);
        if (sender) {
            const float lowBefore = integer2level(pair & 0xFF);
            if (_fine) {
                // A fine channel changes just the low byte, so one send is enough.
                send(fineChannelText(*channel), _offset, level, lowBefore, undo);
            } else {
                // A coarse channel's level carries both bytes: the high one goes to the channel at
                // its own offset, the low one to the fine sub-channel at the partner's offset.
                send(*channel, _offset, msbComponentOfLevel(float(level)), integer2level((pair >> 8) & 0xFF), undo);
                send(fineChannelText(*channel), fineOffset, lsbComponentOfLevel(float(level)), lowBefore, undo);
            }
        }
        // Coarse pan and tilt store the percent of their own range directly, which replaces both
        // bytes. The other cases replace one byte and keep the stored other one.
        const bool plainPercent = !_fine && (key == QLatin1String("mpan") || key == QLatin1String("mtilt"));
        value = plainPercent ? valueForLevelPercent(level, invert)
                             : valueForLevelPercent(level, pair, max, min, invert);
    }
    device.setDeviceValue(valueText(value), key);
}
