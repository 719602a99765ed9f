#pragma once

#include "dmx/QVDeviceChannel.h"
#include "libraries/QVOpaqueXMLLibrary.h"

#include <QList>
#include <QString>

#include <optional>

class QVDeviceObject;
class QVKeyEntry;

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

    QVKeyEntry *owner() const { return m_owner; }
    void setOwner(QVKeyEntry *owner) { m_owner = owner; }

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

private:
    QVKeyEntry *m_owner = nullptr;
    mutable std::optional<QList<QVDeviceChannel>> m_channels;
};
