#include "libraries/ui/QVMoveDownTableView.h"

#include "platform/ui/ElidingHeaderView.h"

QVMoveDownTableView::QVMoveDownTableView(QWidget *parent) : QTableView(parent)
{
    ElidingHeaderView::installOn(this);
}

void QVMoveDownTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Return and Enter submit; everything else ends the edit as usual.
    if (hint != QAbstractItemDelegate::SubmitModelCache || !model()) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    const QModelIndex edited = currentIndex();
    // Ended as if nothing moved on, so the table does not move by itself.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!edited.isValid() || edited.row() + 1 >= model()->rowCount(edited.parent()))
        return;
    const QModelIndex below = model()->index(edited.row() + 1, edited.column(), edited.parent());
    selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A line editor opened this way has its text selected.
    edit(below);
}
