/*
 * Fills a QMenu with component items and nested submenus that share one handler object, so a
 * handler set later on the top menu also reaches items already added. Once the QMenu is gone,
 * adding does nothing.
 */
#include "canvas/ui/QtComponentMenu.h"

#include "platform/ui/QtMenuItems.h"

#include <QAction>
#include <QMenu>

namespace
{

const char *const ActionProperty = "componentAction";

} // namespace

QtComponentMenu::QtComponentMenu(QMenu *menu, std::shared_ptr<Handler> handler)
    : m_menu(menu), m_handler(std::move(handler))
{
}

QtComponentMenu::~QtComponentMenu()
{
    removeAllItems();
}

void QtComponentMenu::removeAllItems()
{
    QtMenuItems::removeAllItems(m_menu, m_submenus);
}

void QtComponentMenu::addItem(const QString &title, Action action)
{
    if (!m_menu)
        return;
    QAction *item = QtMenuItems::addItem(*m_menu, title);
    item->setProperty(ActionProperty, int(action));
    if (action == Action::None)
        return;
    // The lambda keeps the shared pointer and looks inside it only when triggered, as the function
    // may still be unset then.
    QObject::connect(item, &QAction::triggered, item, [handler = m_handler, title, action] {
        if (*handler)
            (*handler)(title, action);
    });
}

QVComponentMenu *QtComponentMenu::addSubmenu(const QString &title)
{
    if (!m_menu)
        return nullptr;
    QMenu *submenu = QtMenuItems::addSubmenu(*m_menu, title);
    m_submenus.push_back(std::make_unique<QtComponentMenu>(submenu, m_handler));
    return m_submenus.back().get();
}
