// The tab area of a document window: the tab strip over the pages of the plan, report and
// section tabs, and what the window delegate's host does to open reports and sections. A
// document window puts it where its tabs go and forwards its Host's report and section
// questions to it.
#pragma once

#include <QWidget>

#include <memory>

class QStackedWidget;
class QVDocumentTabView;
class QVDocumentWindowDelegate;
class QVTabController;

class QVDocumentTabArea : public QWidget
{
    Q_OBJECT
public:
    QVDocumentTabArea(QVDocumentWindowDelegate &delegate, QWidget *planPage, QWidget *parent = nullptr);
    ~QVDocumentTabArea() override;

    // The widgets of report and section controllers are these from now on.
    static void registerSurfaceMakers();

    QVDocumentTabView *tabView() const { return _tabView; }
    QStackedWidget *pages() const { return _pages; }
    // The page that shows a report or section controller.
    static QWidget *pageForController(QVTabController *controller);

    // Host: the report pushed on the reports manager opens as a tab or window.
    bool loadReportNib() { return openReport(_delegate); }
    std::shared_ptr<QVTabController> makeTornOffReportController() { return openTornOffReport(_delegate); }
    // Host: shows the front or side section; the section's torn-off flag or the request puts it
    // in a window of its own.
    bool showSection(bool front, bool inWindow) { return openSection(_delegate, front, inWindow); }
    void windowWillClose();

    // The same for any window's delegate: the new controller is kept by the delegate.
    static bool openReport(QVDocumentWindowDelegate &delegate);
    static std::shared_ptr<QVTabController> openTornOffReport(QVDocumentWindowDelegate &delegate);
    // Shows the existing section controller, else makes one.
    static bool openSection(QVDocumentWindowDelegate &delegate, bool front, bool inWindow);

private:
    QVDocumentWindowDelegate &_delegate;
    QStackedWidget *_pages;
    QVDocumentTabView *_tabView;
};
