/*
 * Works out the Universe nibble for a later page and the numeric sACN bind address.
 */
#include "network/QVDMXEthernetConfig.h"

#include <arpa/inet.h>

int QVDMXEthernetConfig::univForPage(int portAddress, quint8 page)
{
    // Past 15 the count starts again at 1, not 0.
    int universe = (page + portAddress2Univ(portAddress)) % 256;
    // Universe 14 on page 3 gives 17, and 17 - 15 = 2.
    if (universe > 15)
        universe -= 15;
    return universe & 0x0F;
}

quint32 QVDMXEthernetConfig::bindAddressForSACN() const
{
    if (m_useAnyInADDR || !m_sacnBindAddress || m_sacnBindAddress->isEmpty())
        return 0;
    in_addr address{};
    if (::inet_pton(AF_INET, m_sacnBindAddress->toLatin1().constData(), &address) != 1)
        return 0;
    return address.s_addr;
}
