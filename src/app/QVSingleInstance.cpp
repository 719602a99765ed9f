/*
 * Passes a later start's arguments and working folder to the instance already running, through a
 * local socket. A start first tries sendToRunningInstance and calls listen only when that fails;
 * both use the same server name. The sender writes one compact JSON object and disconnects, and
 * that disconnect marks the end of the message. On the listening side acceptConnections collects
 * the bytes per connection, decode checks them once the sender is gone, and the handler gets the
 * result.
 */
#include "app/QVSingleInstance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <unistd.h>

namespace
{
const QString ArgumentsKey = QStringLiteral("arguments");
const QString WorkingFolderKey = QStringLiteral("cwd");
} // namespace

QVSingleInstance::QVSingleInstance(const QString &serverName) : m_serverName(serverName) {}

// Defined here because QLocalServer is only forward-declared in the header, and unique_ptr needs
// the complete type to delete it.
QVSingleInstance::~QVSingleInstance() = default;

QString QVSingleInstance::defaultServerName()
{
    // The runtime folder belongs to the user alone; the temporary folder's socket carries the
    // user's id and is made accessible to the user only.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/zephlot.socket");
    // For user id 1000 and a temporary folder of /tmp this gives /tmp/zephlot-1000.socket, so two
    // users sharing the folder get different names.
    return QDir::tempPath() + QStringLiteral("/zephlot-%1.socket").arg(::getuid());
}

QByteArray QVSingleInstance::encode(const Request &request)
{
    QJsonObject object;
    object.insert(ArgumentsKey, QJsonArray::fromStringList(request.arguments));
    object.insert(WorkingFolderKey, request.workingFolder);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QVSingleInstance::Request> QVSingleInstance::decode(const QByteArray &bytes)
{
    // Checked before parsing, so the parser sees at most 1048576 bytes.
    if (bytes.size() > MaxRequestBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue arguments = object.value(ArgumentsKey);
    const QJsonValue folder = object.value(WorkingFolderKey);
    if (!arguments.isArray() || !folder.isString())
        return std::nullopt;
    Request request;
    request.workingFolder = folder.toString();
    // One element that is not a string rejects the whole request; an empty array is accepted.
    for (const QJsonValue &value : arguments.toArray()) {
        if (!value.isString())
            return std::nullopt;
        request.arguments << value.toString();
    }
    return request;
}

// The timeout applies to each wait separately, so with 3000 ms the call can block for about 9
// seconds in all. The receiver sends no answer: true says the request was written, not that it was
// decoded or handled.
bool QVSingleInstance::sendToRunningInstance(const Request &request, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(request));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // Waiting is needed only while the socket is still closing; it may already be unconnected
    // here.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool QVSingleInstance::listen()
{
    // Someone answering there is the running instance. Listening would take its name over, as
    // the server is made aside and moved into place.
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(1000))
        return false;
    // What is left there belongs to an instance that died.
    QLocalServer::removeServer(m_serverName);
    m_server = std::make_unique<QLocalServer>();
    // Set before listen, because the access option takes effect when the socket is created.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, this, [this] { acceptConnections(); });
    return true;
}

void QVSingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        // The timer is a child of the socket and goes with it. It starts on acceptance and is not
        // restarted by arriving data, so slow senders get 5000 ms in total.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] {
            qWarning().noquote() << "A second start sent no complete request; it was dropped.";
            socket->abort();
        });
        timer->start(RequestTimeoutMs);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            *buffer += socket->read(MaxRequestBytes + 1 - buffer->size());
            // The read above allows one byte past the limit so that an oversized request can be
            // told from one of exactly 1048576 bytes.
            if (buffer->size() > MaxRequestBytes) {
                qWarning().noquote() << "A second start's request was too large; it was dropped.";
                // Cleared before the abort, because the disconnected handler below shares this
                // buffer and would otherwise try to decode it and warn again.
                buffer->clear();
                socket->abort();
            }
        });
        QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll().left(MaxRequestBytes + 1 - buffer->size());
            socket->deleteLater();
            // A connection that sent nothing is dropped without a warning: the probe in listen
            // connects and leaves this way.
            if (buffer->isEmpty())
                return;
            const std::optional<Request> request = decode(*buffer);
            if (!request) {
                qWarning().noquote() << "A second start's request could not be read; it was dropped.";
                return;
            }
            if (m_handler)
                m_handler(*request);
        });
    }
}
