/*
 * Reads the machine's interface addresses into records that own their data and turns them into
 * dotted text. Callers get the source from current(), which prefers one set by a test over the
 * system's. The choice sits behind a mutex, since any thread may ask.
 */
#include "network/QVIPv4AddressSource.h"

#include "network/QVNetlinkChangeStore.h"
#include "network/QVNetworkAddresses.h"
#include "platform/SharedState.h"

#include <cstring>
#include <mutex>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace
{

// Only as many bytes as the family's own address type: the system's records hold no more.
std::optional<sockaddr_storage> copied(const sockaddr *address)
{
    if (!address)
        return std::nullopt;
    sockaddr_storage copy{};
    // Other families get the size of a plain sockaddr; a longer address is cut there.
    std::size_t size = sizeof(sockaddr);
    if (address->sa_family == AF_INET)
        size = sizeof(sockaddr_in);
    else if (address->sa_family == AF_INET6)
        size = sizeof(sockaddr_in6);
    std::memcpy(&copy, address, size);
    return copy;
}

std::optional<sockaddr_storage> ipv4SocketAddress(const QString &dotted)
{
    sockaddr_storage storage{};
    auto *address = reinterpret_cast<sockaddr_in *>(&storage);
    address->sin_family = AF_INET;
    // inet_pton gives 1 for a valid dotted address; an empty or malformed text leaves the record's
    // address absent.
    if (dotted.isEmpty() || inet_pton(AF_INET, dotted.toLatin1().constData(), &address->sin_addr) != 1)
        return std::nullopt;
    return storage;
}

class SystemSource : public QVIPv4AddressSource
{
public:
    std::optional<QList<Record>> interfaceAddressRecords() override
    {
        ifaddrs *list = nullptr;
        if (getifaddrs(&list) != 0)
            return std::nullopt;
        QList<Record> records;
        for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
            // Everything is copied, because freeifaddrs below releases the memory the entries
            // point to. An interface without an address still gets a record.
            records.append(Record{QString::fromLocal8Bit(entry->ifa_name), entry->ifa_flags,
                                  copied(entry->ifa_addr), copied(entry->ifa_ifu.ifu_broadaddr)});
        }
        freeifaddrs(list);
        return records;
    }
    int openChangeStore(std::unique_ptr<ChangeStore> &store) override
    {
        return QVNetlinkChangeStore::open(store);
    }
};

struct CurrentSource {
    std::mutex mutex;
    std::shared_ptr<QVIPv4AddressSource> injected;
};

CurrentSource &currentSource()
{
    static CurrentSource source;
    return source;
}

} // namespace

QVIPv4AddressSource::Record QVIPv4AddressSource::Record::ipv4(const QString &name, unsigned int flags,
                                                              const QString &address, const QString &other)
{
    return Record{name, flags, ipv4SocketAddress(address), ipv4SocketAddress(other)};
}

QString QVIPv4AddressSource::Record::ipv4Text() const
{
    return address ? dottedIPv4Text(reinterpret_cast<const sockaddr *>(&*address)) : QString();
}

QString QVIPv4AddressSource::Record::broadcastText() const
{
    // The system keeps both kinds of address in one union, and the flags tell whether it holds
    // either.
    if (!other || !(flags & (IFF_BROADCAST | IFF_POINTOPOINT)))
        return QString();
    return dottedIPv4Text(reinterpret_cast<const sockaddr *>(&*other));
}

std::shared_ptr<QVIPv4AddressSource> QVIPv4AddressSource::current()
{
    static const auto system = std::make_shared<SystemSource>();
    CurrentSource &source = currentSource();
    std::lock_guard<std::mutex> lock(source.mutex);
    // The caller shares ownership, so a source in use outlives its replacement.
    return source.injected ? source.injected : system;
}

void QVIPv4AddressSource::setCurrentForTesting(std::shared_ptr<QVIPv4AddressSource> injected)
{
    CurrentSource &source = currentSource();
    // Noted before the move below, which leaves the pointer null.
    const bool set = injected != nullptr;
    {
        std::lock_guard<std::mutex> lock(source.mutex);
        source.injected = std::move(injected);
    }
    // Done after the lock is released: the registered reset calls this method again, and the mutex
    // is not recursive.
    if (set)
        SharedState::addReset(&source, [] { setCurrentForTesting(nullptr); });
    else
        SharedState::removeReset(&source);
}
