/*
 * Walks through one datagram in the receive buffer and hands its messages and faults to the
 * delegate, within the same call. receiveDatagram fills the buffer and its length, then
 * packetReceived calls processMessageAt until a position reaches the end or is -1. Positions are
 * byte offsets from the datagram's start, and m_inBundle tells each step whether a size field
 * comes before the address. Buffer, length and bundle flag are shared by all steps, so one
 * datagram must be finished before the next is loaded.
 */
#include "network/QVOSCPacketDecoder.h"

#include "network/QVOSCInterface.h"
#include "network/QVOSCMessage.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

quint32 bigEndian32(const quint8 *bytes)
{
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

// A tag for a report: the character when printable, else its code.
QString tagText(char code)
{
    // Unsigned, so that codes from 0x80 up don't compare as negative where char is signed. A space
    // is shown as 0x20, since it would be hard to see in a report.
    const auto byte = quint8(code);
    if (byte > 0x20 && byte < 0x7f)
        return QStringLiteral("'%1'").arg(QLatin1Char(code));
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

// Keeps the bit pattern, so FF FF FF FE gives -2.
qint32 QVOSCPacketDecoder::decodeInt(const quint8 *bytes)
{
    return std::bit_cast<qint32>(bigEndian32(bytes));
}

float QVOSCPacketDecoder::decodeFloat(const quint8 *bytes)
{
    return std::bit_cast<float>(bigEndian32(bytes));
}

// The first four bytes are the high half: 3F F0 followed by six zero bytes gives 1.0.
double QVOSCPacketDecoder::decodeDouble(const quint8 *bytes)
{
    return std::bit_cast<double>(quint64(bigEndian32(bytes)) << 32 | bigEndian32(bytes + 4));
}

void QVOSCPacketDecoder::packetReceived()
{
    // The flag belongs to one datagram; left set, it would make the next one skip four bytes
    // before its address.
    m_inBundle = false;
    int position = 0;
    // Ends because an answer is either -1 or lies beyond the position given. An empty datagram
    // runs no step and reports nothing.
    while (position >= 0 && position < m_messagelength)
        position = processMessageAt(position);
}

int QVOSCPacketDecoder::nextZeroLocation(int position) const
{
    // Searches only up to the datagram's length, as bytes behind it may be left from an earlier,
    // longer one.
    for (int i = std::max(position, 0); i < m_messagelength; ++i)
        if (m_messagein[size_t(i)] == 0)
            return i;
    return NoZero;
}

void QVOSCPacketDecoder::report(const QString &text, int level)
{
    if (m_delegate)
        m_delegate->oscInterfaceError(text, level);
}

// The range may start at the ',' itself, which is no tag and is skipped; an empty range reports
// nothing.
void QVOSCPacketDecoder::reportUnreadTags(int from, int end)
{
    if (from < end && m_messagein[size_t(from)] == ',')
        ++from;
    if (from >= end)
        return;
    // Long runs of tags are shortened: the report says what happened, not every tag.
    constexpr int Shown = 16;
    // With 20 unread tags the first 16 appear, followed by "..."; unprintable ones show as '?'.
    QString tags;
    for (int i = from; i < std::min(end, from + Shown); ++i) {
        const quint8 byte = m_messagein[size_t(i)];
        tags += QLatin1Char(byte > 0x20 && byte < 0x7f ? char(byte) : '?');
    }
    if (end - from > Shown)
        tags += QStringLiteral("...");
    report(QStringLiteral("OSC argument error: no data left for type tags \"%1\" (not read)").arg(tags), 0);
}

void QVOSCPacketDecoder::receiveDatagram(const QByteArray &datagram)
{
    m_messagelength = qint32(std::min<qsizetype>(datagram.size(), BufferSize));
    if (m_messagelength > 0)
        std::memcpy(m_messagein.data(), datagram.constData(), size_t(m_messagelength));
    // Reported before decoding, so the delegate hears of the cut ahead of any messages or faults
    // it leads to.
    reportCutDatagram(datagram.size());
    packetReceived();
}

void QVOSCPacketDecoder::reportCutDatagram(qint64 size)
{
    if (size > BufferSize)
        report(QStringLiteral("OSC Warning: datagram of %1 bytes cut to its first %2.").arg(size).arg(BufferSize), 2);
}

// The diagnostic line goes out before the message, so it precedes whatever the delegate does with
// it.
void QVOSCPacketDecoder::deliver(const QVOSCMessage &message)
{
    if (m_printDiagnostics)
        report(QStringLiteral("OSC Received-> %1").arg(message.addressPatternString()), 0);
    if (m_delegate)
        m_delegate->oscMessageReceived(message);
}

// Offsets stay multiples of four from position 0 on. For "/a", ",i" and one integer (12 bytes): z
// = 2, tags at t = 4, their zero at z2 = 6, data at d = 8; after the integer d = 12, which is
// returned and ends the walk.
int QVOSCPacketDecoder::processMessageAt(int position)
{
    const int length = m_messagelength;
    const quint8 *bytes = m_messagein.data();
    // A bundle element's size field is skipped: boundaries follow from decoding.
    const int s = m_inBundle ? position + 4 : position;
    const int z = nextZeroLocation(s);
    // NoZero fails this test as well, since no length exceeds 4096. Passing it puts t, at most z +
    // 4, inside the datagram.
    if (!(z + 4 < length)) {
        report(QStringLiteral("OSC message format error: at least one argument expected. (ignored)"), 2);
        return -1;
    }
    const QString address = QString::fromLatin1(reinterpret_cast<const char *>(bytes + s), z - s);

    if (address.startsWith(QLatin1Char('/'))) {
        const int n = z - s;
        const int t = s + 4 * (n / 4 + 1);
        const int z2 = nextZeroLocation(t);
        // Without a closing zero d becomes 4108, which is past any length and different from it,
        // so the format error below is reported.
        int d = 4 * (z2 / 4 + 1);
        QVOSCMessage message(address);
        if (d + 4 > length) {
            // The tags end exactly with the datagram: a message without data, still delivered.
            // "/a" with a lone "," has 8 bytes and d = 8.
            if (d == length) {
                // Flag tags need no data, but are read only while data remain.
                reportUnreadTags(t, z2);
                if (m_printDiagnostics)
                    report(QStringLiteral("OSC Received (No Arguments)-> %1").arg(message.addressPatternString()),
                           0);
                if (m_delegate)
                    m_delegate->oscMessageReceived(message);
            } else {
                report(QStringLiteral("OSC message format error. (ignored)"), 2);
            }
            return -1;
        }
        // t < z2 < length here: the tags run up to their zero.
        int tag = t;
        if (bytes[tag] == ',')
            ++tag;
        bool endsDatagram = false;
        // Four readable bytes are guaranteed for each tag, which 'i', 'f' and a blob's size rely
        // on. It holds for flags too: with ",iT" and one integer, T stays unread and is reported
        // below.
        while (d + 4 <= length && bytes[tag] != 0 && !endsDatagram) {
            const char code = char(bytes[tag]);
            switch (code) {
            case 'i':
                message.addArgument(QVOSCArgument::argumentWithInt(decodeInt(bytes + d)));
                d += 4;
                break;
            case 'f':
                message.addArgument(QVOSCArgument::argumentWithFloat(decodeFloat(bytes + d)));
                d += 4;
                break;
            case 'd':
            case 't':
                // The loop promises only four bytes, and these types take eight.
                if (d + 8 > length) {
                    report(QStringLiteral("OSC %1 argument error: 8 bytes expected, %2 left")
                               .arg(code == 'd' ? QStringLiteral("double") : QStringLiteral("timestamp"))
                               .arg(length - d),
                           0);
                    // Ends the loop and the datagram, but the arguments read so far are still
                    // delivered.
                    endsDatagram = true;
                    break;
                }
                message.addArgument(code == 'd' ? QVOSCArgument::argumentWithDouble(decodeDouble(bytes + d))
                                                : QVOSCArgument::argumentWithTimestamp(decodeDouble(bytes + d)));
                d += 8;
                break;
            case 's': {
                const int z3 = nextZeroLocation(d);
                if (z3 == NoZero) {
                    report(QStringLiteral("OSC string argument error"), 0);
                    endsDatagram = true;
                    break;
                }
                message.addArgument(QVOSCArgument::argumentWithString(
                    QString::fromLatin1(reinterpret_cast<const char *>(bytes + d), z3 - d)));
                // Past the zero to the next multiple of four: text at 8 with its zero at 11 leads
                // to 12, with its zero at 12 to 16.
                d = 4 * (z3 / 4 + 1);
                break;
            }
            case 'b': {
                const qint32 m = decodeInt(bytes + d);
                d += 4;
                if (m < 0)
                    report(QStringLiteral("OSC blob size error: %1 (no argument)").arg(m), 0);
                // An empty or negative size adds no argument and uses only its size field;
                // decoding goes on with the next tag.
                if (m <= 0)
                    break;
                // Past the datagram the buffer holds an earlier one's bytes: refused as well.
                if (m > BufferSize - d || m > length - d) {
                    report(QStringLiteral("OSC blob size too large for buffer"), 0);
                    endsDatagram = true;
                    break;
                }
                message.addArgument(
                    QVOSCArgument::argumentWithData(QByteArray(reinterpret_cast<const char *>(bytes + d), m)));
                // The data are padded to four: 5 bytes advance by 8. This may pass the length,
                // which then stops the loop.
                d += 4 * ((m + 3) / 4);
                break;
            }
            case 'T':
                message.addArgument(QVOSCArgument::argumentWithType(QVOSCArgument::True));
                break;
            case 'F':
                message.addArgument(QVOSCArgument::argumentWithType(QVOSCArgument::False));
                break;
            case 'I':
                message.addArgument(QVOSCArgument::argumentWithType(QVOSCArgument::Impulse));
                break;
            case 'N':
                message.addArgument(QVOSCArgument::argumentWithType(QVOSCArgument::Null));
                break;
            default:
                // A type this link does not know: the whole message goes.
                report(QStringLiteral("OSC Warning: unknown type tag %1 in %2. (ignored)")
                           .arg(tagText(code), message.addressPatternString()),
                       2);
                // Ends the datagram too: the size of this tag's data is unknown, so the next
                // message can't be found. Arguments already read are dropped with it.
                return -1;
            }
            ++tag;
        }
        // The data ran out before the tags: say which were not read.
        if (!endsDatagram)
            reportUnreadTags(tag, z2);
        deliver(message);
        // The next message, or in a bundle its size field, starts where the data ended.
        return endsDatagram ? -1 : d;
    }

    // Accepted only at offset 0 and once; a nested bundle falls to the warning below and ends the
    // datagram.
    if (address == QLatin1String("#bundle") && s == 0 && !m_inBundle) {
        // The time tag is not read: the bundle's messages are delivered at once.
        m_inBundle = true;
        // Eight bytes of "#bundle" with its zero and eight of time tag. The first size field is at
        // 16 and its address at 20.
        return 16;
    }
    if (address == QLatin1String("#bundle")) {
        report(QStringLiteral("OSC Warning: #bundle not at start of packet. (ignored)"), 2);
        return -1;
    }
    // With diagnostics on, the fault is reported at level 0 with its position and text, and the
    // bytes are dumped; otherwise only a level 2 warning goes out.
    if (m_printDiagnostics) {
        report(QStringLiteral("OSC Warning: address pattern null termination error starting at %1 => %2")
                   .arg(s)
                   .arg(address),
               0);
        printMessage();
    } else {
        report(QStringLiteral("OSC Warning: address pattern null termination error. (ignored)"), 2);
    }
    return -1;
}

void QVOSCPacketDecoder::printMessage() const
{
    std::printf(" _____________ received message from %s\n", senderAddress().toLatin1().constData());
    // One line per byte: offset, signed value and character, so a byte of 200 prints as -56.
    for (int i = 0; i < m_messagelength; ++i)
        std::printf("%i = %i  %c\n", i, int(qint8(m_messagein[size_t(i)])), char(m_messagein[size_t(i)]));
    std::fflush(stdout);
}
