// GCC 12 at -O2 takes the copies of std::optional<QString> members for reads of uninitialised
// memory (a known false positive, reported inside the standard templates, hence before the
// includes); the members are always constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "dmx/QVMultiMasterChannel.h"

#include <algorithm>


QVMultiMasterChannel::QVMultiMasterChannel()
{
    _subchannels.setNumberOfElements(1);
    _subindices.append(QVSubindexRef(0, 0));
}

std::shared_ptr<QVPatchableElement> QVMultiMasterChannel::copy() const
{
    // The channel's own fields start fresh; its data lives in the sub-channels.
    auto channel = std::make_shared<QVMultiMasterChannel>();
    channel->_subchannels.setNumberOfElements(0);
    channel->_subchannels.setNumberOfElements(_subchannels.numberOfElements());
    for (qsizetype n = 1; n <= _subchannels.numberOfElements(); ++n)
        _subchannels.masterChannelForNumber(n)->copyChannelTo(*channel->_subchannels.masterChannelForNumber(n));
    channel->_subindices = _subindices;
    channel->_virtualIntensity = _virtualIntensity;
    channel->_mixtype = _mixtype;
    return channel;
}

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

qint64 QVMultiMasterChannel::indexForSubindex(qint64 subindex, bool create, const std::optional<QString> &key)
{
    if (const QVSubindexRef *ref = refForSubindex(subindex))
        return ref->index();
    if (!create)
        return -1;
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
    return index < 0 ? nullptr : _subchannels.masterChannelForNumber(index + 1);
}
