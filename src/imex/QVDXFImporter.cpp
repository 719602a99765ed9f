// The import conversation: open panel, read, options sheet, conversion under the progress
// display. Every step waits for the user's answer (the dialogs of src/platform block), so one
// conversation runs from start to end inside one call and its importer lives on the caller's
// stack.

#include "imex/QVDXFImporter.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQSystemLog.h"
#include "imex/QVDXFOptionsController.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"

#include <QDir>

namespace
{

// The progress display of the document for a scope.
class ProcessHUD
{
public:
    explicit ProcessHUD(QVDocument *document) : _document(document)
    {
        if (_document)
            _document->beginProcessHUD();
    }
    ~ProcessHUD()
    {
        if (_document)
            _document->endProcessHUD();
    }
    ProcessHUD(const ProcessHUD &) = delete;
    ProcessHUD &operator=(const ProcessHUD &) = delete;

private:
    QVDocument *_document;
};

} // namespace

void QVDXFImporter::importDXFWithDelegate(QVDocument &document, QObject *modalWindow)
{
    _delegate = &document;
    _modalWindow = modalWindow;
    OpenPanelRequest request;
    request.title = Strings::localized(QStringLiteral("Import DXF"));
    request.directory = QDir::homePath();
    request.allowedFileTypes = {QStringLiteral("dxf"), QStringLiteral("DXF")};
    const QStringList paths = Dialogs::shared().runOpenPanel(request, modalWindow);
    if (paths.isEmpty()) {
        finishAndCleanUp();
        return;
    }
    // The panel has closed by now, so the file goes on at once rather than from a scheduled
    // call, which could outlive a document closed in between.
    importPanelReturnedOK(QUrl::fromLocalFile(paths.first()));
}

void QVDXFImporter::importPanelReturnedOK(const QUrl &url)
{
    if (!url.isLocalFile() || !_delegate) {
        finishAndCleanUp();
        return;
    }
    importDXFFile(url.toLocalFile(), *_delegate, _modalWindow);
}

void QVDXFImporter::importDXFFile(const QString &path, QVDocument &document, QObject *modalWindow)
{
    _delegate = &document;
    _modalWindow = modalWindow;
    if (!readFromPath(path)) {
        showCouldNotReadFile();
        finishAndCleanUp();
        return;
    }
    QVDXFOptionsController controller(this);
    controller.setMessage(optionsMessageForFile(path));
    // The sheet starts at the units the drawing declares, so that a drawing comes in at its size.
    if (const QVDXFHeaderEntries *entries = header())
        controller.setUnitsItem(QVDXFOptionsController::unitsItemForInsUnits(
            entries->valueForVariable(QStringLiteral("$INSUNITS"), 70).value_or(QString()),
            controller.unitsItem()));
    if (const QVDocumentWorldSpace *world = document.world())
        controller.setTranslationUnit(world->rulerUnits());
    controller.awakeFromNib();
    didEndSheet(controller.runSheet(modalWindow));
}

void QVDXFImporter::showCouldNotReadFile() const
{
    Alert alert;
    alert.messageText = Strings::localized(QStringLiteral("Could Not Read File"));
    alert.informativeText = Strings::localized(QStringLiteral("Check messages for more information."));
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    alert.style = AlertStyle::Warning;
    Dialogs::shared().runAlert(alert, nullptr);
}

void QVDXFImporter::didEndSheet(int returnCode)
{
    if (returnCode >= 0) {
        _dxfUnits = returnCode;
        _closingAlert.reset();
        {
            const ProcessHUD hud(_delegate);
            // A conversion that runs out of memory ends here, not the program, and says so.
            try {
                importToDelegate();
            } catch (const std::exception &error) {
                const QString reason = stopReason(error);
                zqSystemLog(QStringLiteral("DXF import ended: %1").arg(reason));
                try {
                    conversionStopped(reason);
                } catch (const std::exception &) {
                    // Not even the alert could be made: the log line above is all there is.
                }
            }
        }
        // Our alerts wait for their answer, so the progress display must have gone first.
        if (_closingAlert)
            Dialogs::shared().runAlert(*_closingAlert, _modalWindow);
    }
    finishAndCleanUp();
}

void QVDXFImporter::finishAndCleanUp()
{
    _optionscontroller = nullptr;
    resetModel();
}
