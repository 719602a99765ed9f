#pragma once

#include "dmx/QVDeviceChannel.h"
#include "libraries/QVOpaqueXMLLibrary.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>

class QVDeviceKeyNames;
class QVDeviceObject;

// The instrument type that holds a profile. It sits above the profiles, so it answers through
// this interface (QVKeyEntry adopts it): its key's full colour names, for the value tables.
class QVDeviceInfoOwner
{
public:
    virtual ~QVDeviceInfoOwner() = default;
    // None while the type is in no key.
    virtual const QVDMXColorNames *colorNamesForDevice() const = 0;
};

// The device profile of a multi-parameter instrument type. The <device> element is carried as
// read and written back unchanged; its channels are read from it for the look-ups below.
class QVDeviceInfo : public QVOpaqueXMLLibrary
{
public:
    static inline const QString DeviceTag = QStringLiteral("device");
    static inline const QString ClassName = QStringLiteral("QVDeviceInfo");
    static inline const QString ChannelsTag = QStringLiteral("dchans");

    QVDeviceInfo() : QVOpaqueXMLLibrary(DeviceTag) {}
    static std::shared_ptr<QVDeviceInfo> deviceInfo() { return std::make_shared<QVDeviceInfo>(); }
    static std::shared_ptr<QVDeviceInfo> deviceInfoWithXMLObject(const ZQXMLObject &device);
    std::shared_ptr<QVDeviceInfo> copy() const;
    QString classForCoder() const override { return ClassName; }
    bool initWithCoder(KeyedUnarchiver &coder) override;

    QVDeviceInfoOwner *owner() const { return m_owner; }
    void setOwner(QVDeviceInfoOwner *owner) { m_owner = owner; }

    // The channels of every <dchans><devicechan>, in document order.
    const QList<QVDeviceChannel> &deviceChannels() const;
    qint64 numberOfDeviceChannels() const { return deviceChannels().size(); }
    // The first channel with the key, or none.
    const QVDeviceChannel *deviceChannelForKey(const QString &key) const;
    // The index of the first channel with the key, or -1.
    qint64 indexOfKey(const QString &key) const;
    // The device's level of the parameter in percent; -1 when the device stores no value for it
    // or no channel has the key.
    double getDevicePercentForKey(const QVDeviceObject &device, const QString &key) const;
    // The device's console channel of the parameter, or none.
    std::optional<QString> getDeviceChannelForKey(const QVDeviceObject &device, const QString &key) const;
    // The level of a defined value (a gel name, say) of the parameter; -1 when the parameter has
    // no channel or the value is not defined.
    double levelForDefinedValue(const QString &value, const QString &key) const;

    // Parameters by index, for the instruments' channels, patch and purposes
    // (QVDeviceInfoParameters.cpp). Names come from the field schema when one is given.
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    const QVDeviceChannel *deviceChannelAtIndex(qint64 index) const;
    // None beyond the list or for a channel without a key.
    std::optional<QString> keyForIndex(qint64 index) const;
    // NotFound beyond the list.
    qint64 offsetForIndex(qint64 index) const;
    // The console sub-channel of a parameter: its own subindex, else the default one; the index
    // + 50 beyond the list.
    qint64 subIndexForDeviceChannelIndex(qint64 index, const QVDeviceKeyNames *names) const;
    qint64 defaultSubindexForDeviceChannel(qint64 index, const QVDeviceKeyNames *names) const;
    // The parameter's name (" (fine)" added to a fine one); null beyond the list or without a key.
    QString humanKeyForIndex(qint64 index, const QVDeviceKeyNames *names) const;
    // The same, with the names of the given provider.
    QString useStringForIndex(qint64 index, const QVDeviceKeyNames *provider) const;
    // The parameter's defined values; none when the table is empty or beyond the list.
    QVDMXTablePtr dmxTableForIndex(qint64 index) const;
    // The address of a parameter for an instrument's first dimmer text: the dimmer's address plus
    // the parameter's offset, in universe notation only when the dimmer was written so and
    // resolveUniverse is off. None for no positive address or no such parameter.
    std::optional<QString> patchStringForDimmer(const QString &dimmer, qint64 index, bool resolveUniverse) const;
    // "2.17@50" → "529@50"; a text without the separator in its address part comes back unchanged.
    static QString resolveUniverseNotation(const QString &text);
    // 513 → "2.1" when encoding; the plain number otherwise.
    static QString encodeUniverseNotation(qint64 address, bool shouldEncode);
    // Whether clearing a device's colour must clear its colour parameters too.
    bool shouldClearDeviceColors() const;
    // Every parameter of the device to what level 0 gives, in channel order.
    void clearDevice(QVDeviceObject &device) const;

private:
    QVDeviceInfoOwner *m_owner = nullptr;
    mutable std::optional<QList<QVDeviceChannel>> m_channels;
};
