#include "dmx/QVDeviceInfo.h"

std::shared_ptr<QVDeviceInfo> QVDeviceInfo::deviceInfoWithXMLObject(const ZQXMLObject &device)
{
    auto info = deviceInfo();
    info->addEntriesFromXMLObject(device);
    return info;
}

std::shared_ptr<QVDeviceInfo> QVDeviceInfo::copy() const
{
    auto info = deviceInfo();
    copyEntriesTo(*info);
    return info;
}
