/*
 * Shows a report's title above its table and is the surface through which a report controller
 * works, either inside another window or as a window of its own. The controller's calls for
 * selections, edits and reloads are passed down to the table, while activation, closing and
 * destruction are reported back up. Requests about the frame, zooming and closing do nothing or
 * answer empty unless the view is its own window. After dispose the controller pointer is null, so
 * events that still arrive stop at the checks.
 */
#include "reports/ui/QVReportView.h"

#include "document/QVReport.h"
#include "platform/TableDataSourceModel.h"
#include "platform/ui/WindowConventions.h"
#include "reports/ui/QVReportTableView.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

QVReportView::QVReportView(QVReportWindowController &controller, bool ownWindow)
    : QVAuxiliaryWindow(ownWindow, controller.windowTitle(), QSize(640, 420)), _controller(&controller)
{
    setObjectName(QStringLiteral("reportView"));
    auto *layout = new QVBoxLayout(this);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("reportTitle"));
    _table = new QVReportTableView(this);
    // Set before reloadTable below, which fills the table and asks the controller for the row
    // heights.
    _table->setController(&controller);
    layout->addWidget(_title);
    layout->addWidget(_table);
    reloadTable();
}

QVReportView::~QVReportView()
{
    // Still set only if the view is deleted without dispose, for instance by its parent widget;
    // the controller then learns that its surface is gone.
    if (_controller)
        _controller->surfaceDestroyed();
}

void QVReportView::registerSurfaceMaker(std::function<void(QVReportView &)> decorateWindow)
{
    // The decorating function is captured by value because the maker runs long after this call has
    // returned.
    QVReportWindowController::setSurfaceMaker(
        [decorateWindow](QVReportWindowController &controller, bool tornOff) {
            auto *view = new QVReportView(controller, tornOff);
            if (tornOff && decorateWindow)
                decorateWindow(*view);
            return view;
        });
}

TableDataSourceModel *QVReportView::model() const
{
    return _table->dataModel();
}

void QVReportView::showReport(QVReport *report)
{
    showTitle(report);
    _table->setReport(report);
}

void QVReportView::showTitle(const QVReport *report)
{
    if (!_controller)
        return;
    _title->setText(_controller->tabLabel());
    // In the font it prints in, as the options sheet sets it.
    if (report)
        _title->setFont(report->titleFont());
}

const QVReportTable *QVReportView::reportTable() const
{
    return _table;
}

void QVReportView::reloadTable()
{
    if (!_controller)
        return;
    showTitle(_controller->report());
    // setReport also registers the table with the report and ends in a reload, so either branch
    // fills the table just once.
    if (_table->report() != _controller->report())
        _table->setReport(_controller->report());
    else
        _table->reloadTable();
}

void QVReportView::makeTableFirstResponder()
{
    _table->setFocus(Qt::OtherFocusReason);
}

const void *QVReportView::windowIdentity() const
{
    return ownWindowIdentity();
}

void QVReportView::showWindow()
{
    showOwnWindow();
}

void QVReportView::makeKeyAndOrderFront()
{
    showWindow();
}

bool QVReportView::isKeyWindow() const
{
    return ownWindow() && isActiveWindow();
}

QRectF QVReportView::windowFrame() const
{
    return ownWindow() ? QRectF(geometry()) : QRectF();
}

void QVReportView::setWindowFrame(const QRectF &frame)
{
    // Sets the same rectangle that windowFrame reads, without the window's decoration. Fractions
    // are rounded outwards, so the window is never smaller than asked.
    if (ownWindow())
        setGeometry(frame.toAlignedRect());
}

void QVReportView::closeWindow()
{
    if (ownWindow())
        close();
}

void QVReportView::deselectAllRows()
{
    if (_table->selectionModel())
        _table->selectionModel()->clearSelection();
}

void QVReportView::selectRows(const QList<qint64> &rows)
{
    _table->selectRows(rows);
}

QList<qint64> QVReportView::selectedColumns() const
{
    return _table->selectedColumnIndexes();
}

void QVReportView::abortEditing()
{
    _table->abortEditing();
}

void QVReportView::noteHeightOfRowChanged(qint64 row)
{
    _table->noteHeightOfRowChanged(row);
}

void QVReportView::noteFocusRingMaskChanged()
{
    _table->viewport()->update();
}

double QVReportView::verticalScrollerWidth() const
{
    const QScrollBar *bar = _table->verticalScrollBar();
    return bar && bar->isVisible() ? bar->width() : 0.0;
}

void QVReportView::zoomWindow(const QRectF &offered)
{
    if (!ownWindow() || !_controller)
        return;
    WindowConventions::zoomWindow(
        this,
        [this](const QRectF &defaultFrame) {
            // What the window adds around the table's rows: its frame, the layout's margins.
            const double chrome =
                frameGeometry().width() - _table->viewport()->width() - verticalScrollerWidth();
            QRectF frame = defaultFrame;
            // The controller reckons without the chrome, which is taken off and then added back. A
            // frame of 700 with a viewport of 660 and a scroll bar of 15 has a chrome of 25: a
            // default of 1000 is offered as 975, and an answer of 500 becomes 525.
            frame.setWidth(std::max(0.0, frame.width() - chrome));
            frame = _controller->windowWillUseStandardFrame(frame);
            frame.setWidth(frame.width() + chrome);
            return frame;
        },
        offered);
}

void QVReportView::dispose()
{
    // Both links to the controller are cut before the table is emptied, so selection changes
    // caused by the emptying do not call back into it.
    _controller = nullptr;
    _table->setController(nullptr);
    // The report outlives its view: it is no longer shown in this table.
    _table->setReport(nullptr);
    disposeLater();
}

void QVReportView::closeEvent(QCloseEvent *event)
{
    // The controller is told before the base class handles the close; after dispose there is
    // nobody left to tell.
    if (QVReportWindowController *controller = _controller)
        controller->windowWillClose();
    QVAuxiliaryWindow::closeEvent(event);
}

bool QVReportView::event(QEvent *event)
{
    // Qt hands window activation on to child widgets too, so without the ownWindow test a report
    // in a tab would take its host's activation for its own.
    if (ownWindow() && _controller) {
        if (event->type() == QEvent::WindowActivate) {
            _controller->windowDidBecomeKey();
        } else if (event->type() == QEvent::WindowDeactivate) {
            _controller->windowDidResignKey();
        }
    }
    return QVAuxiliaryWindow::event(event);
}
