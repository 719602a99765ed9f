// The shared report templates: by name, the report files of the resources' and the user's
// "reports" folders (a later folder's file replacing an earlier one of the same name) and the
// report files written since, or, when neither folder holds a template, the built-in channel
// list, equipment count and colour count. The report chooser rescans the folders each time it
// lists the templates; a name hands out a new report each time.
#pragma once

#include "document/QVReport.h"

#include <QMap>
#include <QString>

#include <memory>

class ZQItemChooser;

class QVReportsManager
{
public:
    static inline const QString ReportsFolder = QStringLiteral("reports");
    // A template file larger than this is no report.
    static constexpr qint64 MaximumReportFileBytes = 32 * 1024 * 1024;
    static inline const QString ImportItem = QStringLiteral("Import...");
    static inline const QString NewItem = QStringLiteral("New...");

    // A template: the path of a report file, or a built-in report.
    struct Entry {
        QString path;
        QVReportRef report;
    };

    // Also makes the library where written report files are registered.
    static void initSharedReportsManager();
    static std::shared_ptr<QVReportsManager> sharedReportsManager();
    static void releaseSharedReportsManager();
    // Rescans the folders (making the library when there is none), then lists the names in the
    // chooser.
    static void setupPopupWithSharedReports(ZQItemChooser &chooser);
    // The shared library's report of that name; none without a library.
    static QVReportRef sharedReportForName(const QString &name, QString *reason = nullptr);
    // The shared library's report of the chooser's selected title; none without a library.
    static QVReportRef sharedReportForPopupButton(const ZQItemChooser &chooser, QString *reason = nullptr);

    // The report a template file holds: "qvreport" an archive, "qvxreport" XML (the extension
    // compared exactly); none for another extension, a file that cannot be read or is too
    // large, or a file that holds no report of a kind built here. Each gives why in `reason`,
    // for the user.
    static QVReportRef reportFromFile(const QString &path, QString *reason = nullptr);
    // The report of a file's bytes, an archive or XML; none when they hold none. XML that
    // parses is also handed back in `parsed`.
    static QVReportRef reportFromData(const QByteArray &data, bool archived, QString *reason = nullptr,
                                      ZQXMLObjectPtr *parsed = nullptr);
    // The whole file, at most MaximumReportFileBytes; none when it cannot be read or is larger.
    static std::optional<QByteArray> readReportFile(const QString &path, QString *reason = nullptr);

    // Template name to entry, names in plain text order.
    const QMap<QString, Entry> &reports() const { return m_reports; }
    void resetReports() { m_reports.clear(); }
    // Replaces any entry of that name.
    void addReport(const QString &path, const QString &name) { m_reports.insert(name, Entry{path, nullptr}); }
    void addReport(const QVReportRef &report, const QString &name)
    {
        m_reports.insert(name, Entry{{}, report});
    }
    // A file's entry is read anew, a built-in is copied: each call gives a report of its own.
    // None for a name not in the library or a file that no longer reads (why in `reason`).
    QVReportRef reportForName(const QString &name, QString *reason = nullptr) const;
    // The report of the title selected in the chooser (the pop-up setupPopupButton fills); none
    // when no item is selected.
    QVReportRef reportForPopupButton(const ZQItemChooser &chooser, QString *reason = nullptr) const;
    // Every "qvreport" and "qvxreport" file of the folder, by its name without the extension; a
    // missing folder has none. Whether the library holds any entry afterwards.
    bool addReportsFromLibraryDirectory(const QString &folder);
    // The resources' folder, then the user's.
    bool addReportsFromLibraryDirectories();
    // The names in order, then "Import..." and "New...", the first selected.
    void setupPopupButton(ZQItemChooser &chooser) const;

    // ---- Built-in templates ----
    void addDefaultReports();
    static QVReportRef createChannelList();
    static QVReportRef createEquipmentList();
    static QVReportRef createColorList();
    // Made by nothing in the program.
    static QVReportRef createInstrumentSchedule();
    static QVReportRef createCircuitList();

private:
    QMap<QString, Entry> m_reports;
};
