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

    // Channel summary files (QVMasterChannelFiles.cpp): <master_channels> with every channel
    // from 1, and one delimited row per channel (tabs when asked or "useCommaDelimiter" is off).
    static inline const QString MasterChannelsTag = QStringLiteral("master_channels");
    static inline const QString UseCommaDelimiterKey = QStringLiteral("useCommaDelimiter");
    virtual ZQXMLObjectPtr xmlObject() const;
    QString delimitedStringUsingTabs(bool tabs) const;
    // The member at the place (from 0), which the caller keeps within the list.
    const QVMasterChannel &channelAt(qsizetype index) const;

protected:
    // Every channel from 1 under an element of the tag.
    ZQXMLObjectPtr xmlObjectWithTag(const QString &tag) const;
};
