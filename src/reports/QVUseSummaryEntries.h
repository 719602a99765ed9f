// The purposes of one group in the group summary, in the order first met.
#pragma once

#include "reports/QVUseSummaryEntry.h"

#include <QList>
#include <QString>

class QVGroupSummaryChannelLocation;

class QVUseSummaryEntries
{
public:
    QVUseSummaryEntries() = default;

    const QList<QVUseSummaryEntryRef> &entries() const { return _entries; }
    void setEntries(const QList<QVUseSummaryEntryRef> &entries) { _entries = entries; }
    // The channel joins every entry of the purpose, or a new entry at the end.
    void addUse(const QString &use, const QString &channel);

    // "use": the summary; "usecolN": the cell of purpose N; null for anything else.
    QString infoForKey(const QString &key) const;
    // The entries' summaries joined by two spaces.
    QString summaryString() const;
    // The entries' channel strings joined by "&".
    QString allChannelString() const;
    // The locations of every purpose's channels, purposes in order.
    QList<std::shared_ptr<QVGroupSummaryChannelLocation>>
    channelUseLocationsWithProvider(QVUseChannelLocationProvider &provider,
                                    const QVChannelLocationOptions &options) const;
    void printEntries() const;

private:
    QList<QVUseSummaryEntryRef> _entries;
};
