#pragma once

#include "foundation/ZQNotes.h"

#include <QString>

class QObject;
class ZQNotesWindowController;

// What the notes window needs of the document whose notes it shows.
class ZQNotesOwner
{
public:
    virtual ~ZQNotesOwner() = default;

    // The open window's controller, or none once the window closes.
    virtual void setZQNotesWindowController(ZQNotesWindowController *controller) = 0;
    virtual ZQNotesPtr notes() = 0;
    // The owner's name for window titles.
    virtual QString displayName() const = 0;
    // Marks the owner changed; the window passes 0, a change done.
    virtual void updateChangeCount(int change) = 0;
    virtual void saveDocument(QObject *sender) = 0;
    // The notes window became key or main; the owner answers for its auxiliary windows.
    virtual void auxWindowBecameKeyOrMain(bool isDocumentWindow) = 0;
};
