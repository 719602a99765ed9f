// The network sharing server: an HTTP server on IPv4 at "net_sharing_port" (0: any free port),
// announced as "_http._tcp." through a ServicePublisher. Each connection carries one request,
// read without blocking within a size and a time limit, handed to the delegate, and closed after
// the answer.
#pragma once

#include <QMap>
#include <QString>

#include <memory>

class QTcpServer;
class QVSharingConnection;
class QVNetSharingDelegate;
class ServicePublisher;

class QVNetSharingController
{
public:
    // 0 means any free port.
    QVNetSharingController(QVNetSharingDelegate *delegate, int initialPort);
    ~QVNetSharingController();
    QVNetSharingController(const QVNetSharingController &) = delete;
    QVNetSharingController &operator=(const QVNetSharingController &) = delete;

    // Starts listening and announcing; false when the port could not be taken.
    bool beginNetSharing();
    // Stops announcing and listening; connections being served are let go.
    void endNetSharing();
    bool isListening() const;
    int port() const;
    QVNetSharingDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVNetSharingDelegate *delegate) { m_delegate = delegate; }
    // "address:port": "preferred_netsharing_ip" when it holds a value, else the first IPv4
    // address of the machine that neither begins with "127" nor contains ":", else "local".
    QString internetAddressPortString() const;
    // "VAVUVA " and the address.
    QString serviceName() const;
    bool netServiceIsRunning() const { return m_netServiceRunning; }
    // The stop alert was shown already, so stopping shows none.
    void setStopAlertDisplayed(bool displayed) { m_stopAlertDisplayed = displayed; }
    bool stopAlertDisplayed() const { return m_stopAlertDisplayed; }
    // Connections open now (for tests).
    int openConnectionCount() const;

    static inline const QString PortDefault = QStringLiteral("net_sharing_port");
    static inline const QString PreferredAddressDefault = QStringLiteral("preferred_netsharing_ip");
    static inline const QString ServiceType = QStringLiteral("_http._tcp.");

    // A connection whose request is not whole this long after it was accepted is closed.
    static int idleLimitMilliseconds;
    // A request larger than this is refused and its connection closed.
    static qint64 putSizeLimit;
    static qint64 otherSizeLimit;
    // Back to the shipped limits.
    static void resetLimits();

    // One parsed request handed on: the delegate's answer, or the controller's own for what it
    // cannot route.
    enum class Method { Get, Post, Put, Other };
    static void answerRequest(QVNetSharingDelegate &delegate, Method method, const QString &path,
                              const QByteArray &body, QVSharingConnection &connection);

    class HttpServer;
    class LimitedTcpServer;

private:
    void netServiceWillPublish();
    void netServiceDidNotPublish();
    void netServiceDidStop();
    void netServiceUnavailable(const QString &reason);
    void showAddressMessage();
    void showErrorMessage();
    void showStopMessage();

    QVNetSharingDelegate *m_delegate = nullptr;
    int m_initialPort = 0;
    quint16 m_chosenPort = 0;
    // Owned by m_http.
    LimitedTcpServer *m_server = nullptr;
    std::unique_ptr<HttpServer> m_http;
    std::unique_ptr<ServicePublisher> m_netService;
    bool m_netServiceRunning = false;
    bool m_stopAlertDisplayed = false;
    // Callbacks handed to the publisher reach this object only while it lives.
    std::shared_ptr<QVNetSharingController *> m_self;
};
