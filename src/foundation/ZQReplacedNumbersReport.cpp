/*
 * Counts numbers that were only partly read and words the closing message of a file's reading. The
 * counters belong to the thread, and a report measures its share as the growth since it was made.
 * Only the report created at depth zero sends a message, from its destructor, so a report must
 * live and die on the thread that does the reading.
 */
#include "foundation/ZQReplacedNumbersReport.h"

#include "foundation/ZQStatusReporter.h"

#include <QStringList>

namespace
{

thread_local int openReports = 0;
thread_local qint64 partlyReadNumbers = 0;

} // namespace

// The depth is tested in the initializer list, before the body raises it; the other way round no
// report would be outermost.
ZQReplacedNumbersReport::ZQReplacedNumbersReport(QString fileName)
    : m_fileName(std::move(fileName)), m_partlyReadStart(partlyReadNumbers), m_outermost(openReports == 0)
{
    ++openReports;
}

ZQReplacedNumbersReport::~ZQReplacedNumbersReport()
{
    --openReports;
    if (m_outermost && !m_dismissed && (replaced() > 0 || partlyRead() > 0))
        ZQStatusReporter::reportStatus(message(replaced(), partlyRead(), m_fileName), Level);
}

qint64 ZQReplacedNumbersReport::partlyRead() const
{
    // The counter is never set back: a start of 5 and a count of 8 now give 3, inner reports
    // included.
    return partlyReadNumbers - m_partlyReadStart;
}

void ZQReplacedNumbersReport::countPartlyRead()
{
    ++partlyReadNumbers;
}

namespace
{
QString placeOf(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("the file") : QStringLiteral("\"%1\"").arg(fileName);
}
} // namespace

QString ZQReplacedNumbersReport::message(qint64 replaced, qint64 partlyRead, const QString &fileName)
{
    // With both counts at 0 the result is an empty string; the destructor doesn't ask for a
    // message then.
    QStringList sentences;
    if (replaced > 0)
        sentences << message(replaced, fileName);
    if (partlyRead > 0) {
        const QString where = placeOf(fileName);
        sentences << (partlyRead == 1
                          ? QStringLiteral("1 number in %1 held other text, which was not read.").arg(where)
                          : QStringLiteral("%1 numbers in %2 held other text, which was not read.")
                                .arg(partlyRead)
                                .arg(where));
    }
    return sentences.join(u' ');
}

QString ZQReplacedNumbersReport::message(qint64 replaced, const QString &fileName)
{
    const QString where = placeOf(fileName);
    return replaced == 1
               ? QStringLiteral("1 number in %1 was not finite or out of range and was read as 0.").arg(where)
               : QStringLiteral("%1 numbers in %2 were not finite or out of range and were read as 0.")
                     .arg(replaced)
                     .arg(where);
}
