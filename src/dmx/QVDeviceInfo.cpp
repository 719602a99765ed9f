#include "dmx/QVDeviceInfo.h"

#include "dmx/QVDeviceObject.h"
#include "foundation/ZQNumberText.h"

std::shared_ptr<QVDeviceInfo> QVDeviceInfo::deviceInfoWithXMLObject(const ZQXMLObject &device)
{
    auto info = deviceInfo();
    info->addEntriesFromXMLObject(device);
    return info;
}

std::shared_ptr<QVDeviceInfo> QVDeviceInfo::copy() const
{
    auto info = deviceInfo();
    copyEntriesTo(*info);
    return info;
}

bool QVDeviceInfo::initWithCoder(KeyedUnarchiver &coder)
{
    m_channels.reset();
    return QVOpaqueXMLLibrary::initWithCoder(coder);
}

const QList<QVDeviceChannel> &QVDeviceInfo::deviceChannels() const
{
    if (!m_channels) {
        QList<QVDeviceChannel> channels;
        const QString query = QStringLiteral("<%1><%2>").arg(ChannelsTag, QVDeviceChannel::ChannelTag);
        for (const auto &entry : entries()) {
            if (entry->ident() != ChannelsTag)
                continue;
            for (const auto &element : entry->allForQuery(query))
                channels.append(QVDeviceChannel::deviceChannelWithXMLObject(*element));
        }
        for (QVDeviceChannel &channel : channels)
            channel.setProfile(this);
        m_channels = std::move(channels);
    }
    return *m_channels;
}

qint64 QVDeviceInfo::indexOfKey(const QString &key) const
{
    const QList<QVDeviceChannel> &channels = deviceChannels();
    for (qsizetype i = 0; i < channels.size(); ++i)
        if (channels.at(i).key() == key)
            return i;
    return -1;
}

const QVDeviceChannel *QVDeviceInfo::deviceChannelForKey(const QString &key) const
{
    const qint64 index = indexOfKey(key);
    return index < 0 ? nullptr : &deviceChannels().at(index);
}

double QVDeviceInfo::getDevicePercentForKey(const QVDeviceObject &device, const QString &key) const
{
    const QVariant stored = device.deviceValueForKey(key);
    const QVDeviceChannel *channel = deviceChannelForKey(key);
    if (!stored.isValid() || !channel)
        return -1;
    return channel->getDevicePercentForValue(device, textOfValue(stored));
}

std::optional<QString> QVDeviceInfo::getDeviceChannelForKey(const QVDeviceObject &device,
                                                            const QString &key) const
{
    const qint64 index = indexOfKey(key);
    const std::optional<QStringList> channels = device.arrayOfChannels();
    if (index < 0 || !channels || index >= channels->size())
        return std::nullopt;
    return channels->at(index);
}

double QVDeviceInfo::levelForDefinedValue(const QString &value, const QString &key) const
{
    const QVDeviceChannel *channel = deviceChannelForKey(key);
    return channel ? channel->levelForDefinedValue(value) : -1;
}
