// QVPosition: the instruments on the position, hanging them, numbering them, the beam
// announcement, and find and replace. Instruments are reached through QVLightRole only.
#include "positions/QVPosition.h"

#include "document/QVDocument.h"
#include "document/QVFindContext.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"

#include <QSet>

#include <algorithm>

namespace
{

QVLightRole *asLight(const std::shared_ptr<QVShape> &object)
{
    // A null pointer gives null here, so callers can pass an expired instrument and test only the
    // result.
    return dynamic_cast<QVLightRole *>(object.get());
}

bool preference(const QString &key)
{
    return UserDefaults::standard().boolForKey(key);
}

} // namespace

// There are three outcomes: nothing when the name is null, an empty list when there is no layer
// manager, and otherwise the instruments. Callers must test the optional before using the list.
std::optional<QList<std::shared_ptr<QVShape>>> QVPosition::listOfLights() const
{
    const QString name = infoForKey(NameKey);
    if (name.isNull())
        return std::nullopt;
    QList<std::shared_ptr<QVShape>> list;
    QVLayerManager *manager = layerManager();
    if (!manager)
        return list;
    manager->addLightsToListForPosition(list, this);
    // An empty name still lists the position's own instruments, but it is not used to look for
    // others by name.
    if (name.isEmpty() || !preference(NumberByNamePreference))
        return list;
    QList<std::shared_ptr<QVShape>> named;
    manager->addLightsToList(named, name);
    // Instruments are compared by address, so one found both ways is listed once. With A and B on
    // the position and B and C found by name, the result is A, B, C.
    QSet<const QVShape *> listed;
    for (const auto &light : list)
        listed.insert(light.get());
    for (const auto &light : named)
        if (!listed.contains(light.get())) {
            listed.insert(light.get());
            list.append(light);
        }
    return list;
}

void QVPosition::updateLights()
{
    QList<std::shared_ptr<QVShape>> lights;
    if (QVLayerManager *manager = layerManager())
        manager->addLightsToListByLocationForPosition(lights, this);
    // Even an empty list is passed on, because hanging ends with a renumbering of the position.
    hangLights(lights);
}

void QVPosition::updateLightsByMatchingLocation()
{
    QList<std::shared_ptr<QVShape>> lights;
    if (QVLayerManager *manager = layerManager())
        manager->addLightsToListMatchingLocationForPosition(lights, *this);
    hangLights(lights);
}

void QVPosition::hangLights(const QList<std::shared_ptr<QVShape>> &lights)
{
    // A position without a name leaves its instruments without one.
    const QString name = infoForKey(NameKey).isNull() ? QStringLiteral("") : infoForKey(NameKey);
    const bool label = shouldNumber() && !preference(NoNumberLabelPreference);
    // The names are stored straight into the instruments; what they were goes into this undo
    // step, so that undoing leaves no instrument with a name no position has.
    QList<Hanging> before;
    for (const auto &light : lights) {
        QVLightRole *role = asLight(light);
        if (!role)
            continue;
        // The old position and name must be read before the two stores below overwrite them. Only
        // instruments whose position or name differs go into the undo step.
        QVShape *was = role->position();
        const QString hang = role->storedInfoForKey(QVLightRole::HangKey);
        // Weak pointers keep the undo step from holding deleted instruments or positions alive;
        // restoring checks whether they still exist.
        if (was != this || hang != name)
            before.append({light, was ? was->weak_from_this() : std::weak_ptr<QVShape>(), hang});
        role->setPosition(this);
        role->storeInfo(name, QVLightRole::HangKey);
        if (label)
            light->addInfoTextFieldForKey(QVLightRole::UnitNumberKey);
    }
    if (!before.isEmpty())
        registerUndo([before](QVShape &shape) { static_cast<QVPosition &>(shape).restoreHangings(before); });
    // Numbering looks at the position each instrument is on, so it has to wait until all of them
    // have been hung.
    autoNumber();
}

// Swaps the recorded hangings with the present ones. Each run registers the reverse step, so undo
// and redo keep alternating through this same method.
void QVPosition::restoreHangings(const QList<Hanging> &hangings)
{
    QList<Hanging> now;
    for (const Hanging &hanging : hangings) {
        const std::shared_ptr<QVShape> light = hanging.light.lock();
        QVLightRole *role = asLight(light);
        // An instrument that no longer exists is skipped. If only its former position is gone, the
        // instrument gets its old name back and a null position.
        if (!role)
            continue;
        QVShape *on = role->position();
        // The present state is recorded before it is overwritten, otherwise the reverse step would
        // hold the restored values.
        now.append({light, on ? on->weak_from_this() : std::weak_ptr<QVShape>(),
                    role->storedInfoForKey(QVLightRole::HangKey)});
        role->setPosition(hanging.position.lock().get());
        role->storeInfo(hanging.hang, QVLightRole::HangKey);
    }
    registerUndo([now](QVShape &shape) { static_cast<QVPosition &>(shape).restoreHangings(now); });
}

void QVPosition::cleanupLights()
{
    QList<std::shared_ptr<QVShape>> lights;
    if (QVLayerManager *manager = layerManager())
        manager->addLightsToListForPosition(lights, this);
    for (const auto &light : lights)
        light->cleanUpLocation();
}

void QVPosition::updateLightsBeams()
{
    // Instruments have no beams to refresh; the document and the sections hear of the change
    // once per idle period.
    if (const auto *owner = dynamic_cast<const QVLayerDocument *>(qvdocument()))
        NotificationQueue::defaultQueue().enqueueNotification(
            {QVLayerDocument::UpdateAllBeamsNotification, owner, {}});
}

void QVPosition::autoNumber()
{
    std::optional<QList<std::shared_ptr<QVShape>>> lights = listOfLights();
    // A position with a null name gives no list at all and is not numbered.
    if (!lights || !shouldNumber())
        return;
    const QString order = infoForKey(NumberOrderKey);
    const bool named = !infoForKey(NameKey).isEmpty();
    // A strict weak order, also for places that are not numbers; equal places keep their order.
    const QVShape::LocationLess less{order};
    std::stable_sort(lights->begin(), lights->end(),
                     [&less](const auto &a, const auto &b) { return less(a.get(), b.get()); });
    const bool pound = preference(PoundPreference);
    const bool label = !preference(NoNumberLabelPreference);
    int n = 1;
    for (const auto &light : *lights) {
        QVLightRole *role = asLight(light);
        if (!role)
            continue;
        QVShape *on = role->position();
        // Without a name the position numbers only what hangs on it. With a name, instruments on
        // no position that were found by that name are numbered too.
        if (!named && on != this)
            continue;
        // An instrument hanging on another position takes a number here only if that position has
        // a number order of its own; otherwise it is passed over.
        if (on && on != this) {
            const auto *other = dynamic_cast<const QVPositionRole *>(on);
            if (!other || other->infoForKey(NumberOrderKey).isEmpty())
                continue;
        }
        // The first instrument gets "1", or "#1" with the pound preference set.
        const QString number = QString::asprintf(pound ? "#%i" : "%i", n);
        // An unchanged number is left alone: no undo step, no relayout.
        if (role->storedInfoForKey(QVLightRole::UnitNumberKey) != number)
            role->setInfo(number, QVLightRole::UnitNumberKey);
        if (label)
            light->addInfoTextFieldForKey(QVLightRole::UnitNumberKey);
        // The count advances only for instruments that were numbered, so skipped ones leave no
        // gap: if the second of three is skipped, the others get 1 and 2.
        ++n;
    }
}

bool QVPosition::isFoundUsingContext(QVFindContext &context)
{
    if (!_info)
        return false;
    // Replacements go through setInfo, the same way as edits in the inspector, and not straight
    // into the stored values.
    return context.findInInfo(
        _info->keys(), QString(), [this](const QString &key) { return infoForKey(key); },
        [this](const QString &value, const QString &key) { setInfo(value, key); });
}
