#include "platform/BoundedRead.h"

#include <algorithm>

QByteArray readAtMost(QIODevice &device, qint64 maxBytes)
{
    constexpr qint64 step = qint64(1) << 20;
    QByteArray bytes;
    while (bytes.size() < maxBytes) {
        const QByteArray chunk = device.read(std::min(step, maxBytes - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

QString sizeLimitText(qint64 bytes)
{
    for (const auto &[shift, unit] : {std::pair{30, "GiB"}, {20, "MiB"}, {10, "KiB"}}) {
        if (bytes > 0 && bytes % (qint64(1) << shift) == 0)
            return QStringLiteral("%1 %2").arg(bytes >> shift).arg(QLatin1String(unit));
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}
