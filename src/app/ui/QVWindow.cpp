#include "app/ui/QVWindow.h"

#include "app/QVAppDelegate.h"
#include "platform/ui/QVResponderChain.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QtDebug>

QVWindow::QVWindow(QWidget *parent) : QMainWindow(parent)
{
    // Input goes straight to the widget under the mouse or with the focus, so the window
    // looks at the application's events, not only at its own.
    qApp->installEventFilter(this);
    _focusWatch = connect(qApp, &QApplication::focusChanged, this, &QVWindow::focusChanged);
}

QVWindow::~QVWindow()
{
    // The base classes' teardown moves the focus; this part is gone by then.
    disconnect(_focusWatch);
    qApp->removeEventFilter(this);
}

bool QVWindow::dropsEvents()
{
    const QVAppDelegate *delegate = QVAppDelegate::shared();
    return delegate && delegate->exitingVersionBrowser();
}

bool QVWindow::isInputEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

bool QVWindow::event(QEvent *event)
{
    if (isInputEvent(event) && dropsEvents())
        return true;
    // A key no widget inside took: the menus' items are made and validated before the window's
    // shortcuts are matched against them.
    if (event->type() == QEvent::ShortcutOverride)
        QVResponderChain::updateMenusForKey(qobject_cast<const QMenuBar *>(menuWidget()),
                                            *static_cast<QKeyEvent *>(event));
    return QMainWindow::event(event);
}

bool QVWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The cheap test first: this runs for every event of the application.
    if (event->type() == QEvent::Hide && !_menuClosing && qobject_cast<QMenu *>(watched)) {
        // Escape hands the keyboard to the menu bar while the menu hides; the mark lasts until
        // the event loop turns.
        _menuClosing = true;
        QMetaObject::invokeMethod(this, [this] { _menuClosing = false; }, Qt::QueuedConnection);
        return false;
    }
    if (!isInputEvent(event) || !dropsEvents() || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() == this) {
        event->accept();
        return true;
    }
    return false;
}

void QVWindow::focusChanged(QWidget *old, QWidget *now)
{
    QWidget *bar = menuWidget();
    if (!_menuClosing || !bar || now != bar || !old || old == bar || old->window() != this)
        return;
    // After the menu bar has taken the keyboard: giving it away ends its keyboard navigation.
    QMetaObject::invokeMethod(
        old,
        [old, bar] {
            if (QApplication::focusWidget() == bar && old->isVisible() && old->isEnabled())
                old->setFocus(Qt::PopupFocusReason);
        },
        Qt::QueuedConnection);
}

QVTESTWindow::QVTESTWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {}

QVTESTWindow::~QVTESTWindow()
{
    qInfo().noquote() << "__test window was deallocated__";
}
