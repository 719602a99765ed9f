// A report's rows as the table shows them, each row's cells joined by "|".
#pragma once

#include "document/QVReport.h"

#include <QStringList>

inline QStringList reportCells(const QVReport &report)
{
    QStringList lines;
    for (qsizetype r = 0; r < report.rows().size(); ++r) {
        QStringList line;
        for (const QVReportColumnRef &column : report.columns())
            line << report.stringValueForColumnIdentifier(column->identifier(), r);
        lines << line.join(QLatin1Char('|'));
    }
    return lines;
}
