/*
 * Lists the manager's layers as pop-up items and turns a chosen title back into a layer index; the
 * items are a snapshot, so they must be built again after layers are added, removed, renamed or
 * reordered, or the current layer changes.
 */
#include "document/QVLayerPopUp.h"

#include "document/QVLayerManager.h"
#include "platform/Strings.h"

QVLayerPopUp QVLayerPopUp::setupLayerPopUp(const QVLayerManager &manager)
{
    QVLayerPopUp popUp;
    const QVLayerList &layers = manager.layers();
    for (qsizetype i = 0; i < layers.size(); ++i) {
        popUp.items.append({layers.at(i)->name(), true});
        if (i == manager.indexOfCurrentLayer())
            popUp.selectedIndex = i;
    }
    // With no layers at all, this is the only item and gets index 0.
    if (popUp.selectedIndex < 0) {
        popUp.items.append({Strings::localized(QStringLiteral("No Current Layer")), false});
        popUp.selectedIndex = popUp.items.size() - 1;
    }
    return popUp;
}

bool QVLayerPopUp::selectLayer(QVLayerManager &manager, const Item &item)
{
    if (!item.selectsLayer)
        return false;
    // Items carry only their titles: of layers with the same name, the lowest is chosen.
    const qint64 index = manager.indexOfLayerWithTitle(item.title);
    if (index == NotFound || index == manager.indexOfCurrentLayer())
        return false;
    manager.setIndexOfCurrentLayer(index, true);
    return true;
}
