// A report's commands in a window's menus: the Report menu as data, and the responder that sends
// its items (and Copy) to the report controller the window shows, which also validates them.
#pragma once

#include "platform/ui/QVResponderChain.h"

#include <functional>

class QVReportWindowController;

class QVReportResponder : public QVResponder
{
public:
    // The controller asked each time: the selected report tab's, or a torn-off window's own.
    using ControllerProvider = std::function<QVReportWindowController *()>;
    explicit QVReportResponder(ControllerProvider controller);

    // The Report menu: options, columns, page breaks, alignments, the page guide and the
    // alternating rows.
    static QVMenuDescription menuDescription();

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

private:
    ControllerProvider _controller;
};
