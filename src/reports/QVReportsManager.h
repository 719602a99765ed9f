// The shared report templates: the report files of the resources' and the user's "reports"
// folders, found once at launch, and the report files written since, by template name. Building
// and running reports from them is still to come.
#pragma once

#include "document/QVReport.h"

#include <QMap>
#include <QStringList>

#include <memory>

class QVReportsManager
{
public:
    static inline const QString ReportsFolder = QStringLiteral("reports");

    // A template: the path of a report file, or a built-in report.
    struct Entry {
        QString path;
        QVReportRef report;
    };

    // Also makes the library where written report files are registered.
    static void initSharedReportsManager();
    static std::shared_ptr<QVReportsManager> sharedReportsManager();
    static void releaseSharedReportsManager();

    // The template files, resources first, each folder's in name order.
    const QStringList &templatePaths() const { return m_templatePaths; }
    // Template name to entry.
    const QMap<QString, Entry> &reports() const { return m_reports; }
    // Replaces any entry of that name.
    void addReport(const QString &path, const QString &name) { m_reports.insert(name, Entry{path, nullptr}); }
    void addReport(const QVReportRef &report, const QString &name) { m_reports.insert(name, Entry{{}, report}); }

private:
    QStringList m_templatePaths;
    QMap<QString, Entry> m_reports;
};
