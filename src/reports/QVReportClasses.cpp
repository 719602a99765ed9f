/*
 * Connects the report kinds to the names under which they are stored, and gives reports made by
 * type their starting settings. Registration passes each kind's name and a factory to QVReport, so
 * it has to run before a report is created by name. The setup step works on a report that already
 * exists and changes only the kinds it recognises.
 */
#include "reports/QVReportClasses.h"

#include "document/QVReport.h"
#include "reports/QVASCIIPatchReport.h"
#include "reports/QVActiveMagicReport.h"
#include "reports/QVChannelSummaryReport.h"
#include "reports/QVColorCountReport.h"
#include "reports/QVGroupSummaryReport.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVLightListReport.h"
#include "reports/QVMultiChannelListReport.h"
#include "reports/QVPositionListReport.h"
#include "reports/QVSingleUnitReport.h"
#include "reports/QVSymbolCountReport.h"
#include "reports/QVUnusedCountReport.h"

void registerReportClasses()
{
    // Each kind enters its <class> name as it is built; until then a stored report of that kind
    // is carried by the base.
    QVLightListReport::registerReportClass();
    QVMultiChannelListReport::registerReportClass();
    QVLightCountReport::registerReportClass();
    QVSymbolCountReport::registerReportClass();
    QVUnusedCountReport::registerReportClass();
    QVColorCountReport::registerReportClass();
    QVPositionListReport::registerReportClass();
    QVSingleUnitReport::registerReportClass();
    QVChannelSummaryReport::registerReportClass();
    QVASCIIPatchReport::registerReportClass();
    QVActiveMagicReport::registerReportClass();
    QVGroupSummaryReport::registerReportClass();
    QVReport::registerArchiveClasses();
}

void setupReportMadeByType(QVReport &report)
{
    const QString kind = report.reportClassName();
    const QString channel = QStringLiteral("chan");
    // The class name is compared first because the cast alone would accept every kind derived from
    // QVLightCountReport and overwrite its key as well.
    if (kind == QVLightCountReport::ClassName || kind == QVUnusedCountReport::ClassName) {
        if (auto *count = dynamic_cast<QVLightCountReport *>(&report))
            count->setKey(channel);
    } else if (kind == QVMultiChannelListReport::ClassName) {
        if (auto *hookup = dynamic_cast<QVMultiChannelListReport *>(&report)) {
            // Rows on the same channel are then ordered by "hang" and "num". With "chan" as key
            // one, channels 12 and 12.1 share a division.
            hookup->setKeyOne(channel);
            hookup->setKeyTwo(QStringLiteral("hang"));
            hookup->setKeyThree(QStringLiteral("num"));
            hookup->setLabelDivisions(true);
        }
    }
}
