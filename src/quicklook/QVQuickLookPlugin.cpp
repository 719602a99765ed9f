/*
 * Makes reference-counted generator instances for a host and keeps a process-wide list of the live
 * ones by factory. The factory checks the type identifier and allocates an instance that starts
 * with one reference; a successful query fills the entry points into that instance's own table and
 * adds another. Each of those references needs its own release, and the last one unregisters and
 * frees the instance. The list is shared by all threads behind one mutex, while the reference
 * count is atomic and needs no lock.
 */
#include "quicklook/QVQuickLookPlugin.h"

#include <QHash>

#include <cstring>
#include <mutex>

namespace
{

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call this only with registryMutex() held, since the hash has no locking of its own. It stores
// bare pointers and owns none of the instances.
QHash<QUuid, QList<const void *>> &registry()
{
    static QHash<QUuid, QList<const void *>> instances;
    return instances;
}

QUuid uuidOf(const QVUUIDBytes &bytes)
{
    // The bytes are read in big-endian order, whatever the machine's own: 5E 2D 96 80 at the start
    // becomes the leading group 5E2D9680.
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes.bytes), 16));
}

} // namespace

QVUUIDBytes uuidBytes(const QUuid &uuid)
{
    QVUUIDBytes bytes;
    const QByteArray raw = uuid.toRfc4122();
    std::memcpy(bytes.bytes, raw.constData(), sizeof(bytes.bytes));
    return bytes;
}

void QVPluginInstanceRegistry::addInstanceForFactory(const QUuid &factoryID, const void *instance)
{
    const std::lock_guard lock(registryMutex());
    registry()[factoryID].append(instance);
}

void QVPluginInstanceRegistry::removeInstanceForFactory(const QUuid &factoryID, const void *instance)
{
    const std::lock_guard lock(registryMutex());
    auto found = registry().find(factoryID);
    if (found == registry().end())
        return;
    // Takes out one occurrence only, so an instance added twice stays listed until it is removed
    // twice.
    found->removeOne(instance);
    if (found->isEmpty())
        registry().erase(found);
}

QList<const void *> QVPluginInstanceRegistry::instancesForFactory(const QUuid &factoryID)
{
    const std::lock_guard lock(registryMutex());
    // Returns a list of its own, usable after the lock is gone, and an empty one for an unknown
    // factory without adding an entry as operator[] would. The pointers in it keep no instance
    // alive.
    return registry().value(factoryID);
}

extern "C" {

const QVGeneratorInterface myInterfaceFtbl = {nullptr,
                                              QuickLookGeneratorQueryInterface,
                                              QuickLookGeneratorPluginAddRef,
                                              QuickLookGeneratorPluginRelease,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr};

void *QuickLookGeneratorPluginFactory(void *, QVUUIDBytes typeID)
{
    if (uuidOf(typeID) != kQLGeneratorTypeID)
        return nullptr;
    return AllocQuickLookGeneratorPluginType(QUuid{QLatin1String(kQuickLookGeneratorPluginFactoryID)});
}

QuickLookGeneratorPluginType *AllocQuickLookGeneratorPluginType(const QUuid &factoryID)
{
    auto *instance = new QuickLookGeneratorPluginType;
    // The copy is the table's own type, so its size follows the size of a pointer.
    instance->conduitInterface = new QVGeneratorInterface(myInterfaceFtbl);
    instance->factoryID = factoryID;
    QVPluginInstanceRegistry::addInstanceForFactory(factoryID, instance);
    instance->refCount.store(1);
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType *instance)
{
    if (!instance)
        return;
    // Unregistered while the pointer still names a live instance.
    if (!instance->factoryID.isNull())
        QVPluginInstanceRegistry::removeInstanceForFactory(instance->factoryID, instance);
    delete instance->conduitInterface;
    delete instance;
}

int32_t QuickLookGeneratorQueryInterface(void *thisInstance, QVUUIDBytes iid, void **ppv)
{
    auto *instance = static_cast<QuickLookGeneratorPluginType *>(thisInstance);
    if (!instance || uuidOf(iid) != kQLGeneratorCallbacksInterfaceID) {
        if (ppv)
            *ppv = nullptr;
        return QV_E_NOINTERFACE;
    }
    QVGeneratorInterface &table = *instance->conduitInterface;
    // Written to the instance's copy, so the constant shared table keeps its null entries.
    table.GenerateThumbnailForURL = GenerateThumbnailForURL;
    table.CancelThumbnailGeneration = CancelThumbnailGeneration;
    table.GeneratePreviewForURL = GeneratePreviewForURL;
    table.CancelPreviewGeneration = CancelPreviewGeneration;
    QuickLookGeneratorPluginAddRef(instance);
    if (ppv)
        *ppv = instance;
    return 0;
}

uint32_t QuickLookGeneratorPluginAddRef(void *thisInstance)
{
    return static_cast<QuickLookGeneratorPluginType *>(thisInstance)->refCount.fetch_add(1) + 1;
}

uint32_t QuickLookGeneratorPluginRelease(void *thisInstance)
{
    auto *instance = static_cast<QuickLookGeneratorPluginType *>(thisInstance);
    // fetch_sub gives the count before the subtraction: after factory and query it is 2, so two
    // releases return 1 and then 0. The result is kept in a local because the instance may be gone
    // by the return.
    const uint32_t count = instance->refCount.fetch_sub(1) - 1;
    if (count == 0)
        DeallocQuickLookGeneratorPluginType(instance);
    return count;
}
}
