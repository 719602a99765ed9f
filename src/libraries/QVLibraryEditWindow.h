// QVLibraryEditWindow: a document's colour or gobo library window as its document holds it. The
// window registers itself with its document when it is set up and is released by the document
// once it asks to be forgotten.
#pragma once

#include <QString>

class QVLibraryEditWindow
{
public:
    virtual ~QVLibraryEditWindow() = default;

    // Brings the window to the front and makes it key.
    virtual void showWindow() = 0;
    // Closes the window; the window then asks its document to forget it.
    virtual void close() = 0;
    // The document titles the window with its display name.
    virtual QString windowTitle() const = 0;
    virtual void setWindowTitle(const QString &title) = 0;

    // The document's key changed the list the window edits, outside the window.
    virtual void updatedColors() {}
    virtual void updatedGobos() {}
};
