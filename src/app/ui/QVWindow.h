// The window class of the plot windows: while the application leaves the version browser, the
// user's input to the window and everything in it is dropped. Before a key reaches the window's
// shortcuts, its menus are filled and validated as if opened. A menu closed by Escape gives the
// keyboard back to what had it. QVTESTWindow is a panel that says in the log when it goes.
#pragma once

#include <QMainWindow>

class QVAppDelegate;

class QVWindow : public QMainWindow
{
public:
    explicit QVWindow(QWidget *parent = nullptr);
    ~QVWindow() override;

    // Whether input to the window is dropped now.
    static bool dropsEvents();
    // Mouse, key, wheel, touch, tablet, shortcut, context-menu and drag events: the input the
    // window would act on.
    static bool isInputEvent(const QEvent *event);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A menu closed by Escape leaves the menu bar with the keyboard and no title lit, so typed
    // keys went nowhere: the widget that had the keyboard before the menu opened gets it back.
    void focusChanged(QWidget *old, QWidget *now);
    bool _menuClosing = false;
    QMetaObject::Connection _focusWatch;
};

class QVTESTWindow : public QWidget
{
public:
    explicit QVTESTWindow(QWidget *parent = nullptr);
    ~QVTESTWindow() override;
};
