#include "database/ui/QVKeyTableView.h"

#include "database/QVKeyTableModel.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QHeaderView>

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
    m_model = model;
    setModel(model);
}

QItemSelectionModel::SelectionFlags QVKeyTableView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    // Clicks that only start a drag, and refused rows, leave the selection alone.
    if (index.isValid() && m_model && !m_model->shouldSelectRow(index.row()))
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}
