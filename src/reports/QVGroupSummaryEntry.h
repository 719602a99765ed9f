// One group ("grp") of the group summary: a report row whose "grp" cell is the group and whose
// "usecolN" cells are its purposes with their channels.
#pragma once

#include "document/QVReportRow.h"
#include "reports/QVUseSummaryEntries.h"

#include <QList>
#include <QString>

#include <memory>

class QVGroupSummaryEntry : public QVReportRowObject
{
public:
    static inline const QString GroupKey = QStringLiteral("grp");

    explicit QVGroupSummaryEntry(const QString &group = QString());
    static std::shared_ptr<QVGroupSummaryEntry> initWithGroup(const QString &group)
    {
        return std::make_shared<QVGroupSummaryEntry>(group);
    }

    const QString &group() const { return _group; }
    void setGroup(const QString &group) { _group = group; }
    const std::shared_ptr<QVUseSummaryEntries> &useEntries() const { return _useEntries; }
    QList<QVUseSummaryEntryRef> useEntryArray() const;
    void addUse(const QString &use, const QString &channel);

    // "grp": the group; any other key as the purposes answer it.
    QString infoForKey(const QString &key) const override;
    QString allChannelString() const;
    // Where the group's channels are, through the provider (the document's layer manager).
    QList<std::shared_ptr<QVGroupSummaryChannelLocation>>
    arrayOfPointsForChannelsWithProvider(QVUseChannelLocationProvider &provider,
                                         const QVChannelLocationOptions &options) const;
    void printEntry() const;

private:
    QString _group;
    std::shared_ptr<QVUseSummaryEntries> _useEntries;
};

using QVGroupSummaryEntryRef = std::shared_ptr<QVGroupSummaryEntry>;
