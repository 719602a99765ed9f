// What the inspector's tables share: they rebuild from their document's selection on its
// "selectionChange" and on undo and redo, and keys they leave go on to the view after them.
#pragma once

#include "platform/NotificationCenter.h"

#include <QList>

#include <functional>

class QVDocument;

class QVSelectionFollower
{
public:
    ~QVSelectionFollower() { stop(); }

    // Calls rebuild on each of the document's "selectionChange", undo and redo; none stops.
    void follow(const void *observer, QVDocument *document, std::function<void()> rebuild);
    void stop();
    QVDocument *document() const { return _document; }

    // Keys a table answers even where it cannot move: an arrow at the last row must not nudge the
    // selected objects.
    static bool isNavigationKey(int key);

private:
    QVDocument *_document = nullptr;
    QList<ObserverToken> _observers;
};
