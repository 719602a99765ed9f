/*
 * Presents a TableDataSource to Qt views. Cell values, edits and drags are passed to the source
 * when asked for; only the number of rows is kept, in _shownRows. Views rely on that number, so it
 * changes only along with the matching model notifications, and a source whose rows have changed
 * must have the model reloaded before views see it.
 */
#include "platform/TableDataSourceModel.h"

#include "platform/ModelReset.h"
#include "platform/TableDataSource.h"

#include <QMimeData>

#include <algorithm>
#include <limits>
#include <set>

TableDataSourceModel::TableDataSourceModel(const QStringList &identifiers, const QStringList &titles,
                                           QObject *parent)
    : QAbstractTableModel(parent), _identifiers(identifiers), _titles(titles)
{
}

// Resetting to no rows first makes views drop selections that belonged to the old source;
// reloadData then inserts the rows of the new one.
void TableDataSourceModel::setDataSource(TableDataSource *source)
{
    beginResetModel();
    _source = source;
    _shownRows = 0;
    endResetModel();
    reloadData();
}

// Qt counts rows in int, so a larger number is capped at its maximum and a negative one becomes 0.
int TableDataSourceModel::sourceRows() const
{
    const qint64 wanted = _source ? _source->numberOfRows(*this) : 0;
    return int(std::clamp<qint64>(wanted, 0, std::numeric_limits<int>::max()));
}

// Going from 5 rows to 8 inserts rows 5 to 7, and going back removes the same three, so a
// selection in rows 0 to 4 stays.
void TableDataSourceModel::reloadData()
{
    const int rows = sourceRows();
    if (rows > _shownRows) {
        beginInsertRows(QModelIndex(), _shownRows, rows - 1);
        _shownRows = rows;
        endInsertRows();
    } else if (rows < _shownRows) {
        beginRemoveRows(QModelIndex(), rows, _shownRows - 1);
        _shownRows = rows;
        endRemoveRows();
    }
    // The source does not say which cells changed, so all are announced. Without rows or columns
    // there is no valid corner index to send.
    if (_shownRows > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(_shownRows - 1, columnCount() - 1));
}

// An unchanged row count sends only dataChanged, which leaves the selection alone; pass always
// when rows may have changed places without changing in number.
void TableDataSourceModel::rebuildData(bool always)
{
    const int rows = sourceRows();
    if (always || rows != _shownRows) {
        const ModelReset reset(*this);
        _shownRows = rows;
    } else if (rows > 0 && columnCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
}

void TableDataSourceModel::reloadRow(qint64 row)
{
    // Compared as 64-bit before narrowing, so a huge row number cannot wrap round to a shown row.
    if (row >= 0 && row < _shownRows && columnCount() > 0)
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
}

int TableDataSourceModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : _shownRows;
}

int TableDataSourceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_identifiers.size());
}

QVariant TableDataSourceModel::data(const QModelIndex &index, int role) const
{
    // Limits questions to rows the views have been told of, even if the source has more by now.
    if (!_source || !index.isValid() || index.row() >= _shownRows)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return _source->objectValue(*this, columnIdentifier(index.column()), index.row());
}

bool TableDataSourceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!_source || !index.isValid() || role != Qt::EditRole || index.row() >= _shownRows)
        return false;
    const QString column = columnIdentifier(index.column());
    if (!_source->isEditable(*this, column, index.row()))
        return false;
    _source->setObjectValue(*this, value, column, index.row());
    // setObjectValue returns nothing, so true means the value was handed over, not that the source
    // kept it.
    return true;
}

Qt::ItemFlags TableDataSourceModel::flags(const QModelIndex &index) const
{
    // Drops land between rows only.
    if (!index.isValid())
        return _source && !_source->dragTypes(*this).isEmpty() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (_source && _source->isEditable(*this, columnIdentifier(index.column()), index.row()))
        result |= Qt::ItemIsEditable;
    // The same list of types switches on dragging rows here and dropping on the table above.
    if (_source && !_source->dragTypes(*this).isEmpty())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QVariant TableDataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return _titles.value(section);
}

QStringList TableDataSourceModel::mimeTypes() const
{
    return _source ? _source->dragTypes(*this) : QStringList();
}

QMimeData *TableDataSourceModel::mimeData(const QModelIndexList &indexes) const
{
    if (!_source)
        return nullptr;
    // A view passes one index per cell, so a row with three selected columns comes three times.
    // The set keeps each row once, in ascending order: 4, 4, 2 becomes 2, 4.
    std::set<qint64> rows;
    for (const QModelIndex &index : indexes)
        if (index.isValid())
            rows.insert(index.row());
    return _source->writeRows(*this, QList<qint64>(rows.begin(), rows.end()));
}

qint64 TableDataSourceModel::dropRow(int row, const QModelIndex &parent) const
{
    // With 5 rows, a drop onto row 3 gives 3, one between rows at 2 gives 2, and -1 (no particular
    // row) or 7 gives 5.
    if (parent.isValid())
        return parent.row();
    return row < 0 ? _shownRows : std::min(row, _shownRows);
}

bool TableDataSourceModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                           const QModelIndex &parent) const
{
    return _source && data && _source->validateDrop(*this, data, dropRow(row, parent));
}

bool TableDataSourceModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                        const QModelIndex &parent)
{
    // Asked again at the drop itself, so acceptDrop is not reached without a source or data, or
    // when the source refuses.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The source has moved the rows itself; answering false keeps the view from removing the
    // dragged rows a second time.
    _source->acceptDrop(*this, data, dropRow(row, parent));
    return false;
}

Qt::DropActions TableDataSourceModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

// Rows dragged from here offer only a move, while drops also take a copy.
Qt::DropActions TableDataSourceModel::supportedDragActions() const
{
    return Qt::MoveAction;
}
