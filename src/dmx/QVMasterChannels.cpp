#include "dmx/QVMasterChannels.h"

std::shared_ptr<QVPatchableElement> QVMasterChannels::newElement() const
{
    return std::make_shared<QVMasterChannel>();
}

QVMasterChannel *QVMasterChannels::masterChannelForNumber(qint64 number) const
{
    return dynamic_cast<QVMasterChannel *>(patchableElementForNumber(number));
}

QVMasterChannel *QVMasterChannels::masterChannelForString(const QString &text, bool create, const QString &)
{
    return dynamic_cast<QVMasterChannel *>(patchableElementForString(text, create));
}
