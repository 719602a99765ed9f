// Guards the convert commands: the batch conversions take only what they convert, leave the
// objects they made (and nothing else) selected, undo as one step and post nothing without
// objects; objects without a 3-D form report one status message; a failing conversion is
// logged, closes the group and keeps what was converted; the text conversions take their kinds
// by exact class, carry the text over and leave the selection empty; text stays text when the
// shapes beside it turn into positions or segments; groups give the directly selected instrument
// to simplify but all their dimension lines.
#include "PlanSelectionFixture.h"

#include "SelectionAnnouncements.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Strings.h"
#include "positions/QVPathPosition.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVGroup.h"
#include "shapes/QVPathShape.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVDimensionLine.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextarea.h"

#include <stdexcept>
#include <typeinfo>

namespace
{

// A shape whose conversion to a position fails.
class FailingShape : public QVShape
{
public:
    // The exception's text matters: the failing-conversion test expects exactly "convert failed"
    // as the one logged line.
    std::shared_ptr<QVShape> convertToPosition() override { throw std::runtime_error("convert failed"); }
};

// The builders below make a shape, put it on the layer and return it still unselected, so a test
// decides for itself what the command under test gets to see.
class QVSelectionManagerConvertTest : public PlanSelectionFixture<>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
        // The callback captures this and appends to statuses, so it must not outlive the fixture;
        // the returned id is kept because TearDown needs it to unregister.
        statusObserver = ZQStatusReporter::addStatusObserver(
            [this](const QString &message, quint64 level) { statuses << qMakePair(message, level); });
    }

    void TearDown() override
    {
        // Unregistering comes before the base teardown, so no status raised while the document is
        // taken down can reach this fixture's list.
        ZQStatusReporter::removeStatusObserver(statusObserver);
        PlanSelectionFixture::TearDown();
    }

    // Builds a 30 by 10 shape at (20, 20). With no container given it goes on the layer.
    template <class Shape = QVShape> std::shared_ptr<Shape> rectangle(QVShapeContainer *into = nullptr)
    {
        auto shape = std::make_shared<Shape>();
        shape->initForAlgorithm();
        shape->setLocation(QPointF(20, 20));
        shape->setSize(QSizeF(30, 10));
        (into ? into : layer())->addObject(shape);
        return shape;
    }

    template <class Line = QVLineShape> std::shared_ptr<Line> line()
    {
        auto shape = std::make_shared<Line>();
        shape->initForAlgorithm();
        layer()->addObject(shape);
        shape->setStart(QPointF(20, 50));
        shape->setEnd(QPointF(80, 50));
        return shape;
    }

    // Only the text is set here. A test that wants to check a channel or circuit string on the
    // source itself has to set that separately.
    template <class Field = QVTextfield> std::shared_ptr<Field> field(const QString &text)
    {
        auto shape = std::make_shared<Field>();
        shape->initForAlgorithm();
        shape->setText(text);
        shape->setLocation(QPointF(40, 40));
        layer()->addObject(shape);
        return shape;
    }

    // Adds to whatever is already selected and clears nothing, so a test that starts a second
    // scenario calls deselectAllSendChange first.
    void select(const QVShapeList &objects)
    {
        for (const auto &object : objects)
            selection().selectObject(object);
    }

    // Joins the class names in list order with single spaces, so one string comparison checks the
    // number, the order and the exact class of the objects; an empty list gives an empty string.
    template <class List> static QString classesOf(const List &objects)
    {
        QStringList names;
        for (const auto &object : objects)
            names << object->className();
        return names.join(QLatin1Char(' '));
    }

    // The canvas's menu item of the command.
    void choose(const char *action) { QVView(document.get()).performAction(QString::fromLatin1(action)); }

    int statusObserver = 0;
    QList<QPair<QString, quint64>> statuses;
};

} // namespace

TEST_F(QVSelectionManagerConvertTest, WithoutASelectionOnlyTheTextCommandsAnnounce)
{
    settle();
    struct Case {
        const char *action;
        int announcements;
    };
    // The first four commands must stay silent on an empty selection, while the other six still
    // announce once.
    const Case cases[] = {
        {"simplifyObjects:", 0},       {"simplifyDimensionLine:", 0}, {"convertToPositions:", 0},
        {"convertTo3dShapes:", 0},     {"convertPathToShapes:", 1},   {"convertToTextarea:", 1},
        {"convertToTextfield:", 1},    {"convertToChannelField:", 1}, {"convertToCircuitField:", 1},
        {"sizeToFit:", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(selectionAnnouncements([&] { choose(c.action); }), c.announcements) << c.action;
    }
    // Checked once after the loop: not one of the ten commands may have left an undo step or a
    // status message behind.
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(QVSelectionManagerConvertTest, PositionsReplaceShapesAloneSelectedAndUndoAsOneStep)
{
    auto rect = rectangle();
    auto light = newLight("S26");
    select({rect, light});
    settle();

    selection().convertToPositions();
    ASSERT_EQ(selection().selectionCount(), 1);
    const auto position = selection().selection().first();
    EXPECT_EQ(position->className(), QVPathPosition::ClassName);
    // The position stands at index 0, where the rectangle was, and is not appended after the
    // light, so the stacking order survives the conversion.
    EXPECT_EQ(layer()->objects(), (QVShapeList{position, light}));
    EXPECT_FALSE(selection().objectIsSelected(light.get()));
    // The run loop has to turn before undoing, so that the step belonging to the current event is
    // finished and can be undone as a whole.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects(), (QVShapeList{rect, light}));
    EXPECT_EQ(selection().selectionCount(), 2);
    // Undo brings back the selection as well as the shapes, including the light, which was never
    // converted but had been dropped from the selection.
    EXPECT_TRUE(selection().objectIsSelected(rect.get()));
    EXPECT_TRUE(selection().objectIsSelected(light.get()));
    settle();

    // A straight position turns back into a line, and a line goes to a position and back.
    selection().deselectAllSendChange(false);
    auto straight = line<QVPosition>();
    selection().selectObject(straight);
    // Nothing is reselected between these three calls: each one works on the object the previous
    // one made and left selected, giving line, position, line.
    selection().convertToPositions();
    EXPECT_EQ(classesOf(selection().selection()), QVLineShape::ClassName);
    selection().convertToPositions();
    EXPECT_EQ(classesOf(selection().selection()), QStringLiteral("QVPosition"));
    selection().convertToPositions();
    EXPECT_EQ(classesOf(selection().selection()), QVLineShape::ClassName);
}

TEST_F(QVSelectionManagerConvertTest, ObjectsWithoutA3dFormReportOnceAtLevel21)
{
    auto position = line<QVPosition>();
    selection().selectObject(position);
    selection().convertTo3dShapes();
    // A straight position does have a 3-D form, so this first conversion must leave the status
    // list empty; the count of one further down relies on that.
    EXPECT_EQ(classesOf(selection().selection()), QStringLiteral("QVLine3d"));
    EXPECT_TRUE(statuses.isEmpty());

    selection().deselectAllSendChange(false);
    // The two curves lie on either side of the rectangle in the selection, which shows that an
    // object without a 3-D form neither stops the batch nor adds a second message.
    auto first = line<QVCurveShape>(), second = line<QVCurveShape>();
    auto rect = rectangle();
    select({first, rect, second});
    selection().convertTo3dShapes();
    // A single class name means that only the new shape is selected: the curves stay on the layer
    // but lose their selection.
    EXPECT_EQ(classesOf(selection().selection()), QStringLiteral("QVShape3d"));
    EXPECT_TRUE(layer()->containsObject(first.get()));
    EXPECT_TRUE(layer()->containsObject(second.get()));
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses.first().first, Strings::localized(QStringLiteral("convert2_3D_warning")));
    EXPECT_EQ(statuses.first().second, 21u);
}

TEST_F(QVSelectionManagerConvertTest, AFailingConversionIsLoggedAndKeepsWhatWasConverted)
{
    QStringList logged;
    zqSetSystemLogSink([&logged](const QString &line) { logged << line; });
    auto rect = rectangle();
    auto failing = rectangle<FailingShape>();
    auto after = rectangle();
    // The failing shape sits in the middle, so one object is converted before the exception and
    // one is still waiting when it is thrown.
    select({rect, failing, after});
    settle();

    selection().convertToPositions();
    EXPECT_EQ(logged, QStringList{"convert failed"});
    // At most the event's own group may still be open. A higher level would mean that the
    // exception skipped the closing of the conversion's group, and later edits would end up inside
    // it.
    EXPECT_LE(undo()->groupingLevel(), 1);
    ASSERT_EQ(selection().selectionCount(), 1);
    EXPECT_EQ(selection().selection().first()->className(), QVPathPosition::ClassName);
    EXPECT_TRUE(layer()->containsObject(failing.get()));
    // The batch ends at the failure: the third rectangle could have been converted, yet it remains
    // as it was.
    EXPECT_TRUE(layer()->containsObject(after.get()));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects(), (QVShapeList{rect, failing, after}));
}

TEST_F(QVSelectionManagerConvertTest, TextConversionsTakeTheirKindsByExactClassAndEmptyTheSelection)
{
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("7"), QStringLiteral("chan"));
    light->addInfoTextFieldForKey(QStringLiteral("chan"));
    // This label belongs to the light's own info fields and was not placed by the field builder;
    // the cases below expect both conversions tried on it to leave it alone.
    const auto label = light->infoTextFields()->fieldForKey(QStringLiteral("chan"));
    ASSERT_TRUE(label);

    struct Case {
        const char *action;
        // A function and not a finished object, so that each field joins the layer only when its
        // own case runs.
        std::function<std::shared_ptr<QVShape>()> make;
        const char *expectedClass; // the class on top afterwards; empty: nothing changes
        const char *value;         // the new field's channel or circuit
    };
    // A channel field turns into a plain field but a circuit field does not, and a channel field
    // is not converted to its own kind. The whole text becomes the channel: "Wash 4" stays "Wash
    // 4" and is not cut down to 4.
    const Case cases[] = {
        {"convertToTextfield:", [&] { return field<QVCircuitTextField>("12"); }, "", ""},
        {"convertToTextfield:", [&] { return label; }, "", ""},
        {"convertToTextfield:", [&] { return field<QVChannelTextField>("12"); }, "QVTextfield", ""},
        {"convertToChannelField:", [&] { return field<QVChannelTextField>("12"); }, "", ""},
        {"convertToChannelField:", [&] { return field("Wash 4"); }, "QVChannelTextField", "Wash 4"},
        {"convertToCircuitField:", [&] { return field("A3"); }, "QVCircuitTextField", "A3"},
        {"convertToTextarea:", [&] { return field<QVChannelTextField>("12"); }, "QVTextarea", ""},
        {"convertToTextarea:", [&] { return label; }, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action + std::string(" ") + c.expectedClass);
        const auto object = c.make();
        // Taken after make, so the list already holds the new object and a refused conversion must
        // leave it equal.
        const QVShapeList before = layer()->objects();
        selection().deselectAllSendChange(false);
        selection().selectObject(object);
        choose(c.action);
        // Holds for the refused cases too: the command empties the selection even when it converts
        // nothing.
        EXPECT_TRUE(selection().selection().isEmpty());
        if (!*c.expectedClass) {
            EXPECT_EQ(layer()->objects(), before);
            continue;
        }
        EXPECT_FALSE(layer()->containsObject(object.get()));
        // The source was the last object added, so its replacement is last whether it takes over
        // that place or goes on top.
        const auto made = layer()->objects().last();
        EXPECT_EQ(made->className(), QString::fromLatin1(c.expectedClass));
        EXPECT_EQ(made->location(), object->location());
        // Only results of the matching class are compared, so the empty value given for plain
        // fields and text areas is never looked at.
        if (const auto *channel = dynamic_cast<const QVChannelTextField *>(made.get())) {
            EXPECT_EQ(channel->channelString(), QString::fromLatin1(c.value));
        }
        if (const auto *circuit = dynamic_cast<const QVCircuitTextField *>(made.get())) {
            EXPECT_EQ(circuit->circuitString(), QString::fromLatin1(c.value));
        }
    }
}

TEST_F(QVSelectionManagerConvertTest, TextAreasTurnIntoFieldsKeepingTheirText)
{
    auto plain = field("Stage left");
    // The size of 18 is followed through both directions: from the field's font into the area's
    // text attributes, and from there into the font of each field made below.
    plain->setFont(QVTextfield::labelFontOfSize(18));
    selection().selectObject(plain);
    settle();
    selection().convertToTextarea();
    auto area = std::dynamic_pointer_cast<QVTextarea>(layer()->objects().last());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->text().string(), QStringLiteral("Stage left"));
    EXPECT_EQ(area->text().attributesAt(0).fontSize, 18);
    EXPECT_EQ(area->bounds(), plain->bounds());
    // The menu event's step takes it back.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(layer()->objects(), QVShapeList{plain});

    struct Case {
        const char *action;
        const char *expectedClass;
    };
    for (const Case &c : {Case{"convertToTextfield:", "QVTextfield"}, Case{"convertToChannelField:", "QVChannelTextField"},
                          Case{"convertToCircuitField:", "QVCircuitTextField"}}) {
        SCOPED_TRACE(c.action);
        auto source = std::make_shared<QVTextarea>();
        source->init();
        // The area was taken off the layer by the undo, but the pointer held here keeps it alive,
        // so its styled text can serve as the source for all three conversions.
        source->setText(area->text());
        source->setLocation(QPointF(60, 70));
        source->setSize(QSizeF(200, 30));
        layer()->addObject(source);
        selection().selectObject(source);
        choose(c.action);
        EXPECT_FALSE(layer()->containsObject(source.get()));
        auto made = std::dynamic_pointer_cast<QVTextfield>(layer()->objects().last());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), QString::fromLatin1(c.expectedClass));
        EXPECT_EQ(made->text(), QStringLiteral("Stage left"));
        ASSERT_TRUE(made->font());
        EXPECT_EQ(made->font()->pointSizeF(), 18);
        EXPECT_EQ(made->location(), QPointF(60, 70));
        if (const auto *channel = dynamic_cast<const QVChannelTextField *>(made.get())) {
            EXPECT_EQ(channel->channelString(), QStringLiteral("Stage left"));
        }
    }
}

TEST_F(QVSelectionManagerConvertTest, TextStaysTextWhenTheShapesBesideItConvert)
{
    struct Case {
        const char *action;
        std::function<std::shared_ptr<QVShape>()> make;
        const char *made; // the classes on the layer after the texts
    };
    const Case cases[] = {
        {"convertToPositions:", [&] { return line(); }, "QVPosition"},
        {"convertPathToShapes:", [&] { return rectangle(); },
         "QVLineShape QVLineShape QVLineShape QVLineShape"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // A copy of the list, because the loop below removes objects from the layer while going
        // through it.
        const QVShapeList earlier = layer()->objects();
        for (const auto &object : earlier)
            layer()->removeObject(object);
        auto channel = field<QVChannelTextField>("12");
        channel->setChannelString(QStringLiteral("12"));
        auto circuit = field<QVCircuitTextField>("A3");
        circuit->setCircuitString(QStringLiteral("A3"));
        auto area = std::make_shared<QVTextarea>();
        area->initForAlgorithm();
        area->setText(StyledText(QStringLiteral("Note")));
        area->setLocation(QPointF(10, 80));
        area->setSize(QSizeF(60, 20));
        layer()->addObject(area);
        // The plain field is created last but listed first, so this is not the layer's order. Only
        // the membership and the size of the list count, apart from index 0, which the cast
        // further down relies on being the plain field.
        const QVShapeList texts = {field("Boom"), channel, circuit, area};
        const auto shape = c.make();
        selection().deselectAllSendChange(false);
        // Selects the four texts together with the shape, so the command has to pass over the
        // texts itself.
        select(layer()->objects());
        choose(c.action);

        const QVShapeList after = layer()->objects();
        // Compares pointers, so a text replaced by an equal copy would fail as well.
        for (const auto &text : texts)
            EXPECT_TRUE(after.contains(text)) << text->className().toStdString();
        // Skips the four texts at the front and names what follows: one position for the line, or
        // four segments, one for each side of the rectangle.
        EXPECT_EQ(classesOf(after.mid(texts.size())), QString::fromLatin1(c.made));
        EXPECT_EQ(static_cast<QVTextfield &>(*texts.at(0)).text(), QStringLiteral("Boom"));
        EXPECT_EQ(channel->channelString(), QStringLiteral("12"));
        EXPECT_EQ(circuit->circuitString(), QStringLiteral("A3"));
        EXPECT_EQ(area->text().string(), QStringLiteral("Note"));
    }
}

TEST_F(QVSelectionManagerConvertTest, GroupsGiveTheirDirectlySelectedInstrumentButAllTheirDimensionLines)
{
    auto chosen = newLight("S26"), other = newLight("S26");
    // The lights come off the layer first, since the group is to hold them and they should not be
    // on the layer a second time.
    layer()->removeObject(chosen);
    layer()->removeObject(other);
    auto rig = QVGroup::groupWithArray({chosen, other}, layer());
    layer()->addObject(rig);
    selection().selectIndividualObject(rig);
    // Marks one light inside the selected group; this decides which of the two is simplified, and
    // the other must stay in the group untouched.
    rig->setDirectSelection(chosen.get());
    settle();

    selection().simplifyObjects();
    EXPECT_FALSE(rig->containsObject(chosen.get()));
    EXPECT_TRUE(rig->containsObject(other.get()));
    EXPECT_TRUE(selection().objectIsSelected(rig.get()));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(rig->containsObject(chosen.get()));

    // This group gets no direct selection, unlike the one above, and its dimension line must be
    // simplified all the same.
    auto dimension = line<QVDimensionLine>();
    layer()->removeObject(dimension);
    auto measured = QVGroup::groupWithArray({dimension}, layer());
    layer()->addObject(measured);
    auto loose = line<QVDimensionLine>();
    selection().deselectAllSendChange(false);
    select({measured, loose});
    selection().simplifyDimensionLines();
    // Exactly one plain line is left in the group, so the dimension line was replaced there and
    // not moved out to the layer.
    EXPECT_EQ(classesOf(measured->objects()), QVLineShape::ClassName);
    EXPECT_FALSE(layer()->containsObject(loose.get()));
    EXPECT_FALSE(selection().objectIsSelected(loose.get()));
    // Looks at the layer's own objects only and not inside groups, whose content is checked above.
    for (const auto &object : layer()->objects())
        EXPECT_FALSE(dynamic_cast<const QVDimensionLine *>(object.get()));
}

TEST_F(QVSelectionManagerConvertTest, OutlinesSplitIntoSegmentsAndFieldsFitTheirText)
{
    auto rect = rectangle();
    selection().selectObject(rect);
    selection().convertPathsToShapes();
    // Unlike the conversion to positions, splitting an outline does not select the pieces it made.
    EXPECT_TRUE(selection().selection().isEmpty());
    EXPECT_EQ(classesOf(layer()->objects()), QStringLiteral("QVLineShape QVLineShape QVLineShape QVLineShape"));

    auto wide = field("x");
    // Makes the field 300 wide, far more than a single letter needs. The limit of 100 below leaves
    // room for differing font metrics and still proves that the field shrank.
    wide->setDirectBounds(QRectF(40, 40, 300, 40));
    selection().selectObject(wide);
    selection().sizeToFit();
    EXPECT_LT(wide->bounds().width(), 100);
    EXPECT_EQ(selection().selection(), QVShapeList{wide});
}
