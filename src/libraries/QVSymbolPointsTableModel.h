// QVSymbolPointsTableModel: the symbol editor's points table as a Qt model. One row per point of
// the owner's symbol: its operation by name and its coordinates in the table's unit
// ("symbol_edit_units"). Cells, row drags and drops go to the symbol's data-source operations,
// which post the symbol's notifications and register undo on the owner's undo manager.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

class QVMutableSymbol;
class QVSymbolEditorOwner;

class QVSymbolPointsTableModel : public QAbstractTableModel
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

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    QVSymbolEditorOwner *_owner = nullptr;
    int _shownRows = 0;
};
