// The numbers left unused in a numeric information field: every whole number from 1 to the
// highest in use that no instrument on a shown layer uses, after any value in use that is no such
// number. A key the schema does not call numeric shows one row, "Invalid Key".
#pragma once

#include "reports/QVLightCountReport.h"

class QVUnusedCountReport : public QVLightCountReport
{
public:
    static inline const QString ClassName = QStringLiteral("QVUnusedCountReport");
    static inline const QString InvalidKeyItem = QStringLiteral("Invalid Key");
    // Numbers above this are not listed one by one: a typing slip such as a unit numbered
    // 99999999 would otherwise build a hundred million rows.
    static constexpr int HighestListedNumber = 1000000;

    // One column "item", no key, nothing else on.
    void initDefaultReport() override;
    static std::shared_ptr<QVUnusedCountReport> defaultReport();
    static void registerReportClass();

    QString reportClassName() const override { return ClassName; }
    using QVReport::copy;
    std::shared_ptr<QVReport> copy() const override;

    void reloadReport() override;
    QString headerStringForColumnKey(const QString &key) const override;
};
