/*
 * Fills a menu with an action for each key title, each handing itself to a callback; updateKeyMenu
 * rescans before it fills.
 */
#include "database/QVKeyManager.h"

#include <QAction>
#include <QMenu>

void QVKeyManager::setupKeyMenu(QMenu *menu, const std::function<void(QAction *)> &selectKey,
                                QObject *context) const
{
    if (!menu)
        return;
    menu->clear();
    for (const QString &title : keyMenuTitles()) {
        if (title.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(title);
        // The connection ends with its context object, or with the menu when none is given. The
        // callback is copied and may outlive the caller's.
        QObject::connect(action, &QAction::triggered, context ? context : menu,
                         [action, selectKey] { selectKey(action); });
    }
}

void QVKeyManager::updateKeyMenu(QMenu *menu, const std::function<void(QAction *)> &selectKey,
                                 QObject *context)
{
    rescan();
    setupKeyMenu(menu, selectKey, context);
}
