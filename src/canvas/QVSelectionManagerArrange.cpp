// Stacking order, locking and sending the selection to another layer.
#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "document/QVLayer.h"
#include "document/QVSectionLayer.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"

#include <QHash>

#include <algorithm>

namespace
{
// The selected objects of one layer's own list, in selection order.
struct LayerRestack {
    QVLayer *layer = nullptr;
    QVShapeList moving;
};
} // namespace

void QVSelectionManager::lock(bool locked)
{
    if (selection().isEmpty())
        return;
    setWithSelectionProperty(*QVSelectionProperty::propertyWith(locked, QVShape::LockedProperty));
}

void QVSelectionManager::bringForward(QVLayer *layer)
{
    restackSelection(layer, Restack::Forward);
}

void QVSelectionManager::bringToFront(QVLayer *layer)
{
    restackSelection(layer, Restack::ToFront);
}

void QVSelectionManager::sendBackward(QVLayer *layer)
{
    restackSelection(layer, Restack::Backward);
}

void QVSelectionManager::sendToBack(QVLayer *layer)
{
    restackSelection(layer, Restack::ToBack);
}

void QVSelectionManager::restackSelection(QVLayer *layer, Restack how)
{
    if (selection().isEmpty())
        return;
    if ((how == Restack::ToFront || how == Restack::ToBack) && selectionCount() == 1) {
        auto *group = dynamic_cast<QVGroup *>(selection().first().get());
        if (group && group->hasDirectSelection()) {
            const QVGroup::ShapeList old = group->objects();
            if (how == Restack::ToFront)
                group->moveSpecialObjectToFront();
            else
                group->moveSpecialObjectToBack();
            // The group's own move records nothing; the step must still undo.
            if (UndoManager *undo = undoManager(); undo && group->objects() != old)
                undo->registerUndoWithObject<QVShape>(
                    *group, [old](QVShape &shape) { static_cast<QVGroup &>(shape).setObjects(old); });
            return;
        }
    }

    const bool sectionOnly = dynamic_cast<QVSectionLayer *>(layer) != nullptr;
    QList<LayerRestack> layers;
    for (const auto &object : selection()) {
        auto *own = dynamic_cast<QVLayer *>(object->layer());
        if (!own || (sectionOnly && own != layer) || !own->containsObject(object.get()))
            continue;
        auto entry = std::find_if(layers.begin(), layers.end(),
                                  [own](const LayerRestack &r) { return r.layer == own; });
        if (entry == layers.end())
            entry = layers.insert(layers.end(), LayerRestack{own, {}});
        entry->moving.append(object);
    }

    // The whole restack of a layer is worked out first and applied as one move of its list, so
    // nothing is removed and put back; a restack that changes nothing leaves no undo step.
    QList<std::pair<QVLayer *, QVShapeList>> changes;
    for (const LayerRestack &entry : layers) {
        const QVShapeList &before = entry.layer->objects();
        QVShapeList after;
        after.reserve(before.size());
        if (how == Restack::ToFront || how == Restack::ToBack) {
            // One at a time in selection order, each to the end: the last selected ends outermost.
            QSet<const QVShape *> moving;
            for (const auto &object : entry.moving)
                moving.insert(object.get());
            if (how == Restack::ToBack)
                std::copy(entry.moving.crbegin(), entry.moving.crend(), std::back_inserter(after));
            for (const auto &object : before)
                if (!moving.contains(object.get()))
                    after.append(object);
            if (how == Restack::ToFront)
                after.append(entry.moving);
        } else {
            // Neighbour swaps in selection order, so that the order of selection decides.
            after = before;
            QHash<const QVShape *, qsizetype> index;
            index.reserve(entry.moving.size());
            for (const auto &object : entry.moving)
                index.insert(object.get(), entry.layer->indexOfObject(object.get()));
            const qsizetype last = after.size() - 1;
            for (const auto &object : entry.moving) {
                const qsizetype i = index.value(object.get());
                const qsizetype j = how == Restack::Forward ? i + 1 : i - 1;
                if (j < 0 || j > last)
                    continue;
                after.swapItemsAt(i, j);
                index.insert(after.at(i).get(), i);
                index.insert(after.at(j).get(), j);
            }
        }
        if (after != before)
            changes.append({entry.layer, after});
    }
    if (changes.isEmpty())
        return;
    GroupOperation<QVLayer> bracket(layer);
    for (const auto &[own, after] : changes)
        own->restackObjects(after);
}

void QVSelectionManager::sendSelectionToLayer(QVLayer *layer)
{
    if (!layer)
        return;
    const QVShapeList objects = selection();
    for (const auto &object : objects) {
        auto *own = dynamic_cast<QVLayer *>(object->layer());
        if (dynamic_cast<QVSectionLayer *>(own)) {
            object->setPlanLayer(layer);
            continue;
        }
        // A label or a group member has no place of its own in a layer to leave.
        if (!own || !own->containsObject(object.get()))
            continue;
        const std::shared_ptr<QVShape> keep = object;
        own->removeObject(keep);
        layer->addObject(keep);
        keep->repaint();
    }
}
