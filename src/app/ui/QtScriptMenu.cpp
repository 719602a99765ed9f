#include "app/ui/QtScriptMenu.h"

#include "app/QVAppDelegate.h"
#include "platform/ui/QtMenuItems.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

QtScriptMenu::QtScriptMenu(QMenu *menu, QVAppDelegate &delegate, bool isTopMenu)
    : m_menu(menu), m_delegate(delegate), m_isTopMenu(isTopMenu)
{
}

QtScriptMenu::~QtScriptMenu()
{
    removeAllItems();
}

QString QtScriptMenu::titleOf(const QAction *action)
{
    return QtMenuItems::titleOf(action);
}

void QtScriptMenu::removeAllItems()
{
    QtMenuItems::removeAllItems(m_menu, m_submenus);
}

void QtScriptMenu::addItem(const QString &title, Action action, const QString &keyEquivalent)
{
    if (!m_menu)
        return;
    QAction *item = QtMenuItems::addItem(*m_menu, title);
    if (!keyEquivalent.isEmpty())
        item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + keyEquivalent));
    QVAppDelegate *delegate = &m_delegate;
    switch (action) {
    case Action::None:
        break;
    case Action::RunScript:
        QObject::connect(item, &QAction::triggered, item, [delegate, title] { delegate->runScript(title); });
        break;
    case Action::RunLastScript:
        QObject::connect(item, &QAction::triggered, item, [delegate] { delegate->runLastScript(); });
        break;
    }
}

void QtScriptMenu::addSeparator()
{
    if (m_menu)
        m_menu->addSeparator();
}

QVScriptMenu *QtScriptMenu::addSubmenu(const QString &title)
{
    if (!m_menu)
        return nullptr;
    QMenu *submenu = QtMenuItems::addSubmenu(*m_menu, title);
    m_submenus.push_back(std::make_unique<QtScriptMenu>(submenu, m_delegate, false));
    return m_submenus.back().get();
}

void QtScriptMenu::removeFromMainMenu()
{
    // One action stands for the menu in every menu bar that shows it.
    if (m_isTopMenu && m_menu)
        m_menu->menuAction()->setVisible(false);
}
