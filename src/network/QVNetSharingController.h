// The network sharing server as the application shell drives it: made with a port, started,
// asked for the address it announces, and stopped by releasing it. It listens on the port;
// answering peers' requests comes with the sharing routes.
#pragma once

#include <QString>

#include <memory>

class QObject;
class QTcpServer;

class QVNetSharingController
{
public:
    // 0 means any free port.
    QVNetSharingController(QObject *delegate, int initialPort);
    ~QVNetSharingController();
    QVNetSharingController(const QVNetSharingController &) = delete;
    QVNetSharingController &operator=(const QVNetSharingController &) = delete;

    // Starts listening; false when the port could not be taken.
    bool beginNetSharing();
    bool isListening() const;
    int port() const;
    // "address:port": the preference "preferred_netsharing_ip" when set, else the first IPv4
    // address of the machine that does not begin with "127".
    QString internetAddressPortString() const;
    // The stop alert was shown already, so stopping shows none.
    void setStopAlertDisplayed(bool displayed) { m_stopAlertDisplayed = displayed; }
    bool stopAlertDisplayed() const { return m_stopAlertDisplayed; }

    static inline const QString PortDefault = QStringLiteral("net_sharing_port");
    static inline const QString PreferredAddressDefault = QStringLiteral("preferred_netsharing_ip");

private:
    QObject *m_delegate = nullptr;
    int m_initialPort = 0;
    std::unique_ptr<QTcpServer> m_server;
    bool m_stopAlertDisplayed = false;
};
