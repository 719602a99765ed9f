/*
 * Writes a document's plot or its lighting channels to a file the user picks, and makes the
 * channel summaries for the document itself. Both exports take the same path: a save panel is
 * filled in, its answer becomes a path whose ending fits the chosen format, and that ending then
 * decides what is written. The plot's location waits in the document's exportPanelURL between
 * those steps and is cleared when the export ends. The summaries gather lights into a
 * QVMultiMasterChannels, and _summaryFailed tells an exception from a summary that merely had
 * nothing to give.
 */
#include "app/QVDocumentExport.h"

#include "canvas/QVView.h"
#include "canvas/QVViewSurface.h"
#include "dmx/QVMultiMasterChannels.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"
#include "instruments/QVLight.h"
#include "platform/Geometry.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <exception>

namespace
{
// Keys are read as UTF-8, since some of them, such as the layer menu titles, hold a "…" that is
// not ASCII.
QString localized(const char *key)
{
    return Strings::localized(QString::fromUtf8(key));
}

// The plot export's pop-up: the keys are fixed, the shown texts come from the string table.
const char *const kPlotFormatKeys[] = {"PDF", "XML Plot Document", "Mac Binary Plot Document"};
// In the order of exportChannelsFileTypeForIndex. The single channel comes last, so that the panel
// for all channels can leave it off by stopping at three.
const char *const kChannelFormatKeys[] = {"qvchannels", "xml", "txt", "qvchannel"};

const QString kChannelKey = QStringLiteral("chan");
const QString kDimmerKey = QStringLiteral("dim");
const QString kNameKey = QStringLiteral("name");

QVLight *asLight(const std::shared_ptr<QVShape> &shape)
{
    return dynamic_cast<QVLight *>(shape.get());
}

bool assigned(const QString &value)
{
    return !value.isEmpty();
}

} // namespace

void QVDocumentExportWindow::openFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QVDocumentExport::QVDocumentExport(QVDocument &document, QVDocumentExportWindow &window)
    : _document(document), _window(window)
{
}

void QVDocumentExport::registerWithDocuments()
{
    QVDocument::setChannelSummaryMaker([](QVDocument &document, QVDocument::ChannelSummaryForm form) {
        // Stands in when the document has no window side or one that cannot export; declared
        // before the exporter so that it outlives it.
        QVDocumentExportWindow headless;
        auto *shown = dynamic_cast<QVDocumentExportWindow *>(document.windowSide());
        QVDocumentExport exporter(document, shown ? *shown : headless);
        switch (form) {
        case QVDocument::ChannelSummaryForm::Text:
            return exporter.channelsummary();
        case QVDocument::ChannelSummaryForm::XML:
            return exporter.xmlchannelsummary();
        case QVDocument::ChannelSummaryForm::SelectedLightXML:
            return exporter.selectedLightxmlchannelsummary();
        }
        // Reached only by a form outside the three. The type is spelled out because all returns of
        // the lambda must agree.
        return std::optional<QString>();
    });
}

std::optional<QVDocumentWindowSide::Tab::Kind> QVDocumentExport::selectedTabKind() const
{
    const QVDocumentWindowSide *side = _document.windowSide();
    const std::optional<QVDocumentWindowSide::Tab> tab = side ? side->selectedTab() : std::nullopt;
    return tab ? std::optional(tab->kind) : std::nullopt;
}

bool QVDocumentExport::selectedTabIsPlan() const
{
    // Without a window or a selected tab the plan is what is shown.
    return selectedTabKind().value_or(QVDocumentWindowSide::Tab::Plan) == QVDocumentWindowSide::Tab::Plan;
}

bool QVDocumentExport::selectedTabIsReport() const
{
    // An empty optional is never equal to a kind, so without a tab this is false, where the plan
    // test gives true.
    return selectedTabKind() == QVDocumentWindowSide::Tab::Report;
}

QString QVDocumentExport::documentFolder() const
{
    const QUrl url = _document.fileURL();
    // An empty or non-local address gives empty text, leaving the panel without a folder of its
    // own.
    return url.isLocalFile() && !url.toLocalFile().isEmpty() ? QFileInfo(url.toLocalFile()).absolutePath()
                                                             : QString();
}

QString QVDocumentExport::fileNameForExportWithExtension(const QString &extension) const
{
    QString name = _document.displayName();
    const QString suffix = QFileInfo(_document.fileName()).suffix();
    // Only the document's own ending goes: with the file "Show.xml" a display name "Show.xml"
    // becomes "Show", while "Act 1.5" keeps its ".5".
    if (!suffix.isEmpty() && name.endsWith(QLatin1Char('.') + suffix))
        name.chop(suffix.size() + 1);
    return QStringLiteral("%1.%2").arg(name, extension);
}

QString QVDocumentExport::pathWithType(const QString &path, const QString &type, const QStringList &knownTypes)
{
    // An ending is replaced only when it is one of the known types; any other is part of the name.
    // With pdf wanted and xml known, "Plan.xml" becomes "Plan.pdf", but "Act 1.5" becomes "Act
    // 1.5.pdf".
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == type)
        return path;
    QString typed = path;
    if (knownTypes.contains(suffix))
        typed.chop(suffix.size() + 1);
    return typed + QLatin1Char('.') + type;
}

// ---- The plot export ----

QString QVDocumentExport::exportFileTypeForIndex(qint64 index)
{
    // Positions are the pop-up's indexes. The panel built below offers just the first three, so
    // their order must match kPlotFormatKeys.
    static const QStringList types{PDFType,
                                   XMLPlotType,
                                   PlotType,
                                   QStringLiteral("dxf"),
                                   QStringLiteral("dae"),
                                   QStringLiteral("faces"),
                                   QStringLiteral("qvdconfig"),
                                   QStringLiteral("stage")};
    // Anything outside 0 to 7, -1 included, falls back to PDF.
    return index >= 0 && index < types.size() ? types.at(index) : PDFType;
}

void QVDocumentExport::setExportFileTypeUsingIndex(SavePanelRequest &request, qint64 index) const
{
    request.allowedFileTypes = {exportFileTypeForIndex(index)};
}

SavePanelRequest QVDocumentExport::initExportPanel()
{
    SavePanelRequest request;
    request.title = localized("export_plot_title");
    for (qsizetype i = 0; i < qsizetype(std::size(kPlotFormatKeys)); ++i)
        request.formats.append(SaveFormat{localized(kPlotFormatKeys[i]), {exportFileTypeForIndex(i)}});
    request.formatIndex = 0;
    setExportFileTypeUsingIndex(request, 0);
    return request;
}

void QVDocumentExport::saveDocumentTo()
{
    if (!selectedTabIsPlan()) {
        _window.saveSelectedTabTo();
        return;
    }
    SavePanelRequest request = initExportPanel();
    request.nameFieldValue = fileNameForExportWithExtension(PDFType);
    request.directory = documentFolder();
    // Cleared before asking, so that a cancelled panel leaves no earlier location behind.
    _document.setExportPanelURL(QUrl());
    const std::optional<SavePanelResult> result = Dialogs::shared().runSavePanel(request, _window.dialogWindow());
    if (!result || result->path.isEmpty())
        return;
    // The format chosen in the pop-up outranks a known ending typed by the user.
    const QString path = pathWithType(result->path, exportFileTypeForIndex(result->formatIndex),
                                      {PDFType, XMLPlotType, PlotType});
    // exportPanelReturnedOK takes no argument and reads the location from the document, so it must
    // be set first.
    _document.setExportPanelURL(QUrl::fromLocalFile(path));
    exportPanelReturnedOK();
}

void QVDocumentExport::exportPanelReturnedOK()
{
    const QUrl url = _document.exportPanelURL();
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const QString extension = QFileInfo(path).suffix();
    if (!path.isEmpty() && extension == PDFType) {
        // The size sheet ends the export and clears the location.
        didEndPDFExportSheet(_document.runExportSizeChooser(_window.dialogWindow()));
        return;
    }
    // Covers each way out from here: a refused type, a failed rendering and a finished write.
    const auto clear = qScopeGuard([this] { _document.setExportPanelURL(QUrl()); });
    if (path.isEmpty() || (extension != PlotType && extension != XMLPlotType))
        return;
    QVDocumentError error;
    const QString type =
        extension == PlotType ? QVDocumentController::plotTypeName() : QVDocumentController::xmlTypeName();
    // Rendered completely before the file is touched, so a failure here leaves an existing file as
    // it was.
    const std::optional<QByteArray> data = _document.dataOfType(type, &error);
    if (!data) {
        QVDocumentController::showBasicErrorAlert(error, localized("export_failed").arg(QFileInfo(path).fileName()));
        return;
    }
    QVDocumentController::writeExportedFile(path, *data);
}

void QVDocumentExport::didEndPDFExportSheet(qint64 returnCode)
{
    // Set up before the first return, so a cancelled sheet clears the location too.
    const auto clear = qScopeGuard([this] { _document.setExportPanelURL(QUrl()); });
    const QUrl url = _document.exportPanelURL();
    if (returnCode < 0 || !url.isLocalFile() || url.toLocalFile().isEmpty())
        return;
    const QString path = url.toLocalFile();
    QVView *view = _window.selectedTabView();
    QVView *plan = _window.planView();
    QVDocumentWorldSpace *space = _document.world();
    QVViewSettingsModel *settings = _document.qvviewSettings();

    // Codes up to DoubleSize ask for a size; a higher one exports at the current zoom, and nothing
    // then needs restoring.
    const bool resize = returnCode <= DoubleSize;
    space->setRestoreZoomAfterPrinting(resize);
    // Zoom and visible part are both taken before the zoom changes, since afterwards they can't be
    // recovered.
    const double savedZoom = settings->zoom();
    const QRectF visible = plan ? plan->visibleRect() : QRectF();
    if (resize) {
        const double zoom = returnCode == ActualSize ? 1.0 : returnCode == HalfSize ? 0.5 : 2.0;
        if (plan)
            plan->setDocumentZoom(zoom);
        else
            settings->setZoom(zoom);
    }
    // Drawn while the temporary zoom holds, so it must stay between the change and the restoring.
    // Without a view there is no data and no file.
    const std::optional<QByteArray> data = view ? view->pdfData() : std::nullopt;
    // Asked of the space again rather than taken from resize, so that if the flag is cleared
    // during the drawing the zoom is left alone.
    if (space->restoreZoomAfterPrinting()) {
        if (plan) {
            plan->setDocumentZoom(savedZoom);
            // Scrolled after the zoom is back, because the corner was measured at that zoom.
            if (QVViewSurface *surface = plan->surface())
                surface->scrollToPoint(QPointF(minX(visible), minY(visible)));
        } else {
            settings->setZoom(savedZoom);
        }
    }
    space->setRestoreZoomAfterPrinting(false);

    // Tested in this order, so the file is opened only once it has been written and the preference
    // asks for it.
    if (data && QVDocumentController::writeExportedFile(path, *data) && UserDefaults::standard().boolForKey(OpenPDFsKey))
        _window.openFile(path);
}

// ---- The channel export ----

QString QVDocumentExport::exportChannelsFileTypeForIndex(qint64 index)
{
    switch (index) {
    case 1:
        return XMLType;
    case 2:
        return TextType;
    case 3:
        return ChannelType;
    default:
        return ChannelsType;
    }
}

void QVDocumentExport::setExportChannelsFileTypeUsingIndex(SavePanelRequest &request, qint64 index) const
{
    request.allowedFileTypes = {exportChannelsFileTypeForIndex(index)};
}

SavePanelRequest QVDocumentExport::initExportPanelForChannels(bool allChannels, const QString &instrumentName)
{
    SavePanelRequest request;
    request.title = localized("export_channels_title");
    const qsizetype count = allChannels ? 3 : 4;
    for (qsizetype i = 0; i < count; ++i)
        request.formats.append(SaveFormat{localized(kChannelFormatKeys[i]), {exportChannelsFileTypeForIndex(i)}});
    // 3 preselects the single channel and is valid only because four formats were added above. The
    // allowed file type follows from it.
    request.formatIndex = allChannels ? 0 : 3;
    setExportChannelsFileTypeUsingIndex(request, request.formatIndex);
    request.nameFieldValue = allChannels ? fileNameForExportWithExtension(ChannelsType)
                                         : QStringLiteral("%1.qvchannel").arg(instrumentName);
    return request;
}

void QVDocumentExport::saveChannelsTo()
{
    // All channels is the default; exactly one selected light with both channel and dimmer narrows
    // it to that light. Several selected lights export everything.
    bool allChannels = true;
    QString instrumentName;
    const QVDocumentSelection *selection = _document.selectionManager();
    if (selection && selection->selection().size() == 1)
        if (const QVLight *light = asLight(selection->selection().first())) {
            if (assigned(light->infoForKey(kChannelKey)) && assigned(light->infoForKey(kDimmerKey))) {
                allChannels = false;
                instrumentName = light->infoForKey(kNameKey);
            } else {
                Alert alert;
                alert.messageText = localized("Can't export single channel.");
                alert.informativeText = localized("Single channel export requires both a channel and dimmer to be "
                                                  "assigned.\nExport of all channels is still available.");
                alert.buttons = {localized("Export All"), localized("Cancel")};
                alert.defaultButton = 0;
                // Button 0 is Export All: allChannels is still true, so going on exports
                // everything, while any other answer ends here.
                if (Dialogs::shared().runAlert(alert, _window.dialogWindow()).button != 0)
                    return;
            }
        }
    SavePanelRequest request = initExportPanelForChannels(allChannels, instrumentName);
    request.directory = documentFolder();
    const std::optional<SavePanelResult> result = Dialogs::shared().runSavePanel(request, _window.dialogWindow());
    if (!result || result->path.isEmpty())
        return;
    exportChannelsPanelReturnedOK(pathWithType(result->path, exportChannelsFileTypeForIndex(result->formatIndex),
                                               {ChannelsType, XMLType, TextType, ChannelType}));
}

void QVDocumentExport::exportChannelsPanelReturnedOK(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    std::optional<QString> text;
    // Cleared first, because an earlier export's failure would otherwise be told again.
    _summaryFailed = false;
    if (extension == ChannelsType || extension == XMLType)
        text = xmlchannelsummary();
    else if (extension == ChannelType)
        text = selectedLightxmlchannelsummary();
    else if (extension == TextType)
        text = channelsummary();
    // An empty text still counts as a summary and is written as an empty file.
    if (text) {
        QVDocumentController::writeExportedFile(path, text->toUtf8());
        return;
    }
    // Nothing written must not pass for a saved file. The single channel's error has shown the
    // message window already: a second alert would tell the same failure twice.
    if (_summaryFailed && extension == ChannelType)
        return;
    Alert alert;
    alert.messageText = localized("The channels were not exported.");
    if (_summaryFailed)
        alert.informativeText = localized("An error stopped the export; the log tells more.");
    else if (extension == ChannelType)
        alert.informativeText = localized("A single channel file needs a selected instrument whose channel lies "
                                          "between 1 and 1024.");
    else
        alert.informativeText = localized("Channels export as qvchannels, xml, qvchannel or txt files.");
    alert.buttons = {localized("OK")};
    alert.defaultButton = 0;
    Dialogs::shared().runAlert(alert, _window.dialogWindow());
}

// Collects the lights of the document's layers into channels and hands them to build. A false
// return from collecting only leads to an alert, and the summary is still built; an exception
// gives nothing and sets _summaryFailed. The name serves the log line alone.
template <typename Build>
std::optional<QString> QVDocumentExport::allChannelSummary(const char *name, Build build)
{
    _document.beginProcessHUD();
    const auto end = qScopeGuard([this] { _document.endProcessHUD(); });
    try {
        QVMultiMasterChannels channels;
        // Emptied before collecting, so that messages from an earlier run don't mix with this
        // one's.
        _window.clearMessageLog();
        if (const QVLayerManager *layers = _document.layerManager().get())
            if (!QVLight::addLightsToMasterChannels(*layers, channels))
                ZQStatusReporter::alertUserIfNeeded();
        return build(channels);
    } catch (const std::exception &e) {
        zqSystemLog(QStringLiteral("exception in %1 %2\n").arg(QLatin1String(name), QString::fromUtf8(e.what())));
        _summaryFailed = true;
    }
    return std::nullopt;
}

std::optional<QString> QVDocumentExport::channelsummary()
{
    return allChannelSummary("channelsummary", [](const QVMultiMasterChannels &channels) {
        return channels.delimitedStringUsingTabs(true);
    });
}

std::optional<QString> QVDocumentExport::xmlchannelsummary()
{
    return allChannelSummary("xmlchannelsummary", [](const QVMultiMasterChannels &channels) {
        return channels.xmlObject()->stringWithDocType(std::nullopt);
    });
}

std::optional<QString> QVDocumentExport::selectedLightxmlchannelsummary()
{
    const QVDocumentSelection *selection = _document.selectionManager();
    // The first selected shape alone decides; a light further on isn't looked for.
    const QVLight *light = selection && !selection->selection().isEmpty() ? asLight(selection->selection().first())
                                                                          : nullptr;
    // Returns before the progress display starts and without setting _summaryFailed, so the caller
    // explains what is missing instead of reporting an error.
    if (!light)
        return std::nullopt;
    _document.beginProcessHUD();
    const auto end = qScopeGuard([this] { _document.endProcessHUD(); });
    try {
        QVMultiMasterChannels channels;
        _window.clearMessageLog();
        if (!light->addToMasterChannels(channels))
            ZQStatusReporter::alertUserIfNeeded();
        const qint64 number = QVMultiMasterChannels::channelNumberForString(light->infoForKey(kChannelKey));
        const QVMultiMasterChannel *channel = channels.multiMasterChannelForNumber(number);
        // Again no failure flag: the light was read, but its channel number has no entry, and the
        // caller then names the valid range.
        if (!channel)
            return std::nullopt;
        return channel->xmlObjectWithNumber(number)->stringWithDocType(std::nullopt);
    } catch (const std::exception &e) {
        // Shown to the user here, not only logged as in allChannelSummary, hence the caller's
        // silence after this failure. Both lines are reported before the one alert.
        ZQStatusReporter::reportStatus(QStringLiteral("Exception creating xmlchannelsummary"), quint64(0x11));
        ZQStatusReporter::reportStatus(QString::fromUtf8(e.what()), quint64(1));
        ZQStatusReporter::alertUserIfNeeded();
        _summaryFailed = true;
    }
    return std::nullopt;
}

// ---- Menu validation ----

bool QVDocumentExport::validateMenuItem(MenuItem &item) const
{
    // The result tells whether the item is enabled; for two actions the item's title is set on the
    // way.
    const QString &action = item.action;
    const QVDocumentSelection *selection = _document.selectionManager();
    const bool selected = selection && !selection->selection().isEmpty();
    // Always enabled; only the title varies, with the stored location number 0 choosing the
    // prompting one.
    if (action == QLatin1String("exportBeamsAs:")) {
        item.title = UserDefaults::standard().integerForKey(BeamExportLocationKey) == 0
                         ? localized("prompt4beam_export")
                         : localized("just_export_beams");
        return true;
    }
    if (action == QLatin1String("sendToLayer:")) {
        const QVView *view = _window.selectedTabView();
        item.title = view && view->isSectionView() ? localized("Assign to Layer…") : localized("Send to Layer…");
        return selected;
    }
    if (action == QLatin1String("scaleSelectedObjects:"))
        return selected;
    static const QStringList reportActions{
        QStringLiteral("showReportOptions:"),       QStringLiteral("addReportColumn:"),
        QStringLiteral("deleteColumn:"),            QStringLiteral("addReportPageBreak:"),
        QStringLiteral("removeReportPageBreak:"),   QStringLiteral("removeAllReportPageBreaks:"),
        QStringLiteral("toggleRightEdgeLine:"),     QStringLiteral("toggleAlternatingBackground:")};
    // The tab is tested first, so the window is asked only while a report is shown.
    if (reportActions.contains(action))
        return selectedTabIsReport() && _window.validateReportAction(action);
    static const QStringList savedViewActions{QStringLiteral("selectSavedView:"), QStringLiteral("saveCurrentView:"),
                                              QStringLiteral("deleteSavedView:"), QStringLiteral("renameSavedView:")};
    if (savedViewActions.contains(action))
        return selectedTabIsPlan();
    // Actions not named above stay enabled.
    return true;
}
