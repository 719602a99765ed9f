// QVSymbolPointsTableModel: the symbol editor's points table as a Qt model. One row per point of
// the owner's symbol: its operation by name and its coordinates in the table's unit
// ("symbol_edit_units"). Cells, row drags and drops go to the symbol's data-source operations,
// which post the symbol's notifications and register undo on the owner's undo manager.
#pragma once

#include "platform/TableDataSource.h"
#include "platform/TableDataSourceModel.h"

#include <QStringList>

#include <memory>

class QVMutableSymbol;
class QVSymbolEditorOwner;

class QVSymbolPointsTableModel : public TableDataSourceModel, public TableDataSource
{
    Q_OBJECT

public:
    explicit QVSymbolPointsTableModel(QObject *parent = nullptr);

    // Not owned; none empties the table.
    void setOwner(QVSymbolEditorOwner *owner);
    QVSymbolEditorOwner *owner() const { return _owner; }
    std::shared_ptr<QVMutableSymbol> symbol() const;

    // Column identifiers in the table's column order: the point property each column shows.
    static const QStringList &columnIdentifiers();
    static QString columnIdentifier(int column);
    static int columnForIdentifier(const QString &identifier);
    // A coordinate as the table shows and edits it: the shortest text that reads back to it.
    static QString coordinateText(double value);

    // Refreshes every cell; rebuilds the rows when their number changed.
    void reloadData();

    // The table model: coordinates as text, right-aligned, edits that change nothing ignored, and
    // drops that answer the symbol's move; the rest is TableDataSourceModel's over this source.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // TableDataSource: the symbol's own operations.
    qint64 numberOfRows(const TableDataSourceModel &table) const override;
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &, const QString &, qint64) const override { return true; }
    QStringList dragTypes(const TableDataSourceModel &table) const override;
    QMimeData *writeRows(const TableDataSourceModel &table, const QList<qint64> &rows) const override;
    bool validateDrop(const TableDataSourceModel &table, const QMimeData *data, qint64 row) const override;

private:
    QVSymbolEditorOwner *_owner = nullptr;
};
