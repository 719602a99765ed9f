#include "platform/ui/QVResponderChain.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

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

namespace
{
// Whether an item of the menu or its submenus has the key.
bool menuHoldsKey(const QMenu *menu, const QKeySequence &key)
{
    for (const QAction *item : menu->actions()) {
        if (const QMenu *submenu = item->menu()) {
            if (menuHoldsKey(submenu, key))
                return true;
        } else if (item->shortcuts().contains(key)) {
            return true;
        }
    }
    return false;
}

// As the menu opens: aboutToShow fills and validates it, then its submenus, which the filling
// may just have made.
void updateMenu(QMenu *menu)
{
    Q_EMIT menu->aboutToShow();
    for (QAction *item : menu->actions())
        if (QMenu *submenu = item->menu())
            updateMenu(submenu);
}
} // namespace

void QVResponderChain::updateMenusForKey(const QMenuBar *bar, const QKeyEvent &event)
{
    if (!bar)
        return;
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_unknown:
        return;
    default:
        break;
    }
    QList<QMenu *> menus;
    for (QAction *title : bar->actions())
        if (QMenu *menu = title->menu())
            menus.append(menu);
    // A key with a command modifier may belong to an item a lazy menu has yet to make; any other
    // key only when an item already has it, so that typing costs nothing.
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(event.modifiers() & commands)) {
        const QKeySequence key(event.keyCombination());
        if (std::none_of(menus.cbegin(), menus.cend(),
                         [&key](const QMenu *menu) { return menuHoldsKey(menu, key); }))
            return;
    }
    for (QMenu *menu : std::as_const(menus))
        updateMenu(menu);
}
