// The numbered list of console channels; channel n is member n.
#pragma once

#include "dmx/QVMasterChannel.h"
#include "dmx/QVPatchableElements.h"

class QVMasterChannels : public QVPatchableElements
{
public:
    static inline const QString ImportGroupPreference = QStringLiteral("import_group");
    static inline const QString ImportUsePreference = QStringLiteral("import_use");
    static inline const QString ImportColorPreference = QStringLiteral("import_color");
    static inline const QString ImportPatchPreference = QStringLiteral("import_patch");
    static inline const QString AsciiZeroPatchPreference = QStringLiteral("ascii_zero_patch_enabled");

    // A new, empty list.
    static std::shared_ptr<QVMasterChannels> masterChannels() { return std::make_shared<QVMasterChannels>(); }
    std::shared_ptr<QVPatchableElements> copy() const override { return copyAs<QVMasterChannels>(); }
    std::shared_ptr<QVPatchableElement> newElement() const override;
    // How many channels the list numbers: its members.
    quint64 numberOfChannels() const { return quint64(numberOfElements()); }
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
    // The patch grammar, exclusively.
    bool patchAddressString(const QString &text, QVPatchableElement *element)
    {
        return patchString(text, element, true);
    }
    using QVPatchableElements::patchStringToElementNumber;
    bool patchStringToElementNumber(const QString &text, qint64 number)
    {
        return patchStringToElementNumber(text, number, true);
    }
    // Channel n gets exactly address n, taken from any other channel (up to HighestAddress).
    virtual void patchOneToOne();
    // Every channel's patch emptied.
    virtual void clearPatch();

    // Hilite marks pick the channels of the instruments being registered.
    void unhiliteAllMasterChannels();
    virtual bool hiliteForChannelAtNumber(qint64 number) const;
    virtual void setHilite(bool hilite, qint64 number);
    // "3&7&12": the hilited channels' numbers.
    QString hilitedChannelString() const;
    // The rows of a channel table: the channels themselves.
    virtual QList<std::shared_ptr<QVPatchableElement>> dataRowItems() const { return patchableElements(); }
    static QString channelColumnIdentifierForRow(qint64 row) { return QString::number(row + 1); }

    // The USITT ASCII patch: "Patch <page>" rows of six " channel<dimmer@level" items for every
    // dimmer up to the highest patched one (at most HighestAddress), each row ending in LF.
    // Unpatched dimmers read "0<d@0" with "ascii_zero_patch_enabled", else channel 0 at full.
    QString asciiStringWithPage(const QString &page, bool hexFormat) const;
    // The last dimmer of that text: the highest patched address (a hookup: of its intensities).
    virtual qint64 highestIntensityAddressForUniverseStartingAddress(qint64 start, qint64 width) const
    {
        return highestAddressForUniverseStartingAddress(start, width);
    }

    // Channel summary files (QVMasterChannelFiles.cpp): <master_channels> with every channel
    // from 1, and one delimited row per channel (tabs when asked or "useCommaDelimiter" is off).
    static inline const QString MasterChannelsTag = QStringLiteral("master_channels");
    static inline const QString UseCommaDelimiterKey = QStringLiteral("useCommaDelimiter");
    virtual ZQXMLObjectPtr xmlObject() const;
    // A list of count channels (count 0: as many as there are <chan> elements, up to
    // HighestChannel) read from <master_channels>; elements numbering no channel are skipped,
    // with one status message telling how many.
    // Group, use, colour and patch are read when importAll or their preference is on.
    static std::shared_ptr<QVMasterChannels> masterChannelsWithXMLObject(const ZQXMLObject &element,
                                                                         qint64 count, bool importAll);
    QString delimitedStringUsingTabs(bool tabs) const;
    // The member at the place (from 0), which the caller keeps within the list.
    const QVMasterChannel &channelAt(qsizetype index) const;

protected:
    // Every channel from 1 under an element of the tag.
    ZQXMLObjectPtr xmlObjectWithTag(const QString &tag) const;
};
