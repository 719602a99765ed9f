// The numbered list of console channels; channel n is member n.
#pragma once

#include "dmx/QVMasterChannel.h"
#include "dmx/QVPatchableElements.h"

class QVMasterChannels : public QVPatchableElements
{
public:
    std::shared_ptr<QVPatchableElement> newElement() const override;
    QVMasterChannel *masterChannelForNumber(qint64 number) const;
    // The channel of a channel text, made when create is set; the key is the parameter's title,
    // which only the hookup's sub-channels keep.
    virtual QVMasterChannel *masterChannelForString(const QString &text, bool create, const QString &key);
    using QVPatchableElements::patchAddress;
    // Exclusive patching: false when the address belonged to another channel.
    bool patchAddress(const QString &address, QVPatchableElement *element)
    {
        return patchAddress(address, element, true);
    }
};
