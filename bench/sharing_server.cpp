// The sharing server answers browsers and other copies of the program one request per
// connection. Measured here: GET requests answered per second on loopback, each on a connection
// of its own, with a delegate that answers a small page.
//
//   bench_sharing_server                      the benchmark (a client in the same loop)
//   bench_sharing_server --serve PORT SECONDS serves for an outside load tool such as wrk
#include "document/QVSharingConnection.h"
#include "network/QVNetSharingController.h"
#include "network/QVNetSharingDelegate.h"
#include "network/ServicePublisher.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>
#include <memory>

namespace
{

// Answers GET requests from a QVNetSharingController inside this process with one fixed page.
// startServer prepares the global settings and starts the controller, for the benchmark and for
// the --serve mode alike. In the benchmark, client and server take turns in one event loop, which
// is pumped until the client's socket has closed; with --serve, app.exec() drives the server until
// a timer quits it.
class SmallPageDelegate : public QVNetSharingDelegate
{
public:
    void writeSharingDataToFileHandleForGETRequest(QVSharingConnection &connection, const QString &) override
    {
        static const QByteArray body = QByteArrayLiteral("<html><body><p>Sharing page</p></body></html>");
        // Content-Length is counted from the body, 45 bytes for this text, so it follows any
        // change to the page.
        connection.writeData("HTTP/1.1 200 OK\nContent-Type: text/html; charset=utf-8\nContent-Length: " +
                             QByteArray::number(body.size()) + "\n\n" + body);
    }
    void writeSharingDataToFileHandleForPOSTRequest(QVSharingConnection &, const QString &,
                                                    const QMap<QString, QString> &) override
    {
    }
    void writeSharingDataToFileHandleForPUTRequest(QVSharingConnection &, const QString &, const QString &) override {}
};

std::unique_ptr<QVNetSharingController> startServer(SmallPageDelegate &delegate, int port)
{
    // Both settings are global and must be in place before the controller is made and started.
    UserDefaults::useInMemoryStoreForTesting();
    ServicePublisher::setMakerForTesting([] { return std::make_unique<NullServicePublisher>(); });
    auto server = std::make_unique<QVNetSharingController>(&delegate, port);
    if (!server->beginNetSharing())
        return nullptr;
    return server;
}

void GetOnFreshConnections(benchmark::State &state)
{
    // The controller gets a plain pointer to the delegate, so the delegate is declared first and
    // destroyed last.
    SmallPageDelegate delegate;
    const auto server = startServer(delegate, 0);
    if (!server) {
        state.SkipWithError("no free port");
        return;
    }
    for (auto _ : state) {
        QTcpSocket socket;
        QByteArray reply;
        bool closed = false;
        QObject::connect(&socket, &QIODevice::readyRead, [&] { reply += socket.readAll(); });
        QObject::connect(&socket, &QAbstractSocket::stateChanged, [&](QAbstractSocket::SocketState s) {
            closed = s == QAbstractSocket::UnconnectedState;
        });
        socket.connectToHost(QHostAddress::LocalHost, quint16(server->port()));
        // The socket is still connecting here; Qt buffers the request and sends it once connected.
        socket.write("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        // A blocking wait on the socket would keep the server, which needs this same loop, from
        // answering.
        while (!closed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(GetOnFreshConnections)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--serve") == 0) {
        SmallPageDelegate delegate;
        const auto server = startServer(delegate, std::atoi(argv[2]));
        if (!server)
            return 1;
        // The argument is in seconds and the timer in milliseconds: 10 becomes 10000.
        QTimer::singleShot(std::atoi(argv[3]) * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
