// TableDataSource: what a table asks of the object that fills it, by row and column identifier,
// as table views of the desktop platform ask their data source. TableDataSourceModel turns the
// answers into a Qt item model; one source may fill several tables and tells them apart by the
// model it is asked for.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QMimeData;
class TableDataSourceModel;

class TableDataSource
{
public:
    virtual ~TableDataSource() = default;

    virtual qint64 numberOfRows(const TableDataSourceModel &table) const = 0;
    // None for a column the source does not know.
    virtual QVariant objectValue(const TableDataSourceModel &table, const QString &column,
                                 qint64 row) const = 0;
    virtual bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const
    {
        return false;
    }
    virtual void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                                qint64 row)
    {
    }

    // Row drags: the types the table takes, the data of dragged rows (none refuses the drag), and
    // a drop before the row (the number of rows for after the last one).
    virtual QStringList dragTypes(const TableDataSourceModel &table) const { return {}; }
    virtual QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const
    {
        return nullptr;
    }
    virtual bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64 row) const
    {
        return false;
    }
    virtual bool acceptDrop(TableDataSourceModel &table, const QMimeData *data, qint64 row) { return false; }
};
