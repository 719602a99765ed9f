// Guards: the watcher's two lists stay index-aligned (a record with no broadcast or destination
// has ""), a change rebuilds them before the notification goes out, a failed watch still reads
// the lists once; the look-ups score addresses by their leading parts, prefer a prefix match or
// the preferred address and fall back to the last address not beginning with "127"; netlink
// datagrams are read only within their length and only from the kernel, a burst a bounded slice
// at a time; and on a real kernel an address added or removed reaches the lists and the
// observers.
#include <gtest/gtest.h>

#include "FakeIPv4AddressSource.h"

#include "network/QVNetlinkChangeStore.h"
#include "network/QVNetworkIPv4Notifier.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <unistd.h>

namespace
{

using Record = QVIPv4AddressSource::Record;
using Notifier = QVNetworkIPv4Notifier;

// The flags decide how a record's second address is read: IFF_BROADCAST makes it a broadcast
// address. Loopback lacks the flag, so whatever stands in that field is ignored.
constexpr unsigned Ethernet = IFF_UP | IFF_BROADCAST | IFF_RUNNING;
constexpr unsigned Loopback = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;

// Each test gets a fake source of its own, installed before its body runs, so a watcher created in
// the body reads the test's records and not the machine's.
struct NotifierTest : ::testing::Test {
    std::shared_ptr<FakeIPv4AddressSource> source = std::make_shared<FakeIPv4AddressSource>();

    void SetUp() override { QVIPv4AddressSource::setCurrentForTesting(source); }

    // The shared watcher over these records.
    void watch(const QList<Record> &records)
    {
        // The records have to be in place before the watcher is created, since creation reads them
        // into the lists. Several tests call this again with other records and expect the look-ups
        // to answer from the new ones.
        source->records = records;
        Notifier::createSharedQVNetworkIPv4Notifier();
    }
    // The records have no broadcast address, so the watcher's second list holds "" throughout.
    // Texts beginning with "127" get the loopback flags, the others the Ethernet ones.
    static QList<Record> addresses(const QStringList &dotted)
    {
        QList<Record> records;
        for (const QString &address : dotted)
            records << Record::ipv4("eth", address.startsWith("127") ? Loopback : Ethernet, address);
        return records;
    }
};

} // namespace

TEST_F(NotifierTest, ListsStayAlignedWithBroadcastOrDestination)
{
    // glibc fills the broadcast field of loopback with its own address: without the flag that
    // says what it is, it is no broadcast address.
    watch({Record::ipv4("lo", Loopback, "127.0.0.1", "127.0.0.1"),
           Record::ipv4("eth0", Ethernet, "192.168.1.20", "192.168.1.255"),
           Record::ipv4("tun0", IFF_UP | IFF_POINTOPOINT, "10.9.0.1", "10.9.0.2"),
           Record::ipv4("dummy0", Ethernet, "172.16.0.1"),
           Record{"eth0", Ethernet, std::nullopt, std::nullopt},
           Record::ipv4("eth0:1", Ethernet, "192.168.1.20", "192.168.1.255")});
    const Notifier *notifier = Notifier::sharedQVNetworkIPv4Notifier();
    ASSERT_TRUE(notifier);
    // Five entries from six records: the eth0 record without an address adds to neither list, and
    // the address shared by eth0 and eth0:1 stays twice.
    EXPECT_EQ(notifier->ipv4Addresses(),
              (QStringList{"127.0.0.1", "192.168.1.20", "10.9.0.1", "172.16.0.1", "192.168.1.20"}));
    // Entry by entry: loopback has no broadcast flag, tun0 gives its destination because it is
    // point-to-point, and dummy0 has the flag but no address to go with it. The "" entries hold
    // the places, so that one index serves both lists.
    EXPECT_EQ(notifier->broadcastAddresses(),
              (QStringList{"", "192.168.1.255", "10.9.0.2", "", "192.168.1.255"}));
    EXPECT_TRUE(notifier->callbackAdded());
    EXPECT_TRUE(source->isWatched());

    // Releasing drops the shared pointer and also ends the watch on the source; otherwise changes
    // would still be delivered to a watcher that is gone.
    Notifier::releaseSharedQVNetworkIPv4Notifier();
    EXPECT_FALSE(Notifier::sharedQVNetworkIPv4Notifier());
    EXPECT_FALSE(source->isWatched());
}

TEST_F(NotifierTest, BestMatchesScoreLeadingParts)
{
    // Has to run before the first watch(): it checks that a look-up without a shared watcher
    // answers nullopt.
    EXPECT_EQ(Notifier::findIPv4AddressBestMatching("192.168.1.7"), std::nullopt) << "no watcher";
    watch({Record::ipv4("lo", Loopback, "127.0.0.1"),
           Record::ipv4("eth0", Ethernet, "192.168.1.20", "192.168.1.255")});
    EXPECT_EQ(Notifier::findBroadcastAddressBestMatching("192.168.1.7"), "192.168.1.255");
    EXPECT_EQ(Notifier::findIPv4AddressBestMatching("192.168.1.7"), "192.168.1.20");
    // One common leading part is enough for a match, and loopback addresses are not left out here,
    // unlike in the non-local look-ups.
    EXPECT_EQ(Notifier::findIPv4AddressBestMatching("127.9.9.9"), "127.0.0.1");

    struct Case {
        const char *query;
        std::optional<QString> expected;
    };
    for (const Case &c :
         {Case{"10.1", std::nullopt}, Case{"10.0.0.", std::nullopt}, Case{"8.8.8.8", std::nullopt},
          Case{"192.168.1.7.5", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Notifier::findIPv4AddressBestMatching(c.query), c.expected);
        EXPECT_EQ(Notifier::findBroadcastAddressBestMatching(c.query), c.expected);
    }

    // Equal best scores: the first listed wins, for the address and its broadcast alike.
    watch({Record::ipv4("eth0", Ethernet, "192.168.1.20", "192.168.1.255"),
           Record::ipv4("eth1", Ethernet, "192.168.2.20", "192.168.2.255"),
           Record::ipv4("eth2", Ethernet, "192.168.3.20", "192.168.3.255")});
    // All three score 2 for "192.168", so a later equal score must not replace an earlier one.
    EXPECT_EQ(Notifier::findIPv4AddressBestMatching("192.168.9.9"), "192.168.1.20");
    EXPECT_EQ(Notifier::findBroadcastAddressBestMatching("192.168.9.9"), "192.168.1.255");
    // Here eth2 scores 3 against 2 for the others, so a higher score further down the list does
    // replace the first.
    EXPECT_EQ(Notifier::findBroadcastAddressBestMatching("192.168.3.1"), "192.168.3.255");

    // The argument splits with its empty last part dropped.
    EXPECT_EQ(Notifier::matchScoreForAddress("10.0.0.", {"10", "0", "0", "1"}), 0);
    EXPECT_EQ(Notifier::matchScoreForAddress("10.0.0.1", {"10", "0", "0", "1"}), 4);
    EXPECT_EQ(Notifier::matchScoreForAddress("10.0.0.1", {"10", "0", "7", "1"}), 2);
    EXPECT_EQ(Notifier::matchScoreForAddress("10.0.0.1", {"11", "0", "0", "1"}), 0);
}

TEST_F(NotifierTest, PrefixAndNonLocalLookUps)
{
    // Picks the look-up under test, and with it the meaning of first and second in a row.
    enum Kind { WithPrefix, Alternate };
    struct Case {
        const char *name;
        QStringList listed;
        Kind kind;
        QString first;                 // the prefix, or the address
        std::optional<QString> second; // the preferred address, or the alternate prefix
        std::optional<QString> expected;
    };
    const QStringList machine = {"127.0.0.1", "192.168.1.20", "10.0.0.4"};
    const Case cases[] = {
        {"prefix wins", machine, WithPrefix, "10.", std::nullopt, "10.0.0.4"},
        {"a later prefix match beats the preferred", machine, WithPrefix, "10.", "192.168.1.20", "10.0.0.4"},
        {"the preferred beats the fallback",
         {"192.168.1.20", "172.16.0.1"},
         WithPrefix,
         "10.",
         "192.168.1.20",
         "192.168.1.20"},
        {"the last non-loopback falls back",
         {"127.0.0.1", "192.168.1.20", "172.16.0.1"},
         WithPrefix,
         "10.",
         std::nullopt,
         "172.16.0.1"},
        {"loopback is never a fallback",
         {"127.0.0.1", "127.0.1.1"},
         WithPrefix,
         "10.",
         std::nullopt,
         std::nullopt},
        {"loopback as the preferred address", {"127.0.0.1"}, WithPrefix, "10.", "127.0.0.1", "127.0.0.1"},
        {"nothing listed", {}, WithPrefix, "10.", std::nullopt, std::nullopt},
        {"the address wins", machine, Alternate, "192.168.1.20", "10.", "192.168.1.20"},
        {"the last prefix match is the candidate",
         {"10.0.0.4", "10.0.0.5", "192.168.1.20"},
         Alternate,
         "172.16.0.1",
         "10.",
         "10.0.0.5"},
        {"the candidate beats the fallback",
         {"192.168.1.20", "10.0.0.4", "172.16.0.1"},
         Alternate,
         "172.31.0.1",
         "10.",
         "10.0.0.4"},
        {"the last non-loopback falls back",
         {"127.0.0.1", "192.168.1.20", "172.16.0.1"},
         Alternate,
         "10.1.1.1",
         "10.",
         "172.16.0.1"},
        {"only loopback", {"127.0.0.1"}, Alternate, "10.1.1.1", "10.", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        watch(addresses(c.listed));
        // The alternate look-up takes its prefix as a plain string, so rows of that kind must set
        // second: it is dereferenced here without a check. Rows with a prefix may leave it empty.
        const std::optional<QString> found =
            c.kind == WithPrefix ? Notifier::findNonLocalIPv4InterfaceAddressWithPrefix(c.first, c.second)
                                 : Notifier::findNonLocalIPv4InterfaceAddress(c.first, *c.second);
        EXPECT_EQ(found, c.expected);
    }

    watch(addresses(machine));
    // This look-up has no fallback: "172." finds nothing, although two addresses that are not
    // loopback are listed.
    EXPECT_EQ(Notifier::findIPv4InterfaceAddressWithPrefix("192."), "192.168.1.20");
    EXPECT_EQ(Notifier::findIPv4InterfaceAddressWithPrefix("172."), std::nullopt);
    // The whole text must be equal. "10.0.0" begins a listed address but is none itself.
    EXPECT_TRUE(Notifier::hasIPv4InterfaceMatching("10.0.0.4"));
    EXPECT_FALSE(Notifier::hasIPv4InterfaceMatching("10.0.0"));
}

TEST_F(NotifierTest, AChangeRebuildsTheListsBeforeTheNotification)
{
    watch(addresses({"127.0.0.1"}));
    // Filled with what the observer reads from the watcher at the moment it is told. If the
    // notification went out before the rebuild, the old list would be recorded here.
    QList<QStringList> seen;
    NotificationCenter::defaultCenter().addObserverForName(
        Notifier::ConfigurationChangedNotification, nullptr, [&seen](const Notification &notification) {
            EXPECT_EQ(notification.object, nullptr);
            seen << Notifier::sharedQVNetworkIPv4Notifier()->ipv4Addresses();
        });

    source->records = QList<Record>{Record::ipv4("lo", Loopback, "127.0.0.1"),
                                    Record::ipv4("eth0", Ethernet, "192.168.1.20", "192.168.1.255")};
    // The source reports the change, then the loop is turned until nothing is left to run, so that
    // work queued by the change is done before the checks.
    source->change();
    RunLoop::runUntilIdle();
    // One change gives exactly one entry: a second notification for the same change would fail
    // this as well.
    EXPECT_EQ(seen, (QList<QStringList>{{"127.0.0.1", "192.168.1.20"}}));
    EXPECT_EQ(Notifier::sharedQVNetworkIPv4Notifier()->broadcastAddresses(),
              (QStringList{"", "192.168.1.255"}));

    // Records that cannot be read leave both lists empty.
    source->records = std::nullopt;
    // A failed read is still a change: observers are told and find the lists empty instead of
    // keeping stale addresses.
    source->change();
    RunLoop::runUntilIdle();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen.last().isEmpty());
    EXPECT_TRUE(Notifier::sharedQVNetworkIPv4Notifier()->broadcastAddresses().isEmpty());

    // Released, nothing is heard any more.
    Notifier::releaseSharedQVNetworkIPv4Notifier();
    // The observer is still registered, so a count that stays at 2 shows that the released watcher
    // no longer posts.
    source->change();
    RunLoop::runUntilIdle();
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(NotifierTest, AFailedWatchStillReadsTheListsOnce)
{
    // The error set on the fake must come back unchanged as the result of the call, with both
    // outputs left empty.
    source->openError = 13;
    std::unique_ptr<QVIPv4AddressSource::ChangeStore> store;
    std::unique_ptr<QSocketNotifier> notifierSource;
    EXPECT_EQ(CreateIPAddressListChangeCallbackSCF([](void *) {}, nullptr, &store, &notifierSource), 13);
    EXPECT_FALSE(store);
    EXPECT_FALSE(notifierSource);

    // openError is still set, so the watcher cannot install its callback. It must read the records
    // all the same, and callbackAdded() tells the caller that later changes will not be noticed.
    watch(addresses({"127.0.0.1", "192.168.1.20"}));
    const Notifier *notifier = Notifier::sharedQVNetworkIPv4Notifier();
    EXPECT_FALSE(notifier->callbackAdded());
    EXPECT_EQ(notifier->ipv4Addresses(), (QStringList{"127.0.0.1", "192.168.1.20"}));
    EXPECT_EQ(notifier->broadcastAddresses(), (QStringList{"", ""}));

    // Without a callback or with an output already filled nothing is opened or replaced.
    source->openError = 0;
    // The error is cleared first, so a non-zero result now comes from the empty callback itself
    // and not from a failing source.
    EXPECT_NE(CreateIPAddressListChangeCallbackSCF({}, nullptr, &store, &notifierSource), 0);
    // Valid arguments and empty outputs: this call succeeds and fills both, which sets the stage
    // for the refused one below.
    EXPECT_EQ(CreateIPAddressListChangeCallbackSCF([](void *) {}, nullptr, &store, &notifierSource), 0);
    // Kept as a plain pointer to compare identity: a refused call must leave the installed
    // notifier in place, not swap in a new one.
    QSocketNotifier *installed = notifierSource.get();
    EXPECT_NE(CreateIPAddressListChangeCallbackSCF([](void *) {}, nullptr, &store, &notifierSource), 0);
    EXPECT_EQ(notifierSource.get(), installed);
    // Of all the attempts in this test one opened a store. The refused calls must turn back before
    // they reach the source, or the count would be higher.
    EXPECT_EQ(source->storesOpened, 1);
}

TEST_F(NotifierTest, CreatedFromAWorkerTheWatchIsInstalledOnTheMainThread)
{
    // Set before the thread starts, so the worker sees the finished list without a lock.
    source->records = addresses({"127.0.0.1"});
    // Written by the worker and polled by the main thread, hence atomic.
    std::atomic<bool> created{false};
    std::thread worker([&created] {
        Notifier::createSharedQVNetworkIPv4Notifier();
        created = true;
    });
    // The worker waits for the main thread, which must keep turning.
    while (!created)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining before the loop above has ended would deadlock: the main thread would wait for the
    // worker while the worker waits for the main thread's events.
    worker.join();
    ASSERT_TRUE(Notifier::sharedQVNetworkIPv4Notifier()->callbackAdded());
    // A change after the creation must arrive through the main thread's loop, once, although the
    // watcher was asked for on another thread.
    int heard = 0;
    NotificationCenter::defaultCenter().addObserverForName(
        Notifier::ConfigurationChangedNotification, nullptr, [&heard](const Notification &) { ++heard; });
    source->change();
    RunLoop::runUntilIdle();
    EXPECT_EQ(heard, 1);
}

// --- netlink datagrams ---

namespace
{

// A default Message is a complete IPv4 address addition, so {} in the tables below means a valid
// change. The two lengths are separate so that a header can promise more, or less, than the
// datagram holds.
struct Message {
    uint16_t type;
    uint8_t family;
    // Bytes of the message as announced in its header; none: the whole message.
    std::optional<uint32_t> announcedLength;
    // Bytes of it handed over; none: all of them.
    std::optional<uint32_t> deliveredLength;

    // Not explicit, so that the tables can write a message as a plain braced list such as
    // {RTM_DELADDR}.
    Message(uint16_t type = RTM_NEWADDR, uint8_t family = AF_INET, std::optional<uint32_t> announced = {},
            std::optional<uint32_t> delivered = {})
        : type(type), family(family), announcedLength(announced), deliveredLength(delivered)
    {
    }
};

// One datagram of the messages, each a header and an address message.
std::vector<uint32_t> datagram(const std::vector<Message> &messages, std::size_t &length)
{
    // Words instead of bytes give the four-byte alignment that netlink headers need. The buffer
    // holds 1024 bytes and a whole message takes 24, so the short lists used here fit easily.
    std::vector<uint32_t> words(256, 0);
    auto *bytes = reinterpret_cast<char *>(words.data());
    length = 0;
    for (const Message &m : messages) {
        nlmsghdr header{};
        header.nlmsg_type = m.type;
        // Without an announced length the header tells the truth: 16 bytes of header and 8 of
        // address message, 24 in all.
        header.nlmsg_len = m.announcedLength.value_or(NLMSG_LENGTH(sizeof(ifaddrmsg)));
        ifaddrmsg address{};
        address.ifa_family = m.family;
        // Header and payload are written in full even when fewer bytes are to be delivered. The
        // missing ones then lie in the buffer but beyond length, so a reader that ignores length
        // finds a valid message and fails the test.
        std::memcpy(bytes + length, &header, sizeof header);
        std::memcpy(bytes + length + NLMSG_HDRLEN, &address, sizeof address);
        const std::size_t whole = NLMSG_ALIGN(NLMSG_LENGTH(sizeof(ifaddrmsg)));
        // The next message starts where the delivered bytes end, not where the header says that it
        // should.
        length += m.deliveredLength.value_or(whole);
    }
    return words;
}

} // namespace

TEST(QVNetlinkChangeStoreTest, ReadsOnlyWhatTheDatagramHolds)
{
    const uint32_t whole = NLMSG_LENGTH(sizeof(ifaddrmsg));
    struct Case {
        const char *name;
        std::vector<Message> messages;
        bool changed;
    };
    // With a whole message of 24 bytes, "longer than delivered" announces 88 and hands over 24,
    // while "cut short" announces 24 and hands over 18. In the last two rows a valid IPv4 addition
    // follows the bad header. It must not be reached, since a length of 0 or 4 gives no next
    // position to trust, and a walk advancing by 0 would never end.
    const Case cases[] = {
        {"address added", {{}}, true},
        {"address removed", {{RTM_DELADDR}}, true},
        {"IPv6 address", {{RTM_NEWADDR, AF_INET6}}, false},
        {"link change", {{RTM_NEWLINK}}, false},
        {"error message", {{NLMSG_ERROR}}, false},
        {"done message", {{NLMSG_DONE}}, false},
        {"unknown type", {{0x7FFF}}, false},
        {"after skipped ones", {{RTM_NEWLINK}, {NLMSG_ERROR}, {RTM_NEWADDR, AF_INET6}, {RTM_DELADDR}}, true},
        {"header only", {{RTM_NEWADDR, AF_INET, NLMSG_HDRLEN}}, false},
        {"longer than delivered", {{RTM_NEWADDR, AF_INET, whole + 64}}, false},
        {"cut short", {{RTM_NEWADDR, AF_INET, std::nullopt, NLMSG_HDRLEN + 2}}, false},
        {"a zero length ends the walk", {{RTM_NEWLINK, AF_INET, 0}, {}}, false},
        {"a length below a header ends the walk", {{RTM_NEWLINK, AF_INET, 4}, {}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t length = 0;
        const std::vector<uint32_t> words = datagram(c.messages, length);
        EXPECT_EQ(QVNetlinkChangeStore::datagramTellsOfIPv4Change(words.data(), length), c.changed);
    }
    // One word of storage, with lengths 0 and 3: both are below the size of a header, so no header
    // field may be read.
    uint32_t empty = 0;
    EXPECT_FALSE(QVNetlinkChangeStore::datagramTellsOfIPv4Change(&empty, 0));
    EXPECT_FALSE(QVNetlinkChangeStore::datagramTellsOfIPv4Change(&empty, 3));
}

// --- a real kernel, in a network namespace of its own ---

namespace
{

// Marks the child process. Whether the variable is set is what counts; its value is not looked at.
const char *const NamespaceChildVariable = "ZEPHLOT_NETLINK_NAMESPACE_CHILD";
// Printed by the child and searched for in its output by the parent. The text after it, up to the
// line break, is the reason for the skip.
const char *const SkipMarker = "netlink-namespace-skip: ";

bool inNamespaceChild()
{
    return qEnvironmentVariableIsSet(NamespaceChildVariable);
}

// Inside the child: the parent skips with this reason.
void skipInParent(const QString &reason)
{
    std::printf("%s%s\n", SkipMarker, qPrintable(reason));
    std::fflush(stdout);
}

QString findTool(const QString &name)
{
    // The search path comes first, then the system directories, since ip often lies in an sbin
    // directory that an ordinary user's path leaves out. The result is empty when neither has the
    // tool.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return path;
}

// When skipped is set, passed stays false and says nothing, so skipped has to be looked at first.
struct ChildRun {
    // Set when the test cannot run here, with the reason.
    std::optional<QString> skipped;
    QString output;
    bool passed = false;
};

// Runs the current test again in a child process inside a new user and network namespace, where
// it may make interfaces and send as the namespace's administrator.
ChildRun runCurrentTestInNamespace()
{
    ChildRun run;
    const QString unshare = findTool("unshare");
    // ip is used inside the child, but a missing tool is found here, before any process is
    // started.
    if (unshare.isEmpty() || findTool("ip").isEmpty()) {
        run.skipped = "needs unshare (util-linux) and ip (iproute2) to make a network namespace";
        return run;
    }
    // Makes the namespaces and runs nothing in them. A system that forbids this then leads to a
    // skip with the reason from unshare, instead of a failure of the test itself.
    QProcess probe;
    probe.start(unshare, {"-rn", "true"});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        run.skipped = "network namespaces cannot be made here (unshare -rn: " +
                      QString::fromLocal8Bit(probe.readAllStandardError().trimmed()) + ")";
        return run;
    }
    QProcess child;
    // Both streams in one text: the marker is searched in it, and it is shown whole when the child
    // fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this the child would take itself for the parent and start another child, and so on
    // without end.
    environment.insert(NamespaceChildVariable, "1");
    child.setProcessEnvironment(environment);
    // The names of the running test build the filter, so that the same program, started again,
    // runs this one test and no other.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(unshare, {"-rn", QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    // After two minutes the child is killed and waited for again, so that it has ended before its
    // output is read. A killed process has no normal exit, so the run counts as failed.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    // Looked for before the exit code, since a skipped test also ends with code 0 and would
    // otherwise be judged as a run.
    const qsizetype skip = run.output.indexOf(SkipMarker);
    if (skip >= 0) {
        run.skipped = run.output.mid(skip + qsizetype(std::strlen(SkipMarker))).section('\n', 0, 0);
        return run;
    }
    // Code 0 alone does not prove that the test ran: a filter that matches nothing can end with 0
    // too. The summary line has to name one passed test.
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains("[  PASSED  ] 1 test");
    return run;
}

// A macro and not a function, because the return and the skip must leave the test body itself. In
// the parent, everything after it is left out; in the child the condition is false and the body
// goes on. It has to be the first statement of a test, or the steps before it would run outside
// the namespace.
#define ZEPHLOT_RUN_IN_NAMESPACE()                                                                           \
    do {                                                                                                     \
        if (!inNamespaceChild()) {                                                                           \
            const ChildRun run = runCurrentTestInNamespace();                                                \
            if (run.skipped)                                                                                 \
                GTEST_SKIP() << run.skipped->toStdString();                                                  \
            EXPECT_TRUE(run.passed) << run.output.toStdString();                                             \
            return;                                                                                          \
        }                                                                                                    \
    } while (0)

// Runs ip with the arguments; the error text when it fails.
std::optional<QString> runIp(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(findTool("ip"), arguments);
    // A program that cannot be started, one that runs over 30 seconds, a crash and a non-zero code
    // all count as failure. The arguments are added to the text, since the output may be empty.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAll()).trimmed() + " (ip " + arguments.join(' ') + ")";
    return std::nullopt;
}

// Turns the main loop until the condition holds; false when it never does.
template <class Condition> bool turnUntil(Condition condition)
{
    // The condition is tested before the time, so one that already holds returns true without
    // turning the loop, and one met during the last turn still counts.
    const QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

TEST(QVNetworkIPv4NotifierNetlinkTest, AddressAddedAndRemovedInANamespaceReachTheLists)
{
    ZEPHLOT_RUN_IN_NAMESPACE();
    // The dummy driver may be missing from the kernel; a veth pair is another interface of
    // our own that carries a broadcast address.
    if (const auto dummyError = runIp({"link", "add", "zq0", "type", "dummy"})) {
        if (const auto vethError = runIp({"link", "add", "zq0", "type", "veth", "peer", "name", "zq1"})) {
            skipInParent("no interface can be made in the namespace: " + *dummyError + "; " + *vethError);
            GTEST_SKIP();
        }
    }
    ASSERT_EQ(runIp({"link", "set", "zq0", "up"}), std::nullopt);

    Notifier::createSharedQVNetworkIPv4Notifier();
    const Notifier *notifier = Notifier::sharedQVNetworkIPv4Notifier();
    // Without an installed callback no change could arrive, and the waits below would run their
    // full 20 seconds before failing.
    ASSERT_TRUE(notifier->callbackAdded());
    // The address must be absent at the start, or finding it later would prove nothing.
    ASSERT_FALSE(notifier->ipv4Addresses().contains("10.77.0.1"));
    QList<QStringList> seen;
    NotificationCenter::defaultCenter().addObserverForName(
        Notifier::ConfigurationChangedNotification, nullptr,
        [&seen, notifier](const Notification &) { seen << notifier->ipv4Addresses(); });

    // "brd +" lets ip derive the broadcast address from the prefix length: with /24 the last part
    // becomes 255, as expected below.
    ASSERT_EQ(runIp({"addr", "add", "10.77.0.1/24", "brd", "+", "dev", "zq0"}), std::nullopt);
    // Waits for a notification whose list has the address, not just for the first one, since
    // another change in the namespace may be reported earlier.
    ASSERT_TRUE(turnUntil([&seen] { return !seen.isEmpty() && seen.last().contains("10.77.0.1"); }))
        << "no notification of the added address";
    // The index comes from the address list and is used on the broadcast list, which checks the
    // alignment with what the kernel reports.
    const qsizetype index = notifier->ipv4Addresses().indexOf("10.77.0.1");
    ASSERT_GE(index, 0);
    EXPECT_EQ(notifier->broadcastAddresses().size(), notifier->ipv4Addresses().size());
    EXPECT_EQ(notifier->broadcastAddresses().value(index), "10.77.0.255");

    // The count before the removal. The wait asks for a later entry, so what was seen up to here
    // cannot satisfy it.
    const qsizetype heard = seen.size();
    ASSERT_EQ(runIp({"addr", "del", "10.77.0.1/24", "dev", "zq0"}), std::nullopt);
    ASSERT_TRUE(turnUntil([&seen, heard] {
        return seen.size() > heard && !seen.last().contains("10.77.0.1");
    })) << "no notification of the removed address";
    EXPECT_FALSE(notifier->ipv4Addresses().contains("10.77.0.1"));
    EXPECT_EQ(notifier->broadcastAddresses().size(), notifier->ipv4Addresses().size());
}

TEST(QVNetlinkChangeStoreTest, HearsOnlyTheKernelAndABurstASliceAtATime)
{
    // Only the network's administrator may send to another netlink socket: the namespace's.
    ZEPHLOT_RUN_IN_NAMESPACE();
    std::unique_ptr<QVIPv4AddressSource::ChangeStore> store;
    ASSERT_EQ(QVNetlinkChangeStore::open(store), 0);
    EXPECT_FALSE(store->readChanges()) << "nothing pending, and no waiting for it";

    // The kernel gave the store's socket its port id when it was bound; it is read back here to
    // serve as the destination of the forged messages.
    sockaddr_nl own{};
    socklen_t ownLength = sizeof own;
    ASSERT_EQ(getsockname(store->descriptor(), reinterpret_cast<sockaddr *>(&own), &ownLength), 0);
    // A second netlink socket of this process. Its port id is not 0, the id that messages from the
    // kernel carry.
    const int sender = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    ASSERT_GE(sender, 0);
    sockaddr_nl to{};
    to.nl_family = AF_NETLINK;
    to.nl_pid = own.nl_pid;
    std::size_t length = 0;
    // A single default message, the same content that counts as a change when the datagram is read
    // by itself. Its sender is thus the one reason to refuse it.
    const std::vector<uint32_t> forged = datagram({{}}, length);
    // Ten more than one read may take, so the first read must leave some behind and the second
    // must be able to finish them.
    const int burst = QVNetlinkChangeStore::MaxDatagramsPerRead + 10;
    for (int i = 0; i < burst; ++i) {
        ASSERT_GE(
            sendto(sender, forged.data(), length, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to), 0)
            << std::strerror(errno);
    }
    close(sender);
    // Asks with a timeout of 0, so it reports what is queued now and never blocks the test.
    auto pending = [&store] {
        pollfd entry{store->descriptor(), POLLIN, 0};
        return poll(&entry, 1, 0) == 1;
    };
    // A forged address change from another process is no news of the configuration.
    EXPECT_FALSE(store->readChanges());
    // The first read stopped at its limit although the refused datagrams brought no news. They
    // count towards the limit too, or a flood of them could hold the main loop.
    EXPECT_TRUE(pending()) << "the rest waits for the next turn of the loop";
    EXPECT_FALSE(store->readChanges());
    // The second read took the remaining ten, so the refused messages were really removed from the
    // socket and do not wake the loop again.
    EXPECT_FALSE(pending());

    // The kernel's own news is heard.
    ASSERT_EQ(runIp({"addr", "add", "10.78.0.1/8", "dev", "lo"}), std::nullopt);
    // runIp returns after ip has ended, so the kernel's message is already queued and one read
    // finds it. Loopback exists in a new namespace, so no interface has to be made first.
    EXPECT_TRUE(store->readChanges());
}
