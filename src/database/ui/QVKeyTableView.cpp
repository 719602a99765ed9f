#include "database/ui/QVKeyTableView.h"

#include "database/QVKeyTableModel.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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
    setModel(model);
    if (model)
        connect(model, &QVKeyTableModel::entriesMoved, this, &QVKeyTableView::selectMovedRows);
}

QItemSelectionModel::SelectionFlags QVKeyTableView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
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
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        chooseRow(std::exchange(m_pressedRow, -1));
}

void QVKeyTableView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (currentIndex().isValid() && currentIndex().row() != before.row())
        chooseRow(currentIndex().row());
}

void QVKeyTableView::startDrag(Qt::DropActions supportedActions)
{
    // The press began a move, not a choice.
    m_pressedRow = -1;
    QTableView::startDrag(supportedActions);
}

void QVKeyTableView::chooseRow(int row)
{
    // A modifier click that took the row out of the selection chooses nothing.
    if (m_model && row >= 0 && selectionModel() && selectionModel()->isRowSelected(row, rootIndex()))
        m_model->shouldSelectRow(row);
}

void QVKeyTableView::selectMovedRows(int first, int last)
{
    // The moved types stay highlighted where they now stand, as the key has selected them.
    if (!selectionModel() || first < 0 || last < first)
        return;
    const QItemSelection moved(m_model->index(first, 0), m_model->index(last, m_model->columnCount() - 1));
    selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(m_model->index(first, 0), QItemSelectionModel::NoUpdate);
}
