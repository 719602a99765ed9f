// The OSC values of the console link: one typed argument, one received message (its address as
// elements, its arguments), and one encoded outgoing message of a single float.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

class QVOSCArgument
{
public:
    enum Type : quint8 {
        Int = 0, Float = 1, Double = 2, Timestamp = 3, String = 4, Blob = 5,
        True = 6, False = 7, Impulse = 8, Null = 9,
    };

    QVOSCArgument() : QVOSCArgument(argumentWithType(Null)) {}
    static QVOSCArgument argumentWithInt(qint32 value);
    static QVOSCArgument argumentWithFloat(float value);
    static QVOSCArgument argumentWithDouble(double value);
    static QVOSCArgument argumentWithTimestamp(double value);
    // dv: the number that leads the text, 0 without one.
    static QVOSCArgument argumentWithString(const QString &text);
    static QVOSCArgument argumentWithData(const QByteArray &bytes);
    // Meant for True, False, Impulse and Null; any other code reads as a null.
    static QVOSCArgument argumentWithType(quint8 type);

    quint8 type() const { return m_type; }
    void setType(quint8 type) { m_type = type; }
    double dv() const { return m_dv; }
    void setDv(double value) { m_dv = value; }
    const QString &sv() const { return m_sv; }
    void setSv(const QString &text) { m_sv = text; }
    const QByteArray &bv() const { return m_bv; }
    void setBv(const QByteArray &bytes) { m_bv = bytes; }

    bool isIntType() const { return m_type == Int; }
    bool isFloatType() const { return m_type == Float; }
    bool isDoubleType() const { return m_type == Double; }
    bool isTimestampType() const { return m_type == Timestamp; }
    bool isStringType() const { return m_type == String; }
    bool isBlobType() const { return m_type == Blob; }
    bool isTrueType() const { return m_type == True; }
    bool isFalseType() const { return m_type == False; }
    bool isImpulseType() const { return m_type == Impulse; }
    bool isNullType() const { return m_type == Null; }
    bool isNumberType() const { return m_type < String; }

    float floatValue() const { return float(m_dv); }
    // Toward zero; saturates outside the 64-bit range (NaN reads 0).
    qint64 integerValue() const;

    bool operator==(const QVOSCArgument &) const = default;

private:
    QVOSCArgument(quint8 type, double dv, QString sv) : m_type(type), m_dv(dv), m_sv(std::move(sv)) {}
    quint8 m_type = Null;
    double m_dv = 0;
    QString m_sv;
    QByteArray m_bv;
};

class QVOSCMessage
{
public:
    QVOSCMessage() = default;
    explicit QVOSCMessage(const QString &address) { setAddressPatternWithString(address); }
    static QVOSCMessage oscMessageWithAddress(const QString &address) { return QVOSCMessage(address); }

    // Splits at every "/" and keeps the non-empty pieces: "//a/b/" gives a and b.
    void setAddressPatternWithString(const QString &address);
    // "/1/dmx/5"; "" without elements.
    QString addressPatternString() const;
    int addressCount() const { return int(m_addressPattern.size()); }
    void addAddressElement(const QString &element) { m_addressPattern.append(element); }
    std::optional<QString> addressElementAt(int index) const;
    std::optional<QString> firstAddressElement() const { return addressElementAt(0); }
    std::optional<QString> lastAddressElement() const { return addressElementAt(addressCount() - 1); }
    // Same count, and each entry equal to its element or "*" (one whole element); nothing else
    // of OSC's pattern syntax.
    bool matchesAddressPattern(const QStringList &pattern) const;

    void addArgument(const QVOSCArgument &argument) { m_arguments.append(argument); }
    const QVOSCArgument *argumentAtIndex(int index) const;
    int argumentCount() const { return int(m_arguments.size()); }
    bool argumentIsStringAtIndex(int index) const;
    bool argumentIsNumberAtIndex(int index) const;

    // Past the last argument numbers read 0 and texts and data none.
    float floatAtIndex(int index) const;
    qint64 integerAtIndex(int index) const;
    float percentageAtIndex(int index) const;
    // The float's whole part as a DMX value (255 full) in percent, not limited to 0..100.
    float dmxPercentageAtIndex(int index) const;
    std::optional<QString> stringAtIndex(int index) const;
    std::optional<QByteArray> dataAtIndex(int index) const;
    QString percentageStringAtIndex(int index) const;
    QString inversePercentageStringAtIndex(int index) const;
    QString floatStringAtIndex(int index) const;
    QString integerStringAtIndex(int index) const;
    QString dmxPercentageStringAtIndex(int index) const;

    const QList<QVOSCArgument> &arguments() const { return m_arguments; }
    void setArguments(const QList<QVOSCArgument> &arguments) { m_arguments = arguments; }
    const QStringList &addressPattern() const { return m_addressPattern; }
    void setAddressPattern(const QStringList &elements) { m_addressPattern = elements; }

    bool operator==(const QVOSCMessage &) const = default;

private:
    QList<QVOSCArgument> m_arguments;
    QStringList m_addressPattern;
};

Q_DECLARE_METATYPE(QVOSCMessage)

// One outgoing message: an address and one float, encoded into a fixed 256 bytes.
class QVOSCSendMessage
{
public:
    static constexpr int Capacity = 256;
    // The longest address whose message fits.
    static constexpr int MaxAddressLength = 247;

    QVOSCSendMessage(const QString &address, float value) { setBytesWithMessage(address, value); }
    static QVOSCSendMessage messageWith(const QString &address, float value) { return {address, value}; }

    // An address longer than MaxAddressLength leaves length 0 and logs
    // "osc send message too long".
    void setBytesWithMessage(const QString &address, float value);
    const quint8 *bytes() const { return m_messagebytes.data(); }
    int length() const { return m_length; }

private:
    std::array<quint8, Capacity> m_messagebytes{};
    qint32 m_length = 0;
};
