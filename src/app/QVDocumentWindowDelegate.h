// The document as delegate of its window and of its tab strip: activation, which view of the
// selected tab takes the keyboard and the selection, closing, the version browser, closing the
// auxiliary windows before a re-read and reopening them afterwards, the tabs' operations, the
// zoom frame and the placement of sheets. Widget-free: the window reaches it through Host, which
// the document window implements and tests fake.
#pragma once

#include "app/QVDocumentTabs.h"
#include "canvas/QVStandardFrame.h"
#include "document/QVDocumentWindowSide.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QVDocument;
class QVReport;
class QVTabController;
class QVView;

class QVDocumentWindowDelegate
{
public:
    static inline const QString AutoreopenAuxWindowsKey = QStringLiteral("autoreopen_auxwindows");
    // The inspector pane's width, which sheets centred on the rest of the window leave out.
    static constexpr double InspectorWidth = 270;
    // The full-screen options that matter here.
    static constexpr int AutoHideMenuBarOption = 4;
    static constexpr int HideMenuBarOption = 8;

    // The window around the tabs: what only widgets can do.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The plan canvas; none while the window has none.
        virtual QVView *planView() const = 0;
        // The document window, as the selection remembers windows.
        virtual const void *windowIdentity() const = 0;
        virtual void focusPlanView() {}
        virtual void makeWindowKeyAndOrderFront() {}
        // Re-lays out the tab area after the current event.
        virtual void updateTabViewFrame() {}
        // The window closes: the canvas, tab strip and split view stop calling back.
        virtual void detachDelegates() {}
        virtual void endProcessHUD() {}
        // Closes the notes window; false when there is none.
        virtual bool closeNotesWindow() { return false; }
        virtual void setRulersVisible(bool visible) {}
        virtual void inspectorAbortTableEditing() {}
        virtual void inspectorDocumentWillClose() {}
        virtual void inspectorDocumentIsBrowsingVersions() {}
        virtual void inspectorRestoreCurrentDocument() {}
        // Shows the front or side section as a tab, or in a window of its own; true when shown.
        virtual bool showSection(bool front, bool inWindow) { return false; }
        // Opens the report pushed on the reports manager, as a tab or (torn off) a window.
        virtual bool loadReportNib() { return false; }
        // A new controller showing the report in a window of its own; none when it cannot be made.
        virtual std::shared_ptr<QVTabController> makeTornOffReportController() { return nullptr; }
    };

    // The sheets that closing the auxiliary windows cancels, in the order it cancels them.
    enum class Sheet { Database, ColorLibraryEditor, Scale, RulerBlockOptions, KeyEntry, Parameter, TextView, ModelData };
    // The controllers whose sheets sit centred on the window without the inspector.
    enum class SheetKind { Other, ModelData, TextView, Parameter };

    // The geometry the zoom frame is made from (y up, window coordinates as the platform's).
    using ZoomGeometry = QVZoomGeometry;

    QVDocumentWindowDelegate(QVDocument &document, Host &host);
    ~QVDocumentWindowDelegate();
    QVDocumentWindowDelegate(const QVDocumentWindowDelegate &) = delete;
    QVDocumentWindowDelegate &operator=(const QVDocumentWindowDelegate &) = delete;

    QVDocument &document() const { return _doc; }
    QVDocumentTabs &tabs() { return _tabs; }
    const QVDocumentTabs &tabs() const { return _tabs; }

    // Key and main. On this platform the active window is both: activation runs both "became"
    // handlers, deactivation both "resigned" ones.
    void windowDidBecomeMain();
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowDidResignMain();
    void windowDidActivate();
    void windowDidDeactivate();
    void handleWindowDidResignKey();

    // Tears the window half down; a second call only ends the HUD and drops cloud callbacks.
    void windowWillClose();

    // Window > Zoom: the frame that fits the plan canvas, never larger than the one proposed.
    static QRectF windowWillUseStandardFrame(const ZoomGeometry &geometry, const QRectF &proposed);
    // Where a sheet hangs: the proposed rectangle, or for the model-data, text and parameter
    // sheets one whose centre is the inspector's (its x moved, nothing else changed).
    static QRectF windowWillPositionSheet(SheetKind kind, const QRectF &windowFrame, const QRectF &proposed);
    static QRectF rectForSheetCenteredOnInspectorInWindow(const QRectF &rect, const QRectF &windowFrame);
    // Full screen keeps the menu bar reachable by auto-hiding it. The desktop here has no such
    // menu-bar options, so no window asks this.
    static int windowWillUseFullScreenPresentationOptions(int proposed);

    void windowWillEnterVersionBrowser();
    void windowWillExitVersionBrowser();
    void windowDidExitVersionBrowser();

    // "makeKeyFront" with a window: the selected tab's view takes the keyboard when it is in
    // that window.
    void makeKeyAndOrderFrontWindow(const void *window);
    void makeCurrentTabFirstResponder();
    void setSelectionManagerCurrentViewToSelectedTabView();
    void setSelectionManagerCurrentViewToNone();
    void auxWindowBecameKeyOrMain(bool isDocumentWindow);

    // Open sheets register how they are cancelled while they show; none is the same as ended.
    void setOpenSheet(Sheet sheet, std::function<void()> cancel);
    bool hasOpenSheet(Sheet sheet) const;
    // Before a re-read or the version browser: the document has posted "hide_aux_windows" and
    // closed its library windows; cancels the sheets, closes every tab but the plan tab and
    // the notes window.
    void closeAuxiliaryWindows();
    // "restore_aux_windows" of this document.
    void restoreAuxiliaryWindows();
    bool restoreTabs(const QString &tabList);
    bool restoreTabType(const QString &type, qint64 index);
    void updateTabViewFrame();
    // After the model finished a re-read ("restore_from_updated_read").
    void restoreFromUpdatedRead();
    // The zoom read from the file takes over from the one before the re-read; a zoom that was
    // no ratio (0, not finite) is not divided by.
    static void restoreZoomAfterRead(QVView &view, double readZoom, double savedZoom);
    void scriptComplete();
    QString nameForAuxWindowTitle() const;

    // Tabs. The plan tab is identified by the document, the others by their controllers.
    const void *planIdentifier() const;
    void addTabViewItem(QVTabController *controller, const QString &label);
    // A tab whose identifier is not its controller.
    void addTabViewItem(QVTabController *controller, const void *identifier, const QString &label);
    void selectTabViewItemWithIdentifier(const void *identifier);
    bool hasTabWithIdentifier(const void *identifier) const;
    void closeTabViewItemWithIdentifier(const void *identifier);
    // The tab of a label, as the sharing server names tabs: the first in strip order whose label
    // is the text, exactly. Selecting answers false, with nothing changed, when there is none; the
    // identifier of a report or section tab is its controller, none for the plan tab.
    bool selectTabWithLabel(const QString &label);
    QVTabController *identifierForTabWithLabel(const QString &label) const;
    void synchTabViewSelection();
    // The tabs as the document stores them (kind, report, front or side section).
    QList<QVDocumentWindowSide::Tab> windowSideTabs() const;
    // The controller of the selected tab; none for the plan.
    QVTabController *selectedTabController() const;

    // Answers to the tab strip.
    // A dragged tab may drop only in the strip of this document's own window.
    bool shouldDropTabInStripOf(const QVDocumentWindowDelegate *stripOwner) const;
    bool shouldAllowTabToLeave(int index) const;
    // A tab dropped outside any strip becomes a window; true when one was made.
    bool newWindowForTab(int index);
    void didCloseTabViewItem(int index);
    // The user selected a tab on the strip.
    void didSelectTabViewItem(int index);

    // Reports and sections, as the window's commands open them.
    // The report chooser: the document's reports (mode 0) when it has some, else the templates.
    void createReport();
    // The chooser of the report to remove; nothing without reports.
    void removeReport();
    // Before the report goes from the document: the first tab showing it closes; a report in a
    // window of its own is left to its controller.
    void reportWillBeRemoved(const QVReport *report);
    // Shows the report where it is already open, else opens it as a tab or, when marked torn
    // off, in a window of its own; true when it opened one.
    bool showReport(const std::shared_ptr<QVReport> &report);
    // Makes the front or side section current and shows it: in the open section tab or window,
    // else as a tab, or in a window when it was moved to one (always with inWindow).
    void showSection(bool side, bool inWindow);

    // The controllers of the document's report and section tabs and windows, which they keep.
    void addReportController(std::shared_ptr<QVTabController> controller);
    void removeReportController(QVTabController *controller);
    const QList<std::shared_ptr<QVTabController>> &reportControllers() const { return _reportControllers; }

private:
    // The document's flag, set before an application-modal alert: the whole next activation
    // counts for nothing. True (and cleared) when it was set.
    bool consumeIgnore();
    // Tells the controller its tab closes, then removes the tab if it is still there; the index
    // it had, or -1.
    int closeTabOf(QVTabController *controller, const void *identifier);
    QVTabController *controllerAt(int index) const;
    // The tab or window already showing the report; none when it is not open.
    QVTabController *reportControllerOf(const QVReport *report) const;
    // The window a tab's view is in: its own, else the document window.
    const void *windowOf(const QVTabController *controller) const;

    QVDocument &_doc;
    Host &_host;
    QVDocumentTabs _tabs;
    QList<std::pair<Sheet, std::function<void()>>> _openSheets;
    QList<std::shared_ptr<QVTabController>> _reportControllers;
};
