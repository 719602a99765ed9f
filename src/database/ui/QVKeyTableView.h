// The key table of the inspector: one row per instrument type, rows reordered by dragging inside
// the table, and a row selected only when the model allows it (not while the key-entry sheet is
// up).
#pragma once

#include <QTableView>

class QVKeyTableModel;

class QVKeyTableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVKeyTableView(QWidget *parent = nullptr);
    // Not owned.
    void setKeyModel(QVKeyTableModel *model);
    QVKeyTableModel *keyModel() const { return m_model; }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    QVKeyTableModel *m_model = nullptr;
};
