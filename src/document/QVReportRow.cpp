/*
 * Fills plain report rows: rowWithInfo builds a shared row from one pair, and setInfo replaces a
 * key's earlier value.
 */
#include "document/QVReportRow.h"

std::shared_ptr<QVReportRow> QVReportRow::rowWithInfo(const QString &value, const QString &forKey)
{
    auto row = std::make_shared<QVReportRow>();
    row->setInfo(value, forKey);
    return row;
}

void QVReportRow::setInfo(const QString &value, const QString &key)
{
    _info.insert(key, value.isNull() ? QStringLiteral("") : value);
}
