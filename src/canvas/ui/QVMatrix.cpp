/*
 * Pops up one shared menu on right-click, after enabling or disabling its items by what the
 * document's plan canvas answers.
 */
#include "canvas/ui/QVMatrix.h"

#include "canvas/QVView.h"
#include "document/QVDocument.h"

#include <QContextMenuEvent>
#include <QMenu>

QVMatrix::QVMatrix(QWidget *parent) : QWidget(parent) {}

QVView *QVMatrix::planView() const
{
    // The cast gives null when the document's view is another class, and validation then refuses
    // the item.
    return _document ? dynamic_cast<QVView *>(_document->view()) : nullptr;
}

bool QVMatrix::validateMenuItem(QAction *item) const
{
    const QVView *view = planView();
    return view && view->validateMenuItem(item);
}

void QVMatrix::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = menuForEvent(event);
    if (!menu) {
        event->ignore();
        return;
    }
    event->accept();
    for (QAction *item : menu->actions())
        item->setEnabled(validateMenuItem(item));
    menu->popup(event->globalPos());
}
