/*
 * Presents the points of the owner's symbol as a three-column table, with the model acting as its
 * own data source. The symbol is asked of the owner on every call and not kept, so an exchanged
 * symbol needs a reloadData to show. Coordinates travel as text in both directions: data formats
 * them, and setData compares an edit with that same text before passing it on. Without an owner or
 * a symbol the table has no rows and refuses edits and drops.
 */
#include "libraries/QVSymbolPointsTableModel.h"

#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbolEditorOwner.h"
#include "platform/Strings.h"

#include <QMimeData>

#include <charconv>
#include <cmath>

// The base gets no titles, since headerData supplies them here.
QVSymbolPointsTableModel::QVSymbolPointsTableModel(QObject *parent)
    : TableDataSourceModel(columnIdentifiers(), {}, parent)
{
    setDataSource(this);
}

void QVSymbolPointsTableModel::setOwner(QVSymbolEditorOwner *owner)
{
    _owner = owner;
    rebuildData(true);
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
    // An index outside the columns gives an empty identifier and no assertion; the reverse lookup
    // below answers -1 for an unknown one.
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
    // Negative zero compares equal to 0, so no "-0" is shown; a double too small for single
    // precision also ends here.
    if (!std::isfinite(single) || single == 0)
        return QStringLiteral("0");
    char buffer[32];
    // A value of 6.666666666666667 shows as "6.6666665", the shortest text of its nearest float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, single);
    return QString::fromLatin1(buffer, result.ec == std::errc() ? result.ptr - buffer : 0);
}

void QVSymbolPointsTableModel::reloadData()
{
    rebuildData();
}

qint64 QVSymbolPointsTableModel::numberOfRows(const TableDataSourceModel &) const
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    return current ? current->numberOfRows() : 0;
}

QVariant QVSymbolPointsTableModel::objectValue(const TableDataSourceModel &, const QString &column,
                                               qint64 row) const
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    return current ? current->objectValue(column, row) : QVariant();
}

QVariant QVSymbolPointsTableModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    if (!current || !index.isValid())
        return {};
    const QString column = columnIdentifier(index.column());
    // Alignment has to be answered before the role filter below, which turns away everything but
    // display and edit.
    if (role == Qt::TextAlignmentRole && column != QVMutableSymbol::OpColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant value = current->objectValue(column, index.row());
    if (!value.isValid() || column == QVMutableSymbol::OpColumn)
        return value;
    // Text also for the edit role: for a double, Qt's default delegate would open a spin box that
    // rounds to two decimals.
    return coordinateText(value.toDouble());
}

bool QVSymbolPointsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    // The row is checked against the symbol as it is now, which may have fewer points than when
    // the index was made.
    if (!current || !index.isValid() || role != Qt::EditRole || index.row() >= current->numberOfRows())
        return false;
    // Ending an edit without a change is no change of the symbol (and no undo step).
    if (value.toString() == data(index, Qt::EditRole).toString())
        return true;
    // Reached only when the text differs from the one shown, so a coordinate with more digits than
    // its text is not rounded by merely opening and closing the editor.
    current->setObjectValue(value, columnIdentifier(index.column()), index.row());
    return true;
}

QVariant QVSymbolPointsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles follow the order of columnIdentifiers: the key is built from the identifier, the
    // English title taken by position, so a reordered column needs both changed.
    static const char *const titles[] = {"Operation", "X", "Y"};
    if (section < 0 || section >= int(std::size(titles)))
        return {};
    return Strings::localized(QStringLiteral("symbol_points_column_") + columnIdentifier(section),
                              QStringLiteral("Localizable"), QString::fromLatin1(titles[section]));
}

QStringList QVSymbolPointsTableModel::dragTypes(const TableDataSourceModel &) const
{
    return {QVMutableSymbol::TableDragType};
}

QMimeData *QVSymbolPointsTableModel::writeRows(const TableDataSourceModel &, const QList<qint64> &rows) const
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    return current ? current->writeRows(QList<qsizetype>(rows.begin(), rows.end()), this) : nullptr;
}

bool QVSymbolPointsTableModel::validateDrop(const TableDataSourceModel &, const QMimeData *data, qint64) const
{
    return symbol() && QVMutableSymbol::validateDrop(data, this);
}

// Qt passes row -1 both for a drop on an item and for one on empty space, and the parent tells
// them apart. In a table of five points, a drop on row 2 gives target 2, one between rows 2 and 3
// gives 3, and one below the last row gives 5.
bool QVSymbolPointsTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                            const QModelIndex &parent)
{
    const std::shared_ptr<QVMutableSymbol> current = symbol();
    if (!current || !canDropMimeData(data, action, row, column, parent))
        return false;
    // Onto a row: before it. Past the last row: the end.
    const qsizetype target = parent.isValid() ? parent.row() : (row < 0 ? current->numberOfRows() : row);
    // The owner needs no check of its own, as symbol() gives none without one.
    return current->acceptDrop(data, target, _owner->undoManager());
}
