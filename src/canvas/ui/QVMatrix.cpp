#include "canvas/ui/QVMatrix.h"

#include "canvas/QVView.h"
#include "document/QVDocument.h"

#include <QContextMenuEvent>
#include <QMenu>

QVMatrix::QVMatrix(QWidget *parent) : QWidget(parent) {}

QVView *QVMatrix::planView() const
{
    return _document ? dynamic_cast<QVView *>(_document->view()) : nullptr;
}

void QVMatrix::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = menuForEvent(event);
    if (!menu) {
        event->ignore();
        return;
    }
    event->accept();
    menu->popup(event->globalPos());
}
