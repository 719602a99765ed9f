// Where one channel of a group summary block stands: the rectangle its instruments cover (a
// point is a rectangle of no size), in plot points.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class QVGroupSummaryChannelLocation
{
public:
    QVGroupSummaryChannelLocation(const QString &channel, const QPointF &location)
        : _channel(channel), _rect(location, QSizeF(0, 0))
    {
    }
    static std::shared_ptr<QVGroupSummaryChannelLocation>
    groupSummaryChannelLocationWithChannel(const QString &channel, const QPointF &location)
    {
        return std::make_shared<QVGroupSummaryChannelLocation>(channel, location);
    }

    const QString &channel() const { return _channel; }
    void setChannel(const QString &channel) { _channel = channel; }
    const QRectF &rect() const { return _rect; }
    void setRect(const QRectF &rect) { _rect = rect; }

    // Widens the rectangle to hold the point.
    void addLocation(const QPointF &point);
    // The point itself while no other was added, else the rectangle's centre.
    QPointF locationPoint() const;

private:
    QString _channel;
    QRectF _rect;
};

using QVGroupSummaryChannelLocationRef = std::shared_ptr<QVGroupSummaryChannelLocation>;
