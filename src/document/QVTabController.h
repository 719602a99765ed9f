// The controller of a report or section shown in the document window: a tab of the window (or
// a window of its own), identified by the controller itself. The document's window side tells
// the kinds apart by tabKind() and calls the rest as the tab comes and goes.
#pragma once

#include <QString>

class QVReport;
class QVSectionLayer;
class QVShapeView;

class QVTabController
{
public:
    enum class Kind { Report, Section };

    virtual ~QVTabController() = default;

    virtual Kind tabKind() const = 0;
    virtual QString tabLabel() const = 0;
    // The tab went away (closed, torn off or the window is closing): stop observing, drop the
    // views and detach from the document.
    virtual void tabClosed() = 0;
    // The tab became the selected one: show current content.
    virtual void tabSelected() = 0;
    // Rebuilds the content from the plot.
    virtual void reload() {}
    // The view that takes the keyboard gets it.
    virtual void makeViewFirstResponder() {}
    // The window that shows the controller's view, as the selection remembers windows; none
    // while it is a tab (the document window shows it then).
    virtual const void *viewWindow() const { return nullptr; }
    // Shows the own window, or selects the tab.
    virtual void showWindow() {}
    // File > Save To... while this tab is selected: the tab exports itself (a report through its
    // export panel, a section as a PDF).
    virtual void saveDocumentTo() {}

    // A report controller's report; none for a section.
    virtual QVReport *report() const { return nullptr; }
    // A section controller's view and layer; none for a report.
    virtual QVShapeView *tabSectionView() const { return nullptr; }
    virtual QVSectionLayer *tabSectionLayer() const { return nullptr; }
};
