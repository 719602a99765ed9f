// What the document asks of its window side: the document window with its tabs, canvas and
// inspector. A document without a window (headless use, the thumbnailer, tests) has none, and
// every question then has the answer of a document that is not shown.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class QObject;
class QVReport;
class QVShapeView;
class QVTabController;
struct Notification;

class QVDocumentWindowSide
{
public:
    // One tab of the document window, in tab order.
    struct Tab {
        enum Kind { Plan, Report, Section };
        Kind kind = Plan;
        const QVReport *report = nullptr; // a report tab's report
        bool front = false;               // a section tab shows the front section
        QString label;                    // the label on the tab strip
        QVTabController *controller = nullptr; // a report or section tab's controller
    };

    virtual ~QVDocumentWindowSide() = default;

    // The document window's frame on the screen (y up).
    virtual QRectF windowFrame() const = 0;
    // The plan canvas, its frame and its visible rectangle in document points.
    virtual QVShapeView *mainView() const = 0;
    virtual QRectF mainViewBounds() const = 0;
    virtual QRectF documentVisibleRect() const = 0;
    virtual QList<Tab> tabs() const = 0;
    virtual int selectedTabIndex() const = 0;
    virtual void selectTabAtIndex(int index) = 0;
    // None when no tab is selected.
    std::optional<Tab> selectedTab() const
    {
        const QList<Tab> list = tabs();
        const int index = selectedTabIndex();
        if (index < 0 || index >= list.size())
            return std::nullopt;
        return list.at(index);
    }
    // JPEG data of the plan view's page, or of the selected tab's view; none when no image
    // can be made.
    virtual std::optional<QByteArray> planPreviewDataWithQuality(double quality) const = 0;
    virtual std::optional<QByteArray> selectedTabPreviewDataWithQuality(double quality) const = 0;

    virtual void refreshAllViews() = 0;
    // The inspector shows the changed document info.
    virtual void inspectorDocumentInfoChanged() {}
    virtual void setupPrintInfoForUnknownPageRange() {}
    virtual void saveDocument() {}
    virtual void auxWindowBecameKeyOrMain(bool isDocumentWindow) {}
    // Opens (or shows) the notes window.
    virtual void showNotesWindow() {}
    // Closes the report and section tabs and the notes window before a revert; the document
    // has already asked its library windows to hide.
    virtual void closeAuxiliaryWindows() {}
    // The tool palette's current tool (a QVToolDefaults::ToolType), 0 for the arrow.
    virtual int currentToolType() const { return 0; }
    // The inspector shows the current tools' defaults again.
    virtual void inspectorSetupWithDefault() {}

    // Handlers of the notifications the document observes.
    virtual void makeKeyAndOrderFrontWindow(const Notification &notification) {}
    virtual void zoomWasChanged() {}
    virtual void restoreAuxiliaryWindows() {}
    // Restores rulers, zoom and auxiliary windows after the model finished a re-read.
    virtual void restoreFromUpdatedRead() {}
    // The document's change count changed outside the window's own commands (an autosave in
    // place saved it): the edited mark follows.
    virtual void changeMarkChanged() {}
    virtual void scriptComplete() {}

    // Page size, ruler units and flip.
    // The plan canvas takes the page size.
    virtual void setMainViewFrameSize(QSizeF size) {}
    // The rulers follow the world space's unit, origin and flip.
    virtual void setupRulers() {}
    // The canvas is installed again in its scroll view and becomes the first responder.
    virtual void reinstallMainView() {}

    // ---- The document window: zoom, scrolling and the progress panel ----
    // The zoom of the view that holds the selection becomes the saved zoom (plan canvas) or
    // goes to the section view; "layerChange" is queued. False when no window takes it.
    virtual bool setZoom(double zoom) { return false; }
    // The saved zoom of the plan canvas; 1 without a window.
    virtual double zoom() const { return 1.0; }
    // Scrolls the plan canvas as a saved visible rectangle says: a valid non-empty rectangle is
    // scrolled into view, else a valid origin becomes the visible origin, else nothing moves.
    virtual void scrollToVisibleRect(const QRectF &rect) {}
    // The small progress panel of long work; nested begins show one panel, the first end closes
    // it. End may be called from any thread.
    virtual void beginProcessHUD() {}
    virtual void endProcessHUD() {}
    // Empties the shared message window before a build that reports into it.
    virtual void clearMessageLog() {}
    // Prepares the freshly built window once (size, frame, flip, rulers, zoom, scroll position).
    virtual void initialDocumentSetup() {}
    // The window the document's sheets and alerts belong to; none without a window.
    virtual QObject *sheetWindow() const { return nullptr; }
    // Which point the canvas's next click sets (0 none to 4).
    virtual void setClickSetsPoint(int mode) {}

    // Key-entry and database sheets: the inspector rebuilds its list of instrument types.
    virtual void inspectorSetupSymbols() {}
    // The key's list selected a row: the inspector chooses that instrument type.
    virtual void inspectorSymbolSelectionDidChangeToIndex(qint64 index) {}

    // ---- Report and section tabs, identified by their controllers ----
    // A tab found by its label: the first in strip order whose label is the text, exactly.
    // Selects it; false, with nothing changed, when no tab has the label.
    virtual bool selectTabWithLabel(const QString &label) { return false; }
    // Its identifier as a controller: a report or section tab's; none for the plan tab (which the
    // document identifies) and when no tab has the label.
    virtual QVTabController *identifierForTabWithLabel(const QString &label) const { return nullptr; }
    // Appends the tab, selects it and gives it a close button.
    virtual void addTabViewItem(QVTabController *controller, const QString &label) {}
    virtual void selectTabViewItemWithIdentifier(const void *identifier) {}
    virtual bool hasTabWithIdentifier(const void *identifier) const { return false; }
    // Nothing when no tab has it.
    virtual void closeTabViewItemWithIdentifier(const void *identifier) {}
    virtual void setTabLabel(const void *identifier, const QString &label) {}
    // A report or section controller whose tab or window ended; the window side lets it go.
    virtual void removeReportController(QVTabController *controller) {}
    // Brings the report's open tab or window forward, else opens it as a tab or, when marked torn
    // off, in a window of its own; true when it opened one.
    virtual bool showReport(const std::shared_ptr<QVReport> &report) { return false; }
    // Before the report leaves the document: the tab showing it closes.
    virtual void reportWillBeRemoved(const QVReport *report) {}
    // The display name without its extension, for the titles of report and section windows.
    virtual QString nameForAuxWindowTitle() const { return {}; }
    // Opens a file the user exported (a section's PDF) in the desktop's viewer.
    virtual void openExportedFile(const QString &path) {}
};
