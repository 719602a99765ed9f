/*
 * Subscribes a netlink socket to the kernel's IPv4 address news and boils each pending datagram
 * down to one answer: did an address come or go. open makes the socket and hands it to the store,
 * which owns and closes it; readChanges then drains it and passes kernel datagrams to
 * datagramTellsOfIPv4Change. The content of a change is not kept, so a caller told of one has to
 * read the addresses afresh.
 */
#include "network/QVNetlinkChangeStore.h"

#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Callers set errno to 0 before the system call, so an older error is not reported; 1001 keeps a
// failure from being returned as 0, which means success.
int lastError()
{
    return errno != 0 ? errno : 1001;
}

} // namespace

int QVNetlinkChangeStore::open(std::unique_ptr<QVIPv4AddressSource::ChangeStore> &store)
{
    store.reset();
    errno = 0;
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (socket < 0)
        return lastError();
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_IPV4_IFADDR;
    errno = 0;
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // Saved before close, which may change errno itself.
        const int error = lastError();
        ::close(socket);
        return error;
    }
    store.reset(new QVNetlinkChangeStore(socket));
    return 0;
}

QVNetlinkChangeStore::~QVNetlinkChangeStore()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool QVNetlinkChangeStore::readChanges()
{
    bool changed = false;
    // Aligned because the message headers are read in place from this buffer.
    alignas(nlmsghdr) char buffer[16384];
    for (int i = 0; i < MaxDatagramsPerRead; ++i) {
        sockaddr_nl from{};
        iovec part{buffer, sizeof buffer};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(m_socket, &message, MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == ENOBUFS) {
                // The kernel dropped news for us: only a fresh read is sure to be right.
                changed = true;
                continue;
            }
            if (!m_errorLogged) {
                m_errorLogged = true;
                qWarning().noquote() << "Network address watcher: receive failed:" << std::strerror(errno);
            }
            break;
        }
        if (received == 0)
            break;
        // Only the kernel speaks for the configuration.
        if (message.msg_namelen != sizeof from || from.nl_pid != 0)
            continue;
        // Combined with the earlier result, so a later datagram without address news does not
        // clear a change already found.
        changed = datagramTellsOfIPv4Change(buffer, std::size_t(received)) || changed;
    }
    return changed;
}

bool QVNetlinkChangeStore::datagramTellsOfIPv4Change(const void *data, std::size_t length)
{
    // A signed length, as the netlink macros expect, so a last short step cannot wrap around.
    int remaining = int(std::min<std::size_t>(length, INT_MAX));
    // NLMSG_NEXT subtracts the length rounded up to 4: with a last message of 70 bytes, remaining
    // goes from 70 to -2 and NLMSG_OK ends the loop.
    for (auto *header = static_cast<const nlmsghdr *>(data); NLMSG_OK(header, remaining);
         header = NLMSG_NEXT(header, remaining)) {
        if (header->nlmsg_type != RTM_NEWADDR && header->nlmsg_type != RTM_DELADDR)
            continue;
        // A header of 16 bytes and an ifaddrmsg of 8 need at least 24; a shorter message would
        // have its family read from beyond its end.
        if (header->nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg)))
            continue;
        ifaddrmsg address;
        std::memcpy(&address, NLMSG_DATA(header), sizeof address);
        if (address.ifa_family == AF_INET)
            return true;
    }
    return false;
}
