// The document's part of its window: the ruler origin, the zoom, the display toggles, the
// progress panel and the change count kept in step with the undo manager. The window itself
// (app/ui) does the rest through QVDocumentWindowSide.

#include "document/QVDocument.h"

#include "database/QVKey.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Dialogs.h"
#include "platform/NotificationQueue.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

// Forwards window work to the window side only while there is one, so the same calls can be made
// on a document without a window, where they do nothing or take a fallback. The display toggles
// flip a flag in the view settings, refresh the views and mark the document changed directly, with
// no undo step. Undoable edits reach the change count by another path: observers of the undo
// manager's notifications, which count closed steps, undos and redos once observeUndoChanges has
// run.
void QVDocument::changeOrigin(const QPointF &point)
{
    // Read before setOrigin replaces it, because focus points move by the difference: an origin
    // going from (10, 20) to (15, 18) shifts them by (5, -2).
    const QPointF old = _world->origin();
    _world->setOrigin(point);
    if (UserDefaults::standard().boolForKey(QStringLiteral("origin_change_moves_focus")) && _layers)
        _layers->translateAllFocusPointsByX(point.x() - old.x(), point.y() - old.y());
}

void QVDocument::setupRulers()
{
    // The window's own set-up rounds and posts the change too.
    if (_window) {
        _window->setupRulers();
        return;
    }
    _world->initRounding();
    documentChange();
}

void QVDocument::setZoom(double zoom)
{
    // A zoom requested during a re-read is dropped, not kept for later.
    if (inReadUpdate() || !_window)
        return;
    _window->setZoom(zoom);
}

int QVDocument::imagesCacheModeForZoom(double zoom)
{
    // The comparison is strict: a zoom of exactly 2.0 gives 0, 2.01 gives 3.
    return zoom > 2.0 ? 3 : 0;
}

void QVDocument::toggleFullPDFQuality()
{
    _viewsettings->toggleFullPDFQuality();
    // Runs after the flag has flipped and before the refresh, so the views are redrawn once the
    // images have been updated for the new quality.
    if (_layers)
        _layers->updateAltImages();
    refreshAllViews();
    updateChangeCount(ChangeDone);
}

void QVDocument::toggleOverrideColor()
{
    _viewsettings->toggleOverrideColor();
    updateChangeCount(ChangeDone);
    refreshAllViews();
}

void QVDocument::toggleShowPointByPoint()
{
    _viewsettings->toggleShowPointByPoint();
    updateChangeCount(ChangeDone);
    refreshAllViews();
}

void QVDocument::toggleShowChannelLevels()
{
    _viewsettings->toggleShowChannelLevels();
    updateChangeCount(ChangeDone);
    refreshAllViews();
}

void QVDocument::beginProcessHUD()
{
    if (_window)
        _window->beginProcessHUD();
}

void QVDocument::endProcessHUD()
{
    if (_window)
        _window->endProcessHUD();
}

void QVDocument::setClickSetsPoint(int mode)
{
    if (_window)
        _window->setClickSetsPoint(mode);
}

void QVDocument::saveKeyModalForWindow(QObject *)
{
    // The parent comes from the window side, not from the argument, and is null when there is no
    // window.
    if (_key)
        _key->showSaveKeySheetModalForWindow(_window ? _window->sheetWindow() : nullptr, KeyFileDefaultName);
}

void QVDocument::addAccessorySymbol()
{
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Select accessory symbol."));
    alert.informativeText = Strings::localized(QStringLiteral("add_accessory_info"));
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    alert.style = AlertStyle::Informational;
    Dialogs::shared().runAlert(alert);
}

void QVDocument::initialDocumentSetup(void *windowController)
{
    // With a window, the base class's set-up is not called from here.
    if (_window)
        _window->initialDocumentSetup();
    else
        QVFileDocument::initialDocumentSetup(windowController);
}

void QVDocument::changeMarkChanged()
{
    if (_window)
        _window->changeMarkChanged();
}

double QVDocument::currentZoom() const
{
    const QVViewSettingsModel *settings = qvviewSettings();
    return settings ? settings->zoom() : 1.0;
}

void QVDocument::observeUndoChanges()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The manager is replaced after an exception, so the sender is checked, not registered.
    auto mine = [this](const Notification &n) { return n.object == _undoManager.get(); };
    // The observers register with a null sender and so hear other undo managers too; without this
    // test another document's edits would change this count. _undoManager is looked up at each
    // notification, so a replaced manager is matched without registering again.
    _observers.append(center.addObserver(
        this, UndoManager::DidCloseUndoGroupNotification, nullptr, [this, mine](const Notification &n) {
            // Groups closed while undoing or redoing are skipped, since the two observers below
            // count those. An edit followed by its undo thus gives one ChangeDone and one
            // ChangeUndone. A notification lacking ClosedStepKey reads as false and is not
            // counted.
            if (mine(n) && !_undoManager->isUndoing() && !_undoManager->isRedoing() &&
                n.userInfo.value(UndoManager::ClosedStepKey).toBool())
                updateChangeCount(ChangeDone);
        }));
    _observers.append(center.addObserver(this, UndoManager::DidUndoChangeNotification, nullptr,
                                         [this, mine](const Notification &n) {
                                             if (mine(n))
                                                 updateChangeCount(ChangeUndone);
                                         }));
    _observers.append(center.addObserver(this, UndoManager::DidRedoChangeNotification, nullptr,
                                         [this, mine](const Notification &n) {
                                             if (mine(n))
                                                 updateChangeCount(ChangeDone);
                                         }));
}
