// The menus of a torn-off section window: the document window's menu bar, sent first to the
// section view, then to the section's own commands (print, page setup, export, close, zoom), then to
// the document window. Undo and Redo act on the document's undo manager through the view.
#pragma once

#include "app/ui/QVAuxWindowMenus.h"
#include "app/ui/QVCanvasResponder.h"

class QVSectionWindow;

class QVSectionWindowMenus : public QVAuxWindowMenus
{
    Q_OBJECT
public:
    // Builds the menu bar into the window; the window owns the result.
    static QVSectionWindowMenus *install(QVSectionWindow &window);

    // The section's own commands.
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

private:
    explicit QVSectionWindowMenus(QVSectionWindow &window);

    QVSectionWindow &_window;
    QVCanvasResponder _canvas;
};
