// One console channel of the hookup whose parameters are sub-channels, each an ordinary master
// channel found by its subindex. The references stay in subindex sort order; a reference's index
// is its sub-channel's place in the sub-channel list. A new channel holds the intensity (0).
#pragma once

#include "dmx/QVMasterChannel.h"
#include "dmx/QVMasterChannels.h"
#include "dmx/QVSubindexRef.h"

#include <QList>

class QVMultiMasterChannel : public QVMasterChannel
{
public:
    QVMultiMasterChannel();
    std::shared_ptr<QVPatchableElement> copy() const override;

    const QVMasterChannels &subMasterChannels() const { return _subchannels; }
    const QList<QVSubindexRef> &subIndices() const { return _subindices; }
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
    QVMasterChannel *subMasterChannelAtSubindex(qint64 subindex, bool create, const std::optional<QString> &key);
    bool hasSubMasterChannelAtSubindex(qint64 subindex) const { return refForSubindex(subindex) != nullptr; }
    // The sub-channels' patching: the item adds the address, exclusively every other gives it up.
    bool patchAddressToItem(const QString &address, QVPatchableElement *item, bool exclusively)
    {
        return _subchannels.patchAddress(address, item, exclusively);
    }
    // The exclusive case with the address read once for the whole hookup.
    bool patchReadAddressToItem(const QString &address, qint64 at, QVPatchableElement *item)
    {
        return _subchannels.patchReadAddress(address, at, item);
    }

    void removeAddressesFromSubchannels(qint64 low, qint64 high) { _subchannels.removeAddressesFromPatches(low, high); }

    // Channel summary files (QVMasterChannelFiles.cpp): <mlchan> with its references, the
    // virtual-intensity mark and the sub-channels; one delimited row per reference.
    static inline const QString MLChanTag = QStringLiteral("mlchan");
    ZQXMLObjectPtr xmlObjectWithNumber(qint64 number) const override;
    void addToMutableString(QString &text, const QString &channel, const QString &delimiter) const override;

private:
    QVMasterChannels _subchannels;
    QList<QVSubindexRef> _subindices;
    bool _virtualIntensity = false;
    qint64 _mixtype = 0;
};
