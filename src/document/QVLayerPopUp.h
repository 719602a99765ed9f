// QVLayerPopUp: the items of the tool palette's layer pop-up, which chooses the current layer.
// The layers are listed bottom first whatever the layers table's row order; when no layer is
// current, a last "No Current Layer" item is added and selected.
#pragma once

#include <QList>
#include <QString>

class QVLayerManager;

class QVLayerPopUp
{
public:
    struct Item {
        QString title;
        // False only for "No Current Layer", which chooses nothing.
        bool selectsLayer = true;
        bool operator==(const Item &) const = default;
    };

    QList<Item> items;
    // The item shown as chosen; always one of the items when there is any.
    qsizetype selectedIndex = -1;

    static QVLayerPopUp setupLayerPopUp(const QVLayerManager &manager);

    // Choosing an item: the first layer with the item's title becomes current, shown if it was
    // hidden. Answers false when that changed nothing (the item selects no layer, no layer has
    // the title, or that layer is current already).
    static bool selectLayer(QVLayerManager &manager, const Item &item);
};
