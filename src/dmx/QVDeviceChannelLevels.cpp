// QVDeviceChannel: levels turned into the values an instrument stores. No console sender exists,
// so nothing is sent anywhere; the value alone is stored.
#include "dmx/QVDeviceChannel.h"

#include "dmx/QVDeviceObject.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

#include <cmath>

namespace
{

QString valueText(double value)
{
    return QString::asprintf("%f", value);
}

} // namespace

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
    if (value.size() > 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

double QVDeviceChannel::valueForLevelPercent(double level, bool invert) const
{
    const double step = (_max - _min) * level / 100;
    return invert ? _max - step : _min + step;
}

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
    const qint64 byte = level2integer(float(level));
    const qint64 pair = _fine ? (currentDoubleValue & ~qint64(0xFF)) | byte
                              : byte * 256 + (currentDoubleValue & 0xFF);
    const double step = (max - min) * double(pair) / 65535;
    return invert ? max - step : min + step;
}

void QVDeviceChannel::setDevice(QVDeviceObject &device, double level, qint64 fineOffset, double max,
                                double min) const
{
    if (!_key)
        return;
    const QString &key = *_key;
    if (setsLevelsForDeviceByString()) {
        if (const std::optional<QString> value = definedValueForLevel(level))
            device.setDeviceValue(*value, key);
        return;
    }
    const bool invert = device.invertDeviceParameterForKey(key);
    double value = 0;
    if (fineOffset < 0) {
        value = valueForLevelPercent(level, invert);
    } else {
        const QVariant stored = device.deviceValueForKey(key);
        const float current = stored.isValid() ? leadingNumber(stored.toString()) : 0.0f;
        const qint64 pair = doubleHexLevelForFloatValue(current, max, min, invert);
        const bool plainPercent = !_fine && (key == QLatin1String("mpan") || key == QLatin1String("mtilt"));
        value = plainPercent ? valueForLevelPercent(level, invert)
                             : valueForLevelPercent(level, pair, max, min, invert);
    }
    device.setDeviceValue(valueText(value), key);
}
