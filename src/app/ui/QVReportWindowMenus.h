// The menus of a torn-off report window: File (Close, Save, Save To..., Page Setup..., Print...),
// Edit (Undo and Redo of the plot, Copy of the selected rows), Font (Show Fonts, whose changes go
// to the selected columns), the Report menu, and Window (Zoom, New Report... and the section
// commands). The report's commands go to its controller; Save, New Report... and the sections to
// the document's window, so they act on the report's plot.
#pragma once

#include "app/ui/QVAuxWindowMenus.h"
#include "reports/ui/QVReportResponder.h"

class QVReportView;

class QVReportWindowMenus : public QVAuxWindowMenus
{
    Q_OBJECT
public:
    // Builds the menu bar into the window; the window owns the result.
    static QVReportWindowMenus *install(QVReportView &window);

    static QList<QVMenuDescription> menuDescription();

    // The window's own commands: close, zoom, undo, redo and the font panel.
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

private:
    explicit QVReportWindowMenus(QVReportView &window);

    QVReportView &_window;
    QVReportResponder _report;
};
