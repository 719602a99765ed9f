// The channel hookup of a document: console channels 1 to 1024, each a multi-part channel with
// its sub-channels by subindex. Built afresh from the instruments for every report or export;
// an address is patched to one sub-channel of the whole hookup. The rows of its tables are the
// sub-channels: channel 1's in reference order, then channel 2's, and so on.
#pragma once

#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannel.h"

#include <QHash>
#include <QVarLengthArray>

#include <span>

class QVSubindexList;

// Maps a parameter of the hookup to the console channel that drives it (0 or less: none).
class QVChannelTranslations
{
public:
    virtual ~QVChannelTranslations() = default;
    virtual qint64 reverseTranslateChannel(qint64 channel, qint64 subindex) const = 0;
};

class QVMultiMasterChannels : public QVMasterChannels
{
public:
    static constexpr qint64 HighestChannel = 1024;
    // The DMX output of the levels: two universes, which the buffer must hold.
    static constexpr qint64 DMXBufferSize = 2048;
    // Reading a summary file: bit 1 an <mlchan> element (clear: an old <chan>), bit 2 every
    // field whatever the import preferences, and <vdim>; bit 4 <vdim>.
    enum ImportMode : int { MLChannelElement = 1, ImportAll = 2, ReadVirtualIntensity = 4 };

    // Whether a channel text carries a number: "none" and "abc" sort by their first letter but
    // name no channel.
    static bool carriesChannelNumber(const QString &text);
    // The channel number of a channel text, 0 for one that carries none.
    static qint64 channelNumberForString(const QString &text);

    std::shared_ptr<QVPatchableElements> copy() const override { return copyAs<QVMultiMasterChannels>(); }
    std::shared_ptr<QVPatchableElement> newElement() const override;

    // ---- Addressing (none, -1 or NotFound where nothing is found; nothing is created unless asked)
    // The sub-channel of a channel text ("12", "12.2"); with create the channel and the
    // sub-channel (titled with the key) are made. None outside channels 1 to 1024.
    QVMasterChannel *masterChannelForString(const QString &text, bool create, const QString &key) override;
    QVMultiMasterChannel *multiMasterChannelForNumber(qint64 number) const;
    // Channel n's intensity sub-channel.
    QVPatchableElement *patchableElementForNumber(qint64 number) const override;
    using QVMasterChannels::masterChannelForNumber;
    // Sub-channel s of channel n.
    QVMasterChannel *masterChannelForNumber(qint64 number, qint64 subindex) const;
    QVPatchableElement *patchableElementForNumber(qint64 number, qint64 subindex) const
    {
        return masterChannelForNumber(number, subindex);
    }
    std::optional<QString> homeStringForChannelNumber(qint64 number, qint64 subindex) const;
    // Patched; an unpatched intensity counts when the channel has virtual intensity.
    bool hasPatchForNumber(qint64 number, qint64 subindex) const;
    bool hasParkForNumber(qint64 number, qint64 subindex) const;
    // The place of the channel whose intensity sub-channel it is.
    qint64 indexOfPatchableItem(const QVPatchableElement *item) const;
    // The first channel holding the address: its subindex there, index the channel number;
    // subindex 0 and index NotFound when none does.
    QVSubindexRef subindexRefOfItemForAddress(qint64 address) const;
    // Sets the offset of the text's sub-channel when channel and sub-channel exist.
    void setChannelString(const QString &text, qint64 subindexOffset);
    // Every channel's reference for the subindex takes the title.
    void setKeyForSubindex(const std::optional<QString> &key, qint64 subindex);

    // ---- Patching
    // Channel n's intensity gets address n, exclusively (up to HighestAddress).
    void patchOneToOne() override;
    // Every sub-channel's patch emptied.
    void clearPatch() override;
    // The channel at the place re-patches each sub-channel's own addresses exclusively.
    void synchPatchOfMasterChannelAtIndex(qint64 position);
    // The first hilited channel that can take a patch from offsets takes one from the text's
    // address; false when none can.
    bool patchHilitedChannelToString(const QString &address);
    qint64 highestAddressForUniverseStartingAddress(qint64 start, qint64 width) const override;
    // The intensities' highest address (0 for a channel without one); -1 when empty.
    qint64 highestIntensityAddressForUniverseStartingAddress(qint64 start, qint64 width) const override;
    void markPatchedInMutableArray(QList<qint64> &marks) const override;
    // The highest patched address up to 2048 followed by the unpatched addresses below it,
    // ascending; {-1} when nothing is patched there.
    QList<qint64> listOfUnusedAddresses() const;

    // ---- Hilite of whole channels (the channel's own mark, not its sub-channels')
    bool hiliteForChannelAtNumber(qint64 number) const override;
    void setHilite(bool hilite, qint64 number) override;
    qint64 numberOfFirstHilitedChannel() const;
    bool multipleHilitedChannels() const;
    // The intensity, then the references of every channel (of the hilited ones only) merged.
    std::shared_ptr<QVSubindexList> subindexListForHilightedChannels(bool onlyHilited) const;
    qint64 subindexForDefinedValueInHilightedChannels(const QString &value) const;

    // ---- Rows
    // Every sub-channel in row order; sets the sub-channels' intensity indexes on the way.
    QList<std::shared_ptr<QVPatchableElement>> dataRowItems() const override;
    qint64 numberOfRows() const;
    // "12" for a channel's first row, "12 Pan" for a titled one with titles, else "12.7".
    // Empty outside the rows.
    QString channelColumnIdentifierForRow(qint64 row, bool usingKey) const;
    QVMasterChannel *masterChannelForRow(qint64 row) const;
    // The channel's reference; for a table, a new one with the channel number as index and no
    // title.
    std::optional<QVSubindexRef> subindexRefForRow(qint64 row, bool forTable) const;
    qint64 rowIndexForChannel(qint64 number, qint64 subindex) const;
    qint64 rowIndexForPatchString(const QString &address) const;
    qint64 rowIndexForSearchString(const QString &text, qint64 start) const;
    // The window of addresses first to first + size - 1, as the channels fill it.
    void fillSubindexRefArray(QList<std::optional<QVSubindexRef>> &slots, qint64 first, qint64 size) const;
    void fillAddressRowArray(QList<qint64> &rows, qint64 first, qint64 size) const;

    // ---- Levels
    // Sub-channel s of channel n writes the level at its patched addresses.
    void setLevel(double level, QList<double> &levels, qint64 number, qint64 subindex) const;
    // DMX output from one level byte (0-255) per row, colour rows of a virtual-intensity channel
    // scaled by its intensity row. The buffer is zeroed for its first 2048 bytes and only they
    // are written; a buffer smaller than that is left alone. Answers the highest address written.
    qint64 setLevelsInArray(std::span<unsigned char> dmx, std::span<const unsigned char> rowLevels) const;

    // ---- Files and texts (QVMasterChannelFiles.cpp)
    // The summary file: <ml_master_channels> with one <mlchan> per channel from 1.
    static inline const QString MLMasterChannelsTag = QStringLiteral("ml_master_channels");
    ZQXMLObjectPtr xmlObject() const override;
    // A summary read from <ml_master_channels> (or an old <master_channels> of <chan>): channels
    // 1 to 1024 sizes it, 0 sizes it by the elements read (at most 1024). Elements numbering no
    // channel are skipped, told in one status message. The first element of a channel number
    // holds; later ones are told with the parameters not read. Another root reads as nothing, told.
    static std::shared_ptr<QVMultiMasterChannels> multiMasterChannelsWithXMLObject(const ZQXMLObject &root,
                                                                                   qint64 channels, int mode);
    // The standard section alone.
    using QVMasterChannels::asciiStringWithPage;
    // The USITT ASCII patch of the intensities and the "$$sPatch" lines of the other parameters.
    QString asciiStringWithPage(const QString &page, bool hexFormat, const QVChannelTranslations *translations) const;
    void appendExtendedAsciiStringToMutableString(QString &text, const QString &page, bool hexFormat,
                                                  const QVChannelTranslations *translations) const;

    void removeAddressesFromPatches(qint64 low, qint64 high) override;

protected:
    // Every sub-channel of the hookup but the target gives the address up, found through an index
    // of addresses that is rebuilt whenever any patch changed behind the hookup's back.
    bool patchAddressExclusively(const QString &address, QVPatchableElement *element) override;

private:
    // The channel and the row within it; none outside the rows.
    std::optional<std::pair<qint64, qint64>> channelAndRowForRow(qint64 row) const;
    void updateAddressIndex() const;

    mutable QHash<qint64, QVarLengthArray<QVPatchableElement *, 1>> _holders;
    mutable quint64 _holdersGeneration = 0;
};
