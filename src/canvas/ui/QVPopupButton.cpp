/*
 * Opens the owned menu on mouse press, without handing the press on to QPushButton.
 */
#include "canvas/ui/QVPopupButton.h"

#include <QMenu>
#include <QMouseEvent>

QVPopupButton::QVPopupButton(QWidget *parent) : QPushButton(parent) {}

QVPopupButton::~QVPopupButton() = default;

void QVPopupButton::setMenu(std::unique_ptr<QMenu> menu)
{
    _menu = std::move(menu);
}

void QVPopupButton::mousePressEvent(QMouseEvent *event)
{
    if (!_menu) {
        event->ignore();
        return;
    }
    // The delegate runs before the popup, so its changes show in this opening.
    if (_updateDelegate)
        _updateDelegate->updateQVPopupMenu(_updateContext);
    event->accept();
    _menu->popup(event->globalPosition().toPoint());
}
