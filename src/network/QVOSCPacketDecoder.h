// Turns one OSC datagram into messages: OSC 1.0 with this link's departures ('t' is a double,
// a missing ',' is tolerated, bundle sizes and time tags are skipped, messages may follow each
// other outside a bundle, a tag is read only while four data bytes remain, unknown tags drop the
// message). Every fault is reported to the delegate, also those where the link's rules drop data.
// Works in place on one 4096-byte buffer and never reads past the datagram's length.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class QVOSCMessage;
class QVOSCInterfaceDelegate;

class QVOSCPacketDecoder
{
public:
    static constexpr int BufferSize = 4096;
    // What nextZeroLocation answers when there is no zero: beyond any datagram.
    static constexpr int NoZero = 4106;

    virtual ~QVOSCPacketDecoder() = default;

    QVOSCInterfaceDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVOSCInterfaceDelegate *delegate) { m_delegate = delegate; }
    bool printDiagnostics() const { return m_printDiagnostics; }
    void setPrintDiagnostics(bool on) { m_printDiagnostics = on; }

    // Copies a datagram into the receive buffer (its first BufferSize bytes) and decodes it.
    void receiveDatagram(const QByteArray &datagram);
    // Decodes the datagram in the receive buffer.
    void packetReceived();
    // Decodes the element at a position; the next element's position, or -1 to end.
    int processMessageAt(int position);
    // The first zero at or after position and before the datagram's end, else NoZero.
    int nextZeroLocation(int position) const;

    // Most significant byte first; the caller guarantees 4 (8) readable bytes.
    static qint32 decodeInt(const quint8 *bytes);
    static float decodeFloat(const quint8 *bytes);
    static double decodeDouble(const quint8 *bytes);

protected:
    // Says that a datagram of this real size did not fit the buffer, when it did not.
    void reportCutDatagram(qint64 size);
    // The byte dump of diagnostics, to the standard output.
    void printMessage() const;
    // The sender of the datagram in dotted form, for the dump.
    virtual QString senderAddress() const { return {}; }
    void report(const QString &text, int level);

    std::array<quint8, BufferSize> m_messagein{};
    qint32 m_messagelength = 0;

private:
    void deliver(const QVOSCMessage &message);
    // Tags between from and end left unread because the datagram's data ended.
    void reportUnreadTags(int from, int end);

    bool m_inBundle = false;
    bool m_printDiagnostics = false;
    QVOSCInterfaceDelegate *m_delegate = nullptr;
};
