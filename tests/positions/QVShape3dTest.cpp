// Guards the 3-D shape's projection: the section points at the ends of its outline's extent (the
// turned outline when rotated), the depth keys of all four sections, that only plain rectangles
// convert, and the corner walk of outlines.
#include "positions/QVShape3d.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "platform/BezierPath.h"
#include "positions/QVPositionShapeClasses.h"
#include "shapes/QVOvalShape.h"

#include <gtest/gtest.h>

namespace
{

// Checks how a rectangle with two heights lands in the front and side sections, using a 100 by 50
// rectangle at (200, 300) that SetUp builds afresh for each test. Its outline covers x 200 to 300
// and y 300 to 350. The front section spans the x extent and the side section the y extent, while
// the extent across the section supplies the depth key. The other tests cover a refused conversion
// and the corner walk.
class QVShape3dTest : public ::testing::Test
{
protected:
    QVDocument doc;
    std::shared_ptr<QVShape3d> shape;

    void SetUp() override
    {
        registerPositionShapeClasses();
        shape = std::make_shared<QVShape3d>();
        shape->init();
        doc.currentLayer()->addObject(shape);
        shape->setLocation(QPointF(200, 300));
        shape->setSize(QSizeF(100, 50));
        shape->setEndZ(240);
    }
};

TEST_F(QVShape3dTest, SectionPointsSpanTheOutlineBetweenTheHeights)
{
    struct Case {
        bool front, reversed;
        double startA, endA, depth;
    };
    // The depth key is one end of the extent across the section: the front takes the lower y, 300,
    // and when reversed the upper, 350; the side takes the upper x, 300, and when reversed the
    // lower, 200.
    const Case cases[] = {
        {true, false, 200, 300, 300},
        {true, true, 200, 300, 350},
        {false, false, 300, 350, 300},
        {false, true, 300, 350, 200},
    };
    for (const Case &c : cases) {
        QVSectionLayer *layer =
            c.front ? doc.layerManager()->frontSectionLayer() : doc.layerManager()->sideSectionLayer();
        layer->setOrigin(QPointF(4, 6));
        layer->setSectionSize(QSizeF(800, 600));
        layer->setReversed(c.reversed);
        const std::string what = std::string(c.front ? "front" : "side") + (c.reversed ? " reversed" : "");
        // Both sides use the layer's own conversion, so this checks which plan coordinate and
        // height are picked, not the conversion. The fixture sets no start height, which must read
        // 0.
        EXPECT_EQ(shape->startPointInSection(layer), layer->convertPoint(QPointF(c.startA, 0))) << what;
        EXPECT_EQ(shape->endPointInSection(layer), layer->convertPoint(QPointF(c.endA, 240))) << what;
        EXPECT_EQ(shape->z2DForSectionLayer(layer), c.depth) << what;
    }

    // Turned a quarter about its centre, the section spans the turned outline.
    shape->setRotation(90);
    QVSectionLayer *front = doc.layerManager()->frontSectionLayer();
    QVSectionLayer *side = doc.layerManager()->sideSectionLayer();
    // The loop left both layers reversed.
    front->setReversed(false);
    side->setReversed(false);
    // The centre (250, 325) stays and the sides swap, so x covers 250 ± 25 and y 325 ± 50. The 4
    // is the origin's x from the loop.
    EXPECT_NEAR(shape->startPointInSection(front).x(), 4 + 225, 1e-9);
    EXPECT_NEAR(shape->endPointInSection(front).x(), 4 + 275, 1e-9);
    EXPECT_NEAR(shape->startPointInSection(side).x(), 4 + 275, 1e-9);
    EXPECT_NEAR(shape->endPointInSection(side).x(), 4 + 375, 1e-9);
}

TEST_F(QVShape3dTest, OnlyPlainRectanglesConvert)
{
    auto oval = std::make_shared<QVOvalShape>();
    oval->init();
    doc.currentLayer()->addObject(oval);
    EXPECT_FALSE(oval->convertTo3d());
    // A refused conversion must leave the shape in its layer.
    EXPECT_TRUE(doc.currentLayer()->containsObject(oval.get()));
}

TEST_F(QVShape3dTest, FillArrayOfPointsTakesTheFirstFourCorners)
{
    std::array<QPointF, 4> corners;
    EXPECT_EQ(QVShape3d::fillArrayOfPoints(corners, *shape->path()), 4);
    EXPECT_EQ(corners, (std::array<QPointF, 4>{QPointF(200, 300), QPointF(300, 300), QPointF(300, 350),
                                               QPointF(200, 350)}));

    // Curves and closes are skipped; a short path fills what it has.
    BezierPath mixed;
    mixed.moveToPoint(QPointF(1, 1));
    mixed.curveToPoint(QPointF(9, 9), QPointF(2, 2), QPointF(3, 3));
    mixed.lineToPoint(QPointF(2, 1));
    mixed.closePath();
    std::array<QPointF, 4> some{};
    // The move and the line count; none of the curve's three points does.
    EXPECT_EQ(QVShape3d::fillArrayOfPoints(some, mixed), 2);
    EXPECT_EQ(some[0], QPointF(1, 1));
    EXPECT_EQ(some[1], QPointF(2, 1));
    EXPECT_EQ(QVShape3d::fillArrayOfPoints(some, BezierPath()), 0);
}

} // namespace
