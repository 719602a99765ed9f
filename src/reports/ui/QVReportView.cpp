#include "reports/ui/QVReportView.h"

#include "document/QVReport.h"
#include "platform/TableDataSourceModel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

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
    _table = new QTableView(this);
    _table->setObjectName(QStringLiteral("reportTable"));
    // Cells the report lets edit (an instrument's values) open on a double click or the edit key.
    _table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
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
    QVReport *report = _controller->report();
    QStringList identifiers, titles;
    QList<double> widths;
    if (report)
        for (const QVReportColumnRef &column : report->columns()) {
            identifiers << column->identifier();
            titles << report->headerStringForColumnKey(column->identifier());
            widths << column->width();
        }
    // The columns are the report's; a change of them makes a new model.
    if (!_model || _model->columnIdentifiers() != identifiers || _model->dataSource() != report) {
        auto *model = new TableDataSourceModel(identifiers, titles, _table);
        model->setDataSource(report);
        _table->setModel(model);
        delete std::exchange(_model, model);
        for (qsizetype i = 0; i < widths.size(); ++i)
            _table->setColumnWidth(int(i), int(widths.at(i)));
        // A report that takes row drags (the equipment count reorders the key) gets whole-row
        // drags that drop between rows.
        const bool drags = report && !report->dragTypes(*model).isEmpty();
        _table->setSelectionBehavior(drags ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        _table->setDragEnabled(drags);
        _table->setAcceptDrops(drags);
        _table->setDropIndicatorShown(drags);
        _table->setDragDropMode(drags ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
        _table->setDefaultDropAction(Qt::MoveAction);
        _table->setDragDropOverwriteMode(false);
    } else {
        _model->reloadData();
    }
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
