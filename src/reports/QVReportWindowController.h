// The controller of one report shown as a tab of the document window or in a window of its own.
// It takes the report pushed on the document's reports manager; its table and window are a
// Surface that the widgets side makes (none headless). It keeps the report current (tab selected,
// window made key, undo or redo of its document, page layout ended; a selection change only while
// torn off and not key), carries the selection between rows and plot both ways, grows the row
// being edited with its line feeds, performs and validates the report commands, and answers the
// sharing server's requests for its report. "documentClose" and "hide_aux_windows" of its
// document close its tab or window.
#pragma once

#include "document/QVAuxTabController.h"
#include "document/QVReport.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QMap>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QVDocument;
class QVReportOptionsSheetController;
class QVSharingConnection;

class QVReportWindowController : public QVAuxTabController
{
public:
    // The report's table, in a tab page or a window.
    class Surface
    {
    public:
        virtual ~Surface() = default;
        // Shows the report in the table (its columns and row height) and makes the table the
        // report's, so that the report lays its rows out by the table's pages; builds no rows.
        virtual void showReport(QVReport *report) {}
        // The table the report is shown in; none headless.
        virtual const QVReportTable *reportTable() const { return nullptr; }
        // The report's columns, rows and row heights again.
        virtual void reloadTable() = 0;
        virtual void makeTableFirstResponder() {}
        // The report's own window; none while it is a tab page.
        virtual const void *windowIdentity() const { return nullptr; }
        virtual void showWindow() {}
        virtual void makeKeyAndOrderFront() {}
        virtual bool isKeyWindow() const { return false; }
        // The own window's title and frame (empty for a tab page).
        virtual void setTitle(const QString &title) {}
        virtual QRectF windowFrame() const { return {}; }
        virtual void setWindowFrame(const QRectF &frame) {}
        // Closes the own window, which tells the controller windowWillClose.
        virtual void closeWindow() {}
        // Table rows: none selected; exactly these, the first scrolled into view.
        virtual void deselectAllRows() {}
        virtual void selectRows(const QList<qint64> &rows) {}
        // The selected table columns, in column order.
        virtual QList<qint64> selectedColumns() const { return {}; }
        // Ends an edit in place without keeping it.
        virtual void abortEditing() {}
        // The edited row's height changed; the table lays its rows out again.
        virtual void noteHeightOfRowChanged(qint64 row) {}
        // The focus ring follows the controller's focus frame.
        virtual void noteFocusRingMaskChanged() {}
        // The width of the table's vertical scroller while it shows one, else 0.
        virtual double verticalScrollerWidth() const { return 0; }
        // What the controller's panels are attached to; none headless.
        virtual QObject *dialogWindow() const { return nullptr; }
        // The controller lets go of it: the widgets go once the current event is done.
        virtual void dispose() = 0;
    };
    using SurfaceMaker = std::function<Surface *(QVReportWindowController &controller, bool tornOff)>;
    // The widgets side registers how tables and windows are made.
    static void setSurfaceMaker(SurfaceMaker maker);
    // Whether the application is quitting; a selection change then rebuilds nothing.
    static void setTerminatingQuery(std::function<bool()> query);
    // Opens the options sheet on the controller; none registered: the command is disabled.
    using OptionsSheetRunner = std::function<void(QVReportWindowController &controller)>;
    static void setOptionsSheetRunner(OptionsSheetRunner runner);

    // Takes the report pushed on the document's reports manager (none when nothing was pushed):
    // a tab adds itself to the document window, a torn-off controller shows its window at the
    // report's stored frame fitted onto the screen.
    static std::shared_ptr<QVReportWindowController> initWithDocument(QVDocument &document);
    ~QVReportWindowController() override;

    QVReport *report() const override { return _report.get(); }
    const QVReportRef &sharedReport() const { return _report; }
    Surface *surface() const { return _surface; }
    // Keeps the report, ties it to the document and shows it in the table, which the report then
    // lays its rows out by; builds no rows: the caller reloads.
    void setReport(const QVReportRef &report);
    // A torn-off window: "<document>-<title>", or the localized "Report" without a report.
    QString windowTitle() const;
    // The tab's label or the window's title, as the report's title says now.
    void setWindowTitle();

    // QVTabController
    Kind tabKind() const override { return Kind::Report; }
    // The report's title ("Report N" for an untitled one).
    QString tabLabel() const override;
    void tabClosed() override;
    // Reloads, then selects the rows of the plot's selected instruments and positions.
    void tabSelected() override;
    void reload() override;
    void makeViewFirstResponder() override;
    const void *viewWindow() const override;
    void showWindow() override;
    // File > Save To...: the export panel, opening on plain text in the Desktop folder (else the
    // home folder) with the report's title as the name; OK writes through the report's
    // saveToFile, which picks the form by the extension.
    void saveDocumentTo() override;

    // ---- Selection both ways ----
    // The table's selection changed: the plot selects the selected rows' instruments and
    // positions (a channel row its instrument), with one "selectionChange"; without a selected
    // row the plot's selection stays.
    void tableViewSelectionDidChange();
    // Selects the rows of the plot's selected instruments and positions, scrolling to the first.
    void synchWithDocumentSelection();

    // ---- Editing in place ----
    bool shouldEditTableColumn(const QString &key, qint64 row) const;
    void controlTextDidBeginEditing(qint64 row);
    // The editor's text changed: the edited row takes rowHeight × (n + 1) + 2n for n line feeds;
    // answers that height, and the editor's frame becomes the focus frame.
    double controlTextDidChange(const QString &text, const QRectF &editorFrame);
    void controlTextDidEndEditing();
    bool editingStarted() const { return _editingRow >= 0; }
    // The height of the row: the report's, except the edited row's while it grows.
    double heightOfRow(qint64 row) const;
    const QRectF &focusFrame() const { return _focusFrame; }
    void setFocusFrame(const QRectF &frame);

    // ---- Commands ----
    // A menu item's state: enabled, a title to show (none keeps it) and a check mark.
    struct MenuState {
        bool enabled = true;
        QString title;
        std::optional<bool> checked;
    };
    // The report actions the controller takes for its tab ("toggleRightEdgeLine:", the
    // alignments, "changeFont:", the column and page-break commands, "showReportOptions:",
    // "copy:"); a torn-off window also takes "runPageLayout:", "printDocument:" and
    // "saveDocumentTo:".
    static const QStringList &reportActions();
    static const QStringList &windowActions();
    bool respondsToAction(const QString &action) const;
    void performAction(const QString &action);
    MenuState validateMenuItem(const QString &action) const;

    void toggleRightEdgeLine();
    void toggleAlternatingBackground();
    // 0 left, 1 right, 2 centre, for every selected column in column order.
    void setAlignment(int alignment);
    // Every selected column's font through the font manager's conversion.
    void changeFont();
    // Opens the options sheet through the registered runner; on its tab for new reports when the
    // report was just made by type.
    void showReportOptions();
    // The sheet's controller as it loads, and its end: the title again and a reload.
    void setQVReportOptionsSheetController(QVReportOptionsSheetController *controller);
    void didEndReportOptionsSheet(QVReportOptionsSheetController *controller);
    QVReportOptionsSheetController *optionsController() const { return _optionsController; }
    // The page-layout panel on the report's page set-up; accepted or not, the margins are then
    // at least what the border needs, and the report reloads.
    void runPageLayout();
    // Prints the report's pages with its own page set-up, no row selected.
    void printDocument();
    // The torn-off window's zoom: the offered frame no wider than the printed page, 2 points and
    // the vertical scroller.
    QRectF windowWillUseStandardFrame(const QRectF &defaultFrame) const;

    // ---- Sharing ----
    // The report's page for the request path: ".data", ".jshtml" or the HTML page.
    void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection, const QString &path);
    // A kind that answers posts gets them; any other answers "Resource Not Found".
    void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &path,
                                                    const QMap<QString, QString> &args);

    // ---- The export panel ----
    // The pop-up: 0 "qvreport", 1 "qvxreport", 2 "txt", 3 "csv", 4 "html", 5 "asc", any other
    // "qvreport".
    static QString fileTypeForIndex(qint64 index);
    static void setFileTypeUsingIndex(SavePanelRequest &request, qint64 index);
    SavePanelRequest initSavePanelWithTypeIndexSelected(qint64 index) const;
    static QString exportFolder();
    void savePanelReturnedOK(const SavePanelResult &result);

    // A report in a window of its own joins the windows the sharing server serves.
    void joinSharedWindows();

    // ---- The surface's notices ----
    void surfaceDestroyed() { _surface = nullptr; }
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowDidBecomeMain();
    // Stores the frame in the report and clears its torn-off mark, then closes.
    void windowWillClose();

private:
    QVReportWindowController(QVDocument &document, bool tornOff);
    void observe();
    // Takes the report off this controller's table; a table another controller has given it
    // since (the window a tab was torn off into) stays, and the report stays shown there.
    void releaseReportTable();
    // "documentClose" and "hide_aux_windows": the tab or window closes.
    void documentWillClose();
    void selectionStatusChange(const Notification &notification);

    QVReportRef _report;
    Surface *_surface = nullptr;
    qint64 _editingRow = -1;
    double _editingHeight = 0;
    QRectF _focusFrame;
    // Set while the table takes the plot's selection, which is then not sent back.
    bool _synchingSelection = false;
    QVReportOptionsSheetController *_optionsController = nullptr;
    bool _optionsForNewReport = false;
};
