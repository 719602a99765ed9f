// The channel hookup of a document: console channels 1 to 1024, each a multi-part channel with
// its sub-channels by subindex. Built afresh from the instruments for every report or export;
// an address is patched to one sub-channel of the whole hookup.
#pragma once

#include "dmx/QVMasterChannels.h"
#include "dmx/QVMultiMasterChannel.h"

class QVMultiMasterChannels : public QVMasterChannels
{
public:
    static constexpr qint64 HighestChannel = 1024;

    // Whether a channel text carries a number: "none" and "abc" sort by their first letter but
    // name no channel.
    static bool carriesChannelNumber(const QString &text);
    // The channel number of a channel text, 0 for one that carries none.
    static qint64 channelNumberForString(const QString &text);

    std::shared_ptr<QVPatchableElements> copy() const override { return copyAs<QVMultiMasterChannels>(); }
    std::shared_ptr<QVPatchableElement> newElement() const override;
    // The sub-channel of a channel text ("12", "12.2"); with create the channel and the
    // sub-channel (titled with the key) are made. None outside channels 1 to 1024.
    QVMasterChannel *masterChannelForString(const QString &text, bool create, const QString &key) override;
    QVMultiMasterChannel *multiMasterChannelForNumber(qint64 number) const;
    // Channel n's intensity sub-channel.
    QVPatchableElement *patchableElementForNumber(qint64 number) const override;
    // Sets the offset of the text's sub-channel when channel and sub-channel exist.
    void setChannelString(const QString &text, qint64 subindexOffset);

    // The summary file: <ml_master_channels> with one <mlchan> per channel from 1.
    static inline const QString MLMasterChannelsTag = QStringLiteral("ml_master_channels");
    ZQXMLObjectPtr xmlObject() const override;

    void removeAddressesFromPatches(qint64 low, qint64 high) override;

protected:
    // Every sub-channel of the hookup but the target gives the address up.
    bool patchAddressExclusively(const QString &address, QVPatchableElement *element) override;
};
