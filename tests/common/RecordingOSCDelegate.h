// An OSC receiver's delegate that records messages and reports from any thread and lets a test
// wait for them.
#pragma once

#include "network/QVOSCInterface.h"

#include <QList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Arrivals are appended under one mutex, and each wakes whoever waits in waitFor(), which then
// asks its condition again. messages() and reports() hand out copies taken under that mutex, so a
// test can go through them while another thread still delivers.
class RecordingOSCDelegate : public QVOSCInterfaceDelegate
{
public:
    struct Report {
        QString text;
        int level;
    };

    void oscMessageReceived(const QVOSCMessage &message) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.append(message);
        m_changed.notify_all();
    }
    void oscInterfaceError(const QString &text, int level) override
    {
        std::lock_guard lock(m_mutex);
        m_reports.append({text, level});
        m_changed.notify_all();
    }

    QList<QVOSCMessage> messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    QList<Report> reports() const
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
        m_reports.clear();
    }
    // True once the condition holds, false after the limit (a generous one: this is no timing).
    bool waitFor(const std::function<bool(const RecordingOSCDelegate &)> &done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(m_mutex);
        const auto until = std::chrono::steady_clock::now() + limit;
        while (true) {
            // The condition reads the record through messages() or reports(), which lock the same
            // mutex. It is not recursive, so asking with it held would deadlock.
            lock.unlock();
            const bool ok = done(*this);
            lock.lock();
            if (ok)
                return true;
            // An arrival after the condition was asked but before the lock is retaken notifies
            // nobody, so the wait runs in slices of at most 50 ms. A slice that times out gives up
            // only once the whole limit has passed.
            if (m_changed.wait_until(lock, std::min(until, std::chrono::steady_clock::now() +
                                                               std::chrono::milliseconds(50))) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= until)
                return false;
        }
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QList<QVOSCMessage> m_messages;
    QList<Report> m_reports;
};
