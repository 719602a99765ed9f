// The menus whose commands go to the canvas that has the keyboard (Edit, View, Arrange, Convert,
// Instruments, Text, Font), described as data for the document window's responder chain. The
// items name the canvas's actions, but for Show Fonts and the library editors, which the window
// and its document take. Titles that validation changes start as the text of the key validation
// looks up, and items with a check mark are checkable. The window adds its own items to View
// and Arrange and puts File and Window around these menus.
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

    // The menus in menu-bar order, at these places; the window's toggles (given here) follow
    // View's display toggles.
    enum Menu { EditMenu, ViewMenu, ArrangeMenu, ConvertMenu, InstrumentsMenu, TextMenu, FontMenu };
    static QList<QVMenuDescription>
    menuDescriptions(const QList<QVMenuItemDescription> &windowViewToggles = {});
    // The library editors and the key clean-up, for the window's Window menu.
    static QList<QVMenuItemDescription> libraryItems();

    // The View menu's submenu listing the plot's layers; its items send "selectLayer:" with the
    // layer's title and are made as it opens.
    static inline const QString LayerMenuAction = QStringLiteral("layerMenu");
    // Fills the layer submenu: one item per layer, bottom first, the current one checked; items
    // send their action through the chain. An empty plot (or none) leaves one disabled item.
    static void fillLayerMenu(QMenu &menu, const QVLayerManager *layers, const QVResponderChain &chain);
};
