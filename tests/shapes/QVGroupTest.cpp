/*
 * Exercises a group as a container of shapes: membership, undo, geometry, queries over its
 * members, and its XML and archive forms. Members keep document coordinates of their own, so
 * moving, turning or resizing a group changes each member, and the group's bounds are then fitted
 * around them again. Undo has to bring back both parts together, which is why most changes run
 * inside one undo grouping. Reading a file or archive restores the stored angle without turning
 * the members a second time. The last test counts how often outlines are built, so that nested
 * groups do not repeat the work at each level.
 */
#include "GroupFakes.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVShapeFactory.h"

#include <gtest/gtest.h>

namespace
{

using ShapeList = QVGroup::ShapeList;

// One element to a line, as plot files are written.
QString lined(QString text)
{
    // Puts a line break between adjoining tags, so "<a><b>" becomes two lines. The reader
    // therefore has to accept white space between elements.
    return text.replace("><", ">\n<") + "\n";
}

QStringList childIdents(const ZQXMLObjectPtr &xml)
{
    QStringList idents;
    // Only direct children are listed, in the order they were written, so the tests can check the
    // order of the elements.
    for (const auto &child : xml->children())
        idents << child->ident();
    return idents;
}

class GroupXMLTest : public ::testing::Test
{
protected:
    static std::shared_ptr<QVGroup> read(const QString &text)
    {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
        // Text that cannot be parsed yields no root, and the tests see that as a null group.
        if (!root)
            return nullptr;
        auto group = std::make_shared<QVGroup>();
        // The group is created empty and filled by this call. It belongs to no layer when it is
        // returned.
        group->initWithXMLObject(*root, nullptr);
        return group;
    }
};

// A group of one 10 x 10 rectangle at the origin, in a layer.
class QVGroupOneMemberTest : public ::testing::Test
{
protected:
    FakeLayer layer;
    // Has to be declared before the group, because members are initialised in order of declaration
    // and the group is made from this one.
    std::shared_ptr<QVShape> a = makeRect(QRectF(0, 0, 10, 10));
    std::shared_ptr<QVGroup> group = makeGroup({a});

    void SetUp() override { layer.addObject(group); }
    // One undoable step.
    void offsetInOneStep(double dx, double dy)
    {
        // Moving a group changes its members as well as its own bounds. The grouping lets a single
        // undo take back all of it.
        layer.undo.beginUndoGrouping();
        group->offsetLocationByX(dx, dy);
        layer.undo.endUndoGrouping();
    }
};

} // namespace

TEST(QVGroupTest, InitWithArrayKeepsGroupableShapesUnlocked)
{
    auto rect = makeRect(QRectF(0, 0, 10, 10));
    rect->setLocked(true);
    auto label = makeAt<FakeLabel>(QRectF(0, 0, 5, 5));
    // The same rectangle is passed twice and the label cannot be grouped, so one member is left of
    // three.
    auto group = makeGroup({rect, label, rect});
    ASSERT_EQ(group->objects().size(), 1u);
    EXPECT_EQ(group->objects()[0], rect);
    EXPECT_FALSE(rect->isLocked());
}

TEST(QVGroupTest, GroupWithArrayOrdersByStackingAndRestoresLocksOnUndoAndUngroup)
{
    UndoableLayer layer;
    auto a = makeRect(QRectF(0, 0, 10, 10)), b = makeRect(QRectF(20, 0, 10, 10)),
         c = makeRect(QRectF(40, 0, 5, 5));
    for (const auto &shape : {a, b, c})
        layer.addObject(shape);
    b->setLocked(true);

    // The shapes are passed as c, a, b, but the group has to take the stacking order of the layer,
    // or grouping would change what covers what.
    auto group = QVGroup::groupWithArray({c, a, b}, &layer);
    EXPECT_EQ(group->objects(), (ShapeList{a, b, c}));
    for (const auto &member : group->objects())
        EXPECT_EQ(member->container(), group.get());
    // The group already refers to the layer as its container, although it is put into the layer's
    // list only by a separate step, as shown further down.
    EXPECT_EQ(group->container(), &layer);
    EXPECT_FALSE(b->isLocked());

    // Undoing the grouping gives the lock back.
    while (layer.undo.canUndo())
        layer.undo.undo();
    EXPECT_TRUE(b->isLocked());

    // So does ungrouping.
    auto again = QVGroup::groupWithArray({a, b}, &layer);
    // Does by hand what goes with grouping in a layer: the members leave the list and the group
    // takes their place. Ungrouping needs the group to be in the layer.
    layer.removeObject(a);
    layer.removeObject(b);
    layer.insertObject(again, 0);
    // The group remembers which members were locked when it took them in, so b is locked again and
    // a is not.
    again->ungroupInView(nullptr);
    EXPECT_TRUE(b->isLocked());
    EXPECT_FALSE(a->isLocked());
}

TEST(QVGroupTest, AddRemoveAndUndo)
{
    UndoableLayer layer;
    auto x = makeRect(QRectF(0, 0, 10, 10)), y = makeRect(QRectF(20, 0, 10, 10)),
         z = makeRect(QRectF(40, 0, 10, 10));
    auto group = makeGroup({x, y});
    layer.addObject(group);
    while (layer.undo.canUndo())
        layer.undo.undo();
    layer.addObject(group);
    layer.undo.removeAllActions();

    // Adding a shape that is already a member changes nothing, so it must not leave an undo step
    // that does nothing either.
    group->addObject(x);
    EXPECT_FALSE(layer.undo.canUndo());
    EXPECT_EQ(group->objects(), (ShapeList{x, y}));

    layer.undo.beginUndoGrouping();
    group->addObject(z);
    layer.undo.endUndoGrouping();
    EXPECT_EQ(z->container(), group.get());
    layer.undo.undo();
    EXPECT_EQ(group->objects(), (ShapeList{x, y}));

    group->removeObject(x);
    EXPECT_EQ(group->objects(), (ShapeList{y}));
    // Undo has to put x back at index 0, its old place. Adding it at the end would change the
    // drawing order.
    layer.undo.undo();
    EXPECT_EQ(group->objects(), (ShapeList{x, y}));

    // A shape just made joins at the end, unlocked and linked, without a search of the members;
    // one in a container is looked for first, so a member is not added twice.
    auto fresh = makeRect(QRectF(60, 0, 10, 10));
    fresh->setLocked(true);
    // Having no container is what allows the append to skip the search of the members, so the test
    // makes sure of it first.
    ASSERT_EQ(fresh->container(), nullptr);
    layer.undo.beginUndoGrouping();
    group->appendNewObject(fresh);
    layer.undo.endUndoGrouping();
    EXPECT_EQ(group->objects(), (ShapeList{x, y, fresh}));
    EXPECT_EQ(fresh->container(), group.get());
    EXPECT_FALSE(fresh->isLocked());
    group->appendNewObject(x);
    group->appendNewObject(fresh);
    // A group must not become its own member, or any walk through the members would never end.
    group->appendNewObject(group);
    EXPECT_EQ(group->objects(), (ShapeList{x, y, fresh}));
    // One undo removes just the fresh shape. The three appends before it were refused and so
    // registered no steps of their own.
    layer.undo.undo();
    EXPECT_EQ(group->objects(), (ShapeList{x, y}));
}

TEST(QVGroupTest, ContainsShapeSearchesNestedGroups)
{
    auto deep = makeRect(QRectF(0, 0, 1, 1));
    auto inner = makeGroup({deep});
    auto middle = makeGroup({inner});
    auto outer = makeGroup({makeRect(QRectF(5, 5, 1, 1)), middle});
    // The shape lies three groups down. containsShape() goes all the way, while containsObject()
    // looks only at direct members, which is why it finds the middle group but not the shape.
    EXPECT_TRUE(outer->containsShape(deep.get()));
    EXPECT_FALSE(outer->containsObject(deep.get()));
    EXPECT_TRUE(outer->containsObject(middle.get()));
    EXPECT_FALSE(outer->containsShape(makeRect(QRectF()).get()));
}

TEST(QVGroupTest, SetObjectsUndoBringsBackTheListAsItWas)
{
    FakeLayer layer;
    auto a = makeRect(QRectF(0, 0, 10, 10)), b = makeRect(QRectF(20, 0, 10, 10));
    auto group = makeGroup({a});
    layer.addObject(group);
    layer.undo.removeAllActions();

    layer.undo.beginUndoGrouping();
    group->setObjects({b});
    layer.undo.endUndoGrouping();
    // Edited in place after the change.
    group->objects().push_back(a);
    layer.undo.undo();
    EXPECT_EQ(group->objects(), (ShapeList{a}));
}

TEST(QVGroupTest, TabOrderEntersNestedGroupsAndLeavesAtTheEnds)
{
    UndoableLayer layer;
    auto n1 = makeRect(QRectF(0, 0, 1, 1)), n2 = makeRect(QRectF(0, 0, 1, 1));
    auto nested = makeGroup({n1, n2});
    auto first = makeRect(QRectF(0, 0, 1, 1)), last = makeRect(QRectF(0, 0, 1, 1));
    auto group = makeGroup({first, nested, last});
    layer.addObject(group);

    // Going forward enters a nested group at its first member, going backward at its last. The
    // caller never gets the nested group itself.
    EXPECT_EQ(group->nextObjectAfter(first.get(), 1, false), n1);
    EXPECT_EQ(group->nextObjectAfter(last.get(), -1, false), n2);
    // A null start with a negative step begins at the end of the list.
    EXPECT_EQ(group->nextObjectAfter(nullptr, -1, false), last);
    EXPECT_EQ(group->nextObjectAfter(last.get(), 1, false), nullptr);
    EXPECT_EQ(group->nextObjectAfter(first.get(), -1, false), nullptr);
    // When there is no further member, the group hands the step to its container. The fake layer
    // notes the direction of each, forward first and then backward.
    EXPECT_EQ(layer.leftAt, (QList<qint64>{1, -1}));
    // Leaving a nested group at its end goes on with the next member of the group around it.
    EXPECT_EQ(nested->nextObjectAfter(n2.get(), 1, false), last);
}

TEST(QVGroupTest, CopyKeepsMembersOrderAndRotation)
{
    FakeLayer layer;
    auto a = makeRect(QRectF(0, 0, 10, 10)), b = makeRect(QRectF(20, 0, 10, 10));
    auto group = makeGroup({a, b});
    layer.addObject(group);
    // Turning moves the members about the common centre. Their locations are compared below, so a
    // copy that turned its members once more would be noticed.
    group->setRotation(30);
    group->setDirectSelection(a.get());

    auto copy = std::dynamic_pointer_cast<QVGroup>(group->copy());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->objects().size(), 2u);
    EXPECT_NE(copy->objects()[0], a);
    EXPECT_DOUBLE_EQ(copy->objects()[0]->location().x(), a->location().x());
    EXPECT_DOUBLE_EQ(copy->objects()[1]->location().x(), b->location().x());
    EXPECT_DOUBLE_EQ(copy->rotation(), 30);
    // Direct selection is a state of the original while it is being edited, and its member does
    // not belong to the copy.
    EXPECT_EQ(copy->specialObject(), nullptr);
    EXPECT_TRUE(copy->isSameGraphicAs(*group));
}

TEST(QVGroupTest, UngroupPutsMembersWhereTheGroupWasAndUndoRestoresIt)
{
    UndoableLayer layer;
    auto p = makeRect(QRectF(0, 0, 1, 1)), q = makeRect(QRectF(0, 0, 1, 1));
    auto x = makeRect(QRectF(0, 0, 10, 10)), y = makeRect(QRectF(20, 0, 10, 10));
    auto group = makeGroup({x, y});
    for (const auto &shape : ShapeList{p, q, group})
        layer.addObject(shape);
    layer.undo.removeAllActions();
    layer.operations.clear();

    layer.undo.beginUndoGrouping();
    group->ungroupInView(nullptr);
    layer.undo.endUndoGrouping();
    // The members take the group's place above p and q and keep their own order, so nothing
    // changes in what covers what.
    EXPECT_EQ(layer.list.objects, (ShapeList{p, q, x, y}));
    EXPECT_EQ(x->container(), &layer);
    // The group leaves inside the layer's group operation.
    EXPECT_EQ(layer.operations, (QStringList{"begin", "remove", "end"}));

    layer.undo.undo();
    EXPECT_EQ(layer.list.objects, (ShapeList{p, q, group}));
    EXPECT_EQ(group->objects(), (ShapeList{x, y}));
    // The list alone is not enough: undo must also point the members back to the group as their
    // container.
    EXPECT_EQ(x->container(), group.get());
}

TEST(QVGroupTest, BoundsFollowMembers)
{
    FakeLayer layer;
    auto group = makeGroup({makeRect(QRectF(0, 0, 10, 10)), makeRect(QRectF(20, 0, 10, 10))});
    layer.addObject(group);
    // The members span 0 to 30 by 0 to 10. The stroke adds 1 on every side, which gives (-1, -1)
    // and 32 by 12.
    EXPECT_EQ(group->bounds(), QRectF(-1, -1, 32, 12));
    EXPECT_EQ(group->location(), QPointF(-1, -1));
    EXPECT_EQ(group->size(), QSizeF(32, 12));
    EXPECT_DOUBLE_EQ(group->strokeWidth(), 1);

    auto empty = std::make_shared<QVGroup>();
    empty->init();
    layer.addObject(empty);
    // With no members there is nothing to fit around, so the rectangle is null and the stroke
    // width is 0.
    EXPECT_EQ(empty->bounds(), QRectF());
    EXPECT_DOUBLE_EQ(empty->strokeWidth(), 0);
    empty->initForAlgorithm();
    EXPECT_DOUBLE_EQ(empty->strokeWidth(), 0);
}

TEST(QVGroupTest, RotationTurnsMembersByTheDifferenceAndStoresTheNormalisedAngle)
{
    struct Case {
        QList<double> angles;
        double memberTurn, stored;
    };
    // Members turn by the new angle minus the stored one. After 90, setting 450 turns them by
    // another 360 to 450 in all, while the group stores 450 - 360 = 90. For -30 the members turn
    // by -30 and the group stores 330.
    for (const Case &c : {Case{{90}, 90, 90}, Case{{90, 450}, 450, 90}, Case{{-30}, -30, 330}}) {
        FakeLayer layer;
        auto a = makeRect(QRectF(0, 0, 10, 10));
        auto group = makeGroup({a, makeRect(QRectF(20, 0, 10, 10))});
        // Each case has a layer and members of its own, so no angle carries over from the case
        // before.
        layer.addObject(group);
        for (double angle : c.angles)
            group->setRotation(angle);
        EXPECT_DOUBLE_EQ(a->rotation(), c.memberTurn);
        EXPECT_DOUBLE_EQ(group->rotation(), c.stored);
    }
    // A quarter turn about the group's centre (15, 5) moves the left member above it.
    FakeLayer layer;
    auto a = makeRect(QRectF(0, 0, 10, 10));
    auto group = makeGroup({a, makeRect(QRectF(20, 0, 10, 10))});
    layer.addObject(group);
    group->setRotation(90);
    // The left member starts with its centre at (5, 5), 10 from the group's centre. A quarter turn
    // puts it at x = 15 and 10 away in y; the absolute value leaves open which way it turned.
    EXPECT_NEAR(a->centerx(), 15, 0.01);
    EXPECT_NEAR(std::abs(a->centery() - 5), 10, 0.01);
}

TEST_F(QVGroupOneMemberTest, LockedGroupIgnoresSizeRotationAndOffsetButMovesOnUndo)
{
    // Made before the lock is set, so that there is a step to undo while the group is locked.
    offsetInOneStep(5, 0);
    group->setLocked(true);

    group->setSize(QSizeF(100, 100));
    group->setRotation(45);
    group->offsetLocationByX(50, 0);
    EXPECT_EQ(a->location(), QPointF(5, 0));
    EXPECT_DOUBLE_EQ(group->rotation(), 0);

    // The lock stops edits by the user, not undo. If undo respected it, the stack and the shapes
    // would no longer agree.
    layer.undo.undo();
    EXPECT_EQ(a->location(), QPointF(0, 0));
    EXPECT_EQ(group->location(), QPointF(-1, -1));

    // Moving everything with the page passes the lock as well, by 3 in x here, and the lock
    // remains set afterwards.
    group->transformCoordinatesByScale(1, 3, 0, 0);
    EXPECT_EQ(a->location(), QPointF(3, 0));
    EXPECT_TRUE(group->isLocked());
}

TEST_F(QVGroupOneMemberTest, AMoveWithThePageComesBackWholeOnUndo)
{
    // As a page resize moves every object: the members go back first, then the bounds follow.
    const QRectF bounds = group->bounds();
    layer.undo.beginUndoGrouping();
    group->transformCoordinatesByScale(1, 3, 7, 0);
    layer.undo.endUndoGrouping();
    EXPECT_EQ(a->location(), QPointF(3, 7));
    // The group's bounds have to shift by the same (3, 7) as its member, not stay behind.
    EXPECT_EQ(group->bounds(), bounds.translated(3, 7));
    layer.undo.undo();
    EXPECT_EQ(a->location(), QPointF(0, 0));
    EXPECT_EQ(group->bounds(), bounds);
    // Redo has to restore the bounds as well as the members, so the fitting must also take place
    // on the way forward.
    layer.undo.redo();
    EXPECT_EQ(group->bounds(), bounds.translated(3, 7));
}

TEST_F(QVGroupOneMemberTest, SizeScalesMembersFromTheOriginCorner)
{
    // Bounds (-1, -1, 12, 12), stroke included, doubled from their corner.
    group->setSize(QSizeF(24, 24));
    // The corner stays at -1 and distances from it double: the member began 1 away, so it now
    // begins at -1 + 2 = 1. Its size goes from 10 to 20.
    EXPECT_EQ(a->location(), QPointF(1, 1));
    EXPECT_EQ(a->size(), QSizeF(20, 20));
}

TEST(QVGroupTest, MirrorWithSpecialObjectMirrorsOnlyThatMember)
{
    FakeLayer layer;
    auto a = makeRect(QRectF(0, 0, 10, 10)), b = makeRect(QRectF(20, 0, 10, 10));
    auto group = makeGroup({a, b});
    layer.addObject(group);
    group->setDirectSelection(b.get());
    // Member b is mirrored on its own because it is directly selected. Without that, a would have
    // changed sides too.
    group->mirrorAboutX(0);
    EXPECT_EQ(a->location(), QPointF(0, 0));
    EXPECT_NE(b->location(), QPointF(20, 0));
}

TEST(QVGroupTest, ConstrainRectKeepsTheGroupsAspect)
{
    FakeLayer layer;
    // Stroke 0 so that the bounds are exactly 40 by 20.
    auto a = makeRect(QRectF(0, 0, 40, 20));
    // With the default stroke the bounds would be 42 by 22, and the aspect would no longer be
    // exactly 2 to 1.
    a->setStrokeWidth(0);
    auto group = makeGroup({a});
    layer.addObject(group);
    const QRectF square(0, 0, 10, 10);
    // Mode 0 keeps the width of 10 and makes the height 10 / 2 = 5. Mode 1 keeps the height and
    // makes the width 20. Mode 2 gives the result that stays inside the square, here the same as
    // mode 0.
    EXPECT_EQ(group->constrainRect(square, true, 0), QRectF(0, 0, 10, 5));
    EXPECT_EQ(group->constrainRect(square, true, 1), QRectF(0, 0, 20, 10));
    EXPECT_EQ(group->constrainRect(square, true, 2), QRectF(0, 0, 10, 5));
    EXPECT_EQ(group->constrainRect(square, false, 0), square);

    // Zero height or width: no aspect, no infinite or NaN rectangle.
    for (const QRectF &flat : {QRectF(0, 0, 40, 0), QRectF(0, 0, 0, 20), QRectF()}) {
        auto line = makeRect(flat);
        // A stroke would widen the flat bounds by 1 on each side and hide the zero that this case
        // is about.
        line->setStrokeWidth(0);
        auto thin = makeGroup({line});
        layer.addObject(thin);
        for (int how : {0, 1, 2})
            EXPECT_EQ(thin->constrainRect(square, true, how), square);
    }
}

TEST_F(QVGroupOneMemberTest, OffsetUndoBringsMembersAndBoundsBack)
{
    offsetInOneStep(7, 3);
    // The bounds started at (-1, -1), and adding (7, 3) gives (6, 2) with the size unchanged.
    EXPECT_EQ(group->bounds(), QRectF(6, 2, 12, 12));
    layer.undo.undo();
    EXPECT_EQ(a->location(), QPointF(0, 0));
    EXPECT_EQ(group->bounds(), QRectF(-1, -1, 12, 12));
}

TEST(QVGroupTest, CollectionsWalkMembers)
{
    auto p1 = makeAt<FakePosition>(QRectF(0, 0, 10, 1)), p2 = makeAt<FakePosition>(QRectF(0, 20, 10, 1));
    auto l1 = makeAt<FakeLight>(QRectF(0, 0, 1, 1)), l2 = makeAt<FakeLight>(QRectF(5, 0, 1, 1));
    auto l3 = makeAt<FakeLight>(QRectF(50, 50, 1, 1));
    // The three lights differ in just the points the queries test: l2 has an empty "chan" and no
    // "hang", and l3 has "012", which looks like 12 as a number but is different text.
    l1->info = {{"chan", "12"}, {"hang", "A"}};
    l2->info = {{"chan", ""}};
    l3->info = {{"chan", "012"}, {"hang", "B"}};
    // l3 hangs on p1 although it lies far away at (50, 50), so hanging and location give different
    // answers.
    l3->hungOn = p1.get();
    auto nested = makeGroup({l3, makeGroup({})});
    auto group = makeGroup({p1, l1, nested, p2, l2});

    QList<QVShape *> list;
    group->addPositionsToList(list);
    // The positions come out in the reverse of their order in the group, while the lights below
    // keep the order of the members.
    EXPECT_EQ(list, (QList<QVShape *>{p2.get(), p1.get()}));

    list.clear();
    group->addObjectsWithClass<FakeLight>(list);
    // l3 stands between the other two because the nested group is walked at its own place in the
    // list.
    EXPECT_EQ(list, (QList<QVShape *>{l1.get(), l3.get(), l2.get()}));
    list.clear();
    group->addObjectsWithClass<QVGroup>(list);
    // The group being asked does not list itself, and the empty group inside the nested one does
    // not appear either.
    EXPECT_EQ(list, (QList<QVShape *>{nested.get()}));
    list.clear();
    group->addObjectsIfEqualsClass("QVGroup", list);
    EXPECT_EQ(list, (QList<QVShape *>{nested.get()}));

    struct Case {
        QString key;
        bool notEmpty;
        int mode;
        std::vector<QVShape *> expected;
    };
    // An empty key takes every light. "chan" with the not-empty flag drops l2 because its value is
    // empty, and "hang" drops it because it has no such key. Mode 1 looks only at the direct
    // selection, and there is none yet.
    for (const Case &c : {Case{QString(), false, 0, {l1.get(), l3.get(), l2.get()}},
                          Case{"chan", true, 0, {l1.get(), l3.get()}},
                          Case{"hang", false, 0, {l1.get(), l3.get()}}, Case{QString(), false, 1, {}}}) {
        list.clear();
        group->addLightsToList(list, c.key, c.notEmpty, c.mode);
        // Compared as vectors: Qt's own comparison of two empty lists trips the sanitizer.
        EXPECT_EQ(std::vector<QVShape *>(list.begin(), list.end()), c.expected)
            << c.key.toStdString() << c.mode;
    }
    group->setDirectSelection(l2.get());
    list.clear();
    group->addLightsToList(list, QString(), false, 1);
    // The same mode 1 call now finds the selected light.
    EXPECT_EQ(list, (QList<QVShape *>{l2.get()}));

    list.clear();
    group->addLightsToListIfInfo(list, "12", "chan");
    // Values are compared as text, so "012" does not match "12".
    EXPECT_EQ(list, (QList<QVShape *>{l1.get()}));
    list.clear();
    group->addLightsToListForPosition(list, *p1);
    // Only the link to the position counts here, not the distance.
    EXPECT_EQ(list, (QList<QVShape *>{l3.get()}));
    list.clear();
    group->addLightsToListByLocationForPosition(list, *p1);
    // Here only the place counts: l1 lies on p1 without hanging on it, while l3, which does hang
    // on it, is too far away.
    EXPECT_EQ(list, (QList<QVShape *>{l1.get()}));

    group->updateLights();
    EXPECT_EQ(p1->updates, 1);
    auto deepPosition = makeAt<FakePosition>(QRectF(0, 0, 1, 1));
    auto outer = makeGroup({makeGroup({deepPosition})});
    outer->updateLights();
    // Only direct members are updated. The position inside the inner group is left alone.
    EXPECT_EQ(deepPosition->updates, 0);
}

TEST(QVGroupTest, SetObjectForKeyMovesRotatesAndLocks)
{
    FakeLayer layer;
    // Centre x at 100.
    auto a = makeRect(QRectF(90, 0, 20, 10));
    auto group = makeGroup({a});
    layer.addObject(group);
    // The text is converted by the layer's own space, so the test asks that space for the expected
    // value and does not assume a scale.
    const double x = layer.space->xFromString(QVariant(130));
    ASSERT_TRUE(std::isfinite(x));
    EXPECT_TRUE(group->setObject(QVariant(130), "loc_x"));
    // "loc_x" sets the centre of the group, which was at 100. The member moves by the difference,
    // from 90 to 90 + (x - 100).
    EXPECT_NEAR(a->location().x(), 90 + (x - 100), 1e-9);

    EXPECT_TRUE(group->setObject(QVariant(0.0), "rotate"));
    EXPECT_DOUBLE_EQ(a->rotation(), 0);

    // In direct selection edits go to the member alone, except the lock.
    auto other = makeRect(QRectF(0, 50, 10, 10));
    group->addObject(other);
    group->setDirectSelection(a.get());
    const double before = a->centerx();
    // The value now means the centre of the selected member, and the other member must not move
    // with it.
    EXPECT_TRUE(group->setObject(QVariant(before + 5), "loc_x"));
    EXPECT_NEAR(a->centerx(), layer.space->xFromString(QVariant(before + 5)), 1e-6);
    EXPECT_EQ(other->location(), QPointF(0, 50));
    // The lock belongs to the group as a whole, so it is set there even while a member is directly
    // selected.
    EXPECT_TRUE(group->setObject(QVariant(true), "locked"));
    EXPECT_TRUE(group->isLocked());
    EXPECT_FALSE(a->isLocked());

    // Without a container, the value is a plain number.
    auto b = makeRect(QRectF(90, 0, 20, 10));
    auto loose = makeGroup({b});
    EXPECT_TRUE(loose->setObject(QVariant(130), "loc_x"));
    // The centre goes from 100 to 130, so the left edge goes from 90 to 120.
    EXPECT_NEAR(b->location().x(), 120, 1e-9);

    auto empty = makeGroup({});
    // With no members there is no centre to move, and the result tells the caller that nothing was
    // set.
    EXPECT_FALSE(empty->setObject(QVariant(130), "loc_x"));
}

TEST(QVGroupTest, CullEmptyFieldsDropsZeroLinesAndReportsEmptiness)
{
    auto zeroLine = [] { return makeAt<FakeLine>(QRectF(5, 5, 0, 0)); };
    auto rect = makeRect(QRectF(0, 0, 10, 10));
    auto mixed = makeGroup({rect, zeroLine()});
    // The result says whether the group has nothing left worth keeping, not whether something was
    // removed. Here a line was dropped, but the rectangle remains.
    EXPECT_FALSE(mixed->cullEmptyFields());
    EXPECT_EQ(mixed->objects(), (ShapeList{rect}));

    auto lineOnly = makeGroup({zeroLine()});
    EXPECT_TRUE(lineOnly->cullEmptyFields());
    EXPECT_TRUE(lineOnly->objects().empty());

    auto emptyNested = makeGroup({makeGroup({})});
    EXPECT_TRUE(emptyNested->cullEmptyFields());
    // The empty nested group makes the outer one count as empty, yet it is not taken out of the
    // list. The caller has to go by the result, not by the number of members.
    EXPECT_EQ(emptyNested->objects().size(), 1u);

    auto light = makeAt<FakeLight>(QRectF(0, 0, 1, 1));
    auto broken = makeRect(QRectF(0, 0, 1, 1));
    // A location that is not a number can be neither drawn nor fitted, so such a shape is dropped
    // like a line of no length.
    broken->setLocation(QPointF(std::nan(""), 0));
    auto withBroken = makeGroup({light, broken, makeRect(QRectF(0, 0, 5, 5))});
    EXPECT_FALSE(withBroken->cullEmptyFields());
    // Lights have contents of their own to clean up, so the call is passed on to them.
    EXPECT_EQ(light->culled, 1);
    EXPECT_EQ(withBroken->objects().size(), 2u);
}

// Files

TEST_F(GroupXMLTest, WritesClassShapesRotateAndLockInOrder)
{
    FakeLayer layer;
    auto group = makeGroup({makeRect(QRectF(0, 0, 10, 10)), makeRect(QRectF(20, 0, 10, 10))});
    layer.addObject(group);
    ZQXMLObjectPtr xml = group->xmlObject();
    EXPECT_EQ(childIdents(xml), (QStringList{"class", "shapes", "rotate", "lock"}));
    EXPECT_EQ(xml->oneForQuery("<shape><shapes>")->numberOfChildren(), 2u);

    // The layer name is written only once there is one, and its place is between the angle and the
    // lock.
    group->setPendingPlanLayerName("Plan");
    xml = group->xmlObject();
    EXPECT_EQ(childIdents(xml), (QStringList{"class", "shapes", "rotate", "p_layer", "lock"}));
}

TEST_F(GroupXMLTest, ReadsRotationMembersNestingAndLock)
{
    auto group = read(
        lined("<shape><class>QVGroup</class><shapes>"
              "<shape><class>QVShape</class></shape>"
              "<shape><class>QVGroup</class><shapes><shape><class>QVShape</class></shape>"
              "<shape><class>QVShape</class></shape><shape><class>QVShape</class></shape></shapes></shape>"
              "<shape><class>Unknown</class></shape>"
              "</shapes><rotate>370</rotate><p_layer>Plan</p_layer><lock>y</lock></shape>"));
    ASSERT_TRUE(group);
    // 370 is brought into the range of one turn, so 370 - 360 = 10 is stored.
    EXPECT_DOUBLE_EQ(group->rotation(), 10);
    // Three shapes are listed, but the one with the unknown class is skipped without spoiling the
    // rest of the group.
    ASSERT_EQ(group->objects().size(), 2u);
    auto nested = std::dynamic_pointer_cast<QVGroup>(group->objects()[1]);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->objects().size(), 3u);
    EXPECT_EQ(group->pendingPlanLayerName(), "Plan");
    EXPECT_TRUE(group->isLocked());
    // The members' own data already holds their final position. Applying the group's angle while
    // reading would turn them a second time.
    EXPECT_DOUBLE_EQ(group->objects()[0]->rotation(), 0);
}

TEST_F(GroupXMLTest, MalformedAndCraftedInputFailsCleanly)
{
    // Missing children keep the defaults.
    auto bare = read(lined("<shape><class>QVGroup</class></shape>"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->objects().empty());
    EXPECT_FALSE(bare->isLocked());

    // Truncated or empty text gives no group.
    auto truncated = read(lined("<shape><class>QVGroup</class><shapes><shape><class>QVShape</class>"));
    EXPECT_FALSE(truncated);
    EXPECT_FALSE(read("<shape><cla"));
    EXPECT_FALSE(read(""));

    // Deep nesting is cut off, not followed to the bottom of the stack.
    QString deep;
    const int levels = 400; // within the XML reader's own limit on element depth
    for (int i = 0; i < levels; ++i)
        deep += "<shape><class>QVGroup</class><shapes>";
    for (int i = 0; i < levels; ++i)
        deep += "</shapes></shape>";
    auto top = read(lined(deep));
    ASSERT_TRUE(top);
    {
        int depth = 0;
        // Follows the first member down and adds one for each step, until a group has no members
        // or the member is not a group. Without a limit on reading, the count would come near 400.
        for (QVGroup *g = top.get(); g && !g->objects().empty(); ++depth)
            g = dynamic_cast<QVGroup *>(g->objects()[0].get());
        EXPECT_LE(depth, QVGroup::MaxReadDepth);
    }
}

TEST_F(GroupXMLTest, RoundTripsByteForByte)
{
    FakeLayer layer;
    auto group = makeGroup({makeRect(QRectF(0, 0, 10, 10)), makeGroup({makeRect(QRectF(20, 0, 10, 10))})});
    layer.addObject(group);
    group->setRotation(12.5);
    group->setLocked(true);
    const QString written = group->xmlObject()->xmlString();
    // The text is read into a group without a layer, so what it writes afterwards can depend only
    // on what the file held.
    auto back = read(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->xmlObject()->xmlString(), written);
}

TEST(QVGroupArchiveTest, RoundTripKeepsMembersLockPlanLayerAndRotation)
{
    FakeLayer layer;
    auto group = makeGroup({makeRect(QRectF(0, 0, 10, 10)), makeGroup({makeRect(QRectF(20, 0, 10, 10))})});
    layer.addObject(group);
    group->setRotation(30);
    group->setLocked(true);
    group->setPendingPlanLayerName("Plan");

    const std::optional<QByteArray> data = KeyedArchiver::archivedData(ArchivableRef(group));
    ASSERT_TRUE(data);
    QString error;
    auto back =
        KeyedUnarchiver::unarchivedObjectOfClass<QVGroup>(*data, QVShapeFactory::archiveAllowList(), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->objects().size(), 2u);
    // The group was turned by 30 before it was archived. Equal locations show that decoding
    // restores the angle without moving the members again.
    EXPECT_EQ(back->objects()[0]->location(), group->objects()[0]->location());
    auto nested = std::dynamic_pointer_cast<QVGroup>(back->objects()[1]);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->objects().size(), 1u);
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(back->pendingPlanLayerName(), "Plan");
    EXPECT_DOUBLE_EQ(back->rotation(), 30);
    // Archiving the decoded group has to give the same bytes, which covers any value that the
    // checks above do not look at.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(back)), data);

    // Damaged archives fail cleanly.
    for (qsizetype cut : {qsizetype(0), data->size() / 2, data->size() - 1})
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVGroup>(data->left(cut),
                                                                       QVShapeFactory::archiveAllowList()));
}

namespace
{

// A rectangle that counts how often its outline is built.
class CountingRect : public QVShape
{
public:
    // Counts since the last reset. The tests set it back to 0 after each look, so each count
    // belongs to a single change.
    int built = 0;
    void createPath() override
    {
        ++built;
        QVShape::createPath();
    }
};

// Groups nested `depth` deep, two members each, filled off any layer as an import fills them:
// each group complete before it joins the next. The leaves are 10 x 10 rectangles in a row.
std::shared_ptr<QVGroup> nestedGroups(int depth, std::vector<std::shared_ptr<CountingRect>> &leaves)
{
    auto group = std::make_shared<QVGroup>();
    group->initForAlgorithm();
    // Two members on each level give 2 to the power of depth leaves, so a depth of 5 makes 32.
    for (int i = 0; i < 2; ++i) {
        std::shared_ptr<QVShape> member;
        if (depth > 1) {
            member = nestedGroups(depth - 1, leaves);
        } else {
            auto leaf = std::make_shared<CountingRect>();
            leaf->init();
            // The shared vector counts the leaves over the whole recursion, so the row goes on
            // from one group to the next: the fourth leaf starts at x = 60.
            leaf->setLocation(QPointF(20.0 * double(leaves.size()), 0));
            leaf->setSize(QSizeF(10, 10));
            leaves.push_back(leaf);
            member = leaf;
        }
        group->addObject(member);
    }
    // Fits the group once after both members are in. The inner groups have been fitted by then,
    // because each is finished before it is added.
    group->setBoundsFromMembers();
    return group;
}

// Every group's outline, size and place, deepest first.
std::vector<QRectF> groupOutlines(const QVGroup &group)
{
    std::vector<QRectF> outlines;
    for (const auto &member : group.objects())
        if (const auto *inner = dynamic_cast<const QVGroup *>(member.get())) {
            const std::vector<QRectF> more = groupOutlines(*inner);
            outlines.insert(outlines.end(), more.begin(), more.end());
        }
    // Each group adds two rectangles, since its outline and its stored place and size are kept
    // separately and could drift apart. A group without a path adds a null rectangle.
    outlines.push_back(group.path() ? group.path()->bounds() : QRectF());
    outlines.push_back(QRectF(group.location(), group.size()));
    return outlines;
}

// The same, each group fitted again on its own from its members built again.
std::vector<QRectF> groupOutlinesFittedAgain(QVGroup &group)
{
    // Inner groups come first, because the fit of a group depends on the bounds of its members.
    // What the inner calls return is not needed; the list is gathered once at the end.
    for (const auto &member : group.objects())
        if (auto *inner = dynamic_cast<QVGroup *>(member.get()))
            groupOutlinesFittedAgain(*inner);
    group.setBoundsFromObjects();
    return groupOutlines(group);
}

} // namespace

TEST(QVGroupTest, NestedGroupsBuildEachOutlineOncePerChange)
{
    // Filling, moving and placing groups nested five deep builds each member's outline once
    // per change, not once per level above it, and leaves every group the outline it would fit
    // on its own.
    std::vector<std::shared_ptr<CountingRect>> leaves;
    const std::shared_ptr<QVGroup> top = nestedGroups(5, leaves);
    ASSERT_EQ(leaves.size(), 32u);
    // Checks every leaf and sets its count back to 0, so the next call sees only the change made
    // in between. The text says in a failure which change it was.
    const auto builtOnce = [&leaves](const char *when) {
        for (const auto &leaf : leaves) {
            EXPECT_EQ(leaf->built, 1) << when;
            leaf->built = 0;
        }
    };
    const std::vector<QRectF> filled = groupOutlines(*top);
    // Fitting each group again must change nothing. This builds the leaves once more, so their
    // counts are cleared before the first change is measured.
    EXPECT_EQ(groupOutlinesFittedAgain(*top), filled);
    for (const auto &leaf : leaves)
        leaf->built = 0;

    top->offsetLocationByX(5, 7);
    builtOnce("moved");
    // The expected result is worked out from the old outlines by a plain shift of (5, 7), without
    // asking the groups.
    std::vector<QRectF> moved = filled;
    for (QRectF &outline : moved)
        outline.translate(5, 7);
    EXPECT_EQ(groupOutlines(*top), moved);

    FakeLayer layer;
    // Placing the groups gives them a container and builds the outlines again. Each leaf has four
    // groups between it and the top one, so a rebuild started at every level would show as a count
    // above 1.
    layer.addObject(top);
    builtOnce("placed on a layer");
    EXPECT_EQ(groupOutlines(*top), moved);

    // Edited later, turned and one member nudged on its own: each group still has the outline
    // it would fit on its own.
    top->setRotation(30);
    // The first member is itself a group, so the nudge moves half of the leaves. The top group has
    // to follow although the others stay put.
    top->setDirectSelection(top->objects().front().get());
    top->nudgeByX(-3, 4);
    top->setDirectSelection(nullptr);
    const std::vector<QRectF> edited = groupOutlines(*top);
    // The outlines are recorded before the second fitting, so a group left with old bounds after
    // the nudge would differ here.
    EXPECT_EQ(groupOutlinesFittedAgain(*top), edited);
}
