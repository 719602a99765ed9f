/*
 * Checks how edited light levels become OSC messages and how a sender finds its target. Channels
 * or dimmers are collected between a begin and an end call inside an undo group; the end call
 * sends them, and undoing or redoing the group sends the matching levels again. A UDP socket on
 * loopback reads back what was sent, while recorders replace the service browser and the dialogs
 * so that answers can be given by hand and in a chosen order. The last two tests use an outside
 * OSC program and the system's own service browser instead.
 */
#include "network/QVOSCSenderInterface.h"

#include "network/QVOSCPacketDecoder.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include "RecordingOSCDelegate.h"
#include "RecordingServiceBrowser.h"
#include "foundation/StatusRecorder.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <thread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain UDP socket on loopback that the sender sends to; datagrams are read back as text.
class Listener
{
public:
    // Binds to port 0, left so by the zeroed structure, and asks the socket afterwards which port
    // it was given, so listeners never compete for a fixed one.
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    int port() const { return m_port; }

    // "address value" for each datagram that arrived; loopback delivers before sendto returns.
    QStringList received()
    {
        // A new decoder and delegate per call: the answer covers what has arrived since the
        // previous call, because reading empties the socket.
        RecordingOSCDelegate delegate;
        QVOSCPacketDecoder decoder;
        decoder.setDelegate(&delegate);
        pollfd entry{m_fd, POLLIN, 0};
        // Reads until nothing has come for 50 ms. An empty result therefore means that nothing
        // arrived within that time, which the tests use to show that nothing was sent.
        while (::poll(&entry, 1, 50) > 0) {
            QByteArray datagram(4096, '\0');
            const ssize_t n = ::recv(m_fd, datagram.data(), size_t(datagram.size()), 0);
            if (n <= 0)
                break;
            decoder.receiveDatagram(datagram.left(n));
        }
        QStringList texts;
        // The number is written in its shortest form, so 0.5 appears as "0.5" and 1 as "1". A
        // command carries its levels in the address and the value 0, hence the " 0" at the end of
        // the expected texts.
        for (const QVOSCMessage &message : delegate.messages())
            texts << QStringLiteral("%1 %2").arg(message.addressPatternString()).arg(message.floatAtIndex(0));
        return texts;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Counts and stores the calls a sender makes; an error without a text is kept as "(none)" so that
// it still shows in the list.
class RecordingSenderDelegate : public QVOSCSenderDelegate
{
public:
    void oscSocketCreated() override { ++created; }
    void oscError(const std::optional<QString> &text) override { errors.append(text.value_or("(none)")); }
    int created = 0;
    QStringList errors;
};

// One edit: a group in which the sender collects and sends.
template <class Changes> void edit(QVOSCSenderInterface &sender, UndoManager &undo, Changes changes)
{
    // The group is opened before collecting starts and closed after sending, so the actions of the
    // whole edit lie in one group and a single undo() takes them back together.
    undo.beginUndoGrouping();
    sender.beginCollectingChannelsWithUndo(&undo);
    changes();
    sender.endCollectingChannelsAndSendCommandWithUndo(&undo);
    undo.endUndoGrouping();
}

} // namespace

TEST(OSCSender, WhatOneEditSendsInEachMode)
{
    // One socket serves all the rows; each row empties it before the next sender is made.
    Listener listener;
    struct Case {
        const char *name;
        // In these rows 0 gives one command for the whole edit and 1 gives one message per
        // channel. With dimmers set, messages are addressed by DMX address instead.
        qint64 commandType;
        bool dimmers;
        std::function<void(QVOSCSenderInterface &, UndoManager &)> changes;
        QStringList sent;
    };
    // A repeated channel takes its last level: 2 leaves the group at 75 and gets its own at 40.
    // "5" and "05" are the same channel, which keeps its first spelling. Dimmers count from 1 with
    // 512 to a universe, so 513 becomes universe 1, index 0. "10" with offset 2 is address 12,
    // index 11. Percentages are sent as fractions, 25 as 0.25.
    const Case cases[] = {
        {"command, repeated channel", 0, false,
         [](QVOSCSenderInterface &s, UndoManager &u) {
             s.addChannel("1&2&3", 75, 0, &u);
             s.addChannel("2", 40, 0, &u);
         },
         {"/cmd.tramlite/1&3@75.00;2@40.00 0"}},
        {"command, 05 after 5", 0, false,
         [](QVOSCSenderInterface &s, UndoManager &u) {
             s.addChannel("5", 10, 0, &u);
             s.addChannel("05", 20, 0, &u);
         },
         {"/cmd.tramlite/5@20.00 0"}},
        {"command, nothing collected", 0, false, [](QVOSCSenderInterface &, UndoManager &) {}, {}},
        {"per channel", 1, false,
         [](QVOSCSenderInterface &s, UndoManager &u) {
             s.addChannel("12", 50, 0, &u);
             s.addChannel("3.1", 100, 0, &u);
         },
         {"/qvchannel/12 0.5", "/qvchannel/3.1 1"}},
        {"per channel, nothing collected", 1, false, [](QVOSCSenderInterface &, UndoManager &) {}, {}},
        {"per address", 1, true,
         [](QVOSCSenderInterface &s, UndoManager &u) {
             for (qint64 dimmer : {1, 512, 513, 1024})
                 s.addDimmer(dimmer, 25, 0, &u);
             s.addDimmerString("10", 2, 100, 0, &u);
             // No DMX address: no message, and a parameter's offset lands on no other light.
             s.addDimmerString("", 0, 100, 0, &u);
             s.addDimmerString("", 3, 100, 0, &u);
         },
         {"/0/dmx/0 0.25", "/0/dmx/511 0.25", "/1/dmx/0 0.25", "/1/dmx/511 0.25", "/0/dmx/11 1"}},
    };
    for (const Case &c : cases) {
        const auto sender = QVOSCSenderInterface::createWithAddress("127.0.0.1", listener.port(), c.commandType);
        sender->setSendingDimmers(c.dimmers);
        UndoManager undo;
        // Grouping by event is off so that the groups opened in edit() alone decide what one undo
        // covers.
        undo.setGroupsByEvent(false);
        edit(*sender, undo, [&] { c.changes(*sender, undo); });
        EXPECT_EQ(listener.received(), c.sent) << c.name;
        // The collection is gone after the end call, whether or not it had anything to send.
        EXPECT_FALSE(sender->channels()) << c.name;
    }
}

TEST(OSCSender, UndoAndRedoSendTheEarlierAndLaterLevels)
{
    Listener listener;
    const auto sender = QVOSCSenderInterface::createWithAddress("127.0.0.1", listener.port(), 0);
    UndoManager undo;
    undo.setGroupsByEvent(false);
    // Outside a collection nothing is collected and no undo action registered.
    sender->addChannel("7", 50, 0, &undo);
    // Shows that adding without a begin call left no trace in the undo manager.
    EXPECT_FALSE(undo.canUndo());

    // The same edit twice: equal levels are sent again, and two groups are left on the undo stack
    // for the steps below.
    for (int round = 0; round < 2; ++round) {
        edit(*sender, undo, [&] {
            // The third argument is the level before the edit: channel 7 goes from 20 to 80, and
            // undoing has to send 20.
            sender->addChannel("7", 80, 20, &undo);
            sender->addChannel("8", 60, 0, &undo);
        });
        EXPECT_EQ(listener.received(), QStringList({"/cmd.tramlite/7@80.00;8@60.00 0"})) << round;
    }
    ASSERT_TRUE(undo.undo());
    // Undo runs the actions in reverse, so channel 8 comes first with its old level 0, then 7 with
    // 20. Redo reverses them again and restores the original order.
    EXPECT_EQ(listener.received(), QStringList({"/cmd.tramlite/8@0.00;7@20.00 0"}));
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(listener.received(), QStringList({"/cmd.tramlite/7@80.00;8@60.00 0"}));
    // The first edit too, though the sender's flag was set by the second.
    ASSERT_TRUE(undo.undo());
    // The undo before this one took back the second edit; this one reaches the first, so two equal
    // messages are waiting.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(listener.received(),
              QStringList({"/cmd.tramlite/8@0.00;7@20.00 0", "/cmd.tramlite/8@0.00;7@20.00 0"}));

    // Switched off: the undo actions are still registered, nothing is sent.
    sender->setEnabled(false);
    // The edit itself must not send either; the empty result at the end covers both the edit and
    // its undo.
    edit(*sender, undo, [&] { sender->addChannel("9", 10, 0, &undo); });
    EXPECT_TRUE(undo.canUndo());
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(listener.received().isEmpty());
}

TEST(OSCSender, CommandAddressesAndDirectConnections)
{
    Listener listener;
    struct Case {
        const char *name;
        std::function<std::shared_ptr<QVOSCSenderInterface>()> make;
        qint64 commandType;
        QString commandAddress;
        bool connected;
    };
    const QString direct = QStringLiteral("127.0.0.1:%1").arg(listener.port());
    // Installed before any sender is made, so that the log shows which of the rows started a
    // search.
    const auto log = RecordingServiceBrowser::install();
    // Type 2 needs a container address and falls back to 0 without one. A dotted address with a
    // port connects directly and becomes type 1 although 0 was asked for. "console:8000" is not
    // dotted, so it is taken as a service name, and there is no command address while no console
    // has been found.
    const Case cases[] = {
        {"type 0", [&] { return QVOSCSenderInterface::createWithAddress("127.0.0.1", listener.port(), 0); }, 0,
         "/cmd.tramlite/", true},
        {"type 2 without a container address",
         [&] { return QVOSCSenderInterface::createWithAddress("127.0.0.1", listener.port(), 2); }, 0,
         "/cmd.tramlite/", true},
        {"type 2 with one",
         [&] {
             // The setting is read when the sender is made: it is changed again before the checks,
             // and the sender still answers "/console/".
             UserDefaults::standard().setObject(QStringLiteral("/console/"), "osc_container_address");
             auto sender = QVOSCSenderInterface::createWithAddress("127.0.0.1", listener.port(), 2);
             UserDefaults::standard().setObject(QStringLiteral(""), "osc_container_address");
             return sender;
         },
         2, "/console/", true},
        {"direct address asked for type 0",
         [&] { return QVOSCSenderInterface::createWithDesiredService(direct, 0); }, 1, "/qvchannel/", true},
        {"one piece before the colon", [&] { return QVOSCSenderInterface::createWithDesiredService("console:8000", 0); },
         0, "", false},
    };
    for (const Case &c : cases) {
        const auto sender = c.make();
        EXPECT_EQ(sender->commandType(), c.commandType) << c.name;
        EXPECT_EQ(sender->commandAddress(), c.commandAddress) << c.name;
        EXPECT_EQ(sender->hasGoodConnection(), c.connected) << c.name;
    }
    // Only the last looked for a service.
    ASSERT_EQ(log->searches.size(), 1);
    EXPECT_EQ(log->searches[0].type, "_osc._udp.");
    EXPECT_EQ(log->searches[0].domain, "");
    const auto sender = QVOSCSenderInterface::createWithDesiredService(direct, 0);
    EXPECT_EQ(sender->netport(), listener.port());
    // A direct message needs no collection or undo group and goes out at once.
    sender->sendMessage("/qvchannel/4", 0.25f);
    EXPECT_EQ(listener.received(), QStringList({"/qvchannel/4 0.25"}));
}

TEST(OSCSender, FailuresAreToldAndNothingGoesAstray)
{
    StatusRecorder status;
    RecordingSenderDelegate delegate;
    // No dotted address: no socket, rather than a datagram to the broadcast address.
    const auto bad = QVOSCSenderInterface::createWithAddress("console.local", 8000, 1);
    // Creation still returns a sender, just without a connection, so callers have to ask for its
    // state.
    EXPECT_FALSE(bad->hasGoodConnection());
    EXPECT_EQ(status.levelOf("Failed to create output socket."), 33);
    // Set after the failed creation, so the delegate hears only about the message that follows;
    // the earlier failure went to the status recorder.
    bad->setDelegate(&delegate);
    bad->sendMessage("/qvchannel/1", 1);
    EXPECT_EQ(delegate.errors, QStringList({"socket not open."}));
    EXPECT_TRUE(status.has("OSC sending failure.", 1 | ZQStatusReporter::InformUser));

    Listener listener;
    const auto sender = QVOSCSenderInterface::createWithAddress("127.0.0.1", listener.port(), 1);
    EXPECT_EQ(status.levelOf("OSC connected to 127.0.0.1 port "), 19);
    // An address the encoder refuses: nothing is sent, and it is told.
    sender->sendMessage(QString(248, QLatin1Char('a')), 1);
    // 248 characters are one more than the encoder can fit, which leaves it with a message of
    // length 0. The sender must report that instead of sending an empty datagram.
    EXPECT_TRUE(listener.received().isEmpty());
    EXPECT_EQ(status.levelOf("OSC message not sent"), 1);
}

TEST(OSCSender, FindingTheConsoleByName)
{
    const auto log = RecordingServiceBrowser::install();
    ScriptedDialogs dialogs;
    // The dialogs live on this test's stack, so the shared pointer to them is cleared again at the
    // end.
    Dialogs::setShared(&dialogs);
    StatusRecorder status;
    // The one marked false is IPv6 and is never offered or connected to below.
    const ServiceBrowser::Address v6{"::1", 9000, false};
    const ServiceBrowser::Address one{"127.0.0.1", 9001, true};
    const ServiceBrowser::Address two{"127.0.0.2", 9002, true};

    // One IPv4 address among others: connected without asking.
    {
        const auto sender = QVOSCSenderInterface::createWithDesiredService("Console", 0);
        ASSERT_TRUE(log->callbacks.didFind);
        // The second argument tells whether more results are coming. With true, a name that does
        // not match just leaves the search running.
        log->callbacks.didFind("Other", true);
        EXPECT_TRUE(log->resolves.isEmpty());
        // A service matches if its name contains the wanted one, so "Main Console" is taken for
        // "Console".
        log->callbacks.didFind("Main Console", false);
        ASSERT_EQ(log->resolves.size(), 1);
        EXPECT_EQ(log->resolves[0].name, "Main Console");
        EXPECT_EQ(log->resolves[0].timeoutMilliseconds, 5000);
        // No more coming: the search stops, the resolution goes on.
        EXPECT_FALSE(sender->isBrowsing());
        // The IPv6 address is passed over, which leaves a single candidate and no reason to ask.
        log->resolveCallbacks.didResolve({v6, one});
        EXPECT_EQ(sender->netaddress(), "127.0.0.1");
        EXPECT_EQ(sender->netport(), 9001);
        EXPECT_TRUE(sender->hasGoodConnection());
        EXPECT_EQ(sender->commandAddress(), "/cmd.tramlite/");
        EXPECT_EQ(status.levelOf("resolved to 127.0.0.1 port 9001"), 19);
        // A question would be put on the main thread later, so the loop has to run before the
        // absence of an alert means anything.
        RunLoop::runUntilIdle();
        EXPECT_TRUE(dialogs.alerts().isEmpty());
    }
    // Two: the user chooses.
    {
        // The log is shared by all the blocks; clearing it makes the count of 1 refer to this
        // sender. The name "*" accepts any service.
        log->resolves.clear();
        const auto sender = QVOSCSenderInterface::createWithDesiredService("*", 1);
        log->callbacks.didFind("Anything", false);
        ASSERT_EQ(log->resolves.size(), 1);
        // The answer is prepared before the loop runs and picks entry 1 of the list, which is
        // 127.0.0.2.
        dialogs.answerAlert(0, false, 1);
        log->resolveCallbacks.didResolve({one, v6, two});
        EXPECT_FALSE(sender->hasGoodConnection()); // asked later, on the main thread
        RunLoop::runUntilIdle();
        ASSERT_EQ(dialogs.alerts().size(), 1);
        EXPECT_EQ(dialogs.alerts()[0].messageText, "Choose connection for OSC:");
        // The list keeps the order of the resolved addresses with the IPv6 one between them left
        // out, so the chosen index has to be applied to this shorter list.
        EXPECT_EQ(dialogs.alerts()[0].popUpItems, QStringList({"127.0.0.1:9001", "127.0.0.2:9002"}));
        EXPECT_EQ(sender->netaddress(), "127.0.0.2");
        EXPECT_EQ(sender->commandAddress(), "/qvchannel/");
    }
    // Cancelling the choice closes the shared sender.
    {
        QVOSCSenderInterface::initSharedOSCSenderInterfaceWithDesiredService("Console", 0);
        ASSERT_NE(QVOSCSenderInterface::sharedOSCSenderInterface(), nullptr);
        log->callbacks.didFind("Console", false);
        // This time the alert is answered with its other button, so the list index plays no part.
        dialogs.answerAlert(1, false, 0);
        log->resolveCallbacks.didResolve({one, two});
        // The question, its answer and the closing of the shared sender happen during this turn of
        // the loop.
        RunLoop::runUntilIdle();
        EXPECT_EQ(QVOSCSenderInterface::sharedOSCSenderInterface(), nullptr);
    }
    // Not resolved: told through the delegate.
    {
        RecordingSenderDelegate delegate;
        const auto sender = QVOSCSenderInterface::createWithDesiredService("Desk", 0);
        // The callbacks are fired by hand, so there is time to set the delegate between creation
        // and the failure.
        sender->setDelegate(&delegate);
        log->callbacks.didFind("Desk", true);
        log->resolveCallbacks.didNotResolve();
        EXPECT_EQ(delegate.errors, QStringList({"No Desk service found"}));
        // The service was found with more results announced, so the search was still running; the
        // failed resolution ends it too.
        EXPECT_FALSE(sender->isBrowsing());
        EXPECT_FALSE(sender->isResolving());
    }
    // No name matched when the search ends, or the match has no IPv4 address: told the same way.
    {
        RecordingSenderDelegate delegate;
        const auto sender = QVOSCSenderInterface::createWithDesiredService("Desk", 0);
        sender->setDelegate(&delegate);
        // The last result does not match, so the search ends without a candidate and nothing is
        // resolved.
        log->callbacks.didFind("Other", false);
        EXPECT_EQ(delegate.errors, QStringList({"No Desk service found"}));
        EXPECT_FALSE(sender->isBrowsing());
    }
    {
        RecordingSenderDelegate delegate;
        const auto sender = QVOSCSenderInterface::createWithDesiredService("Desk", 0);
        sender->setDelegate(&delegate);
        log->callbacks.didFind("Desk", false);
        // The resolution succeeds but brings nothing to connect to, which counts as not found.
        log->resolveCallbacks.didResolve({v6});
        EXPECT_EQ(delegate.errors, QStringList({"No Desk service found"}));
        EXPECT_FALSE(sender->hasGoodConnection());
    }
    EXPECT_TRUE(dialogs.problems().isEmpty());
    // Has to happen before the local dialogs are destroyed, or later tests would reach them
    // through a dangling pointer.
    Dialogs::setShared(nullptr);
}

TEST(OSCSender, TheSharedSender)
{
    // Clears any shared sender first; the close, query and send calls have to cope with there
    // being none.
    QVOSCSenderInterface::closeSharedOSCSenderInterface();
    EXPECT_FALSE(QVOSCSenderInterface::sharedHasGoodConnection());
    QVOSCSenderInterface::sendOSCMessage("/qvchannel/1", 1);

    Listener listener;
    QVOSCSenderInterface::initSharedOSCSenderInterfaceWithAddress("127.0.0.1", listener.port(), 1);
    QVOSCSenderInterface *shared = QVOSCSenderInterface::sharedOSCSenderInterface();
    ASSERT_NE(shared, nullptr);
    QVOSCSenderInterface::initSharedOSCSenderInterfaceWithAddress("127.0.0.1", 9, 0);
    // The second call asks for another port and type but changes nothing: the pointer stays the
    // same, and the message below still reaches the first listener.
    EXPECT_EQ(QVOSCSenderInterface::sharedOSCSenderInterface(), shared);
    EXPECT_TRUE(QVOSCSenderInterface::sharedHasGoodConnection());
    QVOSCSenderInterface::sendOSCMessage("/qvchannel/1", 1);
    EXPECT_EQ(listener.received(), QStringList({"/qvchannel/1 1"}));

    // Callers find it through the level sender once registered.
    QVOSCSenderInterface::registerAsSharedSender();
    EXPECT_EQ(QVLevelSender::sharedSender(), shared);

    int stopped = 0;
    // Registered for this one sender, so a notification from another object does not count. The
    // counter is captured by reference and read after the loop has run.
    NotificationCenter::defaultCenter().addObserverForName(
        QVOSCSenderInterface::StoppedNotification, shared, [&](const Notification &) { ++stopped; });
    QVOSCSenderInterface::closeSharedOSCSenderInterface();
    EXPECT_EQ(QVOSCSenderInterface::sharedOSCSenderInterface(), nullptr);
    // Closing also removes the sender from the level sender, so callers do not keep a pointer to a
    // closed object.
    EXPECT_EQ(QVLevelSender::sharedSender(), nullptr);
    // It goes after the current event.
    EXPECT_EQ(stopped, 0);
    RunLoop::runUntilIdle();
    EXPECT_EQ(stopped, 1);
}

TEST(OSCSender, AnIndependentPeerReadsWhatIsSent)
{
    // A free loopback port for oscdump (liblo-tools, from scripts/install-deps).
    int port = 0;
    {
        // The probe gives its port back at the end of this block; it has to be free before oscdump
        // can bind to it.
        Listener probe;
        port = probe.port();
    }
    QProcess dump;
    // With -L the tool writes line by line even into a pipe; otherwise its output could stay in a
    // buffer until it exits.
    dump.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QString::number(port)});
    ASSERT_TRUE(dump.waitForStarted()) << "oscdump (liblo-tools, from scripts/install-deps) did not run";
    QByteArray output;
    const auto sender = QVOSCSenderInterface::createWithAddress("127.0.0.1", port, 1);
    // Until oscdump listens, what is sent is lost: send a mark until it shows.
    for (int i = 0; i < 100 && !output.contains("/ready"); ++i) {
        // UDP gives no sign of whether anyone listens. Up to a hundred marks, with waits of at
        // most 100 ms, allow the tool about ten seconds to start.
        sender->sendMessage("/ready", 1);
        dump.waitForReadyRead(100);
        output += dump.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("/ready"));

    UndoManager undo;
    undo.setGroupsByEvent(false);
    edit(*sender, undo, [&] { sender->addChannel("12", 50, 0, &undo); });
    // A second sender to the same port, because the command type is chosen at creation.
    const auto command = QVOSCSenderInterface::createWithAddress("127.0.0.1", port, 0);
    edit(*command, undo, [&] {
        command->addChannel("1&2&3", 75, 0, &undo);
        command->addChannel("2", 40, 0, &undo);
    });
    // Switches the existing sender from channel messages to DMX addresses between two edits.
    sender->setSendingDimmers(true);
    edit(*sender, undo, [&] { sender->addDimmer(12, 100, 0, &undo); });
    // The dimmer message is sent last, so once it shows in the output the two before it have been
    // printed as well.
    for (int i = 0; i < 100 && !output.contains("/0/dmx/11"); ++i) {
        dump.waitForReadyRead(100);
        output += dump.readAllStandardOutput();
    }
    // The tool runs until it is ended from outside.
    dump.kill();
    dump.waitForFinished();
    // Each expected line has the address, the type tag f and the value as another OSC
    // implementation reads them, so a mistake shared by this project's encoder and decoder would
    // still show.
    EXPECT_TRUE(output.contains(" /qvchannel/12 f 0.500000\n")) << output.toStdString();
    EXPECT_TRUE(output.contains(" /cmd.tramlite/1&3@75.00;2@40.00 f 0.000000\n")) << output.toStdString();
    EXPECT_TRUE(output.contains(" /0/dmx/11 f 1.000000\n")) << output.toStdString();
}

TEST(OSCSender, TheSystemBrowserEndsAResolutionWithOrWithoutADaemon)
{
    const std::unique_ptr<ServiceBrowser> browser = ServiceBrowser::create();
    // Browses with no callbacks set, so whatever the search finds or fails to find must pass
    // without a receiver.
    browser->browse(QStringLiteral("_osc._udp."), QString(), ServiceBrowser::Callbacks());
    // A name nobody announced: not resolved, with a daemon or without one.
    int answers = 0;
    // Kept apart from the count, so that the test can tell one failure from one success.
    bool resolved = false;
    ServiceBrowser::ResolveCallbacks resolveCallbacks;
    resolveCallbacks.didResolve = [&](const QList<ServiceBrowser::Address> &) {
        ++answers;
        resolved = true;
    };
    resolveCallbacks.didNotResolve = [&] { ++answers; };
    // The returned object is held for the whole wait. The callbacks refer to the locals above,
    // which therefore have to outlive it.
    const auto resolution = browser->resolve(QStringLiteral("No such console 137"), 5000, std::move(resolveCallbacks));
    // Well past the resolution's own 5 s, by the clock: a loop of turns as long as it would race it.
    for (const QDeadlineTimer deadline(30000); answers == 0 && !deadline.hasExpired();) {
        // Answers are delivered through the run loop, so it has to be turned for either callback
        // to be called.
        RunLoop::runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Exactly one answer: a resolution that times out after another error must not report twice.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(resolved);
    browser->stop();
    // Runs what stopping may have queued while the variables used by the callbacks still exist.
    RunLoop::runUntilIdle();
}
