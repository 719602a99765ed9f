#include "platform/ui/QVResponderChain.h"

#include <QAction>
#include <QMenu>

QVResponderChain::QVResponderChain(Responders responders) : _responders(std::move(responders)) {}

QVResponder *QVResponderChain::targetForAction(const QString &action) const
{
    if (action.isEmpty() || !_responders)
        return nullptr;
    for (QVResponder *responder : _responders())
        if (responder && responder->respondsToAction(action))
            return responder;
    return nullptr;
}

bool QVResponderChain::sendAction(const QString &action, QAction *sender) const
{
    QVResponder *target = targetForAction(action);
    if (!target)
        return false;
    // A chosen item that validation would refuse (a key pressed while the state changed since
    // the menu last opened) does nothing.
    if (sender && !target->validateMenuItem(sender))
        return false;
    target->performAction(action, sender);
    return true;
}

bool QVResponderChain::validateItem(QAction *item) const
{
    if (!item || item->isSeparator() || item->menu())
        return true;
    QVResponder *target = targetForAction(item->objectName());
    const bool enabled = target && target->validateMenuItem(item);
    item->setEnabled(enabled);
    return enabled;
}

void QVResponderChain::validateMenu(QMenu *menu) const
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (QMenu *submenu = item->menu())
            validateMenu(submenu);
        else if (!item->objectName().isEmpty())
            validateItem(item);
    }
}

void QVResponderChain::addItems(QMenu *menu, const QList<QVMenuItemDescription> &items) const
{
    for (const QVMenuItemDescription &description : items) {
        if (description.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (!description.submenu.isEmpty()) {
            QMenu *submenu = menu->addMenu(description.title);
            submenu->menuAction()->setObjectName(description.action);
            addItems(submenu, description.submenu);
            continue;
        }
        QAction *item = menu->addAction(description.title);
        item->setObjectName(description.action);
        item->setShortcut(description.shortcut);
        // The window's shortcuts work while the menu is closed.
        item->setShortcutContext(Qt::WindowShortcut);
        item->setCheckable(description.checkable);
        item->setData(description.tag);
        // A placeholder has nothing to send.
        if (description.action.isEmpty()) {
            item->setEnabled(false);
            continue;
        }
        QObject::connect(item, &QAction::triggered, menu,
                         [this, item] { sendAction(item->objectName(), item); });
    }
}

QMenu *QVResponderChain::buildMenu(const QVMenuDescription &description, QWidget *parent) const
{
    auto *menu = new QMenu(description.title, parent);
    addItems(menu, description.items);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { validateMenu(menu); });
    return menu;
}

QAction *QVResponderChain::findAction(const QMenu *menu, const QString &action)
{
    if (!menu)
        return nullptr;
    for (QAction *item : menu->actions()) {
        if (QMenu *submenu = item->menu()) {
            if (QAction *found = findAction(submenu, action))
                return found;
        } else if (item->objectName() == action) {
            return item;
        }
    }
    return nullptr;
}
