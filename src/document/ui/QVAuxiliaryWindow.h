// The widgets of a report or section: a page of the document window's tabs, or a window of its
// own. Only the own window shows, hides and stands for itself as the selection remembers
// windows; a page is shown by its tab.
#pragma once

#include <QWidget>

class QVAuxiliaryWindow : public QWidget
{
    Q_OBJECT
public:
    QVAuxiliaryWindow(bool ownWindow, const QString &title, QSize size);

    bool ownWindow() const { return _ownWindow; }
    const void *ownWindowIdentity() const;
    void showOwnWindow();
    void hideOwnWindow();
    // The controller lets go: the widgets go once the current event is done.
    void disposeLater();

private:
    bool _ownWindow;
};
