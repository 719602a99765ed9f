// The application delegate's three menus: Scripts, Components and Views. The window menu bars
// show them; the Scripts and Components menus are rebuilt by the delegate as they open. Also the
// Preferences... item, which shows the one preferences window.
#pragma once

#include <QAction>
#include <QMenu>

#include <functional>
#include <memory>

class QVAppDelegate;
class QVPrefsWindow;
class QtComponentMenu;
class QtScriptMenu;
class QtUserViewMenu;
class QVDocument;

class QVAppMenus
{
public:
    explicit QVAppMenus(QVAppDelegate &delegate);
    ~QVAppMenus();
    QVAppMenus(const QVAppMenus &) = delete;
    QVAppMenus &operator=(const QVAppMenus &) = delete;

    QMenu *scriptMenu() const { return m_scripts.get(); }
    QMenu *componentMenu() const { return m_components.get(); }
    QMenu *viewsMenu() const { return m_views.get(); }
    QAction *preferencesAction() const { return m_preferences.get(); }
    // Made the first time it is shown; none before.
    QVPrefsWindow *preferencesWindow() const { return m_preferencesWindow.get(); }
    void showPreferences();
    QtScriptMenu *scriptMenuItems() const { return m_scriptItems.get(); }
    // The components library fills the Components menu through this.
    QtComponentMenu *componentMenuItems() const { return m_componentItems.get(); }
    // The plot whose saved views the Views menu shows and acts on; the last one opened until set.
    void setViewsMenuTarget(std::function<QVDocument *()> target);

private:
    QVAppDelegate &m_delegate;
    std::unique_ptr<QMenu> m_scripts;
    std::unique_ptr<QMenu> m_components;
    std::unique_ptr<QMenu> m_views;
    std::unique_ptr<QAction> m_preferences;
    std::unique_ptr<QVPrefsWindow> m_preferencesWindow;
    std::unique_ptr<QtScriptMenu> m_scriptItems;
    std::unique_ptr<QtComponentMenu> m_componentItems;
    // The Views menu: the current plot's saved views above its three fixed commands.
    std::unique_ptr<QtUserViewMenu> m_viewItems;
    std::function<QVDocument *()> m_viewsTarget;
};
