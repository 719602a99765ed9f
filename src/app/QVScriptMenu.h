// The menu the script manager fills: the application delegate's Scripts menu or one of its
// submenus. The widgets side implements it over a real menu; the model never sees one.
#pragma once

#include <QString>

class QVScriptMenu
{
public:
    // What choosing an item does; both go to the application delegate.
    enum class Action { None, RunScript, RunLastScript };

    virtual ~QVScriptMenu() = default;

    virtual void removeAllItems() = 0;
    // The key equivalent is a single character used with the command modifier, or empty.
    virtual void addItem(const QString &title, Action action, const QString &keyEquivalent = QString()) = 0;
    virtual void addSeparator() = 0;
    // Appends an item with the title holding a new, empty submenu with an empty title, and
    // answers that submenu; it lives until this menu's items are removed.
    virtual QVScriptMenu *addSubmenu(const QString &title) = 0;
    // Takes the whole menu off the main menu, for the rest of the run. Only the top menu does
    // anything.
    virtual void removeFromMainMenu() = 0;
};
