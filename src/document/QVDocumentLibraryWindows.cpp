// QVDocument's library windows and the colours and gobos it applies for them.
#include "document/QVDocument.h"

#include "database/QVDatabaseSheetController.h"
#include "database/QVKey.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVToolPalette.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVLibraryEditWindow.h"
#include "platform/SharedInstance.h"
#include "shapes/QVToolDefaults.h"

namespace
{

using ColorWindowMaker = SharedInstance<QVColorLibrary, QVDocument::LibraryEditWindowMaker>;
using GoboWindowMaker = SharedInstance<QVGoboLibrary, QVDocument::LibraryEditWindowMaker>;

} // namespace

// The maker is held by SharedInstance and not by a document, so one registration serves all
// documents. The library class in the alias keeps the colour maker apart from the gobo maker,
// whose function type is the same.
void QVDocument::setColorLibraryEditWindowMaker(LibraryEditWindowMaker maker)
{
    ColorWindowMaker::set(std::move(maker));
}

void QVDocument::setGoboLibraryEditWindowMaker(LibraryEditWindowMaker maker)
{
    GoboWindowMaker::set(std::move(maker));
}

void QVDocument::editColors()
{
    editLibrary(_colorWindow, ColorWindowMaker::get(), ColorLibraryTitleFormat);
}

void QVDocument::editGobos()
{
    editLibrary(_goboWindow, GoboWindowMaker::get(), GoboLibraryTitleFormat);
}

// Creates the window on first use and shows the existing one after that. The maker has to register
// its window through setLibraryEditController while it runs, and must return that same window. If
// it returns null or another object, the registration is cleared and nothing is shown.
void QVDocument::editLibrary(LibraryWindow &window, const LibraryEditWindowMaker &maker,
                             const QString &titleFormat)
{
    if (!window.controller) {
        if (!maker)
            return;
        // The window registers itself while it is set up.
        std::shared_ptr<QVLibraryEditWindow> objects = maker(this);
        if (!objects || window.controller != objects.get()) {
            window.controller = nullptr;
            return;
        }
        // objects owns the window, while controller is a plain pointer to it and is what the other
        // methods test and call.
        window.objects = std::move(objects);
    }
    // The title is rebuilt each time the window is shown, so it picks up a changed document name.
    window.controller->setWindowTitle(titleFormat.arg(displayName()));
    window.controller->showWindow();
}

// Registers a window, or with null signs it off and gives up the document's ownership. The caller
// may then be the window itself, so another reference must keep it alive if it goes on using its
// members.
void QVDocument::setLibraryEditController(LibraryWindow &window, QVLibraryEditWindow *controller)
{
    window.controller = controller;
    if (!controller) {
        // Released once this call is over: the window asking may be inside its own operation.
        std::shared_ptr<QVLibraryEditWindow> released = std::move(window.objects);
    }
}

void QVDocument::setColorLibraryEditController(QVLibraryEditWindow *controller)
{
    setLibraryEditController(_colorWindow, controller);
}

void QVDocument::setGoboLibraryEditController(QVLibraryEditWindow *controller)
{
    setLibraryEditController(_goboWindow, controller);
}

// Tells listeners to hide first, then closes the library windows, cancels open sheets and finally
// lets the window side close its own.
void QVDocument::closeAuxiliaryWindows()
{
    NotificationCenter::defaultCenter().post(HideAuxWindowsNotification, notificationObject());
    for (LibraryWindow *window : {&_colorWindow, &_goboWindow}) {
        if (window->controller)
            window->controller->close();
        // Cleared whether or not closing already signed the window off, so that updatedColors and
        // updatedGobos no longer call it and the next edit command makes a new one.
        window->controller = nullptr;
    }
    // Open sheets end as cancelled.
    endKeyEntryWizard();
    // The local pointer holds the sheet while it is cancelled, since didEndDatabaseSheet empties
    // the member.
    if (const std::shared_ptr<QVDatabaseSheetController> sheet = _databaseSheet)
        sheet->cancelButtonClicked();
    if (_window)
        _window->closeAuxiliaryWindows();
}

void QVDocument::updatedColors()
{
    if (_colorWindow.controller)
        _colorWindow.controller->updatedColors();
}

void QVDocument::updatedGobos()
{
    if (_goboWindow.controller)
        _goboWindow.controller->updatedGobos();
}

std::shared_ptr<QVColorLibrary> QVDocument::colors() const
{
    return _key ? _key->colors() : nullptr;
}

QStringList QVDocument::favoriteColors() const
{
    return _key ? _key->favoriteColors() : QStringList();
}

void QVDocument::setFavoriteColors(const QStringList &favorites)
{
    if (_key)
        _key->setFavoriteColors(favorites);
}

std::shared_ptr<QVGoboLibrary> QVDocument::gobos() const
{
    return _key ? _key->gobos() : nullptr;
}

void QVDocument::useColorNamed(const QString &name)
{
    _selectionManager->useColorNamed(name);
}

void QVDocument::useGoboNamed(const QString &name)
{
    _selectionManager->useGoboNamed(name);
}

void QVDocument::setStrokeColor(const Color &color)
{
    setSelectionOrToolColor(color, true);
}

void QVDocument::setFillColor(const Color &color)
{
    setSelectionOrToolColor(color, false);
}

// A selection takes the colour and the tool defaults stay as they are. With nothing selected, the
// colour becomes the default for shapes drawn later, kept separately for symbol tools and other
// tools.
void QVDocument::setSelectionOrToolColor(const Color &color, bool stroke)
{
    if (!_selectionManager->selection().isEmpty()) {
        _selectionManager->setSelectionPropertyObject(
            QVariant::fromValue(color), stroke ? QStringLiteral("st_color") : QStringLiteral("fl_color"));
        return;
    }
    // Without a tool palette the colour goes to the defaults of the other tools.
    const bool symbolTool = _tools && _tools->toolIsSymbolTool();
    if (stroke)
        QVToolDefaults::setStrokeColor(color, symbolTool);
    else
        QVToolDefaults::setFillColor(color, symbolTool);
    if (_window)
        _window->inspectorSetupWithDefault();
}

void QVDocument::exportColorsFromWindow(QObject *window)
{
    // Colours and gobos are both exported through the key's save sheet; the two commands differ in
    // the file name they pass.
    if (_key)
        _key->showSaveKeySheetModalForWindow(window, ColorsExportFileName);
}

void QVDocument::exportGobosFromWindow(QObject *window)
{
    if (_key)
        _key->showSaveKeySheetModalForWindow(window, GobosExportFileName);
}

void QVDocument::importSetupFile(QObject *window)
{
    if (_key)
        _key->showOpenKeySheetModalForWindow(window);
}

void QVDocument::importSetupFile()
{
    // The form without arguments is the hook the key menu's import item uses. It supplies the
    // document's sheet window, or null when there is no window side.
    importSetupFile(keyAlertWindow());
}

QObject *QVDocument::keyAlertWindow() const
{
    return _window ? _window->sheetWindow() : nullptr;
}
