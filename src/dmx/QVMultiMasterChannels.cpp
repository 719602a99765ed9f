#include "dmx/QVMultiMasterChannels.h"

#include "foundation/QVStringUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/FileNumbers.h"

#include <algorithm>

bool QVMultiMasterChannels::carriesChannelNumber(const QString &text)
{
    // What follows "@" is a patch level, not part of the channel.
    const QStringView channel = QStringView(text).left(text.indexOf(u'@'));
    return std::any_of(channel.cbegin(), channel.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

qint64 QVMultiMasterChannels::channelNumberForString(const QString &text)
{
    if (!carriesChannelNumber(text))
        return 0;
    return FileNumbers::saturatingCast<qint64>(QVStringUtilities::decodeNumericProperty(text, QStringLiteral("chan")));
}

std::shared_ptr<QVPatchableElement> QVMultiMasterChannels::newElement() const
{
    return std::make_shared<QVMultiMasterChannel>();
}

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
    const std::optional<QString> title = key.isNull() ? std::nullopt : std::optional<QString>(key);
    return multiMasterChannelForNumber(number)->subMasterChannelAtSubindex(subindex, create, title);
}

QVMultiMasterChannel *QVMultiMasterChannels::multiMasterChannelForNumber(qint64 number) const
{
    return number >= 1 && number <= numberOfElements() ? static_cast<QVMultiMasterChannel *>(elementAt(number - 1))
                                                       : nullptr;
}

QVPatchableElement *QVMultiMasterChannels::patchableElementForNumber(qint64 number) const
{
    QVMultiMasterChannel *channel = multiMasterChannelForNumber(number);
    return channel ? channel->subMasterChannelAtSubindex(0, false, std::nullopt) : nullptr;
}

void QVMultiMasterChannels::setChannelString(const QString &text, qint64 subindexOffset)
{
    const qint64 number = channelNumberForString(text);
    if (number < 1 || number > HighestChannel)
        return;
    if (QVMultiMasterChannel *channel = multiMasterChannelForNumber(number))
        if (QVSubindexRef *ref = channel->refForSubindex(ZQStringUtilities::subIndexForString(text)))
            ref->setOffset(subindexOffset);
}

bool QVMultiMasterChannels::patchAddressExclusively(const QString &address, QVPatchableElement *element)
{
    const qint64 at = addressOnly(address);
    bool unique = true;
    for (const auto &channel : patchableElements())
        if (!static_cast<QVMultiMasterChannel &>(*channel).patchReadAddressToItem(address, at, element))
            unique = false;
    return unique;
}

void QVMultiMasterChannels::removeAddressesFromPatches(qint64 low, qint64 high)
{
    for (const auto &channel : patchableElements())
        static_cast<QVMultiMasterChannel &>(*channel).removeAddressesFromSubchannels(low, high);
}
