// Guards: the address list holds dotted IPv4 texts only, in the system's order, loopback included
// and duplicates kept, and is empty when the records cannot be read; the byte helpers put bytes
// where the wire formats want them and read socket addresses by their own fields.
#include <gtest/gtest.h>

#include "FakeIPv4AddressSource.h"

#include "network/QVNetworkAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <array>
#include <cstring>

#include <arpa/inet.h>
#include <net/if.h>

namespace
{

using Record = QVIPv4AddressSource::Record;

// The storage is zeroed first, so the port and scope stay 0. Text that does not parse gives
// nullopt, which a Record takes as "no address" in its optional field; a typing slip in a literal
// would therefore turn an IPv6 record into an empty one without any error.
std::optional<sockaddr_storage> ipv6(const char *text)
{
    sockaddr_storage storage{};
    auto *address = reinterpret_cast<sockaddr_in6 *>(&storage);
    address->sin6_family = AF_INET6;
    if (inet_pton(AF_INET6, text, &address->sin6_addr) != 1)
        return std::nullopt;
    return storage;
}

// Builds the address with its port in network order. Zeroing the whole structure also clears
// sin_zero, which the comparison test needs: its second copy differs from this one in that padding
// alone.
sockaddr_in ipv4(const char *text, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

} // namespace

TEST(QVNetworkAddressesTest, ListsDottedIPv4TextsWithLoopback)
{
    const QStringList addresses = localIPv4Addresses();
    bool loopbackUp = false;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            loopbackUp = loopbackUp || entry.ip() == QHostAddress(QHostAddress::LocalHost);
    }
    for (const QString &address : addresses) {
        // A colon would betray an IPv6 text, and three dots make four parts. The loop passes on an
        // empty list, so a machine without addresses does not fail here.
        EXPECT_FALSE(address.contains(u':')) << address.toStdString();
        EXPECT_EQ(address.count(u'.'), 3) << address.toStdString();
    }
    if (loopbackUp) {
        EXPECT_TRUE(addresses.contains("127.0.0.1"));
    }
}

TEST(QVNetworkAddressesTest, ListsTheIPv4RecordsInOrderAndNothingWhenUnreadable)
{
    auto source = std::make_shared<FakeIPv4AddressSource>();
    QVIPv4AddressSource::setCurrentForTesting(source);
    // A link-layer record as the system gives one per interface: its address is present but of the
    // packet family. It must be passed over by family, not by a missing address.
    Record link{"eth0", IFF_UP | IFF_BROADCAST, std::nullopt, std::nullopt};
    sockaddr_storage packet{};
    packet.ss_family = AF_PACKET;
    link.address = packet;
    // Six records, of which three are IPv4. The link record, the IPv6 one and the one with no
    // address drop out, while the alias eth0:1 repeats the address of eth0 and must be kept.
    source->records = QList<Record>{
        Record::ipv4("lo", IFF_UP | IFF_LOOPBACK, "127.0.0.1"),
        link,
        Record{"eth0", IFF_UP, ipv6("fe80::1"), std::nullopt},
        Record{"eth1", IFF_UP, std::nullopt, std::nullopt},
        Record::ipv4("eth0", IFF_UP | IFF_BROADCAST, "192.168.1.20", "192.168.1.255"),
        Record::ipv4("eth0:1", IFF_UP | IFF_BROADCAST, "192.168.1.20", "192.168.1.255"),
    };
    EXPECT_EQ(localIPv4Addresses(), (QStringList{"127.0.0.1", "192.168.1.20", "192.168.1.20"}));
    EXPECT_EQ(broadcastAddressForIPv4Address("192.168.1.20"), "192.168.1.255");
    EXPECT_EQ(broadcastAddressForIPv4Address("127.0.0.1"), std::nullopt);
    EXPECT_EQ(broadcastAddressForIPv4Address("10.0.0.1"), std::nullopt);

    // nullopt stands for records that could not be read, as opposed to a list that was read and is
    // empty.
    source->records = std::nullopt;
    EXPECT_TRUE(localIPv4Addresses().isEmpty());
    EXPECT_EQ(broadcastAddressForIPv4Address("192.168.1.20"), std::nullopt);
}

TEST(QVNetworkAddressesTest, ByteHelpersWriteAndReadTheWireOrder)
{
    // The first octet goes into the lowest byte: 1, 2, 3, 4 give 0x04030201, which a little-endian
    // machine stores as 01 02 03 04, the network order.
    EXPECT_EQ(ipv4AddressFromOctets(1, 2, 3, 4), 0x04030201u);
    // 128 as the last octet sets the top bit, so the result has to stay unsigned.
    EXPECT_EQ(ipv4AddressFromOctets(255, 0, 0, 128), 0x800000FFu);

    struct Case {
        const char *name;
        void (*write)(uint8_t *);
        std::array<uint8_t, 4> expected;
        // Bytes of expected that count; the 16-bit cases fill two and leave the others 0,
        // uncompared.
        int size;
    };
    const Case cases[] = {
        {"big-endian 16", [](uint8_t *b) { writeBigEndian16(b, 0x1234); }, {0x12, 0x34}, 2},
        {"little-endian 16", [](uint8_t *b) { writeLittleEndian16(b, 0x1234); }, {0x34, 0x12}, 2},
        {"big-endian 32", [](uint8_t *b) { writeBigEndian32(b, 0x12345678); }, {0x12, 0x34, 0x56, 0x78}, 4},
        {"little-endian 32",
         [](uint8_t *b) { writeLittleEndian32(b, 0x12345678); },
         {0x78, 0x56, 0x34, 0x12},
         4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than the widest value and filled with a marker, so a write that runs over shows:
        // four marker bytes remain after a 16-bit value, two after a 32-bit one.
        std::array<uint8_t, 6> buffer;
        buffer.fill(0xEE);
        c.write(buffer.data());
        for (int i = 0; i < c.size; ++i)
            EXPECT_EQ(buffer[i], c.expected[i]) << i;
        // Nothing past the value is touched.
        for (int i = c.size; i < 6; ++i)
            EXPECT_EQ(buffer[i], 0xEE) << i;
    }
}

TEST(QVNetworkAddressesTest, SocketAddressesAreReadByTheirOwnFields)
{
    // The family is 16 bits wide on Linux: a reading of one byte of it would take an IPv4
    // address for an IPv6 one and hand out the wrong bytes.
    sockaddr_in four = ipv4("192.168.1.20", 80);
    const uint8_t *bytes = socketAddressBytes(reinterpret_cast<const sockaddr *>(&four));
    EXPECT_EQ(std::memcmp(bytes, "\xC0\xA8\x01\x14", 4), 0);
    EXPECT_EQ(dottedIPv4Text(reinterpret_cast<const sockaddr *>(&four)), "192.168.1.20");

    const sockaddr_storage six = *ipv6("2001:db8::7");
    bytes = socketAddressBytes(reinterpret_cast<const sockaddr *>(&six));
    EXPECT_EQ(std::memcmp(bytes, "\x20\x01\x0d\xb8", 4), 0);
    // The last of the sixteen bytes holds the 7 of "::7", so the pointer reaches the whole IPv6
    // address and not just its first four bytes.
    EXPECT_EQ(bytes[15], 7);
    EXPECT_EQ(dottedIPv4Text(reinterpret_cast<const sockaddr *>(&six)), "");

    // The fifth byte is a guard: the copy must write four bytes and leave 0xEE in place.
    uint8_t copied[5] = {0, 0, 0, 0, 0xEE};
    copyIPv4AddressBytes(four, copied);
    EXPECT_EQ(std::memcmp(copied, "\xC0\xA8\x01\x14\xEE", 5), 0);

    // Same family, port and address, but other padding. A memcmp of the whole structures would
    // call the two different.
    sockaddr_in filled = four;
    std::memset(filled.sin_zero, 0x5A, sizeof filled.sin_zero);
    EXPECT_TRUE(equalIPv4SocketAddresses(four, filled));
    EXPECT_FALSE(equalIPv4SocketAddresses(four, ipv4("192.168.1.20", 81)));
    EXPECT_FALSE(equalIPv4SocketAddresses(four, ipv4("192.168.1.21", 80)));
    // Port and address bytes still agree here, so the family alone has to make the two unequal.
    sockaddr_in otherFamily = four;
    otherFamily.sin_family = AF_INET6;
    EXPECT_FALSE(equalIPv4SocketAddresses(four, otherFamily));
}
