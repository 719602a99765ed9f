#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "database/QVInfoLocationManager.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "instruments/QVLight.h"
#include "platform/UserDefaults.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"

void QVSelectionManager::registerWithDocuments()
{
    QVDocument::setSelectionManagerMaker(
        [](QVDocument *document) { return std::make_shared<QVSelectionManager>(document); });
}

QVSelectionManager *QVSelectionManager::selectionManagerOf(const QVDocument &document)
{
    return dynamic_cast<QVSelectionManager *>(document.selectionManager());
}

void QVSelectionManager::offsetSelectionByX(double dx, double dy, QVShapeView *view)
{
    QVShapeSectionLayer *section = view ? view->sectionLayer() : nullptr;
    // A copy: moving may change the selection.
    for (const auto &object : QList(selection())) {
        object->repaintInAllViews();
        if (!view || object->view() == view) {
            object->offsetLocationByX(dx, dy);
            if (dynamic_cast<const QVLight *>(object.get()))
                setAutodetectPositionsRequired(true);
        } else if (section) {
            const double along = section->isReversed() ? -dx : dx;
            if (section->isFront())
                object->offsetLocationInSectionByX(along, 0);
            else
                object->offsetLocationInSectionByX(0, along);
            object->offsetLocationByZ(dy);
        }
        object->repaintInAllViews();
    }
}

void QVSelectionManager::autoUpdateFocusInfo()
{
    for (const auto &light : selectedLights())
        if (light->hasKey(QVLight::FocusXKey))
            light->autoUpdateFocusInfo();
}

void QVSelectionManager::findLightsNearbyAccessoriesAndOwnedDevices()
{
    if (UserDefaults::standard().boolForKey(QVLight::DisableLightsMoveDevicesPreference))
        return;
    // Each layer is walked once for the whole selection.
    QHash<const QVLayer *, QVLight::NearbyCandidates> candidates;
    QSet<const QVShape *> claimed;
    for (const auto &light : selectedLights()) {
        const auto *layer = dynamic_cast<const QVLayer *>(light->layer());
        if (layer && !candidates.contains(layer))
            candidates.insert(layer, QVLight::nearbyCandidatesOnLayer(*layer));
        light->findNearbyAccessoriesAndOwnedDevices(&claimed, layer ? &candidates[layer] : nullptr);
    }
}

void QVSelectionManager::resetLightsNearbyAccessoriesAndOwnedDevices()
{
    if (UserDefaults::standard().boolForKey(QVLight::DisableLightsMoveDevicesPreference))
        return;
    for (const auto &light : selectedLights())
        light->resetNearbyAccessoriesAndOwnedDevices();
}

QList<QVLight *> QVSelectionManager::selectedLights() const
{
    QList<QVLight *> lights;
    for (const auto &object : selection())
        if (auto *light = dynamic_cast<QVLight *>(object.get()))
            lights.append(light);
    return lights;
}

void QVSelectionManager::copyInfoLocations()
{
    QVInfoLocationManager *clipboard = QVInfoLocationManager::sharedInfoLocationManager();
    if (!clipboard)
        return;
    clipboard->resetLocations();
    if (selection().isEmpty())
        return;
    *clipboard = *QVInfoLocationManager::infoLocationManagerWithShape(*selection().first());
}

void QVSelectionManager::pasteInfoLocations()
{
    const QVInfoLocationManager *clipboard = QVInfoLocationManager::sharedInfoLocationManager();
    if (!clipboard)
        return;
    const QVariantMap store = clipboard->store();
    for (const auto &object : QList(selection()))
        object->pasteInfoLocationsFrom(store);
}

void QVSelectionManager::pasteInfoLocationForKey(const QString &key)
{
    const QVInfoLocationManager *clipboard = QVInfoLocationManager::sharedInfoLocationManager();
    if (!clipboard)
        return;
    const QVariantMap store = clipboard->store();
    for (const auto &object : QList(selection()))
        if (auto *owner = dynamic_cast<QVInfoLabelsOwnerRole *>(object.get()))
            owner->pasteInfoLocationForKey(key, store);
}

void QVSelectionManager::addToInspectableProperties(QVShapeSelectionProperties &properties)
{
    const bool multiple = selectionCount() > 1;
    for (const auto &object : selection())
        object->addToInspectableProperties(properties, multiple);
}

void QVSelectionManager::addToInfoProperties(QVShapeSelectionProperties &properties)
{
    const bool multiple = selectionCount() > 1;
    for (const auto &object : selection())
        object->addToInfoProperties(properties, multiple);
}

void QVSelectionManager::addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties)
{
    const bool multiple = selectionCount() > 1;
    for (const auto &object : selection())
        object->addToInfoPropertiesForDevice(properties, multiple);
}

UndoManager *QVSelectionManager::undoManager() const
{
    return document() ? document()->undoManager() : nullptr;
}

void QVSelectionManager::resynchForUndoWithUndoManager(UndoManager *undo)
{
    if (!undo)
        return;
    undo->registerUndoWithTarget(this, [this, undo] { resynchForUndoWithUndoManager(undo); });
    if (undo->isUndoing())
        selectionChange();
}

void QVSelectionManager::resynchForRedoWithUndoManager(UndoManager *undo)
{
    if (!undo)
        return;
    undo->registerUndoWithTarget(this, [this, undo] { resynchForRedoWithUndoManager(undo); });
    if (undo->isRedoing())
        selectionChange();
}

void QVSelectionManager::resynchNowForRedoWithUndoManager(UndoManager *undo)
{
    if (undo)
        undo->registerUndoWithTarget(this, [this, undo] { resynchForRedoWithUndoManager(undo); });
    selectionChange();
}

void QVSelectionManager::resynchForUndo()
{
    resynchForUndoWithUndoManager(undoManager());
}

void QVSelectionManager::resynchNowForRedo()
{
    resynchNowForRedoWithUndoManager(undoManager());
}

void QVSelectionManager::setWithSelectionProperty(const QVShapeSelectionProperty &property)
{
    if (selection().isEmpty())
        return;
    UndoManager *undo = lastSelectedObject()->undoManager();
    UndoGroup group(undo);
    resynchForUndoWithUndoManager(undo);
    for (const auto &object : QList(selection())) {
        object->setWithSelectionProperty(property);
        object->repaint();
    }
    resynchNowForRedoWithUndoManager(undo);
}

void QVSelectionManager::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    if (selection().isEmpty())
        return;
    UndoGroup group(undoManager());
    resynchForUndo();
    for (const auto &object : QList(selection())) {
        object->setWithInfoProperty(property);
        object->repaint();
    }
    resynchNowForRedo();
}

void QVSelectionManager::useColorNamed(const QString &name)
{
    if (selection().isEmpty() || name.isNull())
        return;
    setWithInfoProperty(*QVSelectionInfoProperty::propertyWith(name, QStringLiteral("color"), false));
}

void QVSelectionManager::useGoboNamed(const QString &name)
{
    if (selection().isEmpty() || name.isNull())
        return;
    setWithInfoProperty(*QVSelectionInfoProperty::propertyWith(name, QStringLiteral("gobo"), false));
}

void QVSelectionManager::setSelectionPropertyObject(const QVariant &value, const QString &key)
{
    setWithSelectionProperty(*QVSelectionProperty::propertyWith(value, key));
}

void QVSelectionManager::forSelectedLightsWithKey(const QString &key, void (*step)(QVLight &))
{
    {
        UndoGroup group(undoManager());
        for (const auto &object : QList(selection()))
            if (auto *light = dynamic_cast<QVLight *>(object.get());
                light && !light->infoForKey(key).isNull())
                step(*light);
    }
    selectionChange();
}

void QVSelectionManager::updatePanAndTiltWithFocus()
{
    forSelectedLightsWithKey(QVLight::PanKey,
                             [](QVLight &light) { light.updatePanAndTiltWithFocusIfNeeded(); });
}

void QVSelectionManager::normalizeFocusToPlane()
{
    forSelectedLightsWithKey(QVLight::FocusXKey, [](QVLight &light) { light.normalizeFocusToBeamPlane(); });
}
