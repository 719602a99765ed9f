// QVDocumentReportsManager: a document's reports, in the order they were added (also the order
// of the stored tab list), and the <reports> element of the XML plot.
#pragma once

#include "document/QVReport.h"
#include "foundation/ZQXMLObject.h"

#include <QList>

class QVDocument;

class QVDocumentReportsManager
{
public:
    // The <reports> element, and the document dictionary's key of the report list.
    static inline const QString ReportsTag = QStringLiteral("reports");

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
    // Appends the report unless it is in the list already.
    void addReport(const QVReportRef &report);
    void updateWindowFrames();
    // The reports shown in windows of their own, in list order.
    QList<QVReportRef> tornOffReports() const;

    ZQXMLObjectPtr xmlobject() const;
    // Replaces the list when the element holds at least one readable report.
    void setReportsWithXMLObject(const ZQXMLObject &reports);

    // ---- Report windows: the report the next report controller takes ----
    // As a tab, or (torn off) in a window of its own; the report's own flag follows.
    void pushReport(const QVReportRef &report, bool tornOff = false);
    bool peekReportTornOff() const { return _pushed && _pushed->tornOff(); }
    // Takes the pushed report; none when nothing was pushed.
    QVReportRef popReport() { return std::exchange(_pushed, nullptr); }
    // The window closes: the reports drop their undo actions and their link to it.
    void documentWillClose();

private:
    QList<QVReportRef> _reports;
    QVDocument *_doc = nullptr;
    QVReportRef _pushed;
};
