// QVLight: the links to the hanging position and to the owner of a multi-part device. Both are
// plain pointers, found again after every read, paste and type change: the layer unlinks a
// removed position (disconnectPosition) and a removed owner releases its parts (wasRemoved).
#include "instruments/QVLight.h"

#include "document/QVLayer.h"
#include "foundation/ZQUUID.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"

namespace
{

QVLayer *layerOf(const QVShape *shape)
{
    return shape ? dynamic_cast<QVLayer *>(shape->layer()) : nullptr;
}

QString positionName(const QVShape *position)
{
    return position ? QVLayer::positionName(*position) : QString();
}

// Numbers the position now, or queues it on its own layer for the layer manager's
// updatePositions at the end of the command.
void renumber(QVShape *position, bool usingCache)
{
    if (usingCache) {
        if (QVLayer *own = layerOf(position))
            own->addPositionToUpdateList(position);
    } else if (auto *role = dynamic_cast<QVPositionRole *>(position)) {
        role->autoNumber();
    }
}

} // namespace

void QVLight::setContainer(QVShapeContainer *container)
{
    QVLabelledShape<QVShape>::setContainer(container);
    connectPosition();
    if (keyEntry())
        connectOwner();
}

// The position

void QVLight::setPosition(QVShape *position)
{
    if (_hangout == position)
        return;
    _hangout = position;
    if (const QVLayer *own = layerOf(this))
        own->invalidatePositionLinks(this);
}

void QVLight::setPositionUndoably(QVShape *position)
{
    // The step holds the old position weakly: it may be gone by the time undo runs.
    std::weak_ptr<QVShape> old = _hangout ? _hangout->weak_from_this() : std::weak_ptr<QVShape>();
    registerUndo(
        [old](QVShape &shape) { static_cast<QVLight &>(shape).setPositionUndoably(old.lock().get()); });
    setPosition(position);
}

void QVLight::storeHangUndoably(const QString &name)
{
    const QString old = storedInfoForKey(HangKey);
    if (old == name && _info.contains(HangKey))
        return;
    registerUndo([old](QVShape &shape) { static_cast<QVLight &>(shape).storeHangUndoably(old); });
    storeInfo(name, HangKey);
}

void QVLight::connectPosition()
{
    if (!hasKey(HangKey))
        return;
    QVLayer *own = layerOf(this);
    setPosition(own ? own->getPositionForRect(bounds(), infoForKey(HangKey)) : nullptr);
}

void QVLight::autoDetectPositionAndNumber(bool number, bool usingCache, bool nameWasSet)
{
    if (!hasKey(HangKey))
        return;
    QVShape *old = _hangout;
    const bool preserve = UserDefaults::standard().boolForKey(PreserveLinkByNamePreference);
    QVLayer *own = layerOf(this);
    QVShape *found = nullptr;
    if (own)
        found = nameWasSet ? own->getPositionForRect(bounds(), infoForKey(HangKey))
                           : own->getPositionForRect(bounds());
    QString name;
    if (found) {
        name = positionName(found);
        setPositionUndoably(found);
    } else {
        name = infoForKey(HangKey);
        if (old && preserve && name == positionName(old)) {
            found = old;
        } else if (nameWasSet) {
            connectPosition();
            found = _hangout;
            if (found)
                name = positionName(found);
        } else {
            setPositionUndoably(nullptr);
        }
    }
    // The name is written in the same undo step as the link, so that undoing a drag onto
    // another position leaves no name of it behind for a later load to link by.
    if (found && !name.isNull()) {
        storeHangUndoably(name);
        if (number) {
            renumber(found, usingCache);
            const auto *position = dynamic_cast<const QVPosition *>(found);
            if (position && position->shouldNumber() &&
                !UserDefaults::standard().boolForKey(QVPosition::NoNumberLabelPreference))
                addInfoTextFieldForKey(UnitNumberKey);
        }
    }
    if (!found && old && !nameWasSet)
        storeHangUndoably(QStringLiteral(""));
    if (found != old) {
        updateBeam();
        if (old)
            renumber(old, usingCache);
    }
}

void QVLight::updatePosition(QVShape *position)
{
    if (!position || position != _hangout)
        return;
    const QString name = positionName(position);
    storeInfo(name.isNull() ? QStringLiteral("") : name, HangKey);
}

void QVLight::wasRemoved()
{
    QVLayer *own = layerOf(this);
    if (own && !own->inGroupOperation()) {
        // No instrument has a beam to remove.
        own->disconnectDevices(this);
        if (QVLayer *positionLayer = layerOf(_hangout))
            positionLayer->addPositionToUpdateList(_hangout);
    }
    QVLabelledShape<QVShape>::wasRemoved();
}

// The owner

void QVLight::setOwner(QVShape *owner)
{
    _owner = dynamic_cast<QVLight *>(owner);
}

void QVLight::connectOwner()
{
    const QString text = storedInfoForKey(OwnerKey);
    if (text.isEmpty()) {
        setOwner(infoForKey(DeviceTableKey).isNull() ? nullptr : this);
        return;
    }
    if (_owner) {
        const std::shared_ptr<ZQUUID> uuid = ZQUUID::zquuidWithString(text);
        if (_owner->matchesUUID(uuid.get()))
            return;
    }
    QVLayer *own = layerOf(this);
    setOwner(own ? own->lightForID(text) : nullptr);
    // An owner named by position and unit number, as older plots do, is kept by identity.
    if (_owner && text.contains(QLatin1Char('#')))
        _info.insert(OwnerKey, _owner->uuidString());
}

QString QVLight::UIDForOwner() const
{
    const QString hang = infoForKey(HangKey), num = infoForKey(UnitNumberKey);
    if (!hang.isEmpty() && !num.isEmpty())
        return hang + QLatin1Char('#') + num;
    return uuidString();
}

bool QVLight::matchesOwnerID(const QString &ownerID) const
{
    const QString mine = IDForOwner();
    return !mine.isNull() && mine == ownerID;
}

bool QVLight::matchesUUID(const ZQUUID *uuid) const
{
    return uuid && _uuid && uuid->isEqualToZQUUID(*_uuid);
}

bool QVLight::matchesAnyID(const QString &identifier) const
{
    if (identifier.isNull())
        return false;
    return matchesOwnerID(identifier) || identifier == uuidString();
}

