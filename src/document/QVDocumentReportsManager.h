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

private:
    QList<QVReportRef> _reports;
    QVDocument *_doc = nullptr;
};
