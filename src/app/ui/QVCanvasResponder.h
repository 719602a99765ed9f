// The focused canvas as the first responder of a document window's menus: the View menu's zoom
// and display commands, the Edit menu's clipboard, selection, grouping and component commands,
// and the Arrange and measuring commands, each forwarded in one step to the canvas, its selection
// manager or its document.
#pragma once

#include "platform/ui/QVResponderChain.h"

#include <QStringList>

class QObject;
class QVView;

class QVCanvasResponder : public QVResponder
{
public:
    // The window is the one component sheets belong to.
    QVCanvasResponder(QVView &view, QObject *window);

    // Zoom and display commands of the canvas itself, in menu order.
    static const QStringList &viewActionNames();

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

private:
    QVView &_view;
    QObject *_window = nullptr;
};
