// Where the machine's interface addresses and the news of their changes come from: the system
// (getifaddrs and a netlink route socket) unless a test puts records and changes of its own in
// its place.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <sys/socket.h>

class QVIPv4AddressSource
{
public:
    // One interface-address record as getifaddrs gives it.
    struct Record {
        QString name;
        // The interface's IFF_* flags: IFF_BROADCAST or IFF_POINTOPOINT say what `other` holds.
        unsigned int flags = 0;
        std::optional<sockaddr_storage> address;
        // The broadcast or point-to-point destination address (ifa_ifu).
        std::optional<sockaddr_storage> other;

        // An IPv4 record from dotted texts; an empty `other` leaves it absent.
        static Record ipv4(const QString &name, unsigned int flags, const QString &address,
                           const QString &other = QString());
        // The dotted address; empty when it is not IPv4.
        QString ipv4Text() const;
        // The dotted broadcast or destination address; empty when the flags name neither or it
        // is not IPv4.
        QString broadcastText() const;
    };

    // The connection that tells of changes: its descriptor becomes readable when the system has
    // news, and readChanges takes what is pending without waiting.
    class ChangeStore
    {
    public:
        virtual ~ChangeStore() = default;
        virtual int descriptor() const = 0;
        // True when what was read tells of a change of the IPv4 configuration.
        virtual bool readChanges() = 0;
    };

    virtual ~QVIPv4AddressSource() = default;

    // The records in the system's order; none when they cannot be read.
    virtual std::optional<QList<Record>> interfaceAddressRecords() = 0;
    // 0 and the opened store, or an error code and no store.
    virtual int openChangeStore(std::unique_ptr<ChangeStore> &store) = 0;

    // The source the program reads: the system's, unless a test set another. Any thread.
    static std::shared_ptr<QVIPv4AddressSource> current();
    // Until the next test starts (or none is set again).
    static void setCurrentForTesting(std::shared_ptr<QVIPv4AddressSource> source);
};
