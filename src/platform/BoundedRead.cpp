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
