#pragma once

#include "foundation/ZQStatusReporter.h"
#include "platform/FileNumbers.h"

#include <QString>

// Around the reading of one file: when it ends, tells the user once how many of the file's
// numbers were not finite or out of range and read as 0, and how many stood with other text
// and were read only as far as they go (FileNumbers). Reports nest: only the
// outermost one reports, for everything read inside it, so a file holding other files' bytes
// (an archive inside a plot) still makes one report.
class ZQReplacedNumbersReport
{
public:
    // A warning the user is shown.
    static constexpr quint64 Level = 2 | ZQStatusReporter::InformUser;

    explicit ZQReplacedNumbersReport(QString fileName);
    ~ZQReplacedNumbersReport();
    ZQReplacedNumbersReport(const ZQReplacedNumbersReport &) = delete;
    ZQReplacedNumbersReport &operator=(const ZQReplacedNumbersReport &) = delete;

    qint64 replaced() const { return m_count.replaced(); }
    qint64 partlyRead() const;
    // Counts, on this thread, one number of the file that stood with other text ("12abc") and
    // was read only as far as it goes.
    static void countPartlyRead();
    // No report: the read failed, and its own reason says enough.
    void dismiss() { m_dismissed = true; }

    static QString message(qint64 replaced, const QString &fileName);
    // Both counts, a sentence for each that is not 0.
    static QString message(qint64 replaced, qint64 partlyRead, const QString &fileName);

private:
    QString m_fileName;
    FileNumberCount m_count;
    qint64 m_partlyReadStart;
    bool m_outermost;
    bool m_dismissed = false;
};
