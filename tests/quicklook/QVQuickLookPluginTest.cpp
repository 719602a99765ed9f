// Guards the plug-in entry layer as a host uses it: the factory makes an instance only for the
// generator type, with one reference, its own copy of the table and a place in the host's
// registry; the query fills the four entry points and adds a reference only for the callbacks
// interface; releases dispose of the instance at 0; counts hold under several threads.
#include "quicklook/QVQuickLookPlugin.h"

#include <gtest/gtest.h>

#include <cstring>

#include <thread>
#include <vector>

namespace
{

const QUuid kFactory{QLatin1String(kQuickLookGeneratorPluginFactoryID)};

QuickLookGeneratorPluginType *newInstance()
{
    return static_cast<QuickLookGeneratorPluginType *>(
        QuickLookGeneratorPluginFactory(nullptr, uuidBytes(kQLGeneratorTypeID)));
}

} // namespace

TEST(QVQuickLookPluginTest, TheFactoryMakesAnInstanceOnlyForTheGeneratorType)
{
    EXPECT_EQ(QuickLookGeneratorPluginFactory(nullptr, uuidBytes(kQLGeneratorCallbacksInterfaceID)), nullptr);
    EXPECT_TRUE(QVPluginInstanceRegistry::instancesForFactory(kFactory).isEmpty());

    QuickLookGeneratorPluginType *instance = newInstance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->refCount.load(), 1u);
    // The instance is a pointer to its table, a copy of the static one.
    EXPECT_EQ(*reinterpret_cast<QVGeneratorInterface **>(instance), instance->conduitInterface);
    EXPECT_NE(instance->conduitInterface, &myInterfaceFtbl);
    EXPECT_EQ(std::memcmp(instance->conduitInterface, &myInterfaceFtbl, sizeof(QVGeneratorInterface)), 0);
    EXPECT_EQ(myInterfaceFtbl.reserved, nullptr);
    EXPECT_EQ(myInterfaceFtbl.GenerateThumbnailForURL, nullptr);
    EXPECT_EQ(myInterfaceFtbl.CancelPreviewGeneration, nullptr);
    EXPECT_EQ(QVPluginInstanceRegistry::instancesForFactory(kFactory), QList<const void *>{instance});
    EXPECT_EQ(QuickLookGeneratorPluginRelease(instance), 0u);
    EXPECT_TRUE(QVPluginInstanceRegistry::instancesForFactory(kFactory).isEmpty());
}

TEST(QVQuickLookPluginTest, TheQueryFillsTheEntryPointsOnlyForTheCallbacksInterface)
{
    QuickLookGeneratorPluginType *instance = newInstance();
    ASSERT_TRUE(instance);
    QVGeneratorInterface &table = *instance->conduitInterface;

    void *out = instance;
    EXPECT_EQ(table.QueryInterface(instance, uuidBytes(kQLGeneratorTypeID), &out), QV_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(instance->refCount.load(), 1u);
    EXPECT_EQ(table.GeneratePreviewForURL, nullptr);

    EXPECT_EQ(table.QueryInterface(instance, uuidBytes(kQLGeneratorCallbacksInterfaceID), &out), 0);
    EXPECT_EQ(out, instance);
    EXPECT_EQ(instance->refCount.load(), 2u);
    EXPECT_EQ(table.GenerateThumbnailForURL, &GenerateThumbnailForURL);
    EXPECT_EQ(table.CancelThumbnailGeneration, &CancelThumbnailGeneration);
    EXPECT_EQ(table.GeneratePreviewForURL, &GeneratePreviewForURL);
    EXPECT_EQ(table.CancelPreviewGeneration, &CancelPreviewGeneration);
    // The static table stays as it was.
    EXPECT_EQ(myInterfaceFtbl.GeneratePreviewForURL, nullptr);

    // Through the table, as a host calls: an unknown type draws nothing and answers 0.
    QVPreviewRequest request;
    QVPreviewRequestInit(&request, QVPreviewBitmap);
    EXPECT_EQ(table.GeneratePreviewForURL(instance, &request, "/nonexistent", "public.text", nullptr), 0);
    EXPECT_FALSE(request.drawn);
    QVPreviewRequestClear(&request);

    EXPECT_EQ(table.Release(instance), 1u);
    EXPECT_EQ(QVPluginInstanceRegistry::instancesForFactory(kFactory).size(), 1);
    EXPECT_EQ(table.Release(instance), 0u);
    EXPECT_TRUE(QVPluginInstanceRegistry::instancesForFactory(kFactory).isEmpty());
}

TEST(QVQuickLookPluginTest, ReferencesCountRightFromSeveralThreads)
{
    QuickLookGeneratorPluginType *instance = newInstance();
    ASSERT_TRUE(instance);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([instance] {
            for (int i = 0; i < 10000; ++i) {
                QuickLookGeneratorPluginAddRef(instance);
                QuickLookGeneratorPluginRelease(instance);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(instance->refCount.load(), 1u);
    EXPECT_EQ(QuickLookGeneratorPluginRelease(instance), 0u);
}
