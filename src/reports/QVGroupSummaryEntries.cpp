/*
 * Files instruments under their groups, in order of first appearance, and leaves each group's
 * entry to sort its purposes and channels. It can also take its entries from finished report rows.
 */
#include "reports/QVGroupSummaryEntries.h"

#include <algorithm>

QVGroupSummaryEntries QVGroupSummaryEntries::groupSummaryEntriesWithRows(const QList<QVReportRowRef> &rows)
{
    QList<QVGroupSummaryEntryRef> entries;
    // Rows of other kinds are skipped; the entries are shared with the report, not copied.
    for (const QVReportRowRef &row : rows)
        if (auto entry = std::dynamic_pointer_cast<QVGroupSummaryEntry>(row))
            entries.append(entry);
    return QVGroupSummaryEntries(entries);
}

void QVGroupSummaryEntries::addGroup(const QString &group, const QString &use, const QString &channel)
{
    // Without a group or a channel there is nothing to file the instrument under.
    if (group.isEmpty() || channel.isEmpty())
        return;
    // An instrument with no purpose joins the group's one entry with an empty purpose, rather than
    // each such instrument starting a purpose cell of its own.
    const QString purpose = use.isNull() ? QStringLiteral("") : use;
    // Names must match exactly, so a difference in case starts a new group.
    for (const QVGroupSummaryEntryRef &entry : std::as_const(_entries))
        if (entry->group() == group) {
            entry->addUse(purpose, channel);
            return;
        }
    auto entry = QVGroupSummaryEntry::initWithGroup(group);
    entry->addUse(purpose, channel);
    _entries.append(entry);
}

qsizetype QVGroupSummaryEntries::maxUseColumns() const
{
    // Stays 0 when there are no groups.
    qsizetype most = 0;
    for (const QVGroupSummaryEntryRef &entry : _entries)
        most = std::max(most, entry->useEntryArray().size());
    return most;
}

void QVGroupSummaryEntries::printEntries() const
{
    for (const QVGroupSummaryEntryRef &entry : _entries)
        entry->printEntry();
}
