/*
 * Gathers a group's channels by purpose and gives them out as text or as channel locations. addUse
 * fills the list, and the summaries and locations walk it in order, so purposes appear as they
 * were first added.
 */
#include "reports/QVUseSummaryEntries.h"

#include "foundation/ZQStringUtilities.h"
#include "reports/QVGroupSummaryChannelLocations.h"

#include <QStringList>

#include <cstdio>

namespace
{
const QString UseKey = QStringLiteral("use");
const QString UseColumnPrefix = QStringLiteral("usecol");
} // namespace

void QVUseSummaryEntries::addUse(const QString &use, const QString &channel)
{
    bool found = false;
    // The loop goes on after a match because setEntries can supply several entries with the same
    // purpose, and each of them gets the channel.
    for (const QVUseSummaryEntryRef &entry : std::as_const(_entries))
        if (entry->use() == use) {
            entry->addChannel(channel);
            found = true;
        }
    if (found)
        return;
    auto entry = QVUseSummaryEntry::initWithUse(use);
    entry->addChannel(channel);
    _entries.append(entry);
}

QString QVUseSummaryEntries::infoForKey(const QString &key) const
{
    if (key == UseKey)
        return summaryString();
    if (key.startsWith(UseColumnPrefix)) {
        // The number is a zero-based index: with two entries "usecol1" gives the second, and
        // "usecol2" falls through to the null string.
        const int n = leadingInt(key.mid(UseColumnPrefix.size()));
        if (n >= 0 && n < _entries.size())
            return _entries.at(n)->columnString();
    }
    return QString();
}

QString QVUseSummaryEntries::summaryString() const
{
    QStringList parts;
    for (const QVUseSummaryEntryRef &entry : _entries)
        parts << entry->summaryString();
    return parts.join(QStringLiteral("  "));
}

QString QVUseSummaryEntries::allChannelString() const
{
    QStringList parts;
    for (const QVUseSummaryEntryRef &entry : _entries)
        parts << entry->allChannelString();
    // Entries join their own channels with the same sign, so purposes can no longer be told apart:
    // "1&2" and "3" become "1&2&3".
    return parts.join(QLatin1Char('&'));
}

QList<std::shared_ptr<QVGroupSummaryChannelLocation>>
QVUseSummaryEntries::channelUseLocationsWithProvider(QVUseChannelLocationProvider &provider,
                                                     const QVChannelLocationOptions &options) const
{
    QVGroupSummaryChannelLocations locations;
    // One collector passes through all entries, so the purposes share a single result list.
    for (const QVUseSummaryEntryRef &entry : _entries)
        entry->addToChannelUseLocations(locations, provider, options);
    return locations.channelLocations();
}

void QVUseSummaryEntries::printEntries() const
{
    for (const QVUseSummaryEntryRef &entry : _entries)
        std::printf("%s\n", entry->summaryString().toUtf8().constData());
}
