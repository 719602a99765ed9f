// Guards the dimension line and its length label: the label shows the world's ruler text for the
// length centred on the midpoint, is rewritten only when the length may have changed, follows
// every move, turn and mirror of its line (never upside down), shares one font across the
// document, and travels inside its line's element and archive, a copy owning a label of its own.
#include "shapes/PathFakes.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"
#include "text/QVTextShapeClasses.h"

#include <gtest/gtest.h>

namespace
{

// Compares each axis separately, so a failure shows which coordinate is off and a diagonal error
// may slightly exceed the tolerance.
void expectNear(const QPointF &actual, const QPointF &expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// The test framework builds a new fixture for every test, so each starts with its own layer, world
// and undo stack. Only class-wide state, such as the drag state, carries over.
class QVDimensionLineTest : public ::testing::Test
{
protected:
    PathLayer layer;

    void SetUp() override
    {
        registerTextShapeClasses();
        // Units are set before any line exists, because label texts are compared with what this
        // same world's ruler returns.
        layer.space->setRulerUnits(FakeWorld::kInches);
    }

    // Builds a line of style 5 in the given container. With a null container the line stays loose,
    // and the caller must place it in a layer and call createLengthLabel() again, as the group
    // test does.
    std::shared_ptr<QVDimensionLine> dimension(const QPointF &from, const QPointF &to, QVShapeContainer *in)
    {
        auto line = std::make_shared<QVDimensionLine>();
        line->init();
        line->setStart(from);
        line->setEnd(to);
        line->setLineStyle(5);
        if (in)
            in->addObject(line);
        // Comes after the end points and the container: the label's text needs the length, and its
        // ruler units come from the world reached through the layer.
        line->createLengthLabel();
        return line;
    }
    std::shared_ptr<QVDimensionLine> dimension(const QPointF &from, const QPointF &to)
    {
        return dimension(from, to, &layer);
    }
};

} // namespace

TEST_F(QVDimensionLineTest, LabelShowsTheRulerLengthAtTheMidpoint)
{
    auto line = dimension(QPointF(0, 0), QPointF(720, 0));
    ASSERT_TRUE(line->label());
    // The expected text is asked of the world rather than spelled out, so the test does not depend
    // on the ruler's format.
    EXPECT_EQ(line->label()->text(), layer.space->rulerStringFromFloat(720));
    expectNear(line->label()->referencePoint(), QPointF(360, 0));
    EXPECT_EQ(line->label()->line(), line.get());
    EXPECT_EQ(line->label()->layer(), &layer);
    EXPECT_EQ(line->label()->font()->pointSizeF(), 9);
    EXPECT_FALSE(line->label()->isGroupable());
    EXPECT_FALSE(line->label()->isPastable());

    // Length and direction edits rewrite it at once; a plain end-point edit does not.
    line->setObject(layer.space->rulerStringFromFloat(360), QStringLiteral("len"));
    // Setting "len" keeps the start and direction and moves the end to (360, 0), which puts the
    // new midpoint at 180.
    EXPECT_EQ(line->label()->text(), layer.space->rulerStringFromFloat(360));
    expectNear(line->label()->referencePoint(), QPointF(180, 0));
    // The line is now 144 long, yet the label must still read 360, since setEnd() alone does not
    // rewrite it.
    line->setEnd(QPointF(0, 144));
    EXPECT_EQ(line->label()->text(), layer.space->rulerStringFromFloat(360));
    EXPECT_TRUE(QVDimensionLine::isDimensionStyle(5));
    EXPECT_TRUE(QVDimensionLine::isDimensionStyle(6));
    for (int style : {0, 1, 4, 7, 13})
        EXPECT_FALSE(QVDimensionLine::isDimensionStyle(style)) << style;
}

TEST_F(QVDimensionLineTest, EndDragRewritesTheLabelOnceAtMouseUp)
{
    auto line = dimension(QPointF(0, 0), QPointF(720, 0));
    // The shift of 40 lets the later check tell a recentred label from one whose text alone
    // changed.
    line->label()->offsetLocationByX(0, 40); // dragged aside by the user
    const QString before = *line->label()->text();
    line->mouseDown(QPointF(720, 0), &layer.view0);
    // Fatal on purpose: state 2 is the end-point drag, and the remaining steps mean nothing if the
    // press grabbed something else.
    ASSERT_EQ(QVDragState::dragState(), 2);
    line->mouseDragged(QPointF(1000, 0), false, &layer.view0);
    line->mouseDragged(QPointF(1440, 0), false, &layer.view0);
    // The end has already moved twice, but the text waits for the mouse to be released.
    EXPECT_EQ(line->label()->text(), before);
    line->mouseUp(QPointF(1440, 0));
    EXPECT_EQ(line->label()->text(), layer.space->rulerStringFromFloat(1440));
    // The midpoint of 0 and 1440 is 720. A y of 0 shows that the rewrite also dropped the manual
    // shift of 40.
    expectNear(line->label()->referencePoint(), QPointF(720, 0));

    // Moving the whole line carries the label along without rewriting it.
    line->offsetLocationByX(10, 20);
    expectNear(line->label()->referencePoint(), QPointF(730, 20));
    // The drag state is shared by all shapes. With 0 set, the next mouseUp() ends no drag and must
    // leave the label where it is.
    QVDragState::setDragState(0);
    line->mouseUp(QPointF(0, 0));
    expectNear(line->label()->referencePoint(), QPointF(730, 20));
}

TEST_F(QVDimensionLineTest, TurningAndMirroringCarryTheLabel)
{
    auto line = dimension(QPointF(0, 0), QPointF(200, 0));
    // A label on the midpoint would not move when the line turns. From (100, 20), a quarter turn
    // about (100, 0) changes the offset (0, 20) into (20, 0), giving (120, 0).
    line->label()->offsetLocationByX(0, 20);
    const QString text = *line->label()->text();
    line->setRotation(90);
    EXPECT_EQ(line->label()->rotation(), 90);
    // Clockwise on the canvas: the point above the midpoint goes to its right.
    expectNear(line->label()->referencePoint(), QPointF(120, 0), 0.01);
    EXPECT_EQ(line->label()->text(), text);

    // A locked line turns neither itself nor its label.
    line->setLocked(true);
    EXPECT_TRUE(line->label()->isLocked());
    line->setRotation(0);
    // The refused turn to 0 leaves the label at the 90 it had before locking.
    EXPECT_EQ(line->label()->rotation(), 90);
    line->setLocked(false);

    // Flipping the world takes the label along with the line.
    const QPointF before = line->label()->referencePoint();
    line->flip(true);
    EXPECT_NEAR(line->label()->referencePoint().y(), layer.space->flipY(before.y()), 1e-6);

    struct Case {
        double rotation;
        double mirrored;
    };
    // Mirroring negates the angle, so 30 becomes -30. For 90 the result would be -90, which reads
    // from the other side, so it is turned by 180 back to 90.
    for (const Case c : {Case{0, 0}, Case{30, -30}, Case{90, 90}}) {
        auto other = dimension(QPointF(0, 0), QPointF(100, 0));
        other->label()->setRotation(c.rotation);
        other->mirrorAboutX(500);
        EXPECT_NEAR(other->label()->rotation(), c.mirrored, 1e-3) << c.rotation;
        // Mirroring about x = 500 sends 0 to 2 * 500 - 0 = 1000.
        EXPECT_EQ(other->start(), QPointF(1000, 0));
    }
}

TEST_F(QVDimensionLineTest, FontChangeReachesEveryLabelInEveryLayerAndGroup)
{
    PathLayer second;
    // Both layers record into one undo manager, so a single undo can reach the labels in each.
    second.sharedUndo = &layer.undo;
    second.space->setRulerUnits(FakeWorld::kInches);
    // Each fake layer has a document of its own, so both documents list both layers and either one
    // leads to every label.
    layer.doc.layers = {&layer, &second};
    second.doc.layers = layer.doc.layers;

    auto one = dimension(QPointF(0, 0), QPointF(720, 0));
    auto inGroup = dimension(QPointF(0, 100), QPointF(360, 100), nullptr);
    auto group = std::make_shared<QVGroup>();
    group->init();
    group->initWithArray({inGroup});
    second.addObject(group);
    // Only now does the line reach a world, through the group and the second layer, so the label
    // is made again here.
    inGroup->createLengthLabel();
    // A line without a label sits among the others, and the font change has to pass over it.
    auto plain = std::make_shared<QVLineShape>();
    plain->init();
    second.addObject(plain);
    const QPointF centreOne = one->label()->referencePoint();
    const QPointF centreTwo = inGroup->label()->referencePoint();
    const QFont before = *one->label()->font();
    // Clears the steps left by the setup, then groups by event so that all changes made by one
    // changeFont() call undo together.
    layer.undo.removeAllActions();
    layer.undo.setGroupsByEvent(true);

    QFont bigger = before;
    bigger.setPointSizeF(24);
    one->label()->changeFont(bigger);
    for (const auto &line : {one, inGroup}) {
        EXPECT_EQ(line->label()->font()->pointSizeF(), 24);
        // The box must grow with the font, not just the font value change; at 24 points a line of
        // text needs more than 20.
        EXPECT_GT(line->label()->size().height(), 20);
    }
    // The larger box grows around its centre, so the reference point stays put.
    expectNear(one->label()->referencePoint(), centreOne);
    expectNear(inGroup->label()->referencePoint(), centreTwo);

    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(one->label()->font()->pointSizeF(), 9);
    EXPECT_EQ(inGroup->label()->font()->pointSizeF(), 9);
    expectNear(one->label()->referencePoint(), centreOne);
    expectNear(inGroup->label()->referencePoint(), centreTwo);
}

TEST_F(QVDimensionLineTest, ClickOnTheLabelFollowsFieldSelection)
{
    auto line = dimension(QPointF(0, 0), QPointF(720, 0));
    const QPointF onLabel = line->label()->referencePoint();
    struct Case {
        bool disabled;
        bool alternate;
        bool label;
    };
    // The label is hit when both flags are equal: the alternate click reverses whatever the
    // document's setting would choose.
    for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false},
                         Case{true, true, true}}) {
        layer.doc.fieldSelectionDisabled = c.disabled;
        QVShape *hit = line->objectUnderMousePoint(onLabel, c.alternate, &layer.view0);
        EXPECT_EQ(hit, c.label ? static_cast<QVShape *>(line->label().get()) : line.get())
            << c.disabled << c.alternate;
    }
    // The point lies on the line but far from the label at 360, so the line itself answers.
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(100, 0), false, &layer.view0), line.get());
    EXPECT_EQ(line->objectUnderMousePoint(QPointF(100, 300), false, &layer.view0), nullptr);
}

TEST_F(QVDimensionLineTest, LineStylesFiveAndSixMakeADimensionLine)
{
    auto plain = std::make_shared<QVLineShape>();
    plain->init();
    plain->setEnd(QPointF(720, 0));
    layer.addObject(plain);
    // The maker belongs to the class, not to one shape, and it has to be set before the style
    // change that needs it.
    QVLineShape::setDimensionLineMaker([] { return std::make_shared<QVDimensionLine>(); });
    plain->changeLineStyle(6);
    // The style change puts a new object in the layer in place of the old one, so the result is
    // read from the list and not from the plain pointer.
    auto made = std::dynamic_pointer_cast<QVDimensionLine>(layer.list.objects.at(0));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->lineStyle(), 6);
    ASSERT_TRUE(made->label());
    EXPECT_EQ(made->label()->text(), layer.space->rulerStringFromFloat(720));

    // A dimension line stays one with its label whatever the style.
    made->changeLineStyle(0);
    EXPECT_EQ(layer.list.objects.at(0), made);
    EXPECT_EQ(made->lineStyle(), 0);
    EXPECT_TRUE(made->label());
    EXPECT_EQ(made->convertTo3d(), nullptr);
}

TEST_F(QVDimensionLineTest, LabelTravelsInXMLAndArchivesAndCopies)
{
    auto line = dimension(QPointF(10, 10), QPointF(310, 10));
    // A turn of 15 gives the label a value of its own, which the comparisons of stored forms below
    // would miss if it were lost.
    line->label()->setRotation(15);
    const ZQXMLObjectPtr xml = line->xmlObject();
    const ZQXMLObjectPtr labelClass = xml->oneForQuery(QStringLiteral("<shape><label><shape><class>"));
    ASSERT_TRUE(labelClass);
    EXPECT_EQ(labelClass->data(), QStringLiteral("QVDimensionTextField"));
    EXPECT_EQ(xml->children().back()->ident(), QStringLiteral("label"));

    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml->xmlString());
    ASSERT_TRUE(parsed);
    auto read = std::dynamic_pointer_cast<QVDimensionLine>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(read && read->label());
    EXPECT_EQ(read->label()->line(), read.get());
    EXPECT_EQ(read->label()->text(), line->label()->text());
    // Writing the read line again must give the same string, which covers values that have no
    // check of their own here.
    EXPECT_EQ(read->xmlObject()->xmlString(), xml->xmlString());

    // Without <label> there is no label.
    parsed->removeChild(parsed->oneForQuery(QStringLiteral("<shape><label>")));
    auto bare = std::dynamic_pointer_cast<QVDimensionLine>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->label());
    // With no label to include, the overall bounds fall back to those of the line.
    EXPECT_EQ(bare->allBounds(), bare->bounds());
    // Updating only rewrites an existing label; it must not create one.
    bare->updateLengthLabel();
    EXPECT_FALSE(bare->label());

    const auto data = KeyedArchiver::archivedData(ArchivableRef(line));
    ASSERT_TRUE(data);
    auto unarchived = std::dynamic_pointer_cast<QVDimensionLine>(
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList()));
    ASSERT_TRUE(unarchived && unarchived->label());
    EXPECT_EQ(unarchived->label()->line(), unarchived.get());
    EXPECT_EQ(unarchived->label()->text(), line->label()->text());
    // Archiving the read line again must give identical bytes, so nothing may be lost or reordered
    // on the way.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(unarchived)), data);

    // Damaged archives fail cleanly.
    for (qsizetype cut = 1; cut < data->size(); cut += 11)
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(data->left(cut),
                                                          QVShapeFactory::archiveAllowList());

    auto copy = std::dynamic_pointer_cast<QVDimensionLine>(line->copy());
    ASSERT_TRUE(copy && copy->label());
    EXPECT_NE(copy->label(), line->label());
    EXPECT_EQ(copy->label()->line(), copy.get());
    // Copying must not redirect the original label to the new line.
    EXPECT_EQ(line->label()->line(), line.get());
    EXPECT_EQ(copy->label()->text(), line->label()->text());
}

TEST_F(QVDimensionLineTest, RemovingTheLabelIsUndoable)
{
    auto line = dimension(QPointF(0, 0), QPointF(100, 0));
    // This shared pointer keeps the label alive after the line lets go of it, and lets the end of
    // the test check that the very same object returns.
    auto label = line->label();
    // Drops the steps from creating the line and label, so the single undo below reverses only the
    // removal.
    layer.undo.removeAllActions();
    label->wasRemoved();
    EXPECT_FALSE(line->label());
    EXPECT_EQ(label->line(), nullptr);
    ASSERT_TRUE(layer.undo.undo());
    EXPECT_EQ(line->label(), label);
    // Line and label point at each other, so undo has to restore both directions.
    EXPECT_EQ(label->line(), line.get());
}
