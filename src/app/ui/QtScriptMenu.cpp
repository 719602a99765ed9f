#include "app/ui/QtScriptMenu.h"

#include "app/QVAppDelegate.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace
{

// Shown as written: a single ampersand would become a mnemonic.
QString shownText(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}

} // namespace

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
    return action ? action->data().toString() : QString();
}

void QtScriptMenu::removeAllItems()
{
    if (!m_menu) {
        m_submenus.clear();
        return;
    }
    // The submenus are widgets of their own; clearing the actions leaves them behind.
    std::vector<std::unique_ptr<QtScriptMenu>> submenus = std::exchange(m_submenus, {});
    m_menu->clear();
    for (const auto &submenu : submenus) {
        QMenu *widget = submenu->menu();
        submenu->removeAllItems();
        delete widget;
    }
}

void QtScriptMenu::addItem(const QString &title, Action action, const QString &keyEquivalent)
{
    if (!m_menu)
        return;
    QAction *item = m_menu->addAction(shownText(title));
    item->setData(title);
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
    auto *submenu = new QMenu(m_menu);
    submenu->menuAction()->setText(shownText(title));
    submenu->menuAction()->setData(title);
    m_menu->addMenu(submenu);
    m_submenus.push_back(std::make_unique<QtScriptMenu>(submenu, m_delegate, false));
    return m_submenus.back().get();
}

void QtScriptMenu::removeFromMainMenu()
{
    // One action stands for the menu in every menu bar that shows it.
    if (m_isTopMenu && m_menu)
        m_menu->menuAction()->setVisible(false);
}
