#include "platform/RunLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QtDebug>

#include <atomic>
#include <deque>
#include <mutex>

namespace
{

struct LoopState {
    std::mutex mutex;
    std::deque<std::function<void()>> idleWork;
    bool idleHooked = false; // guarded by mutex
    // Work handed to performOnMain and not yet started; runUntilIdle waits for it to arrive.
    std::atomic<long> pendingMainWork{0};
};

LoopState &loopState()
{
    static LoopState state;
    return state;
}

// Runs the idle work queued so far; work queued meanwhile waits for the next round.
bool runIdleWork()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(loopState().mutex);
        batch.swap(loopState().idleWork);
    }
    for (auto &work : batch)
        work();
    return !batch.empty();
}

bool idleWorkPending()
{
    std::lock_guard<std::mutex> lock(loopState().mutex);
    return !loopState().idleWork.empty();
}

QAbstractEventDispatcher *mainDispatcher()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
}

// The dispatcher announces that it is about to wait for input: nothing else is pending.
// Hooked once there is an application object to hook into.
void hookIdleWork()
{
    std::lock_guard<std::mutex> lock(loopState().mutex);
    if (loopState().idleHooked)
        return;
    QAbstractEventDispatcher *dispatcher = mainDispatcher();
    if (!dispatcher)
        return;
    loopState().idleHooked = true;
    QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, QCoreApplication::instance(),
        [dispatcher] {
            runIdleWork();
            // Idle work that queued more must not leave the loop asleep.
            if (idleWorkPending())
                dispatcher->wakeUp();
        },
        Qt::DirectConnection);
}

} // namespace

bool RunLoop::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunLoop::performOnMain(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    loopState().pendingMainWork.fetch_add(1);
    // Events posted to one receiver are delivered in posting order, whichever thread posts them.
    QMetaObject::invokeMethod(
        app,
        [fn = std::move(fn)] {
            // Counted as arrived before it runs, so that a runUntilIdle inside it does not wait
            // for itself.
            loopState().pendingMainWork.fetch_sub(1);
            fn();
        },
        Qt::QueuedConnection);
}

void RunLoop::performWhenIdle(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(loopState().mutex);
        loopState().idleWork.push_back(std::move(fn));
    }
    hookIdleWork();
    if (!isMainThread()) {
        if (QAbstractEventDispatcher *dispatcher = mainDispatcher())
            dispatcher->wakeUp();
    }
}

void RunLoop::runUntilIdle()
{
    // Bounded so that work which keeps rescheduling itself fails a test instead of hanging it.
    constexpr int maxRounds = 100000;
    for (int round = 0; round < maxRounds; ++round) {
        if (QCoreApplication::instance()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (loopState().pendingMainWork.load() > 0) {
            QThread::yieldCurrentThread();
            continue;
        }
        if (!runIdleWork())
            return;
    }
    qWarning("RunLoop::runUntilIdle: work keeps rescheduling itself");
}
