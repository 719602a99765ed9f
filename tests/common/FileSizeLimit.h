// A full device, as far as the writes of this process go: while alive, no file of the process
// may grow beyond the given size. A write past it fails with EFBIG ("File too large") instead of
// stopping the process, as it would on a quota or a small disk.
#pragma once

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set; the test then proves nothing.
    bool active() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_ok = false;
};
