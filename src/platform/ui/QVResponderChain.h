// Menus described once as data and sent along a short chain of responders: a menu command goes
// to the first object in the chain that takes it.
//
// A menu item names an action ("saveDocument:", "toggleGrid:"); the item's QAction carries that
// name as its object name. When the item is chosen, the chain asks its responders in order (the
// focused canvas or section view, its document, the application delegate) and the first that
// responds to the action performs it. As a menu opens (aboutToShow) every item is validated by
// the responder that would take it; an item nobody takes is disabled.
//
// Later windows add their items by adding rows to a menu's description (QVMenuDescription) and
// answering the action in one of the responders; nothing else needs to change.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

// One item of a menu: a separator when the action and title are empty, a submenu when it has
// items of its own, a disabled placeholder when only the action is empty.
struct QVMenuItemDescription {
    QString title;
    QString action;
    QKeySequence shortcut;
    int tag = 0;
    bool checkable = false;
    QList<QVMenuItemDescription> submenu;

    static QVMenuItemDescription item(const QString &title, const QString &action,
                                      const QKeySequence &shortcut = {})
    {
        return {title, action, shortcut, 0, false, {}};
    }
    // An item that carries a check mark.
    static QVMenuItemDescription checkItem(const QString &title, const QString &action,
                                           const QKeySequence &shortcut = {})
    {
        return {title, action, shortcut, 0, true, {}};
    }
    static QVMenuItemDescription placeholder(const QString &title) { return {title, {}, {}, 0, false, {}}; }
    static QVMenuItemDescription separator() { return {}; }
    bool isSeparator() const { return title.isEmpty() && action.isEmpty(); }
};

// One menu of the menu bar.
struct QVMenuDescription {
    QString title;
    QList<QVMenuItemDescription> items;
};

class QVResponder
{
public:
    virtual ~QVResponder() = default;
    // Whether this responder takes the action; the chain asks nothing else of one that does not.
    virtual bool respondsToAction(const QString &action) const = 0;
    // Performs an action it responds to; the sender is the menu item (none from a key or a test).
    virtual void performAction(const QString &action, QAction *sender) = 0;
    // Sets the item's title or check mark and answers whether it is enabled.
    virtual bool validateMenuItem(QAction *item) const { return true; }
};

class QVResponderChain
{
public:
    // The responders in order, asked afresh each time (focus and the window's document change).
    using Responders = std::function<QList<QVResponder *>()>;

    explicit QVResponderChain(Responders responders);

    // The first responder that takes the action; none when no one does.
    QVResponder *targetForAction(const QString &action) const;
    // Performs the action through its target; false when no one takes it.
    bool sendAction(const QString &action, QAction *sender = nullptr) const;
    // Validates every item of the menu (and its submenus) that names an action.
    void validateMenu(QMenu *menu) const;
    bool validateItem(QAction *item) const;

    // Builds the menu from its description: items send their action through this chain and are
    // validated as the menu opens. The chain must outlive the menu.
    QMenu *buildMenu(const QVMenuDescription &description, QWidget *parent) const;
    void addItems(QMenu *menu, const QList<QVMenuItemDescription> &items) const;
    // The menu's item of the action, searched through the submenus; none when absent.
    static QAction *findAction(const QMenu *menu, const QString &action);

    // Before a key reaches the window's shortcuts: its menus are brought up to date as if each
    // were opened (aboutToShow fills the lazy ones and validates the items), so a key works from
    // the moment the window opens and follows the state of now, as a menu bar's key equivalents
    // do. Keys that no menu can hold (a bare modifier, typing) leave the menus alone.
    static void updateMenusForKey(const QMenuBar *bar, const QKeyEvent &event);

private:
    Responders _responders;
};
