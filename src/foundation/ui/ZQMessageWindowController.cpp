/*
 * Keeps a log of coloured message lines and shows it in a window that stays hidden until asked
 * for. Status notifications and the addMessage overloads become lines appended to m_messageString
 * on the main thread. The text edit is only a view, rebuilt from that log while the window is
 * visible, so lines added while it is hidden appear at the next showing. The static calls look up
 * the shared controller, set by awakeFromNib, on the main thread and do nothing when there is
 * none. After close(), queued redraws and shows have no effect.
 */
#include "foundation/ui/ZQMessageWindowController.h"

#include "foundation/ZQStatusReporter.h"
#include "platform/RunLoop.h"
#include "platform/ui/WindowConventions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace
{

ZQMessageWindowController *sharedController = nullptr;

const Color red(1, 0, 0), green(0, 1, 0), yellow(1, 1, 0), grey(0.5, 0.5, 0.5);

// WCAG AA for normal text.
constexpr double MinimumContrast = 4.5;

// Colour of a message arriving as a status notification, by its severity.
Color colorForSeverity(quint64 severity)
{
    switch (severity) {
    case 1:
        return red;
    case 2:
        return yellow;
    case 3:
        return green;
    case 4:
        return Color::whiteColor();
    default:
        return Color::blackColor();
    }
}

// Colour of addMessage(message, level); this table differs from the one above.
Color colorForLevel(qint64 level)
{
    // The same number can mean another colour here: 2 is green but yellow as a severity, and 4 is
    // grey but white as a severity.
    switch (level) {
    case 0:
        return Color::whiteColor();
    case 1:
        return red;
    case 2:
        return green;
    case 3:
        return yellow;
    case 4:
        return grey;
    default:
        return Color::blackColor();
    }
}

// Runs fn with the shared controller on the main thread, if there still is one then.
void withShared(std::function<void(ZQMessageWindowController &)> fn)
{
    // The controller is looked up when the task runs, not when it is posted, so one replaced or
    // gone in between is never called.
    RunLoop::performOnMain([fn = std::move(fn)] {
        if (ZQMessageWindowController *shared = ZQMessageWindowController::sharedMessages())
            fn(*shared);
    });
}

} // namespace

ZQMessageWindowController::ZQMessageWindowController(QObject *parent) : QObject(parent)
{
    // The window has no parent, so the destructor deletes it; the text edit, button and layouts
    // belong to it and go with it.
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setWindowTitle(tr("Messages"));
    m_window->resize(520, 360);
    m_messages = new QTextEdit(m_window);
    m_messages->setReadOnly(true);
    // The log keeps the palette's own background; its colours are shaded to read on it.
    m_messages->installEventFilter(this);
    auto *clear = new QPushButton(tr("Clear"), m_window);
    connect(clear, &QPushButton::clicked, this, [this] { delete_(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_messages);
    layout->addLayout(buttons);

    m_observer = NotificationCenter::defaultCenter().addObserverForName(
        ZQStatusReporter::UpdateNotification, nullptr,
        [this](const Notification &notification) { statusUpdate(notification); });
}

ZQMessageWindowController::~ZQMessageWindowController()
{
    // The observer's lambda holds a bare this, so it must be removed before the object goes.
    NotificationCenter::defaultCenter().removeObserver(m_observer);
    if (sharedController == this)
        sharedController = nullptr;
    delete m_window;
}

void ZQMessageWindowController::awakeFromNib()
{
    // A second call on the same controller must stop here, or it would schedule its own deletion
    // below.
    if (sharedController == this)
        return;
    // The replaced controller is destroyed later, when sharedController already points to this
    // one; the destructor's comparison then leaves the new pointer alone.
    if (sharedController)
        sharedController->deleteLater();
    sharedController = this;
}

void ZQMessageWindowController::statusUpdate(const Notification &notification)
{
    const auto *reporter = notification.objectAs<ZQStatusReporter>();
    if (!reporter)
        return;
    // In this case the status itself is not logged; the window opens only if an earlier status set
    // m_shouldShowMessages.
    if (reporter->checkAndAlertUser()) {
        showMessagesIfNeeded();
        return;
    }
    addMessage(reporter->status(), colorForSeverity(reporter->level() & ZQStatusReporter::SeverityMask));
    // This only marks the log as worth showing. The window opens at a later notification for which
    // checkAndAlertUser() is true.
    if (reporter->shouldInformUser())
        m_shouldShowMessages = true;
}

void ZQMessageWindowController::addLine(const QString &message, const std::optional<Color> &color)
{
    // Each entry carries its own line end, since doUpdateTextStorage inserts the texts one after
    // another with nothing between them.
    ZQMessageLog line{{(message.isNull() ? QStringLiteral("(null)") : message) + u'\n', color}};
    RunLoop::performOnMain([self = QPointer(this), line] {
        if (self)
            self->appendToMessagesString(line);
    });
}

void ZQMessageWindowController::addMessage(const QString &message)
{
    addLine(message, std::nullopt);
}

void ZQMessageWindowController::addMessage(const QString &message, const Color &inColor)
{
    addLine(message, inColor);
}

void ZQMessageWindowController::addMessage(const QString &message, qint64 level)
{
    addLine(message, colorForLevel(level));
    // Level 1, the red one, also opens the window; its line is posted before the request to show.
    if (level == 1)
        showMessagesWindow();
}

void ZQMessageWindowController::appendToMessagesString(const ZQMessageLog &lines)
{
    m_messageString.append(lines);
    updateMessages();
}

void ZQMessageWindowController::updateMessages()
{
    // A hidden window needs no redraw: the lines stay in m_messageString, and showWindow rebuilds
    // the view from them.
    if (!m_window || !m_window->isVisible())
        return;
    RunLoop::performOnMain([self = QPointer(this)] {
        if (self)
            self->doUpdateTextStorage();
    });
}

void ZQMessageWindowController::doUpdateTextStorage()
{
    if (m_closing || !m_messages)
        return;
    // The whole view is rebuilt each time, because the colours are worked out against the current
    // palette. A line without a colour keeps the default format and so follows the palette's text
    // colour.
    m_messages->clear();
    QTextCursor cursor(m_messages->document());
    for (const ZQMessageLine &line : m_messageString) {
        QTextCharFormat format;
        if (line.color)
            format.setForeground(displayColor(*line.color, m_messages->palette()).toQColor());
        cursor.insertText(line.text, format);
    }
}

void ZQMessageWindowController::showWindow()
{
    if (!m_window)
        return;
    WindowConventions::fitOnScreen(m_window);
    WindowConventions::bringToFront(m_window);
    // This must follow bringToFront, as updateMessages returns at once while the window is not
    // visible.
    updateMessages();
    m_shouldShowMessages = false;
}

void ZQMessageWindowController::showMessagesWindow()
{
    RunLoop::performOnMain([self = QPointer(this)] {
        if (self)
            self->doShowMessagesWindow();
    });
}

void ZQMessageWindowController::doShowMessagesWindow()
{
    if (m_closing)
        return;
    showWindow();
    // After the refresh that showWindow queued, so the end is the end of the whole log.
    RunLoop::performOnMain([self = QPointer(this)] {
        if (self && !self->m_closing && self->m_messages) {
            self->m_messages->moveCursor(QTextCursor::End);
            self->m_messages->verticalScrollBar()->setValue(self->m_messages->verticalScrollBar()->maximum());
        }
    });
}

void ZQMessageWindowController::showMessagesIfNeeded()
{
    if (!m_shouldShowMessages)
        return;
    showMessagesWindow();
    // showWindow clears the flag too, but only when the posted request runs; clearing it here
    // keeps another status from posting a second one meanwhile.
    m_shouldShowMessages = false;
}

void ZQMessageWindowController::clearMessages()
{
    m_messageString.clear();
    updateMessages();
}

void ZQMessageWindowController::close()
{
    if (m_window)
        m_window->close();
    m_closing = true;
}

// Picks a colour that reads on the log's background. On white with black text, a white message has
// a contrast of 1 and becomes black, while yellow, at about 1.07, is shaded by readableOn.
Color ZQMessageWindowController::displayColor(const Color &color, const QPalette &palette)
{
    const Color background = Color::fromQColor(palette.color(QPalette::Active, QPalette::Base));
    const Color text = Color::fromQColor(palette.color(QPalette::Active, QPalette::Text));
    if (Color::contrastRatio(color, background) >= MinimumContrast)
        return color;
    const bool blackOrWhite =
        (color.redComponent() == color.greenComponent() && color.greenComponent() == color.blueComponent()) &&
        (color.redComponent() == 0 || color.redComponent() == 1);
    // Black and white give way to the palette's text colour only if that itself reaches the
    // minimum; otherwise they are shaded like the rest.
    if (blackOrWhite && Color::contrastRatio(text, background) >= MinimumContrast)
        return text;
    return color.readableOn(background, MinimumContrast);
}

bool ZQMessageWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The colours are fixed in the inserted text, so a new palette needs a rebuild. A hidden
    // window gets its own when next shown.
    if (watched == m_messages && event->type() == QEvent::PaletteChange && m_window && m_window->isVisible())
        doUpdateTextStorage();
    return QObject::eventFilter(watched, event);
}

ZQMessageWindowController *ZQMessageWindowController::sharedMessages()
{
    return sharedController;
}

void ZQMessageWindowController::addMessageToShared(const QString &message)
{
    withShared([message](ZQMessageWindowController &shared) { shared.addMessage(message); });
}

void ZQMessageWindowController::addMessageToShared(const QString &message, const Color &inColor)
{
    withShared(
        [message, inColor](ZQMessageWindowController &shared) { shared.addMessage(message, inColor); });
}

void ZQMessageWindowController::addMessageToShared(const QString &message, qint64 level)
{
    withShared([message, level](ZQMessageWindowController &shared) { shared.addMessage(message, level); });
}

void ZQMessageWindowController::setSharedMessagesShouldShowMessages(bool show)
{
    withShared([show](ZQMessageWindowController &shared) { shared.setShouldShowMessages(show); });
}

void ZQMessageWindowController::clearSharedMessages()
{
    // A reported message reaches the log queued twice (posted on the main thread, then its line
    // added): the clear takes the same two steps.
    withShared([](ZQMessageWindowController &shared) {
        RunLoop::performOnMain([self = QPointer(&shared)] {
            if (self)
                self->clearMessages();
        });
    });
}

void ZQMessageWindowController::showSharedMessages()
{
    withShared([](ZQMessageWindowController &shared) { shared.showMessagesWindow(); });
}

void ZQMessageWindowController::applicationWillTerminate()
{
    // The pointer is cleared first, so calls already posted through withShared find no controller
    // while this one awaits deletion.
    ZQMessageWindowController *shared = std::exchange(sharedController, nullptr);
    if (!shared)
        return;
    shared->close();
    shared->deleteLater();
}
