#include "foundation/ZQReplacedNumbersReport.h"

#include "foundation/ZQStatusReporter.h"

namespace
{

thread_local int openReports = 0;

} // namespace

ZQReplacedNumbersReport::ZQReplacedNumbersReport(QString fileName)
    : m_fileName(std::move(fileName)), m_outermost(openReports == 0)
{
    ++openReports;
}

ZQReplacedNumbersReport::~ZQReplacedNumbersReport()
{
    --openReports;
    if (m_outermost && !m_dismissed && replaced() > 0)
        ZQStatusReporter::reportStatus(message(replaced(), m_fileName), Level);
}

QString ZQReplacedNumbersReport::message(qint64 replaced, const QString &fileName)
{
    const QString where =
        fileName.isEmpty() ? QStringLiteral("the file") : QStringLiteral("\"%1\"").arg(fileName);
    return replaced == 1
               ? QStringLiteral("1 number in %1 was not finite or out of range and was read as 0.").arg(where)
               : QStringLiteral("%1 numbers in %2 were not finite or out of range and were read as 0.")
                     .arg(replaced)
                     .arg(where);
}
