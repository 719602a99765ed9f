#include "libraries/QVSymbolPointsTableModel.h"

#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolEditorOwner.h"
#include "platform/ModelReset.h"
#include "platform/Strings.h"

#include <QMimeData>

#include <charconv>
#include <cmath>
#include <set>

QVSymbolPointsTableModel::QVSymbolPointsTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void QVSymbolPointsTableModel::setOwner(QVSymbolEditorOwner *owner)
{
    const ModelReset reset(*this);
    _owner = owner;
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    _shownRows = current ? int(current->numberOfRows()) : 0;
}

std::shared_ptr<QVMutableSymbol> QVSymbolPointsTableModel::symbol() const
{
    return _owner ? _owner->symbol() : nullptr;
}

const QStringList &QVSymbolPointsTableModel::columnIdentifiers()
{
    static const QStringList identifiers = {QVMutableSymbol::OpColumn, QVMutableSymbol::XColumn,
                                            QVMutableSymbol::YColumn};
    return identifiers;
}

QString QVSymbolPointsTableModel::columnIdentifier(int column)
{
    return columnIdentifiers().value(column);
}

int QVSymbolPointsTableModel::columnForIdentifier(const QString &identifier)
{
    return int(columnIdentifiers().indexOf(identifier));
}

QString QVSymbolPointsTableModel::coordinateText(double value)
{
    // Coordinates are entered at single precision, so its shortest form reads back unchanged.
    const float single = float(value);
    if (!std::isfinite(single) || single == 0)
        return QStringLiteral("0");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, single);
    return QString::fromLatin1(buffer, result.ec == std::errc() ? result.ptr - buffer : 0);
}

void QVSymbolPointsTableModel::reloadData()
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    const int rows = current ? int(current->numberOfRows()) : 0;
    if (rows != _shownRows) {
        const ModelReset reset(*this);
        _shownRows = rows;
    } else if (rows > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
}

int QVSymbolPointsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _shownRows;
}

int QVSymbolPointsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers().size());
}

QVariant QVSymbolPointsTableModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    if (!current || !index.isValid())
        return {};
    const QString column = columnIdentifier(index.column());
    if (role == Qt::TextAlignmentRole && column != QVMutableSymbol::OpColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant value = current->objectValue(column, index.row());
    if (!value.isValid() || column == QVMutableSymbol::OpColumn)
        return value;
    return coordinateText(value.toDouble());
}

bool QVSymbolPointsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    if (!current || !index.isValid() || role != Qt::EditRole || index.row() >= current->numberOfRows())
        return false;
    // Ending an edit without a change is no change of the symbol (and no undo step).
    if (value.toString() == data(index, Qt::EditRole).toString())
        return true;
    current->setObjectValue(value, columnIdentifier(index.column()), index.row());
    return true;
}

Qt::ItemFlags QVSymbolPointsTableModel::flags(const QModelIndex &index) const
{
    // Drops land between rows only.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QVariant QVSymbolPointsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"Operation", "X", "Y"};
    if (section < 0 || section >= int(std::size(titles)))
        return {};
    return Strings::localized(QStringLiteral("symbol_points_column_") + columnIdentifier(section),
                              QStringLiteral("Localizable"), QString::fromLatin1(titles[section]));
}

QStringList QVSymbolPointsTableModel::mimeTypes() const
{
    return {QVMutableSymbol::TableDragType};
}

QMimeData *QVSymbolPointsTableModel::mimeData(const QModelIndexList &indexes) const
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    if (!current)
        return nullptr;
    std::set<qsizetype> rows;
    for (const QModelIndex &index : indexes)
        if (index.isValid())
            rows.insert(index.row());
    return current->writeRows(QList<qsizetype>(rows.begin(), rows.end()), this);
}

bool QVSymbolPointsTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                               const QModelIndex &) const
{
    return symbol() && QVMutableSymbol::validateDrop(data, this);
}

bool QVSymbolPointsTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                            const QModelIndex &parent)
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    if (!current || !canDropMimeData(data, action, row, column, parent))
        return false;
    // Onto a row: before it. Past the last row: the end.
    const qsizetype target = parent.isValid() ? parent.row() : (row < 0 ? current->numberOfRows() : row);
    return current->acceptDrop(data, target, _owner->undoManager());
}

Qt::DropActions QVSymbolPointsTableModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions QVSymbolPointsTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}
