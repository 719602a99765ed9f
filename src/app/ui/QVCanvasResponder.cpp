/*
 * Passes menu commands on to whichever view the provider returns at that moment. With no provider,
 * no view or a view without a document, it claims no action, performs nothing and reports items as
 * not valid.
 */
#include "app/ui/QVCanvasResponder.h"

#include "canvas/QVView.h"

#include <QAction>

QVCanvasResponder::QVCanvasResponder(ViewProvider view) : _view(std::move(view)) {}

QVView *QVCanvasResponder::workingView() const
{
    QVView *view = _view ? _view() : nullptr;
    return view && view->document() ? view : nullptr;
}

bool QVCanvasResponder::respondsToAction(const QString &action) const
{
    const QVView *view = workingView();
    return view && view->respondsToAction(action);
}

void QVCanvasResponder::performAction(const QString &action, QAction *sender)
{
    if (QVView *view = workingView())
        view->performAction(action, sender);
}

bool QVCanvasResponder::validateMenuItem(QAction *item) const
{
    const QVView *view = workingView();
    return item && view && view->validateMenuItem(item);
}
