/*
 * Holds one purpose with its distinct channels in order of arrival, and formats them for a
 * summary, a column cell or a plain channel list.
 */
#include "reports/QVUseSummaryEntry.h"

#include "document/QVUseChannelLocationProvider.h"
#include "reports/QVGroupSummaryChannelLocations.h"

void QVUseSummaryEntry::addChannel(const QString &channel)
{
    // Channels are compared as exact text, so "1" and "01" count as two.
    if (!_channels.contains(channel))
        _channels.append(channel);
}

QString QVUseSummaryEntry::summaryString() const
{
    return _use + QStringLiteral(": ") + _channels.join(QStringLiteral(", "));
}

QString QVUseSummaryEntry::columnString() const
{
    // The line break sets the purpose above its channels, where summaryString keeps both on one
    // line.
    return _use + QLatin1Char('\n') + _channels.join(QStringLiteral(", "));
}

QString QVUseSummaryEntry::allChannelString() const
{
    return _channels.join(QLatin1Char('&'));
}

void QVUseSummaryEntry::addToChannelUseLocations(QVGroupSummaryChannelLocations &locations,
                                                 QVUseChannelLocationProvider &provider,
                                                 const QVChannelLocationOptions &options) const
{
    for (const QString &channel : _channels)
        provider.addToLocations(locations, channel, _use, options);
}
