// What the menus that a library fills from its folders share: titles shown as written, items
// that remember their title, submenus that are widgets of their own and go with their items.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace QtMenuItems
{

// Shown as written: a single ampersand would become a mnemonic.
inline QString shownText(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}

// The title an item stands for, whatever its shown text.
inline QString titleOf(const QAction *action)
{
    return action ? action->data().toString() : QString();
}

inline QAction *addItem(QMenu &menu, const QString &title)
{
    QAction *item = menu.addAction(shownText(title));
    item->setData(title);
    return item;
}

// A new submenu with an empty title under an item with the title.
inline QMenu *addSubmenu(QMenu &menu, const QString &title)
{
    auto *submenu = new QMenu(&menu);
    submenu->menuAction()->setText(shownText(title));
    submenu->menuAction()->setData(title);
    menu.addMenu(submenu);
    return submenu;
}

// Empties the menu and deletes the submenus' widgets, which clearing the actions leaves behind.
// Sub is a wrapper with menu() and removeAllItems().
template <class Sub> void removeAllItems(QPointer<QMenu> &menu, std::vector<std::unique_ptr<Sub>> &submenus)
{
    std::vector<std::unique_ptr<Sub>> old = std::exchange(submenus, {});
    if (!menu)
        return;
    menu->clear();
    for (const auto &submenu : old) {
        QMenu *widget = submenu->menu();
        submenu->removeAllItems();
        delete widget;
    }
}

} // namespace QtMenuItems
