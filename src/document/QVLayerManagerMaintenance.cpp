// Document-wide updates: the same request to every layer, bottom first.

#include "document/QVLayerManager.h"

namespace
{
// The action runs on each layer in turn before eachLayer returns and is stored nowhere. Only the
// list is copied, not the layers: an object that an action moves to a higher layer is already
// there when that layer's turn comes, while a layer added to the manager during the pass is not
// visited.
template <class Action> void eachLayer(const QVLayerList &layers, Action action)
{
    // A copy: an update may make an object move between layers.
    for (const QVLayerRef &layer : QVLayerList(layers))
        action(*layer);
}
} // namespace

void QVLayerManager::reconnectPositions()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.reconnectPositions(); });
}

void QVLayerManager::autonumberAll()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.autonumberAll(); });
}

void QVLayerManager::connectOwners()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.connectOwners(); });
}

void QVLayerManager::flipAll(bool flag)
{
    eachLayer(_layers, [flag](QVLayer &layer) { layer.flipAll(flag); });
}

void QVLayerManager::connectDatabaseObjects()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.connectDatabaseObjects(); });
}

// Hidden layers get the entry too, and refreshAllViews is called once after the whole pass, not
// per layer, so no view is asked to refresh while some layers still hold the old state. A null
// keyEntry is passed on as it is.
void QVLayerManager::updatedKeyEntry(QVKeyEntry *keyEntry)
{
    eachLayer(_layers, [keyEntry](QVLayer &layer) { layer.updatedKeyEntry(keyEntry); });
    // The instruments have their new outlines; the views still show the old ones.
    refreshAllViews();
}

void QVLayerManager::updatePositions()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.updatePositions(); });
}

// Tells the layers only; unlike updatedKeyEntry, this method does not ask the views to refresh
// afterwards.
void QVLayerManager::dimensionStyleChanged()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.dimensionStyleChanged(); });
}

void QVLayerManager::documentInfoChanged()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.documentInfoChanged(); });
}

void QVLayerManager::setDeviceValue(const QVariant &value, const QString &forKey, QVKeyEntry *keyEntry)
{
    // Capturing by reference works because eachLayer calls the lambda before it returns; an action
    // kept for later would need copies of value and forKey.
    eachLayer(_layers, [&](QVLayer &layer) { layer.setDeviceValue(value, forKey, keyEntry); });
}

void QVLayerManager::updateFocusInfoWith(const QVFocusInfo &focusInfo)
{
    eachLayer(_layers, [&focusInfo](QVLayer &layer) { layer.updateFocusInfoWith(focusInfo); });
}

void QVLayerManager::createPathsForFieldStyles()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.createPathsForFieldStyles(); });
}

void QVLayerManager::setLevel(float level, const QString &forChannel)
{
    eachLayer(_layers, [&](QVLayer &layer) { layer.setLevel(level, forChannel); });
}

void QVLayerManager::setChannelLevelsFromDictionary(const QVariantMap &levels)
{
    eachLayer(_layers, [&](QVLayer &layer) { layer.setChannelLevelsFromDictionary(levels); });
}

void QVLayerManager::recacheImages()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.recacheImages(); });
}

void QVLayerManager::updateAltImages()
{
    eachLayer(_layers, [](QVLayer &layer) { layer.updateAltImages(); });
}

void QVLayerManager::translateAllFocusPointsByX(double dx, double dy)
{
    eachLayer(_layers, [dx, dy](QVLayer &layer) { layer.translateAllFocusPointsByX(dx, dy); });
}
