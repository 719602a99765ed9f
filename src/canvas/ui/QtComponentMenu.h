// The components library's view of a real menu: the Components menu or one of its submenus.
// Choosing an item hands its title (the component's name) and kind to the handler; titles show
// as they are (an ampersand is no mnemonic).
#pragma once

#include "canvas/QVComponentMenu.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

class QtComponentMenu : public QVComponentMenu
{
public:
    using Handler = std::function<void(const QString &title, Action action)>;

    explicit QtComponentMenu(QMenu *menu, std::shared_ptr<Handler> handler = std::make_shared<Handler>());
    ~QtComponentMenu() override;
    QtComponentMenu(const QtComponentMenu &) = delete;
    QtComponentMenu &operator=(const QtComponentMenu &) = delete;

    // What choosing an item does, for this menu and its submenus.
    void setHandler(Handler handler) { *m_handler = std::move(handler); }

    void removeAllItems() override;
    void addItem(const QString &title, Action action) override;
    QVComponentMenu *addSubmenu(const QString &title) override;

    QMenu *menu() const { return m_menu; }

private:
    QPointer<QMenu> m_menu;
    std::shared_ptr<Handler> m_handler;
    std::vector<std::unique_ptr<QtComponentMenu>> m_submenus;
};
