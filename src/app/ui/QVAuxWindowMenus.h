// The menu bar of a torn-off report or section window: built from menu descriptions into the
// window's layout and brought up to date before its keys; its items go to the window's own
// responders first, then to this object's commands, then to the document's window, so that the
// document's commands act on the window's plot.
#pragma once

#include "platform/ui/QVResponderChain.h"

#include <QObject>

#include <functional>

class QMenuBar;
class QVDocument;
class QWidget;

class QVAuxWindowMenus : public QObject, public QVResponder
{
    Q_OBJECT
public:
    QMenuBar *menuBar() const { return _bar; }
    const QVResponderChain &chain() const { return _chain; }

protected:
    using Responders = std::function<QList<QVResponder *>()>;
    using DocumentProvider = std::function<QVDocument *()>;
    // `first` answers before this object; `document` is the plot whose window comes last.
    QVAuxWindowMenus(QWidget &window, Responders first, DocumentProvider document);
    // Builds the menus into the window.
    void build(const QList<QVMenuDescription> &menus);
    // Keys: the menus are brought up to date before the window's shortcuts are matched.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QVResponder *> responders() const;

    QWidget &_window;
    Responders _first;
    DocumentProvider _document;
    QVResponderChain _chain;
    QMenuBar *_bar = nullptr;
};
