// The table of a report: a page of the document window's tabs, or a window of its own. It shows
// the report's title above its QVReportTableView, which is the report's table while it shows.
#pragma once

#include "document/ui/QVAuxiliaryWindow.h"
#include "reports/QVReportWindowController.h"

class QLabel;
class QVReportTableView;
class TableDataSourceModel;

class QVReportView : public QVAuxiliaryWindow, public QVReportWindowController::Surface
{
    Q_OBJECT
public:
    QVReportView(QVReportWindowController &controller, bool ownWindow);
    ~QVReportView() override;
    // Makes every report controller's table one of these.
    static void registerSurfaceMaker();

    QVReportTableView *table() const { return _table; }
    TableDataSourceModel *model() const;

    // QVReportWindowController::Surface
    void reloadTable() override;
    void makeTableFirstResponder() override;
    const void *windowIdentity() const override;
    void showWindow() override;
    void makeKeyAndOrderFront() override;
    void hide() override;
    void dispose() override;
    QObject *dialogWindow() const override { return const_cast<QVReportView *>(this); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVReportWindowController *_controller;
    QLabel *_title;
    QVReportTableView *_table;
};
