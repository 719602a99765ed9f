/*
 * Drives a QVNetSharingController over real loopback sockets and checks what its delegate
 * receives, what the client reads back, and which alerts and status lines appear. The fixture
 * swaps in scripted dialogs, a recording publisher and a recording delegate, then start() opens
 * the server and exchange() sends one request and waits for the close. Client and server both make
 * progress through spinUntil(), which runs the main loop. One test announces through a private
 * Avahi daemon by running this binary a second time, and the last test calls the QVSharingRequest
 * parsers directly.
 */
#include "document/QVSharingConnection.h"
#include "foundation/ZQStatusReporter.h"
#include "network/QVNetSharingController.h"
#include "network/QVNetSharingDelegate.h"
#include "network/QVSharingRequest.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include "FakeIPv4AddressSource.h"
#include "RecordingServicePublisher.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One request as the delegate saw it. What a method does not carry stays empty: GET fills neither
// args nor dataString, POST fills args, and PUT fills dataString.
struct Received {
    QString method;
    QString path;
    QMap<QString, QString> args;
    QString dataString;
};

class RecordingDelegate : public QVNetSharingDelegate
{
public:
    QList<Received> requests;
    // Written to the connection as it stands and compared byte for byte with the client's reply.
    // Tests replace it when they need another size or text.
    QByteArray answer = QByteArrayLiteral("HTTP/1.1 200 OK\nContent-Type: text/plain\n\nhello");

    void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection, const QString &path) override
    {
        requests.append({QStringLiteral("GET"), path, {}, {}});
        connection.writeData(answer);
    }
    void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &connection, const QString &path,
                                                    const QMap<QString, QString> &args) override
    {
        requests.append({QStringLiteral("POST"), path, args, {}});
        connection.writeData(answer);
    }
    void writeSharingDataToFileHandleForPUTRequest(QVSharingConnection &connection, const QString &path,
                                                   const QString &dataString) override
    {
        requests.append({QStringLiteral("PUT"), path, {}, dataString});
        connection.writeData(answer);
        // Only the PUT handler closes the connection itself. The GET and POST handlers just write,
        // and the tests still expect the connection to close after the answer.
        connection.closeFile();
    }
};

// Runs the main loop until the condition holds or half a minute passed (a hang, not a timing: a
// loaded machine takes seconds).
bool spinUntil(const std::function<bool()> &condition, int milliseconds = 30000)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with no
    // time left. A condition that is always false turns the call into a plain pause during which
    // sockets are still served.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// One client connection to the server on loopback.
class Client
{
public:
    // Waits until connected unless told not to (peers opened together, then waited for).
    explicit Client(quint16 port, bool waitConnected = true)
    {
        QObject::connect(&socket, &QIODevice::readyRead, [this] { reply += socket.readAll(); });
        // Handlers are connected before connectToHost(), so no state change is missed. Bytes still
        // buffered at the disconnect are read before closed is set, so whoever sees closed also
        // sees the complete reply. A failed connect ends in the same state and sets closed too.
        QObject::connect(&socket, &QAbstractSocket::stateChanged, [this](QAbstractSocket::SocketState state) {
            if (state != QAbstractSocket::UnconnectedState || closed)
                return;
            if (socket.isOpen())
                reply += socket.readAll();
            closed = true;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (waitConnected)
            spinUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        // Zero bytes to write means that the system has taken them, not that the server has read
        // them. A test that depends on the server's progress has to wait for that separately.
        spinUntil([this] { return socket.bytesToWrite() == 0 || closed; });
    }
    bool waitClosed(int milliseconds = 30000) { return spinUntil([this] { return closed; }, milliseconds); }

    QTcpSocket socket;
    QByteArray reply;
    bool closed = false;
};

// The head must end with its last header's line end and without the blank line, which is added
// here. The length counts bytes: "k=%41%42\r\n" gives Content-Length: 10.
QByteArray withBody(const QByteArray &head, const QByteArray &body)
{
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class QVNetSharingControllerTest : public ::testing::Test
{
protected:
    // Dialogs and publisher are replaced before any server exists, so alerts and announcements
    // from the very first start are recorded.
    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        publisher = RecordingServicePublisher::install();
        statusObserver = ZQStatusReporter::addStatusObserver(
            [this](const QString &message, quint64) { statuses.append(message); });
    }
    void TearDown() override
    {
        // The server goes first, while the dialogs and the status observer are still in place,
        // because ending it can still raise a stop alert. The limits are static and would
        // otherwise carry over into the next test.
        server.reset();
        ZQStatusReporter::removeStatusObserver(statusObserver);
        QVNetSharingController::resetLimits();
        Dialogs::setShared(nullptr);
    }
    void start(int port = 0)
    {
        // Port 0 lets the system choose a free port, so tests read the real one from
        // server->port(). A second call replaces the earlier server.
        server = std::make_unique<QVNetSharingController>(&delegate, port);
        ASSERT_TRUE(server->beginNetSharing());
        ASSERT_GT(server->port(), 0);
    }
    // The whole exchange: what the client got back once the server closed.
    QByteArray exchange(const QByteArray &request)
    {
        Client client(quint16(server->port()));
        client.send(request);
        // Every exchange counts on the server closing the connection. An empty reply therefore
        // means closed without an answer, while a server that keeps the connection open fails here
        // after half a minute.
        EXPECT_TRUE(client.waitClosed()) << request.left(60).constData();
        return client.reply;
    }
    QStringList alertTexts() const
    {
        QStringList texts;
        // Title and detail are joined with a bar, so one list comparison checks the texts, their
        // number and their order.
        for (const Alert &alert : dialogs.alerts())
            texts << alert.messageText + QLatin1Char('|') + alert.informativeText;
        return texts;
    }

    ScriptedDialogs dialogs;
    std::shared_ptr<RecordingServicePublisher::Log> publisher;
    int statusObserver = 0;
    QStringList statuses;
    RecordingDelegate delegate;
    // Declared after the delegate and so destroyed before it, since the server is given a plain
    // pointer to that delegate.
    std::unique_ptr<QVNetSharingController> server;
};

TEST_F(QVNetSharingControllerTest, GetHandsTheDecodedPathAndClosesAfterTheAnswer)
{
    start();
    // The delegate gets the path without its query and without a trailing slash, except for the
    // root itself. Escapes are decoded but dot segments are not resolved, and %00 becomes a NUL
    // character inside the string instead of ending it.
    const struct {
        const char *target;
        QString path;
    } cases[] = {
        {"/", QStringLiteral("/")},
        {"/A%20B/plot.pdf", QStringLiteral("/A B/plot.pdf")},
        {"/x?y=1", QStringLiteral("/x")},
        {"/dir/", QStringLiteral("/dir")},
        // Only text: nothing here opens a file.
        {"/../../etc/passwd", QStringLiteral("/../../etc/passwd")},
        {"/%2e%2e/x", QStringLiteral("/../x")},
        {"/a%00b", QStringLiteral("/a") + QChar(0) + QStringLiteral("b")},
    };
    for (const auto &c : cases) {
        // Cleared in each round, so that entry 0 belongs to the current target and a second call
        // for the same request would show in the size.
        delegate.requests.clear();
        const QByteArray reply =
            exchange(QByteArray("GET ") + c.target + " HTTP/1.1\r\nHost: localhost\r\nAccept: */*\r\n\r\n");
        ASSERT_EQ(delegate.requests.size(), 1) << c.target;
        EXPECT_EQ(delegate.requests[0].method, QStringLiteral("GET"));
        EXPECT_EQ(delegate.requests[0].path, c.path) << c.target;
        // Equality with the answer also shows that the server adds no status line or header of its
        // own.
        EXPECT_EQ(reply, delegate.answer);
    }
}

TEST_F(QVNetSharingControllerTest, UnparsableRequestsCloseUnansweredAndOtherMethodsAreUnrecognized)
{
    start();
    const struct {
        QByteArray request;
        QByteArray reply;
    } cases[] = {
        {"GARBAGE\r\n\r\n", ""},
        // A request line needs its version.
        {"GET /\r\n\r\n", ""},
        {"GET /\r\nHost: a\r\n\r\n", ""},
        // The library reads a lower-case method as one it does not know.
        {"get / HTTP/1.1\r\nHost: a\r\n\r\n", "Unrecognized Request"},
        {"DELETE / HTTP/1.1\r\nHost: a\r\n\r\n", "Unrecognized Request"},
        {"OPTIONS /x HTTP/1.1\r\nHost: a\r\n\r\n", "Unrecognized Request"},
    };
    // An empty expected reply stands for a close without a word. An unknown method gets a bare
    // text with no status line. In neither case may the delegate be asked.
    for (const auto &c : cases) {
        EXPECT_EQ(exchange(c.request), c.reply) << c.request.constData();
        EXPECT_TRUE(delegate.requests.isEmpty());
    }
}

TEST_F(QVNetSharingControllerTest, NoDelegateClosesUnanswered)
{
    start();
    // The delegate is removed while the server is listening, so the connection is still accepted
    // and the request still read.
    server->setDelegate(nullptr);
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: a\r\n\r\n"), QByteArray());
}

TEST_F(QVNetSharingControllerTest, PostBodyBecomesArgumentsAlsoFromASecondSegment)
{
    start();
    {
        Client client(quint16(server->port()));
        client.send("POST /form HTTP/1.1\r\nHost: a\r\nContent-Length: 11\r\n\r\n");
        // Fifty milliseconds of running the loop let the server read the head by itself. With
        // Content-Length: 11 and no body yet, the delegate must not have been called.
        spinUntil([] { return false; }, 50);
        EXPECT_TRUE(delegate.requests.isEmpty());
        client.send("a=1&b=x+y&c");
        EXPECT_TRUE(client.waitClosed());
    }
    ASSERT_EQ(delegate.requests.size(), 1);
    EXPECT_EQ(delegate.requests[0].path, QStringLiteral("/form"));
    // A plus sign becomes a space. The piece "c" has no equals sign and is stored as an empty name
    // with an empty value, not as a name "c".
    const QMap<QString, QString> expected{
        {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("x y")}, {QString(), QString()}};
    EXPECT_EQ(delegate.requests[0].args, expected);

    // The line end after the body is not part of the last value: %41%42 gives "AB" and nothing
    // more.
    exchange(withBody("POST / HTTP/1.1\r\nHost: a\r\n", "k=%41%42\r\n"));
    ASSERT_EQ(delegate.requests.size(), 2);
    EXPECT_EQ(delegate.requests[1].args, (QMap<QString, QString>{{QStringLiteral("k"), QStringLiteral("AB")}}));

    // A form's text is UTF-8, escaped or not.
    exchange(withBody("POST / HTTP/1.1\r\nHost: a\r\n", "name=%C3%89t%C3%A9+n%C2%B01&raw=R\xC3\xA9"));
    ASSERT_EQ(delegate.requests.size(), 3);
    // Two escaped bytes make one character: %C3%89 is É, and in "%C2%B01" the final 1 is an
    // ordinary digit after the degree sign. The raw bytes C3 A9 must come out as é just the same.
    EXPECT_EQ(delegate.requests[2].args,
              (QMap<QString, QString>{{QStringLiteral("name"), QStringLiteral("Été n°1")},
                                      {QStringLiteral("raw"), QStringLiteral("Ré")}}));
}

TEST_F(QVNetSharingControllerTest, PutFormWholeOrInPieces)
{
    start();
    // The path comes from the first line of the body, not from the request line, which is just
    // "/". The data runs from the next line up to the marker, and the marker is not passed on.
    const QByteArray body = "PUT Untitled/plot.pdf\n<data>\\ENDDATA\\";
    EXPECT_EQ(exchange(withBody("PUT / HTTP/1.1\r\nHost: a\r\n", body)), delegate.answer);
    {
        Client client(quint16(server->port()));
        const QByteArray whole = withBody("PUT / HTTP/1.1\r\nHost: a\r\n", body);
        // Pieces of seven bytes cut through the header lines, and the nine-character marker cannot
        // fit into one piece. The short pause lets the server read between pieces, so it has to
        // join them again.
        for (qsizetype i = 0; i < whole.size(); i += 7) {
            client.send(whole.mid(i, 7));
            spinUntil([] { return false; }, 2);
        }
        EXPECT_TRUE(client.waitClosed());
    }
    ASSERT_EQ(delegate.requests.size(), 2);
    for (const Received &r : delegate.requests) {
        EXPECT_EQ(r.path, QStringLiteral("Untitled/plot.pdf"));
        EXPECT_EQ(r.dataString, QStringLiteral("<data>"));
    }
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(QVNetSharingControllerTest, PutWithoutItsLineOrMarker)
{
    start();
    // The first body has no PUT line at all, and the second has one without a line end, so no path
    // can be taken from it. Both get a plain text reply and stay away from the delegate.
    EXPECT_EQ(exchange(withBody("PUT / HTTP/1.1\r\nHost: a\r\n", "no such line\\ENDDATA\\")),
              QByteArray("Bad or Incomplete Request"));
    EXPECT_EQ(exchange(withBody("PUT / HTTP/1.1\r\nHost: a\r\n", "PUT path-without-line-end\\ENDDATA\\")),
              QByteArray("Bad or Incomplete Request"));
    EXPECT_TRUE(delegate.requests.isEmpty());

    // Without the marker the request still goes on; the peer's text reaches only a status line,
    // bounded and without control characters, and raises no alert.
    const QByteArray data = "PUT p\n" + QByteArray(1000, 'x') + "\x1b[31m";
    EXPECT_EQ(exchange(withBody("PUT / HTTP/1.1\r\nHost: a\r\n", data)), delegate.answer);
    ASSERT_EQ(delegate.requests.size(), 1);
    EXPECT_EQ(delegate.requests[0].path, QStringLiteral("p"));
    // The body is 1011 characters long, 6 for the PUT line, 1000 of data and 5 for the escape
    // sequence, so a status under 300 shows that it was cut.
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_TRUE(statuses[0].startsWith(QStringLiteral("Incomplete Data")));
    EXPECT_LT(statuses[0].size(), 300);
    EXPECT_FALSE(statuses[0].contains(QChar(0x1b)));
    EXPECT_TRUE(dialogs.alerts().isEmpty());
}

TEST_F(QVNetSharingControllerTest, AddressAndServiceName)
{
    // Loopback is the sole address at first and does not count as one to advertise, hence the word
    // "local" in the result.
    auto source = std::make_shared<FakeIPv4AddressSource>();
    source->records = QList<QVIPv4AddressSource::Record>{QVIPv4AddressSource::Record::ipv4(
        QStringLiteral("lo"), 0, QStringLiteral("127.0.0.1"))};
    QVIPv4AddressSource::setCurrentForTesting(source);
    server = std::make_unique<QVNetSharingController>(&delegate, 52000);
    // This test needs a fixed port to compare whole strings, and another process may hold it, so a
    // failed start skips the test.
    if (!server->beginNetSharing())
        GTEST_SKIP() << "port 52000 is taken on this machine";
    EXPECT_EQ(server->internetAddressPortString(), QStringLiteral("local:52000"));

    // The running server shares this source. The new record shows up in the next call, so the
    // address is worked out on each call and not kept from the start.
    source->records->append(
        QVIPv4AddressSource::Record::ipv4(QStringLiteral("eth0"), 0, QStringLiteral("192.168.1.20")));
    EXPECT_EQ(server->internetAddressPortString(), QStringLiteral("192.168.1.20:52000"));
    // An empty preference is no preference.
    UserDefaults::standard().setObject(QStringLiteral(""), QVNetSharingController::PreferredAddressDefault);
    EXPECT_EQ(server->internetAddressPortString(), QStringLiteral("192.168.1.20:52000"));

    // A preference that is set wins over the addresses found, even though no interface here has
    // it.
    UserDefaults::standard().setObject(QStringLiteral("10.0.0.5"), QVNetSharingController::PreferredAddressDefault);
    EXPECT_EQ(server->internetAddressPortString(), QStringLiteral("10.0.0.5:52000"));
    EXPECT_EQ(server->serviceName(), QStringLiteral("VAVUVA 10.0.0.5:52000"));
}

TEST_F(QVNetSharingControllerTest, PortZeroAnnouncesTheChosenPort)
{
    UserDefaults::standard().setObject(QStringLiteral("10.0.0.5"), QVNetSharingController::PreferredAddressDefault);
    start(0);
    // Built from the port actually bound: both the announced name and the alert must show that
    // one, not the 0 that was asked for.
    const QString address = QStringLiteral("10.0.0.5:%1").arg(server->port());
    ASSERT_EQ(publisher->published.size(), 1);
    EXPECT_EQ(publisher->published[0].type, QStringLiteral("_http._tcp."));
    EXPECT_EQ(publisher->published[0].name, QStringLiteral("VAVUVA ") + address);
    EXPECT_EQ(publisher->published[0].port, server->port());
    // The test plays the daemon by calling the callback itself. The start alert belongs to this
    // step, not to beginNetSharing().
    publisher->callbacks.willPublish();
    EXPECT_TRUE(server->netServiceIsRunning());
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Sharing Started At:|") + address});
}

TEST_F(QVNetSharingControllerTest, PublishFailureShowsTheErrorAndCloses)
{
    start();
    publisher->callbacks.didNotPublish();
    // A refused announcement also ends the listening. The single alert shows that this shutdown
    // adds no stop message after the error.
    EXPECT_FALSE(server->isListening());
    EXPECT_FALSE(server->netServiceIsRunning());
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("NetService Error:|") + server->serviceName()});
}

TEST_F(QVNetSharingControllerTest, StopAlertShowsOnceAndNotWhenSuppressed)
{
    start();
    publisher->callbacks.willPublish();
    const QString name = server->serviceName();
    // The daemon went away, then the user stops sharing.
    publisher->callbacks.didStop();
    server.reset();
    // mid(7) drops "VAVUVA " with its space and leaves address and port. The list holds one stop
    // alert although the service stopped first and the server was destroyed afterwards.
    EXPECT_EQ(alertTexts(), (QStringList{QStringLiteral("Sharing Started At:|") + name.mid(7),
                                         QStringLiteral("NetService Stopped:|") + name}));

    start();
    publisher->callbacks.willPublish();
    server->setStopAlertDisplayed(true);
    server.reset();
    // The log and the dialogs span both servers. Each server stopped its publisher once, which
    // makes 2. The first run left two alerts, and the second adds its start alert but no stop
    // alert, which makes 3.
    EXPECT_EQ(publisher->stops, 2);
    EXPECT_EQ(dialogs.alerts().size(), 3); // only the second start
}

TEST_F(QVNetSharingControllerTest, UnannouncedSharingStillStartsAndAnswers)
{
    // Takes the place of the recording publisher from SetUp and must come before start(), which
    // publishes.
    ServicePublisher::setMakerForTesting([] { return std::make_unique<NullServicePublisher>(); });
    start();
    // The loop is drained before looking, so that anything queued by the start has been delivered
    // as well.
    RunLoop::runUntilIdle();
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Sharing Started At:|") + server->internetAddressPortString()});
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_TRUE(statuses[0].contains(QStringLiteral("not announced")));
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: a\r\n\r\n"), delegate.answer);
}

TEST_F(QVNetSharingControllerTest, SystemPublisherWithoutADaemonStillServes)
{
    // Whether a daemon runs here or not, sharing serves.
    ServicePublisher::setMakerForTesting(nullptr);
    start();
    // The result is not checked: this gives a daemon up to three seconds to respond, and the
    // exchange below must work either way.
    spinUntil([this] { return !dialogs.alerts().isEmpty(); }, 3000);
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: a\r\n\r\n"), delegate.answer);
}

TEST_F(QVNetSharingControllerTest, SilentAndSlowPeersAreClosedWhileOthersAreAnswered)
{
    // Far above what the setup and the ordinary answer take on a loaded machine: only peers that
    // never finish a request reach it.
    QVNetSharingController::idleLimitMilliseconds = 3000;
    start();
    const quint16 port = quint16(server->port());
    // Opened in batches under the listen backlog, each batch accepted before the next.
    std::vector<std::unique_ptr<Client>> silent;
    // Ten rounds of 20 clients. They do not wait in their constructors; the spin below completes
    // the connections and goes on once the server counts all of them.
    while (silent.size() < 200) {
        for (int i = 0; i < 20; ++i)
            silent.push_back(std::make_unique<Client>(port, false));
        ASSERT_TRUE(spinUntil([&] { return server->openConnectionCount() == int(silent.size()); }));
    }
    // A request that never ends: one header line that grows.
    Client slow(port);
    slow.send("GET / HTTP/1.1\r\nX-Slow: ");
    // 200 silent clients and the slow one make 201.
    ASSERT_TRUE(spinUntil([this] { return server->openConnectionCount() == 201; }));

    // Answered while the others wait, all of them still open.
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: a\r\n\r\n"), delegate.answer);
    EXPECT_EQ(delegate.requests.size(), 1);
    // At least 201 and not exactly, because the connection just answered may still be counted.
    EXPECT_GE(server->openConnectionCount(), 201);
    EXPECT_FALSE(slow.closed);
    EXPECT_TRUE(
        std::none_of(silent.begin(), silent.end(), [](const auto &client) { return client->closed; }));

    // Bytes arriving do not keep a peer open: the limit runs from accept.
    const QDeadlineTimer hang(30000);
    while (!slow.closed && !hang.hasExpired()) {
        // One byte roughly every 100 ms makes a peer that is active but never finishes its header
        // line. The outer limit of 30 seconds ends the loop if the server does not close it.
        slow.send("a");
        spinUntil([&] { return slow.closed; }, 100);
    }
    EXPECT_TRUE(slow.closed);
    EXPECT_TRUE(slow.reply.isEmpty());
    for (const auto &client : silent) {
        EXPECT_TRUE(client->waitClosed());
        EXPECT_TRUE(client->reply.isEmpty());
    }
    EXPECT_EQ(delegate.requests.size(), 1);
    // The count must return to zero, so timed-out connections are released and not merely closed
    // towards the peer.
    EXPECT_TRUE(spinUntil([this] { return server->openConnectionCount() == 0; }));
}

TEST_F(QVNetSharingControllerTest, OversizedRequestsAreRefused)
{
    start();
    const struct {
        const char *what;
        QByteArray request;
    } cases[] = {
        {"100 KB header line", "GET / HTTP/1.1\r\nX-Long: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n"},
        {"2 MiB PUT without the marker",
         withBody("PUT / HTTP/1.1\r\nHost: a\r\n", "PUT p\n" + QByteArray(2 * 1024 * 1024, 'd'))},
        {"100 KB POST", withBody("POST / HTTP/1.1\r\nHost: a\r\n", QByteArray(100 * 1024, 'k'))},
    };
    for (const auto &c : cases) {
        Client client(quint16(server->port()));
        // Written directly instead of through send(), since the server may close before it has
        // taken the whole request. waitClosed() runs the loop that does the sending.
        client.socket.write(c.request);
        EXPECT_TRUE(client.waitClosed()) << c.what;
        EXPECT_TRUE(client.reply.isEmpty()) << c.what;
    }
    EXPECT_TRUE(delegate.requests.isEmpty());
    // A PUT under its own limit is answered.
    EXPECT_EQ(exchange(withBody("PUT / HTTP/1.1\r\nHost: a\r\n", "PUT p\n" + QByteArray(200 * 1024, 'd') + "\\ENDDATA\\")),
              delegate.answer);
}

TEST_F(QVNetSharingControllerTest, PeerGoneBeforeTheAnswerEndsNothing)
{
    start();
    // Eight MiB is far more than socket buffers usually hold, so the answer is likely still being
    // written when the peer is gone.
    delegate.answer = QByteArray(8 * 1024 * 1024, 'z');
    {
        Client client(quint16(server->port()));
        client.send("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
        // The request has been handed to the system by now, so the server can still read it and
        // call the delegate. Writing to the dead connection must then end neither the process nor
        // the listening, which the last exchange shows.
        client.socket.abort();
    }
    EXPECT_TRUE(spinUntil([this] { return delegate.requests.size() == 1; }));
    EXPECT_TRUE(spinUntil([this] { return server->openConnectionCount() == 0; }));
    delegate.answer = "ok";
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: a\r\n\r\n"), QByteArray("ok"));
}

// An Avahi daemon of the test's own, on its own D-Bus bus, in network, mount and process
// namespaces with one veth pair: the announcement is seen by `avahi-browse` as on a real LAN,
// and nothing reaches the machine's own daemon or network.
class PrivateAvahiDaemon
{
public:
    // Empty when it runs; else why it cannot run here. A daemon that fails inside a namespace
    // that could be made is a failure of the test, not a reason to skip it.
    QString start()
    {
        if (geteuid() != 0)
            return QStringLiteral("avahi-daemon in a network namespace needs root");
        for (const char *tool : {"unshare", "ip", "dbus-daemon", "avahi-daemon", "avahi-browse"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
                && QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        }
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // The bus socket is a file in the temporary folder. A network namespace does not separate
        // such sockets, so processes outside can reach the daemon by this path.
        const QString bus = m_dir.filePath(QStringLiteral("bus"));
        writeFile(QStringLiteral("dbus.conf"), QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>system</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
            "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n").arg(bus));
        // One IPv4 interface and no IPv6 keep the browse results to the single address that the
        // test expects.
        writeFile(QStringLiteral("avahi.conf"), QStringLiteral(
            "[server]\nhost-name=zephlot-test\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=zt0\n"
            "[wide-area]\nenable-wide-area=no\n[publish]\npublish-hinfo=no\npublish-workstation=no\n"));
        // %1 is the folder and %2 the bus socket. Under "set -e" a failing ip command ends the
        // script before "namespace ready", and start() uses that line to tell a skip from a
        // failure. The loop gives the bus up to 100 times 0.05 s, or 5 s, to create its socket
        // before avahi-daemon needs it. The final wait keeps the shell alive, since the namespace
        // ends with it.
        writeFile(QStringLiteral("ns.sh"), QStringLiteral(
            "set -e\n"
            "PATH=$PATH:/usr/sbin:/sbin\n"
            "ip link set lo up\n"
            "ip link add zt0 type veth peer name zt1\n"
            "ip link set zt1 up\n"
            "ip link set zt0 multicast on up\n"
            "ip addr add 10.77.0.1/24 dev zt0\n"
            "echo namespace ready\n"
            // The daemon's pid file and runtime folder, apart from the machine's.
            "mount -t tmpfs tmpfs /run\n"
            "dbus-daemon --config-file=%1/dbus.conf --nofork --nopidfile &\n"
            "for i in $(seq 100); do [ -S %2 ] && break; sleep 0.05; done\n"
            "DBUS_SYSTEM_BUS_ADDRESS=unix:path=%2 avahi-daemon -f %1/avahi.conf --no-drop-root --no-chroot"
            " --no-rlimits --no-proc-title &\n"
            "wait\n").arg(m_dir.path(), bus));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // --fork makes the shell process 1 of the new process namespace, and --kill-child passes
        // the end of unshare on to it. That is how the kill in the destructor reaches both
        // daemons.
        m_process.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--mount"),
            QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child"),
            QStringLiteral("--mount-proc"), QStringLiteral("sh"), m_dir.filePath(QStringLiteral("ns.sh"))});
        QDeadlineTimer deadline(10000);
        while (!m_log.contains("Server startup complete")) {
            // A quiet interval of 200 ms is not an error while the process runs. The loop gives up
            // after 10 s in all, or at once when the process has ended with nothing left to read.
            if (deadline.hasExpired() || (!m_process.waitForReadyRead(200) && m_process.state() == QProcess::NotRunning)) {
                if (!m_log.contains("namespace ready"))
                    return QStringLiteral("no network namespace with a veth pair here: ") + QString::fromUtf8(m_log);
                ADD_FAILURE() << "avahi-daemon did not start: " << m_log.constData();
                return QStringLiteral("avahi-daemon did not start");
            }
            m_log += m_process.readAll();
        }
        m_address = QStringLiteral("unix:path=") + bus;
        return {};
    }
    ~PrivateAvahiDaemon()
    {
        // The namespace's first process takes the daemons with it.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // For DBUS_SYSTEM_BUS_ADDRESS.
    QString busAddress() const { return m_address; }

    // `avahi-browse -rpt` lines resolved ("="), each as its fields with names unescaped, from the
    // daemon DBUS_SYSTEM_BUS_ADDRESS names.
    static QList<QStringList> browse(const QString &type)
    {
        QProcess browser;
        browser.start(QStringLiteral("avahi-browse"), {QStringLiteral("-rpt"), type});
        if (!browser.waitForFinished(10000))
            browser.kill();
        QList<QStringList> resolved;
        for (const QByteArray &line : browser.readAllStandardOutput().split('\n')) {
            QStringList fields = QString::fromUtf8(line).split(QLatin1Char(';'));
            // Nine fields are required because callers read up to index 8: protocol at 2, name at
            // 3, address at 7 and port at 8.
            if (fields.size() < 9 || fields[0] != QLatin1String("="))
                continue;
            // A DNS-SD label: "\DDD" is a decimal byte, "\c" the character c.
            const QString &label = fields[3];
            QString name;
            for (qsizetype i = 0; i < label.size(); ++i) {
                if (label[i] != QLatin1Char('\\') || i + 1 == label.size())
                    name += label[i];
                else if (i + 3 < label.size() && label[i + 1].isDigit()) {
                    // In "VAVUVA\03210" the digits 032 are decimal 32, a space, and exactly three
                    // are taken, so the "10" after them stays text. Skipping 3 here and 1 in the
                    // loop passes the whole escape.
                    name += QChar(label.mid(i + 1, 3).toInt());
                    i += 3;
                } else
                    name += label[++i];
            }
            fields[3] = name;
            resolved << fields;
        }
        return resolved;
    }

private:
    void writeFile(const QString &name, const QString &text)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the folder with the bus socket and the
    // configuration outlasts the process that uses them.
    QProcess m_process;
    QByteArray m_log;
    QString m_address;
};

// The client library reads the bus address once per process, so the announcing half runs in a
// fresh copy of this test binary that is given the private daemon's bus.
TEST_F(QVNetSharingControllerTest, AvahiInANamespaceListsOurNameAndPort)
{
    static const char *const childVariable = "ZEPHLOT_PRIVATE_AVAHI_CHILD";
    // The variable tells the two runs apart. Without it the child would set up a daemon and start
    // a child of its own.
    if (!qEnvironmentVariableIsSet(childVariable)) {
        PrivateAvahiDaemon daemon;
        if (const QString reason = daemon.start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), daemon.busAddress());
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                                QString::fromLatin1(test->name()))});
        // The child's own waits are 10, 20 and 20 s, and a browse can overrun the last two, so 90
        // s leaves room above them. The daemon object lives until this block returns and thus
        // serves the child throughout.
        ASSERT_TRUE(child.waitForFinished(90000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().constData();
        return;
    }

    ServicePublisher::setMakerForTesting(nullptr);
    start();
    ASSERT_TRUE(spinUntil([this] { return !dialogs.alerts().isEmpty(); }, 10000));
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Sharing Started At:|") + server->internetAddressPortString()});

    QList<QStringList> found;
    // Polls until the name appears, since an announcement takes time to become visible. The pause
    // in the loop header also runs the main loop, which does not run during a browse.
    for (QDeadlineTimer until(20000); found.isEmpty() && !until.hasExpired(); spinUntil([] { return false; }, 200)) {
        for (const QStringList &fields : PrivateAvahiDaemon::browse(QStringLiteral("_http._tcp")))
            if (fields[3] == server->serviceName())
                found << fields;
    }
    ASSERT_FALSE(found.isEmpty()) << "not announced as " << server->serviceName().toStdString();
    EXPECT_EQ(found[0][8], QString::number(server->port()));
    EXPECT_EQ(found[0][2], QStringLiteral("IPv4"));
    // This is the address of the daemon's own interface in the namespace. The service name carries
    // the address that the server found on its side, so the two can differ.
    EXPECT_EQ(found[0][7], QStringLiteral("10.77.0.1"));

    // Withdrawn when sharing ends.
    server->endNetSharing();
    bool gone = false;
    for (QDeadlineTimer until(20000); !gone && !until.hasExpired(); spinUntil([] { return false; }, 200)) {
        // Each round starts from true, and one line with our name makes it false. An empty listing
        // therefore counts as withdrawn.
        gone = true;
        for (const QStringList &fields : PrivateAvahiDaemon::browse(QStringLiteral("_http._tcp")))
            gone = gone && fields[3] != server->serviceName();
    }
    EXPECT_TRUE(gone);
}

TEST(QVSharingRequestTest, PostArgumentsAndPutForm)
{
    using namespace QVSharingRequest;
    // The later of two equal names wins, so a is 2. "=v" is kept under the empty name, and the
    // empty piece after the last "&" does not overwrite it.
    EXPECT_EQ(postArguments(QStringLiteral("a=1&a=2&=v&")),
              (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("2")}, {QString(), QStringLiteral("v")}}));
    EXPECT_TRUE(postArguments(QString()).isEmpty());
    // PUT need not open the text. The path ends at the first line end, and later line ends belong
    // to the data.
    const auto put = putRequest(QStringLiteral("junk PUT a/b\nline1\nline2"));
    ASSERT_TRUE(put);
    EXPECT_EQ(put->path, QStringLiteral("a/b"));
    EXPECT_EQ(put->dataString, QStringLiteral("line1\nline2"));
    EXPECT_FALSE(putRequest(QStringLiteral("PUT")));
    EXPECT_FALSE(putRequest(QStringLiteral("nothing\n")));
    // Dropping the line end and the control character leaves 302 characters, which are cut to 200.
    EXPECT_EQ(loggable(QStringLiteral("a\nb\x01") + QString(300, QLatin1Char('c'))).size(), 200);
    EXPECT_EQ(loggable(QStringLiteral("a\nb\tc")), QStringLiteral("abc"));
    // The bracket of the IPv6 host is not closed, so this is no valid URL and yields no path.
    EXPECT_FALSE(requestPath(QStringLiteral("http://[::1")));
}

} // namespace
