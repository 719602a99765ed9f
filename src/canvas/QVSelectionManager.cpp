/*
 * Carries out commands on a document's selected objects: moving them, walking from one to the
 * next, gathering their properties and changing them. Most property changes run through
 * forEachSelected(), which tolerates a selection that shifts under it, and are bracketed by two
 * resynch entries on the undo manager so that undo and redo end with a selectionChange(). That
 * method in turn updates the font manager and the current view. The current view may be missing,
 * so its uses are guarded.
 */
#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQSystemLog.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextfield.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "database/QVInfoLocationManager.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/QVSelectionProperty.h"
#include "instruments/QVLight.h"
#include "platform/FontManager.h"
#include "platform/UserDefaults.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeSectionLayer.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeZOrder.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>

void QVSelectionManager::registerWithDocuments()
{
    QVDocument::setSelectionManagerMaker(
        [](QVDocument *document) { return std::make_shared<QVSelectionManager>(document); });
}

QVSelectionManager *QVSelectionManager::selectionManagerOf(const QVDocument &document)
{
    // Null both when the document has no selection manager and when it has one of another class,
    // so callers must test the result.
    return dynamic_cast<QVSelectionManager *>(document.selectionManager());
}

void QVSelectionManager::setCurrentView(QVSelectionViewHost *view)
{
    _currentView = view;
    setWindowToRestoreToKey(currentWindow());
}

const void *QVSelectionManager::currentWindow() const
{
    return _currentView ? _currentView->window() : nullptr;
}

void QVSelectionManager::selectAll()
{
    // Without a current view this selects an empty list.
    selectArray(_currentView ? _currentView->selectableObjects() : QList<std::shared_ptr<QVShape>>());
}

QList<std::shared_ptr<QVShape>> QVSelectionManager::copyOfSelection() const
{
    // Sorting works on a copy, so the order in which objects were selected stays as it was;
    // selectNextObjectWithOffset() depends on that order for its first and last object.
    QList<std::shared_ptr<QVShape>> copy = selection();
    QVShapeZOrder::sort(copy);
    return copy;
}

QRectF QVSelectionManager::boundsOfSelection() const
{
    if (selection().isEmpty())
        return {};
    // The union starts from the first object's own bounds, so an empty rectangle at the origin
    // never enters it.
    QRectF bounds = selection().first()->allBounds();
    for (qsizetype i = 1; i < selection().size(); ++i)
        bounds = NSRectCombiningRects(bounds, selection().at(i)->allBounds());
    return bounds;
}

// True for a label whose owner is selected too: the device two steps up from an info label, or the
// line of a dimension text. moveSelection() skips such labels, since otherwise they would be
// shifted once with the owner and once on their own.
bool QVSelectionManager::movesWithSelectedOwner(const QVShape &object) const
{
    if (const auto *label = dynamic_cast<const QVInfoTextField *>(&object))
        return label->boss() && objectIsSelected(label->boss()->boss());
    if (const auto *label = dynamic_cast<const QVDimensionTextField *>(&object))
        return label->line() && objectIsSelected(label->line());
    return false;
}

// Runs the step on each object that is still selected when its turn comes. The loop walks a copy
// of the list and asks again each time, because a step may deselect or remove later objects. A
// standard exception ends the loop, so the objects after it are not changed, but it goes no
// further and the caller can still finish its undo entries.
void QVSelectionManager::forEachSelected(const std::function<void(QVShape &)> &step)
{
    try {
        for (const auto &object : QList(selection()))
            if (objectIsSelected(object.get()))
                step(*object);
    } catch (const std::exception &e) {
        // What changed so far stays, as one step with the group the caller closes.
        zqSystemLog(QString::fromLocal8Bit(e.what()));
    }
}

void QVSelectionManager::offsetSelectionByX(double dx, double dy, QVShapeView *view)
{
    moveSelection(dx, dy, view, false);
}

void QVSelectionManager::nudgeByX(double dx, double dy, QVShapeView *view)
{
    // Unlike offsetSelectionByX(), a nudge finishes by announcing the change itself.
    moveSelection(dx, dy, view, true);
    selectionChange();
}

// Moves objects belonging to the given view, or all when no view is given, by dx and dy directly.
// Objects of other views move only if the given view is a section, where dx runs along the section
// and dy is height.
void QVSelectionManager::moveSelection(double dx, double dy, QVShapeView *view, bool nudge)
{
    QVShapeSectionLayer *section = view ? view->sectionLayer() : nullptr;
    // A copy: moving may change the selection.
    for (const auto &object : QList(selection())) {
        if (!objectIsSelected(object.get()))
            continue;
        // Painted before the move for the old place and again after it for the new one. A label
        // that goes with its owner gets this first repaint too, although it is skipped below.
        object->repaintInAllViews();
        if (movesWithSelectedOwner(*object))
            continue;
        if (!view || object->view() == view) {
            if (nudge)
                object->nudgeByX(dx, dy);
            else
                object->offsetLocationByX(dx, dy);
            if (dynamic_cast<const QVLight *>(object.get()))
                setAutodetectPositionsRequired(true);
        } else if (section) {
            // A reversed section flips the horizontal direction. For dx 5 and dy 2 in a reversed
            // front section, the object moves by (-5, 0) in plan and by 2 in z; in a reversed
            // section that is not front, by (0, -5) and 2.
            const double along = section->isReversed() ? -dx : dx;
            const QPointF step = section->isFront() ? QPointF(along, 0) : QPointF(0, along);
            if (nudge)
                object->nudgeByX(step.x(), step.y());
            else
                object->offsetLocationInSectionByX(step.x(), step.y());
            object->offsetLocationByZ(dy);
        }
        object->repaintInAllViews();
    }
}

// Replaces a selection of exactly one light by that light's owner; in any other case the selection
// is left alone.
void QVSelectionManager::selectOwner()
{
    if (selectionCount() != 1)
        return;
    auto *light = dynamic_cast<QVLight *>(selection().first().get());
    if (!light || light->infoForKey(QVLightRole::OwnerKey).isEmpty())
        return;
    QVShape *owner = light->owner();
    if (!owner)
        return;
    selectObject(owner->shared_from_this());
    // Has to come after selecting, because selectionChange() switches solo selection off.
    if (_currentView)
        _currentView->setSoloSelection(true);
}

void QVSelectionManager::selectNextObjectWithOffset(qint64 offset)
{
    QVLayer *layer = _currentView ? _currentView->currentLayer() : nullptr;
    if (!layer || layer->objects().isEmpty())
        return;
    // Stepping starts from the end of the selection that faces the direction of travel: offset -1
    // from the first selected object, offset 1 from the last. With nothing selected it starts from
    // the layer's first object.
    std::shared_ptr<QVShape> reference = selection().isEmpty() ? layer->objects().first()
                                         : offset < 1         ? selection().first()
                                                              : selection().last();
    // A group that stands for a special object is replaced by that object, so the search continues
    // in the special object's container.
    if (auto *group = dynamic_cast<QVGroup *>(reference.get()); group && group->specialObject())
        reference = group->specialObject()->shared_from_this();
    // The reference was taken beforehand and is held by a shared pointer, so clearing the
    // selection cannot lose the starting point.
    deselectAllSendChange(false);
    QVShapeContainer *container = reference->container();
    const auto next = container ? container->nextObjectAfter(reference.get(), offset, true)
                                : layer->nextObjectAfter(reference.get(), offset, true);
    if (next)
        selectIndividualObject(next);
}

void QVSelectionManager::selectionChange() const
{
    QVDocumentSelection::selectionChange();
    const auto font = getSelectionPropertyForKey(QVTextfield::FontProperty);
    // If objects are selected but the gathered property holds no font, neither branch runs and the
    // font manager keeps its previous font.
    if (font->object().metaType() == QMetaType::fromType<QFont>())
        FontManager::sharedFontManager().setSelectedFont(font->object().value<QFont>(),
                                                          font->hasMultipleValues());
    else if (selection().isEmpty())
        // What a font change with nothing selected goes to.
        FontManager::sharedFontManager().setSelectedFont(QVTextfield::defaultFont(), false);
    if (_currentView)
        _currentView->setSoloSelection(false);
    repaintAll();
}

void QVSelectionManager::findLightsNearbyAccessoriesAndOwnedDevices()
{
    if (UserDefaults::standard().boolForKey(QVLight::DisableLightsMoveDevicesPreference))
        return;
    // Each layer is walked once for the whole selection.
    QHash<const QVLayer *, QVLight::NearbyCandidates> candidates;
    // Shared by all the lights in the loop, so each search is handed what the earlier ones
    // recorded.
    QSet<const QVShape *> claimed;
    for (const auto &light : selectedLights()) {
        const auto *layer = dynamic_cast<const QVLayer *>(light->layer());
        if (layer && !candidates.contains(layer))
            candidates.insert(layer, QVLight::nearbyCandidatesOnLayer(*layer));
        // The pointer into the hash is used only during this call; a later insert may move the
        // entries, so it must not be kept.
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

// Looks only at the selected objects themselves, not inside selected groups. The pointers are not
// owned and are good only while the objects live.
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
    // The reset comes before the test for an empty selection, so copying with nothing selected
    // still clears what was copied earlier.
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
    forEachSelected([&store](QVShape &object) { object.pasteInfoLocationsFrom(store); });
}

void QVSelectionManager::pasteInfoLocationForKey(const QString &key)
{
    const QVInfoLocationManager *clipboard = QVInfoLocationManager::sharedInfoLocationManager();
    if (!clipboard)
        return;
    const QVariantMap store = clipboard->store();
    // Selected objects that cannot own info labels are passed over.
    forEachSelected([&](QVShape &object) {
        if (auto *owner = dynamic_cast<QVInfoLabelsOwnerRole *>(&object))
            owner->pasteInfoLocationForKey(key, store);
    });
}

void QVSelectionManager::addToInspectableProperties(QVShapeSelectionProperties &properties)
{
    // Tells each object whether it shares the inspector with others, so it is worked out once for
    // the whole selection.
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

// Registers an entry that registers itself again whenever it runs, so it is present on the way
// back as well. It passes through both undo and redo but refreshes only while undoing. Registered
// before the changes, it runs after them when undo takes the entries in reverse, and so sees the
// restored objects.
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

// The closing counterpart, called after the changes: it refreshes at once and leaves an entry for
// redo. The entry calls the plain redo variant, not this method, so that undoing does not refresh
// here while the objects are still unrestored.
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
    // Taken from the last selected object rather than from the document, and used for the group
    // and both resynch entries so that they all land in the same manager.
    UndoManager *undo = lastSelectedObject()->undoManager();
    UndoGroup group(undo);
    resynchForUndoWithUndoManager(undo);
    forEachSelected([&](QVShape &object) {
        object.setWithSelectionProperty(property);
        object.repaint();
    });
    resynchNowForRedoWithUndoManager(undo);
}

// Brackets the step with the undo entry before and the redo entry after it; this order is what
// makes each refresh come last in its direction. An empty selection returns early and leaves no
// undo entry behind.
void QVSelectionManager::forEachSelectedAsOneStep(const std::function<void(QVShape &)> &step, bool grouped)
{
    if (selection().isEmpty())
        return;
    // The optional lets the group be left out, yet when present it stays open until the method
    // returns, after the redo entry has been registered.
    std::optional<UndoGroup> group;
    if (grouped)
        group.emplace(undoManager());
    resynchForUndo();
    forEachSelected(step);
    resynchNowForRedo();
}

void QVSelectionManager::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    forEachSelectedAsOneStep([&](QVShape &object) {
        object.setWithInfoProperty(property);
        object.repaint();
    });
}

namespace
{

// Held by its container, each container by the next, up to a layer of the manager: an object
// deleted since (kept alive by an undo closure) is not.
bool isInLayers(const QVShape &object, const QVLayerManager &layers)
{
    // For a shape in a group on a layer, the first turn checks that the group holds the shape, the
    // second that the layer holds the group. The layer has no container, so the walk ends by
    // asking the manager for it. An object without a container fails at once.
    const QVShape *child = &object;
    for (QVShapeContainer *container = object.container(); container; container = container->container()) {
        if (!container->containsObject(child))
            return false;
        if (!container->container())
            return layers.containsLayer(dynamic_cast<const QVLayer *>(container));
        child = dynamic_cast<const QVShape *>(container);
        if (!child)
            return false;
    }
    return false;
}

} // namespace

// Works on a given list instead of the current selection, for objects that may have gone in the
// meantime. Expired ones and those no longer in the layers are dropped first, and if none remain
// no undo group is opened.
void QVSelectionManager::setWithInfoPropertyForObjects(const QVShapeSelectionProperty &property,
                                                       const QList<std::weak_ptr<QVShape>> &objects)
{
    const QVLayerManager *layers = layerManager();
    QList<std::shared_ptr<QVShape>> present;
    for (const std::weak_ptr<QVShape> &weak : objects)
        if (std::shared_ptr<QVShape> object = weak.lock(); object && layers && isInLayers(*object, *layers))
            present.append(std::move(object));
    if (present.isEmpty())
        return;
    UndoGroup group(undoManager());
    resynchForUndo();
    for (const auto &object : std::as_const(present)) {
        object->setWithInfoProperty(property);
        object->repaint();
    }
    resynchNowForRedo();
}

void QVSelectionManager::setAlignment(qint64 alignment)
{
    // The text objects repaint themselves.
    forEachSelectedAsOneStep([&](QVShape &object) { object.setAlignmentWithNumber(alignment); });
}

void QVSelectionManager::addInfoTextFieldForKey(const QString &key)
{
    // Passing false opens no undo group here, though the two resynch entries are still registered.
    forEachSelectedAsOneStep([&](QVShape &object) { object.addInfoTextFieldForKey(key); }, false);
}

void QVSelectionManager::removeInfoTextFieldForKey(const QString &key)
{
    forEachSelectedAsOneStep([&](QVShape &object) { object.removeInfoTextFieldForKey(key); }, false);
}

std::shared_ptr<QVSelectionProperty>
QVSelectionManager::gather(const QString &key, void (QVShape::*ask)(QVShapeSelectionProperty &) const) const
{
    // The member pointer selects which question each object is asked, so selection and info
    // properties share one gathering routine.
    return QVSelectionProperty::gather(selection(), key, ask);
}

std::shared_ptr<QVSelectionProperty> QVSelectionManager::getSelectionPropertyForKey(const QString &key) const
{
    return gather(key, &QVShape::getSelectionProperty);
}

std::shared_ptr<QVSelectionProperty> QVSelectionManager::getSelectionInfoPropertyForKey(const QString &key) const
{
    return gather(key, &QVShape::getInfoProperty);
}

void QVSelectionManager::useColorNamed(const QString &name)
{
    // Only a null name is refused; an empty but non-null string passes and is set as the colour.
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
