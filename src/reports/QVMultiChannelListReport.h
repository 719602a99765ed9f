// The channel hookup: a light list in which an instrument with channels gives one row per
// channel (QVMultiChannelReportRow), so every channel shows its own patch and purpose. An
// instrument without a channel stands in the list as itself. Settings, files, commands and the
// page layout are the light list's.
#pragma once

#include "reports/QVLightListReport.h"

class QVMultiChannelListReport : public QVLightListReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVMultiChannelListReport");

    static std::shared_ptr<QVMultiChannelListReport> defaultReport();
    static void registerReportClass();
    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    void reloadReport() override;
    // By "chan" a division holds the channels of one whole number (12, 12.1, 12a; none is 0).
    bool shouldChangeDivisionForRow(const QVReportRowObject &row) override;

protected:
    const QVLight *lightForRow(const QVReportRowObject &row) const override;
    // An undivided hookup exports its channel rows too.
    bool isDataRow(const QVReportRowObject &row) const override;
};
