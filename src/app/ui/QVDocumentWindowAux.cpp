#include "app/ui/QVDocumentWindowAux.h"

#include "app/ui/QVDocumentTabArea.h"
#include "app/ui/QVDocumentTabView.h"
#include "app/ui/QVDocumentWindow.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "foundation/ui/ZQNotesWindowController.h"

#include <QPointer>
#include <QStackedWidget>

// A tab whose page the document window made itself (a report tab of its own controller).
class QVDocumentWindowAux::PageController : public QVTabController
{
public:
    PageController(QWidget *page, QString title, const QVDocumentWindowSide::Tab &kind)
        : page(page), _title(std::move(title)), _kind(kind)
    {
    }
    Kind tabKind() const override
    {
        return _kind.kind == QVDocumentWindowSide::Tab::Section ? Kind::Section : Kind::Report;
    }
    QString tabLabel() const override { return _title; }
    void tabClosed() override {}
    void tabSelected() override {}
    QVReport *report() const override { return const_cast<QVReport *>(_kind.report); }

    QPointer<QWidget> page;

private:
    QString _title;
    QVDocumentWindowSide::Tab _kind;
};

QVDocumentWindowAux::QVDocumentWindowAux(QVDocumentWindow &window, QVDocument &document)
    : _window(window), _delegate(document, *this)
{
    QVDocumentTabArea::registerSurfaceMakers();
}

QVDocumentWindowAux::~QVDocumentWindowAux()
{
    if (_tabView)
        _tabView->windowWillClose();
}

QVDocumentTabView *QVDocumentWindowAux::createTabView(QStackedWidget *pages, QWidget *parent)
{
    _tabView = new QVDocumentTabView(
        _delegate, pages, nullptr, [this](QVTabController *controller) { return pageFor(controller); }, parent);
    return _tabView;
}

QWidget *QVDocumentWindowAux::pageFor(QVTabController *controller) const
{
    for (const auto &held : _pageControllers)
        if (held.get() == controller)
            return held->page;
    return QVDocumentTabArea::pageForController(controller);
}

// The document window's tab operations

int QVDocumentWindowAux::addTab(QWidget *page, const QString &title, const QVDocumentWindowSide::Tab &kind,
                                const void *identifier)
{
    if (identifier == _delegate.planIdentifier()) {
        _planPage = page;
        if (_tabView)
            _tabView->setPlanPage(page);
        _delegate.tabs().setLabelAtIndex(0, title);
        return 0;
    }
    auto controller = std::make_shared<PageController>(page, title, kind);
    _pageControllers.append(controller);
    _delegate.addTabViewItem(controller.get(), identifier, title);
    return _delegate.tabs().indexOfTabViewItemWithIdentifier(identifier);
}

void QVDocumentWindowAux::removeTabAtIndex(int index)
{
    if (index <= 0 || index >= numberOfTabs())
        return;
    QVTabController *controller = _delegate.tabs().tabViewItemAtIndex(index).controller;
    _delegate.tabs().removeTabViewItemAtIndex(index);
    for (qsizetype i = 0; i < _pageControllers.size(); ++i)
        if (_pageControllers.at(i).get() == controller) {
            if (QWidget *page = _pageControllers.at(i)->page)
                page->deleteLater();
            _pageControllers.removeAt(i);
            break;
        }
    _delegate.synchTabViewSelection();
}

int QVDocumentWindowAux::numberOfTabs() const
{
    return _delegate.tabs().numberOfTabViewItems();
}

const void *QVDocumentWindowAux::tabIdentifierAtIndex(int index) const
{
    const QVDocumentTabs &tabs = _delegate.tabs();
    return index >= 0 && index < tabs.numberOfTabViewItems() ? tabs.tabViewItemAtIndex(index).identifier : nullptr;
}

QWidget *QVDocumentWindowAux::tabPageAtIndex(int index) const
{
    if (index == 0)
        return _planPage;
    const QVDocumentTabs &tabs = _delegate.tabs();
    return index > 0 && index < tabs.numberOfTabViewItems() ? pageFor(tabs.tabViewItemAtIndex(index).controller)
                                                           : nullptr;
}

QList<QVDocumentWindowSide::Tab> QVDocumentWindowAux::tabs() const
{
    return _delegate.windowSideTabs();
}

int QVDocumentWindowAux::selectedTabIndex() const
{
    return _delegate.tabs().selectedIndex();
}

void QVDocumentWindowAux::selectTabAtIndex(int index)
{
    if (_delegate.tabs().selectTabViewItemAtIndex(index))
        _delegate.synchTabViewSelection();
}

bool QVDocumentWindowAux::loadReport(const QVReport *report)
{
    QVDocumentReportsManager *reports = _delegate.document().reports().get();
    const QVReportRef shared = reports->reportAtIndex(reports->indexOfReport(report));
    if (!shared)
        return false;
    reports->pushReport(shared);
    return loadReportNib();
}

// Host

QVView *QVDocumentWindowAux::planView() const
{
    return _window.view();
}

const void *QVDocumentWindowAux::windowIdentity() const
{
    return static_cast<const QWidget *>(&_window);
}

void QVDocumentWindowAux::focusPlanView()
{
    if (QVViewScrollArea *scroll = _window.scrollArea())
        scroll->setFocus(Qt::OtherFocusReason);
}

void QVDocumentWindowAux::makeWindowKeyAndOrderFront()
{
    _window.show();
    _window.raise();
    _window.activateWindow();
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
    _window.setupRulers();
    if (QVView *view = _window.view())
        view->setShowingRulers(visible);
}

bool QVDocumentWindowAux::showSection(bool front, bool inWindow)
{
    return QVDocumentTabArea::openSection(_delegate, front, inWindow);
}

bool QVDocumentWindowAux::loadReportNib()
{
    return QVDocumentTabArea::openReport(_delegate);
}

std::shared_ptr<QVTabController> QVDocumentWindowAux::makeTornOffReportController()
{
    return QVDocumentTabArea::openTornOffReport(_delegate);
}

// The document window's delegate notices, answered here.

void QVDocumentWindow::restoreAuxiliaryWindows()
{
    if (_aux)
        _aux->windowDelegate().restoreAuxiliaryWindows();
}

void QVDocumentWindow::closeAuxiliaryWindows()
{
    if (_aux)
        _aux->windowDelegate().closeAuxiliaryWindows();
}

void QVDocumentWindow::scriptComplete()
{
    if (_aux)
        _aux->windowDelegate().scriptComplete();
}

void QVDocumentWindow::makeKeyAndOrderFrontWindow(const Notification &notification)
{
    if (_aux)
        _aux->windowDelegate().makeKeyAndOrderFrontWindow(notification.object);
}

void QVDocumentWindow::auxWindowBecameKeyOrMain(bool isDocumentWindow)
{
    if (_aux)
        _aux->windowDelegate().auxWindowBecameKeyOrMain(isDocumentWindow);
}

void QVDocumentWindow::addTabViewItem(QVTabController *controller, const QString &label)
{
    if (_aux)
        _aux->windowDelegate().addTabViewItem(controller, label);
}

void QVDocumentWindow::selectTabViewItemWithIdentifier(const void *identifier)
{
    if (_aux)
        _aux->windowDelegate().selectTabViewItemWithIdentifier(identifier);
}

bool QVDocumentWindow::hasTabWithIdentifier(const void *identifier) const
{
    return _aux && _aux->windowDelegate().hasTabWithIdentifier(identifier);
}

void QVDocumentWindow::closeTabViewItemWithIdentifier(const void *identifier)
{
    if (_aux)
        _aux->windowDelegate().closeTabViewItemWithIdentifier(identifier);
}

void QVDocumentWindow::removeReportController(QVTabController *controller)
{
    if (_aux)
        _aux->windowDelegate().removeReportController(controller);
}

QString QVDocumentWindow::nameForAuxWindowTitle() const
{
    return _aux ? _aux->windowDelegate().nameForAuxWindowTitle() : QString();
}
