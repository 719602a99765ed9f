/*
 * Runs one document window: it answers window events, opens, closes and tears off report and
 * section tabs, and restores them after a read. Strip actions and restored settings change the tab
 * list; synchTabViewSelection then tells the selected controller and points the selection manager
 * at the view that belongs to that tab. Work on the real window goes through the host. The tab
 * list holds plain pointers, while report controllers are kept alive in a list of their own.
 * Closing a tab can call back into this class, so tabs are looked up again by identifier rather
 * than by a remembered index.
 */
#include "app/QVDocumentWindowDelegate.h"

#include "app/QVAppDelegate.h"
#include "app/QVReportChooser.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVGeneratedBlocks.h"
#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQNotes.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "network/QVCloudSignIn.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <cmath>

// The plan tab is identified by the document's address, cast as in planIdentifier so that the two
// compare equal.
QVDocumentWindowDelegate::QVDocumentWindowDelegate(QVDocument &document, Host &host)
    : _doc(document), _host(host), _tabs(static_cast<const void *>(&document), document.displayName())
{
}

QVDocumentWindowDelegate::~QVDocumentWindowDelegate() = default;

const void *QVDocumentWindowDelegate::planIdentifier() const
{
    return static_cast<const void *>(&_doc);
}

// Key and main

bool QVDocumentWindowDelegate::consumeIgnore()
{
    // The flag works once: the first notification that finds it set clears it and is dropped, and
    // the next one is handled normally.
    if (!_doc.ignoreNextWindowDelegateNotification())
        return false;
    _doc.setIgnoreNextWindowDelegateNotification(false);
    return true;
}

void QVDocumentWindowDelegate::windowDidBecomeMain()
{
    if (consumeIgnore())
        return;
    _doc.postDocumentAndSelectionChanges();
    // Becoming main also moves the selection to the selected tab's view; becoming key just posts
    // the changes.
    setSelectionManagerCurrentViewToSelectedTabView();
}

void QVDocumentWindowDelegate::windowDidBecomeKey()
{
    if (consumeIgnore())
        return;
    _doc.postDocumentAndSelectionChanges();
}

void QVDocumentWindowDelegate::windowDidResignKey()
{
    handleWindowDidResignKey();
}

void QVDocumentWindowDelegate::windowDidResignMain()
{
    handleWindowDidResignKey();
}

void QVDocumentWindowDelegate::windowDidActivate()
{
    // One activation is one notice: the flag swallows it whole, both handlers included.
    if (consumeIgnore())
        return;
    windowDidBecomeKey();
    windowDidBecomeMain();
}

void QVDocumentWindowDelegate::windowDidDeactivate()
{
    // Both calls end in handleWindowDidResignKey, so it runs twice for one deactivation and has to
    // tolerate editing that has already ended.
    windowDidResignKey();
    windowDidResignMain();
}

void QVDocumentWindowDelegate::handleWindowDidResignKey()
{
    if (QVView *view = _host.planView())
        view->endEditing();
    _host.inspectorAbortTableEditing();
}

// Closing

void QVDocumentWindowDelegate::windowWillClose()
{
    // The flag is set before anything that can call back, so a close that arrives again during
    // this block, or later, skips it. The steps after the block run on each call.
    if (!_doc.qvclosing()) {
        _doc.setQvclosing(true);
        setSelectionManagerCurrentViewToNone();
        _host.detachDelegates();
        _doc.reports()->documentWillClose();
        // From here lookups by identifier answer -1 and selectedTabController answers null, so
        // nothing set off by the notification below can reach a controller through the tabs.
        _tabs.clearIdentifiers();
        // At once: report and section windows close on it before the window goes on.
        NotificationCenter::defaultCenter().post(QVDocument::DocumentCloseNotification,
                                                 _doc.notificationObject());
        if (!_host.closeNotesWindow())
            _doc.setZQNotesWindowController(nullptr);
        _host.inspectorDocumentWillClose();
    }
    _host.endProcessHUD();
    QVCloudService<QVBoxAPIInterface>::removeCallbackIfNecessary(&_doc);
    QVCloudService<QVDropboxAPIInterface>::removeCallbackIfNecessary(&_doc);
}

// Frames and options

QRectF QVDocumentWindowDelegate::windowWillUseStandardFrame(const ZoomGeometry &g, const QRectF &proposed)
{
    return standardFrameForZoom(g, proposed);
}

QRectF QVDocumentWindowDelegate::windowWillPositionSheet(SheetKind kind, const QRectF &windowFrame,
                                                         const QRectF &proposed)
{
    if (kind == SheetKind::Other)
        return proposed;
    return rectForSheetCenteredOnInspectorInWindow(proposed, windowFrame);
}

QRectF QVDocumentWindowDelegate::rectForSheetCenteredOnInspectorInWindow(const QRectF &rect,
                                                                         const QRectF &windowFrame)
{
    QRectF placed = rect;
    // The x is relative to the window, as its own position is not added. Size and vertical
    // position stay as proposed.
    placed.moveLeft((windowFrame.width() - InspectorWidth) / 2);
    return placed;
}

int QVDocumentWindowDelegate::windowWillUseFullScreenPresentationOptions(int proposed)
{
    // The platform does not accept auto-hiding and hiding the menu bar together, so one bit is set
    // and the other cleared. The remaining bits pass through.
    return (proposed | AutoHideMenuBarOption) & ~HideMenuBarOption;
}

// Version browser

void QVDocumentWindowDelegate::windowWillEnterVersionBrowser()
{
    _doc.selectionManager()->disableSelection();
    _doc.closeAuxiliaryWindows();
    _host.inspectorDocumentIsBrowsingVersions();
    if (QVAppDelegate *app = QVAppDelegate::shared())
        app->setBrowsingVersions(true);
}

void QVDocumentWindowDelegate::windowWillExitVersionBrowser()
{
    if (QVAppDelegate *app = QVAppDelegate::shared())
        app->setExitingVersionBrowser(true);
}

void QVDocumentWindowDelegate::windowDidExitVersionBrowser()
{
    // The exiting flag was set in windowWillExitVersionBrowser and is cleared last, so the
    // inspector's restore and the posted changes run with browsing already off but exiting still
    // on.
    QVAppDelegate *app = QVAppDelegate::shared();
    if (app)
        app->setBrowsingVersions(false);
    _host.inspectorRestoreCurrentDocument();
    _doc.postDocumentAndSelectionChanges();
    if (app)
        app->setExitingVersionBrowser(false);
}

// Keyboard and the selection's view

void QVDocumentWindowDelegate::makeKeyAndOrderFrontWindow(const void *window)
{
    if (!window)
        return;
    // windowOf answers the document window when the selected tab is the plan or its controller has
    // no window of its own, so this also matches for the plan tab.
    if (windowOf(selectedTabController()) == window)
        makeCurrentTabFirstResponder();
}

void QVDocumentWindowDelegate::makeCurrentTabFirstResponder()
{
    const QVDocumentTabs::Item *item = _tabs.selectedTabViewItem();
    // After the window has closed the identifiers are null, and focus is left alone.
    if (!item || !item->identifier)
        return;
    const void *window = nullptr;
    if (item->identifier == planIdentifier()) {
        _host.focusPlanView();
        window = _host.windowIdentity();
    } else if (QVTabController *controller = item->controller) {
        controller->makeViewFirstResponder();
        window = windowOf(controller);
    } else {
        return;
    }
    // The window that just received the focus is the one the selection manager is to bring back to
    // key.
    _doc.selectionManager()->setWindowToRestoreToKey(window);
}

void QVDocumentWindowDelegate::setSelectionManagerCurrentViewToSelectedTabView()
{
    QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(_doc);
    const QVDocumentTabs::Item *item = _tabs.selectedTabViewItem();
    if (!selection || !item || !item->identifier)
        return;
    if (item->identifier == planIdentifier()) {
        selection->setCurrentView(_host.planView());
        return;
    }
    QVTabController *controller = item->controller;
    if (!controller)
        return;
    // A section has a selection view of its own. If its view is missing or is no
    // QVSelectionViewHost, the cast gives null and the selection is left without a current view.
    if (controller->tabKind() == QVTabController::Kind::Section) {
        selection->setCurrentView(dynamic_cast<QVSelectionViewHost *>(controller->tabSectionView()));
    } else {
        // The selection stays in the plan while the report's window is the one to bring back.
        selection->setCurrentView(_host.planView());
        selection->setWindowToRestoreToKey(windowOf(controller));
    }
}

void QVDocumentWindowDelegate::setSelectionManagerCurrentViewToNone()
{
    if (QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(_doc))
        selection->setCurrentView(nullptr);
}

void QVDocumentWindowDelegate::auxWindowBecameKeyOrMain(bool isDocumentWindow)
{
    QVDocumentController *controller = QVDocumentController::sharedDocumentController();
    // When this document is already the current one the changes are not posted again. Without a
    // shared controller that cannot be known, so they are posted.
    if (!controller || controller->currentDocument().get() != &_doc)
        _doc.postDocumentAndSelectionChanges();
    if (isDocumentWindow)
        setSelectionManagerCurrentViewToSelectedTabView();
}

// Auxiliary windows

void QVDocumentWindowDelegate::setOpenSheet(Sheet sheet, std::function<void()> cancel)
{
    // A sheet has at most one entry: registering it again replaces the old cancel action, and
    // passing an empty function just unregisters it.
    for (qsizetype i = 0; i < _openSheets.size(); ++i)
        if (_openSheets.at(i).first == sheet) {
            _openSheets.removeAt(i);
            break;
        }
    if (cancel)
        _openSheets.append({sheet, std::move(cancel)});
}

bool QVDocumentWindowDelegate::hasOpenSheet(Sheet sheet) const
{
    for (const auto &open : _openSheets)
        if (open.first == sheet)
            return true;
    return false;
}

void QVDocumentWindowDelegate::closeAuxiliaryWindows()
{
    // Sheets are closed in this fixed order, whatever order they were opened in.
    for (const Sheet sheet : {Sheet::Database, Sheet::ColorLibraryEditor, Sheet::Scale, Sheet::RulerBlockOptions,
                              Sheet::KeyEntry, Sheet::Parameter, Sheet::TextView, Sheet::ModelData}) {
        if (sheet == Sheet::RulerBlockOptions) {
            // This sheet is closed through the document's controller and ended with code 0. A
            // cancel action registered for it still runs below.
            if (QVRulerBlockOptionsController *options = _doc.rulerBlockOptionsController()) {
                options->closeSheet();
                _doc.didEndRulerBlockOptionsSheet(0);
            }
        }
        for (qsizetype i = 0; i < _openSheets.size(); ++i)
            if (_openSheets.at(i).first == sheet) {
                // The cancel action may end the sheet and unregister it on the way.
                const std::function<void()> cancel = _openSheets.takeAt(i).second;
                cancel();
                // The cancel action may have changed the list, so the loop must not go on with
                // this index.
                break;
            }
    }
    // Every tab but the plan, in tab order, each controller told before its tab goes.
    QList<const void *> others;
    // Identifiers are collected before anything is closed because each removal shifts the later
    // tabs: with plan, A and B, closing A moves B from index 2 to 1.
    for (int i = 0; i < _tabs.numberOfTabViewItems(); ++i) {
        const QVDocumentTabs::Item &item = _tabs.tabViewItemAtIndex(i);
        if (item.identifier != planIdentifier())
            others.append(item.identifier);
    }
    for (const void *identifier : std::as_const(others)) {
        // Closing one tab may have taken another with it; that one answers -1 here and its
        // controller pointer is not touched.
        const int index = _tabs.indexOfTabViewItemWithIdentifier(identifier);
        if (index >= 0)
            closeTabOf(_tabs.tabViewItemAtIndex(index).controller, identifier);
    }
    _doc.setSectionController(nullptr, false);
    if (!_host.closeNotesWindow())
        _doc.setZQNotesWindowController(nullptr);
}

void QVDocumentWindowDelegate::restoreAuxiliaryWindows()
{
    // With the preference off nothing below happens, so the focus and the notes window are not
    // restored either.
    if (!UserDefaults::standard().boolForKey(AutoreopenAuxWindowsKey))
        return;
    QVDocumentViewSettingsManager *settings = _doc.viewSettings();
    bool reopened = false;
    // A stored tab list takes precedence. Without one, the reports and the two section flags
    // decide what opens.
    if (settings && settings->restoreTabList()) {
        reopened = restoreTabs(*settings->restoreTabList());
    } else {
        reopened = _doc.reports()->reloadReports();
        // The host call stands before the "or" so that it runs even when something has already
        // been reopened.
        if (settings && settings->restoreFrontSection())
            reopened = _host.showSection(true, false) || reopened;
        if (settings && settings->restoreSideSection())
            reopened = _host.showSection(false, false) || reopened;
    }
    // The model window has no counterpart here; restoreModel asks for nothing.
    if (reopened)
        _host.makeWindowKeyAndOrderFront();
    // A tab that is added becomes the selected one, so the plan is brought back to the front here.
    // If it is already selected the answer is false and no synchronising is needed.
    if (_tabs.selectTabViewItemAtIndex(0))
        synchTabViewSelection();
    makeCurrentTabFirstResponder();
    if (_doc.notes() && _doc.notes()->windowShowing())
        _doc.createNotesWindow();
}

bool QVDocumentWindowDelegate::restoreTabs(const QString &tabList)
{
    bool reopened = false;
    // A piece is one type letter followed by a number: "x2" would split into type "x" and index 2.
    for (const QString &piece : substringsUsingSeperator(tabList, QStringLiteral(","))) {
        // An empty piece has no type letter; the writer never makes one.
        if (piece.isEmpty())
            continue;
        if (restoreTabType(piece.left(1), leadingInt(piece.mid(1))))
            reopened = true;
    }
    // The list is used up even when none of its tabs could be opened, so a later restore does not
    // apply it again.
    if (QVDocumentViewSettingsManager *settings = _doc.viewSettings())
        settings->setRestoreTabList(std::nullopt);
    return reopened;
}

bool QVDocumentWindowDelegate::restoreTabType(const QString &type, qint64 index)
{
    if (type == QVDocument::SectionTabType) {
        // Index 1 is the front section and 2 the side section; any other number is refused before
        // the host is asked.
        if (index != 1 && index != 2)
            return false;
        _host.showSection(index == 1, false);
        return true;
    }
    if (type == QVDocument::ReportTabType) {
        // The report may no longer exist under the stored index, so this is checked before
        // opening. True means the opening was asked for, not that a tab has appeared.
        if (!_doc.reports()->reportAtIndex(index))
            return false;
        _doc.reports()->openReportAtIndex(index);
        return true;
    }
    return false;
}

QVTabController *QVDocumentWindowDelegate::reportControllerOf(const QVReport *report) const
{
    // The search covers registered controllers rather than tabs, so it also finds reports torn off
    // into their own windows. Reports are compared by address.
    for (const std::shared_ptr<QVTabController> &controller : _reportControllers)
        if (controller->tabKind() == QVTabController::Kind::Report && controller->report() == report)
            return controller.get();
    return nullptr;
}

void QVDocumentWindowDelegate::updateTabViewFrame()
{
    _host.updateTabViewFrame();
}

// Brings the window in line with a document that has just been read again: inspector, rulers,
// zoom, then the auxiliary windows. The zoom needs both the plan view and the settings and is
// skipped if either is missing, while the tabs are restored regardless.
void QVDocumentWindowDelegate::restoreFromUpdatedRead()
{
    // The model half has cleared undo, enabled selection and queued the change.
    _host.inspectorRestoreCurrentDocument();
    QVViewSettingsModel *settings = _doc.qvviewSettings();
    if (settings)
        _host.setRulersVisible(settings->showRulers());
    if (QVView *view = _host.planView(); view && settings)
        restoreZoomAfterRead(*view, settings->zoom(), _doc.savedZoom());
    restoreAuxiliaryWindows();
    updateTabViewFrame();
}

void QVDocumentWindowDelegate::restoreZoomAfterRead(QVView &view, double readZoom, double savedZoom)
{
    QVDocument *doc = view.document();
    QVViewSettingsModel *settings = doc ? doc->qvviewSettings() : nullptr;
    if (!settings)
        return;
    // The scale in force before the read is undone from 1, then the read zoom applied; a zoom
    // that is no ratio (0, negative, not finite) has no scale to undo, and a damaged read zoom
    // shows the plot at 100 %.
    settings->setZoom(1.0);
    // With a saved zoom of 2 the view is scaled by 0.5, and a read zoom of 1.5 is then applied
    // from 1. Infinity would pass the "> 0" test and give a factor of 0, hence the finite check.
    if (std::isfinite(savedZoom) && savedZoom > 0)
        view.setZoom(1.0 / savedZoom);
    const double zoom = std::isfinite(readZoom) && readZoom > 0 ? readZoom : 1.0;
    view.setDocumentZoom(zoom);
    view.setNeedsDisplay();
}

void QVDocumentWindowDelegate::scriptComplete()
{
    QVTabController *controller = selectedTabController();
    // Just the selected report is reloaded; reports in other tabs keep what they show.
    if (controller && controller->tabKind() == QVTabController::Kind::Report)
        controller->reload();
}

QString QVDocumentWindowDelegate::nameForAuxWindowTitle() const
{
    // The display name already leaves the file's extension out.
    return _doc.displayName();
}

// Tabs

const void *QVDocumentWindowDelegate::windowOf(const QVTabController *controller) const
{
    // A controller without a window of its own counts as living in the document window, and so
    // does the plan, which has no controller.
    return controller && controller->viewWindow() ? controller->viewWindow() : _host.windowIdentity();
}

QVTabController *QVDocumentWindowDelegate::controllerAt(int index) const
{
    // A failed lookup passes -1 in here and comes out as null. Null can also mean the plan tab, so
    // callers cannot tell the two apart.
    if (index < 0 || index >= _tabs.numberOfTabViewItems())
        return nullptr;
    return _tabs.tabViewItemAtIndex(index).controller;
}

QList<QVDocumentWindowSide::Tab> QVDocumentWindowDelegate::windowSideTabs() const
{
    QList<QVDocumentWindowSide::Tab> list;
    for (int i = 0; i < _tabs.numberOfTabViewItems(); ++i) {
        // The plan tab has no controller and keeps the default kind of Tab, as do all tabs once
        // clearIdentifiers has run.
        QVTabController *controller = _tabs.tabViewItemAtIndex(i).controller;
        QVDocumentWindowSide::Tab tab;
        tab.label = _tabs.tabViewItemAtIndex(i).label;
        tab.controller = controller;
        if (controller && controller->tabKind() == QVTabController::Kind::Report) {
            tab.kind = QVDocumentWindowSide::Tab::Report;
            tab.report = controller->report();
        } else if (controller) {
            tab.kind = QVDocumentWindowSide::Tab::Section;
            const QVSectionLayer *layer = controller->tabSectionLayer();
            tab.front = layer && layer->isFront();
        }
        list.append(tab);
    }
    return list;
}

QVTabController *QVDocumentWindowDelegate::selectedTabController() const
{
    return controllerAt(_tabs.selectedIndex());
}

void QVDocumentWindowDelegate::addTabViewItem(QVTabController *controller, const QString &label)
{
    addTabViewItem(controller, controller, label);
}

void QVDocumentWindowDelegate::addTabViewItem(QVTabController *controller, const void *identifier,
                                              const QString &label)
{
    // A tab without an identifier could not be found again to be selected or closed.
    if (!controller || !identifier)
        return;
    _tabs.addTabViewItem({identifier, controller, label});
    // The list has already selected the new tab, so its controller and the selection manager have
    // to follow.
    synchTabViewSelection();
    updateTabViewFrame();
}

void QVDocumentWindowDelegate::selectTabViewItemWithIdentifier(const void *identifier)
{
    const int index = _tabs.indexOfTabViewItemWithIdentifier(identifier);
    // Asking for the tab that is already selected changes nothing, and its controller is not told
    // again.
    if (index >= 0 && _tabs.selectTabViewItemAtIndex(index))
        synchTabViewSelection();
}

bool QVDocumentWindowDelegate::hasTabWithIdentifier(const void *identifier) const
{
    return _tabs.indexOfTabViewItemWithIdentifier(identifier) >= 0;
}

void QVDocumentWindowDelegate::closeTabViewItemWithIdentifier(const void *identifier)
{
    const int index = _tabs.indexOfTabViewItemWithIdentifier(identifier);
    if (index < 0)
        return;
    // Read before the removal, which may shift the selected index. If another tab goes, the same
    // tab stays selected and needs no synchronising. Unlike closeTabOf, this does not call the
    // controller's tabClosed.
    const int selected = _tabs.selectedIndex();
    _tabs.removeTabViewItemAtIndex(index);
    if (index == selected)
        synchTabViewSelection();
}

bool QVDocumentWindowDelegate::selectTabWithLabel(const QString &label)
{
    const int index = _tabs.indexOfTabWithLabel(label);
    if (index < 0)
        return false;
    // An already selected tab is not synchronised again but still counts as found, so the answer
    // is true.
    if (_tabs.selectTabViewItemAtIndex(index))
        synchTabViewSelection();
    return true;
}

QVTabController *QVDocumentWindowDelegate::identifierForTabWithLabel(const QString &label) const
{
    return controllerAt(_tabs.indexOfTabWithLabel(label));
}

void QVDocumentWindowDelegate::synchTabViewSelection()
{
    // The controller hears of its selection before the selection manager takes over its view. The
    // plan has no controller and goes straight to the second step.
    if (QVTabController *controller = selectedTabController())
        controller->tabSelected();
    setSelectionManagerCurrentViewToSelectedTabView();
}

bool QVDocumentWindowDelegate::shouldDropTabInStripOf(const QVDocumentWindowDelegate *stripOwner) const
{
    // Tabs can be reordered within their own window's strip but not dropped into another
    // document's.
    return stripOwner == this;
}

bool QVDocumentWindowDelegate::shouldAllowTabToLeave(int index) const
{
    return index > 0 && index < _tabs.numberOfTabViewItems() &&
           _tabs.tabViewItemAtIndex(index).identifier != planIdentifier();
}

bool QVDocumentWindowDelegate::newWindowForTab(int index)
{
    QVTabController *controller = controllerAt(index);
    if (!controller || !shouldAllowTabToLeave(index))
        return false;
    // Kept from before the closing, to tell afterwards whether the tab that went was the selected
    // one.
    const int selected = _tabs.selectedIndex();
    const void *identifier = _tabs.tabViewItemAtIndex(index).identifier;
    if (controller->tabKind() == QVTabController::Kind::Report) {
        QVReport *report = controller->report();
        // The controller hands out a plain pointer, and the shared reference is fetched from the
        // manager by index. Without one the tab stays as it is.
        const QVReportRef shared = report ? _doc.reports()->reportAtIndex(_doc.reports()->indexOfReport(report))
                                          : nullptr;
        if (!shared)
            return false;
        // The host call takes no report, so the report is pushed first and popped again if no
        // controller was made. The tab is closed after the new window exists, so a failure leaves
        // it in place.
        _doc.reports()->pushReport(shared, true);
        std::shared_ptr<QVTabController> window = _host.makeTornOffReportController();
        if (!window) {
            _doc.reports()->popReport();
            return false;
        }
        addReportController(window);
        const int removed = closeTabOf(controller, identifier);
        // closeTabOf answers -1 when the controller removed its own tab, and
        // closeTabViewItemWithIdentifier does its own synchronising. For a selected tab at index 2
        // removed here, both values are 2.
        if (removed >= 0 && removed == selected)
            synchTabViewSelection();
        return true;
    }
    // The side is read before the tab closes, as the controller must not be relied on after that.
    // Here the tab goes first and the window opens second, the reverse of the report case.
    QVSectionLayer *layer = controller->tabSectionLayer();
    const bool front = layer && layer->isFront();
    const int removed = closeTabOf(controller, identifier);
    _host.showSection(front, true);
    if (removed >= 0 && removed == selected)
        synchTabViewSelection();
    return true;
}

void QVDocumentWindowDelegate::didCloseTabViewItem(int index)
{
    QVTabController *controller = controllerAt(index);
    // A null controller covers the plan tab as well as an index out of range.
    if (!controller || index == 0)
        return;
    closeTabOf(controller, _tabs.tabViewItemAtIndex(index).identifier);
    synchTabViewSelection();
}

// Answers the index the tab had when it was removed here, or -1 if it was already gone after
// tabClosed. From that call on the controller is not used, and the identifier is merely compared,
// so it may point to a released object.
int QVDocumentWindowDelegate::closeTabOf(QVTabController *controller, const void *identifier)
{
    if (controller)
        controller->tabClosed();
    // The controller may already have asked for its tab to go.
    const int index = _tabs.indexOfTabViewItemWithIdentifier(identifier);
    if (index >= 0)
        _tabs.removeTabViewItemAtIndex(index);
    return index;
}

void QVDocumentWindowDelegate::didSelectTabViewItem(int index)
{
    // The answer is ignored on purpose of the next step: choosing the tab that is already selected
    // still tells its controller and resets the current view.
    _tabs.selectTabViewItemAtIndex(index);
    synchTabViewSelection();
}

void QVDocumentWindowDelegate::addReportController(std::shared_ptr<QVTabController> controller)
{
    // This list shares ownership of the controllers, whereas the tabs do not. A null or already
    // listed controller is left out.
    if (controller && !_reportControllers.contains(controller))
        _reportControllers.append(std::move(controller));
}

void QVDocumentWindowDelegate::removeReportController(QVTabController *controller)
{
    // The reference moves from the list into the queued function and goes away with it. A
    // controller that is not listed changes nothing.
    for (qsizetype i = 0; i < _reportControllers.size(); ++i)
        if (_reportControllers.at(i).get() == controller) {
            // The controller may be the caller: it is released once it has returned.
            RunLoop::performOnMain([keep = _reportControllers.takeAt(i)] {});
            return;
        }
}

// Reports and sections

void QVDocumentWindowDelegate::createReport()
{
    // With reports in the document the chooser offers to open one; with none it starts from the
    // library.
    QVReportChooser(_doc).chooseReportForMode(_doc.reports()->numberOfReports() != 0 ? QVReportChooser::OpenReport
                                                                                      : QVReportChooser::LibraryReport);
}

void QVDocumentWindowDelegate::removeReport()
{
    if (_doc.reports()->numberOfReports() != 0)
        QVReportChooser(_doc).chooseReportForMode(QVReportChooser::RemoveReport);
}

void QVDocumentWindowDelegate::reportWillBeRemoved(const QVReport *report)
{
    if (!report)
        return;
    // Starts after the plan tab and stops at the first match, since closing shifts the indexes. A
    // report torn off into its own window has no tab and is not found here.
    for (int i = 1; i < _tabs.numberOfTabViewItems(); ++i) {
        QVTabController *controller = controllerAt(i);
        if (controller && controller->tabKind() == QVTabController::Kind::Report && controller->report() == report) {
            didCloseTabViewItem(i);
            return;
        }
    }
}

bool QVDocumentWindowDelegate::showReport(const std::shared_ptr<QVReport> &report)
{
    if (!report)
        return false;
    // One view per report: an open tab or window is brought forward instead of a second (also
    // when a delayed restore names a report the user opened before it ran).
    if (QVTabController *controller = reportControllerOf(report.get())) {
        controller->showWindow();
        // False means that no new view was made, although the report is now in front.
        return false;
    }
    // Loading takes no report as argument, so the report has to be pushed before it.
    _doc.reports()->pushReport(report);
    return _host.loadReportNib();
}

void QVDocumentWindowDelegate::showSection(bool side, bool inWindow)
{
    // The host expects "front" where this method takes "side", hence the negation.
    _host.showSection(!side, inWindow);
    // The one section tab may now show the other side: its label follows.
    for (int i = 1; i < _tabs.numberOfTabViewItems(); ++i) {
        // Labels that already match are skipped, so the tab strip is told just about real changes.
        QVTabController *controller = controllerAt(i);
        if (controller && controller->tabKind() == QVTabController::Kind::Section &&
            _tabs.tabViewItemAtIndex(i).label != controller->tabLabel())
            _tabs.setLabelAtIndex(i, controller->tabLabel());
    }
}
