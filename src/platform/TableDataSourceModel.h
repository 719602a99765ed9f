// TableDataSourceModel: a Qt table model over a TableDataSource. Columns are named by
// identifiers and titled for the header; the source answers every cell, edit and drag.
// reloadData() keeps the view's selection by row, as the platform's tables do: rows that
// appear or go are added or taken at the end.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class TableDataSource;

class TableDataSourceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TableDataSourceModel(const QStringList &identifiers, const QStringList &titles,
                         QObject *parent = nullptr);

    // Not owned; none empties the table.
    TableDataSource *dataSource() const { return _source; }
    void setDataSource(TableDataSource *source);

    const QStringList &columnIdentifiers() const { return _identifiers; }
    QString columnIdentifier(int column) const { return _identifiers.value(column); }
    int columnForIdentifier(const QString &identifier) const { return int(_identifiers.indexOf(identifier)); }

    // Asks the source again for the number of rows and every cell.
    void reloadData();
    // Redraws one row.
    void reloadRow(qint64 row);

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

protected:
    // For tables whose rows do not keep their place when rows come or go: asks the source again
    // and rebuilds the table, so views drop their selection, when the number of rows changed (or
    // always); otherwise refreshes every cell.
    void rebuildData(bool always = false);

private:
    // The source's number of rows, as a table can show it.
    int sourceRows() const;
    // The row a drop lands before: onto a row is before it, past the rows is the end.
    qint64 dropRow(int row, const QModelIndex &parent) const;

    QStringList _identifiers;
    QStringList _titles;
    TableDataSource *_source = nullptr;
    int _shownRows = 0;
};
