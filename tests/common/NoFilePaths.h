// A named pipe with a writer ready at its other end while the helper lives: each reader that
// opens the pipe is given a few bytes and then the pipe's end. A test that expects the pipe never
// to be opened checks readers() == 0; were it opened after all, the read would end instead of
// waiting for a writer forever, so the test fails rather than hangs. No time is measured.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

class PipeWriter
{
public:
    // Makes the pipe at the path; made() tells whether it was.
    explicit PipeWriter(const QString &path)
        : m_name(QFile::encodeName(path)), m_made(::mkfifo(m_name.constData(), 0600) == 0)
    {
        if (m_made)
            m_thread = std::thread([this] { serve(); });
    }
    ~PipeWriter()
    {
        if (!m_made)
            return;
        m_stop = true;
        // A reader of its own lets the writer waiting for one go.
        const int reader = ::open(m_name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_thread.join();
        if (reader >= 0)
            ::close(reader);
    }
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;

    bool made() const { return m_made; }
    // How many times something opened the pipe to read it.
    int readers() const { return m_readers; }

private:
    void serve()
    {
        // A reader gone before the bytes are written fails the write; it does not end the tests.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (;;) {
            // Waits for a reader.
            const int writer = ::open(m_name.constData(), O_WRONLY | O_CLOEXEC);
            if (writer < 0)
                return;
            if (m_stop) {
                ::close(writer);
                return;
            }
            ++m_readers;
            static const char bytes[4096] = {};
            [[maybe_unused]] const ssize_t written = ::write(writer, bytes, sizeof bytes);
            ::close(writer);
        }
    }

    QByteArray m_name;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::thread m_thread;
};

// Paths that name no regular file, made in a folder: a pipe with its writer, a link to the
// device /dev/zero, and a folder. Named as plots, or all with the given extension.
class NoFilePaths
{
public:
    explicit NoFilePaths(const QString &in, const QString &extension = QString())
        : pipe(in + QStringLiteral("/pipe.") + (extension.isEmpty() ? QStringLiteral("qvplot") : extension)),
          device(in + QStringLiteral("/zero.") + (extension.isEmpty() ? QStringLiteral("qvplot") : extension)),
          folder(in + QStringLiteral("/folder.") + (extension.isEmpty() ? QStringLiteral("qvxplot") : extension)),
          m_writer(pipe)
    {
        m_made = m_writer.made() && QFile::link(QStringLiteral("/dev/zero"), device) && QDir().mkpath(folder);
    }

    const QString pipe, device, folder;
    bool made() const { return m_made; }
    // How many times something opened the pipe to read it.
    int pipeReaders() const { return m_writer.readers(); }

private:
    PipeWriter m_writer;
    bool m_made = false;
};
