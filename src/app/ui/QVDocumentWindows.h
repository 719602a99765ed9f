// The application's side of the document windows: one QVDocumentWindow per open plot (the
// document controller's presenter), the commands that need no document (New, Open..., Open
// Recent, Open URL..., Reload Libraries, Quit), the recent plots kept in QSettings, and the menus
// every window shares, whose Window menu ends with the open plots. The application quits with
// its last window.
#pragma once

#include "app/ui/QVDocumentWindow.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QVAppActions;
class QVAppDelegate;
class QVAppMenus;
class QVDocumentController;
class QVFileDocument;

class QVDocumentWindows : public QVDocumentWindow::Application, public QVResponder
{
public:
    // The delegate, menus and actions may be none (tests); the controller is required.
    QVDocumentWindows(QVDocumentController &controller, QVAppDelegate *delegate = nullptr,
                      QVAppMenus *menus = nullptr, QVAppActions *actions = nullptr);
    ~QVDocumentWindows() override;
    QVDocumentWindows(const QVDocumentWindows &) = delete;
    QVDocumentWindows &operator=(const QVDocumentWindows &) = delete;

    // Shows the plot in its window, made on first show. A new window opens cascaded from the
    // window opened last (from the one in front when that is on another screen), unless the
    // plot's saved frame places it.
    void showDocument(const std::shared_ptr<QVFileDocument> &document);
    // Where a cascaded window's frame goes: one step right of and below the previous window's
    // frame, or the screen area's top-left corner when the frame would not wholly fit there.
    static QPoint cascadedCorner(const QRect &previousFrame, const QSize &frameSize, const QRect &area, int step);
    const QList<QVDocumentWindow *> &windows() const { return _windows; }
    // The active window, else the one active last; none without windows.
    QVDocumentWindow *currentWindow() const;

    // Recent plots, most recent first, at most MaximumRecent; kept in QSettings.
    static constexpr int MaximumRecent = 10;
    static inline const QString RecentDocumentsKey = QStringLiteral("recentDocuments");
    QStringList recentDocuments() const;
    void noteRecentDocument(const QString &path);
    void clearRecentDocuments();

    // Quitting closes every window, asking for each edited plot; false when the user cancelled.
    bool closeAllWindows();
    // Whether the application quits when the last window closes (on by default).
    void setQuitsWithLastWindow(bool quits) { _quitsWithLastWindow = quits; }

    // QVDocumentWindow::Application
    QVResponder *applicationResponder() override { return this; }
    void decorateMenuBar(QVDocumentWindow &window) override;
    void documentWindowWillClose(QVDocumentWindow &window) override;
    void documentWasSavedAs(QVDocumentWindow &window) override;
    void infoDoubleClick(QVInfoDoubleClickTarget &target) override;

    // QVResponder
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

private:
    void openDocument();
    void openPath(const QString &path);
    void fillRecentMenu(QMenu *menu);
    // The open plots at the end of a window's Window menu, that window's checked; choosing one
    // brings its window forward, minimised or not.
    void fillWindowList(QMenu *menu, const QVDocumentWindow &owner);

    QVDocumentController &_controller;
    QVAppDelegate *_delegate = nullptr;
    QVAppMenus *_menus = nullptr;
    QVAppActions *_actions = nullptr;
    QList<QVDocumentWindow *> _windows;
    bool _quitsWithLastWindow = true;
    bool _closingAll = false;
};
