// The channel locations of one group summary block, gathered from the plot's instruments: one per
// channel (the first instrument, or the area of them all), or one per instrument.
#pragma once

#include "document/QVUseChannelLocationProvider.h"
#include "reports/QVGroupSummaryChannelLocation.h"

#include <QList>

class QVGroupSummaryChannelLocations : public QVChannelLocationCollector
{
public:
    QVGroupSummaryChannelLocations() = default;
    static QVGroupSummaryChannelLocations groupSummaryChannelLocations() { return {}; }

    const QList<QVGroupSummaryChannelLocationRef> &channelLocations() const { return _locationArray; }
    // True when no further instrument of the channel is wanted (the single option).
    bool addPoint(const QPointF &point, const QString &channel, const QVChannelLocationOptions &options) override;

private:
    QList<QVGroupSummaryChannelLocationRef> _locationArray;
};
