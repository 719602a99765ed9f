/*
 * Builds typed OSC arguments, reads them back out of a received message and encodes one outgoing
 * float message. An argument carries a number and a text or bytes beside its type code, so number
 * readers work whatever the type is. The argument readers go through argumentAtIndex, which turns
 * a bad index into null and so into 0, false or nullopt. The percentage and text readers are
 * layered on those. The encoder shares no state with the received message.
 */
#include "network/QVOSCMessage.h"

#include "foundation/ZQStringUtilities.h"

#include <QtGlobal>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Always six places: 0.5 gives "0.500000", and 0.0000001 gives "0.000000" while dv keeps the
// value.
QString sixDecimals(double value)
{
    return QString::asprintf("%f", value);
}

} // namespace

// A double holds each 32-bit integer exactly, so integerValue returns the same number; floatValue
// rounds from 2^24 up, where 16777217 reads 16777216.
QVOSCArgument QVOSCArgument::argumentWithInt(qint32 value)
{
    return {Int, double(value), QString::number(value)};
}

QVOSCArgument QVOSCArgument::argumentWithFloat(float value)
{
    return {Float, double(value), sixDecimals(value)};
}

QVOSCArgument QVOSCArgument::argumentWithDouble(double value)
{
    return {Double, value, sixDecimals(value)};
}

QVOSCArgument QVOSCArgument::argumentWithTimestamp(double value)
{
    return {Timestamp, value, sixDecimals(value)};
}

QVOSCArgument QVOSCArgument::argumentWithString(const QString &text)
{
    return {String, leadingDouble(text), text};
}

// The number stays 0 and the text null, so only bv tells what arrived.
QVOSCArgument QVOSCArgument::argumentWithData(const QByteArray &bytes)
{
    QVOSCArgument argument(Blob, 0, QString());
    argument.m_bv = bytes;
    return argument;
}

// The flags carry numbers too: True and Impulse read 1 and False reads 0 through floatAtIndex,
// although isNumberType is false for them.
QVOSCArgument QVOSCArgument::argumentWithType(quint8 type)
{
    switch (type) {
    case True:
        return {True, 1.0, QStringLiteral("true")};
    case False:
        return {False, 0.0, QStringLiteral("false")};
    case Impulse:
        return {Impulse, 1.0, QString(QLatin1String(""))};
    default:
        // The given code is kept as the type, so isNullType holds only for Null itself.
        return {type, 0.0, QStringLiteral("null")};
    }
}

qint64 QVOSCArgument::integerValue() const
{
    // A double outside the 64-bit range would make the conversion undefined.
    if (std::isnan(m_dv))
        return 0;
    // The bound is 2^63, which a double holds exactly; the largest qint64, 2^63 - 1, would round
    // up to it, hence >= and not >.
    if (m_dv >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (m_dv <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(m_dv);
}

void QVOSCMessage::setAddressPatternWithString(const QString &address)
{
    // The new address replaces the old elements instead of extending them.
    m_addressPattern.clear();
    for (const QString &piece : substringsUsingSeperator(address, QStringLiteral("/")))
        if (!piece.isEmpty())
            m_addressPattern.append(piece);
}

// Gives the normalized form, not the original text: "//a/b/" comes back as "/a/b".
QString QVOSCMessage::addressPatternString() const
{
    QString text;
    for (const QString &element : m_addressPattern)
        text += QLatin1Char('/') + element;
    return text;
}

std::optional<QString> QVOSCMessage::addressElementAt(int index) const
{
    // Also answers lastAddressElement on an empty address, which asks for index -1.
    if (index < 0 || index >= addressCount())
        return std::nullopt;
    return m_addressPattern[index];
}

// The wildcard counts in the pattern only: {"1", "*"} matches /1/dmx but not /1/dmx/5, nor does a
// "*" in the message match other text.
bool QVOSCMessage::matchesAddressPattern(const QStringList &pattern) const
{
    if (pattern.size() != m_addressPattern.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (pattern[i] != QLatin1String("*") && pattern[i] != m_addressPattern[i])
            return false;
    return true;
}

// The pointer leads into the message's own list: use it before the arguments change or the message
// goes.
const QVOSCArgument *QVOSCMessage::argumentAtIndex(int index) const
{
    if (index < 0 || index >= argumentCount())
        return nullptr;
    return &m_arguments[index];
}

bool QVOSCMessage::argumentIsStringAtIndex(int index) const
{
    const QVOSCArgument *argument = argumentAtIndex(index);
    return argument && argument->isStringType();
}

bool QVOSCMessage::argumentIsNumberAtIndex(int index) const
{
    const QVOSCArgument *argument = argumentAtIndex(index);
    return argument && argument->isNumberType();
}

float QVOSCMessage::floatAtIndex(int index) const
{
    const QVOSCArgument *argument = argumentAtIndex(index);
    return argument ? argument->floatValue() : 0.0f;
}

qint64 QVOSCMessage::integerAtIndex(int index) const
{
    const QVOSCArgument *argument = argumentAtIndex(index);
    return argument ? argument->integerValue() : 0;
}

float QVOSCMessage::percentageAtIndex(int index) const
{
    return floatAtIndex(index) * 100.0f;
}

float QVOSCMessage::dmxPercentageAtIndex(int index) const
{
    // Fractions are dropped before the conversion: 127.9 counts as 127.
    const double whole = std::trunc(double(floatAtIndex(index)));
    // Beyond the 64-bit range (or NaN) the whole part has no integer to stand for.
    if (!(std::fabs(whole) < 9.2e18))
        return integer2level(0);
    return integer2level(qint64(whole));
}

// nullopt means that there is no argument at the index; a blob gives an engaged but empty text.
std::optional<QString> QVOSCMessage::stringAtIndex(int index) const
{
    const QVOSCArgument *argument = argumentAtIndex(index);
    if (!argument)
        return std::nullopt;
    return argument->sv();
}

std::optional<QByteArray> QVOSCMessage::dataAtIndex(int index) const
{
    const QVOSCArgument *argument = argumentAtIndex(index);
    if (!argument)
        return std::nullopt;
    return argument->bv();
}

QString QVOSCMessage::percentageStringAtIndex(int index) const
{
    return QString::asprintf("%3.2f", double(percentageAtIndex(index)));
}

// A missing argument reads 0 and so gives "100.00"; 0.25 gives "75.00".
QString QVOSCMessage::inversePercentageStringAtIndex(int index) const
{
    return QString::asprintf("%3.2f", double(100.0f - percentageAtIndex(index)));
}

// Padded to four characters: 5 gives " 5.0", with a leading space.
QString QVOSCMessage::floatStringAtIndex(int index) const
{
    return QString::asprintf("%4.1f", double(floatAtIndex(index)));
}

QString QVOSCMessage::integerStringAtIndex(int index) const
{
    return QString::number(integerAtIndex(index));
}

QString QVOSCMessage::dmxPercentageStringAtIndex(int index) const
{
    return QString::asprintf("%3.2f", double(dmxPercentageAtIndex(index)));
}

void QVOSCSendMessage::setBytesWithMessage(const QString &address, float value)
{
    // Clearing first supplies the zeros for terminators and padding, and removes an earlier
    // message's bytes when the object is reused.
    m_messagebytes.fill(0);
    const int n = int(address.size());
    // At 247 characters the address takes 248 bytes with its zero, and tags and float 8 more:
    // exactly 256. One character more would need 260.
    if (n > MaxAddressLength) {
        m_length = 0;
        qWarning("%s", "osc send message too long\n");
        return;
    }
    int position = 0;
    for (const QChar c : address)
        m_messagebytes[position++] = quint8(c.unicode() & 0xff);
    // The terminating zero, then padding to four: the buffer is zeroed already.
    position = 4 * ((n + 1 + 3) / 4);
    // For "/1/dmx/5" the 8 characters and their zero round up to 12, the tags fill 12 to 15 and
    // the float 16 to 19: length 20.
    m_messagebytes[position++] = ',';
    m_messagebytes[position++] = 'f';
    // Steps over two zeros that end the tag text and fill its group of four.
    position += 2;
    const auto bits = std::bit_cast<quint32>(value);
    // Most significant byte first, whatever the host's order: 1.0 goes out as 3F 80 00 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_messagebytes[position++] = quint8(bits >> shift);
    m_length = position;
}
