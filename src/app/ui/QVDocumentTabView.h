// The document window's tab strip: a QTabBar over a QStackedWidget of pages that mirrors the
// delegate's tab list. Every tab but the plan tab has a close button; tabs move only within
// their own strip and never before the plan tab; a tab released outside every strip is torn
// off into a window of its own, and one released over another document's strip is refused.
// The strip hides itself while the plan tab is alone.
#pragma once

#include "app/QVDocumentTabs.h"

#include <QList>
#include <QPointer>
#include <QTabBar>

#include <functional>

class QStackedWidget;
class QVDocumentWindowDelegate;
class QVTabController;

class QVDocumentTabView : public QTabBar, public QVDocumentTabs::Listener
{
    Q_OBJECT
public:
    // The page a report or section tab shows; the controller keeps it.
    using PageProvider = std::function<QWidget *(QVTabController *)>;

    // The plan tab's page comes with setPlanPage.
    QVDocumentTabView(QVDocumentWindowDelegate &delegate, QStackedWidget *pages, PageProvider pageProvider,
                      QWidget *parent = nullptr);
    ~QVDocumentTabView() override;

    QVDocumentWindowDelegate &windowDelegate() const { return _delegate; }
    QStackedWidget *pages() const { return _pages; }
    // The plan tab's page, which the window makes after the strip.
    void setPlanPage(QWidget *page);
    // The window closes: the strip stops calling back.
    void windowWillClose();
    // The strip under a point of the screen, of any document window; none outside every strip.
    static QVDocumentTabView *stripAtGlobalPoint(const QPoint &global);

    // QVDocumentTabs::Listener
    void tabItemInserted(int index) override;
    void tabItemRemoved(int index) override;
    void tabItemMoved(int from, int to) override;
    void selectedTabItemChanged(int index) override;
    void tabItemLabelChanged(int index) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void userMovedTab(int from, int to);
    void userSelectedTab(int index);
    void userClosedTab(int index);
    void updateCloseButton(int index);
    // Puts the strip's tabs back in the list's order (after a drag the list refused).
    void followListOrder();
    const void *identifierAt(int index) const;

    QVDocumentWindowDelegate &_delegate;
    QStackedWidget *_pages;
    PageProvider _pageProvider;
    // The page of each tab, in strip order.
    QList<QPointer<QWidget>> _tabPages;
    // Set while the strip follows the list, so its own signals are not taken as the user's.
    bool _following = false;
    bool _closing = false;
    bool _orderRefused = false;
    // The tab pressed, by identifier: a drag may move it before it is released.
    const void *_pressedTab = nullptr;
    int _pressedIndex = -1;
    QPoint _pressPoint;
};
