// A document as its library windows see it: its lists, favourites and undo manager, the window
// it holds, and a record of what the windows asked of it.
#pragma once

#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVLibraryEditWindow.h"
#include "libraries/QVLibraryEditorOwner.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QStringList>

#include <memory>
#include <optional>

// Hands the windows real lists and a real undo manager, while requests to use, export, import or
// save are only written down in public fields. A test changes those fields directly, acts on the
// window, then reads them back. The lists are shared, not copied, so both sides work on the same
// entries.
class LibraryEditorOwnerFake : public QVLibraryEditorOwner
{
public:
    const void *libraryEditorNotificationObject() const override { return this; }
    QString displayName() const override { return QStringLiteral("Plot"); }
    UndoManager *undoManager() const override { return undoStack.get(); }
    void updateChangeCount(int change) override
    {
        // Calls with another value leave the count alone: 0, 0, 1 gives 2.
        if (change == 0)
            ++changes;
    }

    std::shared_ptr<QVColorLibrary> colors() const override { return colorList; }
    QStringList favoriteColors() const override { return favorites; }
    // Replaces the whole list without touching changes; that count moves only through
    // updateChangeCount().
    void setFavoriteColors(const QStringList &list) override { favorites = list; }
    void setColorLibraryEditController(QVLibraryEditWindow *controller) override
    {
        colorWindow = controller;
        // Null counts too: setting a window and then clearing it leaves colorWindow null and this
        // at 2.
        ++colorRegistrations;
    }
    std::shared_ptr<QVGoboLibrary> gobos() const override { return goboList; }
    void setGoboLibraryEditController(QVLibraryEditWindow *controller) override
    {
        goboWindow = controller;
        ++goboRegistrations;
    }
    void useGoboNamed(const QString &name) override { usedGobos.append(name); }
    void exportGobosFromWindow(QObject *) override { ++goboExports; }

    void useColorNamed(const QString &name) override { usedColors.append(name); }
    void setStrokeColor(const Color &color) override { stroke = color; }
    void setFillColor(const Color &color) override { fill = color; }

    void exportColorsFromWindow(QObject *) override { ++colorExports; }
    void importSetupFile(QObject *) override { ++imports; }
    void saveDocument(QObject *) override { ++saves; }
    void undo() override { undoStack->undo(); }
    void redo() override { undoStack->redo(); }

    // The document closing, as it tells its windows.
    void postClose(const QString &name = DocumentCloseNotification) const
    {
        // The object posted is this fake, so an observer can tell its own document's closing from
        // that of a second fake.
        NotificationCenter::defaultCenter().post(name, libraryEditorNotificationObject());
    }

    std::unique_ptr<UndoManager> undoStack = std::make_unique<UndoManager>();
    std::shared_ptr<QVColorLibrary> colorList = QVColorLibrary::library();
    QStringList favorites;
    // Not owned: the pointer keeps no window alive.
    QVLibraryEditWindow *colorWindow = nullptr;
    int colorRegistrations = 0;
    std::shared_ptr<QVGoboLibrary> goboList = std::make_shared<QVGoboLibrary>();
    QVLibraryEditWindow *goboWindow = nullptr;
    int goboRegistrations = 0;
    QStringList usedGobos;
    int goboExports = 0;
    int changes = 0;
    QStringList usedColors;
    // Empty until first set, which tells "never asked" from any colour, black included.
    std::optional<Color> stroke, fill;
    int colorExports = 0, imports = 0, saves = 0;
};
