// Instrument locations by channel and purpose, as the group summary collects them.
#pragma once

#include <QPointF>
#include <QString>

// How the locations are wanted.
class QVChannelLocationOptions
{
public:
    virtual ~QVChannelLocationOptions() = default;
    // True: focus points; false: instrument locations.
    virtual bool getFocus() const = 0;
    // One place per channel, its first instrument's; and one place per instrument. Neither: one
    // place per channel over all its instruments.
    virtual bool mapSingleLocation() const { return false; }
    virtual bool mapAllLocations() const { return false; }
};

// Takes the points; answers true when the search for that channel may stop.
class QVChannelLocationCollector
{
public:
    virtual ~QVChannelLocationCollector() = default;
    virtual bool addPoint(const QPointF &point, const QString &channel,
                          const QVChannelLocationOptions &options) = 0;
};

// The role the layer manager plays for the group summary.
class QVUseChannelLocationProvider
{
public:
    virtual ~QVUseChannelLocationProvider() = default;
    virtual void addToLocations(QVChannelLocationCollector &collector, const QString &channel,
                                const QString &use, const QVChannelLocationOptions &options) = 0;
};
