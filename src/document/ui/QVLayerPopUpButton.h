// QVLayerPopUpButton: the layer pop-up of the tool palette. It lists the layers bottom first and
// makes the chosen one current; it follows the document's layer changes by itself, once when the
// event loop is idle (an import and its undo post a change for every layer).
#pragma once

#include "document/QVLayerPopUp.h"
#include "platform/NotificationQueue.h"

#include <QComboBox>

#include <memory>

class QVLayerManager;

class QVLayerPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit QVLayerPopUpButton(QWidget *parent = nullptr);
    ~QVLayerPopUpButton() override;

    void setLayerManager(const std::shared_ptr<QVLayerManager> &manager);
    // Empties the list and fills it again from the layer manager.
    void updateLayers();
    // What choosing the item at that place does.
    void selectLayer(int itemIndex);

private:
    std::weak_ptr<QVLayerManager> _manager;
    QVLayerPopUp _popUp;
    ObserverToken _token;
    QueuedRefresh _refresh{[this] { updateLayers(); }};
};
