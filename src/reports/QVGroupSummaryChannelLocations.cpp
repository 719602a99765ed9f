/*
 * Gathers instrument points into locations, one per point or one per channel as the options ask.
 */
#include "reports/QVGroupSummaryChannelLocations.h"

bool QVGroupSummaryChannelLocations::addPoint(const QPointF &point, const QString &channel,
                                              const QVChannelLocationOptions &options)
{
    if (options.mapAllLocations()) {
        // Repeats of a channel are wanted here, so no search is made.
        _locationArray.append(QVGroupSummaryChannelLocation::groupSummaryChannelLocationWithChannel(channel, point));
        return false;
    }
    QVGroupSummaryChannelLocationRef found;
    for (const QVGroupSummaryChannelLocationRef &location : std::as_const(_locationArray))
        if (location->channel() == channel) {
            found = location;
            break;
        }
    // A channel's first point makes its location; later ones widen it, or change nothing under the
    // single option.
    if (!found)
        _locationArray.append(QVGroupSummaryChannelLocation::groupSummaryChannelLocationWithChannel(channel, point));
    else if (!options.mapSingleLocation())
        found->addLocation(point);
    return options.mapSingleLocation();
}
