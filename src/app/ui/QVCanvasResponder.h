// The canvas that has the keyboard as the first responder of a document window's menus: every
// editing, arranging, converting, instrument, view, text and library command goes to its view
// by name, and the view validates the command's item.
#pragma once

#include "platform/ui/QVResponderChain.h"

#include <functional>

class QVView;

class QVCanvasResponder : public QVResponder
{
public:
    // The view asked each time: the plan canvas, or the section view whose tab is showing.
    using ViewProvider = std::function<QVView *()>;
    explicit QVCanvasResponder(ViewProvider view);

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

private:
    // The view that takes commands: none without one or when it shows no document.
    QVView *workingView() const;

    ViewProvider _view;
};
