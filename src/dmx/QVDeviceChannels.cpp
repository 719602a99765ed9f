/*
 * Keeps the ordered channels of a device profile and offers look-ups, undoable edits and the
 * passing of levels to a device. Given an undo manager, an edit registers its inverse before it
 * changes anything, and afterwards a notification asks for a reload of the table. The inverse
 * calls an edit method with the same manager, which registers the opposite step in turn and so
 * makes redo work. Listed channels point back at the list, and through it they reach the profile
 * and its key names.
 */
#include "dmx/QVDeviceChannels.h"

#include "dmx/QVDeviceInfo.h"
#include "dmx/QVDeviceKeyNames.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace
{

using ChannelEdit = std::function<void(QVDeviceChannels &, QVDeviceChannelPtr)>;

// Registers the inverse of an edit of one channel; the step reaches the channel weakly, as the
// list, and does nothing once either has gone.
void registerOnChannel(QVDeviceChannels &list, UndoManager *undo, const QVDeviceChannelPtr &channel,
                       ChannelEdit restore)
{
    if (!undo)
        return;
    undo->registerUndoWithObject<QVDeviceChannels>(
        list, [weak = std::weak_ptr<QVDeviceChannel>(channel), restore = std::move(restore)](QVDeviceChannels &owner) {
            // The locked pointer keeps the channel alive until the restore has finished.
            if (auto alive = weak.lock())
                restore(owner, std::move(alive));
        });
}

} // namespace

QVDeviceChannels::~QVDeviceChannels()
{
    // Undo steps may still hold channels: they must not point back here.
    for (const auto &channel : _channels)
        if (channel->owner() == this)
            channel->setOwner(nullptr);
}

// ---- Persistence and copies

std::shared_ptr<QVDeviceChannels> QVDeviceChannels::deviceChannelsWithXMLObject(const ZQXMLObject &element)
{
    auto list = deviceChannels();
    const QString query = QStringLiteral("<%1><%2>").arg(element.ident(), QVDeviceChannel::ChannelTag);
    // The reader is given the list as owner, so the channels can be appended directly without
    // setChannels.
    for (const auto &channel : element.allForQuery(query))
        list->_channels.append(QVDeviceChannel::deviceChannelWithXMLObject(*channel, list.get()));
    list->_layout = QVXMLReadLayout::layoutOfElement(element, {}, QVDeviceChannel::ChannelTag);
    return list;
}

ZQXMLObjectPtr QVDeviceChannels::xmlObject() const
{
    auto element = ZQXMLObject::objectWithIdent(ChannelsTag);
    QVXMLReadLayout::writeChildren(
        *element, _layout.get(), {QVDeviceChannel::ChannelTag}, [this](const QString &) { return _channels.size(); },
        [this, &element](const QString &, qsizetype index) { element->adoptChild(_channels.at(index)->xmlObject()); });
    return element;
}

std::shared_ptr<QVDeviceChannels> QVDeviceChannels::copy() const
{
    auto list = deviceChannels();
    QList<QVDeviceChannelPtr> channels;
    channels.reserve(_channels.size());
    for (const auto &channel : _channels)
        channels.append(channel->copy());
    // The channel copies come without an owner, and setChannels gives them the new list. As they
    // are deep copies, edits in one list do not show in the other.
    list->setChannels(channels);
    list->_layout = _layout;
    return list;
}

void QVDeviceChannels::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList channels;
    channels.reserve(_channels.size());
    for (const auto &channel : _channels)
        channels.append(archivableVariant(channel));
    coder.encodeObject(QVariant(channels), ChannelsKey);
    if (_layout)
        _layout->encode(coder);
}

bool QVDeviceChannels::initWithCoder(KeyedUnarchiver &coder)
{
    // A missing array reads as an empty list, while a single value that is not a channel fails the
    // whole read. The channels are gathered apart and replace the old ones only after the layout
    // has been read too. The archive holds no owner for them, so setChannels must supply it.
    const std::optional<QVariantList> values = coder.decodeArrayForKey(ChannelsKey);
    if (coder.failed())
        return false;
    QList<QVDeviceChannelPtr> channels;
    for (const QVariant &value : values.value_or(QVariantList())) {
        auto channel = archivableCast<QVDeviceChannel>(value);
        if (!channel) {
            coder.failWithError(QStringLiteral("A stored device channel cannot be read."));
            return false;
        }
        channels.append(std::move(channel));
    }
    if (!QVXMLReadLayout::decode(coder, _layout))
        return false;
    setChannels(channels);
    return true;
}

// Channels that are also in the new list keep their owner throughout, and dropped ones lose it if
// they still point here. Null entries are skipped, which lets the loops over _channels dereference
// each entry without a test.
void QVDeviceChannels::setChannels(const QList<QVDeviceChannelPtr> &channels)
{
    for (const auto &channel : _channels)
        if (channel->owner() == this && !channels.contains(channel))
            channel->setOwner(nullptr);
    _channels.clear();
    for (const auto &channel : channels)
        if (channel) {
            channel->setOwner(this);
            _channels.append(channel);
        }
}

// Goes from the list to its profile and on to the profile's owner. A missing link gives null, and
// the edits below then work without a schema.
const QVDeviceKeyNames *QVDeviceChannels::keyNames() const
{
    const QVDeviceInfoOwner *type = _owner ? _owner->owner() : nullptr;
    return type ? type->keyNamesForDevice() : nullptr;
}

// ---- Look-ups

QVDeviceChannel *QVDeviceChannels::deviceChannelAtIndex(qint64 index) const
{
    // An index out of range gives null, so the look-ups by key can pass the result of their search
    // straight in. That needs NotFound to be a number that is no valid index.
    return index >= 0 && index < _channels.size() ? _channels.at(index).get() : nullptr;
}

qint64 QVDeviceChannels::offsetForIndex(qint64 index) const
{
    const QVDeviceChannel *channel = deviceChannelAtIndex(index);
    return channel ? channel->offset() : NotFound;
}

qint64 QVDeviceChannels::indexOfOffset(qint64 offset) const
{
    // Offsets may repeat, and the lowest index wins.
    for (qsizetype i = 0; i < _channels.size(); ++i)
        if (_channels.at(i)->offset() == offset)
            return i;
    return NotFound;
}

qint64 QVDeviceChannels::indexOfSubindex(qint64 subindex) const
{
    // An unset subindex compares unequal to every number, so channels without one are passed over.
    for (qsizetype i = 0; i < _channels.size(); ++i)
        if (_channels.at(i)->subindex() == subindex)
            return i;
    return NotFound;
}

qint64 QVDeviceChannels::indexOfKey(const QString &key) const
{
    for (qsizetype i = 0; i < _channels.size(); ++i)
        if (_channels.at(i)->key() == key)
            return i;
    return NotFound;
}

// The coarse and the fine channel of a pair share one key, so the flag is needed to tell them
// apart; indexOfKey returns whichever comes first.
qint64 QVDeviceChannels::indexOfChannelForKey(const QString &key, bool fine) const
{
    for (qsizetype i = 0; i < _channels.size(); ++i)
        if (_channels.at(i)->key() == key && _channels.at(i)->fine() == fine)
            return i;
    return NotFound;
}

// Gives none both for an index out of range and for a channel without a key.
std::optional<QString> QVDeviceChannels::keyForIndex(qint64 index) const
{
    const QVDeviceChannel *channel = deviceChannelAtIndex(index);
    return channel ? channel->key() : std::nullopt;
}

QVDeviceChannel *QVDeviceChannels::deviceChannelForKey(const QString &key) const
{
    return deviceChannelAtIndex(indexOfKey(key));
}

QVDeviceChannel *QVDeviceChannels::deviceChannelForKey(const QString &key, bool fine) const
{
    return deviceChannelAtIndex(indexOfChannelForKey(key, fine));
}

// Tries four sources in turn: the schema's number for the key, the subindex of the first other
// channel with that key, the channel's own subindex if above 49, and last a number made from its
// position. It only computes the number; setKey stores it.
qint64 QVDeviceChannels::defaultSubindexForDeviceChannel(const QVDeviceChannel &channel,
                                                         const QVDeviceKeyNames *names) const
{
    const QString key = channel.key().value_or(QString());
    const qint64 schema = names && channel.key() ? names->subindexForKey(key) : 0;
    // The schema's number is one higher than the subindex: 3 gives 2, or 502 for a fine channel. A
    // number of 500 or more just loses the one, even for a fine channel.
    if (schema > 0)
        return channel.fine() && schema < 500 ? schema + 499 : schema - 1;
    const qint64 first = channel.key() ? indexOfKey(key) : NotFound;
    const QVDeviceChannel *firstChannel = deviceChannelAtIndex(first);
    // Keeps a pair together: when the first channel with the key has 60, a fine one gets 560 and a
    // coarse one 60. The channel itself is ruled out, or its own old subindex would be taken as
    // the model.
    if (firstChannel && firstChannel != &channel && firstChannel->subindex())
        return *QVDeviceChannel::modifySubindex(firstChannel->subindex(), channel.fine());
    // Numbers below 50 are not kept here; setSubindex likewise treats those as numbers of the
    // schema.
    if (channel.subindex() && *channel.subindex() > 49)
        return *channel.subindex();
    // A channel without a key, or not listed here, counts by its own position.
    qint64 position = first;
    if (position == NotFound) {
        const auto held = std::find_if(_channels.cbegin(), _channels.cend(),
                                       [&channel](const QVDeviceChannelPtr &listed) { return listed.get() == &channel; });
        position = held == _channels.cend() ? 0 : held - _channels.cbegin();
    }
    // The channel at index 4 gets 54, or 554 when fine. One that is not in the list counts as
    // position 0.
    return position + (channel.fine() ? 550 : 50);
}

// With the preference on, the offsets follow the positions after an insert, delete or move, and
// offsets set by hand are overwritten. It registers no undo step, because undoing any of those
// three edits runs it again.
void QVDeviceChannels::autoAssignOffsets()
{
    if (!UserDefaults::standard().boolForKey(AutoAssignOffsetsPreference))
        return;
    for (qsizetype i = 0; i < _channels.size(); ++i)
        _channels.at(i)->setOffset(i);
}

// ---- Undoable edits

void QVDeviceChannels::reloadChannelsTable() const
{
    NotificationCenter::defaultCenter().post(ReloadChannelsTableNotification, this);
}

void QVDeviceChannels::addNewDeviceChannelWithUndo(UndoManager *undo)
{
    addDeviceChannel(QVDeviceChannel::deviceChannelWithOwner(this), _channels.size(), undo);
}

void QVDeviceChannels::addDeviceChannel(QVDeviceChannelPtr channel, qint64 index, UndoManager *undo)
{
    if (!channel)
        return;
    index = std::clamp<qint64>(index, 0, _channels.size());
    // Only a channel added as new takes its index as offset. insertDeviceChannel leaves the offset
    // alone, so that undoing a delete brings the old one back unless offsets are assigned
    // automatically.
    channel->setOffset(index);
    insertDeviceChannel(std::move(channel), index, undo);
}

// The channel must not be null; addDeviceChannel filters that out before it calls. The index is
// clamped before the undo step captures it, so that the step deletes at the place where the
// channel really lands.
void QVDeviceChannels::insertDeviceChannel(QVDeviceChannelPtr channel, qint64 index, UndoManager *undo)
{
    index = std::clamp<qint64>(index, 0, _channels.size());
    if (undo)
        undo->registerUndoWithObject<QVDeviceChannels>(
            *this, [index, undo](QVDeviceChannels &list) { list.deleteDeviceChannelAtIndex(index, undo); });
    channel->setOwner(this);
    _channels.insert(index, channel);
    autoAssignOffsets();
    reloadChannelsTable();
}

void QVDeviceChannels::deleteDeviceChannelAtIndex(qint64 index, UndoManager *undo)
{
    if (index < 0 || index >= _channels.size())
        return;
    // The undo step holds this strong pointer, so the same object returns to the list. Steps of
    // earlier edits hold the channel only weakly and still find it while this step lives.
    const QVDeviceChannelPtr channel = _channels.at(index);
    if (undo)
        undo->registerUndoWithObject<QVDeviceChannels>(
            *this, [channel, index, undo](QVDeviceChannels &list) { list.insertDeviceChannel(channel, index, undo); });
    _channels.removeAt(index);
    autoAssignOffsets();
    reloadChannelsTable();
}

void QVDeviceChannels::moveDeviceChannel(qint64 from, qint64 to, UndoManager *undo)
{
    // The target is a gap between channels, so it may equal the size, while the source must be an
    // existing index.
    if (from < 0 || from >= _channels.size() || to < 0 || to > _channels.size())
        return;
    // The gap is counted before the channel is taken out, so a move to a later place lands one
    // lower. In A, B, C, D, moving from 1 to 3 lands at 2 and gives A, C, B, D.
    const qint64 landed = from < to ? to - 1 : to;
    if (undo)
        undo->registerUndoWithObject<QVDeviceChannels>(*this, [from, landed, undo](QVDeviceChannels &list) {
            // The way back needs a gap as well. After a move from 3 to 1 the channel stands at 1
            // and must go to gap 4 to land at 3 again; after one from 1 to 3 it stands at 2 and
            // goes to gap 1.
            list.moveDeviceChannel(landed, landed < from ? from + 1 : from, undo);
        });
    _channels.insert(landed, _channels.takeAt(from));
    autoAssignOffsets();
    reloadChannelsTable();
}

void QVDeviceChannels::setOffset(const QVariant &offset, QVDeviceChannelPtr channel, UndoManager *undo)
{
    if (!channel)
        return;
    registerOnChannel(*this, undo, channel,
                      [old = QString::number(channel->offset()), undo](QVDeviceChannels &list, QVDeviceChannelPtr alive) {
                          list.setOffset(old, std::move(alive), undo);
                      });
    const bool isText = offset.typeId() == QMetaType::QString;
    // A text counts by its leading number. Anything else is read as a double and saturated, so a
    // number too large for an int does not overflow in the cast.
    channel->setOffset(isText ? leadingInt(offset.toString()) : FileNumbers::saturatingCast<int>(offset.toDouble()));
    reloadChannelsTable();
}

void QVDeviceChannels::setSubindex(const QString &subindex, QVDeviceChannelPtr channel, UndoManager *undo)
{
    if (!channel)
        return;
    // The step goes to putSubindex and not back to this method, because a number below 50 would
    // choose a key here instead of being restored.
    registerOnChannel(*this, undo, channel,
                      [old = channel->subindex(), undo](QVDeviceChannels &list, QVDeviceChannelPtr alive) {
                          list.putSubindex(old, std::move(alive), undo);
                      });
    if (subindex.isEmpty()) {
        // An empty text clears the subindex, which is different from setting it to 0.
        channel->setSubindex(std::nullopt);
    } else if (const qint64 number = leadingInt(subindex); number < 50) {
        // A number below 50 is looked up in the schema and selects the key, and setKey then works
        // out the subindex and registers a step of its own. Without a schema or a matching key the
        // channel stays as it is.
        const QVDeviceKeyNames *names = keyNames();
        if (const QString key = names ? names->keyForSubindex(number) : QString(); !key.isEmpty())
            setKey(key, channel, undo);
    } else {
        channel->setSubindex(number);
    }
    reloadChannelsTable();
}

// Stores the subindex exactly as given, including none, without consulting the schema. The channel
// must not be null, which holds for the undo steps, as they pass a locked pointer.
void QVDeviceChannels::putSubindex(std::optional<qint64> subindex, QVDeviceChannelPtr channel, UndoManager *undo)
{
    registerOnChannel(*this, undo, channel,
                      [old = channel->subindex(), undo](QVDeviceChannels &list, QVDeviceChannelPtr alive) {
                          list.putSubindex(old, std::move(alive), undo);
                      });
    channel->setSubindex(subindex);
    reloadChannelsTable();
}

void QVDeviceChannels::setKey(const std::optional<QString> &key, QVDeviceChannelPtr channel, UndoManager *undo)
{
    if (!channel)
        return;
    // The key's own undo puts the subindex back as well: the step restores both fields.
    registerOnChannel(*this, undo, channel,
                      [old = channel->key(), oldSubindex = channel->subindex(), undo](QVDeviceChannels &list,
                                                                                   QVDeviceChannelPtr alive) {
                          // Must run before the subindex is restored, since setKey works out a
                          // subindex of its own and would overwrite the old one. The pointer is
                          // not moved, because the next line still needs it.
                          list.setKey(old, alive, undo);
                          alive->setSubindex(oldSubindex);
                      });
    channel->setKey(key);
    // Follows the change of key, on which the default depends.
    channel->setSubindex(defaultSubindexForDeviceChannel(*channel, keyNames()));
    reloadChannelsTable();
}

void QVDeviceChannels::setFine(bool fine, QVDeviceChannelPtr channel, UndoManager *undo)
{
    if (!channel)
        return;
    registerOnChannel(*this, undo, channel,
                      [old = channel->fine(), oldSubindex = channel->subindex(), undo](QVDeviceChannels &list,
                                                                                     QVDeviceChannelPtr alive) {
                          // Setting the flag back does not always give the old subindex: 3 made
                          // fine is 502, and made coarse again it is 2. The saved number is
                          // therefore written after the call.
                          list.setFine(old, alive, undo);
                          alive->setSubindex(oldSubindex);
                      });
    // The flag must be set first, because modifySubindexForFine reads it from the channel.
    channel->setFine(fine);
    channel->modifySubindexForFine();
    reloadChannelsTable();
}

void QVDeviceChannels::setMin(const QString &min, QVDeviceChannelPtr channel, UndoManager *undo)
{
    // The number is rounded to float, the precision in which the archive keeps the range.
    if (channel)
        putRange(false, float(fileNumber(min)), channel, undo);
}

void QVDeviceChannels::setMax(const QString &max, QVDeviceChannelPtr channel, UndoManager *undo)
{
    if (channel)
        putRange(true, float(fileNumber(max)), channel, undo);
}

// Serves both limits, with isMax choosing which one is read for the undo step and which is
// written. The step passes the old number itself, so nothing is turned into text and parsed again.
// The channel must not be null; setMin and setMax test it.
void QVDeviceChannels::putRange(bool isMax, double value, QVDeviceChannelPtr channel, UndoManager *undo)
{
    registerOnChannel(*this, undo, channel,
                      [isMax, old = isMax ? channel->max() : channel->min(), undo](QVDeviceChannels &list,
                                                                                 QVDeviceChannelPtr alive) {
                          list.putRange(isMax, old, std::move(alive), undo);
                      });
    if (isMax)
        channel->setMax(value);
    else
        channel->setMin(value);
    reloadChannelsTable();
}

// ---- Device levels

void QVDeviceChannels::setDevice(QVDeviceObject &device, const std::optional<QString> &channel, qint64 index,
                                 float level, UndoManager *undo)
{
    // Held: storing a value may change the list under the call.
    const QVDeviceChannelPtr held = index >= 0 && index < _channels.size() ? _channels.at(index) : nullptr;
    if (!held)
        return;
    // Finds the first channel with the same key and the given flag. Two channels without a key
    // match as well, which has no effect, because the channel's setDevice returns at once when it
    // has no key.
    const auto partner = [this, &held](bool fine) -> const QVDeviceChannel * {
        for (const QVDeviceChannelPtr &other : _channels)
            if (other->key() == held->key() && other->fine() == fine)
                return other.get();
        return nullptr;
    };
    if (held->fine()) {
        // The value of a pair spans the coarse channel's range, so a fine channel hands over that
        // range and not its own. Without a coarse partner the range is 0 to 0, for which the
        // 16-bit conversion gives 0.
        const QVDeviceChannel *coarse = partner(false);
        held->setDevice(device, channel, level, held->offset(), coarse ? coarse->max() : 0, coarse ? coarse->min() : 0,
                        undo);
    } else {
        // The -1 tells the channel that there is no fine partner, so the level is converted in
        // 8-bit fashion over its own range.
        const QVDeviceChannel *fine = partner(true);
        held->setDevice(device, channel, level, fine ? fine->offset() : -1, held->max(), held->min(), undo);
    }
}

void QVDeviceChannels::clearDevice(QVDeviceObject &device)
{
    // Without a channel text no sender is looked up, so nothing goes to the console and only the
    // device changes. For a channel of named values, level 0 stores the entry nearest to it, if
    // one is close enough. The count is read again on each turn, because storing a value may
    // change the list.
    for (qint64 i = 0; i < numberOfChannels(); ++i)
        setDevice(device, std::nullopt, i, 0, nullptr);
}

qint64 QVDeviceChannels::getDeviceHexLevelForKey(const QVDeviceObject &device, const QString &key) const
{
    const QVDeviceChannel *channel = deviceChannelForKey(key);
    // The -1 sets a missing channel or value apart from a real level of 0, which getDevicePercent
    // alone cannot do, as it gives 0 when nothing is stored.
    if (!channel || !device.deviceValueForKey(key).isValid())
        return -1;
    return level2int(float(channel->getDevicePercent(device)));
}
