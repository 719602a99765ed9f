#include "sections/QVSectionWindowController.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "sections/QVSectionView.h"

namespace
{
// A registration made once by the program, like the document's makers.
QVSectionWindowController::SurfaceMaker &surfaceMaker()
{
    static QVSectionWindowController::SurfaceMaker maker;
    return maker;
}
} // namespace

void QVSectionWindowController::setSurfaceMaker(SurfaceMaker maker)
{
    surfaceMaker() = std::move(maker);
}

QVSectionWindowController::QVSectionWindowController(QVDocument &document, QVSectionLayer *layer, bool tornOff)
    : _doc(&document), _layer(layer), _tornOff(tornOff),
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
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *object = document.notificationObject();
    QVSectionWindowController *self = controller.get();
    controller->_observers.append(center.addObserver(self, QVDocument::DocumentCloseNotification, object,
                                                     [self](const Notification &) { self->tabClosed(); }));
    controller->_observers.append(center.addObserver(self, QVDocument::HideAuxWindowsNotification, object,
                                                     [self](const Notification &) { self->hideForReread(); }));
    // The document switched sections or changed what they project.
    controller->_observers.append(center.addObserver(self, QVDocument::UpdateSectionNotification, object,
                                                     [self](const Notification &) {
                                                         if (self->_doc && !self->_doc->qvclosing())
                                                             self->reloadSection();
                                                     }));
    controller->reloadSection();
    if (tornOff)
        controller->showWindow();
    else if (QVDocumentWindowSide *window = document.windowSide())
        window->addTabViewItem(self, controller->tabLabel());
    return controller;
}

QVSectionWindowController::~QVSectionWindowController()
{
    // Let go without closing (the window went first): the document forgets it.
    if (!_closed && _doc && _doc->sectionController(false) == this)
        _doc->setSectionController(nullptr, false);
    stopObserving();
    if (_surface)
        _surface->dispose();
}

void QVSectionWindowController::stopObserving()
{
    for (const ObserverToken &token : std::as_const(_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    _observers.clear();
}

QString QVSectionWindowController::tabLabel() const
{
    return _layer && !_layer->isFront() ? QStringLiteral("Side Section") : QStringLiteral("Front Section");
}

QString QVSectionWindowController::windowTitle() const
{
    QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr;
    const QString name = window ? window->nameForAuxWindowTitle() : _doc ? _doc->displayName() : QString();
    return QStringLiteral("%1 - %2").arg(name, tabLabel());
}

QVShapeView *QVSectionWindowController::sectionView() const
{
    return qvSectionView();
}

void QVSectionWindowController::setSectionLayer(QVSectionLayer *layer)
{
    _layer = layer;
    if (_surface)
        _surface->setTitle(windowTitle());
    setSectionNeedsDisplay();
}

void QVSectionWindowController::reloadSection()
{
    if (_layer && _doc && _doc->layerManager()) {
        _layer->convertPlanLayersForLayerManager(*_doc->layerManager());
        // The sheet grows to what the plan projects; its own objects follow the projected ones.
        // Moving the annotations with the origin is no step of the user's.
        const DisabledUndoRegistration quiet(_doc->undoManager());
        _layer->setSizeOfSectionView(qvSectionView(), true);
    }
    setSectionNeedsDisplay();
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
    QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr;
    if (!_tornOff && window)
        window->selectTabViewItemWithIdentifier(static_cast<QVTabController *>(this));
    else if (_surface)
        _surface->showWindow();
}

void QVSectionWindowController::tabClosed()
{
    if (_closed)
        return;
    _closed = true;
    stopObserving();
    if (_doc) {
        if (_doc->sectionController(false) == this)
            _doc->setSectionController(nullptr, false);
        if (_doc->undoManager() && _doc->undoManager()->canUndo())
            _doc->updateChangeCount(QVDocument::ChangeDone);
        QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(*_doc);
        if (selection && selection->currentView() == _view)
            selection->setCurrentView(nullptr);
    }
    // A section window that closes keeps its layer's torn-off mark: it reopens in a window.
    if (_view)
        _view->controllerWillClose();
    if (Surface *surface = std::exchange(_surface, nullptr))
        surface->dispose();
    if (QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr)
        window->removeReportController(this);
}

void QVSectionWindowController::hideForReread()
{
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
    if (QVSelectionManager *selection = _doc ? QVSelectionManager::selectionManagerOf(*_doc) : nullptr)
        selection->setCurrentView(qvSectionView());
    if (_doc)
        _doc->auxWindowBecameKeyOrMain(false);
}

void QVSectionWindowController::windowDidResignMain()
{
    if (QVSelectionManager *selection = _doc ? QVSelectionManager::selectionManagerOf(*_doc) : nullptr)
        selection->setCurrentView(nullptr);
}

void QVSectionWindowController::windowWillClose()
{
    windowDidResignMain();
    tabClosed();
}
