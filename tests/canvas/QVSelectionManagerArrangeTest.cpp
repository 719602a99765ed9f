// Guards the stacking, lock and send-to-layer commands: selection order decides how neighbours
// move when the canvas's items restack; restacked objects stay selected and one undo brings the
// order back; a position keeps its instruments hung through a restack and its undo; a group's
// directly selected member moves within the group only; each layer restacks on its own and a
// section view touches only its own layer; locking with nothing selected registers nothing.
#include "PlanSelectionFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/QVSectionLayer.h"
#include "shapes/QVGroup.h"

namespace
{

// Stacking is checked as text: box() gives a shape a short name and order() joins the names from
// the back of a layer to its front, so "BCA" means that A lies on top.
class QVSelectionManagerArrangeTest : public PlanSelectionFixture<>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
    }

    // The x position comes from the number of objects already in the layer, read before the new
    // shape joins: 10 in an empty layer, then 30, then 50. At 10 wide, boxes placed this way do
    // not overlap. The shape goes in at the front, so the order of calls is the starting stack.
    std::shared_ptr<QVShape> box(QVLayer *into, const QString &name)
    {
        auto shape = std::make_shared<QVShape>();
        shape->initForAlgorithm();
        shape->setLocation(QPointF(10 + 20 * into->objects().size(), 10));
        shape->setSize(QSizeF(10, 10));
        into->addObject(shape);
        names.insert(shape.get(), name);
        return shape;
    }

    // An object without a registered name shows as "?", so a stray object makes the comparison
    // fail instead of going unnoticed.
    QString order(const QVLayer *of) const
    {
        QString text;
        for (const auto &object : of->objects())
            text += names.value(object.get(), QStringLiteral("?"));
        return text;
    }

    // Keyed by address, without owning the shapes. Entries of removed shapes stay behind; when a
    // later shape reuses an address, insert in box() replaces the old name.
    QHash<const QVShape *, QString> names;
};

} // namespace

TEST_F(QVSelectionManagerArrangeTest, SelectionOrderDecidesTheNewStackingAndOneUndoRestoresIt)
{
    struct Case {
        const char *action;
        const char *selected; // in selection order
        const char *expected;
    };
    // The stack starts as ABC and the results follow from moving one object at a time in selection
    // order. bringForward with "BA": B passes C, giving ACB, then A passes C, giving CAB. With
    // "AB", A passes B (BAC) and B then passes A, which ends at ABC again. sendToBack with "CB"
    // gives CAB, then BCA.
    const Case cases[] = {
        {"bringForward:", "AB", "ABC"}, {"bringForward:", "BA", "CAB"}, {"bringToFront:", "BA", "CBA"},
        {"bringToFront:", "CA", "BCA"}, {"sendBackward:", "CB", "ABC"}, {"sendBackward:", "BC", "BCA"},
        {"sendToBack:", "CB", "BCA"},   {"sendToBack:", "A", "ABC"},
    };
    QVView canvas(document.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.selected);
        for (const auto &object : layer()->objects())
            layer()->removeObject(object);
        QHash<QChar, std::shared_ptr<QVShape>> byName;
        for (const QChar name : QStringLiteral("ABC"))
            byName.insert(name, box(layer(), name));
        byName.value(QLatin1Char('A'))->setLocked(true); // locking does not keep an object in its place
        for (const QChar name : QString::fromLatin1(c.selected))
            selection().selectObject(byName.value(name));
        // Kept as a list so that the later comparisons also cover the order of selection, which
        // must survive both the restacking and its undo.
        const QVShapeList selected = selection().selection();
        // Building the stack must not remain undoable, since the checks below expect an empty undo
        // history once the command itself is undone.
        settle();

        canvas.performAction(QString::fromLatin1(c.action));
        EXPECT_EQ(order(layer()), QString::fromLatin1(c.expected));
        EXPECT_EQ(selection().selection(), selected);
        RunLoop::runUntilIdle();
        // Cases that end where they began take the other branch: even when objects moved past each
        // other on the way, as with "AB", no undo step may be left.
        if (QLatin1String(c.expected) != QLatin1String("ABC")) {
            ASSERT_TRUE(undo()->undo());
            EXPECT_EQ(order(layer()), QStringLiteral("ABC"));
            EXPECT_EQ(selection().selection(), selected);
            EXPECT_FALSE(undo()->canUndo());
        } else {
            EXPECT_FALSE(undo()->canUndo());
        }
        // The next round builds new shapes, and its selection order must start from an empty
        // selection.
        selection().deselectAllSendChange(false);
    }
}

TEST_F(QVSelectionManagerArrangeTest, APositionKeepsItsInstrumentsThroughBringToFrontAndUndo)
{
    auto pipe = newPosition(QStringLiteral("1E"), QPointF(0, 100), QPointF(300, 100));
    auto light = lightOn(pipe.get(), QPointF(100, 100));
    // The box goes in after the position and so lies above it; without it, bringing the position
    // to the front would change nothing.
    box(layer(), QStringLiteral("R"));
    ASSERT_EQ(light->position(), pipe.get());
    selection().selectObject(pipe);
    settle();

    selection().bringToFront(layer());
    // The last object of a layer is the frontmost one.
    EXPECT_EQ(layer()->objects().last(), pipe);
    EXPECT_EQ(light->position(), pipe.get());
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects().first(), pipe);
    EXPECT_EQ(light->position(), pipe.get());
    EXPECT_TRUE(selection().objectIsSelected(pipe.get()));
}

TEST_F(QVSelectionManagerArrangeTest, AGroupsDirectlySelectedMemberMovesWithinTheGroupOnly)
{
    auto below = box(layer(), QStringLiteral("L"));
    auto a = box(layer(), QStringLiteral("a"));
    auto b = box(layer(), QStringLiteral("b"));
    // box() put both members into the layer, mainly to get them named. They leave it again before
    // grouping, so that the layer holds just L, G and U and order() can show whether the group
    // moved.
    layer()->removeObject(a);
    layer()->removeObject(b);
    auto group = QVGroup::groupWithArray({a, b}, layer());
    layer()->addObject(group);
    names.insert(group.get(), QStringLiteral("G"));
    auto above = box(layer(), QStringLiteral("U"));
    selection().selectIndividualObject(group);
    // The group is what the selection manager holds, while the group itself knows which member is
    // directly selected. The command has to look at both to find out what to move.
    group->setDirectSelection(a.get());
    settle();

    selection().bringToFront(layer());
    EXPECT_EQ(group->objects(), (QVGroup::ShapeList{b, a}));
    // U still lies above the group. Had the command moved the group as well, the order would read
    // LUG.
    EXPECT_EQ(order(layer()), QStringLiteral("LGU"));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(group->objects(), (QVGroup::ShapeList{a, b}));
}

TEST_F(QVSelectionManagerArrangeTest, EachLayerRestacksOnItsOwnAndASectionViewOnlyItsLayer)
{
    document->layerManager()->addNewLayer();
    QVLayer *second = document->layerManager()->layerAtIndex(1);
    ASSERT_TRUE(second);
    box(layer(), QStringLiteral("A"));
    auto b = box(layer(), QStringLiteral("B"));
    box(second, QStringLiteral("C"));
    auto d = box(second, QStringLiteral("D"));
    selection().selectObject(b);
    selection().selectObject(d);
    settle();

    // The plan's first layer is passed, yet the selected object of the second layer moves too: AB
    // becomes BA and CD becomes DC, each within its own stack.
    selection().sendToBack(layer());
    EXPECT_EQ(order(layer()), QStringLiteral("BA"));
    EXPECT_EQ(order(second), QStringLiteral("DC"));

    // Given a section layer, plan objects are not its objects.
    QVSectionLayer *front = document->layerManager()->frontSectionLayer();
    ASSERT_TRUE(front);
    // B and D are both at the back now, so a command that reached them would turn the orders into
    // AB and CD and be noticed.
    selection().bringForward(front);
    EXPECT_EQ(order(layer()), QStringLiteral("BA"));
    EXPECT_EQ(order(second), QStringLiteral("DC"));
}

TEST_F(QVSelectionManagerArrangeTest, SendToLayerPutsPlanObjectsOnTopAndSectionObjectsOnlyNoteIt)
{
    auto a = box(layer(), QStringLiteral("A"));
    box(layer(), QStringLiteral("B"));
    QVSectionLayer *front = document->layerManager()->frontSectionLayer();
    ASSERT_TRUE(front);
    auto onSection = std::make_shared<QVShape>();
    onSection->initForAlgorithm();
    front->addObject(onSection);
    // An instrument's label has no place of its own in a layer.
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("7"), QStringLiteral("chan"));
    light->addInfoTextFieldForKey(QStringLiteral("chan"));
    names.insert(light.get(), QStringLiteral("L"));
    QVShapeList labels;
    light->addInfoFieldForKey(QStringLiteral("chan"), labels);
    ASSERT_EQ(labels.size(), 1);
    selection().selectObject(a);
    selection().selectObject(onSection);
    selection().selectObject(labels.first());

    // A already belongs to the target layer, at the bottom of ABL. Sending it there still takes it
    // to the top, which gives BLA, and drops it from the selection.
    selection().sendSelectionToLayer(layer());
    EXPECT_EQ(order(layer()), QStringLiteral("BLA"));
    EXPECT_FALSE(selection().objectIsSelected(a.get()));
    EXPECT_EQ(onSection->planLayer(), layer());
    EXPECT_TRUE(front->containsObject(onSection.get()));
    // Three objects were selected and just A was dropped; the section object and the label stay
    // selected.
    EXPECT_EQ(selection().selectionCount(), 2);
}

TEST_F(QVSelectionManagerArrangeTest, LockWithoutASelectionRegistersNothingElseIsOneUndoStep)
{
    auto a = box(layer(), QStringLiteral("A"));
    auto b = box(layer(), QStringLiteral("B"));
    settle();
    selection().lock(true);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(undo()->canUndo());

    selection().selectObject(a);
    selection().selectObject(b);
    settle();
    // The view is a temporary that is gone after this statement; the locks and their undo step
    // must outlast it.
    QVView(document.get()).performAction(QStringLiteral("lock:"));
    EXPECT_TRUE(a->isLocked());
    EXPECT_TRUE(b->isLocked());
    RunLoop::runUntilIdle();
    // A single undo has to release both objects, so the two locks share one step.
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(a->isLocked());
    EXPECT_FALSE(b->isLocked());
}
