// QVDocumentReportsManager: a document's reports, in the order they were added (also the order
// of the report chooser and of the stored tab list), the report the next report tab or window
// takes, the report types a new report is made of, and the <reports> element of the XML plot.
#pragma once

#include "document/QVReport.h"
#include "foundation/ZQXMLObject.h"

#include <QList>

class QObject;
class QVDocument;

class QVDocumentReportsManager
{
public:
    // The <reports> element, and the document dictionary's key of the report list.
    static inline const QString ReportsTag = QStringLiteral("reports");

    // One type of new report: the key of its text in the type list and the kind it makes.
    struct ReportType {
        QString key;
        QString className;
    };
    // The types by type index (the return codes of reportWithReturnCode), including kinds this
    // program lacks.
    static const QList<ReportType> &reportTypes();
    // A new report of the type at the index with the kind's defaults; none for an index outside
    // the list or a kind this program lacks.
    static QVReportRef reportWithReturnCode(qint64 index);

    explicit QVDocumentReportsManager(QVDocument *document) : _doc(document) {}
    static std::shared_ptr<QVDocumentReportsManager> initWithDocument(QVDocument *document)
    {
        return std::make_shared<QVDocumentReportsManager>(document);
    }

    QVDocument *qvdocument() const { return _doc; }
    const QList<QVReportRef> &reports() const { return _reports; }
    void setReports(const QList<QVReportRef> &reports) { _reports = reports; }
    qint64 numberOfReports() const { return _reports.size(); }
    // None for an index outside the list.
    QVReportRef reportAtIndex(qint64 index) const;
    // NotFound (platform/Geometry.h) when the report is not in the list.
    qint64 indexOfReport(const QVReport *report) const;
    // How many of the first min(index, count) reports have exactly this title.
    qint64 numberOfReportsWithTitle(const QString &title, qint64 toIndex) const;
    // Appends the report unless it is in the list already; an appended report marks the
    // document changed.
    void addReport(const QVReportRef &report);
    // The window closes the report's tab, then the report leaves the list (not undoable); the
    // document is marked changed. Nothing for a report not in the list.
    void removeReport(const QVReportRef &report);
    void removeReportAtIndex(qint64 index);
    // Brings the report's tab or window forward, or opens it; nothing for an index outside the
    // list. True when a tab or window was opened.
    bool openReportAtIndex(qint64 index);
    // Opens every report marked shown (a plot opened without a stored tab list); true when one
    // was opened.
    bool reloadReports();
    void updateWindowFrames();
    // The reports shown in windows of their own, in list order.
    QList<QVReportRef> tornOffReports() const;
    // Appends the window of each report's table, in list order; a report without a table, or
    // whose table is in no window, adds none.
    void addReportWindowsToArray(QList<QObject *> &windows) const;

    ZQXMLObjectPtr xmlobject() const;
    // Replaces the list when the element holds at least one readable report.
    void setReportsWithXMLObject(const ZQXMLObject &reports);

    // ---- Report windows: the report the next report controller takes ----
    // As a tab, or (torn off, a tab dragged out) in a window of its own; a report pushed as a tab
    // keeps its own mark, so a report stored in a window of its own reopens in one.
    void pushReport(const QVReportRef &report, bool tornOff = false);
    bool peekReportTornOff() const { return _pushed && _pushed->tornOff(); }
    // Takes the pushed report; none when nothing was pushed.
    QVReportRef popReport() { return std::exchange(_pushed, nullptr); }
    // Whether the next report window opens the options of a new report; cleared by reading.
    bool popShouldShowNewOptions() { return std::exchange(_shouldShowNewOptions, false); }
    void setShouldShowNewOptions(bool show) { _shouldShowNewOptions = show; }
    // The window closes: the reports drop their undo actions and their link to it.
    void documentWillClose();

private:
    QList<QVReportRef> _reports;
    QVDocument *_doc = nullptr;
    QVReportRef _pushed;
    bool _shouldShowNewOptions = false;
};
