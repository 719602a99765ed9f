// What every harness shares below the application layer: the start-up, no log output, a failure
// that says why before aborting, and the input as bytes. Harnesses that link only a low layer
// include this alone; FuzzSupport.h adds the application set-up on top.
#pragma once

#include "foundation/ZQSystemLog.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// After the application object: no log output, and preferences in memory, read once (reading the
// shipped defaults for every input would be most of the work).
inline void quietStartUp()
{
    qInstallMessageHandler(quiet);
    zqSetSystemLogSink([](const QString &) {});
    UserDefaults::useInMemoryStoreForTesting();
}

// The start-up of a harness that links only a low layer: a non-GUI application, so that work
// for the main thread queues as in the program.
inline void initializeCore(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    quietStartUp();
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Delivers what the input queued for the main thread's loop, which never runs while fuzzing:
// status reports of a malformed input otherwise pile up as undelivered events.
inline void deliverQueuedWork()
{
    RunLoop::runUntilIdle();
}

// One input: a first byte that picks the reader, then the rest as bytes; shared state starts
// clean and queued work is delivered after.
template <typename Read> int runInput(const uint8_t *data, size_t size, Read read)
{
    if (size < 1)
        return 0;
    SharedState::resetAll();
    read(data[0], bytesOf(data + 1, size - 1));
    deliverQueuedWork();
    return 0;
}

// Says why before aborting: the message handler is quiet while fuzzing.
[[noreturn]] inline void failWith(const char *what, const QString &reason)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(reason));
    std::abort();
}

} // namespace FuzzSupport
