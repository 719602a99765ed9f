#include "database/ui/QVListSheetTableView.h"

#include "database/QVListSheetController.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

QVListSheetTableView::QVListSheetTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void QVListSheetTableView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Editors are children of the viewport; the focus may sit in a child of the editor.
    QWidget *editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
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
