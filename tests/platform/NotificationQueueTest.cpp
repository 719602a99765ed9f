// Guards: queued notifications wait for the idle loop, repeats fold into one delivery under the
// coalescing mask, and work handed over from other threads runs on the main thread in order; a
// queued refresh runs once when idle however often asked, and never after its owner went.
#include <gtest/gtest.h>

#include "platform/NotificationQueue.h"
#include "platform/RunLoop.h"

#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <thread>

namespace
{

// The fixture ties a queue to its own center and logs each delivery as name plus sender tag, so a
// test can compare order and sender in one list. Tests enqueue, check that nothing has arrived yet
// where that matters, then let the run loop go idle and compare the log. The center is declared
// before the queue because the queue is built on it and must be destroyed first. The later tests
// need no fixture: they cover refreshes, which go through the shared default queue, and the run
// loop itself.
struct NotificationQueueTest : ::testing::Test {
    NotificationCenter center;
    NotificationQueue queue{center};
    QStringList delivered;
    int a = 0, b = 0;

    void SetUp() override
    {
        center.addObserverForName(QString(), nullptr, [this](const Notification &n) {
            delivered << n.name + (n.object == &a ? ":A" : n.object == &b ? ":B" : ":-");
        });
    }
};

} // namespace

TEST_F(NotificationQueueTest, TenRepeatsDeliverOnceWhenIdle)
{
    for (int i = 0; i < 10; ++i)
        queue.enqueueNotification({"selectionChange", &a, {}});
    EXPECT_TRUE(delivered.isEmpty());
    RunLoop::runUntilIdle();
    EXPECT_EQ(delivered, QStringList({"selectionChange:A"}));
    // A second idle pass shows that the nine folded repeats were dropped, not just postponed.
    RunLoop::runUntilIdle();
    EXPECT_EQ(delivered.size(), 1);
}

// A repeat replaces the queued one and moves to the end of the queue.
TEST_F(NotificationQueueTest, CoalescingMasks)
{
    struct Case {
        int mask;
        QStringList expected;
    };
    // Each case queues A, B, A. With name and sender, the last A replaces the first, leaving B, A;
    // with name alone, each entry replaces the one before, leaving the last A; without folding all
    // three stay.
    const Case cases[] = {
        {NotificationQueue::CoalescingOnName | NotificationQueue::CoalescingOnSender,
         {"documentChange:B", "documentChange:A"}},
        {NotificationQueue::CoalescingOnName, {"documentChange:A"}},
        {NotificationQueue::NoCoalescing, {"documentChange:A", "documentChange:B", "documentChange:A"}},
    };
    for (const Case &c : cases) {
        delivered.clear();
        for (const int *sender : {&a, &b, &a})
            queue.enqueueNotification({"documentChange", sender, {}}, NotificationQueue::PostWhenIdle,
                                      c.mask);
        RunLoop::runUntilIdle();
        EXPECT_EQ(delivered, c.expected) << "mask " << c.mask;
    }
}

TEST_F(NotificationQueueTest, DequeueByNameWhateverTheSender)
{
    queue.enqueueNotification({"documentChange", &a, {}});
    queue.enqueueNotification({"layerChange", &a, {}});
    // The mask compares names only, so the entry from a goes although b is given here. With the
    // next enqueue, the queue holds layerChange from a and documentChange from b.
    queue.dequeueNotificationsMatching({"documentChange", &b, {}}, NotificationQueue::CoalescingOnName);
    queue.enqueueNotification({"documentChange", &b, {}});
    EXPECT_EQ(queue.pendingCount(), 2);
    RunLoop::runUntilIdle();
    EXPECT_EQ(delivered, QStringList({"layerChange:A", "documentChange:B"}));
}

TEST_F(NotificationQueueTest, PostNowDropsQueuedRepeatsAndDeliversAtOnce)
{
    queue.enqueueNotification({"toolChange", &a, {}});
    // The queued twin has to go as well, or the idle pass below would deliver it a second time.
    queue.enqueueNotification({"toolChange", &a, {}}, NotificationQueue::PostNow);
    EXPECT_EQ(delivered, QStringList({"toolChange:A"}));
    RunLoop::runUntilIdle();
    EXPECT_EQ(delivered.size(), 1);
}

TEST_F(NotificationQueueTest, NotificationsQueuedDuringDeliveryArriveInALaterRound)
{
    // The fixture's catch-all observer was registered first, so "first:A" is logged before this
    // handler queues "second". One runUntilIdle covers both, as it keeps going until no round is
    // left.
    center.addObserverForName("first", nullptr, [this](const Notification &) {
        queue.enqueueNotification({"second", &a, {}});
    });
    queue.enqueueNotification({"first", &a, {}});
    RunLoop::runUntilIdle();
    EXPECT_EQ(delivered, QStringList({"first:A", "second:A"}));
}

TEST_F(NotificationQueueTest, DestroyedQueueDeliversNothing)
{
    {
        // The inner scope ends the queue before the loop goes idle, while the center and its
        // logging observer live on and would show a late delivery.
        NotificationQueue shortLived(center);
        shortLived.enqueueNotification({"documentChange", &a, {}});
    }
    RunLoop::runUntilIdle();
    EXPECT_TRUE(delivered.isEmpty());
}

TEST(QueuedRefreshTest, RequestsFoldIntoOneRunWhenIdle)
{
    int runs = 0, otherRuns = 0;
    QueuedRefresh refresh([&runs] { ++runs; });
    // A second refresh shows that folding is per object: 500 requests on the first must not
    // swallow the single one here.
    QueuedRefresh other([&otherRuns] { ++otherRuns; });
    for (int i = 0; i < 500; ++i)
        refresh.request();
    other.request();
    EXPECT_EQ(runs, 0);
    RunLoop::runUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(otherRuns, 1);
    RunLoop::runUntilIdle();
    EXPECT_EQ(runs, 1);
    // Asked again, it runs again.
    refresh.request();
    RunLoop::runUntilIdle();
    EXPECT_EQ(runs, 2);
}

TEST(QueuedRefreshTest, ARequestDuringItsRunRunsInALaterRound)
{
    int runs = 0;
    // Declared empty and filled in below, because the work needs the refresh and the refresh needs
    // a callback when it is built.
    std::function<void()> work;
    QueuedRefresh refresh([&] { work(); });
    work = [&] {
        // Only the first run asks again; an unconditional request would keep runUntilIdle from
        // ever finishing.
        if (++runs == 1)
            refresh.request();
    };
    refresh.request();
    RunLoop::runUntilIdle();
    EXPECT_EQ(runs, 2);
}

TEST(QueuedRefreshTest, GoneBeforeIdleNeverRuns)
{
    int runs = 0;
    // The default queue is shared with other code, so the checks compare against this starting
    // count rather than zero.
    const int pending = NotificationQueue::defaultQueue().pendingCount();
    {
        QueuedRefresh shortLived([&runs] { ++runs; });
        shortLived.request();
        EXPECT_EQ(NotificationQueue::defaultQueue().pendingCount(), pending + 1);
    }
    EXPECT_EQ(NotificationQueue::defaultQueue().pendingCount(), pending);
    RunLoop::runUntilIdle();
    EXPECT_EQ(runs, 0);
}

TEST(RunLoopTest, WorkFromAWorkerRunsOnMainInOrderWhilePostIsImmediate)
{
    NotificationCenter center;
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread::id postedOn;
    center.addObserverForName("status", nullptr,
                              [&](const Notification &) { postedOn = std::this_thread::get_id(); });

    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center.post("status");
        for (int i = 0; i < 100; ++i) {
            // The index is copied because the closure runs after the loop has moved on. Both
            // vectors are filled only by these closures on the main thread, so they need no lock.
            RunLoop::performOnMain([&, i] {
                order.push_back(i);
                onMain.push_back(RunLoop::isMainThread());
            });
        }
    });
    worker.join();
    EXPECT_EQ(postedOn, workerId);
    // The worker has finished, but its closures wait until the main thread turns its loop.
    EXPECT_TRUE(order.empty());

    RunLoop::runUntilIdle();
    // An assertion that stops the test, since the loop below would otherwise index past the end of
    // a short vector.
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_TRUE(onMain[i]);
    }
}

TEST(RunLoopTest, PerformOnMainFromMainRunsLaterAndIdleWorkAfterIt)
{
    std::vector<QString> order;
    // Queued first but expected last: idle work gives way to main-thread work, even to the closure
    // that is added while "main" runs.
    RunLoop::performWhenIdle([&] { order.push_back("idle"); });
    RunLoop::performOnMain([&] {
        order.push_back("main");
        RunLoop::performOnMain([&] { order.push_back("main again"); });
    });
    EXPECT_TRUE(order.empty());
    RunLoop::runUntilIdle();
    EXPECT_EQ(order, (std::vector<QString>{"main", "main again", "idle"}));
}

TEST(RunLoopTest, IdleWorkRunsInTheRealEventLoop)
{
    bool ran = false;
    QEventLoop loop;
    RunLoop::performWhenIdle([&] {
        ran = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a missing idle round fails, never hangs
    loop.exec();
    EXPECT_TRUE(ran);
}
