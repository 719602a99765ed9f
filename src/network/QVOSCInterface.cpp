/*
 * Receives UDP datagrams on a detached thread and hands each one to packetReceived, while a
 * service announcement for the bound port is published and withdrawn on the main thread. The
 * listening thread creates the socket, waits on it with a time limit, reads, and closes it when
 * m_listening turns false. m_lock covers the handling of one datagram and a re-binding;
 * m_stateLock covers the address, the socket's creation and closing, and the announcement.
 * Re-binding takes m_lock first and m_stateLock second, an order other code must keep to avoid a
 * deadlock.
 */
#include "network/QVOSCInterface.h"

#include "network/ServicePublisher.h"
#include "platform/RunLoop.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

// One announcement; made, published and withdrawn on the main thread only.
struct QVOSCInterface::Announcement {
    std::unique_ptr<ServicePublisher> publisher;
    bool withdrawn = false;
};

// The thread starts last, so it finds the address, name and delegate in place. Starting it calls
// shared_from_this, which needs the receiver to be owned by a shared_ptr already and so cannot be
// done in the constructor.
std::shared_ptr<QVOSCInterface> QVOSCInterface::create(const QString &address, int port,
                                                       const std::optional<QString> &serviceName,
                                                       QVOSCInterfaceDelegate *delegate)
{
    std::shared_ptr<QVOSCInterface> receiver(new QVOSCInterface);
    receiver->m_ipAddress = address;
    receiver->m_ipPort = port;
    receiver->m_netServiceName = serviceName;
    receiver->setDelegate(delegate);
    receiver->startListening();
    return receiver;
}

QVOSCInterface::~QVOSCInterface()
{
    // The thread holds the receiver while it runs: here it has ended or is this thread.
    m_listening = false;
    closeListenSocket();
}

void QVOSCInterface::initSharedInterfaceWithAddress(const QString &address, int port,
                                                    const std::optional<QString> &serviceName,
                                                    QVOSCInterfaceDelegate *delegate)
{
    // An existing shared receiver stays as it is and the arguments are ignored; resetAddress is
    // the way to move it.
    if (!Shared::get())
        Shared::set(create(address, port, serviceName, delegate));
}

void QVOSCInterface::closeSharedOSCInterface()
{
    if (const auto shared = Shared::get()) {
        // Releasing alone would not end the thread, which holds its own reference to the receiver.
        shared->stopListening();
        Shared::release();
    }
}

void QVOSCInterface::resetAddress(const std::optional<QString> &address, int port)
{
    // No address becomes an empty one, which createAndBindSocket binds to all interfaces.
    if (const auto shared = Shared::get())
        shared->resetConnectionWithAddress(address.value_or(QString()), port);
}

QString QVOSCInterface::ipAddress() const
{
    std::lock_guard lock(m_stateLock);
    return m_ipAddress;
}

// The port asked for, which stays 0 when the system was left to choose; the real one is kept in
// m_boundPort.
int QVOSCInterface::ipPort() const
{
    std::lock_guard lock(m_stateLock);
    return m_ipPort;
}

std::optional<QString> QVOSCInterface::netServiceName() const
{
    std::lock_guard lock(m_stateLock);
    return m_netServiceName;
}

void QVOSCInterface::startListening()
{
    m_listening = true;
    // The exchange lets only one caller start a thread. A call made while the flag is set only
    // raises m_listening again.
    if (m_hasListenThread.exchange(true))
        return;
    std::thread(&QVOSCInterface::listen, shared_from_this()).detach();
}

// From another thread this only lowers the flag, and the listening thread closes the socket once
// its wait or decode ends; closing it here could let the descriptor's number be reused while poll
// still waits on it. A call from within a message handler is on the listening thread itself, where
// nothing is waiting, so the socket is closed at once.
void QVOSCInterface::stopListening()
{
    if (!m_listening.exchange(false))
        return;
    bool onListeningThread;
    {
        std::lock_guard lock(m_stateLock);
        onListeningThread = m_listenThreadId == std::this_thread::get_id();
    }
    if (onListeningThread)
        closeListenSocket();
}

// Taking the shared_ptr by value keeps the receiver alive until the thread ends, even if all other
// owners have let go.
void QVOSCInterface::listen(std::shared_ptr<QVOSCInterface> self)
{
    {
        std::lock_guard lock(self->m_stateLock);
        self->m_listenThreadId = std::this_thread::get_id();
    }
    if (self->createListenSocket() > 0) {
        while (self->m_listening) {
            if (self->m_pauseListening) {
                std::this_thread::sleep_for(std::chrono::milliseconds(PauseMilliseconds));
            } else {
                self->readAMessage();
            }
        }
    } else {
        // Nothing can be read without a socket: say so rather than claim to listen.
        self->m_listening = false;
    }
    self->closeListenSocket();
    {
        std::lock_guard lock(self->m_stateLock);
        self->m_listenThreadId = {};
    }
    // Cleared last, so a new thread cannot start while this one is still closing the socket.
    self->m_hasListenThread = false;
}

int QVOSCInterface::createListenSocket()
{
    // m_stateLock is held through the binding, which reads the address and port. Nested calls here
    // take it again on the same thread, so it has to be a recursive mutex.
    std::lock_guard lock(m_stateLock);
    if (m_lfd < 0)
        m_lfd = createAndBindSocket();
    return m_lfd;
}

int QVOSCInterface::createAndBindSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd <= 0) {
        // Descriptor 0 is valid to the system, but the rest of the class takes only values above 0
        // for an open socket, so it is given back and counted as a failure.
        if (fd == 0)
            ::close(fd);
        report(QStringLiteral("could not create OSC socket"), 3);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The cast would turn 70000 into 4464; the range check before bind keeps such a port from
    // being used.
    address.sin_port = htons(quint16(m_ipPort));
    bool addressValid = true;
    if (m_ipAddress.isEmpty())
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    else
        addressValid = ::inet_pton(AF_INET, m_ipAddress.toLatin1().constData(), &address.sin_addr) == 1;
    // A port outside 16 bits, or an address not in dotted form, cannot be bound as given.
    if (!addressValid || m_ipPort < 0 || m_ipPort > 65535 ||
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0) {
        report(QStringLiteral("socket bind error"), 3);
        ::close(fd);
        return -1;
    }

    // Asks the system what was really bound, since port 0 makes it pick one. If the query fails,
    // the requested port stands.
    sockaddr_in bound{};
    socklen_t boundLength = sizeof bound;
    int boundPort = m_ipPort;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &boundLength) == 0 && bound.sin_family == AF_INET) {
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &bound.sin_addr, dotted, sizeof dotted);
        boundPort = ntohs(bound.sin_port);
        report(QString::asprintf("OSC connected at %s port %i socket %i\n", dotted, boundPort, fd), 1);
    }
    m_boundPort = boundPort;

    if (m_netServiceName) {
        auto announcement = std::make_shared<Announcement>();
        m_netService = announcement;
        const QString name = *m_netServiceName;
        const QString domain = m_ipAddress == QLatin1String("127.0.0.1") ? QStringLiteral("local.") : QString();
        // A weak reference, so that an announcement does not keep the receiver alive; a refusal
        // that comes after it is gone is dropped.
        std::weak_ptr<QVOSCInterface> weakSelf = weak_from_this();
        // The system's choice when port 0 was asked for: announce where datagrams really go.
        const auto port = quint16(boundPort);
        // The values are captured by copy because this runs on the main thread, where the members
        // may have changed by then.
        RunLoop::performOnMain([announcement, name, domain, port, weakSelf] {
            // A withdrawal that ran before this step leaves the flag set, and nothing is
            // published.
            if (announcement->withdrawn)
                return;
            ServicePublisher::Callbacks callbacks;
            auto refused = [weakSelf](const QString &reason) {
                if (const auto self = weakSelf.lock()) {
                    self->report(QStringLiteral("OSC Bonjour did not publish service"), 3);
                    self->report(QStringLiteral("OSC Bonjour did not publish service: %1").arg(reason), 0);
                }
            };
            callbacks.didNotPublish = [refused] { refused(QStringLiteral("the announcement was refused")); };
            callbacks.unavailable = refused;
            announcement->publisher = ServicePublisher::create();
            announcement->publisher->setDomain(domain);
            announcement->publisher->publish(ServiceType, name, port, std::move(callbacks));
        });
    }
    return fd;
}

// The publisher is touched only on the main thread, so stopping it is sent there. The captured
// shared_ptr keeps the announcement alive until then, and m_netService is free at once for the
// next one.
void QVOSCInterface::withdrawAnnouncement()
{
    std::lock_guard lock(m_stateLock);
    if (!m_netService)
        return;
    RunLoop::performOnMain([announcement = std::move(m_netService)] {
        announcement->withdrawn = true;
        if (announcement->publisher)
            announcement->publisher->stop();
        announcement->publisher.reset();
    });
    m_netService.reset();
}

void QVOSCInterface::closeListenSocket()
{
    std::lock_guard lock(m_stateLock);
    withdrawAnnouncement();
    // Swapping in -1 makes repeated calls harmless: the listening thread and the destructor may
    // both come here after a stop, and only the first finds a descriptor to close.
    const int fd = m_lfd.exchange(-1);
    if (fd > 0)
        ::close(fd);
    m_boundPort = 0;
}

// False also when the time limit passes, which takes control back to the loop in listen, where
// m_listening and m_pauseListening are looked at again.
bool QVOSCInterface::connectionSetForRead()
{
    const int fd = m_lfd;
    if (fd <= 0)
        return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, WaitMilliseconds);
    if (ready < 0) {
        if (errno == EINTR)
            return false;
        report(QStringLiteral("QVOSCInterface select() error"), 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(PauseMilliseconds));
        return false;
    }
    // poll also counts a socket error as ready, although only POLLIN was asked for; recvfrom then
    // returns that error and it is reported there.
    return ready > 0;
}

void QVOSCInterface::readAMessage()
{
    // The wait runs outside the monitor; it is held for one datagram at a time, so a re-binding
    // waits for one decode, not for a pause in traffic.
    while (m_listening && !m_pauseListening && connectionSetForRead()) {
        std::lock_guard lock(m_lock);
        // Checked again because a stop or a pause may have come while waiting for the monitor.
        if (!m_listening || m_pauseListening)
            return;
        // recvfrom overwrites this with the length it stored, so it is set anew for each datagram.
        socklen_t fromlen = sizeof m_clientAddress;
        // MSG_TRUNC answers the datagram's real size, so a cut one is told.
        const ssize_t received =
            ::recvfrom(m_lfd, m_messagein.data(), m_messagein.size(), MSG_TRUNC | MSG_DONTWAIT,
                       reinterpret_cast<sockaddr *>(&m_clientAddress), &fromlen);
        if (received < 0) {
            // The socket may have been replaced since poll called it ready; MSG_DONTWAIT then
            // gives EAGAIN instead of blocking with the monitor held.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            report(QStringLiteral("QVOSCInterface recvfrom error"), 3);
            m_listening = false;
            return;
        }
        if (received == 0)
            continue;
        // The length is capped at what the buffer holds, while reportCutDatagram gets the full
        // size: a datagram 100 bytes too long gives BufferSize here and BufferSize + 100 there.
        m_messagelength = qint32(std::min<ssize_t>(received, BufferSize));
        reportCutDatagram(received);
        packetReceived();
    }
}

void QVOSCInterface::resetConnectionWithAddress(const QString &address, int port)
{
    const bool listening = m_listening;
    // Taking the monitor waits for a decode in progress to end; holding it keeps the socket
    // from being read while it is replaced.
    std::lock_guard monitor(m_lock);
    if (listening)
        m_pauseListening = true;
    std::lock_guard lock(m_stateLock);
    withdrawAnnouncement();
    // Without an open socket only the address and port are stored, and the next createListenSocket
    // uses them.
    const bool wasOpen = m_lfd > 0;
    if (wasOpen)
        closeListenSocket();
    m_ipAddress = address;
    m_ipPort = port;
    if (wasOpen)
        createListenSocket();
    if (listening)
        m_pauseListening = false;
}

// Each recvfrom overwrites m_clientAddress, so this names the sender of the latest datagram read,
// the one being decoded when called from its handler.
QString QVOSCInterface::senderAddress() const
{
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &m_clientAddress.sin_addr, dotted, sizeof dotted);
    return QString::fromLatin1(dotted);
}
