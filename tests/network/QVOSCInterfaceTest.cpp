/*
 * Drives a UDP receiver for OSC over real loopback sockets and checks what reaches its delegate. A
 * test opens receivers through the fixture with port 0, so the system picks the port, then sends
 * datagrams from a plain socket or from liblo's command line tool and waits for the recorded
 * messages and reports. Binding, receiving and ending happen apart from the calls that ask for
 * them, so tests poll for a state instead of expecting it at once. The delegate is shared by the
 * receivers of one test and has to outlive their listen threads, which is why teardown stops them
 * and waits.
 */
#include "network/QVOSCInterface.h"

#include "platform/RunLoop.h"

#include "RecordingOSCDelegate.h"
#include "RecordingServicePublisher.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {

// Runs the main thread's work while waiting: announcements are made there.
bool waitUntil(const std::function<bool()> &done)
{
    // A thousand rounds with a pause of 10 ms give the condition about ten seconds; after that the
    // answer is false, so a test fails instead of hanging.
    for (int i = 0; i < 1000; ++i) {
        RunLoop::runUntilIdle();
        // Checked after the run loop has had its turn, so that work queued for the main thread
        // already counts in this round.
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Compares only the start of the text, because reports such as "OSC connected at " go on with an
// address and port that differ from run to run. The level must match exactly.
bool hasReport(const RecordingOSCDelegate &delegate, const QString &start, int level)
{
    for (const auto &report : delegate.reports())
        if (report.text.startsWith(start) && report.level == level)
            return true;
    return false;
}

class OSCReceiverTest : public testing::Test
{
protected:
    // A receiver on a port the system picks, bound and ready.
    std::shared_ptr<QVOSCInterface> open(const QString &address,
                                         const std::optional<QString> &serviceName = std::nullopt)
    {
        // With port 0 the real port is unknown until the bind has happened; boundPort() is 0 up to
        // then, which the wait below relies on.
        auto receiver = QVOSCInterface::create(address, 0, serviceName, &delegate);
        // The list keeps the receiver alive after the test body has dropped its own pointer, so
        // that TearDown can still stop it and wait for its thread.
        m_receivers.push_back(receiver);
        EXPECT_TRUE(waitUntil([&] { return receiver->boundPort() != 0; }));
        EXPECT_TRUE(hasReport(delegate, "OSC connected at ", 1));
        return receiver;
    }
    void TearDown() override
    {
        // Stopping them all before waiting for the first lets the threads end side by side. Tests
        // that have already stopped a receiver come through here again, so a second
        // stopListening() must do no harm.
        for (const auto &receiver : m_receivers)
            receiver->stopListening();
        for (const auto &receiver : m_receivers)
            EXPECT_TRUE(waitUntil([&] { return !receiver->hasListenThread(); }));
        // Stopping may have queued work for the main thread; it is run here, while the delegate
        // still exists.
        RunLoop::runUntilIdle();
    }

    // The independent peer: liblo's oscsend, to loopback only.
    static void oscsend(int port, const QStringList &message)
    {
        // Blocks until the tool has exited, so messages from successive calls are sent in the
        // order of the calls. A program that cannot be started gives a negative status, which the
        // check below turns into a readable failure.
        const int status = QProcess::execute(QStringLiteral("oscsend"),
                                             QStringList{"127.0.0.1", QString::number(port)} + message);
        ASSERT_EQ(status, 0) << "oscsend (liblo-tools, from scripts/install-deps) did not run";
    }

    // A datagram written by hand, from a plain socket.
    static void sendDatagram(const char *address, int port, const QByteArray &bytes)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // A fatal assertion returns from this helper only, and needs a function returning void;
        // the calling test carries on.
        ASSERT_GT(fd, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        ::inet_pton(AF_INET, address, &to.sin_addr);
        // A UDP send takes the whole datagram or fails, so the result must equal the size. For the
        // empty datagram both are 0.
        EXPECT_EQ(::sendto(fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr *>(&to),
                           sizeof to),
                  bytes.size());
        ::close(fd);
    }

    // Declared before the receivers and therefore destroyed after them: they hold a plain pointer
    // to it.
    RecordingOSCDelegate delegate;
    std::vector<std::shared_ptr<QVOSCInterface>> m_receivers;
};

// The explicit length is needed because the text contains zeros. The 12 bytes are "/a" padded to
// 4, ",i" padded to 4, and the big-endian integer 0x2a, which is 42.
const QByteArray intDatagram("/a\0\0,i\0\0\0\0\0\x2a", 12);

} // namespace

TEST_F(OSCReceiverTest, MessagesFromAnIndependentPeer)
{
    const auto receiver = open("127.0.0.1");
    const int port = receiver->boundPort();
    oscsend(port, {"/1/dmx/5", "f", "0.5"});
    oscsend(port, {"/a", "i", "42"});
    oscsend(port, {"/s", "s", "hello"});
    oscsend(port, {"/t", "T"});
    // The tool has exited by now, but the receiver may still be reading, so the count is waited
    // for before the list is copied.
    ASSERT_TRUE(delegate.waitFor([](const RecordingOSCDelegate &d) { return d.messages().size() == 4; }));
    const QList<QVOSCMessage> messages = delegate.messages();
    EXPECT_EQ(messages[0].addressPattern(), QStringList({"1", "dmx", "5"}));
    // Fatal, because argumentAtIndex() gives a null pointer for a missing argument and the next
    // check dereferences it.
    ASSERT_EQ(messages[0].argumentCount(), 1);
    EXPECT_TRUE(messages[0].argumentAtIndex(0)->isFloatType());
    EXPECT_EQ(messages[0].floatAtIndex(0), 0.5f);
    EXPECT_EQ(messages[1].addressPatternString(), "/a");
    ASSERT_EQ(messages[1].argumentCount(), 1);
    EXPECT_TRUE(messages[1].argumentAtIndex(0)->isIntType());
    EXPECT_EQ(messages[1].integerAtIndex(0), 42);
    EXPECT_EQ(messages[2].stringAtIndex(0), "hello");
    EXPECT_EQ(messages[2].argumentCount(), 1);
    // A true carries no data bytes, so it is not read at the datagram's end.
    EXPECT_EQ(messages[3].addressPatternString(), "/t");
    EXPECT_EQ(messages[3].argumentCount(), 0);

    // A zero-length datagram: nothing at all; the next one arrives as usual.
    const qsizetype reports = delegate.reports().size();
    sendDatagram("127.0.0.1", port, QByteArray());
    sendDatagram("127.0.0.1", port, intDatagram);
    // The datagrams are read in the order sent. Once the fifth message is in, the empty one has
    // been dealt with, and an unchanged report count shows that it passed silently.
    ASSERT_TRUE(delegate.waitFor([](const RecordingOSCDelegate &d) { return d.messages().size() == 5; }));
    EXPECT_EQ(delegate.reports().size(), reports);
    EXPECT_EQ(delegate.messages().last().integerAtIndex(0), 42);
}

TEST_F(OSCReceiverTest, ALongDatagramIsToldAndReadToTheBuffersEnd)
{
    const auto receiver = open("127.0.0.1");
    // Drops the report about the connection, so that the counts and indexes below start at the
    // long datagram.
    delegate.clear();
    QByteArray datagram;
    while (datagram.size() < 5000)
        datagram += intDatagram;
    sendDatagram("127.0.0.1", receiver->boundPort(), datagram);
    // The first 4096 bytes hold 341 whole messages and the start of the next.
    ASSERT_TRUE(delegate.waitFor([](const RecordingOSCDelegate &d) { return d.reports().size() == 2; }));
    // 341 messages of 12 bytes take 4092 bytes. The 4 left over are "/a" with its padding, an
    // address without type tags, which gives the second report. That report comes last, so waiting
    // for it means the messages are complete.
    EXPECT_EQ(delegate.messages().size(), 4096 / 12);
    const auto reports = delegate.reports();
    EXPECT_EQ(reports[0].text, QStringLiteral("OSC Warning: datagram of %1 bytes cut to its first 4096.")
                                   .arg(datagram.size()));
    EXPECT_EQ(reports[0].level, 2);
    EXPECT_EQ(reports[1].text, "OSC message format error: at least one argument expected. (ignored)");
}

TEST_F(OSCReceiverTest, RebindingDoesNotWaitForAPauseInTraffic)
{
    const auto receiver = open("127.0.0.1");
    const int port = receiver->boundPort();
    std::atomic<bool> stop{false};
    // Datagrams without a break: the receiver always has one waiting.
    std::thread flood([&] {
        while (!stop)
            sendDatagram("127.0.0.1", port, intDatagram);
    });
    // More than a hundred messages show that the flood is really flowing before the re-binding
    // starts.
    ASSERT_TRUE(delegate.waitFor([](const RecordingOSCDelegate &d) { return d.messages().size() > 100; }));
    // Run on another thread so that the test can put a limit on the wait; called directly, a call
    // that never returned would hang the test.
    auto rebinding = std::async(std::launch::async, [&] { receiver->resetConnectionWithAddress("127.0.0.1", 0); });
    // Not a timing: a re-binding that waits for the traffic to stop never returns while it flows.
    const bool returned = rebinding.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The flood is stopped before the final wait: if the re-binding was stuck behind the traffic,
    // it can now finish, and the test reports a failure instead of blocking.
    stop = true;
    flood.join();
    rebinding.wait();
    EXPECT_TRUE(returned);
    EXPECT_GT(receiver->listenfd(), 0);
    EXPECT_TRUE(receiver->isListening());
}

TEST_F(OSCReceiverTest, AnyAddressBindsEveryLocalAddress)
{
    for (const QString address : {"", "0.0.0.0"}) {
        // The receiver of the first round stays open in the second, on its own port. Clearing
        // leaves just this round's messages and connection report to be counted.
        delegate.clear();
        const auto receiver = open(address);
        // 127.0.0.2 is a local address the receiver was not given by name.
        sendDatagram("127.0.0.2", receiver->boundPort(), intDatagram);
        sendDatagram("127.0.0.1", receiver->boundPort(), intDatagram);
        EXPECT_TRUE(delegate.waitFor([](const RecordingOSCDelegate &d) { return d.messages().size() == 2; }))
            << address.toStdString();
        // An empty address is reported in the same form as 0.0.0.0.
        EXPECT_TRUE(hasReport(delegate, "OSC connected at 0.0.0.0 port ", 1));
    }
}

TEST_F(OSCReceiverTest, AnnouncesTheBoundPortWhenNamed)
{
    const auto log = RecordingServicePublisher::install();
    struct Case {
        QString address;
        QString domain;
    };
    // The domain follows from the address: a loopback receiver is announced in "local.", one bound
    // to every address with an empty domain.
    for (const Case &c : {Case{"127.0.0.1", "local."}, Case{"", ""}}) {
        // Emptied so that a size of 1 means this round's announcement.
        log->published.clear();
        const auto receiver = open(c.address, QStringLiteral("Zephlot OSC"));
        ASSERT_TRUE(waitUntil([&] { return log->published.size() == 1; }));
        EXPECT_EQ(log->published[0].type, "_osc._udp.");
        EXPECT_EQ(log->published[0].name, "Zephlot OSC");
        EXPECT_EQ(log->published[0].domain, c.domain);
        // Port 0 was asked for: the announcement names the port the system chose.
        EXPECT_EQ(log->published[0].port, receiver->boundPort());
    }
    // A refused announcement is reported; listening goes on.
    ASSERT_TRUE(log->callbacks.didNotPublish);
    // Called by hand in place of the system's refusal.
    log->callbacks.didNotPublish();
    EXPECT_TRUE(hasReport(delegate, "OSC Bonjour did not publish service", 3));
    EXPECT_TRUE(m_receivers.back()->isListening());
    // Stopping withdraws each announcement.
    for (const auto &receiver : m_receivers)
        receiver->stopListening();
    // Two receivers were announced in the loop, so two withdrawals are expected, and they are made
    // on the main thread.
    EXPECT_TRUE(waitUntil([&] { return log->stops == 2; }));
}

TEST_F(OSCReceiverTest, WithoutAServiceNameNothingIsAnnounced)
{
    const auto log = RecordingServicePublisher::install();
    const auto receiver = open("127.0.0.1");
    // Opening, re-binding and stopping are the steps that announce or withdraw for a named
    // receiver; without a name none of them may touch the publisher.
    receiver->resetConnectionWithAddress("127.0.0.1", 0);
    receiver->stopListening();
    EXPECT_TRUE(waitUntil([&] { return !receiver->hasListenThread(); }));
    EXPECT_TRUE(log->published.isEmpty());
    EXPECT_EQ(log->stops, 0);
}

TEST_F(OSCReceiverTest, StoppingFromAnotherThreadClosesTheSocket)
{
    const auto receiver = open("127.0.0.1");
    ASSERT_GT(receiver->listenfd(), 0);
    // The thread is joined at once, so stopListening() has returned when the flag is checked. The
    // listen thread may end later and is waited for separately.
    std::thread([&] { receiver->stopListening(); }).join();
    EXPECT_FALSE(receiver->isListening());
    EXPECT_TRUE(waitUntil([&] { return !receiver->hasListenThread(); }));
    // Descriptor and port are back at their idle values once the thread has gone.
    EXPECT_EQ(receiver->listenfd(), -1);
    EXPECT_EQ(receiver->boundPort(), 0);
}

TEST_F(OSCReceiverTest, RebindingMovesAnOpenSocket)
{
    const auto receiver = open("127.0.0.1");
    // For a receiver that is listening, the new socket is bound by the time this returns, so
    // descriptor and port are read without a wait.
    receiver->resetConnectionWithAddress("127.0.0.1", 0);
    ASSERT_GT(receiver->listenfd(), 0);
    EXPECT_TRUE(receiver->isListening());
    const int second = receiver->boundPort();
    ASSERT_NE(second, 0);
    // Arrival on the second port shows that the listen thread has moved to the new socket.
    sendDatagram("127.0.0.1", second, intDatagram);
    EXPECT_TRUE(delegate.waitFor([](const RecordingOSCDelegate &d) { return d.messages().size() == 1; }));
}

TEST_F(OSCReceiverTest, BindFailureEndsTheThreadAndRebindingOnlyStores)
{
    // 192.0.2.1 (documentation range) is no address of this machine.
    auto receiver = QVOSCInterface::create("192.0.2.1", 0, std::nullopt, &delegate);
    // Registered by hand because open() expects the bind to succeed.
    m_receivers.push_back(receiver);
    ASSERT_TRUE(waitUntil([&] { return !receiver->hasListenThread(); }));
    EXPECT_TRUE(hasReport(delegate, "socket bind error", 3));
    EXPECT_FALSE(receiver->isListening());
    EXPECT_EQ(receiver->listenfd(), -1);

    // With no listen thread the address and port are just stored; port 9 is never bound here.
    receiver->resetConnectionWithAddress("127.0.0.1", 9);
    EXPECT_EQ(receiver->listenfd(), -1);
    EXPECT_EQ(receiver->ipAddress(), "127.0.0.1");
    EXPECT_EQ(receiver->ipPort(), 9);
    // Listening again opens a socket at the stored address.
    receiver->resetConnectionWithAddress("127.0.0.1", 0);
    // Re-binding did not open anything after the failure, so listening has to be started
    // explicitly.
    receiver->startListening();
    EXPECT_TRUE(waitUntil([&] { return receiver->boundPort() != 0; }));

    // The first failure left the same text in the delegate, which would satisfy the last check
    // without the second receiver.
    delegate.clear();
    auto malformed = QVOSCInterface::create("not an address", 0, std::nullopt, &delegate);
    m_receivers.push_back(malformed);
    ASSERT_TRUE(waitUntil([&] { return !malformed->hasListenThread(); }));
    EXPECT_TRUE(hasReport(delegate, "socket bind error", 3));
}

TEST_F(OSCReceiverTest, AReceiveErrorEndsListening)
{
    const auto receiver = open("127.0.0.1");
    // Something readable that is no socket in the receiver's descriptor: receiving fails.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The byte is in the pipe before the descriptor is swapped, so the receiver finds something to
    // read right after dup2() has replaced its socket.
    ASSERT_EQ(::write(pipeEnds[1], "x", 1), 1);
    ASSERT_GE(::dup2(pipeEnds[0], receiver->listenfd()), 0);
    ASSERT_TRUE(waitUntil([&] { return !receiver->hasListenThread(); }));
    EXPECT_TRUE(hasReport(delegate, "QVOSCInterface recvfrom error", 3));
    EXPECT_FALSE(receiver->isListening());
    // The receiver gives up its descriptor itself; the two pipe ends stay with the test and are
    // closed below.
    EXPECT_EQ(receiver->listenfd(), -1);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST_F(OSCReceiverTest, TheSharedReceiver)
{
    // Without one, closing and re-binding do nothing.
    QVOSCInterface::closeSharedOSCInterface();
    QVOSCInterface::resetAddress(QStringLiteral("127.0.0.1"), 0);
    EXPECT_EQ(QVOSCInterface::sharedOSCInterface(), nullptr);

    QVOSCInterface::initSharedInterfaceWithAddress("127.0.0.1", 0, std::nullopt, &delegate);
    QVOSCInterface *shared = QVOSCInterface::sharedOSCInterface();
    ASSERT_NE(shared, nullptr);
    QVOSCInterface::initSharedInterfaceWithAddress("127.0.0.2", 0, std::nullopt, &delegate);
    // The second call, with another address, leaves the existing receiver in place.
    EXPECT_EQ(QVOSCInterface::sharedOSCInterface(), shared);
    ASSERT_TRUE(waitUntil([&] { return shared->boundPort() != 0; }));
    // Shared ownership keeps the object alive after closeSharedOSCInterface(), for the last check
    // and for TearDown, which waits for its thread.
    m_receivers.push_back(shared->shared_from_this());

    // No address is stored as an empty one, and the receiver stays open across the change.
    QVOSCInterface::resetAddress(std::nullopt, 0);
    EXPECT_EQ(shared->ipAddress(), "");
    EXPECT_GT(shared->listenfd(), 0);

    QVOSCInterface::closeSharedOSCInterface();
    EXPECT_EQ(QVOSCInterface::sharedOSCInterface(), nullptr);
    EXPECT_FALSE(m_receivers.back()->isListening());
}
