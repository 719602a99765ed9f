#include "reports/QVReportWindowController.h"

#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWindowSide.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
// A registration made once by the program, like the document's makers.
QVReportWindowController::SurfaceMaker &surfaceMaker()
{
    static QVReportWindowController::SurfaceMaker maker;
    return maker;
}
} // namespace

void QVReportWindowController::setSurfaceMaker(SurfaceMaker maker)
{
    surfaceMaker() = std::move(maker);
}

namespace
{
std::function<bool()> &terminatingQuery()
{
    static std::function<bool()> query;
    return query;
}
} // namespace

void QVReportWindowController::setTerminatingQuery(std::function<bool()> query)
{
    terminatingQuery() = std::move(query);
}

QVReportWindowController::QVReportWindowController(QVDocument &document) : _doc(&document)
{
}

std::shared_ptr<QVReportWindowController> QVReportWindowController::initWithDocument(QVDocument &document)
{
    std::shared_ptr<QVReportWindowController> controller(new QVReportWindowController(document));
    controller->_tornOff = document.reports()->peekReportTornOff();
    controller->_report = document.reports()->popReport();
    if (!controller->_report)
        return nullptr;
    controller->_report->setDocument(&document);
    controller->_report->setShowFlag(true);
    if (const SurfaceMaker &maker = surfaceMaker())
        controller->_surface = maker(*controller, controller->_tornOff);
    controller->observe();
    controller->reload();
    if (controller->_tornOff) {
        controller->showWindow();
    } else if (QVDocumentWindowSide *window = document.windowSide()) {
        window->addTabViewItem(controller.get(), controller->tabLabel());
    }
    return controller;
}

QVReportWindowController::~QVReportWindowController()
{
    stopObserving();
    if (_surface)
        _surface->dispose();
}

QString QVReportWindowController::tabLabel() const
{
    const QString title = _report ? _report->title() : QString();
    if (!title.isEmpty())
        return title;
    const qint64 index = _doc ? _doc->reports()->indexOfReport(_report.get()) : -1;
    return QStringLiteral("Report %1").arg(index + 1);
}

QString QVReportWindowController::windowTitle() const
{
    QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr;
    const QString name = window ? window->nameForAuxWindowTitle() : _doc ? _doc->displayName() : QString();
    return QStringLiteral("%1 - %2").arg(name, tabLabel());
}

void QVReportWindowController::observe()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *object = _doc->notificationObject();
    _observers.append(center.addObserver(this, QVDocumentSelection::SelectionChangeNotification, object,
                                         [this](const Notification &) {
                                             if (!terminatingQuery() || !terminatingQuery()())
                                                 reload();
                                         }));
    _observers.append(center.addObserver(this, QVDocumentSelection::MakeKeyFrontNotification, nullptr,
                                         [this](const Notification &n) {
                                             if (_surface && n.object && n.object == _surface->windowIdentity())
                                                 _surface->makeKeyAndOrderFront();
                                         }));
    _observers.append(center.addObserver(this, QVDocument::DocumentCloseNotification, object,
                                         [this](const Notification &) { tabClosed(); }));
    _observers.append(center.addObserver(this, QVDocument::HideAuxWindowsNotification, object,
                                         [this](const Notification &) {
                                             if (_surface)
                                                 _surface->hide();
                                         }));
}

void QVReportWindowController::stopObserving()
{
    for (const ObserverToken &token : std::as_const(_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    _observers.clear();
}

void QVReportWindowController::reload()
{
    if (_closed)
        return;
    // The kinds built from the plot gather their rows again (and a kind whose columns follow the
    // data fits them).
    if (_report)
        _report->reloadReportWithTableView(_report->table());
    if (_surface)
        _surface->reloadTable();
}

void QVReportWindowController::makeViewFirstResponder()
{
    if (_surface)
        _surface->makeTableFirstResponder();
}

const void *QVReportWindowController::viewWindow() const
{
    return _surface ? _surface->windowIdentity() : nullptr;
}

void QVReportWindowController::showWindow()
{
    QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr;
    if (!_tornOff && window)
        window->selectTabViewItemWithIdentifier(this);
    else if (_surface)
        _surface->showWindow();
}

void QVReportWindowController::tabClosed()
{
    if (_closed)
        return;
    _closed = true;
    stopObserving();
    if (_report)
        _report->setShowFlag(false);
    if (Surface *surface = std::exchange(_surface, nullptr))
        surface->dispose();
    if (QVDocumentWindowSide *window = _doc ? _doc->windowSide() : nullptr)
        window->removeReportController(this);
}

void QVReportWindowController::windowDidBecomeKey()
{
    if (_doc && _surface)
        _doc->selectionManager()->setWindowToRestoreToKey(_surface->windowIdentity());
    if (_doc)
        _doc->auxWindowBecameKeyOrMain(false);
}

void QVReportWindowController::windowWillClose()
{
    if (_doc && _surface)
        _doc->selectionManager()->windowWasClosed(_surface->windowIdentity());
    tabClosed();
}

// ---- The export panel ----

namespace
{
// The pop-up's titles, by index; the types come from fileTypeForIndex.
const char *const kExportFormatKeys[] = {"Report File",  "XML Report File", "Tab-Delimited Text",
                                         "Comma-Separated Values", "Web Page", "ASCII Text"};
constexpr qint64 kPlainTextIndex = 2;
} // namespace

QString QVReportWindowController::fileTypeForIndex(qint64 index)
{
    static const QStringList types = {QVReport::ArchivedReportType, QVReport::XMLReportType, QStringLiteral("txt"),
                                      QVReport::CSVType,            QVReport::HTMLType,      QStringLiteral("asc")};
    return index >= 0 && index < types.size() ? types.at(index) : QVReport::ArchivedReportType;
}

void QVReportWindowController::setFileTypeUsingIndex(SavePanelRequest &request, qint64 index)
{
    request.allowedFileTypes = {fileTypeForIndex(index)};
}

SavePanelRequest QVReportWindowController::initSavePanelWithTypeIndexSelected(qint64 index) const
{
    SavePanelRequest request;
    request.title = Strings::localized(QStringLiteral("Save Report To"));
    for (qsizetype i = 0; i < qsizetype(std::size(kExportFormatKeys)); ++i)
        request.formats.append(
            SaveFormat{Strings::localized(QString::fromUtf8(kExportFormatKeys[i])), {fileTypeForIndex(i)}});
    request.formatIndex = int(index);
    setFileTypeUsingIndex(request, index);
    request.nameFieldValue = _report ? _report->title() : QString();
    request.directory = exportFolder();
    return request;
}

QString QVReportWindowController::exportFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QDir(desktop).exists() ? desktop : QDir::homePath();
}

void QVReportWindowController::saveDocumentTo()
{
    if (!_report)
        return;
    // A new panel each time, so every export starts on plain text.
    const SavePanelRequest request = initSavePanelWithTypeIndexSelected(kPlainTextIndex);
    const std::optional<SavePanelResult> result =
        Dialogs::shared().runSavePanel(request, _surface ? _surface->dialogWindow() : nullptr);
    if (result)
        savePanelReturnedOK(*result);
}

void QVReportWindowController::savePanelReturnedOK(const SavePanelResult &result)
{
    if (!_report || result.path.isEmpty() || QFileInfo(result.path).fileName().isEmpty())
        return;
    if (_tornOff)
        _report->updateWindowFrame();
    // The panel adds the chosen type to a name typed without one.
    QString path = result.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + fileTypeForIndex(result.formatIndex);
    _report->saveToFile(path);
}
