#include "reports/ui/QVReportView.h"

#include "document/QVReport.h"
#include "platform/TableDataSourceModel.h"
#include "reports/ui/QVReportTableView.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

QVReportView::QVReportView(QVReportWindowController &controller, bool ownWindow)
    : QVAuxiliaryWindow(ownWindow, controller.windowTitle(), QSize(640, 420)), _controller(&controller)
{
    setObjectName(QStringLiteral("reportView"));
    auto *layout = new QVBoxLayout(this);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("reportTitle"));
    QFont font = _title->font();
    font.setBold(true);
    _title->setFont(font);
    _table = new QVReportTableView(this);
    layout->addWidget(_title);
    layout->addWidget(_table);
    reloadTable();
}

QVReportView::~QVReportView()
{
    if (_controller)
        _controller->surfaceDestroyed();
}

void QVReportView::registerSurfaceMaker()
{
    QVReportWindowController::setSurfaceMaker([](QVReportWindowController &controller, bool tornOff) {
        return new QVReportView(controller, tornOff);
    });
}

TableDataSourceModel *QVReportView::model() const
{
    return _table->dataModel();
}

void QVReportView::reloadTable()
{
    if (!_controller)
        return;
    _title->setText(_controller->tabLabel());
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

void QVReportView::hide()
{
    hideOwnWindow();
}

void QVReportView::dispose()
{
    _controller = nullptr;
    // The report outlives its view: it is no longer shown in this table.
    _table->setReport(nullptr);
    disposeLater();
}

void QVReportView::closeEvent(QCloseEvent *event)
{
    if (QVReportWindowController *controller = _controller)
        controller->windowWillClose();
    QVAuxiliaryWindow::closeEvent(event);
}

bool QVReportView::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && ownWindow() && _controller)
        _controller->windowDidBecomeKey();
    return QVAuxiliaryWindow::event(event);
}
