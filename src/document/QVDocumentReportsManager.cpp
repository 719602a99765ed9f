/*
 * Keeps a document's reports in one ordered list, moves that list to and from XML, and passes
 * requests to show or remove a report on to the document's window side. The two lookups, by index
 * and by pointer, carry the checks for the rest: a bad index becomes a null report, which the
 * remove and open calls ignore. Adding and removing mark the document changed, while loading from
 * XML does not. The document pointer may be null, as it is after documentWillClose, so it is
 * tested before each use.
 */
#include "document/QVDocumentReportsManager.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVReportTable.h"
#include "platform/Geometry.h"
#include "platform/UndoManager.h"

#include <algorithm>

QVReportRef QVDocumentReportsManager::reportAtIndex(qint64 index) const
{
    return index >= 0 && index < _reports.size() ? _reports.at(index) : nullptr;
}

// Compares addresses, not contents, so two reports with equal settings are separate entries.
qint64 QVDocumentReportsManager::indexOfReport(const QVReport *report) const
{
    for (qsizetype i = 0; i < _reports.size(); ++i)
        if (_reports.at(i).get() == report)
            return i;
    return NotFound;
}

// The position in this table is the return code, so inserting or reordering entries changes what
// existing codes make.
const QList<QVDocumentReportsManager::ReportType> &QVDocumentReportsManager::reportTypes()
{
    static const QList<ReportType> types = {
        {QStringLiteral("list_report"), QStringLiteral("QVLightListReport")},
        {QStringLiteral("multi_chan_list_report"), QStringLiteral("QVMultiChannelListReport")},
        {QStringLiteral("count_report"), QStringLiteral("QVLightCountReport")},
        {QStringLiteral("color_count_report"), QStringLiteral("QVColorCountReport")},
        {QStringLiteral("symbol_report"), QStringLiteral("QVSymbolCountReport")},
        {QStringLiteral("positions_report"), QStringLiteral("QVPositionListReport")},
        {QStringLiteral("unused_report"), QStringLiteral("QVUnusedCountReport")},
        {QStringLiteral("channel_summary_report"), QStringLiteral("QVChannelSummaryReport")},
        {QStringLiteral("group_summary_report"), QStringLiteral("QVGroupSummaryReport")},
        {QStringLiteral("active_magic_report"), QStringLiteral("QVActiveMagicReport")},
        {QStringLiteral("ascii_patch_report"), QStringLiteral("QVASCIIPatchReport")},
    };
    return types;
}

QVReportRef QVDocumentReportsManager::reportWithReturnCode(qint64 index)
{
    // The bound follows the table: 0 makes a QVLightListReport, 10 a QVASCIIPatchReport, and 11
    // gives none.
    if (index < 0 || index >= reportTypes().size())
        return nullptr;
    return QVReport::defaultReportOfClass(reportTypes().at(index).className);
}

qint64 QVDocumentReportsManager::numberOfReportsWithTitle(const QString &title, qint64 toIndex) const
{
    // With the titles A, B, A, a toIndex of 2 counts one A and a toIndex of 9 counts two; a
    // negative toIndex counts none.
    const qint64 end = std::min<qint64>(toIndex, _reports.size());
    qint64 count = 0;
    for (qint64 i = 0; i < end; ++i)
        if (_reports.at(i)->title() == title)
            ++count;
    return count;
}

void QVDocumentReportsManager::addReport(const QVReportRef &report)
{
    // Other methods dereference the entries without a test, so a null report must not get into the
    // list.
    if (!report || indexOfReport(report.get()) != NotFound)
        return;
    _reports.append(report);
    if (_doc)
        _doc->updateChangeCount(QVDocument::ChangeDone);
}

void QVDocumentReportsManager::removeReport(const QVReportRef &report)
{
    if (!report || indexOfReport(report.get()) == NotFound)
        return;
    // The window is told while the report is still listed, so its index can still be looked up
    // during the call.
    if (QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr)
        window->reportWillBeRemoved(report.get());
    _reports.removeAll(report);
    // Not undoable, but a change the next save must keep.
    if (_doc)
        _doc->updateChangeCount(QVDocument::ChangeDone);
}

void QVDocumentReportsManager::removeReportAtIndex(qint64 index)
{
    // The reference returned here keeps the report alive until the removal has finished.
    removeReport(reportAtIndex(index));
}

bool QVDocumentReportsManager::openReportAtIndex(qint64 index)
{
    const QVReportRef report = reportAtIndex(index);
    QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr;
    return report && window && window->showReport(report);
}

bool QVDocumentReportsManager::reloadReports()
{
    QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr;
    if (!window)
        return false;
    // The call to showReport stands left of the || below, so that an earlier success cannot
    // short-circuit the remaining reports away.
    bool opened = false;
    // A copy: the list is the document's to change while windows open.
    for (const QVReportRef &report : QList<QVReportRef>(_reports))
        if (report->showFlag())
            opened = window->showReport(report) || opened;
    return opened;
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

void QVDocumentReportsManager::addReportWindowsToArray(QList<QObject *> &windows) const
{
    for (const QVReportRef &report : _reports)
        if (QObject *window = report->table() ? report->table()->sheetWindow() : nullptr)
            windows.append(window);
}

ZQXMLObjectPtr QVDocumentReportsManager::xmlobject() const
{
    // With no reports this still gives an element, an empty one, which setReportsWithXMLObject
    // reads as no change to the list.
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(ReportsTag);
    for (const QVReportRef &report : _reports)
        element->adoptChild(report->xmlObject());
    return element;
}

void QVDocumentReportsManager::setReportsWithXMLObject(const ZQXMLObject &reports)
{
    // Collected apart from the current list, so unreadable elements are skipped and the old
    // reports stay if nothing could be read.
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
    // There is a single slot: a second push before popReport replaces the first, and pushing null
    // empties it.
    _pushed = report;
    if (report && tornOff)
        report->setTornOff(true);
}

void QVDocumentReportsManager::documentWillClose()
{
    // The undo actions go while the document can still be reached; clearing the document pointer
    // first would skip that step. Reports held elsewhere may outlive this call, so their link to
    // the document is cut too.
    _pushed.reset();
    if (UndoManager *undo = _doc ? _doc->undoManager() : nullptr)
        for (const QVReportRef &report : std::as_const(_reports))
            undo->removeAllActionsWithTarget(report.get());
    for (const QVReportRef &report : std::as_const(_reports))
        report->setDocument(nullptr);
    _doc = nullptr;
}
