// The menus of a torn-off section window: the document window's menu bar, sent first to the
// section view, then to the section's own commands (print, page setup, export, close), then to
// the document window. Undo and Redo act on the document's undo manager through the view.
#pragma once

#include "app/ui/QVCanvasResponder.h"
#include "platform/ui/QVResponderChain.h"

#include <QObject>

#include <memory>

class QMenuBar;
class QVSectionWindow;

class QVSectionWindowMenus : public QObject, public QVResponder
{
    Q_OBJECT
public:
    // Builds the menu bar into the window; the window owns the result.
    static QVSectionWindowMenus *install(QVSectionWindow &window);

    QMenuBar *menuBar() const { return _bar; }
    const QVResponderChain &chain() const { return _chain; }

    // The section's own commands.
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

protected:
    // Keys: the menus are brought up to date before the window's shortcuts are matched.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit QVSectionWindowMenus(QVSectionWindow &window);
    QList<QVResponder *> responders() const;

    QVSectionWindow &_window;
    QVCanvasResponder _canvas;
    QVResponderChain _chain;
    QMenuBar *_bar = nullptr;
};
