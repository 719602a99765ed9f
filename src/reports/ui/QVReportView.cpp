#include "reports/ui/QVReportView.h"

#include "document/QVReport.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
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
    _table = new QTableWidget(this);
    _table->setObjectName(QStringLiteral("reportTable"));
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->hide();
    _table->horizontalHeader()->setStretchLastSection(true);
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

void QVReportView::reloadTable()
{
    if (!_controller)
        return;
    const QString label = _controller->tabLabel();
    _title->setText(label);
    // The report kinds fill the rows; until then the table has its one column and no rows.
    _table->setColumnCount(1);
    _table->setHorizontalHeaderLabels({tr("Instrument")});
    _table->setRowCount(0);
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
