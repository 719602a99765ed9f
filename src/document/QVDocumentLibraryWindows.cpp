// QVDocument's library windows and the colours it applies for them.
#include "document/QVDocument.h"

#include "database/QVKey.h"
#include "document/QVDocumentWindowSide.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVLibraryEditWindow.h"
#include "platform/SharedState.h"
#include "shapes/QVToolDefaults.h"

namespace
{

QVDocument::LibraryEditWindowMaker &colorWindowMaker()
{
    static QVDocument::LibraryEditWindowMaker maker;
    return maker;
}

} // namespace

void QVDocument::setColorLibraryEditWindowMaker(LibraryEditWindowMaker maker)
{
    colorWindowMaker() = std::move(maker);
    SharedState::addReset(&colorWindowMaker(), [] { colorWindowMaker() = nullptr; });
}

void QVDocument::editColors()
{
    if (!_colorLibraryEditController) {
        if (!colorWindowMaker())
            return;
        // The window registers itself while it is set up.
        std::shared_ptr<QVLibraryEditWindow> objects = colorWindowMaker()(this);
        if (!objects || _colorLibraryEditController != objects.get()) {
            _colorLibraryEditController = nullptr;
            return;
        }
        _colorLibraryControllerObjects = std::move(objects);
    }
    _colorLibraryEditController->setWindowTitle(ColorLibraryTitleFormat.arg(displayName()));
    _colorLibraryEditController->showWindow();
}

void QVDocument::setColorLibraryEditController(QVLibraryEditWindow *controller)
{
    _colorLibraryEditController = controller;
    if (!controller) {
        // Released once this call is over: the window asking may be inside its own operation.
        std::shared_ptr<QVLibraryEditWindow> released = std::move(_colorLibraryControllerObjects);
    }
}

void QVDocument::closeAuxiliaryWindows()
{
    NotificationCenter::defaultCenter().post(HideAuxWindowsNotification, notificationObject());
    if (_colorLibraryEditController)
        _colorLibraryEditController->close();
    _colorLibraryEditController = nullptr;
    if (_window)
        _window->closeAuxiliaryWindows();
}

void QVDocument::updatedColors()
{
    if (_colorLibraryEditController)
        _colorLibraryEditController->updatedColors();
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

void QVDocument::useColorNamed(const QString &name)
{
    _selectionManager->useColorNamed(name);
}

void QVDocument::setStrokeColor(const Color &color)
{
    setSelectionOrToolColor(color, true);
}

void QVDocument::setFillColor(const Color &color)
{
    setSelectionOrToolColor(color, false);
}

void QVDocument::setSelectionOrToolColor(const Color &color, bool stroke)
{
    if (!_selectionManager->selection().isEmpty()) {
        _selectionManager->setSelectionPropertyObject(
            QVariant::fromValue(color), stroke ? QStringLiteral("st_color") : QStringLiteral("fl_color"));
        return;
    }
    const bool symbolTool = _window && _window->currentToolType() == QVToolDefaults::LightTool;
    if (stroke)
        QVToolDefaults::setStrokeColor(color, symbolTool);
    else
        QVToolDefaults::setFillColor(color, symbolTool);
    if (_window)
        _window->inspectorSetupWithDefault();
}

void QVDocument::exportColorsFromWindow(QObject *window)
{
    if (_key)
        _key->showSaveKeySheetModalForWindow(window, ColorsExportFileName);
}

void QVDocument::importSetupFile(QObject *window)
{
    if (_key)
        _key->showOpenKeySheetModalForWindow(window);
}
