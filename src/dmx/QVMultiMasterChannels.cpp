/*
 * Holds the console's channels as a list in which channel n is element n - 1, and finds their
 * sub-channels by channel number and subindex, by address or by table row. Typed text is first
 * split into number and subindex, and the number is checked before the list is touched. Exclusive
 * patching asks a cached table of who holds which address, which counts as current while the
 * global patch generation stands still. Rows run through channel 1's references, then channel 2's
 * and so on; dataRowItems and channelAndRowForRow have to agree on that order, and turning row
 * levels into DMX output depends on it too.
 */
#include "dmx/QVMultiMasterChannels.h"

#include "dmx/QVSubindexList.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

#include <algorithm>

// Without an "@", indexOf gives -1 and left(-1) keeps the whole text. "5@50" therefore carries a
// number, while "@50" leaves nothing before the sign and does not. A digit in the subindex counts
// as well.
bool QVMultiMasterChannels::carriesChannelNumber(const QString &text)
{
    // What follows "@" is a patch level, not part of the channel.
    const QStringView channel = QStringView(text).left(text.indexOf(u'@'));
    return std::any_of(channel.cbegin(), channel.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

qint64 QVMultiMasterChannels::channelNumberForString(const QString &text)
{
    // 0 lies below the first channel, so masterChannelForString and setChannelString both turn
    // such text away with their range check.
    if (!carriesChannelNumber(text))
        return 0;
    return FileNumbers::saturatingCast<qint64>(QVStringUtilities::decodeNumericProperty(text, QStringLiteral("chan")));
}

std::shared_ptr<QVPatchableElement> QVMultiMasterChannels::newElement() const
{
    return std::make_shared<QVMultiMasterChannel>();
}

// With create set, a number past the end grows the list up to it: "12" on a list of five makes the
// list twelve long. The HighestChannel check comes before that, so a mistyped huge number cannot
// blow the list up. Without create nothing is added and a missing channel or sub-channel gives
// null.
QVMasterChannel *QVMultiMasterChannels::masterChannelForString(const QString &text, bool create, const QString &key)
{
    const qint64 number = channelNumberForString(text);
    if (number < 1 || number > HighestChannel)
        return nullptr;
    const qint64 subindex = ZQStringUtilities::subIndexForString(text);
    if (number > numberOfElements()) {
        if (!create)
            return nullptr;
        setNumberOfElements(number);
    }
    // A null key means no title was given; an empty but non-null key is passed on as a title.
    const std::optional<QString> title = key.isNull() ? std::nullopt : std::optional<QString>(key);
    return multiMasterChannelForNumber(number)->subMasterChannelAtSubindex(subindex, create, title);
}

QVMultiMasterChannel *QVMultiMasterChannels::multiMasterChannelForNumber(qint64 number) const
{
    // The cast relies on the list holding nothing but QVMultiMasterChannel elements, the type
    // newElement makes. Numbers start at 1 and places at 0.
    return number >= 1 && number <= numberOfElements() ? static_cast<QVMultiMasterChannel *>(elementAt(number - 1))
                                                       : nullptr;
}

// A channel is represented by its intensity, the sub-channel with subindex 0, not by the channel
// object itself. The answer is null for a number out of range or a channel without an intensity.
QVPatchableElement *QVMultiMasterChannels::patchableElementForNumber(qint64 number) const
{
    QVMultiMasterChannel *channel = multiMasterChannelForNumber(number);
    return channel ? channel->subMasterChannelAtSubindex(0, false, std::nullopt) : nullptr;
}

// Changes the offset of a reference that already exists. Unlike masterChannelForString it neither
// grows the list nor makes a sub-channel, so text naming an absent one has no effect.
void QVMultiMasterChannels::setChannelString(const QString &text, qint64 subindexOffset)
{
    const qint64 number = channelNumberForString(text);
    if (number < 1 || number > HighestChannel)
        return;
    if (QVMultiMasterChannel *channel = multiMasterChannelForNumber(number))
        if (QVSubindexRef *ref = channel->refForSubindex(ZQStringUtilities::subIndexForString(text)))
            ref->setOffset(subindexOffset);
}

namespace
{
const QVMultiMasterChannel &channelAtPlace(const QList<std::shared_ptr<QVPatchableElement>> &channels, qsizetype i)
{
    return static_cast<const QVMultiMasterChannel &>(*channels.at(i));
}

// A reference's index is a place in the sub-channel list, which can differ from the reference's
// own position in the sort order. An index outside the list gives null.
QVMasterChannel *subchannelOf(const QVMultiMasterChannel &channel, const QVSubindexRef &ref)
{
    const auto &subs = channel.subMasterChannels().patchableElements();
    return ref.index() >= 0 && ref.index() < subs.size() ? static_cast<QVMasterChannel *>(subs.at(ref.index()).get())
                                                          : nullptr;
}
} // namespace

// ---- Addressing

QVMasterChannel *QVMultiMasterChannels::masterChannelForNumber(qint64 number, qint64 subindex) const
{
    QVMultiMasterChannel *channel = multiMasterChannelForNumber(number);
    return channel ? channel->subMasterChannelAtSubindex(subindex, false, std::nullopt) : nullptr;
}

std::optional<QString> QVMultiMasterChannels::homeStringForChannelNumber(qint64 number, qint64 subindex) const
{
    const QVMasterChannel *sub = masterChannelForNumber(number, subindex);
    return sub ? std::optional<QString>(sub->homeString()) : std::nullopt;
}

bool QVMultiMasterChannels::hasPatchForNumber(qint64 number, qint64 subindex) const
{
    if (const QVMasterChannel *sub = masterChannelForNumber(number, subindex); sub && !sub->patchArray().isEmpty())
        return true;
    const QVMultiMasterChannel *channel = multiMasterChannelForNumber(number);
    // A virtual intensity has no need of an address of its own, so subindex 0 of such a channel
    // counts as patched even when its patch is empty.
    return subindex == 0 && channel && channel->virtualIntensity();
}

bool QVMultiMasterChannels::hasParkForNumber(qint64 number, qint64 subindex) const
{
    const QVMasterChannel *sub = masterChannelForNumber(number, subindex);
    // Park 0 is a real parked level; a negative value means not parked.
    return sub && sub->park() >= 0;
}

qint64 QVMultiMasterChannels::indexOfPatchableItem(const QVPatchableElement *item) const
{
    // The test of item keeps a null from matching a channel without an intensity, for which
    // patchableElementForNumber also answers null.
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (item && patchableElementForNumber(n) == item)
            return n - 1;
    return NotFound;
}

// The index of the returned reference is the channel number, not a sub-channel's place. Callers
// have to test that index for NotFound: the subindex 0 of a failed search is also the intensity's
// valid subindex. Where several channels hold the address, the lowest number wins.
QVSubindexRef QVMultiMasterChannels::subindexRefOfItemForAddress(qint64 address) const
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (const qint64 s = multiMasterChannelForNumber(n)->subindexForAddress(address); s != QVMultiMasterChannel::NotFound)
            return QVSubindexRef(s, n);
    return QVSubindexRef(0, NotFound);
}

void QVMultiMasterChannels::setKeyForSubindex(const std::optional<QString> &key, qint64 subindex)
{
    for (const auto &channel : patchableElements())
        static_cast<QVMultiMasterChannel &>(*channel).setKeyForSubindex(key, subindex);
}

// ---- Patching

void QVMultiMasterChannels::updateAddressIndex() const
{
    // The generation belongs to the class rather than to this list, so a patch changed outside the
    // list also leads to a rebuild.
    if (_holdersGeneration == QVPatchableElement::patchGeneration())
        return;
    _holders.clear();
    for (const auto &channel : patchableElements())
        for (const auto &sub : static_cast<const QVMultiMasterChannel &>(*channel).subMasterChannels().patchableElements())
            for (const QVPatchElement &entry : sub->patchArray()) {
                auto &holders = _holders[entry.address()];
                // One sub-channel's entries are visited in a row, so comparing with the last
                // holder is enough to list it once even if its patch names the address twice.
                if (holders.isEmpty() || holders.last() != sub.get())
                    holders.append(sub.get());
            }
    _holdersGeneration = QVPatchableElement::patchGeneration();
}

// True means that no other element had to give the address up. A null element just takes the
// address away from its holders. The bare address serves for the lookup, while addToPatch receives
// the full text.
bool QVMultiMasterChannels::patchAddressExclusively(const QString &address, QVPatchableElement *element)
{
    // Visiting every sub-channel for every address made building a large rig quadratic; the
    // index answers who holds an address, and is rebuilt when any patch changed elsewhere.
    const qint64 at = addressOnly(address);
    // This has to come before the reference into _holders is taken, because a rebuild clears the
    // table and would leave the reference dangling.
    updateAddressIndex();
    bool unique = true;
    auto &holders = _holders[at];
    for (QVPatchableElement *holder : holders)
        if (holder != element && holder->removeFromPatchAddress(at))
            unique = false;
    holders.clear();
    if (element) {
        element->addToPatch(address);
        holders.append(element);
    }
    // The table was brought up to date by hand above, so it is stamped with the generation as it
    // stands after these changes. Without this, patching 500 addresses in a row could cost a
    // rebuild for each.
    _holdersGeneration = QVPatchableElement::patchGeneration();
    return unique;
}

void QVMultiMasterChannels::removeAddressesFromPatches(qint64 low, qint64 high)
{
    for (const auto &channel : patchableElements())
        static_cast<QVMultiMasterChannel &>(*channel).removeAddressesFromSubchannels(low, high);
}

void QVMultiMasterChannels::patchOneToOne()
{
    // The addresses leave every patch at once; each intensity then takes its own, keeping the
    // rest of its patch.
    const qint64 count = std::min<qint64>(numberOfElements(), HighestAddress);
    removeAddressesFromPatches(1, count);
    // Plain addToPatch is enough here, since addresses 1 to count were just taken from the
    // sub-channels. A channel without an intensity is passed over and its address stays free.
    for (qint64 n = 1; n <= count; ++n)
        if (QVPatchableElement *intensity = patchableElementForNumber(n))
            intensity->addToPatch(QString::number(n));
}

void QVMultiMasterChannels::clearPatch()
{
    for (const auto &channel : patchableElements())
        for (const auto &sub : static_cast<QVMultiMasterChannel &>(*channel).subMasterChannels().patchableElements())
            sub->resetPatch();
}

void QVMultiMasterChannels::synchPatchOfMasterChannelAtIndex(qint64 position)
{
    if (position < 0 || position >= numberOfElements())
        return;
    // The separator must differ from the one inside an address. If universes are written with a
    // comma, as in "2,5", joining with commas would break that address in two.
    const QString separator = universeSeparator() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    for (const auto &sub : channelAtPlace(patchableElements(), position).subMasterChannels().patchableElements()) {
        // The texts are copied out before patchAddressString runs, since that call may change the
        // very patch this loop reads.
        QStringList items;
        for (const QVPatchElement &entry : sub->patchArray())
            if (entry.addressString())
                items.append(*entry.addressString());
        if (!items.isEmpty())
            patchAddressString(items.join(separator), sub.get());
    }
}

bool QVMultiMasterChannels::patchHilitedChannelToString(const QString &address)
{
    const qint64 base = decodeDimmerString(address);
    for (const auto &channel : patchableElements()) {
        auto &multi = static_cast<QVMultiMasterChannel &>(*channel);
        // A hilited channel that refuses, for want of offsets or of a second sub-channel, is
        // passed over for the next. The search ends at the first success, because another channel
        // patched exclusively to the same base would take addresses back from it.
        if (multi.hilite() && multi.patchToBaseAddress(*this, base, true))
            return true;
    }
    return false;
}

qint64 QVMultiMasterChannels::highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const
{
    qint64 highest = -1;
    for (const auto &channel : patchableElements())
        highest = std::max(highest, channel->highestAddressForUniverseStartingAddress(start, width));
    return highest;
}

qint64 QVMultiMasterChannels::highestIntensityAddressForUniverseStartingAddress(qint64 start, qint64 width) const
{
    qint64 highest = -1;
    for (const auto &channel : patchableElements())
        highest = std::max(highest, static_cast<const QVMultiMasterChannel &>(*channel)
                                        .highestIntensityAddressForUniverseStartingAddress(start, width));
    return highest;
}

void QVMultiMasterChannels::markPatchedInMutableArray(QList<qint64> &marks) const
{
    for (const auto &channel : patchableElements())
        channel->markPatchedInMutableArray(marks);
}

// The first item is the highest patched address, followed by the gaps below it in ascending order.
// With 1, 2 and 5 patched, the marks 1 2 3 4 5 become 0 0 3 4 0 and the answer is 5, 3, 4. A lone
// -1 means nothing is patched.
QList<qint64> QVMultiMasterChannels::listOfUnusedAddresses() const
{
    const qint64 highest = highestAddressForUniverseStartingAddress(0, DMXBufferSize);
    if (highest < 1)
        return {-1};
    QList<qint64> marks(highest);
    for (qint64 a = 1; a <= highest; ++a)
        marks[a - 1] = a;
    markPatchedInMutableArray(marks);
    QList<qint64> unused{highest};
    for (qint64 mark : std::as_const(marks))
        if (mark != 0)
            unused.append(mark);
    return unused;
}

// ---- Hilite of whole channels

bool QVMultiMasterChannels::hiliteForChannelAtNumber(qint64 number) const
{
    const QVMultiMasterChannel *channel = multiMasterChannelForNumber(number);
    return channel && channel->hilite();
}

void QVMultiMasterChannels::setHilite(bool hilite, qint64 number)
{
    if (QVMultiMasterChannel *channel = multiMasterChannelForNumber(number))
        channel->setHilite(hilite);
}

qint64 QVMultiMasterChannels::numberOfFirstHilitedChannel() const
{
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        if (hiliteForChannelAtNumber(n))
            return n;
    return NotFound;
}

bool QVMultiMasterChannels::multipleHilitedChannels() const
{
    int count = 0;
    // The walk stops at the second hilited channel, as further ones cannot change the answer.
    for (qint64 n = 1; n <= numberOfElements() && count < 2; ++n)
        count += hiliteForChannelAtNumber(n) ? 1 : 0;
    return count >= 2;
}

std::shared_ptr<QVSubindexList> QVMultiMasterChannels::subindexListForHilightedChannels(bool onlyHilited) const
{
    auto list = QVSubindexList::subindexList();
    for (const auto &channel : patchableElements()) {
        const auto &multi = static_cast<const QVMultiMasterChannel &>(*channel);
        if (!onlyHilited || multi.hilite())
            multi.addSubindicesToList(*list);
    }
    return list;
}

qint64 QVMultiMasterChannels::subindexForDefinedValueInHilightedChannels(const QString &value) const
{
    for (const auto &channel : patchableElements()) {
        const auto &multi = static_cast<const QVMultiMasterChannel &>(*channel);
        if (!multi.hilite())
            continue;
        // A channel reports failure with its own class's NotFound; the list's NotFound is answered
        // only after the last hilited channel has failed.
        if (const qint64 s = multi.subindexForDefinedValue(value); s != QVMultiMasterChannel::NotFound)
            return s;
    }
    return NotFound;
}

// ---- Rows

QList<std::shared_ptr<QVPatchableElement>> QVMultiMasterChannels::dataRowItems() const
{
    QList<std::shared_ptr<QVPatchableElement>> rows;
    rows.reserve(numberOfRows());
    // Besides appending, addToDataRowArray sets each sub-channel's intensity index from its row,
    // so building the rows also refreshes what setLevelsInArray reads.
    for (const auto &channel : patchableElements())
        static_cast<const QVMultiMasterChannel &>(*channel).addToDataRowArray(rows);
    return rows;
}

qint64 QVMultiMasterChannels::numberOfRows() const
{
    qint64 rows = 0;
    // Sub-channels are counted here and references in channelAndRowForRow. The totals match as
    // long as each sub-channel has exactly one reference.
    for (const auto &channel : patchableElements())
        rows += static_cast<const QVMultiMasterChannel &>(*channel).numberOfSubItems();
    return rows;
}

// Answers the channel number, from 1, and the row within that channel, from 0. With channels of 1,
// 3 and 2 references, row 4 becomes 3 after channel 1 and 0 after channel 2, giving channel 3, row
// 0. A row past the end gives nothing.
std::optional<std::pair<qint64, qint64>> QVMultiMasterChannels::channelAndRowForRow(qint64 row) const
{
    if (row < 0)
        return std::nullopt;
    for (qint64 n = 1; n <= numberOfElements(); ++n) {
        const qint64 count = multiMasterChannelForNumber(n)->subIndices().size();
        if (row < count)
            return std::make_pair(n, row);
        row -= count;
    }
    return std::nullopt;
}

QString QVMultiMasterChannels::channelColumnIdentifierForRow(qint64 row, bool usingKey) const
{
    const auto place = channelAndRowForRow(row);
    if (!place)
        return {};
    const auto [n, k] = *place;
    // A channel's first row shows the bare number, whatever its subindex. Later rows read like "5
    // pan" when titles are wanted and present, otherwise like "5.20".
    if (k == 0)
        return QString::number(n);
    const QVSubindexRef *ref = multiMasterChannelForNumber(n)->subIndexRefAtIndex(k);
    if (usingKey && ref->key())
        return QStringLiteral("%1 %2").arg(n).arg(*ref->key());
    return QStringLiteral("%1.%2").arg(n).arg(ref->subindex());
}

QVMasterChannel *QVMultiMasterChannels::masterChannelForRow(qint64 row) const
{
    const auto place = channelAndRowForRow(row);
    if (!place)
        return nullptr;
    const QVMultiMasterChannel &channel = *multiMasterChannelForNumber(place->first);
    return subchannelOf(channel, *channel.subIndexRefAtIndex(place->second));
}

std::optional<QVSubindexRef> QVMultiMasterChannels::subindexRefForRow(qint64 row, bool forTable) const
{
    const auto place = channelAndRowForRow(row);
    if (!place)
        return std::nullopt;
    const QVSubindexRef &ref = *multiMasterChannelForNumber(place->first)->subIndexRefAtIndex(place->second);
    // For a table the index is replaced by the channel number; otherwise it stays the
    // sub-channel's place within its channel.
    return forTable ? QVSubindexRef(ref.subindex(), place->first) : ref;
}

// The inverse of channelAndRowForRow: with 1, 3 and 2 references, the first row of channel 3 is 1
// + 3 + 0 = 4. Failure is -1 here, whereas the two searches below answer NotFound.
qint64 QVMultiMasterChannels::rowIndexForChannel(qint64 number, qint64 subindex) const
{
    const QVMultiMasterChannel *channel = multiMasterChannelForNumber(number);
    const qint64 within = channel ? channel->rowIndexForSubindex(subindex) : -1;
    if (within < 0)
        return -1;
    qint64 row = 0;
    for (qint64 n = 1; n < number; ++n)
        row += multiMasterChannelForNumber(n)->subIndices().size();
    return row + within;
}

qint64 QVMultiMasterChannels::rowIndexForPatchString(const QString &address) const
{
    const QList<std::shared_ptr<QVPatchableElement>> rows = dataRowItems();
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (rows.at(r)->patchContains(address))
            return r;
    return NotFound;
}

qint64 QVMultiMasterChannels::rowIndexForSearchString(const QString &text, qint64 start) const
{
    const QList<std::shared_ptr<QVPatchableElement>> rows = dataRowItems();
    // A negative start searches from the top. To continue after a hit, pass its row plus one; the
    // search does not wrap round.
    for (qsizetype r = std::max<qint64>(start, 0); r < rows.size(); ++r)
        if (static_cast<const QVMasterChannel &>(*rows.at(r)).matchesSearchString(text))
            return r;
    return NotFound;
}

void QVMultiMasterChannels::fillSubindexRefArray(QList<std::optional<QVSubindexRef>> &slots, qint64 first,
                                                 qint64 size) const
{
    // Channels are visited in ascending order, so where two share an address the slot ends up with
    // the higher number.
    for (qint64 n = 1; n <= numberOfElements(); ++n)
        multiMasterChannelForNumber(n)->fillSubindexRefArray(slots, first, size, n);
}

void QVMultiMasterChannels::fillAddressRowArray(QList<qint64> &rows, qint64 first, qint64 size) const
{
    qint64 row = 0;
    // Each call returns the first row of the next channel, which carries the running count through
    // the list.
    for (const auto &channel : patchableElements())
        row = static_cast<const QVMultiMasterChannel &>(*channel).fillAddressRowArray(rows, first, size, row);
}

// ---- Levels

void QVMultiMasterChannels::setLevel(double level, QList<double> &levels, qint64 number, qint64 subindex) const
{
    if (const QVMasterChannel *sub = masterChannelForNumber(number, subindex))
        sub->setLevel(level, levels);
}

// Level r in rowLevels belongs to row r of dataRowItems. A dmx buffer shorter than DMXBufferSize
// is left untouched and gives 0. Surplus levels are ignored, and rows without a level are not
// written.
qint64 QVMultiMasterChannels::setLevelsInArray(std::span<unsigned char> dmx, std::span<const unsigned char> rowLevels) const
{
    if (qint64(dmx.size()) < DMXBufferSize)
        return 0;
    // Clearing first keeps levels of an earlier call from lingering at addresses that no row
    // writes this time.
    std::fill(dmx.begin(), dmx.begin() + DMXBufferSize, 0);
    // The rows must be built before the loop, since that is what brings the intensity indexes read
    // there up to date.
    const QList<std::shared_ptr<QVPatchableElement>> rows = dataRowItems();
    const qint64 used = std::min<qint64>(qint64(rowLevels.size()), rows.size());
    qint64 highest = 0;
    for (qint64 r = 0; r < used; ++r) {
        const auto &sub = static_cast<const QVMasterChannel &>(*rows.at(r));
        double level = rowLevels[r];
        // The intensity index is itself a row and may lie beyond the levels given, hence the upper
        // check; -1 means no scaling. A level of 200 under an intensity of 128 becomes 200 * 128 /
        // 255 = 100.4, rounded to 100. Scaling happens in a local value, so rowLevels keeps the
        // unscaled levels.
        if (const qint64 intensity = sub.intensityIndex(); intensity >= 0 && intensity < qint64(rowLevels.size()))
            level = std::round(level * rowLevels[intensity] / 255.0);
        sub.setLevel(level, dmx.data(), DMXBufferSize, highest, DMXBufferSize);
    }
    return highest;
}
