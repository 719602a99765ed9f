/*
 * A widget built either as a page or as a titled, sized window; showOwnWindow and hideOwnWindow do
 * nothing for a page.
 */
#include "document/ui/QVAuxiliaryWindow.h"

#include "platform/ui/WindowConventions.h"

QVAuxiliaryWindow::QVAuxiliaryWindow(bool ownWindow, const QString &title, QSize size)
    : QWidget(nullptr, ownWindow ? Qt::Window : Qt::Widget), _ownWindow(ownWindow)
{
    if (ownWindow) {
        setWindowTitle(title);
        resize(size);
    }
}

const void *QVAuxiliaryWindow::ownWindowIdentity() const
{
    return _ownWindow ? static_cast<const QWidget *>(this) : nullptr;
}

void QVAuxiliaryWindow::showOwnWindow()
{
    if (!_ownWindow)
        return;
    WindowConventions::fitOnScreen(this);
    WindowConventions::bringToFront(this);
}

void QVAuxiliaryWindow::hideOwnWindow()
{
    if (_ownWindow)
        hide();
}

void QVAuxiliaryWindow::disposeLater()
{
    // Deletion waits for the event loop, so the widget is hidden first to vanish at once.
    hide();
    deleteLater();
}
