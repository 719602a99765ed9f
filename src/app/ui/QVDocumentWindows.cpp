/*
 * Keeps the open document windows in the order they were opened and runs the application's
 * commands over them, from opening plots to quitting. Its callbacks in the document controller and
 * the Views menu tie them to the window in front: opening asks the controller, which hands the
 * document back to showDocument to find or create its window. The windows report closing and
 * saving under a new name, which updates the window list and the recent files. The callbacks
 * capture this object, so the destructor takes them out before it deletes the windows.
 */
#include "app/ui/QVDocumentWindows.h"

#include "app/QVAppDelegate.h"
#include "inspector/QVInfoDoubleClickTarget.h"
#include "app/ui/QVAppActions.h"
#include "app/ui/QVAppMenus.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "platform/Dialogs.h"
#include "platform/ui/QtMenuItems.h"
#include "platform/ui/WindowConventions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>

namespace
{
const QStringList &applicationActions()
{
    // respondsToAction answers from this list and performAction holds one branch for each name, so
    // the two must change together.
    static const QStringList actions = {QStringLiteral("newDocument:"),
                                        QStringLiteral("openDocument:"),
                                        QStringLiteral("openURL:"),
                                        QStringLiteral("openRecentItem:"),
                                        QStringLiteral("clearRecentDocuments:"),
                                        QStringLiteral("reloadLibraries:"),
                                        QStringLiteral("terminate:")};
    return actions;
}

void showOpenError(const std::optional<QVDocumentError> &error, const QString &path)
{
    Alert alert;
    alert.messageText =
        QObject::tr("The plot \u201c%1\u201d could not be opened.").arg(QFileInfo(path).fileName());
    alert.informativeText = error ? error->failureReason : QString();
    alert.style = AlertStyle::Critical;
    Dialogs::shared().runAlert(alert);
}

// The window's frame one title bar's height right of and below the previous window's, or at the
// screen's top-left corner when it would not wholly fit there; fitOnScreen has sized it.
void cascadeFrom(QWidget *window, const QWidget *previous)
{
    // A hidden previous window gives no position to go on from, and the new window then stays
    // where fitOnScreen left it.
    QScreen *screen = previous->isVisible() ? previous->screen() : nullptr;
    if (!screen)
        return;
    // The step is the distance from the frame's top to the content's top: a frame at 100 with its
    // content at 128 gives 28. Without a drawn title bar the difference is 0, and all windows
    // would land on one spot, so the style's height is used.
    const QRect before = previous->frameGeometry();
    // The window manager's title bar; the style's where none is drawn.
    int step = previous->geometry().top() - before.top();
    if (step <= 0)
        step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Not shown yet, the window has no frame of its own: it will get one like the previous one's.
    const QSize frame = window->size() + (before.size() - previous->size());
    window->move(QVDocumentWindows::cascadedCorner(before, frame, screen->availableGeometry(), step));
}

} // namespace

QPoint QVDocumentWindows::cascadedCorner(const QRect &previousFrame, const QSize &frameSize,
                                         const QRect &area, int step)
{
    // With the previous frame at (100, 100), a step of 28 and a frame of 800 by 600, the corner is
    // (128, 128). That fits an area of 1440 by 900, but in one of 1000 by 700 the bottom edge
    // would fall outside, so the window goes to the area's top left.
    const QPoint corner = previousFrame.topLeft() + QPoint(step, step);
    return area.contains(QRect(corner, frameSize)) ? corner : area.topLeft();
}

QVDocumentWindows::QVDocumentWindows(QVDocumentController &controller, QVAppDelegate *delegate,
                                     QVAppMenus *menus, QVAppActions *actions)
    : _controller(controller), _delegate(delegate), _menus(menus), _actions(actions)
{
    // The Views menu acts on the plot of the window in front.
    if (_menus)
        _menus->setViewsMenuTarget([this]() -> QVDocument * {
            // Looked up at each call, so the menu follows the user from window to window. With no
            // open plot window the target is null.
            QVDocumentWindow *window = currentWindow();
            return window ? window->document() : nullptr;
        });
    _controller.setDocumentPresenter(
        [this](const QVDocumentController::DocumentPtr &document) { showDocument(document); });
    _controller.setCurrentDocumentProvider([this]() -> QVDocumentController::DocumentPtr {
        QVDocumentWindow *window = currentWindow();
        return window ? window->sharedDocument() : nullptr;
    });
}

QVDocumentWindows::~QVDocumentWindows()
{
    _controller.setDocumentPresenter(nullptr);
    _controller.setCurrentDocumentProvider(nullptr);
    if (_menus)
        _menus->setViewsMenuTarget(nullptr);
    // A window that reports its closing while it is deleted here could empty the list and post a
    // quit; clearing the flag first prevents that.
    _quitsWithLastWindow = false;
    // The loop runs over a copy because documentWindowWillClose removes windows from _windows.
    const QList<QVDocumentWindow *> windows = _windows;
    for (QVDocumentWindow *window : windows)
        delete window;
}

void QVDocumentWindows::showDocument(const std::shared_ptr<QVFileDocument> &file)
{
    // Files of another kind than QVDocument are ignored here without a message.
    const auto document = std::dynamic_pointer_cast<QVDocument>(file);
    if (!document)
        return;
    QVDocumentWindow *window = QVDocumentWindow::windowForDocument(document.get());
    if (!window) {
        // A plot opens on the screen the user works on, whoever asked for it.
        const QWidget *front = currentWindow();
        // The window opened last, where the cascade goes on from while it is on the user's
        // screen, whichever window the user went back to since.
        const QWidget *last = _windows.isEmpty() ? nullptr : _windows.last();
        // Both front and last must be read before this, as the new window becomes the last in the
        // list. If A, B and C are open and the user went back to A, the new one cascades from C
        // while C is visible on A's screen, otherwise from A.
        window = new QVDocumentWindow(document, this);
        _windows.append(window);
        // Qt sets WA_Moved on any move(), so it is read before the placing below; afterwards it
        // would no longer tell whether a saved frame had positioned the window.
        const bool placed = window->testAttribute(Qt::WA_Moved);
        WindowConventions::fitOnScreen(window, front);
        // A new window cascades, unless its saved frame placed it.
        if (front && !placed)
            cascadeFrom(window, last && last->isVisible() && last->screen() == front->screen() ? last : front);
    }
    WindowConventions::bringToFront(window);
    // An untitled plot has no path to remember. Opening a plot that already has a window still
    // moves its path to the top of the list.
    if (!document->fileName().isEmpty())
        noteRecentDocument(document->fileName());
}

QVDocumentWindow *QVDocumentWindows::currentWindow() const
{
    // The window in front is preferred, then the one last active. The test against _windows drops
    // null as well as a window that has already reported its closing.
    for (QVDocumentWindow *window : {QVDocumentWindow::windowInFront(), QVDocumentWindow::lastActiveWindow()})
        if (_windows.contains(window))
            return window;
    return nullptr;
}

QStringList QVDocumentWindows::recentDocuments() const
{
    return QSettings().value(RecentDocumentsKey).toStringList().mid(0, MaximumRecent);
}

void QVDocumentWindows::noteRecentDocument(const QString &path)
{
    // Paths are compared in absolute form, so one file reached by two relative paths takes one
    // entry. From A, B, C, noting C gives C, A, B, while noting A changes nothing.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList before = recentDocuments();
    QStringList recent = before;
    recent.removeAll(absolute);
    recent.prepend(absolute);
    recent = recent.mid(0, MaximumRecent);
    // The list as it stands is not written again: a write waits for the disk.
    if (recent != before)
        QSettings().setValue(RecentDocumentsKey, recent);
}

void QVDocumentWindows::clearRecentDocuments()
{
    QSettings().remove(RecentDocumentsKey);
}

bool QVDocumentWindows::closeAllWindows()
{
    // While this is set, the last window to close does not post a quit of its own; the caller
    // decides what follows. Both ways out must clear it again.
    _closingAll = true;
    const QList<QVDocumentWindow *> windows = _windows;
    for (QVDocumentWindow *window : windows) {
        // Closing one window may have taken others with it, and the copied list would still hold
        // their pointers.
        if (!_windows.contains(window))
            continue;
        // A refused close, such as Cancel in the save question, stops the round. Windows closed
        // before it stay closed.
        if (!window->close()) {
            _closingAll = false;
            return false;
        }
    }
    _closingAll = false;
    return true;
}

void QVDocumentWindows::decorateMenuBar(QVDocumentWindow &window)
{
    // The window's own menus must exist before this runs, because File and Window are looked up in
    // them. The application's menus are then added after those already in the bar.
    QMenuBar *bar = window.menuBar();
    if (QMenu *file = window.menuTitled(QObject::tr("File"))) {
        if (QAction *clear = QVResponderChain::findAction(file, QStringLiteral("clearRecentDocuments:"))) {
            // An action knows the widgets it was added to; the menu among them that is not File
            // itself is the Open Recent submenu.
            const QList<QObject *> widgets = clear->associatedObjects();
            for (QObject *object : widgets)
                if (auto *recentMenu = qobject_cast<QMenu *>(object); recentMenu && recentMenu != file) {
                    QObject::connect(recentMenu, &QMenu::aboutToShow, recentMenu,
                                     [this, recentMenu] { fillRecentMenu(recentMenu); });
                    break;
                }
        }
        if (_menus)
            if (QAction *quit = QVResponderChain::findAction(file, QStringLiteral("terminate:")))
                file->insertAction(quit, _menus->preferencesAction());
    }
    if (_menus) {
        bar->addMenu(_menus->viewsMenu());
        bar->addMenu(_menus->scriptMenu());
        bar->addMenu(_menus->componentMenu());
    }
    if (_actions)
        _actions->addToMenuBar(bar);
    // The owner window is captured by reference and the connection lasts as long as the menu, so
    // the menu must not outlive its window.
    if (QMenu *windowMenu = window.menuTitled(QObject::tr("Window")))
        QObject::connect(windowMenu, &QMenu::aboutToShow, windowMenu,
                         [this, windowMenu, &window] { fillWindowList(windowMenu, window); });
}

void QVDocumentWindows::fillWindowList(QMenu *menu, const QVDocumentWindow &owner)
{
    // This property marks what was added at the last opening, the separator included, so only
    // those items are deleted and the window's own stay.
    const char *const plotItem = "plotWindowItem";
    for (QAction *item : menu->actions())
        if (item->property(plotItem).toBool())
            delete item;
    if (_windows.isEmpty())
        return;
    menu->addSeparator()->setProperty(plotItem, true);
    for (QVDocumentWindow *window : std::as_const(_windows)) {
        const QVDocument *document = window->document();
        auto *item =
            new QAction(QtMenuItems::shownText(document ? document->displayName() : QString()), menu);
        item->setProperty(plotItem, true);
        item->setCheckable(true);
        item->setChecked(window == &owner);
        // The window may be gone by the time its item is triggered; the guarded pointer is then
        // null and nothing happens.
        const QPointer<QVDocumentWindow> target(window);
        QObject::connect(item, &QAction::triggered, item, [target] {
            if (target)
                WindowConventions::bringToFront(target);
        });
        menu->addAction(item);
    }
}

void QVDocumentWindows::fillRecentMenu(QMenu *menu)
{
    // The recent items go above the separator and Clear Menu, rebuilt each time.
    for (QAction *item : menu->actions())
        if (item->objectName() == QLatin1String("openRecentItem:") ||
            item->property("recentSeparator").toBool())
            delete item;
    // With the old recent items and their separator deleted, the first action left is Clear Menu,
    // and the new ones are inserted before it in list order, latest first.
    QAction *clear = menu->actions().value(0);
    const QStringList recent = recentDocuments();
    for (const QString &path : recent) {
        // A file's name is shown as written; the item opens its path.
        auto *item = new QAction(QtMenuItems::shownText(QFileInfo(path).fileName()), menu);
        // The name does double duty: it is the action name, and the mark by which the next opening
        // finds and deletes this item.
        item->setObjectName(QStringLiteral("openRecentItem:"));
        item->setData(path);
        item->setToolTip(path);
        QObject::connect(item, &QAction::triggered, item, [this, path] { openPath(path); });
        menu->insertAction(clear, item);
    }
    if (!recent.isEmpty()) {
        QAction *separator = menu->insertSeparator(clear);
        separator->setProperty("recentSeparator", true);
    }
    if (clear)
        clear->setEnabled(!recent.isEmpty());
}

void QVDocumentWindows::documentWindowWillClose(QVDocumentWindow &window)
{
    // The window leaves the list before the test, so the last one to close finds it empty.
    _windows.removeAll(&window);
    // The quit is posted to the event loop rather than called here, so the close in progress can
    // finish first.
    if (_windows.isEmpty() && _quitsWithLastWindow && !_closingAll && QCoreApplication::instance())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void QVDocumentWindows::documentWasSavedAs(QVDocumentWindow &window)
{
    if (const QVDocument *document = window.document(); document && !document->fileName().isEmpty())
        noteRecentDocument(document->fileName());
}

bool QVDocumentWindows::respondsToAction(const QString &action) const
{
    return applicationActions().contains(action);
}

void QVDocumentWindows::performAction(const QString &action, QAction *sender)
{
    if (action == QLatin1String("newDocument:")) {
        _controller.openUntitledDocument(true);
    } else if (action == QLatin1String("openDocument:")) {
        openDocument();
    } else if (action == QLatin1String("openURL:")) {
        _controller.openURL();
    } else if (action == QLatin1String("openRecentItem:")) {
        // The path travels in the action's data, so without a sender there is nothing to open.
        if (sender)
            openPath(sender->data().toString());
    } else if (action == QLatin1String("clearRecentDocuments:")) {
        clearRecentDocuments();
    } else if (action == QLatin1String("reloadLibraries:")) {
        if (_delegate)
            _delegate->reloadLibraries();
    } else if (action == QLatin1String("terminate:")) {
        // Quits only if every window agreed to close; one refusal leaves the application running.
        if (closeAllWindows() && QCoreApplication::instance())
            QCoreApplication::quit();
    }
}

bool QVDocumentWindows::validateMenuItem(QAction *item) const
{
    if (item && item->objectName() == QLatin1String("clearRecentDocuments:"))
        return !recentDocuments().isEmpty();
    if (item && item->objectName() == QLatin1String("reloadLibraries:"))
        return _delegate != nullptr;
    return true;
}

void QVDocumentWindows::openDocument()
{
    OpenPanelRequest request;
    request.title = QObject::tr("Open");
    request.allowedFileTypes = {QStringLiteral("qvplot"), QStringLiteral("qvxplot"), QStringLiteral("qvx")};
    request.allowsMultipleSelection = true;
    QVDocumentWindow *window = currentWindow();
    // Each path is opened on its own, so a file that fails shows its own error and the rest still
    // open.
    for (const QString &path : Dialogs::shared().runOpenPanel(request, window))
        openPath(path);
}

void QVDocumentWindows::openPath(const QString &path)
{
    // The path is captured by value, so the handler still has it if the result comes after this
    // call returned. Success needs nothing here, because the presenter set in the constructor
    // shows the window.
    _controller.openDocumentWithContentsOfURL(
        QUrl::fromLocalFile(path), true,
        [path](const QVDocumentController::DocumentPtr &, bool, const std::optional<QVDocumentError> &error) {
            if (error)
                showOpenError(error, path);
        });
}

void QVDocumentWindows::infoDoubleClick(QVInfoDoubleClickTarget &target)
{
    // The delegate handles the double click when there is one; otherwise the target is called
    // directly, with this object as the sender.
    if (_delegate)
        _delegate->infoDoubleClick(&target);
    else
        target.infoDoubleClick(this);
}
