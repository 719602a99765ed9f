// One running Zephlot per user: a second start hands its arguments (plot paths and URLs, with the
// folder it was started in) to the first over a local socket private to the user, and exits.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

class QVSingleInstance : public QObject
{
public:
    // What a second start sends, and the most the first reads of it.
    struct Request {
        QStringList arguments;
        QString workingFolder;
    };
    static constexpr qint64 MaxRequestBytes = qint64(1) << 20;
    // How long a connection may take to say what it has to say.
    static constexpr int RequestTimeoutMs = 5000;

    // The socket's name: in the user's runtime folder when there is one.
    explicit QVSingleInstance(const QString &serverName = defaultServerName());
    ~QVSingleInstance() override;

    static QString defaultServerName();
    QString serverName() const { return m_serverName; }

    // True when a running instance took the request.
    bool sendToRunningInstance(const Request &request, int timeoutMs = 3000) const;
    // Becomes the running instance; a socket left behind by one that died is replaced. False
    // when another instance listens or the socket cannot be made.
    bool listen();
    // Called on the main thread with each well-formed request that arrives.
    void setHandler(std::function<void(const Request &)> handler) { m_handler = std::move(handler); }

    static QByteArray encode(const Request &request);
    // None for anything that is not a request of this form.
    static std::optional<Request> decode(const QByteArray &bytes);

private:
    void acceptConnections();

    QString m_serverName;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void(const Request &)> m_handler;
};
