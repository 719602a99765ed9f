// The channel hookup summary: one row per console channel of the plot (and one per sub-channel
// of a multi-parameter device) with group, colour, purpose and patch, from the channel model the
// instruments of the shown layers build. Row 0 holds the column headings. Read-only; its HTML
// lists only channels that carry instruments.
#pragma once

#include "document/QVReport.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QVMultiMasterChannels;

class QVChannelSummaryReport : public QVReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVChannelSummaryReport");
    static inline const QString ChanColumn = QStringLiteral("chan");
    static inline const QString GroupColumn = QStringLiteral("grp");
    static inline const QString ColorColumn = QStringLiteral("color");
    static inline const QString UseColumn = QStringLiteral("use");
    static inline const QString PatchColumn = QStringLiteral("patch");

    QVChannelSummaryReport();
    ~QVChannelSummaryReport() override;

    void initDefaultReport() override;
    static std::shared_ptr<QVChannelSummaryReport> defaultReport();
    static void registerReportClass();
    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    // The model of the last reload; none before the first.
    const std::shared_ptr<QVMultiMasterChannels> &masterChannels() const { return _masterChannels; }
    void setMasterChannels(const std::shared_ptr<QVMultiMasterChannels> &channels)
    {
        _masterChannels = channels;
    }

    void reloadReport() override;
    QString headerStringForColumnKey(const QString &key) const override;
    QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override;
    bool shouldEditTableColumn(const QString &key, qint64 row) const override { return false; }
    bool shouldAddRowToHTML(qint64 row) const override;

    // The slips in the plot's numbers (channels or addresses outside the hookup) a report told
    // the user of last. Every reload tells them again into the cleared message log, but brings
    // the window forward only when they changed: an edit or an undo elsewhere in the plot must
    // not raise it again over the same slip.
    using ToldSlips = QSet<QString>;

    // The build both channel reports share: a new model from the shown layers' instruments with
    // the message window cleared and an alert after a patch clash or new slips (`told` holds the
    // last ones), then `rows` with it. An exception reports `failureMessage` at 17 and its
    // description at 1; the progress display is shown only while the report's table is in the
    // key window. False on failure.
    static bool
    buildChannelModel(QVReport &report, ToldSlips &told, const QString &failureMessage,
                      const std::function<void(const std::shared_ptr<QVMultiMasterChannels> &)> &rows);

private:
    std::shared_ptr<QVMultiMasterChannels> _masterChannels;
    ToldSlips _toldSlips;
};
