/*
 * Runs one report's window or tab: it takes the next pending report from the document, gives it a
 * surface to show its rows on, and ties both to the plot. Plot changes, undo and tab selection
 * lead to reload, where the report gathers its rows before the surface redraws them; row
 * selections travel between table and plot in both directions. Menu commands pass through
 * validateMenuItem and then performAction, which hands them to the report, a dialog or
 * QVReportPages. The surface may be missing, so the methods check it before use. Both ways of
 * closing, as a window or as a tab, end in tabClosed, which gives the table back before the
 * surface is disposed.
 */
#include "reports/QVReportWindowController.h"

#include "document/QVSharedWindows.h"

#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVReportTable.h"
#include "document/QVSharingConnection.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLight.h"
#include "platform/FontManager.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "positions/QVPosition.h"
#include "reports/QVLightListReport.h"
#include "reports/QVMultiChannelReportRow.h"
#include "reports/QVReportColumnCommands.h"
#include "reports/QVReportOptionsSheetController.h"
#include "reports/QVReportPages.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
// Registrations made once by the program, like the document's makers.
QVReportWindowController::SurfaceMaker &surfaceMaker()
{
    // A static inside a function is built on the first call, so a registration works however early
    // in the program's start it is made. Until then the maker is empty and controllers run without
    // a surface.
    static QVReportWindowController::SurfaceMaker maker;
    return maker;
}

std::function<bool()> &terminatingQuery()
{
    // Left empty, the query counts as "not terminating".
    static std::function<bool()> query;
    return query;
}

QVReportWindowController::OptionsSheetRunner &optionsSheetRunner()
{
    // While this is empty, validateMenuItem disables the options command and a new report opens
    // without its sheet.
    static QVReportWindowController::OptionsSheetRunner runner;
    return runner;
}

// The kinds that implement the column and page-break commands.
QVReportColumnCommands *columnCommands(QVReport *report)
{
    // The cast gives null for a null report as well as for a kind without these commands, so
    // callers can test and use the same result.
    return dynamic_cast<QVReportColumnCommands *>(report);
}

QVLightListReport *pageBreakCommands(QVReport *report)
{
    // Page breaks exist for light list reports only; any other kind gives null here and its
    // page-break items are disabled.
    return dynamic_cast<QVLightListReport *>(report);
}
} // namespace

void QVReportWindowController::setSurfaceMaker(SurfaceMaker maker)
{
    surfaceMaker() = std::move(maker);
    // The reset empties the registration again, so a maker does not outlast the shared state it
    // was registered with.
    SharedState::addReset(&surfaceMaker(), [] { surfaceMaker() = {}; });
}

void QVReportWindowController::setTerminatingQuery(std::function<bool()> query)
{
    terminatingQuery() = std::move(query);
}

void QVReportWindowController::setOptionsSheetRunner(OptionsSheetRunner runner)
{
    optionsSheetRunner() = std::move(runner);
    SharedState::addReset(&optionsSheetRunner(), [] { optionsSheetRunner() = {}; });
}

QVReportWindowController::QVReportWindowController(QVDocument &document, bool tornOff)
    : QVAuxTabController(document, tornOff)
{
}

// Returns null when no report is pending. Otherwise the order matters: the surface must exist
// before setReport, which shows the report on it, and the observers are in place before the first
// reload.
std::shared_ptr<QVReportWindowController> QVReportWindowController::initWithDocument(QVDocument &document)
{
    // Read before the pop, which takes away the report this flag belongs to; the constructor needs
    // it.
    const bool tornOff = document.reports()->peekReportTornOff();
    QVReportRef report = document.reports()->popReport();
    if (!report)
        return nullptr;
    std::shared_ptr<QVReportWindowController> controller(new QVReportWindowController(document, tornOff));
    if (const SurfaceMaker &maker = surfaceMaker())
        controller->_surface = maker(*controller, tornOff);
    controller->observe();
    controller->setReport(report);
    if (tornOff) {
        controller->joinSharedWindows();
        controller->reload();
        // The stored frame, moved onto the screen when it lies outside it.
        const QRectF frame = report->wFrameRect();
        // An empty stored frame means none was kept, and the window stays where its surface put
        // it.
        if (controller->_surface && !frame.isEmpty() && isValidNonEmptyRect(frame))
            controller->_surface->setWindowFrame(insureRectFitsScreen(frame));
        controller->showWindow();
    } else if (QVDocumentWindowSide *window = document.windowSide()) {
        // Selecting the new tab reloads it.
        window->addTabViewItem(controller.get(), controller->tabLabel());
    } else {
        controller->reload();
    }
    // A report just made by type opens with its options, on the next turn: the sheet runs its
    // own loop, and the caller must have kept the controller before the document can close in it.
    if (document.reports()->popShouldShowNewOptions() && optionsSheetRunner()) {
        // Set before the sheet is run, because setQVReportOptionsSheetController reads it to
        // choose the mode for new reports. The request was popped before the runner was tested, so
        // it is used up even when no runner is registered.
        controller->_optionsForNewReport = true;
        // The weak pointer keeps the waiting call from prolonging the controller's life: if the
        // controller is gone by the next turn, nothing opens.
        RunLoop::performOnMain([weak = std::weak_ptr<QVReportWindowController>(controller)] {
            if (const auto held = weak.lock())
                held->showReportOptions();
        });
    }
    return controller;
}

QVReportWindowController::~QVReportWindowController()
{
    // Leaving comes first so that no sharing request reaches a controller being destroyed, and
    // observing stops before the surface goes. After a normal close tabClosed has already emptied
    // _surface, so it is not disposed twice.
    QVSharedWindows::leave(this);
    stopObserving();
    if (_surface)
        _surface->dispose();
}

void QVReportWindowController::joinSharedWindows()
{
    // Served while the window is open, by the answers the application registered; addressed by
    // the window's title.
    QVSharedWindows::Entry entry = QVSharedWindows::reportWindowEntry(*this);
    // The title is worked out at each request and so follows a renamed report. The raw pointer is
    // valid because tabClosed and the destructor both leave the shared windows.
    entry.title = [this] { return windowTitle(); };
    QVSharedWindows::join(this, std::move(entry));
}

void QVReportWindowController::setReport(const QVReportRef &report)
{
    _report = report;
    if (!_report)
        return;
    // Document and torn-off state are set before the title and the surface, so that whatever those
    // ask of the report is answered for this document and this kind of window.
    _report->setDocument(_doc);
    _report->setTornOff(_tornOff);
    setWindowTitle();
    // The table before any row: the lists fill their pages by its page height.
    if (_surface)
        _surface->showReport(_report.get());
    _report->setShowFlag(true);
}

// Detaches the report from this controller's table only. If the report already has a table
// belonging to another surface, both table and show flag are left alone, since the report is still
// shown there. It must run while _surface is set; without a surface, a report that has a table is
// not touched.
void QVReportWindowController::releaseReportTable()
{
    if (!_report)
        return;
    const QVReportTable *own = _surface ? _surface->reportTable() : nullptr;
    if (_report->table() && _report->table() != own)
        return;
    _report->setTable(nullptr);
    _report->setShowFlag(false);
}

QString QVReportWindowController::tabLabel() const
{
    const QString title = _report ? _report->title() : QString();
    if (!title.isEmpty())
        return title;
    // An untitled report is named by its place in the document's list, counted from 1: index 2
    // gives "Report 3". A report that is not in the list, or a missing document, gives "Report 1".
    const qint64 index = _doc ? _doc->reports()->indexOfReport(_report.get()) : -1;
    const bool listed = _doc && index >= 0 && index < _doc->reports()->numberOfReports();
    return QStringLiteral("Report %1").arg(listed ? index + 1 : 1);
}

QString QVReportWindowController::windowTitle() const
{
    return _report ? auxWindowTitle(tabLabel()) : Strings::localized(QStringLiteral("Report"));
}

void QVReportWindowController::setWindowTitle()
{
    // A torn-off report names its window, a docked one its tab; with neither surface nor document
    // window there is nothing to name.
    if (_tornOff) {
        if (_surface)
            _surface->setTitle(windowTitle());
    } else if (QVDocumentWindowSide *window = windowSide()) {
        window->setTabLabel(static_cast<QVTabController *>(this), tabLabel());
    }
}

// The handlers capture this, so the destructor's stopObserving must run before the object goes.
// The base class's observe is called by its qualified name because this method, having the same
// name, hides it.
void QVReportWindowController::observe()
{
    const void *object = _doc->notificationObject();
    for (const QString &name :
         {QVDocument::DocumentCloseNotification, QVDocument::HideAuxWindowsNotification})
        QVAuxTabController::observe(name, object, [this](const Notification &) { documentWillClose(); });
    // Registered without a sender, so selectionStatusChange itself checks that the notice comes
    // from this document.
    QVAuxTabController::observe(QVDocumentSelection::SelectionChangeNotification, nullptr,
                                [this](const Notification &n) { selectionStatusChange(n); });
    QVAuxTabController::observe(QVDocumentSelection::MakeKeyFrontNotification, nullptr,
                                [this](const Notification &n) {
                                    // The notice's object names the window to raise; each
                                    // controller compares it with its own, so just the matching
                                    // window comes forward.
                                    if (_surface && n.object && n.object == _surface->windowIdentity())
                                        _surface->makeKeyAndOrderFront();
                                });
    // Undo and redo of the document's own undo manager; another's are no concern of this report.
    for (const QString &name :
         {UndoManager::DidUndoChangeNotification, UndoManager::DidRedoChangeNotification})
        QVAuxTabController::observe(name, nullptr, [this](const Notification &n) {
            // The null test keeps a notice without a sender from matching a document whose undo
            // manager is null.
            if (_doc && n.object && n.object == _doc->undoManager())
                reload();
        });
}

void QVReportWindowController::selectionStatusChange(const Notification &notification)
{
    // A tab, or the window the user works in, is current already; a torn-off window behind
    // follows the plot.
    if (!_tornOff || !_doc || !notification.object || notification.object != _doc->notificationObject())
        return;
    if (_surface && _surface->isKeyWindow())
        return;
    // Rows are not gathered again while the program is quitting.
    if (terminatingQuery() && terminatingQuery()())
        return;
    reload();
}

// Observed for two notifications, closing the document and hiding its auxiliary windows, so it can
// arrive twice; the second time isClosed ends it.
void QVReportWindowController::documentWillClose()
{
    if (isClosed())
        return;
    if (_tornOff) {
        // Closing the window runs windowWillClose, which ends the controller.
        if (_surface)
            _surface->closeWindow();
        // Called directly as well, so that a controller without a surface also ends. When closing
        // the window has already run it, isClosed makes this second call return at once.
        windowWillClose();
    } else {
        if (QVDocumentWindowSide *window = windowSide())
            window->closeTabViewItemWithIdentifier(static_cast<QVTabController *>(this));
        // Likewise for a tab: with no document window to close the tab, the controller is still
        // ended, and tabClosed lets just one closing through.
        tabClosed();
    }
}

void QVReportWindowController::reload()
{
    if (isClosed())
        return;
    // The kinds built from the plot gather their rows again (and a kind whose columns follow the
    // data fits them).
    if (_report)
        _report->reloadReportWithTableView(_report->table());
    if (_surface)
        _surface->reloadTable();
}

void QVReportWindowController::tabSelected()
{
    // The rows must be rebuilt first: synchWithDocumentSelection selects by row index, and indexes
    // taken from the old rows could point at other objects afterwards.
    reload();
    synchWithDocumentSelection();
}

void QVReportWindowController::makeViewFirstResponder()
{
    if (_surface)
        _surface->makeTableFirstResponder();
}

const void *QVReportWindowController::viewWindow() const
{
    return _surface ? _surface->windowIdentity() : nullptr;
}

void QVReportWindowController::showWindow()
{
    showTabOrWindow([this] {
        if (_surface)
            _surface->showWindow();
    });
}

void QVReportWindowController::tabClosed()
{
    // Closing can be reached from the window, the tab and the document's notices; only the call
    // that begins it goes on.
    if (!beginClosing())
        return;
    QVSharedWindows::leave(this);
    // An open options sheet ends as Done ends it.
    if (QVReportOptionsSheetController *options = _optionsController) {
        // The local pointer is needed because ending the sheet can come back through
        // didEndReportOptionsSheet, which clears the member before reportControllerClosed is
        // called.
        options->doneClicked();
        options->reportControllerClosed();
        _optionsController = nullptr;
    }
    // Must come before the surface is taken out of the member: releaseReportTable compares the
    // report's table with the surface's own, and without a surface it would leave the report
    // holding a table about to be disposed.
    releaseReportTable();
    // The member is emptied before dispose, so a notice the surface sends while going finds no
    // surface to call.
    if (Surface *surface = std::exchange(_surface, nullptr))
        surface->dispose();
    leaveDocumentWindow();
}

// ---- Selection both ways ----

namespace
{
// The plot object a row stands for: an instrument or a position, a channel row's instrument.
std::shared_ptr<QVShape> selectableObjectOfRow(const QVReportRowRef &row)
{
    // Several channel rows can share one instrument; selecting any of them selects that instrument
    // in the plot.
    if (const auto channel = std::dynamic_pointer_cast<QVMultiChannelReportRow>(row))
        return channel->light();
    const std::shared_ptr<QVShape> shape = std::dynamic_pointer_cast<QVShape>(row);
    if (shape && (dynamic_cast<QVLight *>(shape.get()) || dynamic_cast<QVPosition *>(shape.get())))
        return shape;
    // Other rows, a null row among them, stand for nothing in the plot and are skipped by the
    // caller.
    return nullptr;
}
} // namespace

// Carries the table's selection to the plot. It does nothing while synchWithDocumentSelection is
// changing the table, which would otherwise send the plot's own selection back to it.
void QVReportWindowController::tableViewSelectionDidChange()
{
    if (_synchingSelection || !_report || !_doc)
        return;
    const QVReportTable *table = _report->table();
    if (!table)
        return;
    // The font panel shows the selected column's font (the table's, as changeFont starts from,
    // for a column without one).
    const qint64 column = table->selectedColumn();
    if (column >= 0 && column < _report->columns().size())
        FontManager::sharedFontManager().setSelectedFont(
            _report->columns().at(column)->font().value_or(QFont()), false);
    QList<qint64> rows = table->selectedRowIndexes();
    // Clearing the table's selection leaves the plot's selection as it is.
    if (rows.isEmpty())
        return;
    // Objects are selected from the top row down, whatever order the table lists them in: rows 7,
    // 2, 5 are visited as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    QVDocumentSelection *selection = _doc->selectionManager();
    if (!selection)
        return;
    // Cleared without a notice, and selectionChange is sent once at the end, so observers see one
    // change and not a passing empty selection. If none of the rows stands for a plot object, the
    // plot ends with nothing selected.
    selection->deselectAllSendChange(false);
    for (const qint64 index : std::as_const(rows))
        if (const std::shared_ptr<QVShape> object = selectableObjectOfRow(_report->rowAtIndex(index)))
            selection->selectObject(object);
    selection->selectionChange();
}

void QVReportWindowController::synchWithDocumentSelection()
{
    if (!_report || !_doc || !_surface)
        return;
    const QVDocumentSelection *selection = _doc->selectionManager();
    QList<qint64> rows;
    if (selection && selection->selectionCount() != 0) {
        const QList<QVReportRowRef> &all = _report->rows();
        for (qint64 i = 0; i < all.size(); ++i) {
            // Channel rows are not matched back.
            const std::shared_ptr<QVShape> shape = std::dynamic_pointer_cast<QVShape>(all.at(i));
            if (shape && (dynamic_cast<QVLight *>(shape.get()) || dynamic_cast<QVPosition *>(shape.get())) &&
                selection->objectIsSelected(shape.get()))
                rows.append(i);
        }
    }
    // The flag is up for both calls, since each may report a changed table selection. Without it
    // the plot would be reduced to the objects that have a row in this report.
    _synchingSelection = true;
    _surface->deselectAllRows();
    if (!rows.isEmpty())
        _surface->selectRows(rows);
    _synchingSelection = false;
}

// ---- Editing in place ----

bool QVReportWindowController::shouldEditTableColumn(const QString &key, qint64 row) const
{
    return _report && _report->shouldEditTableColumn(key, row);
}

void QVReportWindowController::controlTextDidBeginEditing(qint64 row)
{
    _editingRow = row;
    // Zero means nothing has been typed yet, and heightOfRow goes on giving the report's own
    // height for the row.
    _editingHeight = 0;
}

double QVReportWindowController::controlTextDidChange(const QString &text, const QRectF &editorFrame)
{
    if (_editingRow < 0 || !_report)
        return 0;
    const int lines = countNewlinesInString(text);
    // One line height for each line, plus 2 points between neighbouring lines. With a line height
    // of 14 and two line feeds in the text: 14 * 3 + 2 * 2 = 46.
    _editingHeight = _report->lineHeight() * (lines + 1) + 2.0 * lines;
    // Sent after _editingHeight is set, because the table answers by asking heightOfRow, which
    // must already give the new height.
    if (_surface)
        _surface->noteHeightOfRowChanged(_editingRow);
    QRectF frame = editorFrame;
    frame.setHeight(_editingHeight);
    setFocusFrame(frame);
    return _editingHeight;
}

void QVReportWindowController::controlTextDidEndEditing()
{
    // The row is forgotten before the table is told, so heightOfRow falls back to the report's
    // height. An end without a begin leaves -1 and notes no row.
    const qint64 row = std::exchange(_editingRow, -1);
    _editingHeight = 0;
    setFocusFrame(QRectF());
    if (row >= 0 && _surface)
        _surface->noteHeightOfRowChanged(row);
}

double QVReportWindowController::heightOfRow(qint64 row) const
{
    // The row being edited takes the height of the text typed so far; the report learns of that
    // text only when the edit is done.
    if (row == _editingRow && _editingHeight > 0)
        return _editingHeight;
    return _report ? _report->heightForRow(row) : 0;
}

// An empty rectangle removes the focus ring, as the end of an edit does.
void QVReportWindowController::setFocusFrame(const QRectF &frame)
{
    _focusFrame = frame;
    if (_surface)
        _surface->noteFocusRingMaskChanged();
}

// ---- Commands ----

const QStringList &QVReportWindowController::reportActions()
{
    static const QStringList actions = {QStringLiteral("toggleRightEdgeLine:"),
                                        QStringLiteral("toggleAlternatingBackground:"),
                                        QStringLiteral("alignLeft:"),
                                        QStringLiteral("alignCenter:"),
                                        QStringLiteral("alignRight:"),
                                        QStringLiteral("changeFont:"),
                                        QStringLiteral("addReportColumn:"),
                                        QStringLiteral("deleteColumn:"),
                                        QStringLiteral("addReportPageBreak:"),
                                        QStringLiteral("removeReportPageBreak:"),
                                        QStringLiteral("removeAllReportPageBreaks:"),
                                        QStringLiteral("showReportOptions:"),
                                        QStringLiteral("copy:")};
    return actions;
}

const QStringList &QVReportWindowController::windowActions()
{
    static const QStringList actions = {QStringLiteral("runPageLayout:"), QStringLiteral("printDocument:"),
                                        QStringLiteral("saveDocumentTo:")};
    return actions;
}

bool QVReportWindowController::respondsToAction(const QString &action) const
{
    // Page set-up, printing and saving are answered for a torn-off window only; in a tab this
    // controller declines them.
    return reportActions().contains(action) || (_tornOff && windowActions().contains(action));
}

void QVReportWindowController::performAction(const QString &action)
{
    // Validating here also protects the casts below: a column or page-break action is enabled only
    // where columnCommands or pageBreakCommands is not null, so their results are used without
    // another test. An action added to the chain needs the same care in validateMenuItem.
    if (!_report || isClosed() || !validateMenuItem(action).enabled)
        return;
    if (action == QLatin1String("toggleRightEdgeLine:"))
        toggleRightEdgeLine();
    else if (action == QLatin1String("toggleAlternatingBackground:"))
        toggleAlternatingBackground();
    else if (action == QLatin1String("alignLeft:"))
        setAlignment(0);
    else if (action == QLatin1String("alignCenter:"))
        setAlignment(2);
    else if (action == QLatin1String("alignRight:"))
        setAlignment(1);
    else if (action == QLatin1String("changeFont:"))
        changeFont();
    else if (action == QLatin1String("addReportColumn:"))
        columnCommands(_report.get())->addColumn();
    else if (action == QLatin1String("deleteColumn:"))
        columnCommands(_report.get())->deleteColumn();
    else if (action == QLatin1String("addReportPageBreak:"))
        pageBreakCommands(_report.get())->addPageBreak();
    else if (action == QLatin1String("removeReportPageBreak:"))
        pageBreakCommands(_report.get())->removePageBreak();
    else if (action == QLatin1String("removeAllReportPageBreaks:"))
        pageBreakCommands(_report.get())->removeAllPageBreaks();
    else if (action == QLatin1String("showReportOptions:"))
        showReportOptions();
    else if (action == QLatin1String("copy:"))
        _report->copy(nullptr);
    else if (action == QLatin1String("runPageLayout:"))
        runPageLayout();
    else if (action == QLatin1String("printDocument:"))
        printDocument();
    else if (action == QLatin1String("saveDocumentTo:"))
        saveDocumentTo();
}

// Works out whether an item is enabled, its title and its check mark from the report and the
// selection. Actions without a case here keep the defaults of MenuState.
QVReportWindowController::MenuState QVReportWindowController::validateMenuItem(const QString &action) const
{
    MenuState state;
    QVReport *report = _report.get();
    if (!report || isClosed()) {
        state.enabled = false;
        return state;
    }
    const QVReportTable *table = report->table();
    const bool rowSelected = table && !table->selectedRowIndexes().isEmpty();
    // With a surface every selected column counts; without one, the table's single selected
    // column, where a negative index means none.
    const bool columnSelected =
        _surface ? !_surface->selectedColumns().isEmpty() : table && table->selectedColumn() >= 0;
    if (action == QLatin1String("addReportColumn:"))
        state.enabled = columnCommands(report) != nullptr;
    else if (action == QLatin1String("deleteColumn:"))
        state.enabled = columnCommands(report) && columnSelected;
    else if (action == QLatin1String("addReportPageBreak:") ||
             action == QLatin1String("removeReportPageBreak:") ||
             action == QLatin1String("removeAllReportPageBreaks:"))
        state.enabled = pageBreakCommands(report) && rowSelected;
    else if (action == QLatin1String("toggleRightEdgeLine:"))
        state.title = Strings::localized(report->hideRightEdgeLine() ? QStringLiteral("show_page_guide")
                                                                     : QStringLiteral("hide_page_guide"));
    else if (action == QLatin1String("toggleAlternatingBackground:"))
        state.checked = report->alternatingBackground();
    else if (action == QLatin1String("alignLeft:") || action == QLatin1String("alignCenter:") ||
             action == QLatin1String("alignRight:") || action == QLatin1String("changeFont:"))
        state.enabled = columnSelected;
    else if (action == QLatin1String("showReportOptions:"))
        state.enabled = bool(optionsSheetRunner());
    else if (action == QLatin1String("copy:"))
        state.enabled = rowSelected;
    return state;
}

void QVReportWindowController::toggleRightEdgeLine()
{
    if (_report)
        _report->toggleRightEdgeLine();
}

void QVReportWindowController::toggleAlternatingBackground()
{
    if (!_report)
        return;
    _report->toggleAlternatingBackground();
    // A list picks its shaded rows as it builds them: shown at once, not at the next reload.
    reload();
}

// The numbers are those QVReportPages::cellAlignment reads: 0 left, 1 right, 2 centre. Columns
// outside the report's list are skipped, as the surface's selection may not match it.
void QVReportWindowController::setAlignment(int alignment)
{
    if (!_report || !_surface)
        return;
    for (const qint64 column : _surface->selectedColumns())
        if (column >= 0 && column < _report->columns().size())
            _report->setAlignment(alignment, _report->columns().at(column));
}

void QVReportWindowController::changeFont()
{
    if (!_report || !_surface)
        return;
    const FontManager &fonts = FontManager::sharedFontManager();
    for (const qint64 column : _surface->selectedColumns())
        if (column >= 0 && column < _report->columns().size()) {
            // The font panel's change is applied to each column's present font, so columns that
            // differ in other respects keep those differences.
            const QVReportColumnRef &reportColumn = _report->columns().at(column);
            // A column without a font of its own shows the table's.
            _report->setFont(fonts.convertFont(reportColumn->font().value_or(QFont())), reportColumn);
        }
    // The rows are built again: a larger font makes them taller.
    reload();
}

void QVReportWindowController::showReportOptions()
{
    // One sheet at a time: the pointer stays set from the sheet's registration until it ends or
    // the report closes.
    if (_optionsController || isClosed())
        return;
    if (const OptionsSheetRunner &runner = optionsSheetRunner())
        runner(*this);
}

void QVReportWindowController::setQVReportOptionsSheetController(QVReportOptionsSheetController *controller)
{
    _optionsController = controller;
    // The mode for new reports is used once; opening the options again edits the report in the
    // ordinary way. A null controller does not use it up.
    if (controller && _optionsForNewReport) {
        controller->setEditModeForNew();
        _optionsForNewReport = false;
    }
}

void QVReportWindowController::didEndReportOptionsSheet(QVReportOptionsSheetController *controller)
{
    // A notice from a sheet that is no longer the current one is ignored, so it cannot clear its
    // successor.
    if (controller != _optionsController)
        return;
    _optionsController = nullptr;
    // The options may have changed the report's title and its rows, so both are shown afresh.
    setWindowTitle();
    reload();
}

void QVReportWindowController::runPageLayout()
{
    if (!_report)
        return;
    // A copy, not a reference: the report's layout changes below and the old one is needed for the
    // comparison.
    const QPageLayout old = _report->printInfo();
    QPageLayout layout = old;
    const bool accepted =
        Dialogs::shared().runPageLayout(layout, _surface ? _surface->dialogWindow() : nullptr);
    if (accepted)
        _report->setPrintInfo(layout, _report->printOptions());
    // Runs after the new layout is stored, and after a cancelled dialog too. The comparison below
    // therefore reads the layout again, with the margins as they were finally kept.
    _report->insureMinimumPageMargins();
    // The report's page set-up is part of the plot.
    const QPageLayout &now = _report->printInfo();
    // The document is marked changed only for an accepted dialog that really altered something.
    // Margins are compared in points, so showing the same margins in another unit is no change.
    if (accepted && _doc &&
        (!old.isEquivalentTo(now) || old.margins(QPageLayout::Point) != now.margins(QPageLayout::Point)))
        _doc->updateChangeCount(QVDocument::ChangeDone);
    reload();
}

void QVReportWindowController::printDocument()
{
    if (!_report)
        return;
    // The plot's selection survives this, as tableViewSelectionDidChange returns on an empty row
    // selection.
    if (_surface)
        _surface->deselectAllRows();
    const QVReport *report = _report.get();
    PrintRequest request;
    // An untitled report prints under the document's name; without a document the job name stays
    // empty.
    request.jobName = report->title().isEmpty() && _doc ? _doc->displayName() : report->title();
    request.pageLayout = report->printInfo();
    // The pages are laid out when the panel calls back, from the report as it is then. The pointer
    // is borrowed: _report keeps the report alive while the panel runs.
    request.print = [report](QPagedPaintDevice &device) { return QVReportPages(*report).print(device); };
    // Only a failure is reported to the user; any other result, such as a cancelled panel, passes
    // silently.
    if (Dialogs::shared().runPrintPanel(request, _surface ? _surface->dialogWindow() : nullptr) ==
        PrintResult::Failed)
        ZQStatusReporter::reportStatus(
            QStringLiteral("The report \"%1\" could not be printed.").arg(tabLabel()),
            2 | ZQStatusReporter::InformUser);
}

QRectF QVReportWindowController::windowWillUseStandardFrame(const QRectF &defaultFrame) const
{
    if (!_report)
        return defaultFrame;
    QRectF frame = defaultFrame;
    // The zoomed window is just wide enough for the printed page's right edge, 2 points more and
    // the scroller. With an edge at 540 and a scroller of 15 that is 557: a default frame 1440
    // wide shrinks to 557, while one 500 wide stays, since the frame is never widened.
    const double width =
        QVReportPages(*_report).rightPageEdge() + 2 + (_surface ? _surface->verticalScrollerWidth() : 0.0);
    if (width > 0 && width < frame.width())
        frame.setWidth(width);
    return frame;
}

// ---- Sharing ----

void QVReportWindowController::writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection,
                                                                         const QString &path)
{
    if (_report)
        _report->writeSharingDataToFileHandle(connection, path);
    else
        connection.writeData(QVSharingConnection::NotFoundAnswer);
}

void QVReportWindowController::writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection,
                                                                          const QString &path,
                                                                          const QMap<QString, QString> &args)
{
    // Beyond needing a report, a POST must be accepted by its kind; otherwise the answer is the
    // same "not found" as for no report.
    if (_report && _report->answersPOSTRequests())
        _report->writeSharingDataToFileHandleForPOSTRequest(connection, path, args);
    else
        connection.writeData(QVSharingConnection::NotFoundAnswer);
}

// ---- The surface's notices ----

void QVReportWindowController::windowDidBecomeKey()
{
    if (!_doc || !_report)
        return;
    _doc->auxWindowBecameKeyOrMain(false);
    // Changes made in the plot while this window was behind are gathered now, because
    // selectionStatusChange leaves a key window alone.
    reload();
    if (_surface)
        _doc->selectionManager()->setWindowToRestoreToKey(_surface->windowIdentity());
}

void QVReportWindowController::windowDidResignKey()
{
    // An edit in place does not outlive the window's focus.
    if (_surface && editingStarted())
        _surface->abortEditing();
    // Reset even if the surface sends no end of editing, so heightOfRow does not keep the height
    // of an abandoned edit.
    _editingRow = -1;
    _editingHeight = 0;
}

void QVReportWindowController::windowDidBecomeMain()
{
    if (_doc && _report)
        _doc->auxWindowBecameKeyOrMain(false);
}

void QVReportWindowController::windowWillClose()
{
    // documentWillClose calls this again after closing the window; the second call must not store
    // a frame or release anything.
    if (isClosed())
        return;
    if (_report) {
        // The frame has to be read here, while the surface still exists; tabClosed disposes of it.
        if (_surface)
            _report->setWFrameRect(_surface->windowFrame());
        releaseReportTable();
        // Reopened, it shows as a tab.
        _report->setTornOff(false);
    }
    // The selection manager is told by window identity, so it must hear of the closing before
    // tabClosed drops the surface.
    if (_doc && _surface)
        _doc->selectionManager()->windowWasClosed(_surface->windowIdentity());
    tabClosed();
}

// ---- The export panel ----

namespace
{
// The pop-up's titles, by index; the types come from fileTypeForIndex.
const char *const kExportFormatKeys[] = {"Report File",        "XML Report File",
                                         "Tab-Delimited Text", "Comma-Separated Values",
                                         "Web Page",           "ASCII Text"};
// The index of "Tab-Delimited Text" in the list above, which fileTypeForIndex turns into "txt"; it
// must move if the list is reordered.
constexpr qint64 kPlainTextIndex = 2;
} // namespace

QString QVReportWindowController::fileTypeForIndex(qint64 index)
{
    // In the same order as kExportFormatKeys, and the two must be changed together: index 2 is
    // "txt", 5 is "asc". An index outside the list, such as -1 or 6, gives the archived report
    // type.
    static const QStringList types = {QVReport::ArchivedReportType, QVReport::XMLReportType,
                                      QStringLiteral("txt"),        QVReport::CSVType,
                                      QVReport::HTMLType,           QStringLiteral("asc")};
    return index >= 0 && index < types.size() ? types.at(index) : QVReport::ArchivedReportType;
}

void QVReportWindowController::setFileTypeUsingIndex(SavePanelRequest &request, qint64 index)
{
    // Replaces the whole list, so the panel allows just the type of the chosen format.
    request.allowedFileTypes = {fileTypeForIndex(index)};
}

SavePanelRequest QVReportWindowController::initSavePanelWithTypeIndexSelected(qint64 index) const
{
    SavePanelRequest request;
    request.title = Strings::localized(QStringLiteral("Save Report To"));
    // Each format's title is paired with its type by index, so the formatIndex in the panel's
    // result can be passed straight back to fileTypeForIndex.
    for (qsizetype i = 0; i < qsizetype(std::size(kExportFormatKeys)); ++i)
        request.formats.append(
            SaveFormat{Strings::localized(QString::fromUtf8(kExportFormatKeys[i])), {fileTypeForIndex(i)}});
    request.formatIndex = int(index);
    setFileTypeUsingIndex(request, index);
    request.nameFieldValue = _report ? _report->title() : QString();
    request.directory = exportFolder();
    return request;
}

QString QVReportWindowController::exportFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The home folder serves when the system names no desktop or the named folder does not exist.
    return !desktop.isEmpty() && QDir(desktop).exists() ? desktop : QDir::homePath();
}

void QVReportWindowController::saveDocumentTo()
{
    if (!_report)
        return;
    // A new panel each time, so every export starts on plain text.
    const SavePanelRequest request = initSavePanelWithTypeIndexSelected(kPlainTextIndex);
    const std::optional<SavePanelResult> result =
        Dialogs::shared().runSavePanel(request, _surface ? _surface->dialogWindow() : nullptr);
    if (result)
        savePanelReturnedOK(*result);
}

void QVReportWindowController::savePanelReturnedOK(const SavePanelResult &result)
{
    // A path ending in a slash names a folder and has no file name, so nothing is written for it.
    if (!_report || result.path.isEmpty() || QFileInfo(result.path).fileName().isEmpty())
        return;
    // Stored before saveToFile, so the report holds the window's present frame when it is written.
    if (_tornOff && _surface)
        _report->setWFrameRect(_surface->windowFrame());
    // The panel adds the chosen type to a name typed without one.
    QString path = result.path;
    // Whatever follows the last dot counts as a type already typed. With format index 2, "Cues"
    // becomes "Cues.txt", while "Cues.csv" keeps its name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + fileTypeForIndex(result.formatIndex);
    _report->saveToFile(path);
}
