#include "foundation/ZQSystemLog.h"

#include <QLoggingCategory>

#include <mutex>
#include <syslog.h>

Q_LOGGING_CATEGORY(zqSystemLogCategory, "zephlot.log")

namespace
{

std::mutex &sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZQSystemLogSink &currentSink()
{
    static ZQSystemLogSink sink;
    return sink;
}

} // namespace

void zqSystemLog(const QString &text)
{
    const QString line = text.isNull() ? QStringLiteral("(null)") : text;
    ZQSystemLogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    // The text is always an argument, never the format.
    syslog(LOG_USER | LOG_NOTICE, "%s", line.toUtf8().constData());
#ifndef NDEBUG
    qCInfo(zqSystemLogCategory, "%s", qUtf8Printable(line));
#endif
}

ZQSystemLogSink zqSetSystemLogSink(ZQSystemLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}
