// What a document window adds for its delegate: the window delegate and its Host over the
// document window's widgets, the tab strip with its close buttons and tear-off, and the report
// and section controllers. The document window holds one and routes its tab operations and
// the delegate notices here.
#pragma once

#include "app/QVDocumentWindowDelegate.h"
#include "document/QVDocumentWindowSide.h"

#include <QList>

#include <memory>

class QStackedWidget;
class QVDocumentTabView;
class QVDocumentWindow;
class QWidget;

class QVDocumentWindowAux : public QVDocumentWindowDelegate::Host
{
public:
    QVDocumentWindowAux(QVDocumentWindow &window, QVDocument &document);
    ~QVDocumentWindowAux() override;

    QVDocumentWindowDelegate &windowDelegate() { return _delegate; }
    // The strip over the pages; the plan page is given with the plan tab.
    QVDocumentTabView *createTabView(QStackedWidget *pages, QWidget *parent);
    QVDocumentTabView *tabView() const { return _tabView; }

    // The document window's tab operations, on the delegate's list. A page added with another
    // identifier than the document's gets a controller of its own.
    int addTab(QWidget *page, const QString &title, const QVDocumentWindowSide::Tab &kind, const void *identifier);
    void removeTabAtIndex(int index);
    int numberOfTabs() const;
    const void *tabIdentifierAtIndex(int index) const;
    QWidget *tabPageAtIndex(int index) const;
    QList<QVDocumentWindowSide::Tab> tabs() const;
    int selectedTabIndex() const;
    void selectTabAtIndex(int index);
    // The report's real tab; false when there is no report to show.
    bool loadReport(const QVReport *report);

    // Host
    QVView *planView() const override;
    const void *windowIdentity() const override;
    void focusPlanView() override;
    void makeWindowKeyAndOrderFront() override;
    void detachDelegates() override;
    void endProcessHUD() override;
    bool closeNotesWindow() override;
    void setRulersVisible(bool visible) override;
    bool showSection(bool front, bool inWindow) override;
    bool loadReportNib() override;
    std::shared_ptr<QVTabController> makeTornOffReportController() override;

private:
    class PageController;
    QWidget *pageFor(QVTabController *controller) const;

    QVDocumentWindow &_window;
    QVDocumentWindowDelegate _delegate;
    QVDocumentTabView *_tabView = nullptr;
    QWidget *_planPage = nullptr;
    QList<std::shared_ptr<PageController>> _pageControllers;
};
