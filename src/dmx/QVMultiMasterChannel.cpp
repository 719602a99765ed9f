// GCC 12 at -O2 takes the copies of std::optional<QString> members for reads of uninitialised
// memory (a known false positive, reported inside the standard templates, hence before the
// includes); the members are always constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "dmx/QVMultiMasterChannel.h"

#include "dmx/QVSubindexList.h"
#include "foundation/ZQStringUtilities.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
// Offsets and bases come from files: sums past the 64-bit range stop at its ends.
qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both terms have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 saturatingDifference(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    // Subtracting a negative b can only overflow upwards, and subtracting a positive one only
    // downwards, hence the test opposite to the one in saturatingSum().
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
} // namespace

// A channel starts with one sub-channel at position 0, referenced as subindex 0. Two numberings
// run through this class: subindex() identifies the parameter, while index() is the place from 0
// in _subchannels. A row is a third number, the place of a reference in _subindices.
QVMultiMasterChannel::QVMultiMasterChannel()
{
    _subchannels.setNumberOfElements(1);
    _subindices.append(QVSubindexRef(0, 0));
}

std::shared_ptr<QVPatchableElement> QVMultiMasterChannel::copy() const
{
    // The channel's own fields start fresh; its data lives in the sub-channels.
    auto channel = std::make_shared<QVMultiMasterChannel>();
    // Dropping the constructor's sub-channel first means that each target of copyChannelTo() is a
    // newly made one.
    channel->_subchannels.setNumberOfElements(0);
    channel->_subchannels.setNumberOfElements(_subchannels.numberOfElements());
    for (qsizetype n = 1; n <= _subchannels.numberOfElements(); ++n)
        _subchannels.masterChannelForNumber(n)->copyChannelTo(
            *channel->_subchannels.masterChannelForNumber(n));
    // The references can be taken over unchanged because the sub-channels were copied position by
    // position.
    channel->_subindices = _subindices;
    channel->_virtualIntensity = _virtualIntensity;
    channel->_mixtype = _mixtype;
    return channel;
}

// The pointer leads into _subindices, so it must not be kept across an insertion or removal there.
QVSubindexRef *QVMultiMasterChannel::refForSubindex(qint64 subindex)
{
    for (QVSubindexRef &ref : _subindices)
        if (ref.subindex() == subindex)
            return &ref;
    return nullptr;
}

const QVSubindexRef *QVMultiMasterChannel::refForSubindex(qint64 subindex) const
{
    return const_cast<QVMultiMasterChannel *>(this)->refForSubindex(subindex);
}

// Returns the position in _subchannels, or -1 when the subindex is missing and create is off. The
// key is used only for a new reference; an existing one keeps its own.
qint64 QVMultiMasterChannel::indexForSubindex(qint64 subindex, bool create, const std::optional<QString> &key)
{
    if (const QVSubindexRef *ref = refForSubindex(subindex))
        return ref->index();
    if (!create)
        return -1;
    // The sub-channel is appended at the end while its reference goes to its sort place, so row
    // and position can differ: a reference inserted at row 1 of two existing ones gets index 2.
    // putSubMasterChannelsIntoProperOrder() lines them up again.
    const qint64 n = _subchannels.numberOfElements();
    const QVSubindexRef ref(subindex, n, key);
    _subindices.insert(std::upper_bound(_subindices.begin(), _subindices.end(), ref), ref);
    _subchannels.setNumberOfElements(n + 1);
    return n;
}

QVMasterChannel *QVMultiMasterChannel::subMasterChannelAtSubindex(qint64 subindex, bool create,
                                                                  const std::optional<QString> &key)
{
    const qint64 index = indexForSubindex(subindex, create, key);
    // Positions count from 0 but channel numbers from 1, hence the + 1.
    return index < 0 ? nullptr : _subchannels.masterChannelForNumber(index + 1);
}

// ---- Rows

qint64 QVMultiMasterChannel::rowIndexForSubindex(qint64 subindex) const
{
    for (qsizetype r = 0; r < _subindices.size(); ++r)
        if (_subindices.at(r).subindex() == subindex)
            return r;
    return -1;
}

const QVSubindexRef *QVMultiMasterChannel::subIndexRefAtIndex(qint64 row) const
{
    return row >= 0 && row < _subindices.size() ? &_subindices.at(row) : nullptr;
}

qint64 QVMultiMasterChannel::indexForSubindexRow(qint64 row) const
{
    const QVSubindexRef *ref = subIndexRefAtIndex(row);
    return ref ? ref->index() : -1;
}

qint64 QVMultiMasterChannel::subIndexForRefAtIndex(qint64 row) const
{
    const QVSubindexRef *ref = subIndexRefAtIndex(row);
    // A row outside the list gives 0, which is also a real subindex; subIndexRefAtIndex() tells
    // the two cases apart by returning null.
    return ref ? ref->subindex() : 0;
}

std::optional<QString> QVMultiMasterChannel::keyForSubindexRefAtIndex(qint64 row) const
{
    const QVSubindexRef *ref = subIndexRefAtIndex(row);
    return ref ? ref->key() : std::nullopt;
}

qint64 QVMultiMasterChannel::subIndexForIndex(qint64 index) const
{
    // Goes the opposite way to indexForSubindex(), from a position in _subchannels back to the
    // parameter's subindex.
    for (const QVSubindexRef &ref : _subindices)
        if (ref.index() == index)
            return ref.subindex();
    return NotFound;
}

qint64 QVMultiMasterChannel::subindexForAddress(qint64 address) const
{
    const qint64 index = _subchannels.indexOfElementForAddress(address);
    // The list answers with a position, which has to be translated before it means anything to a
    // caller working with subindices.
    return index == QVPatchableElements::NotFound ? NotFound : subIndexForIndex(index);
}

qint64 QVMultiMasterChannel::subindexForDefinedValue(const QString &value) const
{
    // The search runs in position order, not row order, and the first table that knows the text as
    // a value or a label decides.
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p) {
        const QVDMXTablePtr &table = subchannelAt(p)->definedValues();
        if (table && (table->entryForValue(value) || table->entryForLabel(value)))
            return subIndexForIndex(p);
    }
    return NotFound;
}

void QVMultiMasterChannel::setKeyForSubindex(const std::optional<QString> &key, qint64 subindex)
{
    if (QVSubindexRef *ref = refForSubindex(subindex))
        ref->setKey(key);
}

void QVMultiMasterChannel::setKeyForIndex(const std::optional<QString> &key, qint64 row)
{
    // The number is a row of _subindices, not a position in _subchannels as ref.index() would
    // give.
    if (row >= 0 && row < _subindices.size())
        _subindices[row].setKey(key);
}

// ---- Changing the set of sub-channels

void QVMultiMasterChannel::removeSubmasterChannelAtListIndex(qint64 row)
{
    if (row < 0 || row >= _subindices.size())
        return;
    // The position has to be read before the reference is removed, since it is needed both for the
    // sub-channel and for the renumbering.
    const qint64 removed = _subindices.at(row).index();
    _subchannels.removeElementAt(removed);
    _subindices.removeAt(row);
    // Sub-channels behind the removed one move up a place, and their references must follow: when
    // position 1 of three goes, the reference to position 2 has to say 1.
    for (QVSubindexRef &ref : _subindices)
        ref.decreaseIndexForRemovedIndex(removed);
}

void QVMultiMasterChannel::addFineForSubmasterChannelAtListIndex(qint64 row)
{
    const QVSubindexRef *ref = subIndexRefAtIndex(row);
    if (!ref || ref->isFine())
        return;
    // Subindex 0 is titled "intensity" whatever its key says. Other parameters use their key, so
    // "pan" gives "pan (fine)", and one without a key gets a fine partner without a key.
    std::optional<QString> title =
        ref->subindex() == 0 ? std::optional<QString>(QStringLiteral("intensity")) : ref->key();
    if (title)
        title = QStringLiteral("%1 (fine)").arg(*title);
    // Made in its sort place: the references stay sorted.
    subMasterChannelAtSubindex(ref->subindex() + QVSubindexRef::FineSubindex, true, title);
}

void QVMultiMasterChannel::putSubMasterChannelsIntoProperOrder()
{
    // The references are sorted first, then the sub-channels are arranged to match, so that
    // afterwards row, index() and position agree.
    std::stable_sort(_subindices.begin(), _subindices.end());
    QList<qsizetype> from;
    from.reserve(_subindices.size());
    for (const QVSubindexRef &ref : _subindices)
        from.append(ref.index());
    // Entry p of the list names the old position of the sub-channel that belongs at p. References
    // sorted to indices 0, 2, 1 thus move old position 2 to place 1. The indices are rewritten
    // only after this, because the list is built from the old ones.
    _subchannels.reorderElements(from);
    for (qsizetype p = 0; p < _subindices.size(); ++p)
        _subindices[p].setIndex(p);
}

void QVMultiMasterChannel::syncSubchannelsWithQVMultiMasterChannel(const QVMultiMasterChannel &other)
{
    // Going backwards keeps the rows still to be visited in place when one is removed.
    for (qsizetype r = _subindices.size() - 1; r >= 0; --r)
        if (!other.refForSubindex(_subindices.at(r).subindex()))
            removeSubmasterChannelAtListIndex(r);
    // Sub-channels that already exist are left as they are, with their patch and key; only missing
    // ones are made, under the other channel's key.
    for (const QVSubindexRef &ref : other._subindices)
        subMasterChannelAtSubindex(ref.subindex(), true, ref.key());
    // New sub-channels were appended at the end, so the positions need aligning with the sorted
    // references.
    putSubMasterChannelsIntoProperOrder();
}

void QVMultiMasterChannel::syncPatchWithQVMultiMasterChannel(const QVMultiMasterChannel &other)
{
    // Matching goes by subindex, since the same parameter may sit at different positions in the
    // two channels. A patch is replaced, not extended, and a parameter found in only one of the
    // channels is left alone.
    for (const QVSubindexRef &ref : other._subindices)
        if (const QVSubindexRef *own = refForSubindex(ref.subindex()))
            if (QVMasterChannel *from = other.subchannelForRef(ref))
                if (QVMasterChannel *to = subchannelForRef(*own))
                    to->setPatchArray(from->patchArray());
}

void QVMultiMasterChannel::addToPatchFromMultiMasterChannel(const QVMultiMasterChannel &other)
{
    for (const QVSubindexRef &ref : _subindices) {
        // Parameters the other channel lacks keep their patch; for shared ones the other's
        // addresses are added to those already there.
        const QVSubindexRef *theirs = other.refForSubindex(ref.subindex());
        const QVMasterChannel *from = theirs ? other.subchannelForRef(*theirs) : nullptr;
        QVMasterChannel *to = subchannelForRef(ref);
        if (!from || !to)
            continue;
        // The other's patch text taken apart as its grammar writes it: one entry per item.
        for (const QVPatchElement &entry : from->patchArray())
            if (entry.addressString())
                to->addToPatch(*entry.addressString());
    }
}

void QVMultiMasterChannel::standardizeKeysWithSubindexList(const QVSubindexList &list)
{
    for (QVSubindexRef &ref : _subindices) {
        const bool fine = ref.isFine();
        // A fine parameter takes the title of its coarse partner, found by subtracting
        // FineSubindex, and gets the suffix added. A parameter the list has no title for keeps its
        // present key.
        const std::optional<QString> title =
            list.titleForSubindex(fine ? ref.subindex() - QVSubindexRef::FineSubindex : ref.subindex());
        if (title)
            ref.setKey(fine ? QStringLiteral("%1 (fine)").arg(*title) : *title);
    }
}

void QVMultiMasterChannel::addSubindicesToList(QVSubindexList &list) const
{
    for (const QVSubindexRef &ref : _subindices)
        list.addSubindexRef(ref);
}

// ---- Offsets

qint64 QVMultiMasterChannel::findBaseAddress() const
{
    // From not found, not from a number a rig may pass: a channel patched only high up still
    // has a base.
    qint64 base = NotFound;
    for (const QVSubindexRef &ref : _subindices) {
        const QVMasterChannel *sub = subchannelForRef(ref);
        // One unpatched sub-channel is enough to leave the whole channel without a base, reported
        // as -1. Otherwise the lowest base address wins: 101, 103 and 102 give 101. A channel with
        // no references at all returns NotFound.
        if (!sub || sub->patchArray().isEmpty())
            return -1;
        base = std::min(base, sub->baseAddress());
    }
    return base;
}

bool QVMultiMasterChannel::hasOffsets() const
{
    // A negative offset means none is set. This asks for an offset on every reference and is true
    // for an empty list, whereas hasAnOffset() is satisfied by one and is false for an empty list.
    return std::all_of(_subindices.cbegin(), _subindices.cend(),
                       [](const QVSubindexRef &ref) { return ref.offset() >= 0; });
}

bool QVMultiMasterChannel::hasAnOffset() const
{
    return std::any_of(_subindices.cbegin(), _subindices.cend(),
                       [](const QVSubindexRef &ref) { return ref.offset() >= 0; });
}

qint64 QVMultiMasterChannel::highestOffset() const
{
    // Starting from 0 keeps the negative "not set" offsets out of the result.
    qint64 highest = 0;
    for (const QVSubindexRef &ref : _subindices)
        highest = std::max(highest, ref.offset());
    return highest;
}

void QVMultiMasterChannel::inferOffsets()
{
    // Only a complete set is kept. If a single offset is missing, all of them are worked out anew
    // from the patch.
    if (hasOffsets())
        return;
    const qint64 base = findBaseAddress();
    if (base == -1 || base == NotFound)
        return;
    // With a base of 101, sub-channels at 101, 103 and 102 get offsets 0, 2 and 1. No null check
    // is needed here, because findBaseAddress() returns -1 as soon as a reference has no
    // sub-channel.
    for (QVSubindexRef &ref : _subindices)
        ref.setOffset(saturatingDifference(subchannelForRef(ref)->baseAddress(), base));
}

bool QVMultiMasterChannel::patchToBaseAddress(QVMasterChannels &hookup, qint64 base, bool clearFirst)
{
    // False means that nothing was changed, the existing patch included.
    if (numberOfSubItems() <= 1 || !hasOffsets())
        return false;
    if (clearFirst)
        _subchannels.clearPatch();
    // Patching through the hookup makes it exclusive, so the addresses are taken from whichever
    // channels held them. Base 201 with offsets 0, 1 and 2 asks for 201, 202 and 203.
    for (const QVSubindexRef &ref : _subindices)
        if (QVMasterChannel *sub = subchannelForRef(ref))
            hookup.patchAddress(QString::number(saturatingSum(base, ref.offset())), sub);
    return true;
}

void QVMultiMasterChannel::setPatchToOffsetsUsingBase(qint64 base, const QVMultiMasterChannel *existing)
{
    // One offset is enough here, unlike in patchToBaseAddress(), because parameters without one
    // can be filled from existing.
    if (!hasAnOffset())
        return;
    // All patches are emptied first, so a parameter with neither an offset nor a counterpart in
    // existing ends up unpatched.
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p)
        subchannelAt(p)->resetPatch();
    for (const QVSubindexRef &ref : _subindices) {
        QVMasterChannel *sub = subchannelForRef(ref);
        if (!sub)
            continue;
        // The address goes straight into the sub-channel's own patch, without taking it from other
        // channels as patchToBaseAddress() does.
        if (ref.offset() >= 0) {
            sub->addToPatch(ZQStringUtilities::encodeUniverseNotation(saturatingSum(base, ref.offset())));
        } else if (existing) {
            // A copy of the entries: the two patches are equal now and independent from here on.
            const QVSubindexRef *theirs = existing->refForSubindex(ref.subindex());
            if (const QVMasterChannel *from = theirs ? existing->subchannelForRef(*theirs) : nullptr)
                sub->setPatchArray(from->patchArray());
        }
    }
}

// ---- Colour mixing and virtual intensity

qint64 QVMultiMasterChannel::findColorMixType() const
{
    // The tests depend on their order, as the first match returns: a channel with 20, 21 and 22 is
    // type 2 even if it also has 23, 24 and 25.
    const auto has = [this](std::initializer_list<qint64> subindices) {
        return std::all_of(subindices.begin(), subindices.end(),
                           [this](qint64 s) { return hasSubMasterChannelAtSubindex(s); });
    };
    if (has({20, 21, 22}))
        return 2;
    if (has({23, 24, 25})) {
        if (has({27})) {
            // When 20 and 28 are present but none of 26, 29 and 32 is, control falls through to
            // the tests below and ends at type 4. Without 20, the set 23, 24, 25, 27, 28, 29 gives
            // 9, and without 28 as well it gives 6.
            if (has({20, 28})) {
                if (has({26}))
                    return 7;
                if (has({29}))
                    return 8;
                if (has({32}))
                    return 12;
            }
            if (has({29}))
                return has({28}) ? 9 : 6;
            return 4;
        }
        return has({29}) ? 5 : 3;
    }
    if (has({18, 19}))
        return 16;
    if (has({30, 29}))
        return 10;
    if (has({31, 29}))
        return 11;
    if (has({1}))
        return 1;
    return 0;
}

bool QVMultiMasterChannel::wantsVirtualLEDIntensity() const
{
    if (hasOffsets())
        return false;
    const QVSubindexRef *intensity = refForSubindex(0);
    const qint64 mix = findColorMixType();
    // The case is a channel whose colours have offsets while its intensity has none. Subindices
    // 20, 21 and 22 at offsets 0, 1 and 2 beside an intensity at -1 give mix type 2 and therefore
    // true; types 0, 1 and 16 fall outside the range.
    return intensity && intensity->offset() == -1 && mix >= 2 && mix <= 15 && hasAnOffset();
}

void QVMultiMasterChannel::checkVirtualIntensity()
{
    // This only switches the setting off when its conditions no longer hold; meeting them does not
    // switch it on.
    if (!wantsVirtualLEDIntensity())
        _virtualIntensity = false;
}

// ---- Address queries, rows and information

qint64 QVMultiMasterChannel::highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const
{
    qint64 highest = -1;
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p)
        highest = std::max(highest, subchannelAt(p)->highestAddressForUniverseStartingAddress(start, width));
    return highest;
}

qint64 QVMultiMasterChannel::highestIntensityAddressForUniverseStartingAddress(qint64 start,
                                                                               qint64 width) const
{
    const QVSubindexRef *intensity = refForSubindex(0);
    const QVMasterChannel *sub = intensity ? subchannelForRef(*intensity) : nullptr;
    // Other parameters are ignored however high they are patched, and a channel without an
    // intensity answers 0.
    return sub ? sub->highestAddressForUniverseStartingAddress(start, width) : 0;
}

void QVMultiMasterChannel::markPatchedInMutableArray(QList<qint64> &marks) const
{
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p)
        subchannelAt(p)->markPatchedInMutableArray(marks);
}

void QVMultiMasterChannel::addToDataRowArray(QList<std::shared_ptr<QVPatchableElement>> &rows) const
{
    // The place where this channel's first row will land has to be noted before anything is
    // appended. With virtual intensity on, subindices 20 to 39 store it as their intensity index;
    // all others are set to -1, which also clears a value from an earlier call.
    const qint64 first = rows.size();
    for (const QVSubindexRef &ref : _subindices) {
        const qint64 s = ref.subindex();
        if (QVMasterChannel *sub = subchannelForRef(ref))
            sub->setIntensityIndex(_virtualIntensity && s >= 20 && s <= 39 ? first : -1);
    }
    // Rows follow the order of the references, not that of the sub-channels. They share the
    // channel's own elements, so an edit through a row changes the channel.
    for (const QVSubindexRef &ref : _subindices)
        if (ref.index() >= 0 && ref.index() < _subchannels.numberOfElements())
            rows.append(_subchannels.patchableElements().at(ref.index()));
}

void QVMultiMasterChannel::fillSubindexRefArray(QList<std::optional<QVSubindexRef>> &slots, qint64 first,
                                                qint64 size, qint64 channel) const
{
    // The smaller of the two sizes bounds the writes, so a size larger than the list cannot lead
    // past its end.
    const qint64 window = std::min<qint64>(size, slots.size());
    for (const QVSubindexRef &ref : _subindices)
        if (const QVMasterChannel *sub = subchannelForRef(ref))
            for (const QVPatchElement &entry : sub->patchArray()) {
                // With first 513, address 515 fills slot 2. Addresses before first or beyond the
                // window are skipped, and where two entries share an address the later one
                // overwrites the earlier.
                const qint64 slot = entry.address() - first;
                if (entry.address() >= first && slot < window)
                    slots[slot] = QVSubindexRef(ref.subindex(), channel);
            }
}

qint64 QVMultiMasterChannel::fillAddressRowArray(QList<qint64> &rows, qint64 first, qint64 size,
                                                 qint64 row) const
{
    const qint64 window = std::min<qint64>(size, rows.size());
    // Each slot receives the row of the parameter patched there, counted on from the channel's
    // starting row.
    for (qsizetype r = 0; r < _subindices.size(); ++r)
        if (const QVMasterChannel *sub = subchannelForRef(_subindices.at(r)))
            for (const QVPatchElement &entry : sub->patchArray()) {
                const qint64 slot = entry.address() - first;
                if (entry.address() >= first && slot < window)
                    rows[slot] = row + r;
            }
    // This is the first row after the channel, ready to be passed on as the next starting row: 10
    // with three references returns 13.
    return row + _subindices.size();
}

std::optional<QString> QVMultiMasterChannel::infoForKey(const QString &key) const
{
    QStringList values;
    // Each sub-channel contributes one line in position order, empty when it has no value, so the
    // lines stay matched to positions and the result always holds a string.
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p)
        values.append(subchannelAt(p)->infoForKey(key).value_or(QString()));
    return values.join(QLatin1Char('\n'));
}

void QVMultiMasterChannel::setSubMasterChannels(QVMasterChannels channels)
{
    // The references are not touched, so the new list must have its sub-channels at the positions
    // that _subindices already names.
    _subchannels = std::move(channels);
    // Other patches now answer for this channel: the hookup's index of holders must see them.
    QVPatchableElement::patchChanged();
}

QString QVMultiMasterChannel::description() const
{
    return QString::asprintf("<QVMultiMasterChannel: %p>", static_cast<const void *>(this));
}

void QVMultiMasterChannel::printChannel() const
{
    std::printf("QVMultiMasterChannel %s\n", description().toUtf8().constData());
    // The converted key is a temporary that lives until the end of the printf call, so its pointer
    // must not be stored beyond it.
    for (const QVSubindexRef &ref : _subindices)
        std::printf("   sir %i, %i, %s\n", int(ref.index()), int(ref.subindex()),
                    ref.key() ? ref.key()->toUtf8().constData() : "(null)");
    for (qint64 p = 0; p < _subchannels.numberOfElements(); ++p)
        if (const QVMasterChannel *channel = subchannelAt(p))
            channel->printChannel();
}
