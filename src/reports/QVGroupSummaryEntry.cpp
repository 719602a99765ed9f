/*
 * Gives one group its row behaviour by handing nearly all the work to the list of purposes it
 * holds. Only the group's name is kept and answered here. A null list reads as an empty one, and
 * adding a use creates it first.
 */
#include "reports/QVGroupSummaryEntry.h"

#include "reports/QVGroupSummaryChannelLocation.h"

#include <cstdio>

QVGroupSummaryEntry::QVGroupSummaryEntry(const QString &group)
    : _group(group), _useEntries(std::make_shared<QVUseSummaryEntries>())
{
}

QList<QVUseSummaryEntryRef> QVGroupSummaryEntry::useEntryArray() const
{
    return _useEntries ? _useEntries->entries() : QList<QVUseSummaryEntryRef>();
}

void QVGroupSummaryEntry::addUse(const QString &use, const QString &channel)
{
    if (!_useEntries)
        _useEntries = std::make_shared<QVUseSummaryEntries>();
    _useEntries->addUse(use, channel);
}

QString QVGroupSummaryEntry::infoForKey(const QString &key) const
{
    // Answered before the purposes are asked, so the group cell does not depend on the list; other
    // keys, the purpose cells among them, go on to it and give a null string when there is no
    // list.
    if (key == GroupKey)
        return _group;
    return _useEntries ? _useEntries->infoForKey(key) : QString();
}

QString QVGroupSummaryEntry::allChannelString() const
{
    return _useEntries ? _useEntries->allChannelString() : QString();
}

QList<std::shared_ptr<QVGroupSummaryChannelLocation>>
QVGroupSummaryEntry::arrayOfPointsForChannelsWithProvider(QVUseChannelLocationProvider &provider,
                                                          const QVChannelLocationOptions &options) const
{
    if (!_useEntries)
        return {};
    return _useEntries->channelUseLocationsWithProvider(provider, options);
}

void QVGroupSummaryEntry::printEntry() const
{
    std::printf("%s => %s\n", _group.toUtf8().constData(),
                (_useEntries ? _useEntries->summaryString() : QString()).toUtf8().constData());
}
