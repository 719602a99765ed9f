// The script manager's view of a real menu: the Scripts menu or one of its submenus. Items
// call the application delegate's script actions when chosen; titles show as they are (an
// ampersand is no mnemonic).
#pragma once

#include "app/QVScriptMenu.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QVAppDelegate;

class QtScriptMenu : public QVScriptMenu
{
public:
    QtScriptMenu(QMenu *menu, QVAppDelegate &delegate, bool isTopMenu);
    ~QtScriptMenu() override;
    QtScriptMenu(const QtScriptMenu &) = delete;
    QtScriptMenu &operator=(const QtScriptMenu &) = delete;

    void removeAllItems() override;
    void addItem(const QString &title, Action action, const QString &keyEquivalent) override;
    void addSeparator() override;
    QVScriptMenu *addSubmenu(const QString &title) override;
    void removeFromMainMenu() override;

    QMenu *menu() const { return m_menu; }
    // The title an item stands for, whatever its shown text.
    static QString titleOf(const QAction *action);

private:
    QPointer<QMenu> m_menu;
    QVAppDelegate &m_delegate;
    bool m_isTopMenu;
    std::vector<std::unique_ptr<QtScriptMenu>> m_submenus;
};
