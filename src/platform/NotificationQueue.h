#pragma once

#include "platform/NotificationCenter.h"

#include <functional>
#include <memory>

// Holds notifications until the main event loop is idle, folding repeats together, and then
// posts them through its centre in the order they were queued.
class NotificationQueue
{
public:
    enum PostingStyle { PostWhenIdle, PostNow };
    enum CoalescingFlag { NoCoalescing = 0, CoalescingOnName = 1, CoalescingOnSender = 2 };

    explicit NotificationQueue(NotificationCenter &center);
    ~NotificationQueue();
    NotificationQueue(const NotificationQueue &) = delete;
    NotificationQueue &operator=(const NotificationQueue &) = delete;

    // The queue of the main thread, posting to the default centre.
    static NotificationQueue &defaultQueue();

    // A queued notification that matches the new one under the mask is dropped and the new one
    // goes to the end of the queue. PostNow posts at once, after dropping the matching queued ones.
    void enqueueNotification(const Notification &notification, PostingStyle style = PostWhenIdle,
                             int coalesceMask = CoalescingOnName | CoalescingOnSender);

    // Drops every queued notification with the same name (CoalescingOnName) and the same sender
    // (CoalescingOnSender); with neither flag, every queued notification.
    void dequeueNotificationsMatching(const Notification &notification, int coalesceMask);

    int pendingCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

// Work an observer runs once when the event loop is idle, however often it was asked for
// meanwhile: for an answer that redoes a whole window's work to a notification that comes in
// bursts (a layer change for every layer of an import, and again for its undo). Queued on the
// default queue, coalesced by this object; a run still queued when the object goes is dropped.
// Main thread only.
class QueuedRefresh
{
public:
    explicit QueuedRefresh(std::function<void()> refresh);
    ~QueuedRefresh();
    QueuedRefresh(const QueuedRefresh &) = delete;
    QueuedRefresh &operator=(const QueuedRefresh &) = delete;

    void request();

private:
    ObserverToken _token;
};
