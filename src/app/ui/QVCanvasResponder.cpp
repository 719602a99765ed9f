#include "app/ui/QVCanvasResponder.h"

#include "canvas/QVView.h"

#include <QAction>

QVCanvasResponder::QVCanvasResponder(ViewProvider view) : _view(std::move(view)) {}

bool QVCanvasResponder::respondsToAction(const QString &action) const
{
    const QVView *view = _view ? _view() : nullptr;
    return view && view->document() && view->respondsToAction(action);
}

void QVCanvasResponder::performAction(const QString &action, QAction *sender)
{
    if (QVView *view = _view ? _view() : nullptr)
        view->performAction(action, sender);
}

bool QVCanvasResponder::validateMenuItem(QAction *item) const
{
    const QVView *view = _view ? _view() : nullptr;
    return item && view && view->document() && view->validateMenuItem(item);
}
