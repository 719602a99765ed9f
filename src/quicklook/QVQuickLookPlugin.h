// The generator's plug-in entry layer, in the shape of a COM-style plug-in model: a host asks the
// factory for an instance of the generator type, queries it for the callbacks interface, and
// calls the preview and thumbnail entry points through the instance's table. The host's
// add-instance and remove-instance for a factory are a small registry here, which a host (the
// thumbnailer) and the tests can ask.
#pragma once

#include "quicklook/QVPreviewGenerator.h"

#include <QList>
#include <QUuid>

#include <atomic>
#include <cstdint>

// Identifiers, compared by value.
inline const QUuid kQLGeneratorTypeID(QStringLiteral("5E2D9680-5022-40FA-B806-43349622E5B9"));
inline const QUuid kQLGeneratorCallbacksInterfaceID(QStringLiteral("865AF5E0-6D30-4345-951B-D37105754F2D"));
inline constexpr const char *kQuickLookGeneratorPluginFactoryID = "44C57767-3CD1-4A34-98DB-457CCC348E2D";

extern "C" {

// An interface identifier as the host passes it: 16 bytes, most significant first.
typedef struct QVUUIDBytes {
    uint8_t bytes[16];
} QVUUIDBytes;

// The generator's interface: query, add reference and release first, then the four entry
// points, which a successful query fills in.
typedef struct QVGeneratorInterface {
    void *reserved;
    int32_t (*QueryInterface)(void *thisInstance, QVUUIDBytes iid, void **ppv);
    uint32_t (*AddRef)(void *thisInstance);
    uint32_t (*Release)(void *thisInstance);
    int (*GenerateThumbnailForURL)(void *thisInterface, QVPreviewRequest *thumbnail, const char *url,
                                   const char *contentTypeUTI, const void *options, double maxWidth,
                                   double maxHeight);
    void (*CancelThumbnailGeneration)(void *thisInterface, QVPreviewRequest *thumbnail);
    int (*GeneratePreviewForURL)(void *thisInterface, QVPreviewRequest *preview, const char *url,
                                 const char *contentTypeUTI, const void *options);
    void (*CancelPreviewGeneration)(void *thisInterface, QVPreviewRequest *preview);
} QVGeneratorInterface;

// The static table: reserved and the four entry points null.
extern const QVGeneratorInterface myInterfaceFtbl;

// The query's answer for an interface the generator does not have.
#define QV_E_NOINTERFACE ((int32_t)0x80000004)

// One instance. Its first field points to its own copy of the table, so that a pointer to the
// instance is a pointer to a pointer to the interface, as the plug-in model requires.
typedef struct QuickLookGeneratorPluginType {
    QVGeneratorInterface *conduitInterface;
    QUuid factoryID;
    // Hosts may add and release references from several threads.
    std::atomic<uint32_t> refCount;
} QuickLookGeneratorPluginType;

// An instance for the generator type (null for any other type); the allocator is not used.
void *QuickLookGeneratorPluginFactory(void *allocator, QVUUIDBytes typeID);
QuickLookGeneratorPluginType *AllocQuickLookGeneratorPluginType(const QUuid &factoryID);
void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType *instance);
// 0 and a new reference for the callbacks interface; QV_E_NOINTERFACE and null otherwise.
int32_t QuickLookGeneratorQueryInterface(void *thisInstance, QVUUIDBytes iid, void **ppv);
uint32_t QuickLookGeneratorPluginAddRef(void *thisInstance);
// The instance is disposed of when the count reaches 0.
uint32_t QuickLookGeneratorPluginRelease(void *thisInstance);
}

// The host's registry of live instances by factory.
class QVPluginInstanceRegistry
{
public:
    static void addInstanceForFactory(const QUuid &factoryID, const void *instance);
    static void removeInstanceForFactory(const QUuid &factoryID, const void *instance);
    static QList<const void *> instancesForFactory(const QUuid &factoryID);
};

// The 16 bytes of an identifier.
QVUUIDBytes uuidBytes(const QUuid &uuid);
