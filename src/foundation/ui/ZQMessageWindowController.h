#pragma once

#include "platform/Color.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QPalette;
class QTextEdit;
class QWidget;

// One line of the message log: its text (with the line feed) and its colour, none for the
// default text colour.
struct ZQMessageLine {
    QString text;
    std::optional<Color> color;
    friend bool operator==(const ZQMessageLine &, const ZQMessageLine &) = default;
};
using ZQMessageLog = QList<ZQMessageLine>;

// The application's one message window: a coloured log of every status message since start (or
// since it was cleared). It shows itself when a message asked to inform the user and a later
// check-and-alert message comes. The log text and the window are touched only on the main
// thread; the addMessage operations may be called from any thread and queue their line there.
class ZQMessageWindowController : public QObject
{
    Q_OBJECT
public:
    explicit ZQMessageWindowController(QObject *parent = nullptr);
    ~ZQMessageWindowController() override;

    // Becomes the shared instance; the shared reference owns it from then on and releases the
    // one it held before.
    void awakeFromNib();

    void statusUpdate(const Notification &notification);

    void addMessage(const QString &message);
    void addMessage(const QString &message, const Color &inColor);
    // 0 white; 1 red, and the window is shown; 2 green; 3 yellow; 4 grey; anything else black.
    void addMessage(const QString &message, qint64 level);
    void appendToMessagesString(const ZQMessageLog &lines);

    void updateMessages();
    void doUpdateTextStorage();
    void showWindow();
    void showMessagesWindow();
    void doShowMessagesWindow();
    void setShouldShowMessages(bool show) { m_shouldShowMessages = show; }
    bool shouldShowMessages() const { return m_shouldShowMessages; }
    void showMessagesIfNeeded();
    void clearMessages();
    // The window's Clear action.
    void delete_() { clearMessages(); }
    // At quit: closes the window; afterwards nothing is drawn or shown.
    void close();
    bool isClosing() const { return m_closing; }

    QWidget *window() const { return m_window; }
    QTextEdit *messages() const { return m_messages; }
    const ZQMessageLog &messageString() const { return m_messageString; }
    void setMessageString(const ZQMessageLog &log) { m_messageString = log; }

    // None before a controller woke or after applicationWillTerminate. Main thread.
    static ZQMessageWindowController *sharedMessages();
    // Forwarders to the shared controller, callable from any thread; the shared controller is
    // looked up on the main thread, in order with the other queued work.
    static void addMessageToShared(const QString &message);
    static void addMessageToShared(const QString &message, const Color &inColor);
    static void addMessageToShared(const QString &message, qint64 level);
    static void setSharedMessagesShouldShowMessages(bool show);
    static void showSharedMessages();
    // Empties the shared log in turn with the messages reported from the same thread: after those
    // reported before it, before those reported after it. A build that clears the log and then
    // reports never leaves its messages beside an earlier build's.
    static void clearSharedMessages();
    static void applicationWillTerminate();

    // The colour a line of the log is shown in on the window's background (the palette's base):
    // its own colour where that reads at a contrast of 4.5:1 or more, otherwise the nearest shade
    // of it that does. Black or white that would vanish into the background show as plain text.
    static Color displayColor(const Color &color, const QPalette &palette);

protected:
    // A new palette (light or dark) recolours the shown log.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addLine(const QString &message, const std::optional<Color> &color);

    QPointer<QWidget> m_window;
    QTextEdit *m_messages = nullptr;
    ZQMessageLog m_messageString;
    bool m_shouldShowMessages = false;
    bool m_closing = false;
    ObserverToken m_observer;
};
