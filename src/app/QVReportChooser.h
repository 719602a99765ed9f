// The report chooser of a document window, run through the foundation's item chooser on the
// document's window: open one of the document's reports (mode 0), remove one (mode 1), start one
// from a template of the shared library (mode 2) or make a new one of a type (mode 3); and the
// import of a report file, which may also go into the user's template folder.
#pragma once

#include "foundation/ZQItemChooser.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QVDocument;
class QVReport;
class ZQXMLObject;

class QVReportChooser : public ZQItemChooserOwner
{
public:
    enum Mode { OpenReport = 0, RemoveReport = 1, LibraryReport = 2, NewReportOfType = 3 };

    explicit QVReportChooser(QVDocument &document) : _doc(document) {}

    // Runs the chooser in the mode; a choice that asks again (the library, a type, after the
    // open list) runs it again in the next mode.
    void chooseReportForMode(int mode);
    int mode() const { return _mode; }

    // ZQItemChooserOwner
    void setupZQItemChooser(ZQItemChooser &chooser) override;
    // Acts on the choice; the mode to ask in next, or -1.
    int didEndChooserSheet(const ZQItemChooser &chooser, qint64 returnCode);

    // The import: the open panel, then the chosen file.
    void importReport();
    // Reads the file (an archive by the extension "qvreport", XML otherwise); a report joins the
    // document and opens, and may be copied into the user's "reports" folder. A file that holds
    // no report imports nothing.
    void importReportFromFile(const QString &path);

    // The item of report `index` in the lists: its title, numbered from the second report of
    // one title on ("Channel List 2").
    static QString itemTitleForReport(const QVDocument &document, qint64 index);

private:
    void openNewReport(const std::shared_ptr<QVReport> &report, bool showNewOptions);
    // Asks whether to keep the imported file as a template, and writes it.
    void offerImportAsTemplate(const QString &path, const QByteArray &data, const ZQXMLObject *parsed);

    QVDocument &_doc;
    int _mode = OpenReport;
};
