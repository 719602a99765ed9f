// The table of a report: a page of the document window's tabs, or a window of its own. It shows
// the report's title, in its title font, above its QVReportTableView, which is the report's
// table while it shows.
#pragma once

#include "document/ui/QVAuxiliaryWindow.h"
#include "reports/QVReportWindowController.h"

#include <functional>

class QLabel;
class QVReportTableView;
class TableDataSourceModel;

class QVReportView : public QVAuxiliaryWindow, public QVReportWindowController::Surface
{
    Q_OBJECT
public:
    QVReportView(QVReportWindowController &controller, bool ownWindow);
    ~QVReportView() override;
    // Makes every report controller's table one of these; a torn-off window is then handed to
    // the decorator (the application's menus).
    static void registerSurfaceMaker(std::function<void(QVReportView &)> decorateWindow = {});

    // None once the controller let go.
    QVReportWindowController *controller() const { return _controller; }
    QVReportTableView *table() const { return _table; }
    TableDataSourceModel *model() const;
    // The zoom button: the window no wider than the printed page with the scroller, within the
    // offered frame (the screen's available area when none).
    void zoomWindow(const QRectF &offered = QRectF());

    // QVReportWindowController::Surface
    void showReport(QVReport *report) override;
    const QVReportTable *reportTable() const override;
    void reloadTable() override;
    void makeTableFirstResponder() override;
    const void *windowIdentity() const override;
    void showWindow() override;
    void makeKeyAndOrderFront() override;
    bool isKeyWindow() const override;
    void setTitle(const QString &title) override { setWindowTitle(title); }
    QRectF windowFrame() const override;
    void setWindowFrame(const QRectF &frame) override;
    void closeWindow() override;
    void deselectAllRows() override;
    void selectRows(const QList<qint64> &rows) override;
    QList<qint64> selectedColumns() const override;
    void abortEditing() override;
    void noteHeightOfRowChanged(qint64 row) override;
    void noteFocusRingMaskChanged() override;
    double verticalScrollerWidth() const override;
    void dispose() override;
    QObject *dialogWindow() const override { return const_cast<QVReportView *>(this); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The report's title above the table, in the report's title font.
    void showTitle(const QVReport *report);

    QVReportWindowController *_controller;
    QLabel *_title;
    QVReportTableView *_table;
};
