/*
 * Turns the interface records of the current address source into dotted texts, and moves integers
 * and IPv4 addresses to and from raw bytes. The look-ups read the records anew on every call and
 * keep nothing between calls, so two calls may see different configurations.
 */
#include "network/QVNetworkAddresses.h"

#include "network/QVIPv4AddressSource.h"

#include <cstring>

#include <arpa/inet.h>

bool isLoopbackIPv4Address(const QString &address)
{
    return address.startsWith(QLatin1String("127"));
}

QStringList localIPv4Addresses()
{
    QStringList addresses;
    const auto records = QVIPv4AddressSource::current()->interfaceAddressRecords();
    if (!records)
        return addresses;
    for (const QVIPv4AddressSource::Record &record : *records) {
        const QString text = record.ipv4Text();
        if (!text.isEmpty())
            addresses << text;
    }
    return addresses;
}

std::optional<QString> broadcastAddressForIPv4Address(const QString &address)
{
    const auto records = QVIPv4AddressSource::current()->interfaceAddressRecords();
    if (!records)
        return std::nullopt;
    for (const QVIPv4AddressSource::Record &record : *records) {
        // A record without an IPv4 address gives an empty text, which an empty query would
        // otherwise match.
        if (record.ipv4Text() != address || address.isEmpty())
            continue;
        const QString broadcast = record.broadcastText();
        // The first matching record decides, even when it has no broadcast text; later records
        // with the same address are not tried.
        return broadcast.isEmpty() ? std::nullopt : std::optional(broadcast);
    }
    return std::nullopt;
}

QString dottedIPv4Text(const sockaddr *address)
{
    if (!address || address->sa_family != AF_INET)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, socketAddressBytes(address), text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

// For 127, 0, 0, 1 the result is 0x0100007F, which a little-endian machine stores as 7F 00 00 01,
// the network order that sin_addr needs.
uint32_t ipv4AddressFromOctets(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24;
}

void writeBigEndian16(uint8_t *buffer, uint16_t value)
{
    buffer[0] = uint8_t(value >> 8);
    buffer[1] = uint8_t(value);
}

void writeLittleEndian16(uint8_t *buffer, uint16_t value)
{
    buffer[0] = uint8_t(value);
    buffer[1] = uint8_t(value >> 8);
}

// The shifts run 24, 16, 8, 0, so 0x0A0B0C0D is written as 0A 0B 0C 0D whatever the machine's own
// byte order.
void writeBigEndian32(uint8_t *buffer, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer[i] = uint8_t(value >> (24 - 8 * i));
}

void writeLittleEndian32(uint8_t *buffer, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer[i] = uint8_t(value >> (8 * i));
}

// The result points into the caller's structure and is valid only as long as that is.
const uint8_t *socketAddressBytes(const sockaddr *address)
{
    // sa_family is 16 bits here, not a length byte and a family byte: the fields say which.
    if (address->sa_family == AF_INET)
        return reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in *>(address)->sin_addr);
    return reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
}

bool equalIPv4SocketAddresses(sockaddr_in a, sockaddr_in b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

void copyIPv4AddressBytes(sockaddr_in address, uint8_t *buffer)
{
    std::memcpy(buffer, &address.sin_addr, 4);
}
