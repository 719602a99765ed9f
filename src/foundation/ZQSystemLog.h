#pragma once

#include <QString>

#include <functional>

// The process's system log: one line per call to syslog(3), and to Qt's logging in debug builds.
// A null text logs as "(null)". Callable from any thread; the line is written on the calling one.
void zqSystemLog(const QString &text);

// Tests catch the lines here instead of syslog; an empty sink restores syslog. Answers the sink
// it replaces.
using ZQSystemLogSink = std::function<void(const QString &line)>;
ZQSystemLogSink zqSetSystemLogSink(ZQSystemLogSink sink);
