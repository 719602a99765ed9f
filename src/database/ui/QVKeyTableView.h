// The key table of the inspector: one row per instrument type, rows reordered by dragging inside
// the table, and a row selected only when the model allows it (not while the key-entry sheet is
// up). A row is chosen, which gives its type to the selected instruments, by a click released
// without a drag or by moving to it with the keyboard; the press that starts a drag, and a drop,
// choose nothing.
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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // Tells the model the user chose the row, when the row ended up selected.
    void chooseRow(int row);
    void selectMovedRows(int first, int last);

    QVKeyTableModel *m_model = nullptr;
    // The row under the last press, chosen when the button comes up without a drag.
    int m_pressedRow = -1;
};
