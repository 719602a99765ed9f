/*
 * Turns a pick in a modal list into an action on the document's reports. The mode steers both
 * halves: setupZQItemChooser lays out the rows and didEndChooserSheet decodes the returned code by
 * the same order, so a row added or moved in one has to be matched in the other. Reports made from
 * a type, a template or an imported file all pass through openNewReport, which adds them to the
 * document and then opens them. An import opens its report before it offers to keep the file as a
 * template.
 */
#include "app/QVReportChooser.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVReport.h"
#include "foundation/ZQXMLObject.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportsManager.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QString localized(const char *key)
{
    return Strings::localized(QString::fromUtf8(key));
}

// Null for a document without a window side; the dialogs and the chooser are then handed that null
// as their window.
QObject *sheetWindowOf(const QVDocument &document)
{
    return document.windowSide() ? document.windowSide()->sheetWindow() : nullptr;
}

// A report file that gave no report: which file and why, as a plot that could not be read.
void showReportReadFailure(const QVDocument &document, const QString &path, const QString &reason)
{
    Alert alert;
    alert.messageText = QObject::tr("The report \u201c%1\u201d could not be opened.").arg(QFileInfo(path).fileName());
    alert.informativeText = reason;
    alert.style = AlertStyle::Critical;
    Dialogs::shared().runAlert(alert, sheetWindowOf(document));
}
} // namespace

// With the titles A, B, A the rows read "A", "B" and "A 2". The count is asked for with index + 1
// so that it takes in this report itself, and a first occurrence, count 1, stays without a number.
// An index that yields no report gives an empty title.
QString QVReportChooser::itemTitleForReport(const QVDocument &document, qint64 index)
{
    const QVDocumentReportsManager &reports = *document.reports();
    const QVReportRef report = reports.reportAtIndex(index);
    if (!report)
        return QString();
    // A report without a title is named as its tab is.
    const QString title = report->title().isEmpty() ? QStringLiteral("Report %1").arg(index + 1) : report->title();
    const qint64 occurrence = reports.numberOfReportsWithTitle(report->title(), index + 1);
    return occurrence > 1 ? QStringLiteral("%1 %2").arg(title).arg(occurrence) : title;
}

// Ends once didEndChooserSheet answers -1; a mode outside 0 to 3 shows nothing at all. Going from
// the open list to the library and on to a new type runs through modes 0, 2 and 3, and choosing
// the type then gives -1.
void QVReportChooser::chooseReportForMode(int mode)
{
    // A choice that asks again runs a new chooser in the next mode.
    while (mode >= OpenReport && mode <= NewReportOfType) {
        // Stored before the chooser is built, because both the filling of the list and the
        // decoding of the answer read it.
        _mode = mode;
        ZQItemChooser chooser(this);
        chooser.awakeFromNib();
        const qint64 code = chooser.runModalForWindow(sheetWindowOf(_doc));
        mode = didEndChooserSheet(chooser, code);
    }
}

void QVReportChooser::setupZQItemChooser(ZQItemChooser &chooser)
{
    chooser.removeAllItems();
    // The answer is a row number by default; the type list below switches to tags.
    chooser.setReturnsTag(false);
    const qint64 count = _doc.reports()->numberOfReports();
    switch (_mode) {
    case OpenReport:
        for (qint64 i = 0; i < count; ++i)
            chooser.addItemWithTitle(itemTitleForReport(_doc, i));
        // These three follow the reports directly, and didEndChooserSheet finds them by position.
        // With 3 reports they are rows 3, 4 and 5.
        chooser.addItemWithTitle(localized("Load from Library..."));
        chooser.addItemWithTitle(Strings::localized(QVReportsManager::ImportItem));
        chooser.addItemWithTitle(Strings::localized(QVReportsManager::NewItem));
        chooser.setMessage(localized("Select report:"));
        break;
    case RemoveReport:
        for (qint64 i = 0; i < count; ++i)
            chooser.addItemWithTitle(itemTitleForReport(_doc, i));
        chooser.setMessage(localized("Select report to remove:"));
        break;
    case LibraryReport:
        QVReportsManager::setupPopupWithSharedReports(chooser);
        chooser.setMessage(localized("Select report:"));
        break;
    default: {
        // The kinds built so far, each answering its type index.
        const QList<QVDocumentReportsManager::ReportType> &types = QVDocumentReportsManager::reportTypes();
        // Types whose class is not registered get no row, so rows and type indexes can drift
        // apart. If only types 0 and 2 are registered, row 1 carries tag 2, and the tag is what
        // has to come back.
        for (qsizetype i = 0; i < types.size(); ++i)
            if (QVReport::isReportClassRegistered(types.at(i).className))
                chooser.addItemWithTitle(Strings::localized(types.at(i).key), i);
        chooser.setReturnsTag(true);
        chooser.setMessage(localized("Choose Type Of Report To Create:"));
        break;
    }
    }
    chooser.selectItemAtIndex(0);
}

// The code is a row number in modes 0 to 2 and a type index in mode 3. A negative code ends the
// choice without touching the document.
int QVReportChooser::didEndChooserSheet(const ZQItemChooser &chooser, qint64 returnCode)
{
    if (returnCode < 0)
        return -1;
    QVDocumentReportsManager &reports = *_doc.reports();
    // Counted afresh, so decoding holds only if the number of reports is still what it was when
    // the list was filled.
    const qint64 count = reports.numberOfReports();
    switch (_mode) {
    case OpenReport:
        if (returnCode < count) {
            reports.openReportAtIndex(returnCode);
            // Opening an existing report also marks the document as changed.
            _doc.updateChangeCount(QVDocument::ChangeDone);
            return -1;
        }
        if (returnCode == count)
            return LibraryReport;
        if (returnCode == count + 1) {
            importReport();
            return -1;
        }
        // What remains is row count + 2, the item for a new report.
        return NewReportOfType;
    case RemoveReport:
        // This list holds nothing but reports, so the row is the report's index.
        reports.removeReportAtIndex(returnCode);
        return -1;
    case LibraryReport: {
        const QStringList titles = chooser.itemTitles();
        const QString title = returnCode < titles.size() ? titles.at(returnCode) : QString();
        // Title and position must both match, so a template that happens to share the item's title
        // is still opened as a template. In a list of 6 rows the new item is expected at 5 and the
        // import item at 4.
        if (title == Strings::localized(QVReportsManager::NewItem) && returnCode == titles.size() - 1)
            return NewReportOfType;
        if (title == Strings::localized(QVReportsManager::ImportItem) && returnCode == titles.size() - 2) {
            importReport();
            return -1;
        }
        // A template that no longer reads opens nothing, and says why.
        QString reason;
        if (const QVReportRef report = QVReportsManager::sharedReportForName(title, &reason)) {
            openNewReport(report, false);
        } else {
            // Looked up only to name the file in the message; without a library or a known path
            // the title stands in for it.
            const std::shared_ptr<QVReportsManager> library = QVReportsManager::sharedReportsManager();
            const QString path = library ? library->reports().value(title).path : QString();
            showReportReadFailure(_doc, path.isEmpty() ? title : path, reason);
        }
        return -1;
    }
    default: {
        // A new report is named after its type.
        const QVReportRef report = QVDocumentReportsManager::reportWithReturnCode(returnCode);
        if (report) {
            // The type list is indexed only after the same code has produced a report.
            report->setTitle(Strings::localized(QVDocumentReportsManager::reportTypes().at(returnCode).key));
            setupReportMadeByType(*report);
        }
        // A null report is passed on as well; openNewReport ignores it.
        openNewReport(report, true);
        return -1;
    }
    }
}

void QVReportChooser::openNewReport(const std::shared_ptr<QVReport> &report, bool showNewOptions)
{
    if (!report)
        return;
    // The report has to be in the document before its index can be asked for, and the options flag
    // is set before the report opens.
    QVDocumentReportsManager &reports = *_doc.reports();
    reports.addReport(report);
    if (showNewOptions)
        reports.setShouldShowNewOptions(true);
    reports.openReportAtIndex(reports.indexOfReport(report.get()));
}

// ---- Import ----

void QVReportChooser::importReport()
{
    OpenPanelRequest request;
    request.allowedFileTypes = {QVReport::ArchivedReportType, QVReport::XMLReportType};
    const QStringList paths = Dialogs::shared().runOpenPanel(request, sheetWindowOf(_doc));
    // Only the first chosen file is imported; an empty answer ends the import without a message.
    if (!paths.isEmpty())
        importReportFromFile(paths.first());
}

void QVReportChooser::importReportFromFile(const QString &path)
{
    QString reason;
    const std::optional<QByteArray> data = QVReportsManager::readReportFile(path, &reason);
    if (!data) {
        showReportReadFailure(_doc, path, reason);
        return;
    }
    // The match is exact and looks at the last extension only: "a.b.qvreport" is an archive,
    // "a.QVREPORT" is read as XML.
    const bool archived = QFileInfo(path).suffix() == QVReport::ArchivedReportType;
    // The XML is parsed once: for the report, and to write the template from.
    ZQXMLObjectPtr parsed;
    const QVReportRef report = QVReportsManager::reportFromData(*data, archived, &reason, &parsed);
    if (!report) {
        showReportReadFailure(_doc, path, reason);
        return;
    }
    openNewReport(report, false);
    // The tree is lent, not handed over: parsed stays its owner until this call has returned.
    offerImportAsTemplate(path, *data, parsed.get());
}

void QVReportChooser::offerImportAsTemplate(const QString &path, const QByteArray &data, const ZQXMLObject *parsed)
{
    Alert add;
    add.messageText = localized("Add this report template to user library?");
    add.buttons = {localized("Yes"), localized("No")};
    add.defaultButton = 0;
    add.style = AlertStyle::Informational;
    // Only button 0, Yes, goes on. The report is already open in the document by now, so declining
    // loses nothing but the template copy.
    if (Dialogs::shared().runAlert(add, sheetWindowOf(_doc)).button != 0)
        return;
    // Only the file's own name: the copy stays in the user's folder.
    const QString folder = Paths::userFolder() + QLatin1Char('/') + QVReportsManager::ReportsFolder;
    const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    if (QFileInfo::exists(target)) {
        Alert replace;
        replace.messageText = localized("Replace existing report template with the same name?");
        // The order is the reverse of the first question: No is button 0 and the default, so
        // overwriting takes a deliberate button 1.
        replace.buttons = {localized("No"), localized("Yes")};
        replace.defaultButton = 0;
        if (Dialogs::shared().runAlert(replace, sheetWindowOf(_doc)).button != 1)
            return;
    }
    // Creates missing parent folders too, and leaves an existing folder as it is.
    QDir().mkpath(folder);
    // XML as written from its tree without a document type; an archive byte for byte.
    QVDocumentController::writeExportedFile(target, parsed ? parsed->nsdataWithDocType(std::nullopt) : data);
}
