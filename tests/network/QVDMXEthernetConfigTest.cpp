/*
 * Checks the arithmetic of QVDMXEthernetConfig without opening a socket. The first test packs and
 * unpacks the net, sub-net and universe fields of a 15-bit Art-Net port address, the second moves
 * universes on by page number, and the third reads defaults and bind addresses. Each test builds
 * its own config, so no setting carries over.
 */
#include "network/QVDMXEthernetConfig.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

TEST(DMXEthernetConfig, PortAddressFields)
{
    using C = QVDMXEthernetConfig;
    // Only the low seven bits of the net count: 0x85 gives 5, which replaces the 0x01 and leaves
    // 0x23 alone.
    EXPECT_EQ(C::setNetSw(0x85, 0x0123), 0x0523);
    EXPECT_EQ(C::setSubSw(0x0A, 0x0523), 0x05A3);
    EXPECT_EQ(C::setUniv(0x1C, 0x05A3), 0x05AC);
    EXPECT_EQ(C::portAddress2NetSw(0x7FFF), 127);
    EXPECT_EQ(C::portAddress2SubSw(0x7FFF), 15);
    EXPECT_EQ(C::portAddress2Univ(0x7FFF), 15);

    C config;
    config.setArtNetOutNetSw(0x185); // only the low byte counts
    config.setArtNetOutSubNetSw(3);
    config.setArtNetOutUniv(9);
    EXPECT_EQ(config.artOutPortAddress(), 0x0539);
    EXPECT_EQ(config.artNetOutHighBytePortAddress(), 0x05);
    EXPECT_EQ(config.artInPortAddress(), 0);
}

TEST(DMXEthernetConfig, PagesOfUniverses)
{
    struct Case {
        int universeField;
        quint8 page;
        int universe;
    };
    // A sum past 15 does not simply wrap to its low four bits: 14 + 2 = 16 gives 1, and 0 + 31
    // gives 0.
    for (const Case &c : {Case{14, 1, 15}, Case{14, 2, 1}, Case{0, 16, 1}, Case{0, 31, 0}, Case{15, 255, 14}}) {
        QVDMXEthernetConfig config;
        config.setArtInPortAddress(0x0520 | c.universeField);
        EXPECT_EQ(config.artNetInUnivForPage(c.page), c.universe) << c.universeField << " page " << int(c.page);
        EXPECT_EQ(config.artNetInLowBytePortAddressForPage(c.page), 0x20 | c.universe);
        EXPECT_EQ(config.artNetOutUnivForPage(c.page), QVDMXEthernetConfig().artNetInUnivForPage(c.page));
    }
    QVDMXEthernetConfig config;
    // The default universe 1 plus page 255 is 256, or 0x0100, so the carry must reach the high
    // byte.
    EXPECT_EQ(config.sacnInHighByteUniverseForPage(255), 1);
    EXPECT_EQ(config.sacnInLowByteUniverseForPage(255), 0);
    config.setSacnOutUniverse(63999);
    EXPECT_EQ(config.sacnOutHighByteUniverseForPage(1), 0xFA);
    EXPECT_EQ(config.sacnOutLowByteUniverseForPage(1), 0x00);
}

TEST(DMXEthernetConfig, DefaultsAndBindAddresses)
{
    QVDMXEthernetConfig config = QVDMXEthernetConfig::dmxEthernetConfig();
    EXPECT_EQ(config.sacnInUniverse(), 1);
    EXPECT_EQ(config.acnPriority(), 100);
    EXPECT_EQ(config.shortName(), "QVDMXEthernet");
    EXPECT_TRUE(config.useAnyInADDR());
    EXPECT_EQ(config.preferredAddressForArtNet(), std::nullopt);
    EXPECT_EQ(QVDMXEthernetConfig::bindAddressForArtNet(), 0u);

    config.setSacnBindAddress(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(config.bindAddressForSACN(), 0u);
    config.setUseAnyInADDR(false);
    EXPECT_EQ(config.bindAddressForSACN(), htonl(0x0A000009));
    // Not an address: every local address, not whatever the conversion left.
    for (const char *text : {"", "10.0.0", "ten.0.0.9", "10.0.0.256"}) {
        // The any-address flag is off by now, so the 0 comes from the text being refused.
        config.setSacnBindAddress(QString::fromLatin1(text));
        EXPECT_EQ(config.bindAddressForSACN(), 0u) << text;
    }
    config.setSacnBindAddress(std::nullopt);
    EXPECT_EQ(config.bindAddressForSACN(), 0u);
}
