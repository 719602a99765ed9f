// The rulers of a section count from the world origin's projection at height 0, on the side of
// the sheet the section is seen from.
#include <gtest/gtest.h>

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"

TEST(QVSectionLayerTest, RulerOriginIsTheWorldOriginOnTheSheet)
{
    QVDocument document;
    document.world()->setOrigin(QPointF(300, 200));
    struct Case {
        bool front, reversed;
        QPointF rulerOrigin;
    };
    const Case cases[] = {{true, false, {320, 10}},
                          {false, false, {220, 10}},
                          // Reversed, 1000 wide at zoom 2: the sheet is 500 points across.
                          {true, true, {180, 10}},
                          {false, true, {280, 10}}};
    for (const Case &c : cases) {
        QVSectionLayer *section = c.front ? document.layerManager()->frontSectionLayer()
                                          : document.layerManager()->sideSectionLayer();
        section->setOrigin(QPointF(20, 10));
        section->setReversed(c.reversed);
        section->setSectionSize(QSizeF(1000, 400));
        section->viewSettings().zoom = 2;
        EXPECT_EQ(section->rulerOrigin(), c.rulerOrigin) << c.front << c.reversed;
        // It is where the world origin at height 0 is drawn.
        const QPointF worldOrigin = document.world()->origin();
        EXPECT_EQ(section->convertPoint(QPointF(c.front ? worldOrigin.x() : worldOrigin.y(), 0)),
                  c.rulerOrigin);
    }

    // A sheet in no document counts from its own origin.
    auto loose = QVSectionLayer::sectionLayer(true);
    loose->setOrigin(QPointF(20, 10));
    EXPECT_EQ(loose->rulerOrigin(), QPointF(20, 10));
}
