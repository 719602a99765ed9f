#pragma once

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <functional>

// One status message with its level word. The class operations are the single channel through
// which every subsystem reports errors and notices; they may be called from any thread. The
// message goes to the system log on the calling thread and, unless its severity makes it
// log-only, is posted as ZQSTATUS_UPDATE_NOTIF on the main thread, in the order reported.
//
// Level word: bits 0-3 severity (10-15 log only), 0x10 not written to the system log,
// 0x20 inform the user, 0x40 check and alert.
class ZQStatusReporter
{
public:
    static constexpr quint64 SeverityMask = 0x0F;
    static constexpr quint64 NoSystemLog = 0x10;
    static constexpr quint64 InformUser = 0x20;
    static constexpr quint64 CheckAndAlert = 0x40;
    static constexpr quint64 FirstLogOnlySeverity = 10;

    // Posted on the main thread with the reporter as object and no user information.
    static inline const QString UpdateNotification = QStringLiteral("ZQSTATUS_UPDATE_NOTIF");

    static void reportStatus(const QString &message, quint64 level);
    static void reportStatus(const QString &message) { reportStatus(message, quint64(10)); }
    // Only a real bool selects this form, so an integer level can never be taken for a flag.
    template <std::same_as<bool> Flag> static void reportStatus(const QString &message, Flag flag)
    {
        if (flag)
            reportStatus(message, quint64(11));
    }
    // Marks the message window to be shown and then asks for the check that shows it.
    static void alertUserToStatus(const QString &message, quint64 level);
    static void alertUserIfNeeded();

    // Observers see every reported (message, level) on the reporting thread, before any
    // filtering by severity. Tests listen here.
    using Observer = std::function<void(const QString &message, quint64 level)>;
    static int addStatusObserver(Observer observer);
    static void removeStatusObserver(int id);

    ZQStatusReporter(const QString &message, quint64 level);
    void initWithMessage(const QString &message, quint64 level);
    // Main thread: posts the update notification with this reporter as its object.
    void postStatus();

    QString status() const { return m_status; }
    void setStatus(const QString &status) { m_status = status; }
    quint64 level() const { return m_level; }
    void setLevel(quint64 level) { m_level = level; }
    bool shouldInformUser() const { return m_level & InformUser; }
    bool checkAndAlertUser() const { return m_level & CheckAndAlert; }

private:
    QString m_status;
    quint64 m_level = 0;
};
