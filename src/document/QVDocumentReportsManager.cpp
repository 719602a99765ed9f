#include "document/QVDocumentReportsManager.h"

#include "document/QVDocument.h"
#include "platform/Geometry.h"
#include "platform/UndoManager.h"

QVReportRef QVDocumentReportsManager::reportAtIndex(qint64 index) const
{
    return index >= 0 && index < _reports.size() ? _reports.at(index) : nullptr;
}

qint64 QVDocumentReportsManager::indexOfReport(const QVReport *report) const
{
    for (qsizetype i = 0; i < _reports.size(); ++i)
        if (_reports.at(i).get() == report)
            return i;
    return NotFound;
}

void QVDocumentReportsManager::addReport(const QVReportRef &report)
{
    if (report && indexOfReport(report.get()) == NotFound)
        _reports.append(report);
}

void QVDocumentReportsManager::updateWindowFrames()
{
    for (const QVReportRef &report : _reports)
        report->updateWindowFrame();
}

QList<QVReportRef> QVDocumentReportsManager::tornOffReports() const
{
    QList<QVReportRef> reports;
    for (const QVReportRef &report : _reports)
        if (report->tornOff())
            reports.append(report);
    return reports;
}

ZQXMLObjectPtr QVDocumentReportsManager::xmlobject() const
{
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(ReportsTag);
    for (const QVReportRef &report : _reports)
        element->adoptChild(report->xmlObject());
    return element;
}

void QVDocumentReportsManager::setReportsWithXMLObject(const ZQXMLObject &reports)
{
    QList<QVReportRef> read;
    for (const ZQXMLObjectPtr &element :
         reports.allForQuery(QStringLiteral("<%1><%2>").arg(ReportsTag, QVReport::ReportTag)))
        if (QVReportRef report = QVReport::reportWithXMLObject(*element))
            read.append(report);
    if (!read.isEmpty())
        _reports = read;
}

void QVDocumentReportsManager::pushReport(const QVReportRef &report, bool tornOff)
{
    _pushed = report;
    if (report)
        report->setTornOff(tornOff);
}

void QVDocumentReportsManager::documentWillClose()
{
    _pushed.reset();
    if (UndoManager *undo = _doc ? _doc->undoManager() : nullptr)
        for (const QVReportRef &report : std::as_const(_reports))
            undo->removeAllActionsWithTarget(report.get());
    for (const QVReportRef &report : std::as_const(_reports))
        report->setDocument(nullptr);
    _doc = nullptr;
}
