// Questions over all layers: which layers take part, in which order, and how their answers
// combine.

#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/Geometry.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QSet>

namespace
{
// Empty contributions are skipped; the first is taken as it is, the rest combined.
QRectF combineBounds(const QVLayerList &layers, const std::function<bool(const QVLayer &)> &takesPart,
                     const std::function<QRectF(const QVLayer &)> &boundsOf)
{
    // Stays the answer when no layer contributes, so callers read a zero rectangle as "nothing
    // there".
    QRectF result(0, 0, 0, 0);
    bool first = true;
    for (const QVLayerRef &layer : layers) {
        if (!takesPart(*layer))
            continue;
        const QRectF rect = boundsOf(*layer);
        // Either side being zero is enough to skip: bounds of 30 by 0, as a level line could have,
        // add nothing.
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        // The flag keeps the zero start value out of the combination; otherwise the origin could
        // be drawn into the bounds of objects lying far from it.
        result = first ? rect : NSRectCombiningRects(result, rect);
        first = false;
    }
    return result;
}

bool everyLayer(const QVLayer &)
{
    return true;
}
} // namespace

// Checks that the layers, both section layers and all objects in them, group members at any depth
// included, form a tree: one set of addresses serves them all, so a second meeting anywhere
// answers false, as does a null object.
bool QVLayerManager::holdsEachObjectOnce() const
{
    QSet<const void *> seen;
    // A std::function, because the lambda has to call itself for nested groups.
    const std::function<bool(const QVShapeList &)> takeAll = [&](const QVShapeList &objects) {
        for (const QVShapeRef &object : objects) {
            if (!object || seen.contains(object.get()))
                return false;
            // Inserted before the members are walked: a group that contains itself is then met as
            // already seen, which ends the recursion.
            seen.insert(object.get());
            if (const auto *group = dynamic_cast<const QVGroupRole *>(object.get()))
                if (!takeAll(group->groupObjects()))
                    return false;
        }
        return true;
    };
    QList<const QVLayer *> layers;
    for (const QVLayerRef &layer : _layers)
        layers.append(layer.get());
    layers << _sideSectionLayer.get() << _frontSectionLayer.get();
    for (const QVLayer *layer : layers) {
        // A missing layer is allowed, unlike a missing object.
        if (!layer)
            continue;
        if (seen.contains(layer))
            return false;
        seen.insert(layer);
        if (!takeAll(layer->objects()))
            return false;
    }
    return true;
}

// The current layer takes part even when hidden or not selectable; other layers need both flags.
// The index must lie within _layers.
bool QVLayerManager::isEligible(qsizetype index) const
{
    const QVLayer &layer = *_layers.at(index);
    return index == _current || (layer.selectable() && layer.show());
}

QRectF QVLayerManager::boundsOfObjects() const
{
    return combineBounds(_layers, everyLayer, [](const QVLayer &l) { return l.boundsOfObjects(); });
}

// Goes by show() alone, so a hidden current layer is left out here although isEligible would
// accept it.
QRectF QVLayerManager::boundsOfObjectsInVisibleLayers() const
{
    return combineBounds(
        _layers, [](const QVLayer &l) { return l.show(); },
        [](const QVLayer &l) { return l.boundsOfObjects(); });
}

QRectF QVLayerManager::boundsOfObjectsInSection(QVSectionLayer *sectionLayer) const
{
    return combineBounds(_layers, everyLayer, [sectionLayer](const QVLayer &l) {
        return l.boundsOfObjectsInSection(sectionLayer);
    });
}

// Layers are asked bottom first, hidden ones included; null when none holds the shape.
QVLayer *QVLayerManager::layerContainingShape(const QVShape *shape) const
{
    for (const QVLayerRef &layer : _layers)
        if (layer->containsShape(shape))
            return layer.get();
    return nullptr;
}

QVShapeList QVLayerManager::selectableObjects() const
{
    QVShapeList list;
    for (qsizetype i = 0; i < _layers.size(); ++i)
        if (isEligible(i))
            list.append(_layers.at(i)->objects());
    return list;
}

// The layer overload called here takes the value first and the key second. A null name lists
// nothing, while an empty one lists lights whose hang value is empty but present.
void QVLayerManager::addLightsToList(QVShapeList &list, const QString &forPositionNamed) const
{
    for (qsizetype i = 0; i < _layers.size(); ++i)
        if (isEligible(i))
            _layers.at(i)->addLightsToList(list, forPositionNamed, QVLightRole::HangKey);
}

// Matches by the light's link to the position, not by name or place, and asks hidden and
// unselectable layers too. A null position adds nothing.
void QVLayerManager::addLightsToListForPosition(QVShapeList &list, const QVShape *position) const
{
    for (const QVLayerRef &layer : _layers)
        layer->addLightsToListForPosition(list, position);
}

// The same match by link as addLightsToListForPosition, limited to eligible layers.
void QVLayerManager::addLightsToListByLocationForPosition(QVShapeList &list, const QVShape *position) const
{
    for (qsizetype i = 0; i < _layers.size(); ++i)
        if (isEligible(i))
            _layers.at(i)->addLightsToListForPosition(list, position);
}

// Here geometry decides: a light is listed when its bounds intersect the position, whatever it is
// linked to.
void QVLayerManager::addLightsToListMatchingLocationForPosition(QVShapeList &list,
                                                                const QVShape &position) const
{
    for (qsizetype i = 0; i < _layers.size(); ++i)
        if (isEligible(i))
            _layers.at(i)->addLightsToListByLocation(list, position);
}

// The given layer is asked first, even if hidden or unselectable. The others follow top first and
// need both flags; being current earns no exception here, unlike in isEligible.
QVShape *QVLayerManager::positionForRect(const QRectF &rect, QVLayer *layer) const
{
    if (layer)
        if (QVShape *position = layer->positionForRect(rect))
            return position;
    for (qsizetype i = _layers.size() - 1; i >= 0; --i) {
        const QVLayer &other = *_layers.at(i);
        if (&other == layer || !other.selectable() || !other.show())
            continue;
        if (QVShape *position = other.positionForRect(rect))
            return position;
    }
    return nullptr;
}

QVShape *QVLayerManager::positionForRect(const QRectF &rect, const QString &name, QVLayer *layer) const
{
    QVShape *fallback = layer ? layer->positionForRect(rect, name) : nullptr;
    // An empty but non-null name, or the preference being off, settles for the given layer's own
    // answer. Otherwise that answer is only kept for the end, after the other layers have been
    // tried.
    if (fallback && ((name.isEmpty() && !name.isNull()) ||
                     !UserDefaults::standard().boolForKey(QStringLiteral("preserve_position_link_by_name"))))
        return fallback;
    // The other eligible layers, top first, each topmost position first. An intersecting
    // position with the name wins; then the first position met with the name; then the last
    // intersecting one met.
    QList<const QVLayer *> scanned;
    for (qsizetype i = _layers.size() - 1; i >= 0; --i) {
        const QVLayer &other = *_layers.at(i);
        if (&other != layer && other.selectable() && other.show())
            scanned.append(&other);
    }
    QVShape *nameMatch = nullptr;
    for (const QVLayer *other : scanned) {
        if (name.isNull())
            break;
        QVShape *found = other->positionForRect(rect, name);
        // A layer can also answer with an intersecting position of another name; that one is left
        // for the last scan below.
        if (!found || QVLayer::positionName(*found) != name)
            continue;
        if (found->intersectsRect(rect))
            return found;
        // Remembered, not returned, since a lower layer may do better: if the top layer has "Bar
        // 1" away from the rect and the next has a "Bar 1" under it, the second is returned.
        if (!nameMatch && !name.isEmpty())
            nameMatch = found;
    }
    if (nameMatch)
        return nameMatch;
    // The last intersecting position of the scan: the bottom-most of the lowest layer that has one.
    for (qsizetype n = scanned.size() - 1; n >= 0; --n) {
        QVShapeList positions;
        scanned.at(n)->addPositionsToList(positions, false);
        for (const QVShapeRef &position : positions)
            if (position->intersectsRect(rect))
                return position.get();
    }
    return fallback;
}

// Lower layers win, but within a layer the last listed position wins: with a and b named alike in
// the bottom layer and c in the top one, the answer is b. A null skipLayer skips nothing.
QVShape *QVLayerManager::positionForName(const QString &name, const QVLayer *skipLayer) const
{
    for (const QVLayerRef &layer : _layers) {
        if (layer.get() == skipLayer)
            continue;
        if (QVShape *position = layer->positionForName(name))
            return position;
    }
    return nullptr;
}

// A hidden layer answers no list at all and so adds nothing.
QVShapeList QVLayerManager::objectsWithClass(const QVShapeClass &shapeClass) const
{
    QVShapeList list;
    for (const QVLayerRef &layer : _layers)
        if (std::optional<QVShapeList> found = layer->objectsWithClass(shapeClass))
            list.append(*found);
    return list;
}

// Counts lights in visible layers only, those inside groups included, because objectsWithClass
// leaves hidden layers out.
qint64 QVLayerManager::numberOfLights() const
{
    return objectsWithClass(QVShapeClass::of<QVLightRole>()).size();
}

void QVLayerManager::addLightsToList(QVShapeList &list, bool evenIfLayerHidden, const QString &ifKey,
                                     bool ifNotEmpty) const
{
    for (const QVLayerRef &layer : _layers)
        if (evenIfLayerHidden || layer->show())
            layer->addLightsToList(list, ifKey, ifNotEmpty);
}

// Layers go top first, but each keeps its own list order: positions a, b in the bottom layer and
// c, d in the top one are listed c, d, a, b.
void QVLayerManager::addPositionsToList(QVShapeList &list, bool evenIfLayerHidden) const
{
    for (qsizetype i = _layers.size() - 1; i >= 0; --i)
        if (evenIfLayerHidden || _layers.at(i)->show())
            _layers.at(i)->addPositionsToList(list, false);
}

void QVLayerManager::addShapesToList(QVShapeList &list, const QVShapeClass &forClass,
                                     bool evenIfLayerHidden) const
{
    // Uses the static objectsWithClass on the layer's objects, because the member version answers
    // nothing for a hidden layer and would defeat evenIfLayerHidden.
    for (qsizetype i = _layers.size() - 1; i >= 0; --i)
        if (evenIfLayerHidden || _layers.at(i)->show())
            list.append(QVLayer::objectsWithClass(forClass, _layers.at(i)->objects()));
}

QVShape *QVLayerManager::lightForID(const QString &identifier) const
{
    // Every layer's index first; only an identifier no index knows costs a walk.
    for (const QVLayerRef &layer : _layers)
        if (QVShape *light = layer->indexedLightForID(identifier))
            return light;
    // A walk that finds the light also drops that layer's light index, so the next lookup works
    // from a rebuilt one.
    for (const QVLayerRef &layer : _layers)
        if (QVShape *light = layer->walkedLightForID(identifier))
            return light;
    return nullptr;
}

// Looks only at objects directly in a layer, not inside groups; the lowest layer with such a block
// wins, hidden or not.
QVShape *QVLayerManager::existingTitleKeyBlock(bool titleBlock) const
{
    for (const QVLayerRef &layer : _layers)
        if (QVShape *block = layer->existingTitleKeyBlock(titleBlock))
            return block;
    return nullptr;
}

QVShape *QVLayerManager::focusPointForUse(const QString &use) const
{
    for (const QVLayerRef &layer : _layers)
        if (QVShape *light = layer->focusPointForUse(use))
            return light;
    return nullptr;
}

// Takes labels only from lights and positions standing directly in a layer; hidden layers are
// included.
void QVLayerManager::addTextFieldsToList(QVShapeList &list, const QString &forKey) const
{
    for (qsizetype i = _layers.size() - 1; i >= 0; --i)
        _layers.at(i)->addTextFieldsToList(list, forKey);
}

// Needed when a position is renamed without its layer being told: the old index would not find it
// under the new name. Each layer rebuilds at its next lookup.
void QVLayerManager::invalidateLookupIndexes() const
{
    for (const QVLayerRef &layer : _layers)
        layer->invalidateLookupIndex();
}
