// QVLibraryEditorOwner: what a document offers its colour and gobo library windows: its lists
// and favourites, its undo manager, the commands the windows forward to it, and applying a
// colour or gobo to its selection. The document implements it; the windows know their document
// only through it.
#pragma once

#include "platform/Color.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QVColorLibrary;
class QVGoboLibrary;
class QVLibraryEditWindow;
class UndoManager;

class QVLibraryEditorOwner
{
public:
    // Posted by the document, with libraryEditorNotificationObject() as object, when it closes
    // and when it hides its auxiliary windows (before a revert); its library windows close.
    static inline const QString DocumentCloseNotification = QStringLiteral("documentClose");
    static inline const QString HideAuxWindowsNotification = QStringLiteral("hide_aux_windows");

    virtual ~QVLibraryEditorOwner() = default;

    virtual const void *libraryEditorNotificationObject() const = 0;
    virtual QString displayName() const = 0;
    // Every undoable change of a library window goes here.
    virtual UndoManager *undoManager() const = 0;
    // 0 marks the document changed (for changes made without undo).
    virtual void updateChangeCount(int change) = 0;

    // The key's list; none without a key.
    virtual std::shared_ptr<QVColorLibrary> colors() const = 0;
    // "name | full name" texts.
    virtual QStringList favoriteColors() const = 0;
    virtual void setFavoriteColors(const QStringList &favorites) = 0;
    virtual std::shared_ptr<QVGoboLibrary> gobos() const = 0;

    // The window registers at set-up and asks to be forgotten (none) when it closes.
    virtual void setColorLibraryEditController(QVLibraryEditWindow *controller) = 0;
    virtual void setGoboLibraryEditController(QVLibraryEditWindow *controller) = 0;

    // The selection: the "color" information of the selected objects, or the stroke
    // and fill colours (of the current tools when nothing is selected).
    virtual void useColorNamed(const QString &name) = 0;
    // The "gobo" information of the selected objects.
    virtual void useGoboNamed(const QString &name) = 0;
    virtual void setStrokeColor(const Color &color) = 0;
    virtual void setFillColor(const Color &color) = 0;

    // Commands forwarded from the windows, the window given for the sheets.
    virtual void exportColorsFromWindow(QObject *window) = 0;
    virtual void exportGobosFromWindow(QObject *window) = 0;
    virtual void importSetupFile(QObject *window) = 0;
    virtual void saveDocument(QObject *sender) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
