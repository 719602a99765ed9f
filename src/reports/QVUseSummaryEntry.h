// One purpose ("use") of a group in the group summary, with the channels that serve it in the
// order first met, each once.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QVGroupSummaryChannelLocations;
class QVChannelLocationOptions;
class QVUseChannelLocationProvider;

class QVUseSummaryEntry
{
public:
    explicit QVUseSummaryEntry(const QString &use = QString()) : _use(use) {}
    static std::shared_ptr<QVUseSummaryEntry> initWithUse(const QString &use)
    {
        return std::make_shared<QVUseSummaryEntry>(use);
    }

    const QString &use() const { return _use; }
    void setUse(const QString &use) { _use = use; }
    const QStringList &channelEntries() const { return _channels; }
    // Appends the channel unless an equal text is listed.
    void addChannel(const QString &channel);

    // "Wash: 1, 2"
    QString summaryString() const;
    // "Wash\n1, 2": the report cell.
    QString columnString() const;
    // "1&2": the channel string of a label standing for them all.
    QString allChannelString() const;

    // Asks the provider for the instruments of each channel with this purpose, in channel order.
    void addToChannelUseLocations(QVGroupSummaryChannelLocations &locations, QVUseChannelLocationProvider &provider,
                                  const QVChannelLocationOptions &options) const;

private:
    QString _use;
    QStringList _channels;
};

using QVUseSummaryEntryRef = std::shared_ptr<QVUseSummaryEntry>;
