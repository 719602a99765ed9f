/*
 * Presents one table of a list sheet controller to Qt's views. No cell is stored here: row counts,
 * reads, edits and drops are passed to the controller, with the column's number turned into its
 * identifier on the way. A drag carries only row numbers, which come back in dropMimeData() for
 * the controller to move. When the controller's list changes by another path, reload() has to be
 * called so the views ask again.
 */
#include "database/ui/QVListSheetTableModel.h"

#include "database/QVListSheetController.h"
#include "platform/ModelReset.h"

#include <QMimeData>

#include <algorithm>

QVListSheetTableModel::QVListSheetTableModel(QVListSheetController *controller, QVListSheetTable table,
                                             QStringList columns, QStringList headers, QObject *parent)
    : QAbstractTableModel(parent), m_controller(controller), m_table(table), m_columns(std::move(columns)),
      m_headers(std::move(headers))
{
}

void QVListSheetTableModel::reload()
{
    const ModelReset reset(*this);
}

int QVListSheetTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_controller->numberOfRows(m_table);
}

int QVListSheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QVListSheetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const std::optional<QString> value =
        m_controller->objectValue(m_table, columnIdentifier(index.column()), index.row());
    return value ? QVariant(*value) : QVariant();
}

bool QVListSheetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_table != QVListSheetTable::List)
        return false;
    m_controller->setObjectValue(m_table, value.toString(), columnIdentifier(index.column()), index.row());
    // The views read the cell again from the controller, so they show what it kept, even if that
    // differs from the typed text.
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant QVListSheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QVListSheetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_table != QVListSheetTable::List)
        return flags;
    // This also holds for the invalid index, the empty space under the rows, so a drop there is
    // possible.
    flags |= Qt::ItemIsDropEnabled;
    if (index.isValid())
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return flags;
}

QStringList QVListSheetTableModel::mimeTypes() const
{
    return {QVListSheetController::dragType()};
}

QMimeData *QVListSheetTableModel::mimeData(const QModelIndexList &indexes) const
{
    // A selected row gives one index per column, so row 2 of a two-column table arrives twice and
    // must be listed once.
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    auto *data = new QMimeData;
    data->setData(QVListSheetController::dragType(), QVListSheetController::dragDataForRows(rows));
    return data;
}

bool QVListSheetTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                            const QModelIndex &) const
{
    return m_table == QVListSheetTable::List && data && data->hasFormat(QVListSheetController::dragType());
}

// Qt gives row -1 for a drop on a row or on empty space. With five rows, a drop on row 2 becomes 2
// and one on empty space becomes 5; a drop between rows keeps the row Qt gave.
bool QVListSheetTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                         const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // A drop on a row counts as a drop above it; below the last row it goes to the end.
    if (row < 0)
        row = parent.isValid() ? parent.row() : rowCount();
    return m_controller->acceptDrop(data->data(QVListSheetController::dragType()), row);
}
