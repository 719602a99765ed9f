// What a device profile asks of the instrument whose parameters it reads and sets: the stored
// value of a parameter, whether a parameter runs reversed, and its console channels.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QVDeviceObject
{
public:
    virtual ~QVDeviceObject() = default;
    // The stored value of a parameter (text or number); an invalid QVariant when none.
    virtual QVariant deviceValueForKey(const QString &key) const = 0;
    // Stores a parameter's value where the device keeps it; nothing by default.
    virtual void setDeviceValue(const QVariant &value, const QString &key) {}
    virtual bool invertDeviceParameterForKey(const QString &key) const { return false; }
    // The device's information text for a key ("dim": its dimmer addresses); empty for none.
    virtual QString infoForKey(const QString &key) const { return {}; }
    // One console channel text per device channel; none when the device has no channel list.
    virtual std::optional<QStringList> arrayOfChannels() const { return std::nullopt; }
};
