// The read-only searches over one layer's objects. Groups are searched through their members.

#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QUuid>

// Position names and light identifiers of the layer, built on first use after a change of the
// object list (or an explicit invalidation) and checked on every hit. The positions and the
// lights are indexed apart: a light that moves, is renamed or hangs elsewhere drops only the
// lights' half, so that the positions it asks for next need no rebuild.
struct QVLayer::LookupIndex {
    // Positions as addPositionsToList with reverse false lists them.
    QVShapeList positions;
    // Name -> positions carrying it, in the order of `positions`.
    QHash<QString, QList<QVShape *>> positionsByName;
};

namespace
{
QString normalisedUUID(const QString &text);
} // namespace

struct QVLayer::LightIndex {
    // Normalised UUID -> the first light carrying it.
    QHash<QString, QVShape *> lightsByUUID;
    // Owner identifier ("hang#num") -> the first light carrying it; built on first use and
    // dropped alone when a unit number changes, which renumbering does to many lights in a row.
    QVShapeList hangingLights;
    mutable std::optional<QHash<QString, QVShape *>> lightsByOwnerID;
    // Lights that may hang by their "hang", in walk order, so that positions find their lights
    // without walking every layer for each position.
    QHash<QString, QVShapeList> lightsByHang;
    // Every light in walk order, and by position link: built on first use and dropped alone when
    // a link changes, which connecting a plot's lights does to each in a row.
    QVShapeList lights;
    QSet<const QVShape *> members;
    mutable std::optional<QHash<const QVShape *, QVShapeList>> lightsByPosition;

    // Takes a light that joined the end of the walk.
    void append(const QVShapeRef &light);
};

void QVLayer::LightIndex::append(const QVShapeRef &light)
{
    lights.append(light);
    members.insert(light.get());
    lightsByPosition.reset();
    if (!light->shouldAddLightToList(QVLightRole::HangKey, false))
        return;
    const auto *role = dynamic_cast<const QVLightRole *>(light.get());
    hangingLights.append(light);
    if (lightsByOwnerID) {
        const QString ownerID = role->IDForOwner();
        if (!ownerID.isNull() && !lightsByOwnerID->contains(ownerID))
            lightsByOwnerID->insert(ownerID, light.get());
    }
    const QString hang = role->infoForKey(QVLightRole::HangKey);
    if (!hang.isNull())
        lightsByHang[hang].append(light);
    const QString uuid = normalisedUUID(role->uuidString());
    if (!uuid.isNull() && !lightsByUUID.contains(uuid))
        lightsByUUID.insert(uuid, light.get());
}

namespace
{
const QVGroupRole *asGroup(const QVShape &shape)
{
    return dynamic_cast<const QVGroupRole *>(&shape);
}

QString normalisedUUID(const QString &text)
{
    const QUuid uuid = QUuid::fromString(text);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces);
}

// A group's positions, its members walked last to first, nested groups alike.
void addGroupPositions(const QVGroupRole &group, QVShapeList &list)
{
    const QVShapeList members = group.groupObjects();
    for (qsizetype i = members.size() - 1; i >= 0; --i) {
        const QVShapeRef &member = members.at(i);
        if (!member)
            continue;
        if (member->shouldAddPositionToList())
            list.append(member);
        else if (const QVGroupRole *inner = asGroup(*member))
            addGroupPositions(*inner, list);
    }
}

// The walk the searches share: objects in list order, groups entered unless `takes` stops at
// them; of the objects it stops at, those `wants` are listed.
template <class Takes, class Wants>
void collect(const QVShapeList &fromArray, QVShapeList &toArray, const Takes &takes, const Wants &wants)
{
    for (const QVShapeRef &object : fromArray) {
        if (takes(*object)) {
            if (wants(*object))
                toArray.append(object);
        } else if (const QVGroupRole *group = asGroup(*object)) {
            collect(group->groupObjects(), toArray, takes, wants);
        }
    }
}

template <class Takes> void collect(const QVShapeList &fromArray, QVShapeList &toArray, const Takes &takes)
{
    collect(fromArray, toArray, takes, [](const QVShape &) { return true; });
}
} // namespace

QString QVLayer::positionName(const QVShape &position)
{
    const auto *role = dynamic_cast<const QVPositionRole *>(&position);
    return role ? role->infoForKey(QVPositionRole::NameKey) : QString();
}

void QVLayer::lightOrderChanged() const
{
    if (_owner)
        _owner->lightOrderChanged();
}

void QVLayer::invalidateLookupIndex() const
{
    _index.reset();
    _lightIndex.reset();
    lightOrderChanged();
}

void QVLayer::invalidateLightIndex() const
{
    _lightIndex.reset();
    lightOrderChanged();
}

void QVLayer::invalidateIndexFor(const QVShape *object, bool appended) const
{
    const bool light = dynamic_cast<const QVLightRole *>(object);
    const bool position = object->shouldAddPositionToList();
    const bool group = dynamic_cast<const QVGroupRole *>(object);
    if (!light && !position && !group) {
        // Neither half holds other objects.
        lightOrderChanged();
        return;
    }
    if (appended && !light && position && !group) {
        // A position that joins the end of the list joins the end of the positions, and no
        // light changes: reading a plot keeps both halves.
        if (_index) {
            _index->positions.append(_objects.back());
            const QString name = positionName(*object);
            if (!name.isNull())
                _index->positionsByName[name].append(const_cast<QVShape *>(object));
        }
        lightOrderChanged();
        return;
    }
    if (!light || position || group) {
        invalidateLookupIndex();
    } else if (appended && _lightIndex) {
        // Reading a plot adds its lights one by one, each asking the index for its owner.
        _lightIndex->append(_objects.back());
        lightOrderChanged();
    } else {
        invalidateLightIndex();
    }
}

void QVLayer::invalidatePositionLinks(const QVShape *light) const
{
    lightOrderChanged();
    if (_lightIndex && _lightIndex->members.contains(light))
        _lightIndex->lightsByPosition.reset();
}

void QVLayer::invalidateLightIndex(const QVShape *light) const
{
    lightOrderChanged();
    if (_lightIndex && _lightIndex->members.contains(light))
        _lightIndex.reset();
}

const QVLayer::LookupIndex &QVLayer::lookupIndex() const
{
    if (_index)
        return *_index;
    auto index = std::make_shared<LookupIndex>();
    addPositionsToList(index->positions, _objects, false);
    for (const QVShapeRef &position : index->positions) {
        const QString name = positionName(*position);
        if (!name.isNull())
            index->positionsByName[name].append(position.get());
    }
    _index = std::move(index);
    return *_index;
}

const QVLayer::LightIndex &QVLayer::lightIndex() const
{
    if (_lightIndex)
        return *_lightIndex;
    auto index = std::make_shared<LightIndex>();
    const QString &hangKey = QVLightRole::HangKey;
    QVShapeList &lights = index->lights;
    collect(_objects, lights,
            [](const QVShape &object) { return dynamic_cast<const QVLightRole *>(&object); });
    for (const QVShapeRef &light : lights) {
        index->members.insert(light.get());
        const auto *role = dynamic_cast<const QVLightRole *>(light.get());
        if (!light->shouldAddLightToList(hangKey, false))
            continue;
        index->hangingLights.append(light);
        const QString hang = role->infoForKey(hangKey);
        if (!hang.isNull())
            index->lightsByHang[hang].append(light);
        const QString uuid = normalisedUUID(role->uuidString());
        if (!uuid.isNull() && !index->lightsByUUID.contains(uuid))
            index->lightsByUUID.insert(uuid, light.get());
    }
    _lightIndex = std::move(index);
    return *_lightIndex;
}

const QHash<QString, QVShape *> &QVLayer::ownerIDIndex() const
{
    const LightIndex &index = lightIndex();
    if (index.lightsByOwnerID)
        return *index.lightsByOwnerID;
    QHash<QString, QVShape *> &owners = index.lightsByOwnerID.emplace();
    for (const QVShapeRef &light : index.hangingLights) {
        const QString ownerID = dynamic_cast<const QVLightRole &>(*light).IDForOwner();
        if (!ownerID.isNull() && !owners.contains(ownerID))
            owners.insert(ownerID, light.get());
    }
    return owners;
}

void QVLayer::invalidateOwnerIDIndex() const
{
    lightOrderChanged();
    if (_lightIndex)
        _lightIndex->lightsByOwnerID.reset();
}

// Objects by class

std::optional<QVShapeList> QVLayer::objectsWithClass(const QVShapeClass &shapeClass) const
{
    if (!_show)
        return std::nullopt;
    return objectsWithClass(shapeClass, _objects);
}

QVShapeList QVLayer::objectsWithClass(const QVShapeClass &shapeClass, const QVShapeList &fromArray)
{
    QVShapeList list;
    addObjectsWithClass(shapeClass, fromArray, list);
    return list;
}

void QVLayer::addObjectsWithClass(const QVShapeClass &shapeClass, const QVShapeList &fromArray,
                                  QVShapeList &toArray)
{
    collect(fromArray, toArray, shapeClass.isKindOf);
}

void QVLayer::addObjectsIfEqualsClass(const QVShapeClass &shapeClass, const QVShapeList &fromArray,
                                      QVShapeList &toArray)
{
    collect(fromArray, toArray, shapeClass.isMemberOf);
}

// Lights

void QVLayer::addLightsToList(QVShapeList &list, const QString &ifKey, bool ifNotEmpty) const
{
    addLightsToList(list, _objects, ifKey, ifNotEmpty, 0);
}

void QVLayer::addLightsToList(QVShapeList &list, const QVShapeList &fromArray, const QString &ifKey,
                              bool ifNotEmpty, int select)
{
    const auto takes = [&](const QVShape &object) { return object.shouldAddLightToList(ifKey, ifNotEmpty); };
    if (select != 1) {
        collect(fromArray, list, takes);
        return;
    }
    // A group stands for its directly selected member only, when that is an instrument.
    for (const QVShapeRef &object : fromArray) {
        if (takes(*object)) {
            list.append(object);
        } else if (const auto *group = dynamic_cast<const QVGroup *>(object.get())) {
            QList<QVShape *> members;
            group->addLightsToList(members, ifKey, ifNotEmpty, 1);
            for (QVShape *member : members)
                list.append(member->shared_from_this());
        }
    }
}

void QVLayer::addLightsToList(QVShapeList &list, const QString &ifInfo, const QString &forKey) const
{
    if (forKey != QVLightRole::HangKey || ifInfo.isNull()) {
        addLightsToList(list, _objects, forKey, ifInfo);
        return;
    }
    // The index, each hit checked: a light renamed without telling the layer is not listed.
    for (const QVShapeRef &light : lightIndex().lightsByHang.value(ifInfo)) {
        const auto *role = dynamic_cast<const QVLightRole *>(light.get());
        if (role->infoForKey(forKey) == ifInfo)
            list.append(light);
    }
}

void QVLayer::addLightsToList(QVShapeList &list, const QVShapeList &fromArray, const QString &ifKey,
                              const QString &isEqualTo)
{
    collect(
        fromArray, list, [&](const QVShape &object) { return object.shouldAddLightToList(ifKey, false); },
        [&](const QVShape &object) {
            const auto *light = dynamic_cast<const QVLightRole *>(&object);
            const QString value = light ? light->infoForKey(ifKey) : QString();
            return !isEqualTo.isNull() && !value.isNull() && value == isEqualTo;
        });
}

void QVLayer::addLightsToListByLocation(QVShapeList &list, const QVShape &position) const
{
    collect(
        _objects, list,
        [](const QVShape &object) { return object.shouldAddLightToList(QVLightRole::HangKey, false); },
        [&position](const QVShape &object) { return position.intersectsRect(object.bounds()); });
}

void QVLayer::addLightsToListForPosition(QVShapeList &list, const QVShape *position) const
{
    if (!position)
        return;
    const LightIndex &index = lightIndex();
    if (!index.lightsByPosition) {
        auto &byPosition = index.lightsByPosition.emplace();
        for (const QVShapeRef &light : index.lights)
            if (const QVShape *on = dynamic_cast<const QVLightRole &>(*light).position())
                byPosition[on].append(light);
    }
    for (const QVShapeRef &light : index.lightsByPosition->value(position))
        if (dynamic_cast<const QVLightRole &>(*light).position() == position)
            list.append(light);
}

// Positions

void QVLayer::addPositionsToList(QVShapeList &list, bool reverse) const
{
    addPositionsToList(list, _objects, reverse);
}

void QVLayer::addPositionsToList(QVShapeList &list, const QVShapeList &fromArray, bool reverse)
{
    const qsizetype count = fromArray.size();
    for (qsizetype n = 0; n < count; ++n) {
        const QVShapeRef &object = fromArray.at(reverse ? count - 1 - n : n);
        if (object->shouldAddPositionToList())
            list.append(object);
        else if (const QVGroupRole *group = asGroup(*object))
            addGroupPositions(*group, list);
    }
}

qint64 QVLayer::numberOfPositionsWithName(const QString &name) const
{
    if (name.isEmpty())
        return 0;
    qint64 count = 0;
    for (QVShape *position : lookupIndex().positionsByName.value(name))
        count += positionName(*position) == name ? 1 : 0;
    return count;
}

QVShape *QVLayer::positionForName(const QString &name) const
{
    if (name.isNull())
        return nullptr;
    const QList<QVShape *> named = lookupIndex().positionsByName.value(name);
    for (qsizetype i = named.size() - 1; i >= 0; --i)
        if (positionName(*named.at(i)) == name)
            return named.at(i);
    return nullptr;
}

QVShape *QVLayer::positionForRect(const QRectF &rect) const
{
    const QVShapeList &positions = lookupIndex().positions;
    for (qsizetype i = positions.size() - 1; i >= 0; --i)
        if (positions.at(i)->intersectsRect(rect))
            return positions.at(i).get();
    return nullptr;
}

QVShape *QVLayer::positionForRect(const QRectF &rect, const QString &name) const
{
    // Walking the positions topmost first: an intersecting one with the name wins at once; else
    // the first one met with the name; else the last intersecting one met, the bottom-most.
    const LookupIndex &index = lookupIndex();
    if (!name.isNull()) {
        const QList<QVShape *> named = index.positionsByName.value(name);
        QVShape *namedCandidate = nullptr;
        for (qsizetype i = named.size() - 1; i >= 0; --i) {
            QVShape *position = named.at(i);
            if (positionName(*position) != name)
                continue;
            if (position->intersectsRect(rect))
                return position;
            if (!namedCandidate && !name.isEmpty())
                namedCandidate = position;
        }
        if (namedCandidate)
            return namedCandidate;
    }
    for (const QVShapeRef &position : index.positions)
        if (position->intersectsRect(rect))
            return position.get();
    return nullptr;
}

QVShape *QVLayer::getPositionForRect(const QRectF &rect) const
{
    return _owner ? _owner->positionForRect(rect, const_cast<QVLayer *>(this)) : positionForRect(rect);
}

QVShape *QVLayer::getPositionForRect(const QRectF &rect, const QString &name) const
{
    return _owner ? _owner->positionForRect(rect, name, const_cast<QVLayer *>(this))
                  : positionForRect(rect, name);
}

// Light by identifier

namespace
{
// The identifier in the form the index keys it: an owner identifier as it is, a UUID
// normalised; null for anything that can name no light.
QString lightKey(const QString &identifier, bool &ownerForm)
{
    ownerForm = identifier.contains(QLatin1Char('#'));
    if (ownerForm)
        return identifier;
    return identifier.size() == 36 ? normalisedUUID(identifier) : QString();
}

bool lightMatches(const QVShape *shape, const QString &identifier, const QString &key, bool ownerForm)
{
    const auto *light = dynamic_cast<const QVLightRole *>(shape);
    if (!light)
        return false;
    return ownerForm ? light->matchesOwnerID(identifier) : normalisedUUID(light->uuidString()) == key;
}
} // namespace

QVShape *QVLayer::indexedLightForID(const QString &identifier) const
{
    bool ownerForm = false;
    const QString key = lightKey(identifier, ownerForm);
    if (key.isNull())
        return nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVShape *hit = ownerForm ? ownerIDIndex().value(key) : lightIndex().lightsByUUID.value(key);
        if (!hit || lightMatches(hit, identifier, key, ownerForm))
            return hit;
        invalidateLightIndex(); // stale: rebuild once
    }
    return nullptr;
}

QVShape *QVLayer::lightForID(const QString &identifier) const
{
    if (QVShape *light = indexedLightForID(identifier))
        return light;
    return walkedLightForID(identifier);
}

QVShape *QVLayer::walkedLightForID(const QString &identifier) const
{
    bool ownerForm = false;
    const QString key = lightKey(identifier, ownerForm);
    if (key.isNull())
        return nullptr;
    QVShapeList lights;
    addLightsToList(lights, _objects, QVLightRole::HangKey, false, 0);
    for (const QVShapeRef &light : lights)
        if (lightMatches(light.get(), identifier, key, ownerForm)) {
            // Someone changed an identifier without telling the layer.
            invalidateLightIndex();
            return light.get();
        }
    return nullptr;
}

QVShape *QVLayer::existingTitleKeyBlock(bool titleBlock) const
{
    const QLatin1String wanted = titleBlock ? QLatin1String("QVTitleBlock") : QLatin1String("QVKeyBlock");
    for (const QVShapeRef &object : _objects)
        if (object->className() == wanted)
            return object.get();
    return nullptr;
}

// Chains of lines

QVShape *QVLayer::lineConnectedToPoint(const QPointF &point, const QVShapeList &excluding) const
{
    for (const QVShapeRef &object : _objects) {
        if (!dynamic_cast<const QVLineShape *>(object.get()) || excluding.contains(object))
            continue;
        if (object->handleAtPoint(point) > 0)
            return object.get();
    }
    return nullptr;
}

void QVLayer::addLineToList(QVShapeList &list, const QPointF &ifConnectedAtPoint, bool atBeginning) const
{
    // Each step takes a line not yet listed, so a closed loop ends where it began.
    QPointF point = ifConnectedAtPoint;
    while (QVShape *found = lineConnectedToPoint(point, list)) {
        const auto *line = static_cast<const QVLineShape *>(found);
        QVShapeRef held = found->weak_from_this().lock();
        if (atBeginning)
            list.prepend(held);
        else
            list.append(held);
        point = found->handleAtPoint(point) == 1 ? line->end() : line->start();
    }
}

void QVLayer::addLinesToList(QVShapeList &list, const QVShape *ifAdjacentTo) const
{
    const auto *line = dynamic_cast<const QVLineShape *>(ifAdjacentTo);
    if (!line)
        return;
    QVShapeRef held = std::const_pointer_cast<QVShape>(ifAdjacentTo->weak_from_this().lock());
    if (!held)
        return;
    list.append(held);
    addLineToList(list, line->start(), false);
    addLineToList(list, line->end(), true);
}

// Labels

void QVLayer::addTextFieldsToList(QVShapeList &list, const QString &forKey) const
{
    for (const QVShapeRef &object : _objects) {
        QVLabelsRole *labels = nullptr;
        if (auto *light = dynamic_cast<QVLightRole *>(object.get()))
            labels = light->fields();
        else if (auto *position = dynamic_cast<QVPositionRole *>(object.get()))
            labels = position->fields();
        if (!labels)
            continue;
        if (QVShapeRef label = labels->fieldForKey(forKey))
            list.append(label);
    }
}
