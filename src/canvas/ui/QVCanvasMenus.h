// The menus whose commands go to the canvas that has the keyboard (Edit, View, Arrange, Convert,
// Instruments, Text, Font), described as data for the document window's responder chain. Each
// item names the canvas's action; titles that validation changes start as the text of the key
// validation looks up, and items with a check mark are checkable. The window merges its own
// items into these menus (insertItemsAfter) and adds File and Window around them.
#pragma once

#include "platform/ui/QVResponderChain.h"

#include <QList>
#include <QString>

class QMenu;
class QVLayerManager;

class QVCanvasMenus
{
public:
    QVCanvasMenus() = delete;

    // The menus in menu-bar order.
    static QList<QVMenuDescription> menuDescriptions();
    // The library editors and the key clean-up, for the window's Window menu.
    static QList<QVMenuItemDescription> libraryItems();

    // The View menu's submenu listing the plot's layers; its items send "selectLayer:" with the
    // layer's title and are made as it opens.
    static inline const QString LayerMenuAction = QStringLiteral("layerMenu");
    // Fills the layer submenu: one item per layer, bottom first, the current one checked; items
    // send their action through the chain. An empty plot (or none) leaves one disabled item.
    static void fillLayerMenu(QMenu &menu, const QVLayerManager *layers, const QVResponderChain &chain);

    // Inserts the items into the menu after the item of the action, searched through the top
    // level; at the end when the action is absent.
    static void insertItemsAfter(QVMenuDescription &menu, const QString &action,
                                 const QList<QVMenuItemDescription> &items);
    // The menu holding the action at its top level; none when absent.
    static QVMenuDescription *menuHolding(QList<QVMenuDescription> &menus, const QString &action);
    // Every action the descriptions name, submenus included, in order (submenu holders excluded).
    static QStringList actionsOf(const QList<QVMenuDescription> &menus);
};
