#include "reports/QVReportClasses.h"

#include "document/QVReport.h"

void registerReportClasses()
{
    // Each kind enters its <class> name with QVReport::registerReportClass as it is built; until
    // then a stored report of that kind is carried by the base.
    QVReport::registerArchiveClasses();
}
