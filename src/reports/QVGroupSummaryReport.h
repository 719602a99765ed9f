// The group summary: the rig as the console sees it, one row per group ("grp") of the instruments
// on shown layers that carry a channel, and in it one cell per purpose ("use") with the channels
// serving it. The purpose columns follow the fullest group at each reload with the table; only
// the columns are stored, the rows are rebuilt.
#pragma once

#include "document/QVReport.h"
#include "reports/QVGroupSummaryEntries.h"

class QVGroupSummaryReport : public QVReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVGroupSummaryReport");
    static inline const QString GroupColumn = QStringLiteral("grp");
    static inline const QString UseColumnPrefix = QStringLiteral("usecol");
    static constexpr double GroupColumnWidth = 100;
    static constexpr double UseColumnWidth = 50;
    static constexpr double SummaryRowHeight = 32;

    QVGroupSummaryReport() = default;
    // One column "grp", rows 32 points high.
    void initDefaultReport() override;
    static std::shared_ptr<QVGroupSummaryReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    // "grp" as the field schema titles it; the purpose columns have no header.
    QString headerStringForColumnKey(const QString &key) const override;
    bool shouldEditTableColumn(const QString &key, qint64 row) const override { return false; }
    // The entries of the instruments on shown layers with a channel, in channel order.
    void reloadReport() override;
    // Reloads, then keeps "grp" and one purpose column for each purpose of the fullest group.
    void reloadReportWithTableView(QVReportTable *table) override;

    // The rows of the last reload.
    QVGroupSummaryEntries entries() const { return QVGroupSummaryEntries::groupSummaryEntriesWithRows(rows()); }

private:
    void fitColumnsToUses(qsizetype uses);
};
