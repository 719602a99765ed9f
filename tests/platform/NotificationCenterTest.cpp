// Guards: a post reaches exactly the observers whose name and sender match, at once and on the
// posting thread; a removed observer is never called again, even by a post already under way.
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"

#include <QStringList>
#include <thread>

// Each test makes its own center, so no observer carries over into the next. Handlers record what
// reaches them in locals captured by reference, and because a post runs them before it returns,
// the checks can follow it directly without an event loop. The tests go from matching and payload,
// through the ways to remove an observer, to posts made inside a handler and from a second thread.
TEST(NotificationCenterTest, DeliversByNameAndSender)
{
    NotificationCenter center;
    int a = 0, b = 0;
    QStringList seen;
    center.addObserverForName("layerChange", &a, [&](const Notification &n) { seen << "name+A:" + n.name; });
    center.addObserverForName("layerChange", nullptr,
                              [&](const Notification &n) { seen << "name:" + n.name; });
    // A null name matches any name, so only the sender limits this observer; it hears both posts
    // from b.
    center.addObserverForName(QString(), &b, [&](const Notification &n) { seen << "B:" + n.name; });

    center.post("layerChange", &a);
    center.post("layerChange", &b);
    center.post("documentChange", &b, {{"k", 1}});
    // Adds nothing to the list: no observer asks for this name, and the one open to any name
    // insists on b, which a null sender is not.
    center.post("documentChange", nullptr);

    EXPECT_EQ(seen, QStringList({"name+A:layerChange", "name:layerChange", "name:layerChange",
                                 "B:layerChange", "B:documentChange"}));
}

TEST(NotificationCenterTest, CarriesSenderAndDetails)
{
    NotificationCenter center;
    struct Doc {
        int id = 7;
    } doc;
    int seenId = 0;
    QVariant detail;
    center.addObserverForName("documentClose", nullptr, [&](const Notification &n) {
        // The sender arrives as an untyped address, so the handler has to name the type that was
        // posted.
        seenId = n.objectAs<Doc>()->id;
        detail = n.userInfo.value("why");
    });
    center.post("documentClose", &doc, {{"why", "window"}});
    EXPECT_EQ(seenId, 7);
    EXPECT_EQ(detail.toString(), "window");
}

TEST(NotificationCenterTest, RemovalByTokenObserverAndName)
{
    NotificationCenter center;
    int owner = 0;
    int byToken = 0, ownerAll = 0, ownerOther = 0;
    ObserverToken token = center.addObserverForName("x", nullptr, [&](const Notification &) { ++byToken; });
    center.addObserver(&owner, "x", nullptr, [&](const Notification &) { ++ownerAll; });
    center.addObserver(&owner, "y", nullptr, [&](const Notification &) { ++ownerOther; });

    center.removeObserver(token);
    // Takes away the owner's "x" entry only; its "y" entry still counts the post below, until the
    // removal without a name ends that too.
    center.removeObserver(&owner, "x", nullptr);
    center.post("x");
    center.post("y");
    EXPECT_EQ(byToken, 0);
    EXPECT_EQ(ownerAll, 0);
    EXPECT_EQ(ownerOther, 1);

    center.removeObserver(&owner);
    center.post("y");
    EXPECT_EQ(ownerOther, 1);
    center.removeObserver(ObserverToken{}); // names nothing
}

TEST(NotificationCenterTest, ObserverRemovedDuringPostIsNotCalled)
{
    NotificationCenter center;
    ObserverToken second;
    int secondCalls = 0;
    // Captured by reference because the token is assigned only after this handler is registered.
    // Being first in line, it removes the second observer before that one's turn comes.
    center.addObserverForName("x", nullptr, [&](const Notification &) { center.removeObserver(second); });
    second = center.addObserverForName("x", nullptr, [&](const Notification &) { ++secondCalls; });
    center.post("x");
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenterTest, HandlersMayPostAndObserveReentrantly)
{
    NotificationCenter center;
    QStringList seen;
    center.addObserverForName("outer", nullptr, [&](const Notification &) {
        seen << "outer";
        // Registered while "outer" is still being delivered, yet the nested post reaches it before
        // the outer post returns.
        center.addObserverForName("inner", nullptr, [&](const Notification &) { seen << "inner"; });
        center.post("inner");
    });
    center.post("outer");
    EXPECT_EQ(seen, QStringList({"outer", "inner"}));
}

TEST(NotificationCenterTest, PostDeliversOnThePostingThread)
{
    NotificationCenter center;
    std::thread::id deliveredOn;
    center.addObserverForName("status", nullptr,
                              [&](const Notification &) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center.post("status");
    });
    // Both ids are written on the worker, so they may be compared only after the join.
    worker.join();
    EXPECT_EQ(deliveredOn, workerId);
}
