/*
 * Joins a document window to its delegate, its tab view and the report and section controllers.
 * Calls from the delegate arrive at the host methods here and are passed on to the window's
 * canvas, inspector, progress panel or tab view. In the other direction, new report and section
 * controllers are made here and handed to the delegate, which keeps them as tabs or windows. The
 * tab view has to be created before the plan page is set, and it works on the delegate held here.
 */
#include "app/ui/QVDocumentWindowAux.h"

#include "app/QVAppDelegate.h"
#include "app/ui/QVDocumentTabView.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVPrintController.h"
#include "app/ui/QVReportWindowMenus.h"
#include "app/ui/QVSectionWindowMenus.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "foundation/ui/ZQNotesWindowController.h"
#include "inspector/QVInspector.h"
#include "platform/ui/WindowConventions.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportOptionsSheet.h"
#include "reports/ui/QVReportView.h"
#include "sections/QVSectionWindowController.h"
#include "sections/ui/QVSectionWindow.h"

#include <QStackedWidget>

namespace
{
// The page that shows a report or section controller: the widget its surface is.
QWidget *pageForController(QVTabController *controller)
{
    // The tab kind alone decides the static cast, and whatever is not a report is taken for a
    // section, so a new kind needs its own branch before the last line. The dynamic cast then
    // crosses from the surface to its widget and gives null when the surface is no widget.
    if (!controller)
        return nullptr;
    if (controller->tabKind() == QVTabController::Kind::Report)
        return dynamic_cast<QWidget *>(static_cast<QVReportWindowController *>(controller)->surface());
    return dynamic_cast<QWidget *>(static_cast<QVSectionWindowController *>(controller)->surface());
}
} // namespace

// The registrations are static calls repeated for each window built, so their handlers capture no
// window and stay valid after this one is gone.
QVDocumentWindowAux::QVDocumentWindowAux(QVDocumentWindow &window, QVDocument &document)
    : _window(window), _delegate(document, *this)
{
    // The report and section controllers' widgets are these from now on.
    QVReportView::registerSurfaceMaker([](QVReportView &window) { QVReportWindowMenus::install(window); });
    QVReportOptionsSheet::registerWithReportWindows();
    QVSectionWindow::registerSurfaceMaker(
        [](QVSectionWindow &window) { QVSectionWindowMenus::install(window); });
    QVSectionWindowController::setPrinter(&QVPrintController::printSection);
    QVReportWindowController::setTerminatingQuery([] {
        // Looked up at each query, not at registration; without an application delegate the answer
        // is false.
        const QVAppDelegate *app = QVAppDelegate::shared();
        return app && app->terminating();
    });
}

QVDocumentWindowAux::~QVDocumentWindowAux()
{
    // Runs while _delegate still exists, since members are destroyed after this body. The tab view
    // may already have had this call from detachDelegates, so it must bear a second one.
    if (_tabView)
        _tabView->windowWillClose();
}

QVDocumentTabView *QVDocumentWindowAux::createTabView(QStackedWidget *pages, QWidget *parent)
{
    _tabView = new QVDocumentTabView(_delegate, pages, &pageForController, parent);
    return _tabView;
}

// The document window's tabs

void QVDocumentWindowAux::setPlanPage(QWidget *page, const QString &title)
{
    // Without a tab view the page is dropped, though the label of tab 0, the plan tab, is still
    // set.
    if (_tabView)
        _tabView->setPlanPage(page);
    _delegate.tabs().setLabelAtIndex(0, title);
}

// Host

QVView *QVDocumentWindowAux::planView() const
{
    return _window.view();
}

const void *QVDocumentWindowAux::windowIdentity() const
{
    // The window has several base classes, whose addresses can differ within one object.
    // Identities are compared as plain pointers, so the cast fixes which address is used.
    return static_cast<const QWidget *>(&_window);
}

void QVDocumentWindowAux::focusPlanView()
{
    if (QVViewScrollArea *scroll = _window.scrollArea())
        scroll->setFocus(Qt::OtherFocusReason);
}

void QVDocumentWindowAux::makeWindowKeyAndOrderFront()
{
    WindowConventions::bringToFront(&_window);
}

void QVDocumentWindowAux::detachDelegates()
{
    if (_tabView)
        _tabView->windowWillClose();
}

void QVDocumentWindowAux::endProcessHUD()
{
    _window.endProcessHUD();
}

bool QVDocumentWindowAux::closeNotesWindow()
{
    ZQNotesWindowController *notes = _delegate.document().zqNotesWindowController();
    if (!notes)
        return false;
    notes->close();
    return true;
}

void QVDocumentWindowAux::setRulersVisible(bool visible)
{
    // Runs when hiding too, so origin, unit and scroll step are current whichever way the rulers
    // switch.
    _window.setupRulers();
    if (QVView *view = _window.view())
        view->setShowingRulers(visible);
}

void QVDocumentWindowAux::inspectorAbortTableEditing()
{
    if (QVInspector *inspector = _window.inspector())
        inspector->abortTableEditing();
}

void QVDocumentWindowAux::inspectorDocumentWillClose()
{
    if (QVInspector *inspector = _window.inspector())
        inspector->documentWillClose();
}

void QVDocumentWindowAux::inspectorDocumentIsBrowsingVersions()
{
    if (QVInspector *inspector = _window.inspector())
        inspector->documentIsBrowsingVersions();
}

void QVDocumentWindowAux::inspectorRestoreCurrentDocument()
{
    if (QVInspector *inspector = _window.inspector())
        inspector->restoreCurrentDocument(&_delegate.document());
}

bool QVDocumentWindowAux::showSection(bool front, bool inWindow)
{
    // The existing section controller switches side; else a new one, in a window when asked or
    // when the section's layer was torn off before.
    QVDocument &doc = _delegate.document();
    // The side flag is the inverse of front: front true sets and looks up false. The side stays
    // changed even when false is returned below.
    doc.setCurrentSectionToSide(!front);
    // With a controller already there, inWindow has no effect.
    if (auto *existing = dynamic_cast<QVSectionWindowController *>(doc.sectionController(!front))) {
        existing->showWindow();
        return true;
    }
    QVSectionLayer *layer = doc.currentSectionLayer();
    if (!layer)
        return false;
    std::shared_ptr<QVSectionWindowController> controller =
        QVSectionWindowController::initWithDocument(doc, inWindow || layer->tornOff());
    if (!controller)
        return false;
    _delegate.addReportController(controller);
    return true;
}

bool QVDocumentWindowAux::loadReportNib()
{
    // The report pushed on the reports manager, as a tab or a window; the delegate keeps it.
    std::shared_ptr<QVReportWindowController> controller =
        QVReportWindowController::initWithDocument(_delegate.document());
    if (!controller)
        return false;
    _delegate.addReportController(controller);
    return true;
}

std::shared_ptr<QVTabController> QVDocumentWindowAux::makeTornOffReportController()
{
    // Unlike loadReportNib, this does not add the controller to the delegate; the caller receives
    // it and must handle null.
    return QVReportWindowController::initWithDocument(_delegate.document());
}

// The document window's delegate, which answers its tabs and notices.

QVDocumentWindowDelegate &QVDocumentWindow::windowDelegate() const
{
    // Needs _aux to be built already, as there is no fallback to return.
    return _aux->windowDelegate();
}

void QVDocumentWindow::showNotesWindow()
{
    if (!_document)
        return;
    if (ZQNotesWindowController *notes = _document->zqNotesWindowController())
        notes->showWindow();
    else
        ZQNotesWindowController::loadForOwner(_document.get());
}
