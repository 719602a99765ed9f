// The settings of a DMX-over-Ethernet link in both directions: Art-Net Port-Addresses (a 7-bit
// Net, a 4-bit Sub-Net and a 4-bit Universe) and sACN universes with a priority, the bind and
// target addresses, and the address bytes of successive pages of universes. It owns no socket
// and nothing stores it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Plain values with no range checks: the whole-value setters store what they are given, while the
// field setters mask their part and leave the other fields of the Port-Address alone. Input and
// output settings are separate members, so changing one direction leaves the other as it was.
class QVDMXEthernetConfig
{
public:
    // Each call returns a new configuration with the defaults below, by value; changing it affects
    // no other holder.
    static QVDMXEthernetConfig dmxEthernetConfig() { return {}; }

    // Port-Address fields; the field values are bytes.
    static int portAddress2NetSw(int portAddress) { return (portAddress >> 8) & 0x7F; }
    // The low byte with Sub-Net and Universe is kept and the Net replaced: Net 0x12 on 0x0034
    // gives 0x1234. Masking the Net to 7 bits keeps bit 15 clear.
    static int setNetSw(quint8 net, int portAddress) { return ((net & 0x7F) << 8) | (portAddress & 0xFF); }
    static int portAddress2SubSw(int portAddress) { return (portAddress & 0xF0) >> 4; }
    // The mask clears bits 4 to 7 before the new nibble goes in: Sub-Net 5 on 0x1234 gives 0x1254.
    // Without it the old and new bits would mix.
    static int setSubSw(quint8 sub, int portAddress) { return (portAddress & 0x7F0F) | ((sub & 0x0F) << 4); }
    static int portAddress2Univ(int portAddress) { return portAddress & 0x0F; }
    // Replaces the lowest nibble: Universe 0x0A on 0x1234 gives 0x123A.
    static int setUniv(quint8 universe, int portAddress) { return (portAddress & 0x7FF0) | (universe & 0x0F); }

    int artInPortAddress() const { return m_artInPortAddress; }
    void setArtInPortAddress(int value) { m_artInPortAddress = value; }
    int sacnInUniverse() const { return m_sacnInUniverse; }
    void setSacnInUniverse(int value) { m_sacnInUniverse = value; }
    int inprotocol() const { return m_inprotocol; }
    void setInprotocol(int value) { m_inprotocol = value; }
    int artOutPortAddress() const { return m_artOutPortAddress; }
    void setArtOutPortAddress(int value) { m_artOutPortAddress = value; }
    int sacnOutUniverse() const { return m_sacnOutUniverse; }
    void setSacnOutUniverse(int value) { m_sacnOutUniverse = value; }
    int outprotocol() const { return m_outprotocol; }
    void setOutprotocol(int value) { m_outprotocol = value; }
    qint64 acnPriority() const { return m_acnPriority; }
    void setAcnPriority(qint64 value) { m_acnPriority = value; }
    bool sendToTarget() const { return m_sendToTarget; }
    void setSendToTarget(bool on) { m_sendToTarget = on; }
    bool setTargetToBroadcast() const { return m_setTargetToBroadcast; }
    void setSetTargetToBroadcast(bool on) { m_setTargetToBroadcast = on; }
    bool useAnyInADDR() const { return m_useAnyInADDR; }
    void setUseAnyInADDR(bool on) { m_useAnyInADDR = on; }
    const std::optional<QString> &artnetBindAddress() const { return m_artnetBindAddress; }
    void setArtnetBindAddress(const std::optional<QString> &value) { m_artnetBindAddress = value; }
    const std::optional<QString> &sacnBindAddress() const { return m_sacnBindAddress; }
    void setSacnBindAddress(const std::optional<QString> &value) { m_sacnBindAddress = value; }
    const std::optional<QString> &targetAddress() const { return m_targetAddress; }
    void setTargetAddress(const std::optional<QString> &value) { m_targetAddress = value; }
    const QString &shortName() const { return m_shortName; }
    void setShortName(const QString &value) { m_shortName = value; }
    int singleUniverse() const { return m_singleUniverse; }
    void setSingleUniverse(int value) { m_singleUniverse = value; }

    int artNetInNetSw() const { return portAddress2NetSw(m_artInPortAddress); }
    // The cast to a byte and the mask in setNetSw wrap a value that is too large instead of
    // refusing it: 200 is stored as 72.
    void setArtNetInNetSw(int net) { m_artInPortAddress = setNetSw(quint8(net), m_artInPortAddress); }
    int artNetInSubSw() const { return portAddress2SubSw(m_artInPortAddress); }
    // Wraps to 4 bits, so 17 is stored as Sub-Net 1.
    void setArtNetInSubNetSw(int sub) { m_artInPortAddress = setSubSw(quint8(sub), m_artInPortAddress); }
    int artNetInUniv() const { return portAddress2Univ(m_artInPortAddress); }
    void setArtNetInUniv(int universe) { m_artInPortAddress = setUniv(quint8(universe), m_artInPortAddress); }
    int artNetOutNetSw() const { return portAddress2NetSw(m_artOutPortAddress); }
    void setArtNetOutNetSw(int net) { m_artOutPortAddress = setNetSw(quint8(net), m_artOutPortAddress); }
    int artNetOutSubSw() const { return portAddress2SubSw(m_artOutPortAddress); }
    void setArtNetOutSubNetSw(int sub) { m_artOutPortAddress = setSubSw(quint8(sub), m_artOutPortAddress); }
    int artNetOutUniv() const { return portAddress2Univ(m_artOutPortAddress); }
    void setArtNetOutUniv(int universe) { m_artOutPortAddress = setUniv(quint8(universe), m_artOutPortAddress); }

    // Pages of universes, counted from the configured one.
    int artNetInUnivForPage(quint8 page) const { return univForPage(m_artInPortAddress, page); }
    int artNetOutUnivForPage(quint8 page) const { return univForPage(m_artOutPortAddress, page); }
    // Pages move the Universe alone and never carry into the Sub-Net: 0x2E on page 3 gives 0x22.
    // The high byte is therefore the same for every page, which is why its getter takes none.
    int artNetInLowBytePortAddressForPage(quint8 page) const { return lowByteForPage(m_artInPortAddress, page); }
    int artNetOutLowBytePortAddressForPage(quint8 page) const { return lowByteForPage(m_artOutPortAddress, page); }
    int artNetInHighBytePortAddress() const { return (m_artInPortAddress >> 8) & 0xFF; }
    int artNetOutHighBytePortAddress() const { return (m_artOutPortAddress >> 8) & 0xFF; }
    // The page is added before the split, so a carry reaches the high byte: universe 255 on page 1
    // is 256, high byte 1 and low byte 0. Both bytes must be taken for the same page.
    int sacnInHighByteUniverseForPage(quint8 page) const { return ((m_sacnInUniverse + page) >> 8) & 0xFF; }
    int sacnOutHighByteUniverseForPage(quint8 page) const { return ((m_sacnOutUniverse + page) >> 8) & 0xFF; }
    int sacnInLowByteUniverseForPage(quint8 page) const { return (m_sacnInUniverse + page) & 0xFF; }
    int sacnOutLowByteUniverseForPage(quint8 page) const { return (m_sacnOutUniverse + page) & 0xFF; }

    // Bind addresses, in network byte order; 0 is every local address.
    const std::optional<QString> &preferredAddressForArtNet() const { return m_artnetBindAddress; }
    // Constant, whatever Art-Net address is stored; that one is handed out as text by
    // preferredAddressForArtNet.
    static quint32 bindAddressForArtNet() { return 0; }
    // Also 0 for a text that is no dotted IPv4 address.
    quint32 bindAddressForSACN() const;

private:
    static int univForPage(int portAddress, quint8 page);
    // The Sub-Net nibble stays in place and the result of univForPage, at most 15, fills the lower
    // one, so the two cannot overlap.
    static int lowByteForPage(int portAddress, quint8 page) { return (portAddress & 0xF0) | univForPage(portAddress, page); }

    int m_artInPortAddress = 0;
    // sACN numbers its universes from 1, unlike the Art-Net Port-Address, where 0 is valid.
    int m_sacnInUniverse = 1;
    int m_inprotocol = 0;
    int m_artOutPortAddress = 0;
    int m_sacnOutUniverse = 1;
    int m_outprotocol = 0;
    // The usual sACN priority, halfway through the protocol's range of 0 to 200.
    qint64 m_acnPriority = 100;
    bool m_sendToTarget = false;
    bool m_setTargetToBroadcast = false;
    // While this is on, bindAddressForSACN gives 0 even when an address is stored; a particular
    // address needs this off and m_sacnBindAddress set.
    bool m_useAnyInADDR = true;
    std::optional<QString> m_artnetBindAddress;
    std::optional<QString> m_sacnBindAddress;
    std::optional<QString> m_targetAddress;
    QString m_shortName = QStringLiteral("QVDMXEthernet");
    int m_singleUniverse = 0;
};
