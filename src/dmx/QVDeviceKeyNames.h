// The field schema's names for device parameters, as a device profile needs them: the schema
// lives above the profiles, so it answers through this interface (QVDatabaseManager adopts it).
#pragma once

#include <QString>

class QVDeviceKeyNames
{
public:
    virtual ~QVDeviceKeyNames() = default;
    // Null when no field has the key.
    virtual QString humanKeyForLightInfoKey(const QString &key) const = 0;
    virtual QString humanKeyForSubindexKey(const QString &key) const = 0;
    // The key's console parameter number plus one; 0 when the key has none.
    virtual qint64 subindexForKey(const QString &key) const = 0;
    // The key of the field for a console parameter number; null for none.
    virtual QString keyForSubindex(qint64 parameter) const = 0;
    // The key of a field's name; null when no field has the name.
    virtual QString keyForLightInfoHumanKey(const QString &humanKey) const = 0;
    virtual QString keyForSubindexHumanKey(const QString &humanKey) const = 0;
    // The fields a device channel may control, by place, as a profile editor's name list shows
    // them; -1 for a name none has.
    virtual qint64 countOfControlableLightInfoFields() const = 0;
    virtual QString humanKeyForControlableLightInfoIndex(qint64 index) const = 0;
    virtual qint64 indexOfControlableLightInfoHumanKey(const QString &humanKey) const = 0;
};
