#include "app/QVTabbedWindowSide.h"

#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "platform/NotificationCenter.h"

QVTabbedWindowSide::QVTabbedWindowSide(QVDocument &document, QVDocumentWindowDelegate::Host &host)
    : _delegate(document, host)
{
}

QList<QVDocumentWindowSide::Tab> QVTabbedWindowSide::tabs() const
{
    return _delegate.windowSideTabs();
}

int QVTabbedWindowSide::selectedTabIndex() const
{
    return _delegate.tabs().selectedIndex();
}

void QVTabbedWindowSide::selectTabAtIndex(int index)
{
    if (_delegate.tabs().selectTabViewItemAtIndex(index))
        _delegate.synchTabViewSelection();
}

void QVTabbedWindowSide::auxWindowBecameKeyOrMain(bool isDocumentWindow)
{
    _delegate.auxWindowBecameKeyOrMain(isDocumentWindow);
}

void QVTabbedWindowSide::closeAuxiliaryWindows()
{
    _delegate.closeAuxiliaryWindows();
}

void QVTabbedWindowSide::makeKeyAndOrderFrontWindow(const Notification &notification)
{
    _delegate.makeKeyAndOrderFrontWindow(notification.object);
}

void QVTabbedWindowSide::restoreAuxiliaryWindows()
{
    _delegate.restoreAuxiliaryWindows();
}

void QVTabbedWindowSide::restoreFromUpdatedRead()
{
    _delegate.restoreFromUpdatedRead();
}

void QVTabbedWindowSide::scriptComplete()
{
    _delegate.scriptComplete();
}

void QVTabbedWindowSide::addTabViewItem(QVTabController *controller, const QString &label)
{
    _delegate.addTabViewItem(controller, label);
}

void QVTabbedWindowSide::selectTabViewItemWithIdentifier(const void *identifier)
{
    _delegate.selectTabViewItemWithIdentifier(identifier);
}

bool QVTabbedWindowSide::hasTabWithIdentifier(const void *identifier) const
{
    return _delegate.hasTabWithIdentifier(identifier);
}

void QVTabbedWindowSide::closeTabViewItemWithIdentifier(const void *identifier)
{
    _delegate.closeTabViewItemWithIdentifier(identifier);
}

void QVTabbedWindowSide::removeReportController(QVTabController *controller)
{
    _delegate.removeReportController(controller);
}

QString QVTabbedWindowSide::nameForAuxWindowTitle() const
{
    return _delegate.nameForAuxWindowTitle();
}
