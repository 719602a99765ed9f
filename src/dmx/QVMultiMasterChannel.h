// One console channel of the hookup whose parameters are sub-channels, each an ordinary master
// channel found by its subindex. After every operation: one reference per sub-channel, a
// reference's index is its sub-channel's place in the sub-channel list, and the references stay
// in sort order (a reference's position is its sub-channel's row). A new channel holds the
// intensity (0).
#pragma once

#include "dmx/QVMasterChannel.h"
#include "dmx/QVMasterChannels.h"
#include "dmx/QVSubindexRef.h"

#include <QList>

#include <limits>

class QVChannelTranslations;
class QVSubindexList;

class QVMultiMasterChannel : public QVMasterChannel
{
public:
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    QVMultiMasterChannel();
    std::shared_ptr<QVPatchableElement> copy() const override;

    const QVMasterChannels &subMasterChannels() const { return _subchannels; }
    // The caller keeps one reference per sub-channel, its index the sub-channel's place (setSubIndices).
    void setSubMasterChannels(QVMasterChannels channels);
    const QList<QVSubindexRef> &subIndices() const { return _subindices; }
    // The caller keeps the references sorted, one per sub-channel, at its place (setSubMasterChannels).
    void setSubIndices(QList<QVSubindexRef> references) { _subindices = std::move(references); }
    qsizetype numberOfSubItems() const { return _subchannels.numberOfElements(); }
    bool virtualIntensity() const { return _virtualIntensity; }
    void setVirtualIntensity(bool flag) { _virtualIntensity = flag; }
    qint64 colorMixType() const { return _mixtype; }
    void setColorMixType(qint64 type) { _mixtype = type; }

    QVSubindexRef *refForSubindex(qint64 subindex);
    const QVSubindexRef *refForSubindex(qint64 subindex) const;
    // The place of the sub-channel for the subindex, made with the title when create is set (an
    // existing one keeps its title); -1 without one.
    qint64 indexForSubindex(qint64 subindex, bool create, const std::optional<QString> &key);
    QVMasterChannel *subMasterChannelAtSubindex(qint64 subindex, bool create,
                                                const std::optional<QString> &key);
    bool hasSubMasterChannelAtSubindex(qint64 subindex) const { return refForSubindex(subindex) != nullptr; }
    // The sub-channels' patching: the item adds the address, exclusively every other gives it up.
    bool patchAddressToItem(const QString &address, QVPatchableElement *item, bool exclusively)
    {
        return _subchannels.patchAddress(address, item, exclusively);
    }

    void removeAddressesFromSubchannels(qint64 low, qint64 high)
    {
        _subchannels.removeAddressesFromPatches(low, high);
    }

    // Rows: a reference's position in subIndices() is its sub-channel's row in the channel.
    // -1, none, 0 or NotFound where nothing is found.
    qint64 rowIndexForSubindex(qint64 subindex) const;
    qint64 indexForSubindexRow(qint64 row) const;
    const QVSubindexRef *subIndexRefAtIndex(qint64 row) const;
    qint64 subIndexForRefAtIndex(qint64 row) const;
    std::optional<QString> keyForSubindexRefAtIndex(qint64 row) const;
    // The subindex of the sub-channel at the place.
    qint64 subIndexForIndex(qint64 index) const;
    // The subindex of the first sub-channel patched at the address.
    qint64 subindexForAddress(qint64 address) const;
    // The subindex of the first sub-channel with an entry of the value, else of the label.
    qint64 subindexForDefinedValue(const QString &value) const;
    void setKeyForSubindex(const std::optional<QString> &key, qint64 subindex);
    void setKeyForIndex(const std::optional<QString> &key, qint64 row);

    // Changing the set of sub-channels; rows outside the list do nothing.
    void removeSubmasterChannelAtListIndex(qint64 row);
    // The fine half of the row's coarse parameter, titled "<title> (fine)" ("intensity (fine)"
    // for the intensity; untitled for an untitled parameter).
    void addFineForSubmasterChannelAtListIndex(qint64 row);
    // Sorts the references and puts the sub-channels in their order.
    void putSubMasterChannelsIntoProperOrder();
    // Carries the other channel's parameters: drops those it lacks, adds its others with their
    // titles; sub-channels in both stay.
    void syncSubchannelsWithQVMultiMasterChannel(const QVMultiMasterChannel &other);
    // Each sub-channel the other also has takes a copy of the other's patch.
    void syncPatchWithQVMultiMasterChannel(const QVMultiMasterChannel &other);
    // Each sub-channel the other also has adds the other's patch entries.
    void addToPatchFromMultiMasterChannel(const QVMultiMasterChannel &other);
    // Each reference takes the list's title of its subindex (of its coarse one plus " (fine)");
    // a reference the list has no title for keeps its own.
    void standardizeKeysWithSubindexList(const QVSubindexList &list);
    void addSubindicesToList(QVSubindexList &list) const;

    // Offsets from the base address (the lowest address patched to any sub-channel; -1 when one
    // is unpatched, NotFound without references).
    qint64 findBaseAddress() const;
    bool hasOffsets() const;
    bool hasAnOffset() const;
    qint64 highestOffset() const;
    // Without offsets and with every sub-channel patched: each offset from the base address.
    void inferOffsets();
    // With offsets and more than one sub-channel: patches base + offset to each sub-channel,
    // exclusively across the hookup, the patches cleared first when asked; false and no change
    // otherwise.
    bool patchToBaseAddress(QVMasterChannels &hookup, qint64 base, bool clearFirst);
    // With any offset: every patch becomes base + offset, or without one a copy of the other
    // channel's sub-channel patch of the same subindex.
    void setPatchToOffsetsUsingBase(qint64 base, const QVMultiMasterChannel *existing);

    // The colour-mixing set the sub-channels form (0 none, 1 a colour frame, 2 CMY, 3 to 12 RGB
    // with amber, white, indigo, rose or lime, 16 hue and saturation).
    qint64 findColorMixType() const;
    // Mixes colour at offsets with an intensity that has none.
    bool wantsVirtualLEDIntensity() const;
    void checkVirtualIntensity();

    // Address queries over the sub-channels.
    qint64 highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const override;
    // The intensity sub-channel's answer; 0 without one.
    qint64 highestIntensityAddressForUniverseStartingAddress(qint64 start, qint64 width) const;
    void markPatchedInMutableArray(QList<qint64> &marks) const override;

    // Rows of a channel table: appends the sub-channels in reference order, first setting each
    // one's intensity index (the channel's first row for 20 to 39 with virtual intensity, else -1).
    void addToDataRowArray(QList<std::shared_ptr<QVPatchableElement>> &rows) const;
    // For each address a patched with first <= a < first + size: slot a - first takes a reference
    // of the sub-channel's subindex with the channel number as index (a later one wins).
    void fillSubindexRefArray(QList<std::optional<QVSubindexRef>> &slots, qint64 first, qint64 size,
                              qint64 channel) const;
    // The same window: slot a - first takes row + the reference's position. Answers the next
    // channel's first row.
    qint64 fillAddressRowArray(QList<qint64> &rows, qint64 first, qint64 size, qint64 row) const;

    // The sub-channels' answers in their order, joined by "\n" (an empty line for none).
    std::optional<QString> infoForKey(const QString &key) const override;
    // A dump to standard output for debugging: "QVMultiMasterChannel <description>", one
    // "   sir <index>, <subindex>, <title>" line per reference, then each sub-channel's dump.
    void printChannel() const override;

    // Channel summary files (QVMasterChannelFiles.cpp): <mlchan> with its references, the
    // virtual-intensity mark and the sub-channels; one delimited row per reference.
    static inline const QString MLChanTag = QStringLiteral("mlchan");
    ZQXMLObjectPtr xmlObjectWithNumber(qint64 number) const override;
    void addToMutableString(QString &text, const QString &channel, const QString &delimiter) const override;
    // Reads an <mlchan> (mode bit 1) or an old single <chan>, which becomes the intensity (modes
    // as QVMultiMasterChannels::ImportMode). The element is not changed. A sub-channel no reference
    // names, and a reference that does not read or points to no sub-channel or to one already
    // named, are left out; the number of those goes to the counter when one is given.
    void setupWithXMLObject(const ZQXMLObject &element, int mode, qint64 *leftOut = nullptr);
    // Rewrites the single-channel files (".qvchannel", <mlchan> or an old <chan>) of a folder into
    // another, as channel 1, telling each step and the parameters not read in the system log.
    // Files that do not read as XML or hold another root are skipped and left as they are.
    static void convertAllQVChannelFilesInDirectory(const QString &input, const QString &output);
    // The "$$sPatch" part: each sub-channel but the intensity writes "n.s" (or the translated
    // channel) at its patched addresses.
    void addExtendedPatchToArray(QStringList &channels, QStringList &levels, qint64 channel,
                                 const QVChannelTranslations *translations, bool hexFormat) const;

protected:
    QString description() const override;

private:
    QVMasterChannel *subchannelAt(qint64 index) const
    {
        return _subchannels.masterChannelForNumber(index + 1);
    }
    QVMasterChannel *subchannelForRef(const QVSubindexRef &ref) const { return subchannelAt(ref.index()); }

    QVMasterChannels _subchannels;
    QList<QVSubindexRef> _subindices;
    bool _virtualIntensity = false;
    qint64 _mixtype = 0;
};
