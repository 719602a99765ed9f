/*
 * Keeps a combo box in step with a layer manager it holds weakly. A change notification only
 * requests a queued refresh; updateLayers then rebuilds the combo's items and _popUp together, so
 * that a combo index also finds its entry in _popUp.items.
 */
#include "document/ui/QVLayerPopUpButton.h"

#include "document/QVLayerManager.h"

QVLayerPopUpButton::QVLayerPopUpButton(QWidget *parent) : QComboBox(parent)
{
    // The activated signal comes from a user's choice, not from setCurrentIndex, so a rebuild does
    // not select a layer.
    connect(this, &QComboBox::activated, this, &QVLayerPopUpButton::selectLayer);
}

QVLayerPopUpButton::~QVLayerPopUpButton()
{
    // The observer's callback captures this, so it must not outlive the button.
    NotificationCenter::defaultCenter().removeObserver(_token);
}

void QVLayerPopUpButton::setLayerManager(const std::shared_ptr<QVLayerManager> &manager)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.removeObserver(_token);
    _token = {};
    _manager = manager;
    if (manager)
        _token = center.addObserverForName(QVLayerManager::LayerChangeNotification, manager->owner(),
                                           [this](const Notification &) { _refresh.request(); });
    updateLayers();
}

void QVLayerPopUpButton::updateLayers()
{
    const QSignalBlocker blocker(this);
    clear();
    std::shared_ptr<QVLayerManager> manager = _manager.lock();
    _popUp = manager ? QVLayerPopUp::setupLayerPopUp(*manager) : QVLayerPopUp();
    for (const QVLayerPopUp::Item &item : _popUp.items)
        addItem(item.title);
    setCurrentIndex(int(_popUp.selectedIndex));
}

void QVLayerPopUpButton::selectLayer(int itemIndex)
{
    std::shared_ptr<QVLayerManager> manager = _manager.lock();
    if (!manager || itemIndex < 0 || itemIndex >= _popUp.items.size())
        return;
    // Copied: choosing a layer posts "layerChange", which rebuilds the list.
    const QVLayerPopUp::Item item = _popUp.items.at(itemIndex);
    // When the choice is not taken, the rebuild replaces the item the user picked with _popUp's
    // own selected index.
    if (!QVLayerPopUp::selectLayer(*manager, item))
        updateLayers();
}
