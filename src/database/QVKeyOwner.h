#pragma once

#include <QString>

#include <memory>

class QVKey;
class QVKeyDistanceConverter;
class UndoManager;

// What a key needs of the document that owns it.
class QVKeyOwner
{
public:
    virtual ~QVKeyOwner() = default;
    // The object the key's notifications are posted with: the document itself.
    virtual const void *keyNotificationObject() const = 0;
    // The document's world space, through which distances are written in its ruler unit.
    virtual const QVKeyDistanceConverter *keyDistanceConverter() const = 0;
    // The version the document writes.
    virtual double keyFileVersion() const = 0;
    // Whether some instrument on any layer, hidden ones included, uses the type.
    virtual bool includesKeyID(const QString &keyID) const = 0;

    // What the key files, the key table and the key-entry sheet ask of the document.
    // The document's undo manager, through which key table moves are undone.
    virtual UndoManager *keyUndoManager() const { return nullptr; }
    // Merges a key read from a file into the document's key as one undo step.
    virtual void setNewKey(const std::shared_ptr<QVKey> &key) {}
    // The key's colour or gobo list changed under an open library editor.
    virtual void updatedColors() {}
    virtual void updatedGobos() {}
    // Marks the document edited (a key list changed outside undo).
    virtual void keyChangeDone() {}
    // Whether the key-entry editing sheet is up.
    virtual bool hasKeyEntryWizard() const { return false; }
    // The key table selected a row.
    virtual void tableSelectedKeyEntryAtIndex(qint64 index) {}
};
