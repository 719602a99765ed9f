// The menu the components library fills: the application delegate's Components menu or one of
// its submenus. The widgets side implements it over a real menu; the model never sees one.
#pragma once

#include <QString>

class QVComponentMenu
{
public:
    // What choosing an item does: insert a built-in or a user component, named by the title.
    enum class Action { None, InsertComponent, InsertUserComponent };

    virtual ~QVComponentMenu() = default;

    virtual void removeAllItems() = 0;
    virtual void addItem(const QString &title, Action action) = 0;
    // Appends an item with the title holding a new, empty submenu with an empty title, and
    // answers that submenu; it lives until this menu's items are removed.
    virtual QVComponentMenu *addSubmenu(const QString &title) = 0;
};
