// Guards joining shapes into path shapes and breaking paths into lines and curves: what is joined
// and what stays (with the "Could not Convert" alert), where the new shape lands in its container
// whatever the list's order, that the converted shape owns its own path, and that one command is
// one undo step.
#include "PathFakes.h"

#include "platform/ScriptedDialogs.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPathShape.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Reduces a path to its element types, so a test can compare structure on its own and check
// coordinates separately.
QList<BezierPath::ElementType> kinds(const BezierPath &path)
{
    QList<BezierPath::ElementType> list;
    for (const auto &element : path.elements())
        list << element.type;
    return list;
}

std::shared_ptr<QVLineShape> makeLine(const QPointF &from, const QPointF &to)
{
    auto line = std::make_shared<QVLineShape>();
    line->init();
    line->setStart(from);
    line->setEnd(to);
    return line;
}

// Gives each test a fresh layer and a fresh set of scripted dialogs. A test that expects an alert
// queues its answer before the conversion runs, and afterwards the recorded alerts show whether
// one was raised and with what text.
class QVPathConversionsTest : public ::testing::Test
{
protected:
    PathLayer layer;
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        // The shared pointer refers to this fixture's own member, so TearDown must clear it before
        // the fixture is destroyed. Otherwise later code would reach a dead object.
        Dialogs::setShared(&dialogs);
        layer.undo.setGroupsByEvent(false);
    }
    void TearDown() override { Dialogs::setShared(nullptr); }

    std::shared_ptr<QVShape> add(const std::shared_ptr<QVShape> &shape)
    {
        layer.addObject(shape);
        return shape;
    }
    qint64 indexOf(const std::shared_ptr<QVShape> &shape) const { return layer.indexOfObject(shape.get()); }
    // The joined shape: the one path shape in the layer.
    std::shared_ptr<QVPathShape> joined() const
    {
        // Returns the first path shape from the bottom of the list, so it is unambiguous only
        // while the layer holds one. A test that adds its own path shape has to check that this is
        // a different one.
        for (const auto &object : layer.list.objects)
            if (auto path = std::dynamic_pointer_cast<QVPathShape>(object))
                return path;
        return nullptr;
    }
};

} // namespace

TEST_F(QVPathConversionsTest, PathShapesFromPathsAndShapes)
{
    auto rect = makeRect(QRectF(10, 20, 30, 40));
    // The source rectangle was not put in a layer, and the new shape has no container either.
    // Making a path shape is separate from placing it.
    auto made = QVPathShape::pathShapeWithShapes({rect});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->container(), nullptr);
    EXPECT_EQ(made->path()->bounds(), QRectF(10, 20, 30, 40));
    EXPECT_EQ(made->strokeColor(), Color::blackColor());
    EXPECT_EQ(made->fillColor(), Color::whiteColor());
    EXPECT_EQ(QVPathShape::pathShapeWithShapes({}), nullptr);

    BezierPath bad;
    // One NaN coordinate, even in a lone move, is enough for the whole path to be refused with
    // null rather than repaired.
    bad.moveToPoint(QPointF(std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_EQ(QVPathShape::pathShapeWithPath(bad), nullptr);
    ASSERT_TRUE(QVPathShape::pathShapeWithPath(*rect->path()));
}

TEST_F(QVPathConversionsTest, JoiningSkipsTheInvalidAndAlerts)
{
    // The layer starts as below 0, first 1, invalid 2, third 3. Joining takes out first and third
    // and puts one shape at index 1, so invalid stays at 2 and the count goes from 4 to 3.
    auto below = add(makeRect(QRectF(0, 0, 5, 5)));
    auto first = add(makeRect(QRectF(10, 10, 10, 10)));
    first->setFillColor(Color::colorWithCalibratedRed(0, 0, 1, 1));
    BezierPath nan;
    nan.moveToPoint(QPointF(0, 0));
    // The path begins with a finite point and turns bad at its second, so a check of the starting
    // point alone would let it through.
    nan.lineToPoint(QPointF(std::numeric_limits<double>::quiet_NaN(), 3));
    auto invalid = std::make_shared<QVPathShape>();
    invalid->init();
    invalid->setPath(nan);
    add(invalid);
    auto third = add(makeRect(QRectF(40, 40, 10, 10)));
    dialogs.answerAlert(0);

    QVPathShape::convertShapesToPathShape({first, invalid, third});

    auto path = joined();
    ASSERT_TRUE(path);
    // The rejected shape is a path shape too and is still in the layer. Without this check
    // joined() could have returned it, and the checks below would be looking at the wrong object.
    ASSERT_NE(path, invalid);
    EXPECT_EQ(layer.list.objects.size(), 3u);
    EXPECT_EQ(indexOf(path), 1);
    EXPECT_EQ(indexOf(invalid), 2);
    EXPECT_EQ(indexOf(below), 0);
    // The union of the two squares: x and y both run from 10 to 50, which gives a 40 by 40 box.
    EXPECT_EQ(path->path()->bounds(), QRectF(10, 10, 40, 40));
    // The look comes from the first shape in the list passed in, here the one with the blue fill.
    EXPECT_EQ(path->fillColor(), first->fillColor());
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().front().messageText, QStringLiteral("Could not Convert"));
    EXPECT_EQ(dialogs.alerts().front().informativeText,
              QStringLiteral("Some selected shapes were not able to be converted."));
    EXPECT_EQ(dialogs.alerts().front().buttons, QStringList({"OK"}));
}

TEST_F(QVPathConversionsTest, JoiningOutOfStackingOrderLandsAtTheFirstShapesPlace)
{
    // Bottom to top the layer is a, b, keep, c, and c at index 3 is listed first. Once the three
    // sources are gone only keep remains, so an insertion at the old index 3 would lie past the
    // end. The place has to allow for the removed shapes below it, which gives index 1.
    auto a = add(makeRect(QRectF(0, 0, 5, 5)));
    auto b = add(makeRect(QRectF(10, 0, 5, 5)));
    auto keep = add(makeRect(QRectF(20, 0, 5, 5)));
    auto c = add(makeRect(QRectF(30, 0, 5, 5)));
    // The first listed shape is the top one; the others lie below it.
    QVPathShape::convertShapesToPathShape({c, a, b});
    EXPECT_TRUE(layer.insertedPastEnd.isEmpty());
    ASSERT_EQ(layer.list.objects.size(), 2u);
    EXPECT_EQ(layer.list.objects[0], keep);
    EXPECT_TRUE(joined());
    EXPECT_TRUE(dialogs.alerts().isEmpty());

    // One command is one undo step: everything comes back where it was.
    layer.undo.setGroupsByEvent(true);
    // The history is cleared so that the single undo below can reverse nothing but the second
    // conversion. The list is then assigned directly, which puts the starting order back without
    // going through the layer's own methods.
    layer.undo.removeAllActions();
    layer.list.objects = {a, b, keep, c};
    layer.undo.beginUndoGrouping();
    QVPathShape::convertShapesToPathShape({c, a, b});
    layer.undo.endUndoGrouping();
    ASSERT_TRUE(layer.undo.undo());
    // The pointers are compared, so undo has to bring back the same objects in the same order, not
    // equal copies.
    EXPECT_EQ(layer.list.objects, (std::vector<std::shared_ptr<QVShape>>{a, b, keep, c}));
}

TEST_F(QVPathConversionsTest, JoiningLeavesTextAndImagesAndChainsLines)
{
    // Text gives no outline to join.
    struct Text : QVShape {
        // Returning false is how a shape declines to be joined. The conversion then leaves it in
        // the layer and raises the alert.
        bool addToPath(BezierPath &) const override { return false; }
    };
    auto text = std::make_shared<Text>();
    text->initForAlgorithm();
    add(text);
    // The second line starts at (100, 0), where the first ends. The joined path therefore
    // continues with a line element instead of a second move, giving three elements rather than
    // four.
    auto one = add(makeLine(QPointF(0, 0), QPointF(100, 0)));
    auto two = add(makeLine(QPointF(100, 0), QPointF(100, 50)));
    dialogs.answerAlert(0);
    QVPathShape::convertShapesToPathShape({text, one, two});
    auto path = joined();
    ASSERT_TRUE(path);
    EXPECT_EQ(indexOf(text), 0);
    // The text is listed first but was not converted, so the new shape takes the place of the
    // first shape that was, at index 1.
    EXPECT_EQ(indexOf(path), 1);
    EXPECT_EQ(kinds(*path->path()),
              QList<BezierPath::ElementType>(
                  {BezierPath::MoveToElement, BezierPath::LineToElement, BezierPath::LineToElement}));
    EXPECT_EQ(path->path()->elements()[2].points[0], QPointF(100, 50));
    EXPECT_EQ(dialogs.alerts().size(), 1);
}

TEST_F(QVPathConversionsTest, ConvertedShapeOwnsItsPath)
{
    auto rect = makeRect(QRectF(0, 0, 40, 20));
    add(makeRect(QRectF(100, 100, 1, 1)));
    add(rect);
    rect->setRotation(90);
    // A copy by value, taken while the rectangle is turned by 90 degrees. It serves as the
    // reference both for the converted path and for the original after the converted shape has
    // moved.
    const BezierPath outline = *rect->path();
    QVPathShape::convertShapeToPathShape(rect);
    auto path = joined();
    ASSERT_TRUE(path);
    EXPECT_EQ(indexOf(path), 1);
    // The turn is already contained in the copied points. Keeping 90 as the angle as well would
    // count it twice.
    EXPECT_EQ(path->rotation(), 0);
    EXPECT_EQ(path->path()->elements(), outline.elements());
    // If both shapes shared one path, this move would shift the rectangle's outline too, and the
    // next check would fail.
    path->offsetLocationByX(10, 10);
    EXPECT_EQ(*rect->path(), outline);

    // A shape its container does not list is left alone.
    auto loose = makeRect(QRectF(0, 0, 1, 1));
    loose->setContainer(&layer);
    QVPathShape::convertShapeToPathShape(loose);
    EXPECT_EQ(layer.list.objects.size(), 2u);
}

TEST_F(QVPathConversionsTest, ClosedTriangleBreaksIntoThreeLinesOnTop)
{
    BezierPath triangle;
    triangle.lineToPoint(QPointF(5, 5)); // before any move: makes nothing
    triangle.moveToPoint(QPointF(0, 0));
    triangle.lineToPoint(QPointF(100, 0));
    triangle.lineToPoint(QPointF(50, 80));
    // The close has no point of its own, yet it makes the third line, from (50, 80) back to the
    // move point (0, 0).
    triangle.closePath();
    auto path = std::make_shared<QVPathShape>();
    path->init();
    path->setPath(triangle);
    path->setStrokeWidth(3);
    // The layer is under, path, and one more rectangle. Breaking removes the path and appends
    // three lines, so 3 - 1 + 3 = 5 shapes remain and the pieces take indexes 2 to 4, above both
    // rectangles and not in the path's old place.
    auto under = add(makeRect(QRectF(0, 0, 1, 1)));
    add(path);
    add(makeRect(QRectF(5, 5, 1, 1)));

    const auto pieces = path->convertPathToShapes();
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(indexOf(path), NotFound);
    EXPECT_EQ(indexOf(under), 0);
    ASSERT_EQ(layer.list.objects.size(), 5u);
    const QList<QPair<QPointF, QPointF>> ends = {
        {{0, 0}, {100, 0}}, {{100, 0}, {50, 80}}, {{50, 80}, {0, 0}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layer.list.objects[size_t(2 + i)], pieces[i]);
        auto line = std::dynamic_pointer_cast<QVLineShape>(pieces[i]);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->className(), QStringLiteral("QVLineShape"));
        EXPECT_EQ(line->start(), ends[i].first);
        EXPECT_EQ(line->end(), ends[i].second);
        EXPECT_EQ(line->strokeWidth(), 3);
    }

    // A curve element becomes a curve shape with the element's control points.
    BezierPath bow;
    bow.moveToPoint(QPointF(0, 0));
    // The end point comes first in this call and the two control points follow it, which is why
    // (50, 80) is checked as the curve's end below.
    bow.curveToPoint(QPointF(50, 80), QPointF(100, 40), QPointF(80, 80));
    auto bent = std::make_shared<QVPathShape>();
    bent->init();
    bent->setPath(bow);
    add(bent);
    const auto curves = bent->convertPathToShapes();
    ASSERT_EQ(curves.size(), 1);
    auto curve = std::dynamic_pointer_cast<QVCurveShape>(curves.front());
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->start(), QPointF(0, 0));
    EXPECT_EQ(curve->controlOne(), QPointF(100, 40));
    EXPECT_EQ(curve->controlTwo(), QPointF(80, 80));
    EXPECT_EQ(curve->end(), QPointF(50, 80));
}
