// What a document window adds for its delegate: the window delegate and its Host over the
// document window's widgets, the tab strip with its close buttons and tear-off, and the report
// and section controllers, whose widgets (report views, section windows) it registers. The
// document window holds one and routes its tabs and the delegate notices here.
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

    // The plan tab's page and label (the document's name).
    void setPlanPage(QWidget *page, const QString &title);

    // Host
    QVView *planView() const override;
    const void *windowIdentity() const override;
    void focusPlanView() override;
    void makeWindowKeyAndOrderFront() override;
    void detachDelegates() override;
    void endProcessHUD() override;
    bool closeNotesWindow() override;
    void setRulersVisible(bool visible) override;
    void inspectorAbortTableEditing() override;
    void inspectorDocumentWillClose() override;
    void inspectorDocumentIsBrowsingVersions() override;
    void inspectorRestoreCurrentDocument() override;
    bool showSection(bool front, bool inWindow) override;
    bool loadReportNib() override;
    std::shared_ptr<QVTabController> makeTornOffReportController() override;

private:
    QVDocumentWindow &_window;
    QVDocumentWindowDelegate _delegate;
    QVDocumentTabView *_tabView = nullptr;
};
