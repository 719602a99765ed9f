// The application-wide menus of the delegate's commands: Help (about box, help pages, example
// plot, web site, update check, library folder), Tools (sharing, console inputs, drawing-tool
// modes), the find items of Edit and the message window's items of Window. Each menu asks the
// delegate to validate its items as it opens.
#pragma once

#include "app/QVAppDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

class QVAppActions
{
public:
    // Sets the delegate's desktop hooks (about box, browser, message window, find panel) with
    // dialogs parented to the window.
    QVAppActions(QVAppDelegate &delegate, QWidget *window);
    ~QVAppActions();
    QVAppActions(const QVAppActions &) = delete;
    QVAppActions &operator=(const QVAppActions &) = delete;

    QMenu *helpMenu() const { return m_help.get(); }
    QMenu *toolsMenu() const { return m_tools.get(); }
    // Find... (tag 1) and Find Next (tag 2), for the Edit menu.
    QList<QAction *> findActions() const { return m_findActions; }
    // Show Messages and Clear Messages, for the Window menu.
    QList<QAction *> messageActions() const { return m_messageActions; }
    // Adds Help and Tools to the bar and the other items to its Edit and Window menus (made when
    // missing).
    void addToMenuBar(QMenuBar *bar);

    // The action an item runs; other for items of other menus.
    static QVAppDelegate::Action actionOf(const QAction *action);
    // Validates each item of the menu through the delegate.
    void validate(QMenu *menu) const;

private:
    QAction *addItem(QMenu *menu, const QString &title, QVAppDelegate::Action action, int tag = 0);
    QMenu *menuTitled(QMenuBar *bar, const QString &title);

    QVAppDelegate &m_delegate;
    QPointer<QWidget> m_window;
    std::unique_ptr<QMenu> m_help;
    std::unique_ptr<QMenu> m_tools;
    QList<QAction *> m_findActions;
    QList<QAction *> m_messageActions;
};
