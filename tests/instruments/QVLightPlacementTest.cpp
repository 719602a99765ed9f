// Guards how an instrument is placed: moves take its labels along and a lock stops them (but not
// an undo), turns about a point go the other way on a flipped world, scaling moves the location
// and keeps the symbol's size, a flip mirrors the location and the focus undoably, four handles
// at the symbol's corners, bounds that cover the labels, its place and depth in the sections,
// and sameness that needs the same type.
#include "InstrumentFixture.h"

#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "shapes/QVShapeSectionLayer.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <cmath>

namespace
{

using QVLightPlacementTest = InstrumentFixture;

// A section that puts the plan coordinate along it and the height up, 100 points to the right.
class FakeSection : public QVShapeSectionLayer
{
public:
    bool front = true;
    bool isFront() const override { return front; }
    bool isReversed() const override { return false; }
    QPointF convertPoint(const QPointF &point) const override { return point + QPointF(100, 0); }
};

void expectNear(const QPointF &actual, const QPointF &expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace

TEST_F(QVLightPlacementTest, MovesTakeTheLabelsAlongAndALockStopsAllButUndo)
{
    auto light = newLight("S26");
    const auto mark = light->infoTextFields()->labelForKey(QStringLiteral("mk"));
    ASSERT_TRUE(mark);
    const QPointF start = light->location(), labelStart = mark->location();
    settle();
    light->offsetLocationByX(10, -4);
    EXPECT_EQ(light->location(), start + QPointF(10, -4));
    EXPECT_EQ(mark->location(), labelStart + QPointF(10, -4));
    RunLoop::runUntilIdle();

    light->setLocked(true);
    EXPECT_TRUE(mark->isLocked());
    light->offsetLocationByX(50, 50);
    EXPECT_EQ(light->location(), start + QPointF(10, -4));
    EXPECT_EQ(mark->location(), labelStart + QPointF(10, -4));
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(light->location(), start);
    EXPECT_EQ(mark->location(), labelStart);
}

TEST_F(QVLightPlacementTest, TurningAboutAPointGoesTheOtherWayOnAFlippedWorld)
{
    for (const bool flipped : {false, true}) {
        document->world()->setFlip(flipped);
        auto light = newLight("S26");
        light->setLocation(QPointF(0, 10));
        light->setRotation(15);
        light->rotateAboutPoint(QPointF(0, 0), 90);
        expectNear(light->location(), QPointF(flipped ? -10 : 10, 0), 1e-3);
        EXPECT_DOUBLE_EQ(light->rotation(), 105);
        settle();
        light->setDirectRotationWithNumber(200.1);
        EXPECT_EQ(light->rotation(), double(200.1f));
        RunLoop::runUntilIdle();
        ASSERT_TRUE(undo()->undo());
        EXPECT_DOUBLE_EQ(light->rotation(), 105);
    }
}

TEST_F(QVLightPlacementTest, ScalingMovesTheLocationAndKeepsTheSymbol)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(30, 40));
    const QSizeF symbol = light->bounds().size();
    light->scaleBoundsFromEnclosingRect(QRectF(0, 0, 100, 100), QRectF(0, 0, 200, 200));
    EXPECT_EQ(light->location(), QPointF(60, 80));
    EXPECT_NEAR(light->bounds().width(), symbol.width(), 1e-9);
    EXPECT_NEAR(light->bounds().height(), symbol.height(), 1e-9);
}

TEST_F(QVLightPlacementTest, FlippingMirrorsTheLocationAndTheFocusUndoably)
{
    QVDocumentWorldSpace *world = document->world();
    // A plot with a unit, so that the focus texts are lengths.
    world->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto empty = newLight("S26");
    empty->setInfo(QStringLiteral(""), QStringLiteral("foc_y"));
    empty->flip(true);
    EXPECT_EQ(empty->infoObjectForKey(QStringLiteral("foc_y")), QVariant(QStringLiteral("")))
        << "no focus stays none";
    auto light = newLight("S26");
    light->setLocation(QPointF(30, 40));
    light->setInfo(world->stringFromY(100), QStringLiteral("foc_y"));
    const QVariant focus = light->infoObjectForKey(QStringLiteral("foc_y"));
    settle();
    const QString mirrored =
        world->stringFromY(world->flipY(world->yFromString(light->infoForKey(QStringLiteral("foc_y")))));
    light->flip(true);
    EXPECT_EQ(light->location(), QPointF(30, world->flipY(40)));
    EXPECT_EQ(light->infoObjectForKey(QStringLiteral("foc_y")), QVariant(world->yFromString(mirrored)));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(light->location(), QPointF(30, 40));
    EXPECT_EQ(light->infoObjectForKey(QStringLiteral("foc_y")), focus);
}

TEST_F(QVLightPlacementTest, HandlesBoundsAndSameness)
{
    auto light = newLight("S26");
    const QRectF b = light->bounds();
    EXPECT_EQ(light->numberOfHandles(), 4);
    const QPointF corners[] = {
        {minX(b), minY(b)}, {minX(b), maxY(b)}, {maxX(b), minY(b)}, {maxX(b), maxY(b)}};
    for (int handle = 1; handle <= 4; ++handle)
        EXPECT_EQ(light->handlePoint(handle), corners[handle - 1]) << handle;
    EXPECT_EQ(light->handlePoint(5), QPointF(0, 0));
    EXPECT_EQ(light->handlePoint(0), QPointF(0, 0));

    // Labels widen the bounds, cut to whole points.
    const auto mark = light->infoTextFields()->labelForKey(QStringLiteral("mk"));
    mark->offsetLocationByX(300.5, 0);
    const QRectF all = light->allBounds();
    EXPECT_EQ(all, NSRectCombiningRects(b, light->infoTextFields()->allBounds()));
    EXPECT_EQ(all.x(), std::trunc(all.x()));
    EXPECT_TRUE(all.contains(mark->bounds().center()));

    auto twin = newLight("S26"), other = newLight("Z");
    EXPECT_TRUE(twin->isSameGraphicAs(*light));
    other->setLocation(light->location());
    EXPECT_FALSE(other->isSameGraphicAs(*light));
}

TEST_F(QVLightPlacementTest, SectionsSeeTheHangingPoint)
{
    addType("focus", "FOCUS", {});
    auto light = newLight("S26"), focus = newLight("FOCUS");
    light->setLocation(QPointF(30, 40));
    light->setInfoObject(8.0, QStringLiteral("adj_z"));
    const double height = document->world()->defaultHeight() + 8;
    FakeSection section;
    EXPECT_EQ(light->z2DForSectionLayer(&section), 40);
    EXPECT_EQ(light->boundsInSectionLayer(&section), QRectF(128, height - 2, 5, 5));
    section.front = false;
    EXPECT_EQ(light->z2DForSectionLayer(&section), 30);
    EXPECT_EQ(light->boundsInSectionLayer(&section), QRectF(138, height - 2, 5, 5));
    // A focus point does not hang.
    EXPECT_TRUE(focus->boundsInSectionLayer(&section).isNull());
    EXPECT_NE(dynamic_cast<QVSectionDepthRole *>(light.get()), nullptr);
}
