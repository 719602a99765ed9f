// The key table of the inspector: one row per instrument type, rows reordered by dragging inside
// the table, and a row selected only when the model allows it (not while the key-entry sheet is
// up). A row is chosen, which gives its type to the selected instruments, by a click released
// without a drag or by moving to it with the keyboard; the press that starts a drag, and a drop,
// choose nothing. The chosen type is the one row highlighted whenever the program sets it, after
// a drop and after the key changes (Undo, Redo); Shift-click extends from it.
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
    // The program chose the row: it is highlighted alone, as the current row Shift-click extends
    // from, unless the user's highlight already ends on it (a Shift-click chose it); -1 highlights
    // nothing.
    void showChosenRow(int row);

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
    // The row alone highlighted and current; none for no row.
    void highlightRow(int row);
    // The key's chosen type, highlighted alone.
    void highlightChosenRow();

    QVKeyTableModel *m_model = nullptr;
    // Raised while highlightRow sets the current row: it selects that row alone, whatever keys
    // are held.
    bool m_highlighting = false;
    // The row under the last press, chosen when the button comes up without a drag.
    int m_pressedRow = -1;
};
