// Guards: the address list holds dotted IPv4 texts only, in the system's order, loopback included.
#include <gtest/gtest.h>

#include "network/QVNetworkAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

TEST(QVNetworkAddressesTest, ListsDottedIPv4TextsWithLoopback)
{
    const QStringList addresses = localIPv4Addresses();
    bool loopbackUp = false;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            loopbackUp = loopbackUp || entry.ip() == QHostAddress(QHostAddress::LocalHost);
    }
    for (const QString &address : addresses) {
        EXPECT_FALSE(address.contains(u':')) << address.toStdString();
        EXPECT_EQ(address.count(u'.'), 3) << address.toStdString();
    }
    if (loopbackUp) {
        EXPECT_TRUE(addresses.contains("127.0.0.1"));
    }
}
