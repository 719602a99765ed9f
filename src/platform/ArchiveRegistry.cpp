/*
 * Keeps the process-wide tables that turn archived class names into factories and link value types
 * with their encoders and decoders. Each public call takes the one mutex around its table access.
 * Value types are found by meta type when writing and by name, through the id table, when reading.
 */
#include "platform/ArchiveRegistry.h"

#include <QHash>
#include <QMutex>

#include <map>

namespace
{

struct Registry {
    QMutex mutex;
    QHash<QString, ArchiveRegistry::Factory> classes;
    // Node-based maps keep the entries' addresses stable for valueTypeFor's callers.
    std::map<int, ArchiveRegistry::ValueType> valueTypes;
    QHash<QString, int> valueTypeIds;
};

Registry &registry()
{
    // Built on first use, so registrations made by static initialisers of other files find it
    // ready.
    static Registry r;
    return r;
}

} // namespace

void ArchiveRegistry::registerClass(const QString &className, Factory factory)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    r.classes.insert(className, std::move(factory));
}

bool ArchiveRegistry::isRegistered(const QString &className)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.classes.contains(className);
}

ArchivableRef ArchiveRegistry::create(const QString &className)
{
    // The factory is copied out and run after the lock is released; QMutex is not recursive, so a
    // factory that used the registry under it would deadlock.
    Factory factory;
    {
        auto &r = registry();
        QMutexLocker lock(&r.mutex);
        factory = r.classes.value(className);
    }
    return factory ? factory() : nullptr;
}

void ArchiveRegistry::registerValueType(QMetaType type, const QString &className, ValueEncoder encoder,
                                        ValueDecoder decoder)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    r.valueTypes[type.id()] = ValueType{className, std::move(encoder), std::move(decoder)};
    r.valueTypeIds.insert(className, type.id());
}

const ArchiveRegistry::ValueType *ArchiveRegistry::valueTypeFor(QMetaType type)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.valueTypes.find(type.id());
    // The pointer outlives the lock; it stays valid because entries are never erased.
    return it == r.valueTypes.end() ? nullptr : &it->second;
}

const ArchiveRegistry::ValueType *ArchiveRegistry::valueTypeNamed(const QString &className)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    auto id = r.valueTypeIds.find(className);
    if (id == r.valueTypeIds.end())
        return nullptr;
    auto it = r.valueTypes.find(*id);
    return it == r.valueTypes.end() ? nullptr : &it->second;
}
