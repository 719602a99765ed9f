/*
 * Passes a status message to the log, then to the observers on the calling thread, and last to the
 * main thread as a notification. Observers are kept under a mutex and called in order of
 * registration, since their ids rise and the map sorts by id.
 */
#include "foundation/ZQStatusReporter.h"

#include "foundation/ZQSystemLog.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/SharedState.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

std::mutex &observerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<int, ZQStatusReporter::Observer> &observers()
{
    static std::map<int, ZQStatusReporter::Observer> list;
    return list;
}

int nextObserverId = 1;

} // namespace

void ZQStatusReporter::reportStatus(const QString &message, quint64 level)
{
    if (!(level & NoSystemLog))
        zqSystemLog(message);

    // The observers are copied and called with the mutex released, so one may add or remove
    // observers without a deadlock. One removed meanwhile by another thread can still get this
    // message.
    std::vector<Observer> toCall;
    {
        std::lock_guard lock(observerMutex());
        for (const auto &[id, observer] : observers())
            toCall.push_back(observer);
    }
    for (const auto &observer : toCall)
        observer(message, level);

    if ((level & SeverityMask) >= FirstLogOnlySeverity)
        return;
    // Queued also on the main thread, so a message never overtakes one reported before it.
    auto reporter = std::make_shared<ZQStatusReporter>(message, level);
    // The closure shares ownership, which keeps the reporter alive until it has been posted.
    RunLoop::performOnMain([reporter] { reporter->postStatus(); });
}

void ZQStatusReporter::alertUserToStatus(const QString &message, quint64 level)
{
    reportStatus(message, level | InformUser);
    alertUserIfNeeded();
}

void ZQStatusReporter::alertUserIfNeeded()
{
    // The empty message has severity 0, so it passes the log-only filter and queues behind the
    // messages reported before it.
    reportStatus(QString(), CheckAndAlert | NoSystemLog);
}

int ZQStatusReporter::addStatusObserver(Observer observer)
{
    std::lock_guard lock(observerMutex());
    const int id = nextObserverId++;
    observers().emplace(id, std::move(observer));
    // Observers belong to the objects of one run; a test starts with none.
    SharedState::addReset(&observers(), [] {
        std::lock_guard lock(observerMutex());
        observers().clear();
    });
    return id;
}

void ZQStatusReporter::removeStatusObserver(int id)
{
    std::lock_guard lock(observerMutex());
    observers().erase(id);
}

ZQStatusReporter::ZQStatusReporter(const QString &message, quint64 level)
{
    initWithMessage(message, level);
}

void ZQStatusReporter::initWithMessage(const QString &message, quint64 level)
{
    m_status = message;
    m_level = level;
}

void ZQStatusReporter::postStatus()
{
    NotificationCenter::defaultCenter().post(UpdateNotification, this);
}
