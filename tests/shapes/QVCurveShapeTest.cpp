// Guards the curve: drawing one out shapes its controls without undo, the controls follow every
// transformation, reversing swaps them, arrow heads aim along the controls, the control handles
// hit only when the curve is selected, and its own XML children.
#include "ShapeFakes.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeSelectionHooks.h"

#include <gtest/gtest.h>

namespace
{

// Holds plain addresses and owns nothing. Selecting a shape twice lists it twice, and one deselect
// removes both entries.
class SelectedShapes : public QVShapeSelection
{
public:
    QList<const QVShape *> selected;
    void selectObject(const std::shared_ptr<QVShape> &object) override { selected.append(object.get()); }
    void deselectObject(const std::shared_ptr<QVShape> &object) override { selected.removeAll(object.get()); }
    bool objectIsSelected(const QVShape *object) const override { return selected.contains(object); }
};

class QVCurveShapeTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    // Takes the points in drawing order: start, first control, second control, end. The undo stack
    // is cleared last, so a test sees only the actions it causes itself.
    std::shared_ptr<QVCurveShape> curve(const QPointF &s, const QPointF &one, const QPointF &two,
                                        const QPointF &e)
    {
        auto shape = std::make_shared<QVCurveShape>();
        shape->init();
        shape->setStart(s);
        shape->setControlOne(one);
        shape->setControlTwo(two);
        shape->setEnd(e);
        layer.addObject(shape);
        layer.undo.removeAllActions();
        return shape;
    }
};

TEST_F(QVCurveShapeTest, DrawingOutShapesTheControlsWithoutUndo)
{
    auto shape = std::make_shared<QVCurveShape>();
    shape->initWithDefaults();
    ASSERT_TRUE(shape->isCreating());
    layer.addObject(shape);
    shape->setLocation(QPointF(0, 0));
    // Cleared after adding and placing the shape, so that canUndo() further down speaks for the
    // drag alone.
    layer.undo.removeAllActions();

    shape->mouseDown(QPointF(0, 0), &layer.view0);
    // A press on a curve still being created takes hold of its end, so the drag leaves the start
    // at (0, 0) and carries the end to (40, 30).
    ASSERT_EQ(QVDragState::dragState(), 4);
    shape->mouseDragged(QPointF(40, 30), false, &layer.view0);
    shape->mouseUp(QPointF(40, 30));

    EXPECT_EQ(shape->start(), QPointF(0, 0));
    // While drawing out, the first control takes the start's x and the end's y, which gives (0,
    // 30), and the second control lies on the end.
    EXPECT_EQ(shape->controlOne(), QPointF(0, 30));
    EXPECT_EQ(shape->controlTwo(), QPointF(40, 30));
    EXPECT_EQ(shape->end(), QPointF(40, 30));
    EXPECT_FALSE(layer.undo.canUndo());
    EXPECT_FALSE(shape->isCreating());
}

TEST_F(QVCurveShapeTest, ConstrainResetsTheControlsOfAnExistingCurve)
{
    // A new curve for each pass, because the first drag has already moved the end.
    for (const bool constrain : {false, true}) {
        auto shape = curve(QPointF(0, 0), QPointF(5, 5), QPointF(6, 6), QPointF(10, 10));
        shape->mouseDown(QPointF(10, 10), &layer.view0);
        shape->mouseDragged(QPointF(20, 10), constrain, &layer.view0);
        EXPECT_EQ(shape->end(), QPointF(20, 10));
        // A plain drag moves only the end and leaves both controls. A constrained one places them
        // as when drawing out: the start's x with the end's y gives (0, 10), and the second lands
        // on the end at (20, 10).
        EXPECT_EQ(shape->controlOne(), constrain ? QPointF(0, 10) : QPointF(5, 5));
        EXPECT_EQ(shape->controlTwo(), constrain ? QPointF(20, 10) : QPointF(6, 6));
    }
}

TEST_F(QVCurveShapeTest, ReverseSwapsEndsAndControls)
{
    auto shape = curve(QPointF(0, 0), QPointF(1, 5), QPointF(9, 5), QPointF(10, 0));
    shape->reversePath();
    EXPECT_EQ(shape->start(), QPointF(10, 0));
    EXPECT_EQ(shape->controlOne(), QPointF(9, 5));
    EXPECT_EQ(shape->controlTwo(), QPointF(1, 5));
    EXPECT_EQ(shape->end(), QPointF(0, 0));
}

TEST_F(QVCurveShapeTest, TransformsCarryTheControls)
{
    auto shape = curve(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0));
    shape->offsetLocationByX(5, 1);
    EXPECT_EQ(shape->controlOne(), QPointF(5, 11));
    shape->mirrorAboutX(0);
    // The offset took the second control from (10, 10) to (15, 11); mirroring about x = 0 negates
    // its x.
    EXPECT_EQ(shape->controlTwo(), QPointF(-15, 11));
    // Location means the top left of the bounds, not the start. After the mirror the start is at
    // (-5, 1) and the end at (-15, 1), so everything moves by (15, -1) and the start comes to (10,
    // 0).
    shape->setLocation(QPointF(0, 0));
    EXPECT_EQ(shape->bounds().topLeft(), QPointF(0, 0));
    EXPECT_EQ(shape->controlOne() - shape->start(), QPointF(0, 10));

    // The lock refuses the two setters below but not the coordinate transform, which doubles the
    // start from (10, 0) to (20, 0) and the first control from (10, 10) to (20, 20). The lock must
    // still be on afterwards.
    shape->setLocked(true);
    shape->setLocation(QPointF(100, 100));
    shape->setControlOne(QPointF(50, 50));
    EXPECT_EQ(shape->bounds().topLeft(), QPointF(0, 0));
    shape->transformCoordinatesByScale(2, 0, 0, 0);
    EXPECT_EQ(shape->start(), QPointF(20, 0));
    EXPECT_EQ(shape->controlOne(), QPointF(20, 20));
    EXPECT_TRUE(shape->isLocked());
}

TEST_F(QVCurveShapeTest, FlipMirrorAndScalingCarryTheControls)
{
    auto shape = curve(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0));
    // Mirroring about y = 20 turns y into 40 - y, so the start goes from 0 to 40 and the first
    // control from 10 to 30.
    shape->mirrorAboutY(20);
    EXPECT_EQ(shape->start(), QPointF(0, 40));
    EXPECT_EQ(shape->controlOne(), QPointF(0, 30));
    shape->flip(true);
    EXPECT_EQ(shape->start(), QPointF(0, 800 - 40));
    EXPECT_EQ(shape->controlTwo(), QPointF(10, 800 - 30));

    auto scaled = curve(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0));
    // The box grows from 10 by 10 to 20 by 40 and moves to (100, 100). The second control at (10,
    // 10) therefore lands at (100 + 2 * 10, 100 + 4 * 10), which is (120, 140).
    scaled->scaleBoundsFromEnclosingRect(QRectF(0, 0, 10, 10), QRectF(100, 100, 20, 40));
    EXPECT_EQ(scaled->start(), QPointF(100, 100));
    EXPECT_EQ(scaled->controlOne(), QPointF(100, 140));
    EXPECT_EQ(scaled->controlTwo(), QPointF(120, 140));
    EXPECT_EQ(scaled->end(), QPointF(120, 100));

    // Turned, in either orientation: moving the enclosing box moves all four points alike.
    for (const bool flipped : {false, true}) {
        layer.setFlipped(flipped);
        auto turned = curve(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0));
        turned->setRotation(30);
        const QList<QPointF> before = {turned->start(), turned->controlOne(), turned->controlTwo(),
                                       turned->end()};
        // Both boxes measure 40 by 30 and differ only by 5 in x, so this is a pure move with no
        // scaling.
        turned->scaleBoundsFromEnclosingRect(QRectF(-10, -10, 40, 30), QRectF(-5, -10, 40, 30));
        const QList<QPointF> after = {turned->start(), turned->controlOne(), turned->controlTwo(),
                                      turned->end()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(after[i].x() - before[i].x(), 5, 0.01) << flipped << " point " << i;
            EXPECT_NEAR(after[i].y() - before[i].y(), 0, 0.01) << flipped << " point " << i;
        }
    }
}

TEST_F(QVCurveShapeTest, RotationByNothingLeavesEveryPoint)
{
    for (const bool flipped : {false, true}) {
        layer.setFlipped(flipped);
        auto shape = curve(QPointF(1.1, 2.2), QPointF(3.3, 9.9), QPointF(7.7, 8.8), QPointF(12.3, 4.5));
        // Repeated so that rounding would add up. The coordinates have no exact binary form, and
        // the comparisons below allow no tolerance at all.
        for (int i = 0; i < 20; ++i)
            shape->setRotation(0);
        EXPECT_EQ(shape->start(), QPointF(1.1, 2.2));
        EXPECT_EQ(shape->controlOne(), QPointF(3.3, 9.9));
        EXPECT_EQ(shape->controlTwo(), QPointF(7.7, 8.8));
        EXPECT_EQ(shape->end(), QPointF(12.3, 4.5));
    }
    // The layer is still flipped from the last pass of the loop. A half turn ends at the same
    // place in either direction, so the expected points do not depend on that.
    auto shape = curve(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0));
    shape->setRotation(180);
    // A half turn about the chord's midpoint (5, 0), within the stored bearing factors.
    EXPECT_NEAR(shape->start().x(), 10, 0.01);
    EXPECT_NEAR(shape->start().y(), 0, 0.01);
    // Turned half way about (5, 0), the control at (0, 10) comes to (10 - 0, 0 - 10), which is
    // (10, -10).
    EXPECT_NEAR(shape->controlOne().x(), 10, 0.01);
    EXPECT_NEAR(shape->controlOne().y(), -10, 0.01);
    EXPECT_EQ(shape->rotation(), 180);
}

TEST_F(QVCurveShapeTest, ArrowHeadsAimAlongTheControls)
{
    // The second control on the end: the end's head aims from the first control.
    auto shape = curve(QPointF(0, 0), QPointF(0, 100), QPointF(100, 0), QPointF(100, 0));
    shape->setLineStyle(2);
    const auto &elements = shape->path()->elements();
    ASSERT_EQ(elements.size(), 5u);
    // The first two elements are the curve itself, so the one at index 2 is the first that belongs
    // to the head.
    const QPointF barb = elements[2].points[0];
    // The second control coincides with the end and gives no direction, so the barb is worked out
    // from the first control at (0, 100).
    const QPointF expected = arrowPointFromPoints(QPointF(100, 0), QPointF(0, 100), 10, 30);
    EXPECT_NEAR(barb.x(), expected.x(), 1e-9);
    EXPECT_NEAR(barb.y(), expected.y(), 1e-9);

    shape->setLineStyle(1);
    EXPECT_EQ(shape->path()->lineDashPattern(), QList<double>({9, 9}));
    // A style with no head leaves just the move and the curve.
    shape->setLineStyle(9);
    EXPECT_EQ(shape->path()->elementCount(), 2);
}

TEST_F(QVCurveShapeTest, ControlHandlesHitOnlyWhenSelected)
{
    auto shape = curve(QPointF(0, 0), QPointF(0, 50), QPointF(50, 50), QPointF(50, 0));
    // One unit past the second control in both directions, and outside the curve, so only the
    // control's handle can answer for it.
    const QPointF onSecondControl(51, 51);
    EXPECT_FALSE(shape->containsPoint(onSecondControl, &layer.view0));
    SelectedShapes selection;
    layer.document0.selection = &selection;
    // The document now has a selection, but the shape is not in it; that must count the same as
    // before.
    EXPECT_FALSE(shape->containsPoint(onSecondControl, &layer.view0));
    selection.selectObject(shape);
    EXPECT_TRUE(shape->containsPoint(onSecondControl, &layer.view0));
    EXPECT_TRUE(shape->containsPoint(QPointF(25, 20), &layer.view0)); // between curve and chord
    EXPECT_TRUE(shape->containsPoint(QPointF(-2, -2), &layer.view0)); // start handle
    EXPECT_EQ(shape->cursorForHandle(2, &layer.view0), QVShape::Cursor::Move);
    EXPECT_EQ(shape->cursorForHandle(4, &layer.view0), QVShape::Cursor::OpenCrosshair);
}

TEST_F(QVCurveShapeTest, EmptyWhenTheEndsMeet)
{
    // The controls still span a loop, yet equal ends alone make the shape count as empty and give
    // it no 3D form.
    auto shape = curve(QPointF(5, 5), QPointF(0, 50), QPointF(50, 50), QPointF(5, 5));
    EXPECT_FALSE(shape->isNotEmptyObject());
    EXPECT_EQ(shape->convertTo3d(), nullptr);
}

TEST_F(QVCurveShapeTest, XMLChildrenHoldTheControls)
{
    auto shape = curve(QPointF(0, 0), QPointF(1.25, 2.5), QPointF(3, 4), QPointF(5, 6));
    ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(QStringLiteral("shape"));
    shape->addLineChildrenToXML(*element);
    shape->addCurveChildrenToXML(*element);
    const QStringList texts = childTexts(*element);
    ASSERT_EQ(texts.size(), 8);
    // The line writes the first four children and endy is the last of them, so the list from index
    // 3 shows the controls following the line's own values.
    EXPECT_EQ(texts.mid(3), QStringList({"endy=6.000000", "conex=1.250000", "coney=2.500000",
                                         "ctwox=3.000000", "ctwoy=4.000000"}));

    auto read = std::make_shared<QVCurveShape>();
    read->init();
    // The setters refuse a locked shape, so reading has to get past the lock and leave it on.
    read->setLocked(true);
    read->setLineFromXML(*element);
    read->setCurveFromXML(*element);
    EXPECT_TRUE(read->isSameGraphicAs(*shape));
    EXPECT_TRUE(read->isLocked());
}

TEST_F(QVCurveShapeTest, ArchiveKeysKeepDoublePrecisionAndLiftTheLock)
{
    // Values such as 1e-7 and a third would not survive the six decimals of the XML text, so
    // equality here needs the archive to keep full doubles.
    auto shape = curve(QPointF(0.1, 1e-7), QPointF(1.0 / 3, 2), QPointF(3, 4.000001), QPointF(5, 6));
    KeyedArchiver coder;
    shape->encodeLineKeys(coder);
    shape->encodeCurveKeys(coder);
    const auto data = coder.encodedData();
    ASSERT_TRUE(data.has_value());

    auto read = std::make_shared<QVCurveShape>();
    read->setLocked(true);
    KeyedUnarchiver decoder(*data, {});
    read->decodeLineKeys(decoder);
    read->decodeCurveKeys(decoder);
    ASSERT_FALSE(decoder.failed());
    EXPECT_TRUE(read->isSameGraphicAs(*shape));
    EXPECT_TRUE(read->isLocked());

    // Absent keys give (0, 0).
    KeyedArchiver empty;
    KeyedUnarchiver nothing(*empty.encodedData(), {});
    read->setLocked(false);
    // The first control still holds (1/3, 2) from the read above, so a result of (0, 0) shows that
    // missing keys overwrite the old value.
    read->decodeCurveKeys(nothing);
    EXPECT_EQ(read->controlOne(), QPointF(0, 0));
}

} // namespace
