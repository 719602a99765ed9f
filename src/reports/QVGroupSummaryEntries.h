// The group summary of one reload: one entry per group in the order first met.
#pragma once

#include "reports/QVGroupSummaryEntry.h"

#include <QList>
#include <QString>

class QVGroupSummaryEntries
{
public:
    QVGroupSummaryEntries() = default;
    explicit QVGroupSummaryEntries(const QList<QVGroupSummaryEntryRef> &entries) : _entries(entries) {}
    // The report's rows as entries; rows of another kind are left out.
    static QVGroupSummaryEntries groupSummaryEntriesWithRows(const QList<QVReportRowRef> &rows);

    const QList<QVGroupSummaryEntryRef> &entries() const { return _entries; }
    void setEntries(const QList<QVGroupSummaryEntryRef> &entries) { _entries = entries; }
    // Nothing without a group or a channel. Groups compare exactly, case included.
    void addGroup(const QString &group, const QString &use, const QString &channel);
    // The largest number of purposes of one group; 0 without groups.
    qsizetype maxUseColumns() const;
    void printEntries() const;

private:
    QList<QVGroupSummaryEntryRef> _entries;
};
