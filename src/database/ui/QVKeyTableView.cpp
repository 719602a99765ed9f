/*
 * Separates highlighting a row from choosing it. A press only remembers its row; the release
 * passes that row to the model through chooseRow, unless startDrag has cleared it in between.
 * Keyboard moves use chooseRow as well. Highlights set by the program go through highlightRow,
 * whose flag makes selectionCommand select that one row without asking the model.
 */
#include "database/ui/QVKeyTableView.h"

#include "database/QVKeyTableModel.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <utility>

QVKeyTableView::QVKeyTableView(QWidget *parent) : QTableView(parent)
{
    ElidingHeaderView::installOn(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Drops go between rows instead of overwriting the cells they land on.
    setDragDropOverwriteMode(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
}

void QVKeyTableView::setKeyModel(QVKeyTableModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // Must come before the connections below. On a reset the view's own handler, connected here,
    // clears the selection, and highlightChosenRow has to run after it.
    setModel(model);
    if (model) {
        // A drop chooses nothing, and Undo or Redo of a change to the key reloads the rows: the
        // chosen type stays the one highlighted.
        connect(model, &QVKeyTableModel::entriesMoved, this, &QVKeyTableView::highlightChosenRow);
        connect(model, &QAbstractItemModel::modelReset, this, &QVKeyTableView::highlightChosenRow);
    }
}

void QVKeyTableView::highlightRow(int row)
{
    if (!m_model || !selectionModel())
        return;
    // With five rows, both -1 and 5 give an invalid index and clear the highlight.
    const QModelIndex index = row >= 0 && row < m_model->rowCount() ? m_model->index(row, 0) : QModelIndex();
    if (!index.isValid()) {
        clearSelection();
        return;
    }
    // setCurrentIndex asks selectionCommand how to select, so the flag must be up during the call;
    // it drops back when the method returns.
    const QScopedValueRollback<bool> highlighting(m_highlighting, true);
    setCurrentIndex(index);
}

void QVKeyTableView::showChosenRow(int row)
{
    // With rows 2 to 5 highlighted and 5 current, being given 5 keeps all four, while 3 reduces
    // the highlight to row 3.
    const bool standsOnIt = row >= 0 && currentIndex().row() == row && selectionModel() &&
                            selectionModel()->isRowSelected(row, rootIndex());
    if (!standsOnIt)
        highlightRow(row);
}

void QVKeyTableView::highlightChosenRow()
{
    const QVKeyPtr &key = m_model ? m_model->key() : nullptr;
    highlightRow(key ? int(key->indexOfSelectedEntry()) : -1);
}

QItemSelectionModel::SelectionFlags QVKeyTableView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    // Tested before the model's refusal, so the program can highlight a row the user may not
    // select.
    if (m_highlighting)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // Refused rows leave the selection alone.
    if (index.isValid() && m_model && !m_model->canSelectRow(index.row()))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

void QVKeyTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    m_pressedRow = event->button() == Qt::LeftButton && pressed.isValid() ? pressed.row() : -1;
    QTableView::mousePressEvent(event);
}

void QVKeyTableView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class may still change the selection on release, and chooseRow has to see the final
    // state.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        chooseRow(std::exchange(m_pressedRow, -1));
}

void QVKeyTableView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // Keys that stay in the same row, such as a move between columns, choose nothing.
    if (currentIndex().isValid() && currentIndex().row() != before.row())
        chooseRow(currentIndex().row());
}

void QVKeyTableView::startDrag(Qt::DropActions supportedActions)
{
    // The press began a move, not a choice.
    m_pressedRow = -1;
    QTableView::startDrag(supportedActions);
    // Dropped, nowhere or on its own place: the press's highlight gives way to the chosen type.
    highlightChosenRow();
}

void QVKeyTableView::chooseRow(int row)
{
    // A modifier click that took the row out of the selection chooses nothing.
    if (m_model && row >= 0 && selectionModel() && selectionModel()->isRowSelected(row, rootIndex()))
        m_model->shouldSelectRow(row);
}
