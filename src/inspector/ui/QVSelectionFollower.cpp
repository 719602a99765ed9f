/*
 * Ties a rebuild callback to one document's selection changes, undos and redos through the default
 * notification center. follow() drops the earlier subscriptions before adding new ones, so one
 * follower serves one document at a time. The undo and redo handlers capture the follower itself,
 * so stop() must run before it dies; its destructor sees to that.
 */
#include "inspector/ui/QVSelectionFollower.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "platform/UndoManager.h"

void QVSelectionFollower::follow(const void *observer, QVDocument *document, std::function<void()> rebuild)
{
    stop();
    _document = document;
    if (!document)
        return;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // A document without a selection manager is still followed for undo and redo.
    if (const QVDocumentSelection *selection = document->selectionManager())
        _observers.append(center.addObserver(observer, QVDocumentSelection::SelectionChangeNotification,
                                             selection->notificationObject(),
                                             [rebuild](const Notification &) { rebuild(); }));
    // The document replaces its undo manager after a failed undo, so the sender is checked.
    for (const QString &name : {UndoManager::DidUndoChangeNotification, UndoManager::DidRedoChangeNotification})
        _observers.append(center.addObserver(observer, name, nullptr, [this, rebuild](const Notification &n) {
            if (_document && n.object == _document->undoManager())
                rebuild();
        }));
}

void QVSelectionFollower::stop()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const ObserverToken &token : std::as_const(_observers))
        center.removeObserver(token);
    _observers.clear();
    // With no document the undo and redo handlers do nothing, even if one were still to run.
    _document = nullptr;
}

bool QVSelectionFollower::isNavigationKey(int key)
{
    // Callers ask this after their base class has left a key unaccepted; true means the key is not
    // handed to the next view.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}
