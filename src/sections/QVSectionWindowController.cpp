#include "sections/QVSectionWindowController.h"

#include "document/QVSharedWindows.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentPrinting.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/FontManager.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "sections/QVSectionView.h"

#include <cmath>

namespace
{
// A registration made once by the program, like the document's makers.
QVSectionWindowController::SurfaceMaker &surfaceMaker()
{
    static QVSectionWindowController::SurfaceMaker maker;
    return maker;
}

QVSectionWindowController::Printer &printer()
{
    static QVSectionWindowController::Printer printer;
    return printer;
}
} // namespace

void QVSectionWindowController::setPrinter(Printer p)
{
    printer() = std::move(p);
    SharedState::addReset(&printer(), [] { printer() = {}; });
}

void QVSectionWindowController::setSurfaceMaker(SurfaceMaker maker)
{
    surfaceMaker() = std::move(maker);
    SharedState::addReset(&surfaceMaker(), [] { surfaceMaker() = {}; });
}

QVSectionWindowController::QVSectionWindowController(QVDocument &document, QVSectionLayer *layer, bool tornOff)
    : QVAuxTabController(document, tornOff), _layer(layer),
      _ownedView(std::make_unique<QVSectionView>(*this)), _view(_ownedView.get())
{
}

std::shared_ptr<QVSectionWindowController> QVSectionWindowController::initWithDocument(QVDocument &document,
                                                                                       bool tornOff)
{
    QVSectionLayer *layer = document.currentSectionLayer();
    if (!layer)
        return nullptr;
    std::shared_ptr<QVSectionWindowController> controller(new QVSectionWindowController(document, layer, tornOff));
    layer->setTornOff(tornOff);
    document.setSectionController(controller.get(), !layer->isFront());
    if (const SurfaceMaker &maker = surfaceMaker())
        controller->_surface = maker(*controller, tornOff);
    const void *object = document.notificationObject();
    QVSectionWindowController *self = controller.get();
    self->observe(QVDocument::DocumentCloseNotification, object, [self](const Notification &) { self->tabClosed(); });
    self->observe(QVDocument::HideAuxWindowsNotification, object,
                  [self](const Notification &) { self->hideForReread(); });
    // The document switched sections or changed what they project; beams only redraw. Any
    // sender: another document's "updateAllBeams" redraws too.
    self->observe(QVDocument::UpdateSectionNotification, nullptr, [self](const Notification &n) {
        if (self->passesFilter(n))
            self->reloadSection();
    });
    for (const QString &name :
         {QVLayerDocument::UpdateBeamsNotification, QVLayerDocument::UpdateAllBeamsNotification})
        self->observe(name, nullptr, [self](const Notification &n) {
            if (self->passesFilter(n))
                self->reloadSectionForBeams();
        });
    controller->reloadSection();
    controller->awake();
    if (tornOff) {
        // A section in a window of its own is served by the sharing server while it is open.
        QVSharedWindows::Entry entry;
        entry.kind = QVSharedWindows::Kind::Section;
        entry.title = [self] { return self->windowTitle(); };
        entry.get = [self](QVSharingConnection &connection, const QString &path) {
            self->writeSharingDataToFileHandle(connection, path);
        };
        QVSharedWindows::join(self, std::move(entry));
        controller->showWindow();
    }
    else if (QVDocumentWindowSide *window = document.windowSide())
        window->addTabViewItem(self, controller->tabLabel());
    return controller;
}

QVSectionWindowController::~QVSectionWindowController()
{
    // Let go without closing (the window went first): the document forgets it.
    if (!isClosed() && _doc && _doc->sectionController(false) == this)
        _doc->setSectionController(nullptr, false);
    QVSharedWindows::leave(this);
    if (_surface)
        _surface->dispose();
}

bool QVSectionWindowController::passesFilter(const Notification &notification) const
{
    if (!notification.object || !_doc)
        return false;
    if (notification.object != _doc->notificationObject() &&
        notification.name != QVLayerDocument::UpdateAllBeamsNotification)
        return false;
    return !_doc->qvclosing();
}

void QVSectionWindowController::awake()
{
    QVSectionView *view = qvSectionView();
    QVViewSettingsModel *settings = _layer ? _layer->viewSettings() : nullptr;
    if (!view || !settings)
        return;
    // The view takes the sheet's stored zoom; its ratio to the scale it was made with is 1.
    view->setZoom(1.0);
    setupRulers();
    if (_tornOff && _surface) {
        const QRectF frame = settings->windowFrameRect();
        // Where the window was, or else the rig: a sheet opens with what it projects in view,
        // also when the rig lies at the far side of a reversed sheet.
        QRectF visible;
        if (!frame.isEmpty() && isValidNonEmptyRect(frame)) {
            _surface->setWindowFrame(insureRectFitsScreen(frame));
            visible = settings->documentVisibleRect();
        }
        if (!isValidNonEmptyRect(visible) || !visible.intersects(view->viewBounds()))
            visible = rigBounds();
        if (isValidNonEmptyRect(visible))
            _surface->scrollRectToVisible(visible);
    }
    updateWindowTitle();
}

QRectF QVSectionWindowController::rigBounds() const
{
    const QVLayerManager *manager = _doc ? _doc->layerManager().get() : nullptr;
    return manager && _layer ? manager->boundsOfObjectsInSection(_layer) : QRectF();
}

QString QVSectionWindowController::sectionTitle() const
{
    return Strings::localized(_layer && !_layer->isFront() ? QStringLiteral("side_section_title")
                                                           : QStringLiteral("front_section_title"));
}

QString QVSectionWindowController::tabLabel() const
{
    return sectionTitle();
}

QString QVSectionWindowController::windowTitle() const
{
    return auxWindowTitle(sectionTitle());
}

void QVSectionWindowController::updateWindowTitle()
{
    if (_tornOff) {
        if (_surface)
            _surface->setTitle(windowTitle());
    } else if (QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr) {
        window->setTabLabel(static_cast<QVTabController *>(this), tabLabel());
    }
}

void QVSectionWindowController::setupRulers()
{
    QVSectionView *view = qvSectionView();
    if (!_layer || !view)
        return;
    if (_surface)
        _surface->setupRulers(_layer->rulerOrigin());
    view->setShowingRulers(_layer->viewSettings()->showRulers());
}

void QVSectionWindowController::setZoom(double z)
{
    QVSectionView *view = qvSectionView();
    if (!_layer || !view || !_doc || !std::isfinite(z) || z <= 0)
        return;
    QVViewSettingsModel *settings = _layer->viewSettings();
    const double old = settings->zoom();
    settings->setZoom(z);
    _layer->setSizeOfSectionView(view, false);
    // A zoom read from a damaged file may be no ratio to rescale from.
    view->setZoom(std::isfinite(old) && old > 0 ? z / old : 1.0);
    _layer->recacheImages();
    setSectionNeedsDisplay();
}

void QVSectionWindowController::updateWindowFrameAndScroll()
{
    if (!_tornOff || !_surface || !_layer)
        return;
    QVViewSettingsModel *settings = _layer->viewSettings();
    settings->setWindowFrameRect(_surface->windowFrame());
    settings->setDocumentVisibleRect(_surface->visibleRect());
}

void QVSectionWindowController::reverseSection()
{
    if (!_layer)
        return;
    // The sheet mirrors about its middle: the part in view before is scrolled to where it now
    // lies, so the rig the user was looking at stays in front of them.
    const QRectF seen = _surface ? _surface->visibleRect() : QRectF();
    _layer->toggleReversed();
    reloadSection();
    const double zoom = _layer->viewSettings()->zoom();
    if (_surface && seen.width() > 0 && zoom > 0) {
        const double width = _layer->sectionSize().width() / zoom;
        _surface->scrollRectToVisible(QRectF(width - seen.right(), seen.y(), seen.width(), seen.height()));
    }
}

void QVSectionWindowController::toggleSectionNames()
{
    if (!_layer)
        return;
    _layer->toggleShowNames();
    setSectionNeedsDisplay();
}

void QVSectionWindowController::printDocument()
{
    if (!_doc || !qvSectionView())
        return;
    if (_tornOff) {
        // The change stays in the document's print options.
        QVPrintOptions options = _doc->printOptions();
        options.horizontalPagination = QVPrintOptions::AutoPagination;
        _doc->setPrintOptions(options);
    }
    if (const Printer &print = printer())
        print(*this);
}

QVShapeView *QVSectionWindowController::sectionView() const
{
    return qvSectionView();
}

void QVSectionWindowController::setSectionLayer(QVSectionLayer *layer)
{
    // The torn-off mark belongs to the side the window shows: a saved plot reopens that one.
    if (_tornOff && layer != _layer) {
        if (_layer)
            _layer->setTornOff(false);
        if (layer)
            layer->setTornOff(true);
    }
    _layer = layer;
    updateWindowTitle();
    setSectionNeedsDisplay();
}

void QVSectionWindowController::reloadSection()
{
    // No lock: all model work, saving included, runs on the main thread.
    QVLayerManager *manager = _doc ? _doc->layerManager().get() : nullptr;
    if (!_layer || !manager)
        return;
    {
        // The sheet grows to what the plan projects; its own objects follow the projected ones.
        // Moving the annotations with the origin is no step of the user's.
        const DisabledUndoRegistration quiet(_doc->undoManager());
        _layer->setOwner(manager, _doc);
        _layer->convertPlanLayersForLayerManager(*manager);
        _layer->setSizeOfSectionView(qvSectionView(), true);
    }
    setupRulers();
    setSectionNeedsDisplay();
    updateWindowTitle();
    if (_layer->showNames())
        FontManager::sharedFontManager().setSelectedFont(_layer->namesFont(), false);
}

void QVSectionWindowController::setSectionNeedsDisplay()
{
    if (_surface)
        _surface->setNeedsDisplay();
}

void QVSectionWindowController::tabSelected()
{
    reloadSection();
    if (_doc && _doc->layerManager())
        _doc->layerManager()->setCurrentSectionLayer(_layer);
}

void QVSectionWindowController::makeViewFirstResponder()
{
    if (_surface)
        _surface->makeViewFirstResponder();
}

const void *QVSectionWindowController::viewWindow() const
{
    return _surface ? _surface->windowIdentity() : nullptr;
}

void QVSectionWindowController::showWindow()
{
    showTabOrWindow([this] {
        if (_surface)
            _surface->showWindow();
    });
}

void QVSectionWindowController::tabClosed()
{
    if (!beginClosing())
        return;
    QVSharedWindows::leave(this);
    if (_doc) {
        if (_doc->sectionController(false) == this)
            _doc->setSectionController(nullptr, false);
        if (_doc->undoManager() && _doc->undoManager()->canUndo())
            _doc->updateChangeCount(QVDocument::ChangeDone);
        QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(*_doc);
        if (selection && selection->currentView() == _view)
            selection->setCurrentView(nullptr);
    }
    if (_view)
        _view->controllerWillClose();
    if (Surface *surface = std::exchange(_surface, nullptr))
        surface->dispose();
    leaveDocumentWindow();
}

void QVSectionWindowController::hideForReread()
{
    // Hidden already: a second notice does nothing.
    if (!_layer)
        return;
    if (_surface)
        _surface->hide();
    // The read that follows replaces the layers: the hidden window (and its view, which shows
    // the controller's layer) keeps no link to its layer.
    _layer = nullptr;
}

void QVSectionWindowController::saveDocumentTo()
{
    if (QVSectionView *view = qvSectionView())
        view->saveDocumentTo();
}

void QVSectionWindowController::writeSharingDataToFileHandle(QVSharingConnection &connection,
                                                             const QString &path)
{
    if (QVSectionView *view = qvSectionView())
        view->writeSharingDataToFileHandle(connection, path);
}

void QVSectionWindowController::surfaceDestroyed()
{
    _surface = nullptr;
    if (_ownedView)
        return;
    QVSelectionManager *selection = _doc ? QVSelectionManager::selectionManagerOf(*_doc) : nullptr;
    if (selection && _view && selection->currentView() == _view)
        selection->setCurrentView(nullptr);
    _view = nullptr;
}

void QVSectionWindowController::windowDidBecomeMain()
{
    reloadSection();
    if (_doc && _doc->layerManager() && _layer)
        _doc->layerManager()->setCurrentSectionLayer(_layer);
    if (QVSelectionManager *selection = _doc ? QVSelectionManager::selectionManagerOf(*_doc) : nullptr)
        selection->setCurrentView(qvSectionView());
    if (_doc)
        _doc->auxWindowBecameKeyOrMain(false);
}

void QVSectionWindowController::windowDidResignMain()
{
    // The window taking over is activated first: a view it has made current stays.
    QVSelectionManager *selection = _doc ? QVSelectionManager::selectionManagerOf(*_doc) : nullptr;
    if (selection && _view && selection->currentView() == _view)
        selection->setCurrentView(nullptr);
}

void QVSectionWindowController::windowWillClose()
{
    if (isClosed())
        return;
    updateWindowFrameAndScroll();
    windowDidResignMain();
    QVSectionLayer *layer = _layer;
    tabClosed();
    // Reopened, the section shows as a tab, and a plot saved now does not bring the window back.
    if (layer)
        layer->setTornOff(false);
}
