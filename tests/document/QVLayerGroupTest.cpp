// Layers search and tidy real groups through the group role: lights inside groups are found,
// and a group left empty is dropped when a plot is loaded.

#include "LayerFakes.h"

#include "shapes/QVGroup.h"

#include <gtest/gtest.h>

TEST(QVLayerGroupTest, LayersSeeIntoRealGroupsAndDropEmptyOnes)
{
    FakeLayerDocument document;
    document.info->setFileVersion(1.0);
    auto manager = QVLayerManager::layerManager();
    QVLayer &layer = *manager->layerAtIndex(0);

    auto light = std::make_shared<FakeLight>(QStringLiteral("FOH"), QStringLiteral("3"));
    auto group = std::make_shared<QVGroup>();
    group->initWithArray({light, plainShape()});
    auto emptyGroup = std::make_shared<QVGroup>();
    layer.set_objects({group, emptyGroup});

    StatusRecorder log;
    manager->setOwnerInLayers(&document);
    EXPECT_EQ(layer.objects(), (QVShapeList{group}));
    EXPECT_EQ(log.texts(), QStringList{"removing empty group"});
    EXPECT_EQ(manager->lightForID(QStringLiteral("FOH#3")), light.get());
}
