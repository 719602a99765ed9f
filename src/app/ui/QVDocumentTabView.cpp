/*
 * Keeps a tab bar and a stack of pages in step with the tab list of one window's delegate. Changes
 * travel both ways: the list calls the listener methods, which alter the bar and the pages, while
 * the bar's signals reach the user methods, which hand the act to the delegate or the list. The
 * flag _following tells the two apart, since the bar signals changes made by code as well. The
 * pages are found by tab index, so a move in the bar needs the same move in _tabPages. Dragging is
 * judged on release, by the identifier of the pressed tab.
 */
#include "app/ui/QVDocumentTabView.h"

#include "app/QVDocumentWindowDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStackedWidget>

#include <utility>

namespace
{
// Every strip alive, for telling where a dragged tab was released.
QList<QVDocumentTabView *> &strips()
{
    // Shared by the strips of all windows; a strip enters in its constructor and leaves in its
    // destructor, so the list holds no dead pointers.
    static QList<QVDocumentTabView *> list;
    return list;
}

// Flags a scope in which the strip follows its list.
class Following
{
public:
    // The old value is kept because scopes nest: the constructor sets the flag and then calls
    // tabItemInserted, whose own scope must not clear it on the way out.
    explicit Following(bool &flag) : _flag(flag), _was(std::exchange(flag, true)) {}
    ~Following() { _flag = _was; }

private:
    bool &_flag;
    bool _was;
};
} // namespace

QVDocumentTabView::QVDocumentTabView(QVDocumentWindowDelegate &delegate, QStackedWidget *pages,
                                     PageProvider pageProvider, QWidget *parent)
    : QTabBar(parent), _delegate(delegate), _pages(pages), _pageProvider(std::move(pageProvider))
{
    setObjectName(QStringLiteral("documentTabs"));
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    setAutoHide(true);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    strips().append(this);

    const Following following(_following);
    const QVDocumentTabs &tabs = _delegate.tabs();
    // The plan tab has no controller, so no page until the window sets it.
    for (int i = 0; i < tabs.numberOfTabViewItems(); ++i)
        tabItemInserted(i);
    if (tabs.selectedIndex() >= 0)
        selectedTabItemChanged(tabs.selectedIndex());
    // The existing tabs were copied above, so the list reports to the strip from here on without
    // any tab arriving twice.
    _delegate.tabs().setListener(this);

    connect(this, &QTabBar::currentChanged, this, &QVDocumentTabView::userSelectedTab);
    connect(this, &QTabBar::tabMoved, this, &QVDocumentTabView::userMovedTab);
    connect(this, &QTabBar::tabCloseRequested, this, &QVDocumentTabView::userClosedTab);
}

QVDocumentTabView::~QVDocumentTabView()
{
    strips().removeAll(this);
    // After windowWillClose the listener is already gone, and the delegate is not touched a second
    // time.
    if (!_closing)
        _delegate.tabs().setListener(nullptr);
}

void QVDocumentTabView::setPlanPage(QWidget *page)
{
    if (_tabPages.isEmpty() || !page)
        return;
    // The entry was inserted as null because the plan tab has no controller. Setting the same page
    // again does no harm, as the stack is asked first whether it holds it.
    _tabPages[0] = page;
    if (_pages->indexOf(page) < 0)
        _pages->addWidget(page);
    if (_delegate.tabs().selectedIndex() == 0)
        _pages->setCurrentWidget(page);
}

void QVDocumentTabView::windowWillClose()
{
    if (_closing)
        return;
    _closing = true;
    _delegate.tabs().setListener(nullptr);
    // Cuts the connections made in the constructor, so tabs that go away while the window is torn
    // down are not taken for acts of the user.
    disconnect(this, nullptr, this, nullptr);
}

QVDocumentTabView *QVDocumentTabView::stripAtGlobalPoint(const QPoint &global)
{
    // The point is mapped into the coordinates of each strip in turn. A hidden strip is passed
    // over, which includes one that has hidden itself because a single tab is left.
    for (QVDocumentTabView *strip : std::as_const(strips()))
        if (strip->isVisible() && strip->rect().contains(strip->mapFromGlobal(global)))
            return strip;
    return nullptr;
}

// The list changed: the strip follows.

void QVDocumentTabView::tabItemInserted(int index)
{
    const Following following(_following);
    const QVDocumentTabs::Item &item = _delegate.tabs().tabViewItemAtIndex(index);
    QWidget *page = _pageProvider && item.controller ? _pageProvider(item.controller) : nullptr;
    // A tab without a page still gets its null entry; otherwise the indexes of the later pages
    // would no longer match those of the bar.
    _tabPages.insert(index, page);
    if (page && _pages->indexOf(page) < 0)
        _pages->addWidget(page);
    insertTab(index, item.label);
    // The identifier travels with the tab when the bar reorders it, so the bar's order can later
    // be compared with the list's.
    setTabData(index, QVariant::fromValue(quintptr(item.identifier)));
    updateCloseButton(index);
}

void QVDocumentTabView::tabItemRemoved(int index)
{
    if (index < 0 || index >= _tabPages.size())
        return;
    const Following following(_following);
    // Held weakly because the controller keeps the page and may have destroyed it. Taking a page
    // out of the stack does not delete it.
    const QPointer<QWidget> page = _tabPages.takeAt(index);
    removeTab(index);
    if (page && !_tabPages.contains(page))
        _pages->removeWidget(page);
}

void QVDocumentTabView::tabItemMoved(int from, int to)
{
    const Following following(_following);
    _tabPages.move(from, to);
    moveTab(from, to);
}

void QVDocumentTabView::selectedTabItemChanged(int index)
{
    const Following following(_following);
    // This makes the bar emit currentChanged, which userSelectedTab ignores while _following is
    // set.
    setCurrentIndex(index);
    if (index >= 0 && index < _tabPages.size() && _tabPages.at(index))
        _pages->setCurrentWidget(_tabPages.at(index));
}

void QVDocumentTabView::tabItemLabelChanged(int index)
{
    setTabText(index, _delegate.tabs().tabViewItemAtIndex(index).label);
}

void QVDocumentTabView::updateCloseButton(int index)
{
    // The plan tab cannot be closed.
    if (index == 0) {
        if (QWidget *button = tabButton(0, QTabBar::RightSide))
            button->hide();
        setTabButton(0, QTabBar::RightSide, nullptr);
    }
}

// The user acted on the strip: the delegate decides.

void QVDocumentTabView::userSelectedTab(int index)
{
    // The bar reports -1 when no tab is current.
    if (_following || index < 0)
        return;
    _delegate.didSelectTabViewItem(index);
    if (index < _tabPages.size() && _tabPages.at(index))
        _pages->setCurrentWidget(_tabPages.at(index));
}

void QVDocumentTabView::userMovedTab(int from, int to)
{
    if (_following)
        return;
    // QTabBar has already moved it, and may move it again while the drag goes on; the pages
    // follow the strip. A move the list refuses (the plan tab's place) is undone on release.
    _tabPages.move(from, to);
    // The bar already shows the new order. With the listener in place the list would answer with
    // tabItemMoved, which would move the tab and its page a second time.
    _delegate.tabs().setListener(nullptr);
    // The list is moved only if it holds at from the tab the bar now has at to. After a refused
    // step the two orders differ, this test fails for a tab that is out of step, and the list is
    // left as it was.
    const bool moved = identifierAt(to) == _delegate.tabs().tabViewItemAtIndex(from).identifier &&
                       _delegate.tabs().moveTabViewItem(from, to);
    _delegate.tabs().setListener(this);
    if (!moved) {
        _orderRefused = true;
        // During a drag the correction waits for the release; reordering the bar under the pointer
        // would disturb the drag.
        if (_pressedIndex < 0)
            followListOrder();
    }
}

const void *QVDocumentTabView::identifierAt(int index) const
{
    return reinterpret_cast<const void *>(tabData(index).value<quintptr>());
}

void QVDocumentTabView::followListOrder()
{
    _orderRefused = false;
    const QVDocumentTabs &tabs = _delegate.tabs();
    {
        const Following following(_following);
        // Brings the right tab to each place from the left. With the list at A, B, C and the bar
        // at A, C, B, place 1 wants B, finds it at 2 and moves it to 1, after which both agree.
        for (int i = 0; i < tabs.numberOfTabViewItems() && i < count(); ++i) {
            const void *identifier = tabs.tabViewItemAtIndex(i).identifier;
            for (int j = i + 1; j < count(); ++j)
                if (identifierAt(j) == identifier) {
                    moveTab(j, i);
                    _tabPages.move(j, i);
                    break;
                }
        }
    }
    // Moving tabs may have changed the bar's current one, so the list's selection is applied
    // again.
    selectedTabItemChanged(tabs.selectedIndex());
}

void QVDocumentTabView::userClosedTab(int index)
{
    if (_following || index <= 0)
        return;
    _delegate.didCloseTabViewItem(index);
}

void QVDocumentTabView::mousePressEvent(QMouseEvent *event)
{
    const int pressed = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    // The identifier is noted as well as the index, because the index may be stale by the time of
    // the release.
    _pressedTab = pressed >= 0 && pressed < _delegate.tabs().numberOfTabViewItems()
                      ? _delegate.tabs().tabViewItemAtIndex(pressed).identifier
                      : nullptr;
    _pressedIndex = pressed;
    _pressPoint = event->position().toPoint();
    // The plan tab does not move.
    setMovable(pressed != 0);
    QTabBar::mousePressEvent(event);
}

void QVDocumentTabView::mouseReleaseEvent(QMouseEvent *event)
{
    const void *pressed = std::exchange(_pressedTab, nullptr);
    QTabBar::mouseReleaseEvent(event);
    // Cleared only after the base class has handled the release, so a move signalled meanwhile
    // still counts as part of the drag.
    const int pressedIndex = std::exchange(_pressedIndex, -1);
    setMovable(true);
    if (_orderRefused && !_closing)
        followListOrder();
    if (!pressed || event->button() != Qt::LeftButton || _closing)
        return;
    const QPoint local = event->position().toPoint();
    // A short slip off the strip's edge is still a click; the pointer has to travel the platform's
    // drag distance before the release can tear the tab off.
    const int travel = (local - _pressPoint).manhattanLength();
    if (rect().contains(local) || travel < QApplication::startDragDistance())
        return;
    // Where the tab is now: the drag may have moved it within the strip first.
    const int index = _delegate.tabs().indexOfTabViewItemWithIdentifier(pressed);
    // Released over a strip: a drop there is a move, which only the tab's own strip takes.
    // Another document's strip refuses the tab, which goes back to where it was.
    if (QVDocumentTabView *strip = stripAtGlobalPoint(event->globalPosition().toPoint())) {
        // A refused tab goes back to the index it was pressed at. The listener is in place here,
        // so the strip follows through tabItemMoved.
        if (!_delegate.shouldDropTabInStripOf(&strip->windowDelegate()) && index >= 0 && index != pressedIndex)
            _delegate.tabs().moveTabViewItem(index, pressedIndex);
        return;
    }
    if (_delegate.shouldAllowTabToLeave(index))
        _delegate.newWindowForTab(index);
}
