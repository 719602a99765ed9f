#include "database/ui/QVListSheetTableView.h"

#include "database/QVListSheetController.h"
#include "platform/ui/ElidingHeaderView.h"
#include "platform/ui/WindowConventions.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

QVListSheetTableView::QVListSheetTableView(QWidget *parent) : QTableView(parent)
{
    ElidingHeaderView::installOn(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
}

void QVListSheetTableView::fitColumns()
{
    WindowConventions::fitColumns(this, 0);
}

QSize QVListSheetTableView::sizeHint() const
{
    // Never narrower than a sheet with short entries looks right at.
    return {std::max(360, WindowConventions::widthForColumns(this)),
            WindowConventions::heightForRows(this, 12)};
}

void QVListSheetTableView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Cell editors are the viewport's direct children (the sheets place no other widgets there).
    const QList<QWidget *> found = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // A commit may let an editor go (the table reloaded, or its window left for another); one
    // that is gone is passed over.
    const QList<QPointer<QWidget>> editors(found.begin(), found.end());
    for (const QPointer<QWidget> &editor : editors) {
        if (editor)
            commitData(editor);
        if (editor)
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool QVListSheetTableView::acceptsDragFrom(const QDropEvent *event) const
{
    return event->source() == this && event->mimeData()->hasFormat(QVListSheetController::dragType());
}

void QVListSheetTableView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDragFrom(event)) {
        event->ignore();
        return;
    }
    QTableView::dragEnterEvent(event);
}

void QVListSheetTableView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDragFrom(event)) {
        event->ignore();
        return;
    }
    QTableView::dragMoveEvent(event);
}

void QVListSheetTableView::dropEvent(QDropEvent *event)
{
    if (!acceptsDragFrom(event)) {
        event->ignore();
        return;
    }
    QTableView::dropEvent(event);
}
