/*
 * Answers the window-side interface by forwarding to the delegate that windowDelegate returns, and
 * keeps no state of its own. Tab selection by index and relabelling go through the delegate's
 * QVDocumentTabs object; the other calls go to the delegate itself. Since windowDelegate returns a
 * reference, a derived window must have its delegate in place before any of these methods is
 * called, and must keep it alive while they can be.
 */
#include "app/QVTabbedWindowSide.h"

#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "platform/NotificationCenter.h"

QList<QVDocumentWindowSide::Tab> QVTabbedWindowSide::tabs() const
{
    return windowDelegate().windowSideTabs();
}

int QVTabbedWindowSide::selectedTabIndex() const
{
    return windowDelegate().tabs().selectedIndex();
}

void QVTabbedWindowSide::selectTabAtIndex(int index)
{
    // The tab view is brought into line only when the tabs object reports true for the selection;
    // otherwise the view is left untouched.
    if (windowDelegate().tabs().selectTabViewItemAtIndex(index))
        windowDelegate().synchTabViewSelection();
}

void QVTabbedWindowSide::auxWindowBecameKeyOrMain(bool isDocumentWindow)
{
    windowDelegate().auxWindowBecameKeyOrMain(isDocumentWindow);
}

void QVTabbedWindowSide::closeAuxiliaryWindows()
{
    windowDelegate().closeAuxiliaryWindows();
}

void QVTabbedWindowSide::makeKeyAndOrderFrontWindow(const Notification &notification)
{
    // Only the notification's object is passed on; the delegate does not see the rest of the
    // notification.
    windowDelegate().makeKeyAndOrderFrontWindow(notification.object);
}

void QVTabbedWindowSide::restoreAuxiliaryWindows()
{
    windowDelegate().restoreAuxiliaryWindows();
}

void QVTabbedWindowSide::restoreFromUpdatedRead()
{
    windowDelegate().restoreFromUpdatedRead();
}

void QVTabbedWindowSide::scriptComplete()
{
    windowDelegate().scriptComplete();
}

bool QVTabbedWindowSide::selectTabWithLabel(const QString &label)
{
    return windowDelegate().selectTabWithLabel(label);
}

QVTabController *QVTabbedWindowSide::identifierForTabWithLabel(const QString &label) const
{
    return windowDelegate().identifierForTabWithLabel(label);
}

void QVTabbedWindowSide::addTabViewItem(QVTabController *controller, const QString &label)
{
    windowDelegate().addTabViewItem(controller, label);
}

void QVTabbedWindowSide::selectTabViewItemWithIdentifier(const void *identifier)
{
    windowDelegate().selectTabViewItemWithIdentifier(identifier);
}

bool QVTabbedWindowSide::hasTabWithIdentifier(const void *identifier) const
{
    return windowDelegate().hasTabWithIdentifier(identifier);
}

void QVTabbedWindowSide::closeTabViewItemWithIdentifier(const void *identifier)
{
    windowDelegate().closeTabViewItemWithIdentifier(identifier);
}

void QVTabbedWindowSide::setTabLabel(const void *identifier, const QString &label)
{
    QVDocumentTabs &tabs = windowDelegate().tabs();
    const int index = tabs.indexOfTabViewItemWithIdentifier(identifier);
    // Index 0 and negative indexes are passed over, so the first tab's label cannot be changed
    // through here. An equal label is skipped too: with the tab at index 2 labelled A, setting A
    // does nothing and setting B reaches setLabelAtIndex.
    if (index > 0 && tabs.tabViewItemAtIndex(index).label != label)
        tabs.setLabelAtIndex(index, label);
}

void QVTabbedWindowSide::removeReportController(QVTabController *controller)
{
    windowDelegate().removeReportController(controller);
}

bool QVTabbedWindowSide::showReport(const std::shared_ptr<QVReport> &report)
{
    return windowDelegate().showReport(report);
}

void QVTabbedWindowSide::reportWillBeRemoved(const QVReport *report)
{
    windowDelegate().reportWillBeRemoved(report);
}

QString QVTabbedWindowSide::nameForAuxWindowTitle() const
{
    return windowDelegate().nameForAuxWindowTitle();
}
