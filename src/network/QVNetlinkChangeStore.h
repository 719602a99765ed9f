// The system's change store on Linux: a netlink route socket that hears of every IPv4 address
// added or removed. It only listens to the kernel; it sends nothing and accepts no peers.
#pragma once

#include "network/QVIPv4AddressSource.h"

#include <cstddef>
#include <memory>

class QVNetlinkChangeStore : public QVIPv4AddressSource::ChangeStore
{
public:
    // 0 and the store, or the failed call's errno (1001 when that is 0) and no store.
    static int open(std::unique_ptr<QVIPv4AddressSource::ChangeStore> &store);
    ~QVNetlinkChangeStore() override;

    int descriptor() const override { return m_socket; }
    // Takes the pending datagrams without waiting, at most MaxDatagramsPerRead of them so that a
    // burst never holds the main thread; the rest wakes the next turn of the loop. Lost news
    // (a full socket buffer) counts as a change. Another receive error is logged once and keeps
    // what the caller has.
    bool readChanges() override;

    // Whether a datagram holds an IPv4 address added or removed. Messages are read only within
    // `length`; truncated, unknown and error messages are skipped. `data` is 4-byte aligned.
    static bool datagramTellsOfIPv4Change(const void *data, std::size_t length);

    static constexpr int MaxDatagramsPerRead = 64;

private:
    explicit QVNetlinkChangeStore(int socket) : m_socket(socket) {}

    int m_socket = -1;
    bool m_errorLogged = false;
};
