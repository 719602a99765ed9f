/*
 * Paints groups into small images, records the order in which members are drawn in a section, and
 * sends mouse presses and drags to groups on a fake layer. Plan drawing follows the order of the
 * members, while section drawing sorts them by depth along the view direction. Mouse tests depend
 * on whether a member is directly selected: if so it takes the drag alone, otherwise the group
 * acts as one object. Drags in a section view are reported to the document as selection offsets,
 * and the tests read them from there.
 */
#include "GroupFakes.h"

#include "shapes/QVDragState.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// A section whose two view flags can be set per case. Points pass through unchanged, so section
// coordinates can be compared with the numbers the shapes were given.
class DepthSection : public QVShapeSectionLayer
{
public:
    bool front = true, reversed = false;
    bool isFront() const override { return front; }
    bool isReversed() const override { return reversed; }
    QPointF convertPoint(const QPointF &point) const override { return point; }
};

// Shapes made with one log write to the same list, which shows their order even across groups. The
// log is only pointed to, so it has to outlive the shapes.
std::shared_ptr<FakeSectionShape> sectionShape(const QString &name, const QRectF &plan, QStringList *log)
{
    auto shape = makeAt<FakeSectionShape>(plan);
    shape->name = name;
    shape->log = log;
    return shape;
}

} // namespace

TEST(QVGroupDrawingTest, LaterMemberDrawsOnTopAndGroupDrawsNothingOfItsOwn)
{
    auto red = makeRect(QRectF(0, 0, 10, 10)), blue = makeRect(QRectF(5, 0, 10, 10));
    red->setFillColor(Color::colorWithCalibratedRed(1, 0, 0));
    blue->setFillColor(Color::colorWithCalibratedRed(0, 0, 1));
    for (const auto &shape : {red, blue})
        shape->setDrawStroke(false);
    // The small third member stretches the group to x = 32, which leaves a gap between x = 15 and
    // 30 that belongs to the group but to no member.
    auto group = makeGroup({red, blue, makeRect(QRectF(30, 0, 2, 2))});
    // The group is in no layer here, so its path is built by hand before drawing.
    group->createPath();

    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    group->draw(painter);
    painter.end();
    // Red covers x 0 to 10 and blue 5 to 15, so x = 7 lies in both and has to show the later
    // member; x = 2 lies in red alone.
    EXPECT_EQ(image.pixelColor(7, 5), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::red));
    // Inside the group's rectangle, away from members: untouched.
    EXPECT_EQ(image.pixelColor(22, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(22, 11), QColor(Qt::white));
}

TEST(QVGroupDrawingTest, SectionOrderFollowsDepth)
{
    struct Case {
        bool front, reversed;
        QStringList order;
    };
    // Group "low" lies at y 10..20 (x 0..10), "high" at y 50..55 (x 30..60).
    for (const Case &c : {Case{true, false, {"high", "low"}}, Case{true, true, {"low", "high"}},
                          Case{false, false, {"low", "high"}}, Case{false, true, {"high", "low"}}}) {
        QStringList log;
        // Each shape is wrapped in a group of its own, so the order has to come from the depth of
        // whole groups.
        auto low = makeGroup({sectionShape("low", QRectF(0, 10, 10, 10), &log)});
        auto high = makeGroup({sectionShape("high", QRectF(30, 50, 30, 5), &log)});
        auto outer = makeGroup({low, high});
        outer->createPath();
        DepthSection section;
        section.front = c.front;
        section.reversed = c.reversed;
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        // The farther member is drawn first so that the nearer one covers it. From the front the
        // small y is nearer, so "high" at y 50 precedes "low" at y 10; reversing swaps them.
        outer->drawWithSection(painter, &section, QRectF(-100, -100, 400, 400));
        EXPECT_EQ(log, c.order) << c.front << c.reversed;

        // Members whose section rectangles miss the area are not drawn.
        log.clear();
        outer->drawWithSection(painter, &section, QRectF(500, 500, 10, 10));
        EXPECT_TRUE(log.isEmpty());
    }
    auto empty = makeGroup({});
    EXPECT_FALSE(empty->canDrawInSection());
}

TEST(QVGroupDrawingTest, HitTestingAndDirectSelection)
{
    FakeLayer layer;
    auto left = makeRect(QRectF(0, 0, 10, 10)), right = makeRect(QRectF(40, 0, 10, 10));
    auto over = makeRect(QRectF(5, 0, 10, 10));
    auto group = makeGroup({left, over, right});
    layer.addObject(group);

    // x = 28 is inside the group's rectangle but between its members, so it is no hit. A hit on a
    // member answers with the group, not the member.
    EXPECT_EQ(group->objectUnderMousePoint(QPointF(28, 5), false, &layer.view0), nullptr);
    EXPECT_EQ(group->objectUnderMousePoint(QPointF(45, 5), false, &layer.view0), group.get());
    EXPECT_EQ(group->shapeAtPoint(QPointF(7, 5), &layer.view0), over.get());

    // The call returns the group, and the member it found becomes the special object. The same
    // click again switches direct selection off.
    EXPECT_EQ(group->directSelectShapeAtPoint(QPointF(45, 5), &layer.view0), group.get());
    EXPECT_EQ(group->specialObject(), right.get());
    EXPECT_TRUE(group->hasDirectSelection());
    group->directSelectShapeAtPoint(QPointF(45, 5), &layer.view0);
    EXPECT_EQ(group->specialObject(), nullptr);
    EXPECT_FALSE(group->hasDirectSelection());
}

TEST(QVGroupDrawingTest, DirectlySelectedMemberFollowsTheMouseAlone)
{
    FakeLayer layer;
    auto a = makeRect(QRectF(0, 0, 10, 10)), b = makeRect(QRectF(40, 0, 10, 10));
    auto group = makeGroup({a, b});
    layer.addObject(group);
    group->setDirectSelection(b.get());

    // A press on the member's lower edge handle resizes the member alone; the group follows.
    group->mouseDown(QPointF(45, 10), &layer.view0);
    // The drag moves the lower edge from y 10 to 20, so only the height of b grows. The group must
    // then be fitted again, one unit beyond the member for the stroke.
    group->mouseDragged(QPointF(45, 20), false, &layer.view0);
    group->mouseUp(QPointF(45, 20));
    EXPECT_EQ(group->specialObject(), b.get());
    EXPECT_EQ(a->size(), QSizeF(10, 10));
    EXPECT_NEAR(b->size().height(), 20, 1e-9);
    EXPECT_NEAR(maxY(group->bounds()), maxY(b->bounds()) + 1, 1e-9);

    // A press on another member ends the direct selection.
    group->mouseDown(QPointF(5, 5), &layer.view0);
    EXPECT_EQ(group->specialObject(), nullptr);
}

TEST(QVGroupDrawingTest, SectionDragsMoveVerticallyUnlessConstrainedAndNotWhenLocked)
{
    struct Case {
        bool constrain, locked;
        QList<QPointF> offsets;
    };
    for (const Case &c :
         {Case{false, false, {QPointF(0, 7)}}, Case{true, false, {QPointF(4, 7)}}, Case{false, true, {}}}) {
        FakeLayer layer;
        FakeSectionLayer section;
        FakeView sectionView;
        sectionView.section = &section;
        auto group = makeGroup({makeRect(QRectF(0, 0, 10, 10))});
        layer.addObject(group);
        group->setLocked(c.locked);
        group->mouseDown(QPointF(0, 0), &sectionView);
        // The pointer moves by (4, 7) from the press. Without the constraint only the vertical 7
        // is passed on; with it both parts are; a locked group passes on nothing.
        group->mouseDragged(QPointF(4, 7), c.constrain, &sectionView);
        EXPECT_EQ(layer.document0.selectionOffsets, c.offsets);
        // The drag is noted even for the locked group, whose members did not move.
        EXPECT_TRUE(QVDragState::mouseWasDragged());
    }
}
