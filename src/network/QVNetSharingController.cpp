/*
 * Serves shared data over HTTP and announces the server on the network. beginNetSharing listens
 * first, because the announcement needs the port actually taken. Each accepted socket passes
 * through LimitedTcpServer, which sets its limits, then HttpServer, which hands the parsed request
 * to answerRequest and closes the connection. The publisher's callbacks drive the running flag and
 * the alerts, and endNetSharing takes everything down in the reverse order.
 */
#include "network/QVNetSharingController.h"

#include "document/QVSharingConnection.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "network/QVNetSharingDelegate.h"
#include "network/QVNetworkAddresses.h"
#include "network/QVSharingRequest.h"
#include "network/ServicePublisher.h"
#include "platform/Dialogs.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Qt's HTTP server module is a technology preview in 6.4 and its API changed later: it is used
// in this file only.

int QVNetSharingController::idleLimitMilliseconds = 10'000;
// 1,048,576 bytes, counted over the whole request with its headers; PUT carries a document, so it
// gets more room than the 65,536 bytes of the others.
qint64 QVNetSharingController::putSizeLimit = 1 << 20;
qint64 QVNetSharingController::otherSizeLimit = 64 << 10;

void QVNetSharingController::resetLimits()
{
    // The same values as in the definitions above; change both together.
    idleLimitMilliseconds = 10'000;
    putSizeLimit = 1 << 20;
    otherSizeLimit = 64 << 10;
}

namespace
{

QString localized(const QString &key)
{
    return Strings::localized(key, QStringLiteral("Localizable"));
}

void showInformation(const QString &message, const QString &informative)
{
    Alert alert;
    alert.messageText = localized(message);
    alert.informativeText = informative;
    alert.buttons = {localized(QStringLiteral("OK"))};
    alert.style = AlertStyle::Informational;
    Dialogs::shared().runAlert(alert);
}

// The answer's side of one socket; writes after the peer went are dropped.
class SocketConnection : public QVSharingConnection
{
public:
    explicit SocketConnection(QTcpSocket *socket) : m_socket(socket) {}
    void writeData(const QByteArray &bytes) override
    {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(bytes);
    }
    void closeFile() override
    {
        if (m_socket)
            m_socket->disconnectFromHost();
    }

private:
    // Becomes null when the socket is deleted, which the two methods above test before using it.
    QPointer<QTcpSocket> m_socket;
};

} // namespace

// The library has no limits of its own: each accepted socket gets a deadline and a byte count
// here, before the library reads from it.
class QVNetSharingController::LimitedTcpServer : public QTcpServer
{
public:
    int openConnections = 0;

    QTcpSocket *nextPendingConnection() override
    {
        // The library collects its sockets through this virtual method, so arming here reaches
        // each one before its first byte is read.
        QTcpSocket *socket = QTcpServer::nextPendingConnection();
        if (socket)
            arm(socket);
        return socket;
    }

private:
    struct Count {
        qint64 received = 0;
        QByteArray head;
    };

    void arm(QTcpSocket *socket)
    {
        ++openConnections;
        // Bound to the server as context: sockets destroyed along with it no longer touch its
        // count.
        QObject::connect(socket, &QObject::destroyed, this, [this] { --openConnections; });
        // Deletion is deferred, so slots still running for this socket after an abort keep a valid
        // object.
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        // The timer is the socket's child and goes with it. Arriving bytes do not restart it, so a
        // peer sending one byte at a time still has just the one period for its request.
        QObject::connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        deadline->start(idleLimitMilliseconds);
        // An answer on its way restarts the time: only a peer that stops reading is cut off.
        QObject::connect(socket, &QIODevice::bytesWritten, deadline,
                         [deadline] { deadline->start(idleLimitMilliseconds); });
        auto count = std::make_shared<Count>();
        // Connected before the library's own reader, which then takes all that is available.
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, count] {
            const qint64 available = socket->bytesAvailable();
            // The method may arrive in pieces: "PU" and then "T /x" fill the head to "PUT ".
            // Peeking leaves the bytes for the library.
            if (count->head.size() < 4)
                count->head += socket->peek(4 - count->head.size());
            // Adding up what is available works because the library empties the socket after each
            // signal; bytes left unread would be counted twice.
            count->received += available;
            // Until four bytes are in, the smaller limit applies, which so short a beginning
            // cannot reach at the shipped values.
            const qint64 limit = count->head.startsWith("PUT ") ? putSizeLimit : otherSizeLimit;
            if (count->received > limit)
                socket->abort();
        });
    }
};

class QVNetSharingController::HttpServer : public QAbstractHttpServer
{
public:
    explicit HttpServer(QVNetSharingController *controller) : m_controller(controller) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The library would read a next request on the same connection: one is all it gets.
        QObject::disconnect(socket, &QIODevice::readyRead, this, nullptr);
        answer(request, socket);
        // Closes once the bytes already written have gone out, so the answer is not cut short.
        socket->disconnectFromHost();
        // True tells the library that the request is dealt with; false would send it on to
        // missingHandler.
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        socket->disconnectFromHost();
    }

private:
    void answer(const QHttpServerRequest &request, QTcpSocket *socket)
    {
        // Asked for anew with each request, as setDelegate may change it while the server runs.
        // With none, the peer gets a closed connection and no bytes.
        QVNetSharingDelegate *delegate = m_controller->delegate();
        if (!delegate)
            return;
        Method method = Method::Other;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get:
            method = Method::Get;
            break;
        case QHttpServerRequest::Method::Post:
            method = Method::Post;
            break;
        case QHttpServerRequest::Method::Put:
            method = Method::Put;
            break;
        default:
            break;
        }
        // Lives on the stack for this one call, so a delegate must finish its answer before
        // returning and must not keep the reference.
        SocketConnection connection(socket);
        answerRequest(*delegate, method, QVSharingRequest::requestPath(request.url()), request.body(),
                      connection);
    }

    QVNetSharingController *m_controller;
};

// Static and free of any socket: the answer goes through the connection interface, so it can be
// exercised without a network.
void QVNetSharingController::answerRequest(QVNetSharingDelegate &delegate, Method method, const QString &path,
                                           const QByteArray &body, QVSharingConnection &connection)
{
    switch (method) {
    case Method::Get:
        delegate.writeSharingDataToFileHandleForGETRequest(connection, path);
        return;
    case Method::Post:
        delegate.writeSharingDataToFileHandleForPOSTRequest(
            connection, path, QVSharingRequest::postArguments(removeEOLchars(QString::fromUtf8(body))));
        return;
    case Method::Put: {
        QString text = zapGremlins(QString::fromUtf8(body));
        // The marker counts only at the very end of the cleaned text and is cut off before
        // parsing. A missing marker is reported but does not end the request; putRequest below
        // still decides whether the text is usable.
        if (text.endsWith(QVSharingRequest::EndMarker)) {
            text.chop(QVSharingRequest::EndMarker.size());
        } else {
            // The peer's text, not an alert: a peer must not raise dialogs or fill the log.
            ZQStatusReporter::reportStatus(QStringLiteral("Incomplete Data: ENDDATA Not Found: %1")
                                               .arg(QVSharingRequest::loggable(text)),
                                           quint64(3));
        }
        // No value means the text could not be read as a PUT; the peer is told so and the delegate
        // is not called.
        if (const auto put = QVSharingRequest::putRequest(text))
            delegate.writeSharingDataToFileHandleForPUTRequest(connection, put->path, put->dataString);
        else
            connection.writeData(QByteArrayLiteral("Bad or Incomplete Request"));
        return;
    }
    case Method::Other:
        connection.writeData(QByteArrayLiteral("Unrecognized Request"));
        return;
    }
}

// m_self holds a pointer to this object in shared storage that nobody else owns. Callbacks keep
// weak references to it, which stop resolving once the controller is gone.
QVNetSharingController::QVNetSharingController(QVNetSharingDelegate *delegate, int initialPort)
    : m_delegate(delegate), m_initialPort(initialPort),
      m_self(std::make_shared<QVNetSharingController *>(this))
{
}

QVNetSharingController::~QVNetSharingController()
{
    endNetSharing();
}

bool QVNetSharingController::beginNetSharing()
{
    // A second start while running succeeds without a new server, port or announcement.
    if (m_http)
        return true;
    // Cleared first, so that a failed start does not leave the port of an earlier run.
    m_chosenPort = 0;
    m_http = std::make_unique<HttpServer>(this);
    m_server = new LimitedTcpServer;
    // The HTTP server owns its TCP server and, through it, the accepted sockets.
    m_server->setParent(m_http.get());
    // Only the low 16 bits of the port are used.
    if (!m_server->listen(QHostAddress::AnyIPv4, quint16(m_initialPort))) {
        // Deletes the TCP server too, as its child; the plain pointer must then be cleared by
        // hand.
        m_http.reset();
        m_server = nullptr;
        return false;
    }
    // With an initial port of 0 this is the one the system picked. It has to be set before
    // serviceName() below, which puts it into the announced name.
    m_chosenPort = m_server->serverPort();
    m_http->bind(m_server);

    m_netService = ServicePublisher::create();
    const std::weak_ptr<QVNetSharingController *> self = m_self;
    // Wraps a member function so that it runs if the controller still exists and does nothing
    // otherwise.
    auto call = [self](void (QVNetSharingController::*member)()) {
        return [self, member] {
            if (const auto alive = self.lock())
                ((*alive)->*member)();
        };
    };
    ServicePublisher::Callbacks callbacks;
    callbacks.willPublish = call(&QVNetSharingController::netServiceWillPublish);
    callbacks.didNotPublish = call(&QVNetSharingController::netServiceDidNotPublish);
    callbacks.didStop = call(&QVNetSharingController::netServiceDidStop);
    callbacks.unavailable = [self](const QString &reason) {
        if (const auto alive = self.lock())
            (*alive)->netServiceUnavailable(reason);
    };
    m_netService->publish(ServiceType, serviceName(), m_chosenPort, std::move(callbacks));
    return true;
}

void QVNetSharingController::endNetSharing()
{
    if (m_netService) {
        m_netService->stop();
        m_netService.reset();
        // A publisher that already reported the stop has cleared the flag through
        // netServiceDidStop; otherwise it is called here, so the stop is handled once either way.
        if (m_netServiceRunning)
            netServiceDidStop();
    }
    // Takes the TCP server and its sockets along. m_chosenPort is left alone, so port() and later
    // alerts still name the last port.
    m_http.reset();
    m_server = nullptr;
}

bool QVNetSharingController::isListening() const
{
    return m_server && m_server->isListening();
}

int QVNetSharingController::port() const
{
    return m_chosenPort;
}

int QVNetSharingController::openConnectionCount() const
{
    return m_server ? m_server->openConnections : 0;
}

QString QVNetSharingController::internetAddressPortString() const
{
    // The registered default is "", so an empty value reads as unset.
    QString address = UserDefaults::standard().stringForKey(PreferredAddressDefault).value_or(QString());
    if (address.isEmpty()) {
        // Stays when no address qualifies: port 8080 then gives "local:8080".
        address = QStringLiteral("local");
        for (const QString &candidate : localIPv4Addresses()) {
            if (!isLoopbackIPv4Address(candidate) && !candidate.contains(QLatin1Char(':'))) {
                address = candidate;
                break;
            }
        }
    }
    return QStringLiteral("%1:%2").arg(address).arg(m_chosenPort);
}

QString QVNetSharingController::serviceName() const
{
    return QStringLiteral("VAVUVA ") + internetAddressPortString();
}

void QVNetSharingController::netServiceWillPublish()
{
    m_netServiceRunning = true;
    // Each new announcement may show its stop alert again.
    m_stopAlertDisplayed = false;
    showAddressMessage();
}

void QVNetSharingController::netServiceDidNotPublish()
{
    // Cleared before endNetSharing, which would otherwise take this for a running service and show
    // the stop alert as well as the error.
    m_netServiceRunning = false;
    endNetSharing();
    showErrorMessage();
}

void QVNetSharingController::netServiceDidStop()
{
    // A service that never got as far as announcing stops without an alert.
    if (m_netServiceRunning)
        showStopMessage();
    m_netServiceRunning = false;
}

void QVNetSharingController::netServiceUnavailable(const QString &reason)
{
    // Sharing goes on without the announcement: the server keeps listening, and the running flag
    // is not set here. The user still gets the address, to pass on by hand.
    ZQStatusReporter::reportStatus(
        QStringLiteral("Sharing is not announced on the network (%1); peers reach it at %2.")
            .arg(reason, internetAddressPortString()),
        quint64(3));
    showAddressMessage();
}

void QVNetSharingController::showAddressMessage()
{
    showInformation(QStringLiteral("Sharing Started At:"), internetAddressPortString());
}

void QVNetSharingController::showErrorMessage()
{
    showInformation(QStringLiteral("NetService Error:"), serviceName());
}

void QVNetSharingController::showStopMessage()
{
    if (m_stopAlertDisplayed)
        return;
    // Set before the alert is shown, so a further stop arriving meanwhile does not show a second
    // one.
    m_stopAlertDisplayed = true;
    showInformation(QStringLiteral("NetService Stopped:"), serviceName());
}
