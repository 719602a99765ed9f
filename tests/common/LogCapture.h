// Log lines written while it lives (from any thread), in place of the normal output.
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Routes Qt's process-wide message handler into the living object's list, under one shared mutex;
// captures must not nest, because ending the inner one clears the shared pointer and the outer
// collects nothing more.
class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard lock(mutex());
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        std::lock_guard lock(mutex());
        s_lines = nullptr;
    }
    QStringList lines() const
    {
        std::lock_guard lock(mutex());
        return m_lines;
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        std::lock_guard lock(mutex());
        // Null if another thread entered the handler before it was uninstalled but got the lock
        // only after the destructor; that message is dropped.
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
