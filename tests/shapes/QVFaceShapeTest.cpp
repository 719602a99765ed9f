// Guards the face shape: its open outline is the face's corners in document points, moving and
// turning change the corners themselves, the sides flag, its own XML form and the section depth.
#include "ShapeFakes.h"

#include "foundation/QVGLFace.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVFaceShape.h"

#include <gtest/gtest.h>

namespace
{

// The plan corners are (0, 0), (1, 0) and (0, 1), each written as x, y, z. The last three numbers
// are not a corner, since the outline has only three points.
const char *const kTriangle = "TF, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1";

void expectPoint(const QPointF &actual, const QPointF &expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

class QVFaceShapeTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    // An origin away from zero shows whether the projection adds it: model (0, 0) has to land on
    // document point (100, 200).
    QVFaceShapeTest() { layer.space->setOrigin(QPointF(100, 200)); }

    std::shared_ptr<QVFaceShape> face(const char *text = kTriangle)
    {
        auto shape = QVFaceShape::faceShapeWithFace(QVGLFace::faceWithString(QString::fromLatin1(text)),
                                                    Color::blackColor(), nullptr);
        layer.addObject(shape);
        // Clearing the stack here means that canUndo() and undo() in a test concern only the steps
        // the test takes after this call.
        layer.undo.removeAllActions();
        return shape;
    }

    static QList<QPointF> outline(const QVShape &shape)
    {
        QList<QPointF> points;
        // The first point of each element is taken as the corner, so the list keeps the drawing
        // order. A close element fails the calling test, which makes every use of this helper a
        // check that the outline is still open.
        for (const auto &element : shape.path()->elements()) {
            EXPECT_NE(element.type, BezierPath::ClosePathElement);
            points << element.points[0];
        }
        return points;
    }

    static QPointF corner(const QVFaceShape &shape, int i)
    {
        // Gives the corner in model units, before any scale or origin. The face must have been
        // readable, because neither the face nor the vertex is checked for null here.
        return shape.glface()->vertexAtIndex(i)->nspoint();
    }
};

TEST_F(QVFaceShapeTest, OutlineIsTheOpenProjectionInDocumentPoints)
{
    // The scale is document points per model unit. With feet, corner (1, 0) lands on x = 100 + 18
    // = 118; with metres on 117.28.
    const struct {
        QString units;
        double scale;
    } cases[] = {{FakeWorld::kScaleFeet, 18}, {FakeWorld::kScaleMeters, 17.28}};
    for (const auto &c : cases) {
        // The units are set before the face is made, so each outline is built with the scale it is
        // compared against.
        layer.space->setRulerUnits(c.units);
        auto shape = face();
        const QList<QPointF> points = outline(*shape);
        ASSERT_EQ(points.size(), 3);
        expectPoint(points[0], QPointF(100, 200));
        expectPoint(points[1], QPointF(100 + c.scale, 200));
        expectPoint(points[2], QPointF(100, 200 + c.scale));
        EXPECT_EQ(shape->path()->elements()[0].type, BezierPath::MoveToElement);
    }
    // Without a container there is no outline until it is inserted.
    auto loose = QVFaceShape::faceShapeWithFace(QVGLFace::faceWithString(QString::fromLatin1(kTriangle)),
                                                Color::blackColor(), nullptr);
    EXPECT_FALSE(loose->path().has_value());
    // Having a face is enough to count as not empty, even while there is no container to give the
    // outline its scale.
    EXPECT_TRUE(loose->isNotEmptyObject());
}

TEST_F(QVFaceShapeTest, UnreadableFaceLeavesAnEmptyShape)
{
    auto shape = face("TF, 1, 2");
    EXPECT_EQ(shape->glface(), nullptr);
    EXPECT_FALSE(shape->isNotEmptyObject());
    EXPECT_FALSE(shape->path().has_value());
    // With no corners to move or turn, both setters still have to run without a face, and the
    // angle is kept all the same.
    shape->setLocation(QPointF(5, 5));
    shape->setRotation(30);
    EXPECT_EQ(shape->rotation(), 30);
}

TEST_F(QVFaceShapeTest, MovingShiftsTheCornersInModelUnits)
{
    auto shape = face();
    const QPointF here = shape->location();
    shape->setLocation(here);
    // Even a move to the present location leaves an undo step, while the corners stay where they
    // were.
    EXPECT_TRUE(layer.undo.canUndo());
    EXPECT_EQ(corner(*shape, 1), QPointF(1, 0));

    // At 18 points to the unit, (36, 18) is a model shift of (2, 1), so corner 1 goes from (1, 0)
    // to (3, 1). One undo takes back the whole shift.
    shape->offsetLocationByX(36, 18);
    expectPoint(corner(*shape, 0), QPointF(2, 1));
    expectPoint(corner(*shape, 1), QPointF(3, 1));
    ASSERT_TRUE(layer.undo.undo());
    expectPoint(corner(*shape, 0), QPointF(0, 0));

    shape->setLocked(true);
    shape->offsetLocationByX(36, 18);
    expectPoint(corner(*shape, 0), QPointF(0, 0));

    // Scaling the selection only moves a face.
    shape->setLocked(false);
    const QRectF before = shape->bounds();
    // The target is twice as wide and starts 10 further right. The width must stay as it was,
    // while the centre takes its place in the target: left edge + 10 + the old width, which is the
    // old centre + 10 + half the old width.
    shape->scaleBoundsFromEnclosingRect(
        before, QRectF(minX(before) + 10, minY(before), before.width() * 2, before.height()));
    EXPECT_NEAR(shape->bounds().width(), before.width(), 1e-9);
    EXPECT_NEAR(shape->location().x(), midX(before) + 10 + before.width() / 2, 1e-9);
}

TEST_F(QVFaceShapeTest, TurningRotatesTheCornersClockwiseAboutTheFaceCentre)
{
    for (const bool flipped : {false, true}) {
        // In a flipped world the same angle has to turn the corners the other way round. Corner 0
        // is (-1, -1) from the centre, so it goes to (0, 2) unflipped and to (2, 0) flipped.
        layer.setFlipped(flipped);
        auto shape = face("QF, 0,0,0, 2,0,0, 2,2,0, 0,2,0, 0,0,1");
        shape->setRotation(90);
        // About (1, 1): a quarter turn clockwise, or three quarters in a flipped world.
        expectPoint(corner(*shape, 0), flipped ? QPointF(2, 0) : QPointF(0, 2), 1e-3);
        EXPECT_EQ(shape->rotation(), 90);
        EXPECT_EQ(outline(*shape).size(), 4);

        // The same angle again leaves every corner exactly where it is.
        const QPointF settled = corner(*shape, 1);
        // Turning by the difference from the stored angle gives nothing to do here. Ten repeats
        // would let a small error in each call add up and show.
        for (int i = 0; i < 10; ++i)
            shape->setRotation(90);
        EXPECT_EQ(corner(*shape, 1), settled);
    }
    auto shape = face();
    // From an angle of 0, a turn of 400 is stored as 400 - 360 = 40.
    shape->rotateAboutPoint(QPointF(100, 200), 400);
    EXPECT_NEAR(shape->rotation(), 40, 1e-9);
}

TEST_F(QVFaceShapeTest, SidesFlagIsUndoableAndWrittenOnlyWhenDouble)
{
    auto shape = face();
    EXPECT_EQ(shape->sidesString(), QStringLiteral("1"));
    ZQXMLObjectPtr single = shape->xmlObject();
    // Single-sided is the default, so the element is left out altogether.
    EXPECT_EQ(single->oneForQuery(QStringLiteral("<shape><2sides>")), nullptr);

    shape->setDoubleSided(true);
    EXPECT_EQ(shape->sidesString(), QStringLiteral("2"));
    // This form is taken while the flag is set, so the undo below does not change it and it can
    // still be read back as double-sided.
    ZQXMLObjectPtr twice = shape->xmlObject();
    const QStringList texts = childTexts(*twice);
    EXPECT_EQ(texts.first(), QStringLiteral("class=QVFaceShape"));
    EXPECT_EQ(texts.last(), QStringLiteral("2sides=y"));
    // The face text comes second to last, right before the flag. The two queries after this make
    // sure that no bounding box or line style is written with it.
    EXPECT_TRUE(texts.at(texts.size() - 2).startsWith(QStringLiteral("glface=TF, 0.000000, 0.000000")));
    EXPECT_EQ(twice->oneForQuery(QStringLiteral("<shape><brectx>")), nullptr);
    EXPECT_EQ(twice->oneForQuery(QStringLiteral("<shape><lnStyle>")), nullptr);

    ASSERT_TRUE(layer.undo.undo());
    EXPECT_FALSE(shape->doubleSided());

    auto read = std::make_shared<QVFaceShape>();
    read->init();
    layer.addObject(read);
    read->setFaceFromXML(*twice);
    EXPECT_TRUE(read->doubleSided());
    // The original is single-sided again after the undo, while the shape read back is
    // double-sided, so the comparison does not take the flag into account.
    EXPECT_TRUE(read->isSameGraphicAs(*shape));
    EXPECT_EQ(read->path(), shape->path());
}

TEST_F(QVFaceShapeTest, ArchiveKeysCarryTheFaceAndItsSides)
{
    auto shape = face();
    shape->setDoubleSided(true);
    KeyedArchiver coder;
    shape->encodeFaceKeys(coder);
    auto read = std::make_shared<QVFaceShape>();
    KeyedUnarchiver decoder(*coder.encodedData(), {});
    read->decodeFaceKeys(decoder);
    EXPECT_TRUE(read->doubleSided());
    // Decoding restores the face but not the outline, which has to wait for a layer to supply
    // units and origin.
    EXPECT_FALSE(read->path().has_value());
    layer.addObject(read);
    EXPECT_EQ(read->path(), shape->path());
}

TEST_F(QVFaceShapeTest, CopyHasCornersOfItsOwn)
{
    auto shape = face();
    auto copy = std::dynamic_pointer_cast<QVFaceShape>(shape->copy());
    ASSERT_TRUE(copy && copy->glface());
    // The copy needs a face object of its own. Moving changes the corners themselves, so a shared
    // face would drag the original along when the copy is offset.
    EXPECT_NE(copy->glface(), shape->glface());
    EXPECT_TRUE(copy->isSameGraphicAs(*shape));
    layer.addObject(copy);
    copy->offsetLocationByX(18, 0);
    EXPECT_EQ(corner(*shape, 0), QPointF(0, 0));
}

TEST_F(QVFaceShapeTest, SectionDepthAndBounds)
{
    auto shape = face("TF, 0,0,0, 1,0,0, 0,2,1, 0,0,1");
    // Plan y spans 200 to 236, plan x 100 to 118.
    const struct {
        // Looking from the front, depth is taken from plan y, the smallest or, reversed, the
        // largest. From the side it is plan x, with the largest for the normal direction and the
        // smallest when reversed.
        bool front, reversed;
        double depth;
    } cases[] = {{true, false, 200}, {true, true, 236}, {false, false, 118}, {false, true, 100}};
    for (const auto &c : cases) {
        struct Section : FakeSectionLayer {
            bool front = true, reversed = false;
            bool isFront() const override { return front; }
            bool isReversed() const override { return reversed; }
        } section;
        section.front = c.front;
        section.reversed = c.reversed;
        EXPECT_DOUBLE_EQ(shape->z2DForSectionLayer(&section), c.depth);
    }
    FakeSectionLayer front;
    // Plan x 100 to 118 runs across and height 0 to 1, which is 18 points, runs upwards. One point
    // is added on each side, giving 99 and -1 with a size of 20 by 20.
    EXPECT_EQ(shape->boundsInSectionLayer(&front), QRectF(99, -1, 20, 20));
}

} // namespace
