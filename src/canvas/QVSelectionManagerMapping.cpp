// Placing the selection in 3-D: positions mapped vertically or as drawn, a map point and a focus
// point clicked on the plan, moving lights aimed at their focus and focus brought to the beam
// plane. The positions and instruments do the 3-D work; this picks the objects and frames it.

#include "canvas/QVSelectionManager.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "foundation/ZQSystemLog.h"
#include "instruments/QVFocusInfo.h"
#include "instruments/QVLight.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"

#include <exception>

namespace
{

// The pointers are borrowed: the strong references in found end on return, so the objects must
// have another owner while the caller uses them. Use the list at once and do not store it.
QList<QVShape *> selectedPositions(const QList<std::shared_ptr<QVShape>> &selection)
{
    QVShapeList found;
    QVLayer::addPositionsToList(found, selection, false);
    QList<QVShape *> positions;
    for (const QVShapeRef &object : found)
        if (dynamic_cast<QVPosition *>(object.get()))
            positions.append(object.get());
    return positions;
}

// Converts each pointer to its base while copying, in the same order, so runInUndoGroup can take
// lists of different types. It compiles only for a T that derives from QVShape.
template <class T> QList<QVShape *> asShapes(const QList<T *> &objects)
{
    return QList<QVShape *>(objects.cbegin(), objects.cend());
}

} // namespace

// All steps share one undo group, so a command over many objects is undone as one. The try lies
// inside the group's scope: after an exception the remaining objects are skipped, the steps
// already taken stay, and the group still closes normally.
void QVSelectionManager::runInUndoGroup(const QList<QVShape *> &objects,
                                        const std::function<void(QVShape &)> &step)
{
    UndoGroup group(undoManager());
    try {
        for (QVShape *object : objects)
            step(*object);
    } catch (const std::exception &e) {
        zqSystemLog(QString::fromUtf8(e.what()));
    }
}

// The frame for each command on positions, the numbering and tidying ones included. Without a
// selected position it returns early, so no empty undo group is opened and no selection change is
// sent.
void QVSelectionManager::mapSelectedPositions(const std::function<void(QVPosition &)> &step)
{
    const QList<QVShape *> positions = selectedPositions(selection());
    if (positions.isEmpty())
        return;
    // The unchecked cast holds because selectedPositions keeps only objects whose dynamic_cast to
    // QVPosition succeeded.
    runInUndoGroup(positions, [&step](QVShape &position) { step(static_cast<QVPosition &>(position)); });
    selectionChange();
}

void QVSelectionManager::mapPositionsToVertical()
{
    mapSelectedPositions([](QVPosition &position) { position.mapToVertical(); });
}

void QVSelectionManager::mapPositionsToAsDrawn()
{
    mapSelectedPositions([](QVPosition &position) { position.mapToAsDrawn(); });
}

void QVSelectionManager::setMapPoint(const QPointF &point)
{
    mapSelectedPositions([&point](QVPosition &position) { position.mapToVerticalAtPoint(point); });
}

void QVSelectionManager::setFocusPoint(const QPointF &point)
{
    QVFocusInfo focus;
    if (const auto *owner = dynamic_cast<const QVDocument *>(document()); owner && owner->world()) {
        const QVDocumentWorldSpace &world = *owner->world();
        // The focus is stored as text. The clicked x and y go through the world's own conversion
        // for each axis, while the height is not clicked: it is the beam plane from the view
        // settings, or 0 without settings, written in the ruler's format.
        focus.setFocusX(world.stringFromX(point.x()));
        focus.setFocusY(world.stringFromY(point.y()));
        const double plane = owner->viewSettings() ? owner->viewSettings()->beamPlane() : 0;
        focus.setFocusZ(world.rulerStringFromFloat(plane));
    }
    const QList<QVLight *> lights = gatherLights(QString(), 1);
    if (lights.isEmpty())
        return;
    // The focus is built once before the loop, so all gathered lights are aimed at the same point.
    runInUndoGroup(asShapes(lights),
                   [&focus](QVShape &light) { static_cast<QVLight &>(light).setFocusInfoWith(focus); });
    selectionChange();
}

// The early return tests the selection, not the gathered lights. A selection in which PanKey finds
// no light therefore still runs an undo group with no steps and reports a selection change.
void QVSelectionManager::updatePanAndTiltWithFocus()
{
    if (selection().isEmpty())
        return;
    runInUndoGroup(asShapes(gatherLights(QVLight::PanKey, 0)),
                   [](QVShape &light) { static_cast<QVLight &>(light).updatePanAndTiltWithFocusUndoably(); });
    selectionChange();
}

void QVSelectionManager::clearDeviceColors()
{
    // Here the gathered list itself is tested, so a selection without lights leaves both the undo
    // stack and the observers alone.
    const QList<QVLight *> lights = gatherLights(QString(), 0);
    if (lights.isEmpty())
        return;
    runInUndoGroup(asShapes(lights), [](QVShape &light) { static_cast<QVLight &>(light).clearDeviceColors(); });
    selectionChange();
}

void QVSelectionManager::normalizeFocusToPlane()
{
    if (selection().isEmpty())
        return;
    // The lights are gathered by FocusXKey, where updatePanAndTiltWithFocus uses PanKey; the frame
    // around the step is the same.
    runInUndoGroup(asShapes(gatherLights(QVLight::FocusXKey, 0)),
                   [](QVShape &light) { static_cast<QVLight &>(light).normalizeFocusToBeamPlane(); });
    selectionChange();
}
