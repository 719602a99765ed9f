// QVDeviceInfo: a profile's parameters by index, as the instruments of its type ask for them
// (console sub-channels, names, defined values, patch addresses), and clearing a device.
#include "dmx/QVDeviceInfo.h"

#include "dmx/QVDeviceKeyNames.h"
#include "dmx/QVDeviceObject.h"
#include "dmx/QVSubindexRef.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

namespace
{

// A fine parameter's name says so, once.
QString nameForChannel(const QVDeviceChannel &channel, QString name)
{
    // The test ignores case, so "Fine Pan" stays as it is while "pan" on a fine channel becomes
    // "pan (fine)".
    if (channel.fine() && !name.contains(QLatin1String("fine"), Qt::CaseInsensitive))
        return QStringLiteral("%1 (fine)").arg(name);
    return name;
}

} // namespace

std::optional<QString> QVDeviceInfo::keyForIndex(qint64 index) const
{
    return m_channels->keyForIndex(index);
}

qint64 QVDeviceInfo::offsetForIndex(qint64 index) const
{
    return m_channels->offsetForIndex(index);
}

qint64 QVDeviceInfo::subIndexForDeviceChannelIndex(qint64 index, const QVDeviceKeyNames *names) const
{
    // Three answers are tried in order: the index shifted by 50 when there is no channel, the
    // channel's own sub-index, then the default worked out from the key names. Index 3 without a
    // channel gives 53. A negative index comes back unchanged, and so does one so high that adding
    // 50 would pass NotFound.
    const QVDeviceChannel *channel = deviceChannelAtIndex(index);
    if (!channel)
        return index < 0 || index > NotFound - 50 ? index : index + 50;
    if (const std::optional<qint64> subindex = channel->subindex())
        return *subindex;
    return defaultSubindexForDeviceChannel(index, names);
}

qint64 QVDeviceInfo::defaultSubindexForDeviceChannel(qint64 index, const QVDeviceKeyNames *names) const
{
    const QVDeviceChannel *channel = deviceChannelAtIndex(index);
    return channel ? m_channels->defaultSubindexForDeviceChannel(*channel, names) : 0;
}

QString QVDeviceInfo::humanKeyForIndex(qint64 index, const QVDeviceKeyNames *names) const
{
    return useStringForIndex(index, names);
}

QString QVDeviceInfo::useStringForIndex(qint64 index, const QVDeviceKeyNames *provider) const
{
    // The name is looked for in order: the fixed title for "color", the light info field's name,
    // the sub-index field's name, and last the raw key. Without a provider the raw key is shown,
    // so a channel that has a key still gets a text.
    const QVDeviceChannel *channel = deviceChannelAtIndex(index);
    // A null text stands for an index without a channel as well as for a channel without a key.
    if (!channel || !channel->key())
        return QString();
    const QString &key = *channel->key();
    if (key == QLatin1String("color"))
        return nameForChannel(*channel, QVSubindexRef::colorFrameTitle());
    QString name = provider ? provider->humanKeyForLightInfoKey(key) : QString();
    if (name.isEmpty() && provider)
        name = provider->humanKeyForSubindexKey(key);
    return nameForChannel(*channel, name.isEmpty() ? key : name);
}

qint64 QVDeviceInfo::numberOfItemsInComboBox() const
{
    const QVDeviceKeyNames *names = m_channels->keyNames();
    return names ? names->countOfControlableLightInfoFields() : 0;
}

QString QVDeviceInfo::comboBoxObjectValueForItemAtIndex(qint64 index) const
{
    const QVDeviceKeyNames *names = m_channels->keyNames();
    return names ? names->humanKeyForControlableLightInfoIndex(index) : QString();
}

qint64 QVDeviceInfo::comboBoxIndexOfItemWithStringValue(const QString &text) const
{
    const QVDeviceKeyNames *names = m_channels->keyNames();
    return names ? names->indexOfControlableLightInfoHumanKey(text) : -1;
}

qint64 QVDeviceInfo::addChannelsToMenu(QList<QVDeviceMenuItem> &menu, const QString &previousSelectedTitle,
                                      const QString &action) const
{
    // The names come from the profile's own list here and may be null; the titles then fall back
    // to the raw keys.
    const QVDeviceKeyNames *names = m_channels->keyNames();
    qint64 selected = -1;
    for (qint64 i = 0; i < numberOfDeviceChannels(); ++i) {
        const QString title = humanKeyForIndex(i, names);
        // The menu size is read before the append, so it is the place the new item will take,
        // counting items the caller put there earlier. When several channels share the title, the
        // last one is selected; -1 means none matched.
        if (title == previousSelectedTitle)
            selected = menu.size();
        menu.append({title, action});
    }
    return selected;
}

QVDMXTablePtr QVDeviceInfo::dmxTableForIndex(qint64 index) const
{
    const QVDeviceChannel *channel = deviceChannelAtIndex(index);
    // An empty table is answered as null, so a caller has one test for a parameter without defined
    // values.
    if (!channel || channel->dmxTable()->isEmpty())
        return nullptr;
    return channel->dmxTable();
}

std::optional<QString> QVDeviceInfo::patchStringForDimmer(const QString &dimmer, qint64 index,
                                                          bool resolveUniverse) const
{
    // With "/" as the separator, the dimmer "2/5" resolves to 512 + 5 = 517, and an offset of 3
    // makes it 520. The result is "520" when the universe is to be resolved, otherwise 520 goes
    // back into universe notation.
    const QString separator = universeSeparator();
    const bool universe = !separator.isEmpty() && dimmer.contains(separator);
    const qint64 base = addressOnly(universe ? resolveUniverseNotation(dimmer) : dimmer);
    const qint64 offset = offsetForIndex(index);
    // An address of 0 or below, or an index without an offset, gives no patch text rather than a
    // wrong address.
    if (base <= 0 || offset == NotFound)
        return std::nullopt;
    // Offsets come from files: the sum stays within 64 bits.
    const qint64 address = offset > NotFound - base ? NotFound : base + offset;
    return encodeUniverseNotation(address, universe && !resolveUniverse);
}

QString QVDeviceInfo::resolveUniverseNotation(const QString &text)
{
    const QString separator = universeSeparator();
    if (text.isEmpty() || separator.isEmpty())
        return text;
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return text;
    const qsizetype levelAt = text.indexOf(QLatin1Char('@'));
    const QString address = levelAt < 0 ? text : text.left(levelAt);
    // A separator at or after the "@" belongs to the level part, so the text holds no universe and
    // is returned unchanged.
    if (levelAt >= 0 && at >= levelAt)
        return text;
    const qint64 universe = leadingInt(address.left(at));
    const qint64 within = leadingInt(address.mid(at + separator.size()));
    // Universes count from 1 with 512 addresses each: "3/10@50" gives 2 * 512 + 10 = 1034, and the
    // level part is put back to make "1034@50". The cast saturates, so a huge number in the text
    // ends at the int limit instead of wrapping.
    const int resolved = FileNumbers::saturatingCast<int>(double((universe - 1) * 512 + within));
    return levelAt < 0 ? QString::number(resolved) : QString::number(resolved) + text.mid(levelAt);
}

QString QVDeviceInfo::encodeUniverseNotation(qint64 address, bool shouldEncode)
{
    return shouldEncode ? ZQStringUtilities::encodeUniverseNotation(address) : QString::number(address);
}

bool QVDeviceInfo::shouldClearDeviceColors() const
{
    // Any key that begins with "mix" counts as a colour parameter; both tests respect case.
    for (const QVDeviceChannelPtr &channel : deviceChannelArray())
        if (const auto &key = channel->key(); key && (*key == QLatin1String("color") || key->startsWith(QLatin1String("mix"))))
            return true;
    return false;
}

void QVDeviceInfo::clearDevice(QVDeviceObject &device) const
{
    // Held: storing a value may replace the profile's list under the loop.
    const std::shared_ptr<QVDeviceChannels> channels = m_channels;
    channels->clearDevice(device);
}
