#pragma once

#include "libraries/QVOpaqueXMLLibrary.h"

class QVKeyEntry;

// The device profile of a multi-parameter instrument type. Its channels are carried as read
// until the channel patch takes them over.
class QVDeviceInfo : public QVOpaqueXMLLibrary
{
public:
    static inline const QString DeviceTag = QStringLiteral("device");
    static inline const QString ClassName = QStringLiteral("QVDeviceInfo");

    QVDeviceInfo() : QVOpaqueXMLLibrary(DeviceTag) {}
    static std::shared_ptr<QVDeviceInfo> deviceInfo() { return std::make_shared<QVDeviceInfo>(); }
    static std::shared_ptr<QVDeviceInfo> deviceInfoWithXMLObject(const ZQXMLObject &device);
    std::shared_ptr<QVDeviceInfo> copy() const;
    QString classForCoder() const override { return ClassName; }

    QVKeyEntry *owner() const { return m_owner; }
    void setOwner(QVKeyEntry *owner) { m_owner = owner; }

private:
    QVKeyEntry *m_owner = nullptr;
};
