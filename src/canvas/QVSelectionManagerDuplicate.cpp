// The tools tab's commands on the selection: move by the set offset, duplicate, add new default
// objects beside it, repeat instruments reversed across their positions; and the warning about
// objects that would fall outside the plot.
#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "document/QVLayer.h"
#include "foundation/ZQSystemLog.h"
#include "inspector/QVInspector.h"
#include "instruments/QVLight.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "positions/QVPosition.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShapeView.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"

#include <exception>

namespace
{
// Forgets every step a discarded object (with its labels) registered, so that undo does not
// reach for an object that never joined the plot.
void forgetUndoOf(const QVShape &object, UndoManager *undo)
{
    if (!undo)
        return;
    // Steps aimed at the object itself go first. Labels are targets of their own, so the branches
    // below clear them too: instruments and positions through their own methods, a dimension line
    // through its label if it has one.
    undo->removeAllActionsWithTarget(&object);
    if (const auto *light = dynamic_cast<const QVLight *>(&object))
        light->removeAllFieldsFromUndoManager(undo);
    else if (const auto *position = dynamic_cast<const QVPosition *>(&object))
        position->removeAllFieldsFromUndoManager(undo);
    else if (const auto *dimension = dynamic_cast<const QVDimensionLine *>(&object))
        if (dimension->label())
            undo->removeAllActionsWithTarget(dimension->label().get());
}
} // namespace

void QVSelectionManager::moveObjects()
{
    // Without a view there is no offset to apply, yet the detection, focus update and notification
    // below still run.
    if (_currentView) {
        const QPointF offset = QVInspector::offsetWithFlip(_currentView->isFlipped());
        if (!selection().isEmpty())
            offsetSelectionByX(offset.x(), offset.y(), dynamic_cast<QVShapeView *>(_currentView));
    }
    autoDetectPositions();
    autoUpdateFocusInfo();
    selectionChange();
}

void QVSelectionManager::duplicateObjects()
{
    // Each copy is made from the source, not from the copy before it, so the copy number is
    // ignored here; placeNewObjects uses it for the distance.
    placeNewObjects([](const QVShape &source, int) { return source.copy(); }, true);
}

void QVSelectionManager::addNewObjects()
{
    placeNewObjects(
        [](const QVShape &source, int k) -> std::shared_ptr<QVShape> {
            // Lines continue from their end once, whatever the number of copies.
            const bool line = dynamic_cast<const QVLineShape *>(&source) != nullptr;
            // Returning null tells placeNewObjects to stop with this source and go on to the next.
            if (line && k > 1)
                return nullptr;
            // Creates an object of the source's kind without its content; size and location are
            // carried over later by placeNewObjects.
            std::shared_ptr<QVShape> fresh = source.newInstance();
            if (!fresh)
                return nullptr;
            if (dynamic_cast<const QVLight *>(&source))
                return fresh; // made with its container by the caller
            fresh->initWithDefaults();
            fresh->setIsCreating(false);
            return fresh;
        },
        false);
}

void QVSelectionManager::placeNewObject(QVShape &object, const QPointF &at)
{
    if (!dynamic_cast<QVLight *>(&object)) {
        object.setLocation(at);
        return;
    }
    // Instruments are moved by a difference instead of being given a location. One at (10, 10)
    // that should be at (40, 25) is offset by (30, 15).
    const QPointF step = at - object.location();
    object.offsetLocationByX(step.x(), step.y());
}

void QVSelectionManager::placeNewObjects(
    const std::function<std::shared_ptr<QVShape>(const QVShape &, int)> &make, bool duplicating)
{
    if (selection().isEmpty() || !_currentView)
        return;
    QVLayer *destination = _currentView->currentLayer();
    if (!destination)
        return;
    // The sources are fixed here, before the selection is replaced by the new objects at the end.
    const QVShapeList sources = copyOfSelection();
    const QPointF offset = QVInspector::offsetWithFlip(_currentView->isFlipped());
    const int copies = QVInspector::copies();
    UndoManager *undo = undoManager();
    QVShapeList made;
    // Declared outside the block so that the warning can follow once the undo group has closed,
    // also after a caught exception.
    bool outside = false;
    {
        UndoGroup group(undo);
        try {
            for (const auto &source : sources) {
                if (!source->isPastable())
                    continue;
                // Told once per source before its first copy, not once per copy.
                if (duplicating)
                    source->willBeDuplicated();
                for (int k = 1; k <= copies; ++k) {
                    std::shared_ptr<QVShape> object = make(*source, k);
                    if (!object)
                        break;
                    // New instruments were returned without being initialised, so this has to come
                    // before their location and size are set.
                    if (auto *light = dynamic_cast<QVLight *>(object.get()); light && !duplicating)
                        light->initWithContainer(destination);
                    // The back-link alone: the plot test and undo need the document.
                    object->setContainer(destination);
                    const auto *sourceLine = dynamic_cast<const QVLineShape *>(source.get());
                    auto *line = dynamic_cast<QVLineShape *>(object.get());
                    // A new line starts where the source ends. With an end at (100, 50) and an
                    // offset of (20, 10) it runs to (120, 60); a curve also gets its control
                    // points at (100, 60) and (120, 60).
                    if (!duplicating && sourceLine && line) {
                        const QPointF end = sourceLine->end(), newEnd = end + offset;
                        line->setStart(end);
                        line->setEnd(newEnd);
                        if (auto *curve = dynamic_cast<QVCurveShape *>(line)) {
                            curve->setControlOne(QPointF(end.x(), end.y() + offset.y()));
                            curve->setControlTwo(newEnd);
                        }
                    } else {
                        // Duplicates keep the location and size they copied; new objects are first
                        // laid exactly over the source, so the shift below starts from the same
                        // place in both cases.
                        if (!duplicating) {
                            placeNewObject(*object, source->location());
                            object->setSize(source->size());
                        }
                        object->setLocked(false);
                        // The shift grows with the copy number: with an offset of (20, 10) the
                        // first copy moves by (20, 10) and the third by (60, 30), measured from
                        // the source.
                        object->transformCoordinatesByScale(1, k * offset.x(), k * offset.y(), 1);
                    }
                    // An object outside the plot was not added to the layer yet, so cutting the
                    // back-link and forgetting its undo steps is enough to discard it. Later
                    // copies would lie further along the same offset, so this source is finished;
                    // other sources continue.
                    if (!object->isInView()) {
                        object->setContainer(nullptr);
                        forgetUndoOf(*object, undo);
                        outside = true;
                        break;
                    }
                    addCopy(*destination, object, made);
                }
            }
            // Done before the group closes, so that undo steps registered while selecting and
            // detecting positions fall into the same group.
            selectMadeObjects(made);
        } catch (const std::exception &e) {
            zqSystemLog(QString::fromUtf8(e.what()));
        }
    }
    // Shown at most once, however many sources ran out of the plot, and after the undo group has
    // closed, so it is not held open while the alert runs.
    if (outside)
        showObjectsOutsidePlotWarning(DuplicatesOutsidePlotMessage);
}

void QVSelectionManager::repeatAndReverseLights()
{
    if (!_currentView)
        return;
    QVLayer *destination = _currentView->currentLayer();
    QVShapeList lights;
    QVLayer::addLightsToList(lights, selection(), QVLightRole::HangKey, false, 0);
    // Covers an empty selection too, as the list is then empty, and leaves before an undo group is
    // opened.
    if (lights.isEmpty() || !destination)
        return;
    QVShapeList made;
    {
        UndoGroup group(undoManager());
        try {
            for (const auto &object : lights) {
                const auto *light = dynamic_cast<const QVLight *>(object.get());
                std::shared_ptr<QVLight> twin = light ? light->repeatAndReverse() : nullptr;
                // An instrument that yields no twin is skipped and the rest still get theirs.
                if (!twin)
                    continue;
                destination->addObject(twin);
                twin->wasDuplicated();
                made.append(twin);
                // The twin looks for its position after it has joined the layer, not before.
                twin->autoDetectPositionAndNumber(true, true, false);
            }
            deselectAllSendChange(false);
            selectArray(made);
            // Runs after the loop, so the positions are updated once with all twins in place.
            destination->updatePositions();
        } catch (const std::exception &e) {
            zqSystemLog(QString::fromUtf8(e.what()));
        }
    }
}

void QVSelectionManager::addCopy(QVLayer &destination, const std::shared_ptr<QVShape> &copy, QVShapeList &made)
{
    // The copy joins the layer before it is told that it was duplicated. This also serves freshly
    // created objects, which get the same call.
    destination.addObject(copy);
    copy->wasDuplicated();
    made.append(copy);
    copy->repaintAll();
}

void QVSelectionManager::selectMadeObjects(const QVShapeList &made)
{
    // Clears without sending a change, since the new selection follows at once. Detection comes
    // last so that it finds the new objects selected.
    deselectAllSendChange(false);
    selectArray(made);
    autoDetectPositions();
}

void QVSelectionManager::showObjectsOutsidePlotWarning(const QString &message)
{
    Alert alert;
    alert.messageText = Strings::localized(OutsidePlotTitleKey);
    alert.informativeText = message;
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    // Without a current view the alert is run with no window to belong to.
    Dialogs::shared().runAlert(alert, _currentView ? _currentView->alertWindow() : nullptr);
}
