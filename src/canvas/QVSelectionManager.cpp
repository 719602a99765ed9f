#include "canvas/QVSelectionManager.h"

#include "document/QVLayerDocument.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

std::shared_ptr<QVShape> QVSelectionManager::lastSelectedObject() const
{
    return _selection.isEmpty() ? nullptr : _selection.last();
}

const void *QVSelectionManager::notificationObject() const
{
    return _document;
}

bool QVSelectionManager::objectIsSelected(const QVShape *object) const
{
    for (const auto &selected : _selection)
        if (selected.get() == object)
            return true;
    return false;
}

void QVSelectionManager::setObject(const std::shared_ptr<QVShape> &object, bool selected)
{
    if (!object || objectIsSelected(object.get()) == selected || (selected && _disabled))
        return;
    if (selected)
        _selection.append(object);
    else
        _selection.removeOne(object);
    object->repaint();
    if (UndoManager *undo = _document ? _document->undoManager() : nullptr) {
        undo->registerUndoWithTarget(this, [this, object, selected] { setObject(object, !selected); });
    }
}

void QVSelectionManager::selectObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, true);
}

void QVSelectionManager::deselectObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, false);
}

void QVSelectionManager::resetSelection()
{
    const auto selection = _selection;
    _selection.clear();
    for (const auto &object : selection)
        object->repaint();
}

void QVSelectionManager::removingObject(QVShape *object)
{
    for (const auto &selected : _selection)
        if (selected.get() == object) {
            setObject(selected, false);
            return;
        }
}

void QVSelectionManager::deselectAllSendChange(bool sendChange)
{
    for (const auto &object : QList(_selection))
        setObject(object, false);
    if (sendChange)
        selectionChange();
}

void QVSelectionManager::selectIndividualObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, true);
    selectionChange();
}

void QVSelectionManager::selectionChange() const
{
    NotificationQueue::defaultQueue().enqueueNotification(
        Notification{SelectionChangeNotification, notificationObject(), {}});
}

void QVSelectionManager::offsetSelectionByX(double dx, double dy, QVShapeView *view)
{
    for (const auto &object : QList(_selection))
        if (!view || object->view() == view)
            object->offsetLocationByX(dx, dy);
}
