// The machine's own network addresses, as the sharing server announces them and the preferences
// offer them, and the small byte-level helpers of IPv4 socket addresses.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include <netinet/in.h>
#include <sys/socket.h>

// The dotted IPv4 address texts of every interface-address record, in the order the system
// lists them (getifaddrs), loopback included, duplicates kept; empty when the records cannot be
// read. Any thread.
QStringList localIPv4Addresses();
// An address of the loopback net (127.x.x.x), which no peer can reach.
bool isLoopbackIPv4Address(const QString &address);

// The dotted broadcast (or point-to-point destination) address of the first interface record
// whose IPv4 address is the given one; none when no record has it, or that record has neither.
std::optional<QString> broadcastAddressForIPv4Address(const QString &address);

// The dotted text of an IPv4 socket address; empty for any other family.
QString dottedIPv4Text(const sockaddr *address);

// a + b·2⁸ + c·2¹⁶ + d·2²⁴: a is the first byte in memory on a little-endian machine.
uint32_t ipv4AddressFromOctets(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
void writeBigEndian16(uint8_t *buffer, uint16_t value);
void writeLittleEndian16(uint8_t *buffer, uint16_t value);
void writeBigEndian32(uint8_t *buffer, uint32_t value);
void writeLittleEndian32(uint8_t *buffer, uint32_t value);
// The address bytes inside a socket address: those of an IPv4 address for AF_INET, else those of
// an IPv6 one. The family is read from the socket address's own field.
const uint8_t *socketAddressBytes(const sockaddr *address);
// Family, port and address equal; the zero fill does not count.
bool equalIPv4SocketAddresses(sockaddr_in a, sockaddr_in b);
// The four address bytes, in network order, into buffer[0..3].
void copyIPv4AddressBytes(sockaddr_in address, uint8_t *buffer);
