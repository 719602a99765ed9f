// Operations that change or re-link a layer's objects as a whole: arranging, centre and zero
// lines, flipping, re-linking lights, positions and device lights, and the renumbering queue.

#include "document/QVLayer.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "platform/UndoManager.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <algorithm>

namespace
{
QVLightRole *asLight(const QVShapeRef &object)
{
    return dynamic_cast<QVLightRole *>(object.get());
}

// Moves the object to index n of the working list when it stands there at n or later.
bool moveToSlot(QVShapeList &work, const QVShape *object, qsizetype &n)
{
    qsizetype at = -1;
    for (qsizetype i = n; i < work.size(); ++i)
        if (work.at(i).get() == object) {
            at = i;
            break;
        }
    if (at < 0)
        return false;
    const QVShapeRef keep = work.takeAt(at);
    work.insert(n++, keep);
    return true;
}
} // namespace

// Arranging

void QVLayer::sendPositionsToBack()
{
    QVShapeList positions;
    addPositionsToList(positions, false);
    if (positions.isEmpty())
        return;
    QVShapeList work = _objects;
    qsizetype n = 0;
    for (const QVShapeRef &position : positions)
        moveToSlot(work, position.get(), n);
    setObjectsRepaint(work);
}

void QVLayer::autoArrange()
{
    QVShapeList positions;
    addPositionsToList(positions, false);
    QVShapeList lights;
    addLightsToList(lights, QVLightRole::HangKey, false);

    QList<const QVShape *> listed;
    for (const QVShapeRef &position : positions)
        listed.append(position.get());
    const QVPositionOrder order(listed);
    std::stable_sort(lights.begin(), lights.end(), [&order](const QVShapeRef &a, const QVShapeRef &b) {
        const QVLightRole *la = asLight(a), *lb = asLight(b);
        if (!la || !lb)
            return false;
        return la->compareToQVLight(*lb, order) < 0;
    });

    QVShapeList work = _objects;
    qsizetype n = 0;
    for (const QVShapeRef &position : positions)
        moveToSlot(work, position.get(), n);
    for (const QVShapeRef &light : lights) {
        if (moveToSlot(work, light.get(), n))
            continue;
        // A light inside a group brings its group along, once: only its own container counts.
        if (const auto *group = dynamic_cast<const QVShape *>(light->container()))
            if (dynamic_cast<const QVGroupRole *>(group))
                moveToSlot(work, group, n);
    }
    setObjectsRepaint(work);
}

namespace
{
// A thin line at the bottom of the layer, drawn beneath everything else.
void insertGuideLine(QVLayer &layer, const QPointF &start, const QPointF &end, qint64 style)
{
    auto line = std::make_shared<QVLineShape>();
    line->init();
    line->setStrokeWidth(1);
    line->setLineStyle(style);
    line->setStart(start);
    line->setEnd(end);
    layer.insertObject(line, 0);
}
} // namespace

void QVLayer::createCenterLine()
{
    QVDocumentWorldSpace *space = world();
    const QPointF origin = space ? space->origin() : QPointF();
    const QSizeF size = space ? space->documentSize() : QSizeF();
    insertGuideLine(*this, QPointF(origin.x(), 10), QPointF(origin.x(), size.height() - 10), 10);
}

void QVLayer::createZeroLine()
{
    QVDocumentWorldSpace *space = world();
    const QPointF origin = space ? space->origin() : QPointF();
    const QSizeF size = space ? space->documentSize() : QSizeF();
    insertGuideLine(*this, QPointF(10, origin.y()), QPointF(size.width() - 10, origin.y()), 1);
}

void QVLayer::flipAll(bool flag)
{
    for (const QVShapeRef &object : QVShapeList(_objects)) {
        moveLiftingLock(object, [&] { object->flip(flag); });
        // Undone or redone, the objects moved back before the page turned: a turned outline,
        // and the point a turned text is drawn from, are built again for the page as it is now.
        if (!flag)
            object->createPathForPage();
    }
}

// Connecting and forwarding

void QVLayer::connectDatabaseObjects()
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        if (object->className() != QLatin1String("QVBeam"))
            object->connectDatabaseObjects();
}

void QVLayer::reconnectPositions()
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        if (QVLightRole *light = asLight(object))
            light->connectPosition();
}

void QVLayer::autonumberAll()
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        if (auto *position = dynamic_cast<QVPositionRole *>(object.get()))
            position->autoNumber();
}

void QVLayer::documentInfoChanged()
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        if (auto *shower = dynamic_cast<QVDocumentInfoRole *>(object.get()))
            shower->documentInfoChanged();
}

void QVLayer::updateFocusInfoWith(const QVFocusInfo &focusInfo)
{
    for (const QVShapeRef &object : QVShapeList(_objects))
        if (QVLightRole *light = asLight(object))
            light->updateFocusInfoIfUseEquals(focusInfo);
}

QVShape *QVLayer::focusPointForUse(const QString &use) const
{
    for (const QVShapeRef &object : _objects)
        if (const QVLightRole *light = asLight(object))
            if (light->isFocusPointAndUseEquals(use))
                return object.get();
    return nullptr;
}

void QVLayer::dimensionStyleChanged()
{
    for (const QVShapeRef &object : QVShapeList(_objects)) {
        auto *line = dynamic_cast<QVLineShape *>(object.get());
        if (!line || line->lineStyle() != 5)
            continue;
        line->createPath();
        line->repaint();
    }
}

// Re-linking lights

namespace
{
template <class Action> void forEachLight(const QVLayer &layer, const QString &key, Action action)
{
    QVShapeList lights;
    layer.addLightsToList(lights, key, false);
    for (const QVShapeRef &object : lights)
        if (QVLightRole *light = asLight(object))
            action(*light, object);
}
} // namespace

void QVLayer::connectOwners()
{
    forEachLight(*this, QString(), [](QVLightRole &light, const QVShapeRef &) { light.connectOwner(); });
}

void QVLayer::updatedKeyEntry(QVKeyEntry *keyEntry)
{
    forEachLight(*this, QString(),
                 [keyEntry](QVLightRole &light, const QVShapeRef &) { light.updatedKeyEntry(keyEntry); });
}

void QVLayer::updatePosition(QVShape *position)
{
    forEachLight(*this, QString(),
                 [position](QVLightRole &light, const QVShapeRef &) { light.updatePosition(position); });
}

void QVLayer::disconnectPosition(QVShape *position)
{
    if (!position)
        return;
    struct Hung {
        QVShapeRef light;
        QString hang;
    };
    QList<Hung> hung;
    forEachLight(*this, QString(), [&](QVLightRole &light, const QVShapeRef &object) {
        if (light.position() != position)
            return;
        hung.append({object, light.storedInfoForKey(QVLightRole::HangKey)});
        light.setPosition(nullptr);
        light.storeInfo(QString(""), QVLightRole::HangKey);
    });
    if (hung.isEmpty())
        return;
    // Undone with the position's deletion: the lights hang on it again with their old names.
    // The position is alive again by then, brought back by the deletion's own undo step.
    std::weak_ptr<QVShape> weakPosition = position->weak_from_this();
    registerUndo([hung, weakPosition](QVLayer &layer) {
        const QVShapeRef alive = weakPosition.lock();
        for (const Hung &entry : hung)
            if (QVLightRole *light = asLight(entry.light)) {
                light->setPosition(alive.get());
                light->storeInfo(entry.hang, QVLightRole::HangKey);
            }
        if (alive)
            layer.registerUndo([weakPosition](QVLayer &again) {
                if (const QVShapeRef position = weakPosition.lock())
                    again.disconnectPosition(position.get());
            });
    });
}

void QVLayer::setDeviceValue(const QVariant &value, const QString &forKey, QVKeyEntry *keyEntry)
{
    forEachLight(*this, QVLightRole::DeviceTableKey, [&](QVLightRole &light, const QVShapeRef &) {
        if (light.keyEntry() == keyEntry)
            light.setDeviceValue(value, forKey);
    });
}

// Device lights and their owner light

void QVLayer::updateDevicesForLight(QVShape *owner)
{
    const auto *ownerLight = dynamic_cast<const QVLightRole *>(owner);
    if (!ownerLight)
        return;
    const QString identifier = ownerLight->IDForOwner();
    forEachLight(*this, QVLightRole::OwnerKey, [&](QVLightRole &device, const QVShapeRef &) {
        if (!device.owner()) {
            if (!identifier.isNull() && device.infoForKey(QVLightRole::OwnerKey) == identifier) {
                device.setOwner(owner);
                device.setInfo(ownerLight->uuidString(), QVLightRole::OwnerKey);
            }
        } else if (device.owner() == owner &&
                   device.storedInfoForKey(QVLightRole::OwnerKey).contains(QLatin1Char('#'))) {
            device.setInfo(ownerLight->uuidString(), QVLightRole::OwnerKey);
        }
    });
}

void QVLayer::disconnectDevices(QVShape *owner)
{
    if (!owner)
        return;
    forEachLight(*this, QVLightRole::OwnerKey, [owner](QVLightRole &device, const QVShapeRef &) {
        if (device.owner() == owner)
            device.setInfo(QString(""), QVLightRole::OwnerKey);
    });
}

// The renumbering queue

void QVLayer::addPositionToUpdateList(QVShape *position)
{
    if (!position)
        return;
    if (!_positionstoupdate)
        _positionstoupdate.emplace();
    for (const QVShapeRef &queued : *_positionstoupdate)
        if (queued.get() == position)
            return;
    // Held by the queue until it is consumed, so that a deleted position is skipped, not dangling.
    if (QVShapeRef held = position->weak_from_this().lock())
        _positionstoupdate->append(held);
}

void QVLayer::updatePositions()
{
    if (!_positionstoupdate)
        return;
    // Taken first: renumbering may queue positions again, for the next round.
    const QVShapeList queue = std::move(*_positionstoupdate);
    _positionstoupdate.reset();
    for (const QVShapeRef &position : queue) {
        // Found here before its container is asked: one that left may have lain in a group the
        // undo history has let go since.
        const bool here =
            containsObject(position.get()) || (containsShape(position.get()) && position->layer() == this);
        if (!here)
            continue;
        if (auto *role = dynamic_cast<QVPositionRole *>(position.get()))
            role->autoNumber();
    }
}
