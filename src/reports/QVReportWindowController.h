// The controller of one report shown as a tab of the document window or in a window of its own.
// It takes the report pushed on the document's reports manager; its table and window are a
// Surface that the widgets side makes (none headless). It rebuilds on "selectionChange", closes
// on "documentClose" and hides on "hide_aux_windows" of its document.
#pragma once

#include "document/QVReport.h"
#include "document/QVTabController.h"
#include "platform/Dialogs.h"
#include "platform/NotificationCenter.h"

#include <QList>

#include <functional>
#include <memory>

class QObject;
class QVDocument;

class QVReportWindowController : public QVTabController
{
public:
    // The report's table, in a tab page or a window.
    class Surface
    {
    public:
        virtual ~Surface() = default;
        virtual void reloadTable() = 0;
        virtual void makeTableFirstResponder() {}
        // The report's own window; none while it is a tab page.
        virtual const void *windowIdentity() const { return nullptr; }
        virtual void showWindow() {}
        virtual void makeKeyAndOrderFront() {}
        virtual void hide() {}
        // What the controller's panels are attached to; none headless.
        virtual QObject *dialogWindow() const { return nullptr; }
        // The controller lets go of it: the widgets go once the current event is done.
        virtual void dispose() = 0;
    };
    using SurfaceMaker = std::function<Surface *(QVReportWindowController &controller, bool tornOff)>;
    // The widgets side registers how tables and windows are made.
    static void setSurfaceMaker(SurfaceMaker maker);
    // Whether the application is quitting; a selection change then rebuilds nothing.
    static void setTerminatingQuery(std::function<bool()> query);

    // Takes the report pushed on the document's reports manager (none when nothing was pushed);
    // a tab adds itself to the document window.
    static std::shared_ptr<QVReportWindowController> initWithDocument(QVDocument &document);
    ~QVReportWindowController() override;

    QVDocument *document() const { return _doc; }
    QVReport *report() const override { return _report.get(); }
    const QVReportRef &sharedReport() const { return _report; }
    bool tornOff() const { return _tornOff; }
    Surface *surface() const { return _surface; }
    // The window's title: the document's name and the report's.
    QString windowTitle() const;

    // QVTabController
    Kind tabKind() const override { return Kind::Report; }
    QString tabLabel() const override;
    void tabClosed() override;
    void tabSelected() override { reload(); }
    void reload() override;
    void makeViewFirstResponder() override;
    const void *viewWindow() const override;
    void showWindow() override;
    // File > Save To...: the export panel, opening on plain text in the Desktop folder (else the
    // home folder) with the report's title as the name; OK writes through the report's
    // saveToFile, which picks the form by the extension.
    void saveDocumentTo() override;

    // The export panel's pop-up: 0 "qvreport", 1 "qvxreport", 2 "txt", 3 "csv", 4 "html",
    // 5 "asc", any other "qvreport".
    static QString fileTypeForIndex(qint64 index);
    static void setFileTypeUsingIndex(SavePanelRequest &request, qint64 index);
    SavePanelRequest initSavePanelWithTypeIndexSelected(qint64 index) const;
    static QString exportFolder();
    void savePanelReturnedOK(const SavePanelResult &result);

    // A report in a window of its own joins the windows the sharing server serves.
    void joinSharedWindows();

    // The surface's notices.
    void surfaceDestroyed() { _surface = nullptr; }
    void windowDidBecomeKey();
    void windowWillClose();

private:
    explicit QVReportWindowController(QVDocument &document);
    void observe();
    void stopObserving();

    QVDocument *_doc;
    QVReportRef _report;
    bool _tornOff = false;
    bool _closed = false;
    Surface *_surface = nullptr;
    QList<ObserverToken> _observers;
};
