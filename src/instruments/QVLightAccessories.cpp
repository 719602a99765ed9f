// QVLight: the accessories ("misc" instruments such as an iris or a gobo rotator drawn beside
// the symbol) and the devices it owns, which travel with it while the selection moves.
#include "instruments/QVLight.h"

#include "database/QVKeyEntry.h"
#include "document/QVLayer.h"
#include "platform/Geometry.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeSelectionHooks.h"

namespace
{
// Grouping is read from the direct container alone; a shape held by anything other than a group
// counts as loose.
bool isInGroup(const QVShape &shape)
{
    return dynamic_cast<const QVGroup *>(shape.container()) != nullptr;
}

// A shape without a document, or whose document has no selection manager, counts as not selected.
bool isSelected(const QVShape &shape)
{
    const QVShapeDocument *owner = shape.qvdocument();
    const QVShapeSelection *selection = owner ? owner->selectionManager() : nullptr;
    return selection && selection->objectIsSelected(&shape);
}
} // namespace

// One pass files each light at most once. The accessory test comes first, so an accessory with an
// owner is not also listed under that owner, and a light that owns itself is left out.
QVLight::NearbyCandidates QVLight::nearbyCandidatesOnLayer(const QVLayer &layer)
{
    NearbyCandidates candidates;
    for (const auto &object : layer.objects()) {
        const auto *light = dynamic_cast<const QVLight *>(object.get());
        if (!light)
            continue;
        const QVKeyEntry *type = light->keyEntry();
        if (type && type->isMisc())
            candidates.accessories.append(object);
        else if (const QVShape *owner = light->owner(); owner && owner != light)
            candidates.ownedBy[owner].append(object);
    }
    return candidates;
}

// No value means this light takes nothing along: it is an accessory itself, sits in a group or is
// not directly on a layer. An empty list means it could, but nothing was found.
std::optional<QList<std::shared_ptr<QVShape>>>
QVLight::nearbyAccessoriesAndOwnedDevices(const NearbyCandidates *candidates) const
{
    const QVKeyEntry *entry = keyEntry();
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    if ((entry && entry->isMisc()) || isInGroup(*this) || !own)
        return std::nullopt;
    // Declared out here because candidates may point at it until the end of the method. A caller
    // that asks for several lights can pass one shared result and spare a layer walk for each.
    NearbyCandidates walked;
    if (!candidates) {
        walked = nearbyCandidatesOnLayer(*own);
        candidates = &walked;
    }
    // The selection moves a selected one anyway.
    const auto travels = [this](const QVShape &shape) {
        return &shape != this && !isInGroup(shape) && !isSelected(shape);
    };
    // The negative inset widens the bounds by 2 on each side, so an accessory just off the symbol
    // still counts as beside it.
    const QRectF reach = insetRect(bounds(), -2, -2);
    QList<std::shared_ptr<QVShape>> nearby;
    for (const auto &accessory : candidates->accessories)
        if (travels(*accessory) && rectsIntersect(accessory->bounds(), reach))
            nearby.append(accessory);
    // Owned devices travel however far away they are, hence no bounds test.
    for (const auto &device : candidates->ownedBy.value(this))
        if (travels(*device))
            nearby.append(device);
    return nearby;
}

// Lights that move together share the claimed set: a shape near two of them goes to the first that
// asks and is not offset twice. The former list is dropped even when this light takes nothing
// along.
void QVLight::findNearbyAccessoriesAndOwnedDevices(QSet<const QVShape *> *claimed, const NearbyCandidates *candidates)
{
    _associatedShapes.clear();
    const auto nearby = nearbyAccessoriesAndOwnedDevices(candidates);
    if (!nearby)
        return;
    for (const auto &shape : *nearby) {
        if (claimed && !claimsOnce(claimed, shape.get()))
            continue;
        _associatedShapes.append(shape);
    }
}

bool QVLight::claimsOnce(QSet<const QVShape *> *claimed, const QVShape *shape)
{
    if (claimed->contains(shape))
        return false;
    claimed->insert(shape);
    return true;
}

void QVLight::resetNearbyAccessoriesAndOwnedDevices()
{
    _associatedShapes.clear();
}

// The list holds weak references, so shapes destroyed since the search are skipped. The returned
// pointers keep the rest alive while the caller works through them.
QList<std::shared_ptr<QVShape>> QVLight::associatedShapes() const
{
    QList<std::shared_ptr<QVShape>> shapes;
    for (const auto &weak : _associatedShapes)
        if (auto shape = weak.lock())
            shapes.append(shape);
    return shapes;
}

// Moves what the last search found and does not search again, so the search has to run before the
// move. The light itself stays put here.
void QVLight::offsetAccessoriesAndDevicesByX(double dx, double dy)
{
    for (const auto &shape : associatedShapes())
        shape->offsetLocationByX(dx, dy);
}
