// The table of a report: a page of the document window's tabs, or a window of its own. Until
// the report kinds exist it shows the report's title and no rows.
#pragma once

#include "document/ui/QVAuxiliaryWindow.h"
#include "reports/QVReportWindowController.h"

class QLabel;
class QTableWidget;

class QVReportView : public QVAuxiliaryWindow, public QVReportWindowController::Surface
{
    Q_OBJECT
public:
    QVReportView(QVReportWindowController &controller, bool ownWindow);
    ~QVReportView() override;
    // Makes every report controller's table one of these.
    static void registerSurfaceMaker();

    QTableWidget *table() const { return _table; }

    // QVReportWindowController::Surface
    void reloadTable() override;
    void makeTableFirstResponder() override;
    const void *windowIdentity() const override;
    void showWindow() override;
    void makeKeyAndOrderFront() override;
    void hide() override;
    void dispose() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVReportWindowController *_controller;
    QLabel *_title;
    QTableWidget *_table;
};
