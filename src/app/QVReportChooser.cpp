#include "app/QVReportChooser.h"
#include "app/QVDocumentWindowDelegate.h"
#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReport.h"
#include "platform/SharedInstance.h"

#include <QCoreApplication>

namespace {
using SharedRunner = SharedInstance<QVReportChooser, QVReportChooser::Runner>;

QString tr(const char *text)
{
    return QCoreApplication::translate("QVReportChooser", text);
}

QString reportLabel(const QVReport &report, qint64 index)
{
    return report.title().isEmpty() ? tr("Report %1").arg(index + 1) : report.title();
}
} // namespace

void QVReportChooser::setRunner(Runner runner)
{
    SharedRunner::set(std::move(runner));
}

void QVReportChooser::chooseReportForMode(QVDocumentWindowDelegate &delegate, int mode)
{
    QVReportChooser chooser(delegate, mode);
    if (const QVReportChooser::Runner &runner = SharedRunner::get())
        runner(chooser);
}

QVReportChooser::QVReportChooser(QVDocumentWindowDelegate &delegate, int mode) : _delegate(delegate), _mode(mode)
{
    if (mode == NewReport) {
        _items << tr("New Report");
        return;
    }
    const QVDocumentReportsManager &reports = *delegate.document().reports();
    for (qint64 i = 0; i < reports.numberOfReports(); ++i)
        _items << reportLabel(*reports.reportAtIndex(i), i);
}

QString QVReportChooser::prompt() const
{
    switch (_mode) {
    case ShowReport:
        return tr("Show Report:");
    case RemoveReport:
        return tr("Remove Report:");
    default:
        return tr("Create Report:");
    }
}

void QVReportChooser::chooseItemAtIndex(int index)
{
    if (index < 0 || index >= _items.size())
        return;
    QVDocument &doc = _delegate.document();
    QVDocumentReportsManager &reports = *doc.reports();
    if (_mode == NewReport) {
        auto report = std::make_shared<QVReport>();
        reports.addReport(report);
        doc.updateChangeCount(QVDocument::ChangeDone);
        _delegate.showReport(report);
        return;
    }
    const QVReportRef report = reports.reportAtIndex(index);
    if (!report)
        return;
    if (_mode == ShowReport) {
        _delegate.showReport(report);
    } else if (_mode == RemoveReport) {
        _delegate.reportWillBeRemoved(report.get());
        QList<QVReportRef> list = reports.reports();
        list.removeAll(report);
        reports.setReports(list);
        doc.updateChangeCount(QVDocument::ChangeDone);
    }
}
