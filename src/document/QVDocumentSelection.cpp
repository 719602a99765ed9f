#include "document/QVDocumentSelection.h"

#include "document/QVLayerDocument.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "shapes/QVShape.h"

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
    for (const auto &selected : _selection)
        if (selected.get() == object)
            return true;
    return false;
}

void QVDocumentSelection::setObject(const std::shared_ptr<QVShape> &object, bool selected)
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

void QVDocumentSelection::selectObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, true);
}

void QVDocumentSelection::deselectObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, false);
}

void QVDocumentSelection::resetSelection()
{
    const auto selection = _selection;
    _selection.clear();
    for (const auto &object : selection)
        object->repaint();
}

void QVDocumentSelection::removingObject(QVShape *object)
{
    for (const auto &selected : _selection)
        if (selected.get() == object) {
            setObject(selected, false);
            return;
        }
}

void QVDocumentSelection::deselectAllSendChange(bool sendChange)
{
    for (const auto &object : QList(_selection))
        setObject(object, false);
    if (sendChange)
        selectionChange();
}

void QVDocumentSelection::selectIndividualObject(const std::shared_ptr<QVShape> &object)
{
    setObject(object, true);
    selectionChange();
}

void QVDocumentSelection::selectionChange() const
{
    NotificationQueue::defaultQueue().enqueueNotification(
        Notification{SelectionChangeNotification, notificationObject(), {}});
}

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
    for (const auto &object : QList(_selection))
        if (!view || object->view() == view)
            object->offsetLocationByX(dx, dy);
}
