/*
 * Reads a device profile from XML or an archive, writes it back, and answers questions about a
 * device's values through the profile's channel list. Both reading paths and copy hand their list
 * to setDeviceChannels, which puts an empty list in place of none, so the other methods use the
 * list without a null check. The list points back to its profile with a plain pointer, which has
 * to be cleared when the two part. Beside the list travels a layout of the element as read, which
 * lets xmlObject restore the children the model does not hold.
 */
#include "dmx/QVDeviceInfo.h"

#include "dmx/QVDeviceKeyNames.h"
#include "dmx/QVDeviceObject.h"
#include "dmx/QVSubindexRef.h"
#include "foundation/ZQNumberText.h"
#include "foundation/ZQXMLObject.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

QVDeviceInfo::QVDeviceInfo() : m_channels(QVDeviceChannels::deviceChannels())
{
    m_channels->setOwner(this);
}

// The owner is compared first because another profile may have taken over the shared list; its
// back pointer must then stay.
QVDeviceInfo::~QVDeviceInfo()
{
    // Undo steps may still hold the list: it must not point back here.
    if (m_channels->owner() == this)
        m_channels->setOwner(nullptr);
}

std::shared_ptr<QVDeviceInfo> QVDeviceInfo::deviceInfoWithXMLObject(const ZQXMLObject &device)
{
    auto info = deviceInfo();
    info->initWithXMLObject(device);
    return info;
}

void QVDeviceInfo::initWithXMLObject(const ZQXMLObject &device)
{
    // The path starts with the element's own name, so the query fits whatever the element is
    // called. Without a channel list in it, the profile gets an empty one.
    const auto channels = device.oneForQuery(QStringLiteral("<%1><%2>").arg(device.ident(), ChannelsTag));
    setDeviceChannels(channels ? QVDeviceChannels::deviceChannelsWithXMLObject(*channels) : nullptr);
    m_layout = QVXMLReadLayout::layoutOfElement(device, {ChannelsTag});
}

ZQXMLObjectPtr QVDeviceInfo::xmlObject() const
{
    auto device = ZQXMLObject::objectWithIdent(DeviceTag);
    // A read profile without <dchans> writes none while it has no channels, unless it would be
    // empty.
    const auto count = [this](const QString &) -> qsizetype {
        // The answer serves as a count of 1 or 0. A profile that was not read gives 1; one read
        // without the tag gives 0 until it has a channel.
        return !m_layout || m_layout->wasRead(ChannelsTag) || numberOfDeviceChannels() > 0;
    };
    const auto write = [this, &device](const QString &, qsizetype) { device->adoptChild(m_channels->xmlObject()); };
    QVXMLReadLayout::writeChildren(*device, m_layout.get(), {ChannelsTag}, count, write);
    // An empty element would read back as no profile at all.
    if (device->children().empty())
        write(ChannelsTag, 0);
    return device;
}

std::shared_ptr<QVDeviceInfo> QVDeviceInfo::copy() const
{
    auto info = deviceInfo();
    info->setDeviceChannels(m_channels->copy());
    // Without the layout the copy would lose the children that are not channels when it is
    // written.
    info->m_layout = m_layout;
    return info;
}

void QVDeviceInfo::setDeviceChannels(const std::shared_ptr<QVDeviceChannels> &channels)
{
    // The old list is released before it is replaced, since others may keep it alive. Setting the
    // same list again skips this and just renews the owner.
    if (m_channels && m_channels != channels && m_channels->owner() == this)
        m_channels->setOwner(nullptr);
    m_channels = channels ? channels : QVDeviceChannels::deviceChannels();
    m_channels->setOwner(this);
}

void QVDeviceInfo::encodeWithCoder(KeyedArchiver &coder) const
{
    // The key here is "dchans", the list's XML tag, and not the "chans" that the list class names
    // as its own ChannelsKey.
    coder.encodeObject(ArchivableRef(m_channels), ChannelsKey);
    if (m_layout)
        m_layout->encode(coder);
}

bool QVDeviceInfo::initWithCoder(KeyedUnarchiver &coder)
{
    // Plots written before the profile was a model hold the element as text.
    if (coder.containsValueForKey(XMLKey)) {
        const QString text = coder.decodeStringForKey(XMLKey);
        if (coder.failed())
            return false;
        // An empty text is a valid, empty profile. The layout is dropped too, or children of an
        // earlier read would be written back.
        if (text.isEmpty()) {
            setDeviceChannels(nullptr);
            m_layout.reset();
            return true;
        }
        const auto root = ZQXMLObject::rootWithString(text);
        // Text that does not parse or has another root fails the whole decoding, and the present
        // list stays as it was.
        if (!root || root->ident() != DeviceTag) {
            coder.failWithError(QStringLiteral("The stored device profile cannot be read."));
            return false;
        }
        initWithXMLObject(*root);
        return true;
    }
    // Stays null when the archive has no list, which setDeviceChannels turns into an empty one.
    // The present list is replaced only after both the list and the layout have been decoded.
    std::shared_ptr<QVDeviceChannels> channels;
    if (coder.containsValueForKey(ChannelsKey)) {
        channels = coder.decodeObjectOfClass<QVDeviceChannels>(ChannelsKey);
        if (coder.failed())
            return false;
    }
    if (!QVXMLReadLayout::decode(coder, m_layout))
        return false;
    setDeviceChannels(channels);
    return true;
}

QSet<QString> QVDeviceInfo::archiveClassNames()
{
    // The static initializer registers the classes once, on the first call, however often the
    // names are asked for.
    static const bool registered = [] {
        ArchiveRegistry::registerClass<QVDeviceInfo>(ClassName);
        ArchiveRegistry::registerClass<QVDeviceChannels>(QVDeviceChannels::ClassName);
        ArchiveRegistry::registerClass<QVDeviceChannel>(QVDeviceChannel::ClassName);
        return true;
    }();
    Q_UNUSED(registered);
    // The value table's class names are included because each channel has such a table.
    return QVDMXTable::archiveClassNames() + QSet<QString>{ClassName, QVDeviceChannels::ClassName, QVDeviceChannel::ClassName};
}

QString QVDeviceInfo::keyForHumanKey(const QString &humanKey, const QVDeviceKeyNames *names) const
{
    if (humanKey == QVSubindexRef::colorFrameTitle())
        return QStringLiteral("color");
    if (names) {
        // Both look-ups run before the loop starts, and the first answer that is not empty wins,
        // so a light-info name goes before an equal sub-channel name.
        for (const QString &key : {names->keyForLightInfoHumanKey(humanKey), names->keyForSubindexHumanKey(humanKey)})
            if (!key.isEmpty())
                return key;
    }
    return humanKey;
}

double QVDeviceInfo::getDevicePercentForKey(const QVDeviceObject &device, const QString &key) const
{
    const QVariant stored = device.deviceValueForKey(key);
    const QVDeviceChannel *channel = deviceChannelForKey(key);
    if (!stored.isValid() || !channel)
        return -1;
    // The conversion belongs to the first channel with the key and works on the stored value as
    // text.
    return channel->getDevicePercentForValue(device, textOfValue(stored));
}

std::optional<QString> QVDeviceInfo::getDeviceChannelForKey(const QVDeviceObject &device,
                                                            const QString &key) const
{
    const qint64 index = indexOfKey(key);
    const std::optional<QStringList> channels = device.arrayOfChannels();
    // The device's console channels are matched to the parameters by position, and a device may
    // list fewer of them: a parameter at index 3 of a device with 3 channels has none.
    if (index == NotFound || !channels || index >= channels->size())
        return std::nullopt;
    return channels->at(index);
}

// Only the first channel with the key counts: if its table is empty the answer is none, even when
// a later channel of the same key has defined values.
std::optional<float> QVDeviceInfo::levelForDefinedValue(const QString &value, const QString &key) const
{
    const QVDeviceChannel *channel = deviceChannelForKey(key);
    if (!channel || channel->dmxTable()->isEmpty())
        return std::nullopt;
    return float(channel->levelForDefinedValue(value));
}
