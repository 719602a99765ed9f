/*
 * Builds and runs the window of one document: tool palette, tab strip over a stack of pages, plan
 * canvas and inspector pane in a splitter, and the menus. Actions go through a responder chain
 * that is worked out when asked for, so the selected tab decides who answers. Zoom, inspector
 * state and saved frame live in the document's view settings; the widgets are derived from them.
 * The window shares ownership of the document until closeDocumentWindow, which takes the parts
 * down in a fixed order and runs once. Work put off to the main loop holds the window weakly,
 * since it may be gone by then.
 */
#include "app/ui/QVDocumentWindow.h"

#include "document/QVSharedWindows.h"

#include "canvas/ui/QVFontPanel.h"

#include "app/ui/QVCanvasResponder.h"
#include "app/ui/QVDocumentTabView.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "app/ui/QVSplitter.h"
#include "app/ui/QVTextViewSheet.h"
#include "app/ui/QVToolsPalette.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVRulerView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "database/QVParameterSheetController.h"
#include "database/ui/QVListSheetDialog.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVReport.h"
#include "document/QVSectionController.h"
#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "foundation/ui/ZQNotesWindowController.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVModelDataTextSheet.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "inspector/ui/QVSelectionPropertyTableView.h"
#include "platform/Dialogs.h"
#include "platform/NotificationQueue.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"
#include "platform/UndoManager.h"
#include "platform/ui/WindowConventions.h"
#include "reports/QVReportPages.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportResponder.h"
#include "sections/ui/QVModelDataSheet.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace
{
// Ordered by use: a new or newly activated window goes to the end, which lastActiveWindow relies
// on. A closed window stays in it until it is destroyed.
QList<QVDocumentWindow *> &openWindows()
{
    static QList<QVDocumentWindow *> windows;
    return windows;
}
} // namespace

// What the inspector asks of its window: the window delegate's tab keeps the selection's view
// and the keyboard.
class QVDocumentWindow::InspectorWindow : public QVInspector::Window
{
public:
    explicit InspectorWindow(QVDocumentWindow &window) : _window(window) {}
    void setSelectionManagerCurrentViewToSelectedTabView() override
    {
        _window.windowDelegate().setSelectionManagerCurrentViewToSelectedTabView();
    }
    void makeCurrentTabFirstResponder() override { _window.windowDelegate().makeCurrentTabFirstResponder(); }
    bool sendAction(const QString &action) override { return _window.responderChain().sendAction(action); }
    void redrawPlan() override
    {
        if (QVView *plan = _window.view())
            plan->setNeedsDisplay();
    }
    // Passes the way to cancel the sheet on to the delegate under the delegate's own name for the
    // kind. A kind not listed is dropped along with its callback.
    void setOpenSheet(int sheet, std::function<void()> cancel) override
    {
        // The chooser runs through the shared dialogs, which nothing cancels from here.
        using Sheet = QVDocumentWindowDelegate::Sheet;
        switch (sheet) {
        case QVInspector::ListSheet:
            _window.windowDelegate().setOpenSheet(Sheet::Parameter, std::move(cancel));
            break;
        case QVInspector::TextSheet:
            _window.windowDelegate().setOpenSheet(Sheet::TextView, std::move(cancel));
            break;
        case QVInspector::ModelDataSheet:
            _window.windowDelegate().setOpenSheet(Sheet::ModelData, std::move(cancel));
            break;
        default:
            break;
        }
    }

private:
    QVDocumentWindow &_window;
};

// The handler is a static inside the function, so it exists as soon as anyone asks for it,
// whatever the order in which the program's other statics are set up.
QVDocumentWindow::PrintHandler &QVDocumentWindow::pageSetupHandler()
{
    static PrintHandler handler;
    return handler;
}

QVDocumentWindow::PrintHandler &QVDocumentWindow::printHandler()
{
    static PrintHandler handler;
    return handler;
}

namespace
{
// Tests start without the handlers the program sets.
const bool printHandlersReset = [] {
    // The constant's initialiser is what registers the reset, once, while the statics are set up.
    SharedState::addReset(&printHandlersReset, [] {
        QVDocumentWindow::setPageSetupHandler({});
        QVDocumentWindow::setPrintHandler({});
    });
    return true;
}();
} // namespace

void QVDocumentWindow::setPageSetupHandler(PrintHandler handler)
{
    pageSetupHandler() = std::move(handler);
}

void QVDocumentWindow::setPrintHandler(PrintHandler handler)
{
    printHandler() = std::move(handler);
}

QVDocumentWindow *QVDocumentWindow::windowForDocument(const QVDocument *document)
{
    for (QVDocumentWindow *window : openWindows())
        if (window->document() == document)
            return window;
    return nullptr;
}

QVDocumentWindow *QVDocumentWindow::lastActiveWindow()
{
    // Walks from the most recently used window back. Closed windows awaiting deletion are still in
    // the list and have to be skipped.
    for (auto it = openWindows().crbegin(); it != openWindows().crend(); ++it)
        if (!(*it)->_closed)
            return *it;
    return nullptr;
}

QVDocumentWindow *QVDocumentWindow::windowInFront()
{
    // The active window may be a panel or a dialog, or there may be none; the document window used
    // last then stands in for it.
    if (auto *active = qobject_cast<QVDocumentWindow *>(QApplication::activeWindow());
        active && !active->_closed && openWindows().contains(active))
        return active;
    return lastActiveWindow();
}

// False when there is no open document window as well as when no responder took the action.
bool QVDocumentWindow::sendToWindowInFront(const QString &action, QAction *sender)
{
    QVDocumentWindow *window = windowInFront();
    return window && window->responderChain().sendAction(action, sender);
}

QVDocumentWindow::QVDocumentWindow(const std::shared_ptr<QVDocument> &document, Application *application,
                                   QWidget *parent)
    : QVWindow(parent), _document(document), _application(application)
{
    Q_ASSERT(_document);
    // Qt must not delete the window on close, because closeEvent arranges the deletion itself once
    // the document has been let go.
    setAttribute(Qt::WA_DeleteOnClose, false);
    openWindows().append(this);
    // The chain asks for its responders through this callback, so it can be made before them. It
    // has to exist before buildMenus, which builds the menus from it.
    _chain = std::make_unique<QVResponderChain>([this] { return responders(); });
    buildWindow();
    buildMenus();
    _document->setWindowSide(this);
    _exporter = std::make_unique<QVDocumentExport>(*_document, *this);
    // Has to come after buildWindow, which makes the canvas that view returns.
    if (QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*_document))
        manager->setCurrentView(view());
    view()->setServices(this);
    _toolsPalette->setDocument(_document.get());
    _inspector->setCurrentDocument(_document.get());
    _inspector->awakeFromNib();
    joinSharedWindows();
    // Edits, undos and saves change the title's edited mark.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const QString &name :
         {UndoManager::DidCloseUndoGroupNotification, UndoManager::DidUndoChangeNotification,
          UndoManager::DidRedoChangeNotification, QVDocument::DocumentChangeNotification})
        _observers.append(center.addObserver(this, name, nullptr, [this](const Notification &) {
            // After the document's own observer has counted the change.
            QPointer<QVDocumentWindow> self(this);
            RunLoop::performOnMain([self] {
                if (self)
                    self->updateTitle();
            });
        }));
    _document->windowControllerDidLoadNib(this);
    updateTitle();
}

QVDocumentWindow::~QVDocumentWindow()
{
    // Covers a window destroyed without a close event; after a normal close this returns at once.
    closeDocumentWindow();
    openWindows().removeAll(this);
}

// Null before buildWindow has made the scroll area and again after closeDocumentWindow, so callers
// that can run at those times must check.
QVView *QVDocumentWindow::view() const
{
    return _scrollArea ? _scrollArea->view() : nullptr;
}

// With a report tab selected this is the plan's canvas, unlike selectedTabView, which then gives
// null.
QVView *QVDocumentWindow::firstResponderView() const
{
    if (QVView *section = sectionTabView())
        return section;
    return view();
}

QVView *QVDocumentWindow::sectionTabView() const
{
    // The tab's own controller knows its view, as the window delegate finds it.
    const QVDocumentTabs::Item *item = _aux->windowDelegate().tabs().selectedTabViewItem();
    if (!item || !item->controller || item->controller->tabKind() != QVTabController::Kind::Section)
        return nullptr;
    return dynamic_cast<QVView *>(item->controller->tabSectionView());
}

QSplitter *QVDocumentWindow::splitter() const
{
    return _splitter;
}

void QVDocumentWindow::buildWindow()
{
    // The order matters in places: the tab strip needs the page stack and the auxiliary object,
    // and the plan page can be set only once the strip exists.
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool palette, and the inspector button at its far end. A window narrower than the row
    // keeps every control within reach: those that do not fit wait behind the tool bar's
    // extension button, which unfolds the whole row over the plot.
    _toolsPalette = new QVToolsPalette(this);
    addToolBar(Qt::TopToolBarArea, _toolsPalette);
    auto *spring = new QWidget(_toolsPalette);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _toolsPalette->addWidget(spring);
    auto *inspectorButton = new QToolButton(_toolsPalette);
    inspectorButton->setObjectName(QStringLiteral("inspectorbutton"));
    inspectorButton->setText(tr("Inspector"));
    inspectorButton->setCheckable(true);
    inspectorButton->setToolTip(tr("Show or hide the inspector"));
    connect(inspectorButton, &QToolButton::clicked, this, [this] { toggleInspector(); });
    _inspectorButton = inspectorButton;
    _toolsPalette->addWidget(inspectorButton);

    _splitter = new QVSplitter(Qt::Horizontal, central);
    auto *tabArea = new QWidget(_splitter);
    auto *tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    _tabStack = new QStackedWidget(tabArea);
    _aux = std::make_unique<QVDocumentWindowAux>(*this, *_document);
    _tabBar = _aux->createTabView(_tabStack, tabArea);
    tabLayout->addWidget(_tabBar);
    tabLayout->addWidget(_tabStack, 1);

    // The inspector pane; the inspector takes the document once the window is its side.
    auto *pane = new QVInspectorView(_splitter);
    pane->setMinimumWidth(0);
    // Keys the tables leave go to the canvas of the tab showing.
    const auto nextResponder = [this]() -> QWidget * {
        // Looked up at the time of the key press, as the showing tab changes. The plan's page is
        // itself a canvas area; for another page a canvas is searched inside it, and the page
        // itself serves when it has none.
        QWidget *page = _tabStack->currentWidget();
        if (!page || qobject_cast<QVViewScrollArea *>(page))
            return page;
        auto *canvas = page->findChild<QVViewScrollArea *>();
        return canvas ? canvas : page;
    };
    _measurementTable = pane->table();
    _measurementTable->setNextResponder(nextResponder);
    _infoOutline = pane->infoTable();
    _infoOutline->setNextResponder(nextResponder);
    // The application decides when there is one; without it the target handles the double click
    // with this window.
    _infoOutline->setDoubleAction([this](QVInfoDoubleClickTarget &target) {
        if (_application)
            _application->infoDoubleClick(target);
        else
            target.infoDoubleClick(this);
    });
    _inspector = std::make_unique<QVInspector>();
    _inspectorWindow = std::make_unique<InspectorWindow>(*this);
    _inspector->setPane(pane);
    // The inspector gets a plain pointer; the object behind it is owned by this window.
    _inspector->setWindow(_inspectorWindow.get());
    pane->setInspector(_inspector.get());
    _inspectorPane = pane;

    // Both widgets are already children of the splitter. Adding them again settles their order,
    // tab area at 0 and pane at 1, which the stretch factors below count on.
    _splitter->addWidget(tabArea);
    _splitter->addWidget(pane);
    // Extra width goes to the tabs, not to the inspector.
    _splitter->setStretchFactor(0, 1);
    _splitter->setStretchFactor(1, 0);
    // The pane keeps its width whatever the window's size.
    _splitter->resized = [this] { placeDivider(false); };
    layout->addWidget(_splitter, 1);
    setCentralWidget(central);

    _scrollArea = new QVViewScrollArea(std::make_unique<QVView>(_document.get()), _tabStack);
    _aux->setPlanPage(_scrollArea, _document->displayName());
    // The view is asked for through a callback, so the responder follows the selected tab without
    // being told of a change.
    _canvasResponder = std::make_unique<QVCanvasResponder>([this] { return firstResponderView(); });
    _reportResponder = std::make_unique<QVReportResponder>([this] { return selectedReportController(); });
    resize(1000, 700);
}

void QVDocumentWindow::buildMenus()
{
    for (const QVMenuDescription &description : menuDescription()) {
        QMenu *menu = _chain->buildMenu(description, this);
        menuBar()->addMenu(menu);
        _menus.append(menu);
    }
    connectCanvasMenus();
    // Comes last, so the application finds the finished menu bar.
    if (_application)
        _application->decorateMenuBar(*this);
}

QMenu *QVDocumentWindow::menuTitled(const QString &title) const
{
    for (QMenu *menu : _menus)
        if (menu->title() == title)
            return menu;
    return nullptr;
}

QList<QVResponder *> QVDocumentWindow::responders() const
{
    // Runs from the narrowest to the widest: selected report, canvas, window, application. The
    // first two drop out after closing, when their objects are reset.
    QList<QVResponder *> chain;
    if (_reportResponder)
        chain.append(_reportResponder.get());
    if (_canvasResponder)
        chain.append(_canvasResponder.get());
    chain.append(const_cast<QVDocumentWindow *>(this));
    if (_application)
        if (QVResponder *application = _application->applicationResponder())
            chain.append(application);
    return chain;
}

// Set-up

void QVDocumentWindow::initialDocumentSetup()
{
    QVDocument *document = _document.get();
    QVView *canvas = view();
    // Without a document or a canvas there is nothing to set up, which is the state of a closed
    // window.
    if (!document || !canvas)
        return;
    QVViewSettingsModel *settings = document->qvviewSettings();
    // 1. Full screen is the window manager's; nothing to add.
    // 2. The canvas takes the page size; the zoom follows in 7.
    _scrollArea->setFrameSize(document->world()->documentSize());
    // 3. A saved frame, fitted to the screen this window opens on; placed so, the window is not
    // cascaded.
    const QRectF frame = settings->windowFrameRect();
    if (!isEmptyRect(frame) && isValidNonEmptyRect(frame)) {
        QScreen *screen = QGuiApplication::primaryScreen();
        // With no screen to fit it to, the saved frame is used as it is.
        const QRectF fitted =
            screen ? insureRectFitsScreen(frame, QRectF(screen->availableGeometry())) : frame;
        setGeometry(fitted.toRect());
    }
    // 4. The stored direction of the y axis; the canvas is installed again.
    document->setFlip(document->world()->flip(), false);
    // 5.
    initializeRulers();
    // 6. Set-up leaves nothing to undo.
    document->undoManager()->removeAllActions();
    // 7. and 8. The frame and the saved zoom.
    _scrollArea->syncWithDocument();
    setMainViewFrameSize();
    // The canvas takes a ratio to its present scale, as the call in setZoom shows, so 1.0 keeps
    // the scale just set.
    canvas->setZoom(1.0);
    // 9. The saved scroll position.
    scrollToVisibleRect(settings->documentVisibleRect());
    // 10. Rulers as saved.
    canvas->setShowingRulers(settings->showRulers());
    // The saved frame may have changed the window's width, so the divider is placed again from the
    // saved inspector state.
    placeDivider(false);
}

void QVDocumentWindow::initializeRulers()
{
    if (!_document)
        return;
    // The units must be there before setupRulers, which reads them for the bounce distance.
    _document->world()->insureRulerUnits();
    setupRulers();
}

void QVDocumentWindow::setupRulers()
{
    if (!_document || !_scrollArea)
        return;
    QVDocumentWorldSpace *world = _document->world();
    world->initRounding();
    _document->viewSettings()->initBounceDistanceWithRulerUnits(world->rulerUnits());
    // One arrow step is one grid space.
    const double step = world->spacing() * zoom();
    // A grid spacing of 20 at zoom 0.5 gives a step of 10. A step below 1 or not finite leaves the
    // scroll bars as they were, and the cap keeps the conversion to int within range.
    if (std::isfinite(step) && step >= 1) {
        _scrollArea->horizontalScrollBar()->setSingleStep(int(std::min(step, 1e6)));
        _scrollArea->verticalScrollBar()->setSingleStep(int(std::min(step, 1e6)));
    }
    _scrollArea->horizontalRuler()->update();
    _scrollArea->verticalRuler()->update();
    view()->setNeedsDisplay();
    _document->documentChange();
}

void QVDocumentWindow::changeOrigin(const QPointF &point)
{
    if (_document)
        _document->changeOrigin(point);
}

void QVDocumentWindow::jumpToToolsTab(QVView &)
{
    _inspector->jumpToToolsTab();
}

void QVDocumentWindow::editInfoForKey(const void *window, const QString &key)
{
    _inspector->editInfoForKey(key, window);
}

// The window pointer of the call is not needed, as the window has an inspector of its own.
void QVDocumentWindow::toggleTextFieldForKey(const void *, const QString &key)
{
    _inspector->toggleTextFieldForKey(key);
}

void QVDocumentWindow::returnKeyPressed(const void *)
{
    _inspector->returnKeyPressed();
}

void QVDocumentWindow::tabKeyPressed(const void *)
{
    _inspector->tabKeyPressed();
}

void QVDocumentWindow::inspectorSetupWithDefault()
{
    _inspector->setupWithDefault();
}

void QVDocumentWindow::inspectorDocumentInfoChanged()
{
    _inspector->documentInfoChanged();
}

void QVDocumentWindow::inspectorSetupSymbols()
{
    _inspector->setupSymbols();
}

void QVDocumentWindow::inspectorSymbolSelectionDidChangeToIndex(qint64 index)
{
    _inspector->symbolSelectionDidChangeToIndex(index, false);
}

void QVDocumentWindow::updateDisableFieldSelection(QVView &)
{
    _inspector->updateDisableFieldSelection();
}

bool QVDocumentWindow::changeOrigin(QVView &canvas, const QPointF &point)
{
    // A canvas that draws another document is refused, so its click cannot move this document's
    // origin.
    if (!_document || canvas.document() != _document.get())
        return false;
    changeOrigin(point);
    setupRulers();
    canvas.setNeedsDisplay();
    return true;
}

void QVDocumentWindow::scrollToVisibleRect(const QRectF &rect)
{
    if (!_scrollArea)
        return;
    // A hidden window's layout has not settled, so the rectangle waits for showEvent. A later call
    // before then replaces the earlier rectangle.
    if (!isVisible()) {
        _pendingVisibleRect = rect;
        return;
    }
    _scrollArea->scrollToVisibleRect(rect);
}

// The inspector pane

bool QVDocumentWindow::inspectorShowing() const
{
    // The document's settings hold the state, not the pane's width; without a document the
    // inspector counts as hidden.
    const QVViewSettingsModel *settings = _document ? _document->qvviewSettings() : nullptr;
    return settings && settings->showInspector();
}

void QVDocumentWindow::toggleInspector()
{
    setInspectorShowing(!inspectorShowing());
    // Showing or hiding the pane counts as an edit of the document, and the title then takes up
    // the edited mark.
    if (_document)
        _document->updateChangeCount(QVDocument::ChangeDone);
    updateTitle();
}

void QVDocumentWindow::setInspectorShowing(bool showing)
{
    // The setting is written first because inspectorSplitPosition reads it back to find the
    // target.
    if (_document)
        _document->qvviewSettings()->setShowInspector(showing);
    _inspectorButton->setChecked(showing);
    qvAnimateToSplitPosition(inspectorSplitPosition());
}

int QVDocumentWindow::inspectorSplitPosition() const
{
    // The handle takes room too. A splitter 1005 wide with a handle of 5 gives 1000 when the
    // inspector is hidden and 1000 less InspectorWidth when it shows; a splitter too narrow for
    // the pane gives 0.
    const int width = _splitter->width() - _splitter->handleWidth();
    return inspectorShowing() ? std::max(width - InspectorWidth, 0) : width;
}

double QVDocumentWindow::qvSplitPosition() const
{
    return _splitter->qvSplitPosition();
}

void QVDocumentWindow::setQvSplitPosition(double position)
{
    _splitter->setQvSplitPosition(position);
}

void QVDocumentWindow::qvAnimateToSplitPosition(double position)
{
    // A running animation is stopped first, or two would pull the divider towards different
    // places.
    if (_splitAnimation)
        _splitAnimation->stop();
    _splitAnimation = _splitter->qvAnimateToSplitPosition(position, SplitAnimationSeconds);
}

void QVDocumentWindow::placeDivider(bool animated)
{
    if (animated) {
        qvAnimateToSplitPosition(inspectorSplitPosition());
    } else {
        // The next step of a running animation would otherwise undo the position set here.
        if (_splitAnimation)
            _splitAnimation->stop();
        setQvSplitPosition(inspectorSplitPosition());
    }
    _inspectorButton->setChecked(inspectorShowing());
}

void QVDocumentWindow::resizeEvent(QResizeEvent *event)
{
    QVWindow::resizeEvent(event);
    // Only the button is refreshed here; the divider is placed by the splitter's own resized
    // callback.
    _inspectorButton->setChecked(inspectorShowing());
}

// Canvas frame and zoom

void QVDocumentWindow::zoomWindow(const QRectF &offered)
{
    // The plan page fills the tab area, also while another tab shows in its place.
    WindowConventions::zoomWindow(
        this,
        [this](const QRectF &defaultFrame) {
            return QVDocumentWindowDelegate::windowWillUseStandardFrame(
                _scrollArea->zoomGeometry(_tabStack->size()), defaultFrame);
        },
        offered);
}

QRectF QVDocumentWindow::positionSheet(const QDialog &sheet, const QRectF &proposed) const
{
    using Kind = QVDocumentWindowDelegate::SheetKind;
    // Starts as Other, so a sheet of unknown class keeps that kind. A list sheet counts as a
    // parameter sheet only when its controller is one, since other lists use the same dialog
    // class.
    Kind kind = Kind::Other;
    if (qobject_cast<const QVModelDataSheet *>(&sheet) || qobject_cast<const QVModelDataTextSheet *>(&sheet))
        kind = Kind::ModelData;
    else if (qobject_cast<const QVTextViewSheet *>(&sheet))
        kind = Kind::TextView;
    else if (const auto *list = qobject_cast<const QVListSheetDialog *>(&sheet);
             list && dynamic_cast<const QVParameterSheetController *>(list->controller()))
        kind = Kind::Parameter;
    // The content's width: the inspector is the last 270 points of it.
    return QVDocumentWindowDelegate::windowWillPositionSheet(kind, QRectF(rect()), proposed);
}

void QVDocumentWindow::setMainViewFrameSize()
{
    if (!_scrollArea || !_document)
        return;
    // The area takes the document's size in screen terms: 600 by 400 at zoom 1.5 becomes 900 by
    // 600.
    _scrollArea->setFrameSize(_document->world()->documentSize() * zoom());
    _scrollArea->syncWithDocument();
    view()->setNeedsDisplay();
}

// The size handed in is ignored; the frame always follows from the document's size and the zoom.
void QVDocumentWindow::setMainViewFrameSize(QSizeF)
{
    setMainViewFrameSize();
}

void QVDocumentWindow::setMainViewFrameSizeForUndo()
{
    frameSizeBracketHalf(false);
}

void QVDocumentWindow::setMainViewFrameSizeForRedo()
{
    frameSizeBracketHalf(true);
}

// Each half registers itself again whenever it runs, so the bracket survives any number of
// rounds, and resizes only when run by the undo (or redo) it stands for.
void QVDocumentWindow::frameSizeBracketHalf(bool redo)
{
    // An action registered during an undo lands on the redo stack, and one registered during a
    // redo lands on the undo stack. With redo false, the first call merely registers, the undo
    // that runs it resizes and registers for redo, and that redo merely registers again.
    if (!_document)
        return;
    UndoManager *undo = _document->undoManager();
    // The undo manager is the document's, so its actions may still run after this window has gone.
    QPointer<QVDocumentWindow> self(this);
    undo->registerUndoWithTarget(this, [self, redo] {
        if (self)
            self->frameSizeBracketHalf(redo);
    });
    if (redo ? undo->isRedoing() : undo->isUndoing()) {
        setMainViewFrameSize();
        setupRulers();
        _document->documentChange();
    }
}

// Resizes at once, while the undo it registers runs the redo half. That undo leaves the size alone
// and registers the half for redo, and the redo then resizes.
void QVDocumentWindow::setMainViewFrameSizeNowForRedo()
{
    if (!_document)
        return;
    QPointer<QVDocumentWindow> self(this);
    _document->undoManager()->registerUndoWithTarget(this, [self] {
        if (self)
            self->setMainViewFrameSizeForRedo();
    });
    setMainViewFrameSize();
    setupRulers();
}

double QVDocumentWindow::zoom() const
{
    const QVViewSettingsModel *settings = _document ? _document->qvviewSettings() : nullptr;
    const double z = settings ? settings->zoom() : 1.0;
    // A stored zoom that is zero, negative or not finite is read as 1.0, so callers can multiply
    // and divide by the result.
    return std::isfinite(z) && z > 0 ? z : 1.0;
}

bool QVDocumentWindow::setZoom(double z)
{
    if (!_document || !_scrollArea || !std::isfinite(z) || z <= 0)
        return false;
    // While the document takes in an updated read the zoom is left alone, yet the call reports
    // success; false is kept for a bad value or a closed window.
    if (_document->inReadUpdate())
        return true;
    QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*_document);
    QVView *canvas = view();
    // The plan is zoomed when it is the current view and also when no view is current. The section
    // is zoomed only if its own view is the current one.
    if (!manager || !manager->currentView() || manager->currentView() == canvas) {
        QVViewSettingsModel *settings = _document->qvviewSettings();
        const double old = settings->zoom();
        settings->setZoom(z);
        // The canvas takes the centre it keeps at the old scale and rescales the scroll area
        // itself, so the area gets only its new extent first; syncing it before would have the
        // old scroll offsets read at the new scale.
        _scrollArea->setFrameSize(_document->world()->documentSize() * z);
        // The canvas is given the ratio of new to old: from 2 to 3 it gets 1.5. An old zoom that
        // cannot be divided by gives 1.0.
        canvas->setZoom(std::isfinite(old) && old > 0 ? z / old : 1.0);
        // Now that the canvas has rescaled, the area may be brought fully in step with the
        // document.
        setMainViewFrameSize();
    } else if (QVSectionController *section = _document->sectionController(false);
               section &&
               dynamic_cast<QVSelectionViewHost *>(section->sectionView()) == manager->currentView()) {
        section->setZoom(z);
    }
    // Queued even when neither the plan nor the section was the current view and no zoom was
    // altered.
    NotificationQueue::defaultQueue().enqueueNotification(
        {QVLayerManager::LayerChangeNotification, _document->notificationObject(), {}});
    return true;
}

void QVDocumentWindow::zoomWasChanged()
{
    if (!_document)
        return;
    // The image cache mode is chosen from the zoom and goes to the layers of the current view: the
    // document's layer manager for the plan, otherwise the current section layer, if there is one.
    const int mode = QVDocument::imagesCacheModeForZoom(zoom());
    QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*_document);
    QVView *canvas = view();
    if (!manager || !manager->currentView() || manager->currentView() == canvas) {
        _document->layerManager()->setImagesCacheMode(mode);
        if (canvas)
            canvas->setNeedsDisplay();
    } else if (QVSectionLayer *layer = _document->currentSectionLayer()) {
        layer->setImagesCacheMode(mode);
    }
}

void QVDocumentWindow::refreshAllViews()
{
    // The canvases redraw on the document's queued "QVRefreshViews".
}

void QVDocumentWindow::reinstallMainView()
{
    if (_scrollArea) {
        _scrollArea->syncWithDocument();
        // The canvas also takes the keyboard, so keys reach it without a click first.
        _scrollArea->setFocus();
    }
}

void QVDocumentWindow::restoreFromUpdatedRead()
{
    if (_document && _scrollArea)
        _aux->windowDelegate().restoreFromUpdatedRead();
}

// Progress panel

void QVDocumentWindow::beginProcessHUD()
{
    if (_hud)
        return;
    // Two members share the panel: _hudObjects owns the controller, and _hud is the borrowed
    // pointer set through setupZQProcessHUD, which marks the panel as up.
    _hudObjects = std::make_unique<ZQProcessHUDController>(this);
    _hudObjects->awakeFromNib();
    if (QWidget *panel = _hudObjects->window())
        panel->show();
}

void QVDocumentWindow::endProcessHUD()
{
    QPointer<QVDocumentWindow> self(this);
    // Put off to the main loop, so the caller may still be running inside the panel's work when it
    // asks for the end.
    RunLoop::performOnMain([self] {
        if (self)
            self->doEndProcessHUD();
    });
}

void QVDocumentWindow::doEndProcessHUD()
{
    // A second queued end, or one that arrives after the window has closed, finds nothing and
    // leaves.
    if (!_hud && !_hudObjects)
        return;
    if (_hud)
        _hud->close();
    _hud = nullptr;
    // The panel's objects go once the current event is over.
    if (_hudObjects)
        _hudObjects.release()->deleteLater();
}

void QVDocumentWindow::setupZQProcessHUD(ZQProcessHUDController *controller)
{
    _hud = controller;
}

// QVDocumentWindowSide

QRectF QVDocumentWindow::windowFrame() const
{
    // Qt's geometry leaves out the window's decoration, which matches the setGeometry that
    // restores the saved frame in initialDocumentSetup.
    return QRectF(geometry());
}

QVShapeView *QVDocumentWindow::mainView() const
{
    return view();
}

QRectF QVDocumentWindow::mainViewBounds() const
{
    const QVDocumentWorldSpace *world = _document ? _document->world() : nullptr;
    // In document units, without the zoom; empty once the document or the canvas has gone.
    return world && _scrollArea ? QRectF(QPointF(0, 0), world->documentSize()) : QRectF();
}

QRectF QVDocumentWindow::documentVisibleRect() const
{
    return _scrollArea ? _scrollArea->visibleRect() : QRectF();
}

std::optional<QByteArray> QVDocumentWindow::planPreviewDataWithQuality(double quality) const
{
    QVView *canvas = view();
    return canvas ? canvas->previewDataWithQuality(quality) : std::nullopt;
}

std::optional<QByteArray> QVDocumentWindow::selectedTabPreviewDataWithQuality(double quality) const
{
    // A report tab's picture is its whole table as a PDF.
    if (const std::optional<Tab> tab = selectedTab(); tab && tab->kind == Tab::Report)
        return tab->report ? QVReportPages(*tab->report).pdfData() : std::nullopt;
    // Null when the selected tab shows no canvas, in which case there is no picture.
    QVView *shown = selectedTabView();
    return shown ? shown->previewDataWithQuality(quality) : std::nullopt;
}

void QVDocumentWindow::setClickSetsPoint(int mode)
{
    if (QVView *canvas = view())
        canvas->setClickSetsPoint(mode);
}

// Export

QVView *QVDocumentWindow::selectedTabView() const
{
    // A report tab shows no canvas.
    const std::optional<Tab> tab = selectedTab();
    // Three results are possible: the plan's canvas, the section's canvas, or null for a report
    // tab or no selection.
    if (!tab)
        return nullptr;
    if (tab->kind == Tab::Plan)
        return view();
    return sectionTabView();
}

void QVDocumentWindow::saveSelectedTabTo()
{
    // The plan tab has no controller, so the call does nothing there.
    if (QVTabController *controller = windowDelegate().selectedTabController())
        controller->saveDocumentTo();
}

QVReportWindowController *QVDocumentWindow::selectedReportController() const
{
    if (!_aux)
        return nullptr;
    // The static cast below rests on the kind check: a controller that reports the kind Report has
    // to be a QVReportWindowController.
    QVTabController *controller = windowDelegate().selectedTabController();
    return controller && controller->tabKind() == QVTabController::Kind::Report
               ? static_cast<QVReportWindowController *>(controller)
               : nullptr;
}

bool QVDocumentWindow::validateReportAction(const QString &action) const
{
    // With no report tab selected every report action is disabled.
    const QVReportWindowController *controller = selectedReportController();
    return controller && controller->validateMenuItem(action).enabled;
}

void QVDocumentWindow::clearMessageLog()
{
    // In turn with the messages: two builds in one event must not leave both builds' messages.
    ZQMessageWindowController::clearSharedMessages();
}

void QVDocumentWindow::saveDocument()
{
    saveDocumentInteractively();
}

// Closing

void QVDocumentWindow::closeEvent(QCloseEvent *event)
{
    // Typing in the notes window not yet copied into its page is a change to ask about.
    if (ZQNotesWindowController *notes = !_closed && _document ? _document->zqNotesWindowController() : nullptr)
        notes->checkNoteNeedUpdate();
    if (!_closed && !shouldCloseDocument()) {
        // The user chose to stay: the window remains open and nothing below, including the removal
        // of the autosave, takes place.
        event->ignore();
        return;
    }
    // Saved or let go by the user, the plot needs its autosave no more; a window that goes
    // without asking (the program ended otherwise) leaves it to be offered at the next start.
    if (!_closed && _document)
        _document->removeAutosavedContents();
    event->accept();
    // Takes the document away before the window is destroyed; the destructor's call then finds the
    // work done.
    closeDocumentWindow();
    // Deferred because this handler still runs on the object.
    deleteLater();
}

void QVDocumentWindow::showEvent(QShowEvent *event)
{
    QVWindow::showEvent(event);
    if (!_pendingVisibleRect)
        return;
    // The layout is settled and the divider placed before scrolling, because both change the size
    // of the canvas area and so which part of the plan the rectangle brings into view.
    if (QLayout *layout = centralWidget()->layout())
        layout->activate();
    placeDivider(false);
    // The exchange empties the pending rectangle, so a later show keeps the user's scroll
    // position.
    const QRectF rect = *std::exchange(_pendingVisibleRect, std::nullopt);
    scrollToVisibleRect(rect);
}

void QVDocumentWindow::changeEvent(QEvent *event)
{
    QVWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !_closed) {
        // The font panel works on this window's text: the in-place editor stays open beside it.
        const bool toFontPanel = QVFontPanel::isPanelWindow(QApplication::activeWindow());
        // Moving to the font panel is not reported as leaving the window, while activation is
        // reported wherever it came from.
        if (isActiveWindow())
            _aux->windowDelegate().windowDidActivate();
        else if (!toFontPanel)
            _aux->windowDelegate().windowDidDeactivate();
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The active window's plot is the current one.
        openWindows().removeAll(this);
        // Removing and adding again moves this window to the end, the place of the one used last,
        // without listing it twice.
        openWindows().append(this);
    }
}

void QVDocumentWindow::joinSharedWindows()
{
    // The sharing server reaches the plot while its window is open; the entry holds the
    // document weakly, so a request in flight never keeps a closed plot alive.
    const std::weak_ptr<QVDocument> weak = _document;
    QVSharedWindows::Entry entry;
    entry.kind = QVSharedWindows::Kind::Plot;
    // Each callback takes hold of the document for the length of its own call. Once the plot is
    // gone the title is empty and the other two write nothing.
    entry.title = [weak] {
        const std::shared_ptr<QVDocument> document = weak.lock();
        return document ? document->displayName() : QString();
    };
    entry.get = [weak](QVSharingConnection &connection, const QString &path) {
        if (const std::shared_ptr<QVDocument> document = weak.lock())
            document->writeSharingDataToFileHandle(connection, path);
    };
    entry.appendGatewayHTMLDataToString = [weak](QString &html) {
        if (const std::shared_ptr<QVDocument> document = weak.lock())
            document->appendGatewayHTMLDataToString(html);
    };
    // Filed under this window's pointer, which closeDocumentWindow uses to leave.
    QVSharedWindows::join(this, std::move(entry));
}

void QVDocumentWindow::closeDocumentWindow()
{
    if (_closed)
        return;
    // Set before anything else, so a step below that leads back here returns at once.
    _closed = true;
    QVSharedWindows::leave(this);
    for (const ObserverToken &token : std::as_const(_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    // With the observers gone, changes the document makes while closing queue no more title
    // updates.
    _observers.clear();
    if (_splitAnimation)
        _splitAnimation->stop();
    // The borrowed pointer is dropped before the objects it may point into are destroyed.
    _hud = nullptr;
    _hudObjects.reset();
    // The delegate is told while _document is still set, so what it calls on this window can still
    // reach the document.
    _aux->windowDelegate().windowWillClose();
    // The inspector lets go of the document (the delegate told it); the tables of their lists.
    _inspector->documentWillClose();
    // The member turns null, which makes the methods that check _document back out, while the
    // local pointer keeps the document alive until the canvas has been deleted.
    std::shared_ptr<QVDocument> document = std::move(_document);
    if (document) {
        // The selection must not keep a pointer to a canvas that is deleted further down. A
        // current view that is not this canvas is left alone.
        if (QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*document);
            manager && manager->currentView() == view())
            manager->setCurrentView(nullptr);
        document->windowWillClose();
        // Cleared only if the document still points here; if another window has taken the place,
        // it keeps it. The tools below follow the same rule.
        if (document->windowSide() == this)
            document->setWindowSide(nullptr);
        if (document->tools() == &_toolsPalette->tools())
            document->setTools(nullptr);
        _toolsPalette->setDocument(nullptr);
    }
    if (_application)
        _application->documentWindowWillClose(*this);
    // The canvas goes before the document it draws.
    _canvasResponder.reset();
    // Both responders go now, so the chain no longer offers actions to a canvas or report that is
    // being taken down.
    _reportResponder.reset();
    if (_scrollArea) {
        // Taken out of the stack first, then deleted at once and not deferred, as the canvas must
        // not outlive the document. The null pointer makes view return null from here on.
        _tabStack->removeWidget(_scrollArea);
        delete _scrollArea;
        _scrollArea = nullptr;
    }
    // The controller forgets the document while the local pointer still keeps it alive.
    if (document)
        if (QVDocumentController *controller = QVDocumentController::sharedDocumentController())
            controller->removeDocument(document.get());
    // Gives up this window's share; the document is destroyed here if nobody else holds it.
    document.reset();
}
