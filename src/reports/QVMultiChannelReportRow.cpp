/*
 * Presents one channel of a light as a report row, taking each answer from the stored channel
 * text, from the light at the channel's index, or from the light as a whole. The text is a copy
 * taken when the row was made, while patch and purpose are read from the light at each request.
 * Without a light the getters give null or empty values and setInfo does nothing.
 */
#include "reports/QVMultiChannelReportRow.h"

#include "instruments/QVLight.h"

QVMultiChannelReportRow::QVMultiChannelReportRow(const std::shared_ptr<QVLight> &light, const QString &channel,
                                                 qint32 index)
    : _light(light), _channel(channel), _index(index)
{
}

// The index counts empty channels too: for channels 1, empty and 3 with empties ignored, the rows
// carry 0 and 2.
std::shared_ptr<QVMultiChannelReportRow> QVMultiChannelReportRow::rowWithLight(const std::shared_ptr<QVLight> &light,
                                                                               const QString &channel, qint32 index)
{
    return std::make_shared<QVMultiChannelReportRow>(light, channel, index);
}

QVShape *QVMultiChannelReportRow::position() const
{
    return _light ? _light->position() : nullptr;
}

std::optional<QString> QVMultiChannelReportRow::dimmer() const
{
    return _light ? _light->patchForIndex(_index, false, false) : std::nullopt;
}

std::optional<QString> QVMultiChannelReportRow::circuit() const
{
    return _light ? _light->patchForIndex(_index, true, false) : std::nullopt;
}

QString QVMultiChannelReportRow::infoForKey(const QString &key) const
{
    if (!_light)
        return QString();
    if (key == QLatin1String("chan"))
        return _channel;
    if (key == QLatin1String("cir"))
        return circuit().value_or(QString());
    // A missing patch becomes a null string, so the list sorted by dimmer places this row by its
    // instrument's values alone.
    if (key == QLatin1String("dim"))
        return dimmer().value_or(QString());
    if (key == QLatin1String("use"))
        return _light->useStringForIndex(_index, false);
    return _light->infoForKey(key);
}

QString QVMultiChannelReportRow::reportInfoForKey(const QString &key) const
{
    if (!_light)
        return QString();
    // The printed channel is formatted by the light, while infoForKey gives the plain text that
    // sorting uses.
    if (key == QLatin1String("chan"))
        return _light->channelStringForExtendedChannel(_channel, _index);
    if (key == QLatin1String("cir") || key == QLatin1String("dim") || key == QLatin1String("use"))
        return infoForKey(key);
    return _light->reportInfoForKey(key, _index);
}

void QVMultiChannelReportRow::setInfo(const QString &value, const QString &key)
{
    if (_light)
        _light->setInfo(value, key);
}
