// The document's export side: the save-to command (a PDF of the selected tab at a chosen size,
// or a copy in either plot format), the channel summaries as XML or tab-delimited text, and the
// document's menu validation. It needs the canvas and the instruments, which sit above the
// document, so it lives here and works on one QVDocument and the window that shows it.
//
// Files are written whole or not at all (AtomicFile); a failed write keeps the old file and
// shows the basic error alert.
#pragma once

#include "document/QVDocumentWindowSide.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <optional>

class QVDocument;
class QVView;

// What the export asks of the document window.
class QVDocumentExportWindow
{
public:
    virtual ~QVDocumentExportWindow() = default;
    // The view of the selected tab (the plan canvas, or a section view); none for a report tab
    // and without a window.
    virtual QVView *selectedTabView() const { return nullptr; }
    // The plan canvas, whose zoom and scroll a sized PDF changes and restores.
    virtual QVView *planView() const { return nullptr; }
    // The selected report or section tab exports itself (its controller or view's save-to).
    virtual void saveSelectedTabTo() {}
    // A report action, asked of the selected report tab's controller.
    virtual bool validateReportAction(const QString &action) const { return false; }
    // The window the panels, sheets and alerts are modal to.
    virtual QObject *dialogWindow() const { return nullptr; }
    // The message log the summaries report to.
    virtual void clearMessageLog() {}
    // Opens a written PDF in the system's viewer.
    virtual void openFile(const QString &path);
};

class QVDocumentExport
{
public:
    // Pop-up items and file types of the plot export panel.
    static inline const QString PDFType = QStringLiteral("pdf");
    static inline const QString XMLPlotType = QStringLiteral("qvxplot");
    static inline const QString PlotType = QStringLiteral("qvplot");
    // Channel export types.
    static inline const QString ChannelsType = QStringLiteral("qvchannels");
    static inline const QString XMLType = QStringLiteral("xml");
    static inline const QString TextType = QStringLiteral("txt");
    static inline const QString ChannelType = QStringLiteral("qvchannel");
    // Preferences.
    static inline const QString OpenPDFsKey = QStringLiteral("open_pdfs_with_preview");
    static inline const QString BeamExportLocationKey = QStringLiteral("beam_export_location");
    // The PDF size chooser's result codes.
    enum PDFSize { ActualSize = 0, HalfSize = 1, DoubleSize = 2, CurrentSize = 3 };

    QVDocumentExport(QVDocument &document, QVDocumentExportWindow &window);
    // The document's channel summaries: through the export window that shows the document,
    // else without a window. registerApplicationClasses installs it.
    static void registerWithDocuments();

    // Plot export. A report or section tab exports itself; the plan runs the panel.
    void saveDocumentTo();
    // The panel with the three formats, index 0 applied.
    SavePanelRequest initExportPanel();
    // The allowed type of a pop-up index: 0 pdf, 1 qvxplot, 2 qvplot, 3-7 the formats without a
    // writer here, anything else pdf.
    static QString exportFileTypeForIndex(qint64 index);
    void setExportFileTypeUsingIndex(SavePanelRequest &request, qint64 index) const;
    // Writes a plot copy, or asks the PDF size; for the document's exportPanelURL.
    void exportPanelReturnedOK();
    // The display name without extension, "." and the extension.
    QString fileNameForExportWithExtension(const QString &extension) const;
    // The size chooser's end: makes and writes the PDF (negative: Cancel).
    void didEndPDFExportSheet(qint64 returnCode);

    // Channel export.
    void saveChannelsTo();
    SavePanelRequest initExportPanelForChannels(bool allChannels, const QString &instrumentName = QString());
    static QString exportChannelsFileTypeForIndex(qint64 index);
    void setExportChannelsFileTypeUsingIndex(SavePanelRequest &request, qint64 index) const;
    void exportChannelsPanelReturnedOK(const QString &path);
    // The summaries of the instruments on shown layers (groups included), and of the first
    // selected instrument's channel; none when there is nothing to write.
    std::optional<QString> channelsummary();
    std::optional<QString> xmlchannelsummary();
    std::optional<QString> selectedLightxmlchannelsummary();

    // Menu validation by action name ("sendToLayer:"); may retitle the item.
    struct MenuItem {
        QString action;
        QString title;
    };
    bool validateMenuItem(MenuItem &item) const;
    // Beams are not made in this system: the command does nothing.
    void exportBeamsAs() {}

private:
    QString documentFolder() const;
    // None without a window or a selected tab.
    std::optional<QVDocumentWindowSide::Tab::Kind> selectedTabKind() const;
    bool selectedTabIsPlan() const;
    bool selectedTabIsReport() const;
    // The path with the extension of the chosen type, as a panel limited to that type gives.
    static QString pathWithType(const QString &path, const QString &type, const QStringList &knownTypes);
    template <typename Build> std::optional<QString> allChannelSummary(const char *name, Build build);

    QVDocument &_document;
    QVDocumentExportWindow &_window;
    // Set when the last summary stopped on an error rather than finding nothing to write.
    bool _summaryFailed = false;
};
