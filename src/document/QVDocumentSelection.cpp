/*
 * Keeps the selected objects as an ordered list, _selection, beside a pointer set, _members, for
 * quick membership tests; both must change together. setObject is the undoable path for one object
 * and setSelectionList for a whole list, while setObjectSelection and deselectObjectsWithoutUndo
 * record nothing. Observers learn of a change only through selectionChange, which selectObject and
 * deselectObject leave to their caller.
 */
#include "document/QVDocumentSelection.h"

#include "document/QVLayer.h"
#include "document/QVLayerDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShape.h"

#include <utility>

std::shared_ptr<QVShape> QVDocumentSelection::lastSelectedObject() const
{
    return _selection.isEmpty() ? nullptr : _selection.last();
}

const void *QVDocumentSelection::notificationObject() const
{
    return _document;
}

bool QVDocumentSelection::objectIsSelected(const QVShape *object) const
{
    return _members.contains(object);
}

void QVDocumentSelection::setObject(std::shared_ptr<QVShape> object, bool selected)
{
    // A call that changes nothing stops here, so it leaves no undo entry. A disabled selection
    // refuses new members but still lets objects be deselected.
    if (!object || objectIsSelected(object.get()) == selected || (selected && _disabled))
        return;
    setObjectSelection(object, selected);
    if (!selected)
        if (auto *group = dynamic_cast<QVGroup *>(object.get()))
            group->setDirectSelection(nullptr);
    if (UndoManager *undo = _document ? _document->undoManager() : nullptr) {
        // Undo calls this method with the opposite state, which registers its own inverse in turn.
        // The captured reference keeps the object alive as long as the entry exists.
        undo->registerUndoWithTarget(this, [this, object, selected] { setObject(object, !selected); });
    }
}

void QVDocumentSelection::setObjectSelection(const std::shared_ptr<QVShape> &object, bool selected)
{
    // Repeated from setObject because setSelectionList calls this directly. There it also drops
    // duplicates, so [a, b, a] becomes [a, b].
    if (!object || objectIsSelected(object.get()) == selected || (selected && _disabled))
        return;
    if (selected) {
        _selection.append(object);
        _members.insert(object.get());
        object->repaint();
    } else {
        // The argument may be an element of the list itself.
        const std::shared_ptr<QVShape> keep = object;
        keep->repaint();
        // Deselecting runs from the end, so look there first.
        if (_selection.last() == keep)
            _selection.removeLast();
        else
            _selection.removeOne(keep);
        _members.remove(keep.get());
    }
}

// Sends no change notification, so the caller has to, as deselectObjectsInLayer does.
void QVDocumentSelection::deselectObjectsWithoutUndo(const QSet<const QVShape *> &objects)
{
    if (objects.isEmpty())
        return;
    // One pass over the list: removing each from the middle would be quadratic.
    _selection.removeIf([&](const std::shared_ptr<QVShape> &member) {
        if (!objects.contains(member.get()))
            return false;
        member->repaint();
        _members.remove(member.get());
        return true;
    });
}

void QVDocumentSelection::deselectObjectsInLayer(const QVLayer &layer)
{
    QSet<const QVShape *> leaving;
    // The cast to the base class gives both sides of the comparison the same pointer type. Leaving
    // objects are gathered first, since removing them alters the list being walked.
    for (const auto &object : std::as_const(_selection))
        if (object->layer() == static_cast<const QVShapeLayer *>(&layer))
            leaving.insert(object.get());
    if (leaving.isEmpty())
        return;
    deselectObjectsWithoutUndo(leaving);
    selectionChange();
}

void QVDocumentSelection::toggleSelectionOfObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, !objectIsSelected(object.get()));
}

// Adds to the present selection instead of replacing it. Each object registers its own undo, but
// observers get one notification at the end.
void QVDocumentSelection::selectArray(const QList<std::shared_ptr<QVShape>> &objects)
{
    for (const auto &object : objects)
        setObject(object, true);
    selectionChange();
}

void QVDocumentSelection::setSelectionList(const QList<std::shared_ptr<QVShape>> &objects)
{
    // Copied before the reset so that one undo entry can restore the whole former list. A disabled
    // selection ends up empty here.
    const auto previous = _selection;
    resetSelection();
    if (!_disabled)
        for (const auto &object : objects)
            setObjectSelection(object, true);
    if (UndoManager *undo = _document ? _document->undoManager() : nullptr)
        undo->registerUndoWithTarget(this, [this, previous] { setSelection(previous); });
}

void QVDocumentSelection::setSelection(const QList<std::shared_ptr<QVShape>> &objects)
{
    setSelectionList(objects);
    selectionChange();
}

void QVDocumentSelection::selectObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, true);
}

void QVDocumentSelection::deselectObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, false);
}

// Clears without undo or notification. The copy keeps the objects alive until they are repainted,
// by which time they no longer count as selected.
void QVDocumentSelection::resetSelection()
{
    const auto selection = _selection;
    _selection.clear();
    _members.clear();
    for (const auto &object : selection)
        object->repaint();
}

void QVDocumentSelection::removingObject(QVShape *object)
{
    if (!objectIsSelected(object))
        return;
    for (const auto &selected : _selection)
        if (selected.get() == object) {
            setObject(selected, false);
            // Must leave at once, because setObject has just changed the list this loop walks.
            return;
        }
}

void QVDocumentSelection::deselectAllSendChange(bool sendChange)
{
    // From the end, so that undo re-selects in the former order.
    const auto members = _selection;
    // For [a, b, c] the entries are registered for c, b, a, and undoing them in reverse selects a,
    // b, c. Each removal also hits the quick path for the last element.
    for (auto it = members.crbegin(); it != members.crend(); ++it)
        setObject(*it, false);
    if (sendChange)
        selectionChange();
}

void QVDocumentSelection::selectIndividualObject(const std::shared_ptr<QVShape> &object)
{
    // A member of a group is selected as the group's direct selection.
    if (auto *group = object ? dynamic_cast<QVGroup *>(object->container()) : nullptr) {
        // If the group is already selected this does nothing, and only its direct selection moves
        // to the member.
        setObject(group->shared_from_this(), true);
        group->setDirectSelection(object.get());
    } else {
        setObject(object, true);
    }
    selectionChange();
}

void QVDocumentSelection::selectionChange() const
{
    NotificationQueue::defaultQueue().enqueueNotification(
        Notification{SelectionChangeNotification, notificationObject(), {}});
}

// The first selected object in this view that reports a hit wins, in order of selection.
QVShape *QVDocumentSelection::objectUnderMousePoint(const QPointF &point, bool alternate,
                                                    QVShapeView *view) const
{
    for (const auto &object : _selection)
        if (object->view() == view)
            if (QVShape *hit = object->objectUnderMousePoint(point, alternate, view))
                return hit;
    return nullptr;
}

void QVDocumentSelection::offsetSelectionByX(double dx, double dy, QVShapeView *view)
{
    // Walks a copy, so the loop holds even if moving an object changes the selection. A null view
    // moves every selected object.
    for (const auto &object : QList(_selection))
        if (!view || object->view() == view)
            object->offsetLocationByX(dx, dy);
}

// Forgets a closed window so that it is not brought to the front later. The pointer is only
// compared.
void QVDocumentSelection::windowWasClosed(const void *window)
{
    if (_restoreWindow == window)
        _restoreWindow = nullptr;
}

void QVDocumentSelection::notifyWindowShouldBecomeKeyAndFront()
{
    // The remembered window is used once; later calls fall back to the current window.
    const void *window = std::exchange(_restoreWindow, nullptr);
    if (!window)
        window = currentWindow();
    NotificationCenter::defaultCenter().post(MakeKeyFrontNotification, window);
}

// Changes only the order, without undo or notification, and leaves _members alone. A list of
// another length or with an unselected object is ignored.
void QVDocumentSelection::reorderSelection(const QList<std::shared_ptr<QVShape>> &sameMembers)
{
    if (sameMembers.size() != _selection.size())
        return;
    for (const auto &object : sameMembers)
        if (!_members.contains(object.get()))
            return;
    _selection = sameMembers;
}
