// How many bytes this process has read so far (the kernel's "rchar" of /proc/self/io): a test
// that a file is refused from its size shows that its bytes were never read, without a file of
// gigabytes to make a difference in memory.
#pragma once

#include <QFile>

#include <optional>

// None where the system keeps no such count; the test then skips that check.
inline std::optional<qint64> bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            bool ok = false;
            const qint64 bytes = line.mid(6).trimmed().toLongLong(&ok);
            if (ok)
                return bytes;
        }
    }
    return std::nullopt;
}
