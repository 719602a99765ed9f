/*
 * Collects notifications under a mutex and posts them as one batch when the run loop is idle.
 * Enqueueing first drops the matching entries the mask asks for, then either appends and schedules
 * a delivery or posts straight away. Delivery takes the whole queue out and posts with the lock
 * released, so observers may enqueue again. A refresh object builds on this: its request queues a
 * notification with itself as sender, and its own observer turns the posted notification into a
 * call of the stored function.
 */
#include "platform/NotificationQueue.h"

#include "platform/RunLoop.h"

#include <deque>
#include <mutex>

namespace
{

// Posted with a QueuedRefresh as its sender.
const QString kQueuedRefresh = QStringLiteral("QueuedRefresh");

// Each flag set in the mask adds a condition, so with neither set both checks are skipped and
// every entry matches.
bool matchesUnderMask(const Notification &queued, const Notification &n, int mask)
{
    if ((mask & NotificationQueue::CoalescingOnName) && queued.name != n.name)
        return false;
    if ((mask & NotificationQueue::CoalescingOnSender) && queued.object != n.object)
        return false;
    return true;
}

} // namespace

// Held by shared pointer so that the idle callback can keep a weak one: once the queue is gone the
// callback finds nothing and does nothing.
struct NotificationQueue::Impl : std::enable_shared_from_this<NotificationQueue::Impl> {
    explicit Impl(NotificationCenter &c) : center(c) {}

    NotificationCenter &center;
    mutable std::mutex mutex;
    std::deque<Notification> queued;
    bool deliveryScheduled = false;

    void dropMatching(const Notification &n, int mask)
    {
        std::erase_if(queued, [&](const Notification &q) { return matchesUnderMask(q, n, mask); });
    }

    // Called with the lock held.
    void scheduleDelivery()
    {
        // One scheduled callback serves all that is queued before it runs, so a burst of a hundred
        // calls schedules once.
        if (deliveryScheduled || queued.empty())
            return;
        deliveryScheduled = true;
        std::weak_ptr<Impl> weak = shared_from_this();
        RunLoop::performWhenIdle([weak] {
            if (auto self = weak.lock())
                self->deliver();
        });
    }

    void deliver()
    {
        std::deque<Notification> batch;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Cleared in the same locked step as the swap: a notification queued while the batch
            // is being posted then schedules a delivery of its own instead of relying on one that
            // has already run.
            deliveryScheduled = false;
            batch.swap(queued);
        }
        // What observers queue meanwhile waits for the next idle moment.
        for (const auto &n : batch)
            center.post(n);
    }
};

NotificationQueue::NotificationQueue(NotificationCenter &center) : d(std::make_shared<Impl>(center)) {}

NotificationQueue::~NotificationQueue() = default;

NotificationQueue &NotificationQueue::defaultQueue()
{
    static NotificationQueue queue(NotificationCenter::defaultCenter());
    return queue;
}

void NotificationQueue::enqueueNotification(const Notification &notification, PostingStyle style,
                                            int coalesceMask)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // A zero mask matches everything in dropMatching, so without this check NoCoalescing would
        // empty the queue.
        if (coalesceMask != NoCoalescing)
            d->dropMatching(notification, coalesceMask);
        if (style == PostWhenIdle) {
            d->queued.push_back(notification);
            d->scheduleDelivery();
            return;
        }
    }
    // Reached with the lock released, since an observer that enqueues in turn would lock the same
    // mutex again.
    d->center.post(notification);
}

void NotificationQueue::dequeueNotificationsMatching(const Notification &notification, int coalesceMask)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->dropMatching(notification, coalesceMask);
}

int NotificationQueue::pendingCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->queued.size());
}

QueuedRefresh::QueuedRefresh(std::function<void()> refresh)
    : _token(NotificationCenter::defaultCenter().addObserverForName(
          kQueuedRefresh, this, [refresh = std::move(refresh)](const Notification &) { refresh(); }))
{
}

QueuedRefresh::~QueuedRefresh()
{
    // Name and sender together limit the drop to this object's own request; those of other refresh
    // objects share the name and stay queued.
    NotificationQueue::defaultQueue().dequeueNotificationsMatching({kQueuedRefresh, this, {}},
                                                                   NotificationQueue::CoalescingOnName |
                                                                       NotificationQueue::CoalescingOnSender);
    NotificationCenter::defaultCenter().removeObserver(_token);
}

void QueuedRefresh::request()
{
    NotificationQueue::defaultQueue().enqueueNotification({kQueuedRefresh, this, {}});
}
