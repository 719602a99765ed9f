// Guards a path position: its start and end (box corners, or the first and last points of a
// 55-element path), no path, turning and moving with labels and undo, scaling while turned, the
// 3-D mapping along one plan axis and the mapped end in the sections, the property keys,
// conversion from shapes, and both plot formats with damaged, truncated and oversized paths.
#include "../shapes/PathSamples.h"
#include "../shapes/ShapeFileSupport.h"
#include "PositionFixture.h"

#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "positions/QVPathPosition.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeSectionLayer.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QTransform>

#include <cmath>

namespace
{

// Positions here come from converting a path shape in the layer, so each test also depends on the
// conversion that puts a position in the shape's place. Tests that undo a change clear the history
// first or run on a position whose setup they can tell apart from the change itself.
class QVPathPositionTest : public PositionFixture
{
protected:
    // A path shape converted with the command, as a user makes a path position.
    std::shared_ptr<QVPathPosition> newPathPosition(const BezierPath &path)
    {
        // The shape joins the layer before it is converted, because the conversion swaps the new
        // position in at the shape's own index. A failed cast is recorded by an EXPECT, since an
        // ASSERT cannot be used in a function that returns a value.
        auto shape = QVPathShape::pathShapeWithPath(path);
        layer()->addObject(shape);
        auto position = std::dynamic_pointer_cast<QVPathPosition>(shape->convertToPosition());
        EXPECT_TRUE(position);
        return position;
    }

    // A named position with a name label, the undo history cleared.
    std::shared_ptr<QVPathPosition> labelledPathPosition(const BezierPath &path)
    {
        // The name is set before its label is added, and settling comes last, so that a later undo
        // reverts the change under test and not the naming or the labelling.
        auto position = newPathPosition(path);
        position->setInfo(QStringLiteral("Truss"), QVPosition::NameKey);
        position->addInfoTextFieldForKey(QVPosition::NameKey);
        settle();
        return position;
    }

    // The pointer is borrowed from the position's own labels. Tests hold it across undo and redo,
    // so they also rely on those steps moving the existing label instead of replacing it.
    QVInfoTextField *nameLabel(QVPathPosition &position)
    {
        return position.infoTextFields()->labelForKey(QVPosition::NameKey).get();
    }
};

// Builds an open path with one element per point: the first point becomes a move and each later
// one a line, so three points give three elements. An empty list gives an empty path.
BezierPath polyline(std::initializer_list<QPointF> points)
{
    BezierPath path;
    for (const QPointF &p : points)
        path.isEmpty() ? path.moveToPoint(p) : path.lineToPoint(p);
    return path;
}

// Compares two paths element by element. All three point slots are compared whatever the element's
// type, so for a move or a line the slots after the first must agree as well. The ASSERTs leave
// this helper only; the calling test carries on after a mismatch.
void expectSamePoints(const BezierPath &actual, const BezierPath &expected, double tolerance,
                      const char *what)
{
    // The counts must agree before the loop, which indexes both paths by the actual path's count.
    ASSERT_EQ(actual.elementCount(), expected.elementCount()) << what;
    for (qsizetype i = 0; i < actual.elementCount(); ++i) {
        const BezierPath::Element &a = actual.elements()[size_t(i)];
        const BezierPath::Element &e = expected.elements()[size_t(i)];
        ASSERT_EQ(a.type, e.type) << what << " element " << i;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(a.points[k].x(), e.points[k].x(), tolerance) << what << " element " << i;
            EXPECT_NEAR(a.points[k].y(), e.points[k].y(), tolerance) << what << " element " << i;
        }
    }
}

// A section layer reduced to the one choice the tests vary, front or side. It is not reversed and
// passes points through unchanged, so the coordinates that come back are the position's own
// mapping with no section offset mixed in.
class FrontOrSide : public QVShapeSectionLayer
{
public:
    explicit FrontOrSide(bool front) : front(front) {}
    bool front;
    bool isFront() const override { return front; }
    bool isReversed() const override { return false; }
    QPointF convertPoint(const QPointF &point) const override { return point; }
};

} // namespace

TEST_F(QVPathPositionTest, StartAndEndAreTheBoxCornersUnlessThePathHasFiftyFiveElements)
{
    // The first point lies at neither corner.
    const auto three = newPathPosition(polyline({{50, 10}, {0, 40}, {80, 0}}));
    // The points span x 0 to 80 and y 0 to 40, so start and end are the smallest and largest
    // corner and the location is the middle, (40, 20). Neither the first point (50, 10) nor the
    // last (80, 0) may show up here.
    EXPECT_EQ(three->start(), QPointF(0, 0));
    EXPECT_EQ(three->end(), QPointF(80, 40));
    EXPECT_EQ(three->location(), QPointF(40, 20));

    // One move and 54 lines make exactly 55 elements. The last line has i = 54, which is even, so
    // the path ends at (84, 0), while its box reaches from (30, 0) to (84, 50). Both expected
    // points therefore differ from the box corners.
    BezierPath long55;
    long55.moveToPoint(QPointF(30, 5));
    for (int i = 1; i < 55; ++i)
        long55.lineToPoint(QPointF(30 + i, (i % 2) ? 50 : 0));
    const auto fiftyFive = newPathPosition(long55);
    EXPECT_EQ(fiftyFive->start(), QPointF(30, 5));
    EXPECT_EQ(fiftyFive->end(), QPointF(84, 0));
    // One more element brings the corner rule back. The start tells the two rules apart: it is now
    // the corner (30, 0) and not the first point (30, 5). The end (85, 50) is both the last point
    // and the corner.
    long55.lineToPoint(QPointF(85, 50));
    const auto fiftySix = newPathPosition(long55);
    EXPECT_EQ(fiftySix->start(), QPointF(30, 0));
    EXPECT_EQ(fiftySix->end(), QPointF(85, 50));

    // Without a path: nothing to place or move.
    auto none = std::make_shared<QVPathPosition>();
    none->initWithDefaults();
    layer()->addObject(none);
    EXPECT_EQ(none->start(), QPointF(0, 0));
    EXPECT_EQ(none->end(), QPointF(0, 0));
    EXPECT_EQ(none->bounds(), QRectF());
    EXPECT_FALSE(none->isNotEmptyObject());
    EXPECT_EQ(none->getObjectForKey(QVShape::NotEmptyProperty), QVariant(false));
    // With no points to shift, the move must leave the path absent, not create an empty one, and
    // the location stays at the origin.
    none->setLocation(QPointF(50, 50));
    EXPECT_FALSE(none->path());
    EXPECT_EQ(none->location(), QPointF(0, 0));
}

// Covers one turn from three sides: the path's points, the label's angle and place, and the way
// back and forth through undo and redo, ending with a locked position that refuses to turn.
TEST_F(QVPathPositionTest, TurningTurnsThePathAndTheLabelsAndUndoesInOneStep)
{
    const BezierPath drawn = polyline({{0, 0}, {100, 0}, {100, 40}});
    const auto position = labelledPathPosition(drawn);
    QVInfoTextField *label = nameLabel(*position);
    ASSERT_TRUE(label);
    const QPointF labelBefore = label->location();

    position->setRotation(30);
    EXPECT_EQ(position->rotation(), 30);
    // Unflipped: the path's transform turns by 330 with y up, clockwise by 30 on the canvas.
    BezierPath expected = drawn;
    // The expected path is built independently of the position. QTransform products apply the left
    // factor first, so this moves the box centre (50, 20) to the origin, turns, and moves back.
    // The point (100, 0) lands at about (83.30, -22.32).
    QTransform turn;
    turn.rotate(330);
    expected.transformUsingAffineTransform(QTransform::fromTranslate(-50, -20) * turn *
                                           QTransform::fromTranslate(50, 20));
    expectSamePoints(*position->path(), expected, 1e-9, "turned");
    // The labels turn the other way by the same amount, about the position's centre.
    EXPECT_EQ(label->rotation(), -330);
    EXPECT_NE(label->location(), labelBefore);
    const QPointF labelTurned = label->location();

    // Pending run loop work is finished before undoing, so that the single undo call covers the
    // angle, the path and the label together.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    // The turned triangle's box is centred at about (50, 2.68), not (50, 20). Turning back about
    // that new centre would leave the path displaced, so undo has to bring back the points
    // themselves as well as the angle.
    EXPECT_EQ(position->rotation(), 0);
    // Back in place, though the box centre it turned about has moved.
    expectSamePoints(*position->path(), drawn, 1e-6, "undone");
    // Put back once by its own step, not a second time by the path's.
    EXPECT_EQ(label->location(), labelBefore);
    // Redo must reach the same state as the first turn, including the label's place, so it is
    // compared with the values recorded then.
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(position->rotation(), 30);
    expectSamePoints(*position->path(), expected, 1e-6, "redone");
    EXPECT_EQ(label->location(), labelTurned);

    // A locked position does not turn.
    position->setLocked(true);
    // This is a copy by value, so the comparison below is against the path as it was and not
    // against the live one.
    const BezierPath kept = *position->path();
    position->setRotation(60);
    EXPECT_EQ(position->rotation(), 30);
    EXPECT_EQ(*position->path(), kept);
}

TEST_F(QVPathPositionTest, FlippingMirrorsThePathWithinTheDocumentHeightAndUndoes)
{
    // The height fixes the mirror line: y becomes 1000 - y, so 0 goes to 1000 and 40 to 960, while
    // x stays as it is.
    world()->setDocumentSize(QSizeF(1000, 1000));
    const BezierPath drawn = polyline({{0, 0}, {100, 0}, {100, 40}});
    const auto position = labelledPathPosition(drawn);
    position->flip(true);
    expectSamePoints(*position->path(), polyline({{0, 1000}, {100, 1000}, {100, 960}}), 1e-9, "flipped");
    // The location follows the flipped box, whose y now runs from 960 to 1000, which puts the
    // middle at 980.
    EXPECT_EQ(position->location(), QPointF(50, 980));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    expectSamePoints(*position->path(), drawn, 1e-9, "undone");
    // Undoing flips with the flag off, which moves nothing by itself.
    position->flip(false);
    expectSamePoints(*position->path(), drawn, 1e-9, "flag off");
}

// Moves the position once through the property key and once by an offset, then undoes. Both moves
// happen before the run loop is drained, so one undo must take back the two of them.
TEST_F(QVPathPositionTest, MovingCarriesTheLabelsAndUndoPutsThemBackOnce)
{
    const auto position = labelledPathPosition(polyline({{0, 0}, {100, 0}, {100, 40}}));
    QVInfoTextField *label = nameLabel(*position);
    const QPointF labelBefore = label->location();
    // The property takes text in the document's units, and writing 150 as text may round it. The
    // distance is therefore read back from that text and measured from the old centre x of 50, not
    // assumed to be 100.
    const QString x = world()->stringFromX(150);
    ASSERT_TRUE(position->setObject(x, QVShape::CenterXProperty));
    const double movedBy = world()->xFromString(x) - 50;
    EXPECT_EQ(position->location(), QPointF(50 + movedBy, 20));
    EXPECT_EQ(position->getObjectForKey(QVShape::CenterXProperty), QVariant(x));
    // Setting the centre x shifts the label by the same amount in x and leaves its y alone.
    EXPECT_EQ(label->location(), labelBefore + QPointF(movedBy, 0));
    position->offsetLocationByX(0, 10);
    EXPECT_EQ(position->location(), QPointF(50 + movedBy, 30));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(position->location(), QPointF(50, 20));
    // The label can be restored by its own undo step or carried back along with the path. If both
    // happened it would end up off by the whole move in the other direction.
    EXPECT_EQ(label->location(), labelBefore);
}

TEST_F(QVPathPositionTest, ScalingATurnedPositionScalesInItsOwnFrameAndKeepsItsTurn)
{
    const auto position = newPathPosition(polyline({{0, 0}, {100, 0}, {100, 40}}));
    position->setRotation(30);
    // Snapshot of the turned path, taken before scaling, as the reference for each side's length
    // and direction.
    const BezierPath turned = *position->path();
    const QRectF from = position->bounds();
    // Twice as large about the same centre.
    const QRectF to(from.x() - from.width() / 2, from.y() - from.height() / 2, from.width() * 2,
                    from.height() * 2);
    // The target box starts half a width and half a height before the old one and is twice as
    // large, so the centre stays put and both directions grow by the same factor of 2.
    position->scaleBoundsFromEnclosingRect(from, to);
    EXPECT_NEAR(position->rotation(), 30, 1e-9);
    ASSERT_EQ(position->path()->elementCount(), 3);
    // Sides are compared, not points, because length and direction do not depend on where the path
    // lies. The loop starts at 1 since each side needs the element before it. The location is
    // checked separately afterwards.
    for (qsizetype i = 1; i < 3; ++i) {
        const QPointF a = turned.elements()[size_t(i - 1)].points[0],
                      b = turned.elements()[size_t(i)].points[0];
        const QPointF a2 = position->path()->elements()[size_t(i - 1)].points[0];
        const QPointF b2 = position->path()->elements()[size_t(i)].points[0];
        // Every side doubles and keeps its direction.
        EXPECT_NEAR(distanceBetweenPoints(a2, b2), 2 * distanceBetweenPoints(a, b), 0.01) << i;
        EXPECT_NEAR(degreesBetweenPoints(a2, b2), degreesBetweenPoints(a, b), 0.01) << i;
    }
    EXPECT_NEAR(position->location().x(), centerOfRect(to).x(), 0.01);
    EXPECT_NEAR(position->location().y(), centerOfRect(to).y(), 0.01);
    // Scaling must not leave this flag set once it returns.
    EXPECT_FALSE(position->suspendFieldUpdates());

    // Unturned, the points map straight from box to box; a box of no height stays finite.
    const auto flat = newPathPosition(polyline({{0, 0}, {100, 0}}));
    // The source box has a height of 0, so a plain vertical ratio would be 50 / 0. The x values
    // still double, from 100 to 200. For y the test asks only that both ends agree and stay
    // finite, without fixing a value.
    flat->scaleBoundsFromEnclosingRect(QRectF(0, 0, 100, 0), QRectF(0, 0, 200, 50));
    const QPointF a = flat->path()->elements()[0].points[0], b = flat->path()->elements()[1].points[0];
    EXPECT_EQ(a.x(), 0);
    EXPECT_EQ(b.x(), 200);
    EXPECT_EQ(a.y(), b.y());
    EXPECT_TRUE(std::isfinite(a.y()));
}

TEST_F(QVPathPositionTest, MappedHeightRunsAlongTheMapAxis)
{
    // Box (0, 0)–(200, 100) onto (0, 0, 100)–(400, 200, 300).
    const auto position = newPathPosition(polyline({{0, 0}, {200, 100}}));
    // A converted position starts with the x axis, the first one tried below.
    EXPECT_EQ(position->infoForKey(QVPosition::MapAxisKey), QStringLiteral("x"));
    setMap(*position, QVPoint3d(0, 0, 100), QVPoint3d(400, 200, 300));
    struct Case {
        const char *axis;
        QPointF point;
        QVPoint3d expected;
    };
    // For (50, 10) the fractions are 50 / 200 = 0.25 and 10 / 100 = 0.1, giving x = 0.25 * 400 =
    // 100 and y = 0.1 * 200 = 20. Along x the height is 100 + 0.25 * 200 = 150; along y it is 100
    // + 0.1 * 200 = 120. Only the height depends on the axis.
    const Case cases[] = {
        // Same x, different y: the same height along x.
        {"x", {50, 10}, QVPoint3d(100, 20, 150)},
        {"x", {50, 90}, QVPoint3d(100, 180, 150)},
        {"y", {50, 10}, QVPoint3d(100, 20, 120)},
        {"y", {50, 90}, QVPoint3d(100, 180, 280)},
    };
    for (const Case &c : cases) {
        position->setInfo(QLatin1String(c.axis), QVPosition::MapAxisKey);
        // The last argument is added to the mapped point, so a different amount for each
        // coordinate shows up a swap between them.
        const QVPoint3d hung = position->mapPoint(c.point, false, QVPoint3d(1, 2, 3));
        EXPECT_NEAR(hung.x(), c.expected.x() + 1, 1e-3) << c.axis;
        EXPECT_NEAR(hung.y(), c.expected.y() + 2, 1e-3) << c.axis;
        EXPECT_NEAR(hung.z(), c.expected.z() + 3, 1e-3) << c.axis;
    }
    // The end height shows only where the section shows the axis the height changes along.
    FrontOrSide front(true), side(false);
    position->setInfo(QStringLiteral("x"), QVPosition::MapAxisKey);
    // The front section pairs the end's x with a height and the side section pairs its y with one.
    // With the height running along x, the front shows the end height 300 and the side keeps the
    // start height 100. Switching the axis to y swaps the two heights but not the 400 and 200.
    EXPECT_EQ(position->endPointInSection(&front), QPointF(400, 300));
    EXPECT_EQ(position->endPointInSection(&side), QPointF(200, 100));
    position->setInfo(QStringLiteral("y"), QVPosition::MapAxisKey);
    EXPECT_EQ(position->endPointInSection(&front), QPointF(400, 100));
    EXPECT_EQ(position->endPointInSection(&side), QPointF(200, 300));

    // A box of no width puts every instrument at the map's start x.
    const auto upright = newPathPosition(polyline({{10, 0}, {10, 100}}));
    // Start and end share x = 10, so there is no width to divide by. The mapped x must be the
    // start value 40 for a point on the line and equally for one beside it at x = 30.
    setMap(*upright, QVPoint3d(40, 0, 0), QVPoint3d(90, 100, 100));
    for (const QPointF &p : {QPointF(10, 20), QPointF(30, 70)})
        EXPECT_EQ(upright->mapPoint(p, false, QVPoint3d()).x(), 40);
    // Unmapped, the instrument hangs where it stands at the trim height.
    upright->setMapPoints(false);
    // Without mapping, x is passed through as 30, and the height is the position's own height
    // entry plus the 1 given here.
    const QVPoint3d plain = upright->mapPoint(QPointF(30, 70), false, QVPoint3d(0, 0, 1));
    EXPECT_EQ(plain.x(), 30);
    EXPECT_NEAR(plain.z(), upright->infoObjectForKey(QVPosition::HeightKey).toDouble() + 1, 1e-3);
}

TEST_F(QVPathPositionTest, PropertyKeysKeepColourAndAlphaApartAndAnswerNoLineKeys)
{
    const auto position = newPathPosition(mixedPath());
    // The alpha of 0.5 is there to be kept: the opaque red set next may change only the colour,
    // and the alpha set after that may change only the alpha. Reading the colour key then gives
    // the colour with an alpha of 1, whatever is stored.
    position->setStrokeColor(Color(0.25, 0.5, 0.75, 0.5));
    ASSERT_TRUE(position->setObject(QVariant::fromValue(Color(1, 0, 0, 1)), QVShape::StrokeColorProperty));
    EXPECT_EQ(*position->strokeColor(), Color(1, 0, 0, 0.5));
    ASSERT_TRUE(position->setObject(0.25, QVShape::StrokeAlphaProperty));
    EXPECT_EQ(*position->strokeColor(), Color(1, 0, 0, 0.25));
    EXPECT_EQ(position->getObjectForKey(QVShape::StrokeColorProperty).value<Color>(), Color(1, 0, 0, 1));

    // These keys answer with an invalid value, and the setters further down return false for keys
    // a path position does not accept. The not-empty key is a mixed case: it can be read but not
    // set.
    for (const QString &key : {QVShape::LineStyleProperty, QVShape::WidthProperty,
                               QVLineShape::StartXProperty, QVLineShape::LengthProperty})
        EXPECT_FALSE(position->getObjectForKey(key).isValid()) << qPrintable(key);
    EXPECT_FALSE(position->setObject(QStringLiteral("3'"), QVShape::WidthProperty));
    EXPECT_FALSE(position->setObject(true, QVShape::NotEmptyProperty));
    EXPECT_FALSE(position->setObject(QStringLiteral("3'"), QVLineShape::LengthProperty));

    // Styles dash the path; none turns the path position into a dimension line.
    for (const auto &[style, dash] : std::initializer_list<std::pair<qint64, QList<double>>>{
             {1, {9, 9}}, {11, {4, 5}}, {12, {1, 5}}, {10, {}}, {5, {}}}) {
        // Each style must be stored even where it has no dash pattern. Styles 10 and 5 come after
        // the dashed ones, so a pattern left over from 12 would be noticed.
        ASSERT_TRUE(position->setObject(style, QVShape::LineStyleProperty));
        EXPECT_EQ(position->lineStyle(), style);
        EXPECT_EQ(position->path()->lineDashPattern(), dash) << style;
    }
    // Still found in the layer at its old index, so none of the styles replaced the object.
    EXPECT_EQ(layer()->indexOfObject(position.get()), 0);

    ASSERT_TRUE(position->setObject(true, QVPosition::MapPointsProperty));
    EXPECT_TRUE(position->mapPoints());
    EXPECT_EQ(position->getObjectForKey(QVPosition::MapPointsProperty), QVariant(true));
}

TEST_F(QVPathPositionTest, ShapesConvertIntoPathPositionsAndLinesIntoStraightOnes)
{
    // Rotation, line style and stroke width are set on the rectangle so that the comparisons after
    // converting have distinct values to carry over.
    auto rectangle = std::make_shared<QVShape>();
    rectangle->initWithDefaults();
    rectangle->setSize(QSizeF(100, 50));
    rectangle->setLocation(QPointF(10, 10));
    rectangle->setRotation(20);
    rectangle->setLineStyle(1);
    rectangle->setStrokeWidth(3);

    auto curve = std::make_shared<QVCurveShape>();
    curve->initWithDefaults();
    curve->setStart(QPointF(0, 0));
    curve->setEnd(QPointF(100, 0));
    curve->setIsCreating(false);

    auto path = QVPathShape::pathShapeWithPath(mixedPath());

    auto line = std::make_shared<QVLineShape>();
    line->initWithDefaults();
    line->setStart(QPointF(0, 0));
    line->setEnd(QPointF(0, 100));
    line->setIsCreating(false);

    for (const std::shared_ptr<QVShape> &shape :
         {rectangle, std::static_pointer_cast<QVShape>(curve), std::static_pointer_cast<QVShape>(path)}) {
        // An extra shape goes in with each one converted, so the index check is made in a layer
        // that holds other objects too.
        layer()->addObject(std::make_shared<QVShape>());
        layer()->addObject(shape);
        const qint64 index = layer()->indexOfObject(shape.get());
        // The outline is copied before converting, because afterwards the shape has left the layer
        // and the position has taken its index.
        const std::optional<BezierPath> outline = shape->path();
        const auto converted = std::dynamic_pointer_cast<QVPathPosition>(shape->convertToPosition());
        ASSERT_TRUE(converted) << qPrintable(shape->className());
        EXPECT_EQ(layer()->indexOfObject(converted.get()), index);
        EXPECT_EQ(layer()->indexOfObject(shape.get()), NotFound);
        ASSERT_TRUE(converted->path());
        EXPECT_EQ(converted->path()->elements(), outline->elements());
        EXPECT_EQ(converted->rotation(), shape->rotation());
        EXPECT_EQ(converted->lineStyle(), shape->lineStyle());
        EXPECT_EQ(converted->strokeWidth(), shape->strokeWidth());
        EXPECT_EQ(converted->infoForKey(QVPosition::MapAxisKey), QStringLiteral("x"));
        EXPECT_FALSE(converted->info()->value(QVPosition::NumberOrderKey).toString().isEmpty());
    }
    layer()->addObject(line);
    const auto straight = line->convertToPosition();
    ASSERT_TRUE(straight);
    // The class name is compared because a path position also casts to the plain class, so a cast
    // alone could not tell them apart.
    EXPECT_EQ(straight->className(), QStringLiteral("QVPosition"));

    // And back: a plain path shape with the path and style, without information.
    const auto position = newPathPosition(mixedPath());
    position->setStrokeWidth(4);
    // Converting back must also reuse the index, so it is noted while the position is still in the
    // layer.
    const qint64 at = layer()->indexOfObject(position.get());
    const auto back = position->convertToPosition();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className(), QVPathShape::ClassName);
    EXPECT_EQ(back->path()->elements(), position->path()->elements());
    EXPECT_EQ(back->strokeWidth(), 4);
    EXPECT_EQ(layer()->indexOfObject(back.get()), at);
    EXPECT_EQ(layer()->indexOfObject(position.get()), NotFound);
}

// Takes one position with a label and a map through XML, the archive and a copy. Writing the
// result again and comparing the whole output catches a loss that the single checks would miss.
TEST_F(QVPathPositionTest, BothFormatsKeepThePathAndEveryByte)
{
    const auto position = labelledPathPosition(mixedPath());
    setMap(*position, QVPoint3d(1, 2, 3), QVPoint3d(4, 5, 6));
    const ZQXMLObjectPtr xml = position->xmlObject();
    ASSERT_TRUE(xml);
    // The path has to be written as the last child of the shape.
    EXPECT_EQ(childTags(*xml).last(), QStringLiteral("path"));
    // The close comes as a line back to the start followed by "cl".
    QStringList kinds;
    // An entry without data is listed as an empty string and not dropped, so the list still shows
    // every entry in its place.
    for (const ZQXMLObjectPtr &t : xml->allForQuery(QStringLiteral("<shape><path><e><t>")))
        kinds << t->data().value_or(QString());
    EXPECT_EQ(kinds, (QStringList{"mv", "cr", "ln", "ln", "cl"}));

    const QString text = xml->xmlString();
    const auto back = readShape<QVPathPosition>(text, layer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path()->elements(), position->path()->elements());
    EXPECT_EQ(back->infoForKey(QVPosition::NameKey), QStringLiteral("Truss"));
    EXPECT_TRUE(back->mapPoints());
    EXPECT_EQ(back->infoTextFields()->allFieldKeys(), QStringList{QVPosition::NameKey});
    // The reread position must write exactly the same text, which covers every field and its
    // order.
    EXPECT_EQ(back->xmlObject()->xmlString(), text);

    // The archive names the plain position and reads back as a path position.
    const QByteArray data = archivedShape(position);
    // The data is filed under the plain class name, so it is unarchived as that type and then
    // cast. The cast succeeds only if reading produced a path position.
    EXPECT_TRUE(archivedKeys(data, QStringLiteral("QVPosition")).contains(QVPosition::PathKey));
    QString error;
    const auto decoded = std::dynamic_pointer_cast<QVPathPosition>(unarchivedShape<QVPosition>(data, &error));
    ASSERT_TRUE(decoded) << qPrintable(error);
    EXPECT_EQ(decoded->path()->elements(), position->path()->elements());
    EXPECT_EQ(decoded->info(), position->info());
    EXPECT_TRUE(decoded->mapPoints());
    EXPECT_EQ(archivedShape(decoded), data);

    // A copy has its own path, dictionary and labels.
    const auto copy = std::static_pointer_cast<QVPathPosition>(position->copy());
    // Path and information are equal by value, while the labels must be a separate object. Moving
    // the copy then shows that the original's path does not follow.
    EXPECT_EQ(copy->path(), position->path());
    EXPECT_EQ(copy->info(), position->info());
    EXPECT_NE(copy->infoTextFields(), position->infoTextFields());
    copy->offsetLocationByX(5, 0);
    EXPECT_NE(copy->path(), position->path());
}

// A missing path must not cost the position its other data: XML is still written, the name
// survives, and both formats read back as a path position without a path, not with an empty one.
TEST_F(QVPathPositionTest, APositionWithoutAPathStaysInTheFileWithItsInformation)
{
    auto none = std::make_shared<QVPathPosition>();
    none->initWithDefaults();
    layer()->addObject(none);
    none->setInitialValuesForNew(true);
    none->setInfo(QStringLiteral("Lost"), QVPosition::NameKey);
    const ZQXMLObjectPtr xml = none->xmlObject();
    ASSERT_TRUE(xml);
    const auto back = readShape<QVPathPosition>(xml->xmlString(), layer());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->path());
    EXPECT_EQ(back->infoForKey(QVPosition::NameKey), QStringLiteral("Lost"));
    EXPECT_EQ(back->xmlObject()->xmlString(), xml->xmlString());
    const auto decoded =
        std::dynamic_pointer_cast<QVPathPosition>(unarchivedShape<QVPosition>(archivedShape(none)));
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->path());
}

TEST_F(QVPathPositionTest, DamagedTruncatedAndOversizedPathsReadAsFewerElementsOrNone)
{
    const QString valid = labelledPathPosition(mixedPath())->xmlObject()->xmlString();
    struct Case {
        const char *from;
        const char *to;
        qsizetype elements;
    };
    // Undamaged, the text holds five entries but reads as four elements, since the last line and
    // its "cl" become one close. Losing one line or the curve leaves three. Damaged numbers and a
    // wrong first kind change no count, so those stay at four.
    const Case cases[] = {
        // An element without a kind, or of an unknown kind, is skipped.
        {"<t>ln</t>", "", 3},
        {"<t>cr</t>", "<t>zz</t>", 3},
        // Numbers that are no numbers read as 0; nothing is infinite.
        {"<x>30.000000</x>", "<x>1e999</x>", 4},
        {"<y>30.000000</y>", "<y>nan</y>", 4},
        // A path that begins with a line starts with a move there.
        {"<t>mv</t>", "<t>ln</t>", 4},
    };
    for (const Case &c : cases) {
        // A null result means the fragment to replace was not found. Stopping there keeps a case
        // from passing on undamaged text after the format changes.
        const QString text = replacedOnce(valid, c.from, c.to);
        ASSERT_FALSE(text.isNull()) << c.from;
        const auto position = readShape<QVPathPosition>(text, layer());
        ASSERT_TRUE(position && position->path()) << c.to;
        EXPECT_EQ(position->path()->elementCount(), c.elements) << c.to;
        EXPECT_EQ(position->path()->elementAtIndex(0), BezierPath::MoveToElement) << c.to;
        EXPECT_TRUE(QVPathShape::testPathForValidCGFloatsInElements(*position->path())) << c.to;
    }
    // A cut text may be refused, read without a path, or read with a shorter one. All three are
    // accepted as long as the path has no more elements than the five entries in the full text.
    for (const QString &truncated : truncatedAtLines(valid, 1)) {
        if (const auto position = readShape<QVPathPosition>(truncated, nullptr)) {
            EXPECT_TRUE(!position->path() || position->path()->elementCount() <= 5);
        }
    }
    // Many elements read in full.
    QString many = QStringLiteral("<shape>\n<class>QVPathPosition</class>\n<path>\n");
    // Only the first entry is a move; the other 19,999 are lines along y = 0, one unit apart.
    for (int i = 0; i < 20000; ++i)
        many += QStringLiteral("<e><t>%1</t><x>%2</x><y>0</y></e>\n").arg(i ? "ln" : "mv").arg(i);
    many += QStringLiteral("</path>\n</shape>\n");
    const auto large = readShape<QVPathPosition>(many, layer());
    ASSERT_TRUE(large);
    EXPECT_EQ(large->path()->elementCount(), 20000);
    // With far more than 55 elements the end is the box corner, which here is also the last point.
    EXPECT_EQ(large->end(), QPointF(19999, 0));
}

TEST_F(QVPathPositionTest, MirroringTurnsEveryPointAndTheMapPointsAndUndoesInOneStep)
{
    const auto position = newPathPosition(mixedPath());
    // The map's x values change with the mirror as x becomes 200 - x: 40 goes to 160 and 70 to
    // 130. Settling afterwards keeps this setup out of the step that is undone.
    setMap(*position, QVPoint3d(40, 0, 100), QVPoint3d(70, 0, 100));
    settle();
    const BezierPath before = *position->path();
    position->mirrorAboutX(100);
    EXPECT_EQ(position->infoObjectForKey(QVPosition::MapStartXKey).toDouble(), 160);
    EXPECT_EQ(position->infoObjectForKey(QVPosition::MapEndXKey).toDouble(), 130);
    // Controls too: the curve's first control (10, 0) and its end (30, 30).
    EXPECT_EQ(position->path()->elements()[0].points[0], QPointF(200, 0));
    EXPECT_EQ(position->path()->elements()[1].points[0], QPointF(190, 0));
    EXPECT_EQ(position->path()->elements()[1].points[2], QPointF(170, 30));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    // Compared without a tolerance: undo has to bring back the same points, and the map's start
    // along with them.
    EXPECT_EQ(position->path()->elements(), before.elements());
    EXPECT_EQ(position->infoObjectForKey(QVPosition::MapStartXKey).toDouble(), 40);
}
