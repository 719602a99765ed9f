// The receiving end of the console link: one UDP socket bound to an IPv4 address and port, read
// on a thread of its own, announced as "_osc._udp." when it has a service name. Each datagram is
// decoded (QVOSCPacketDecoder) and each message and fault handed to the delegate, on the
// listening thread. Nothing in the program creates the shared receiver.
#pragma once

#include "network/QVOSCMessage.h"
#include "network/QVOSCPacketDecoder.h"
#include "platform/SharedInstance.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <netinet/in.h>

// What the receiver tells its delegate (the application delegate). Levels: 0 diagnostic,
// 1 information, 2 warning about a datagram, 3 error of the socket, thread or announcement.
class QVOSCInterfaceDelegate
{
public:
    virtual ~QVOSCInterfaceDelegate() = default;
    virtual void oscMessageReceived(const QVOSCMessage &message) = 0;
    virtual void oscInterfaceError(const QString &text, int level) = 0;
};

class QVOSCInterface : public QVOSCPacketDecoder, public std::enable_shared_from_this<QVOSCInterface>
{
public:
    static inline const QString ServiceType = QStringLiteral("_osc._udp.");
    static constexpr int WaitMilliseconds = 250;
    static constexpr int PauseMilliseconds = 1000;

    // address "" (or "0.0.0.0") binds every local address; no service name: no announcement.
    // Starts listening at once.
    static std::shared_ptr<QVOSCInterface> create(const QString &address, int port,
                                                  const std::optional<QString> &serviceName,
                                                  QVOSCInterfaceDelegate *delegate);
    ~QVOSCInterface() override;
    QVOSCInterface(const QVOSCInterface &) = delete;
    QVOSCInterface &operator=(const QVOSCInterface &) = delete;

    // The process's receiver: made unless one exists.
    static void initSharedInterfaceWithAddress(const QString &address, int port,
                                               const std::optional<QString> &serviceName,
                                               QVOSCInterfaceDelegate *delegate);
    static QVOSCInterface *sharedOSCInterface() { return Shared::get().get(); }
    // Stops the shared receiver and lets it go (it goes once its thread has ended).
    static void closeSharedOSCInterface();
    // Re-binds the shared receiver when there is one; none: every address.
    static void resetAddress(const std::optional<QString> &address, int port);
    // Tests put their own receiver in place.
    static void setSharedInterface(std::shared_ptr<QVOSCInterface> interface) { Shared::set(std::move(interface)); }

    void startListening();
    // Returns at once; the thread closes the socket within one wait, or one pause.
    void stopListening();
    // Listening and not ended by a receive error or a socket that could not be opened.
    bool isListening() const { return m_listening.load(); }
    // A listening thread has been started and has not ended.
    bool hasListenThread() const { return m_hasListenThread.load(); }
    int listenfd() const { return m_lfd.load(); }
    // The port the socket is bound to; 0 without a socket.
    int boundPort() const { return m_boundPort.load(); }

    // Main thread: pauses the reading, closes an open socket, stores the address and port and
    // opens the socket anew if one was open.
    virtual void resetConnectionWithAddress(const QString &address, int port);

    QString ipAddress() const;
    int ipPort() const;
    std::optional<QString> netServiceName() const;

protected:
    // A receiver that does not listen (tests stand in their own).
    QVOSCInterface() = default;
    QString senderAddress() const override;

private:
    struct Announcement;

    static void listen(std::shared_ptr<QVOSCInterface> self);
    int createListenSocket();
    int createAndBindSocket();
    void closeListenSocket();
    void withdrawAnnouncement();
    bool connectionSetForRead();
    void readAMessage();

    using Shared = SharedInstance<QVOSCInterface>;

    sockaddr_in m_clientAddress{};
    std::atomic<int> m_lfd{-1};
    std::atomic<int> m_boundPort{0};
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_pauseListening{false};
    std::atomic<bool> m_hasListenThread{false};
    // The receiver's monitor: held for each datagram's read and decode and during a re-binding.
    std::recursive_mutex m_lock;
    // Guards the settings, the descriptor's opening and closing and the announcement.
    mutable std::recursive_mutex m_stateLock;
    QString m_ipAddress;
    int m_ipPort = 0;
    std::optional<QString> m_netServiceName;
    std::shared_ptr<Announcement> m_netService;
    std::thread::id m_listenThreadId;
};
