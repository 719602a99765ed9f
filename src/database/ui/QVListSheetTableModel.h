#pragma once

#include "database/QVListSheetView.h"

#include <QAbstractTableModel>
#include <QStringList>

class QVListSheetController;

// Shows one table of a list sheet controller: columns are named by identifier ("key", "value")
// and every read, edit and row drop goes to the controller.
class QVListSheetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    QVListSheetTableModel(QVListSheetController *controller, QVListSheetTable table, QStringList columns,
                          QStringList headers, QObject *parent = nullptr);

    void reload();
    QVListSheetTable table() const { return m_table; }
    QString columnIdentifier(int column) const { return m_columns.value(column); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // The controller moves the row itself, so a drag never removes rows from the source.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
    QVListSheetController *m_controller;
    QVListSheetTable m_table;
    QStringList m_columns;
    QStringList m_headers;
};
