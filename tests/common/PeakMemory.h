// The most memory this process held at once since a mark (the kernel's "VmHWM", which writing
// "5" to /proc/self/clear_refs sets back to what is held now): a test that a reader never holds a
// file's bytes shows it without timing anything.
#pragma once

#include <QFile>

#include <optional>

class PeakMemory
{
public:
    // Sets the mark; without the kernel's support the test skips the check (peakSinceMark none).
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_marked = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_start = field("VmRSS:");
    }

    // How far the peak rose above what was held at the mark, in bytes.
    std::optional<qint64> riseSinceMark() const
    {
        const std::optional<qint64> peak = field("VmHWM:");
        if (!m_marked || !peak || !m_start)
            return std::nullopt;
        return *peak - *m_start;
    }

private:
    static std::optional<qint64> field(const char *name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(name)) {
                bool ok = false;
                const qint64 kib =
                    line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLongLong(&ok);
                if (ok)
                    return kib * 1024;
            }
        }
        return std::nullopt;
    }

    bool m_marked = false;
    std::optional<qint64> m_start;
};
