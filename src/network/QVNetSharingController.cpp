#include "network/QVNetSharingController.h"

#include "network/QVNetworkAddresses.h"
#include "platform/UserDefaults.h"

#include <QTcpServer>
#include <QTcpSocket>

QVNetSharingController::QVNetSharingController(QObject *delegate, int initialPort)
    : m_delegate(delegate), m_initialPort(initialPort)
{
}

QVNetSharingController::~QVNetSharingController() = default;

bool QVNetSharingController::beginNetSharing()
{
    if (m_server && m_server->isListening())
        return true;
    m_server = std::make_unique<QTcpServer>();
    const quint16 port = m_initialPort > 0 && m_initialPort < 65536 ? quint16(m_initialPort) : 0;
    if (!m_server->listen(QHostAddress::Any, port))
        return false;
    // Until the routes answer, a peer is let go at once rather than left waiting.
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [server = m_server.get()] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            socket->disconnectFromHost();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

bool QVNetSharingController::isListening() const
{
    return m_server && m_server->isListening();
}

int QVNetSharingController::port() const
{
    return isListening() ? int(m_server->serverPort()) : 0;
}

QString QVNetSharingController::internetAddressPortString() const
{
    QString address = UserDefaults::standard().stringForKey(PreferredAddressDefault).value_or(QString());
    if (address.isEmpty()) {
        for (const QString &candidate : localIPv4Addresses()) {
            if (!candidate.startsWith(QStringLiteral("127"))) {
                address = candidate;
                break;
            }
        }
    }
    return QStringLiteral("%1:%2").arg(address).arg(port());
}
