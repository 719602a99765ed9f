// Guards the measuring and wiring graphics: instruments are sorted along the rig and later
// anchors are straightened against the first one only; dimension lines, stubs, dots and the bus
// lie the inspector's offset away on the screen side of a flipped view; the wiring copy takes
// the first non-empty value and stops at an instrument without the field; groups count only
// with company, section views and instruments without "hang" make nothing; length labels are
// refreshed on selected lines only; of the canvas's commands only the connection copies a channel.
#include "PlanSelectionFixture.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVSelectionViewHost.h"
#include "canvas/QVView.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVSectionLayer.h"
#include "platform/UndoGuards.h"
#include "shapes/QVGroup.h"
#include "shapes/QVOvalShape.h"
#include "text/QVDimensionLine.h"
#include "text/QVDimensionTextField.h"

namespace
{

// The cast is dynamic, so objects of a class derived from T are found as well. Only the list
// passed in is searched, not the members of groups in it, and its order is kept, which lets a test
// pair the i-th result with the i-th anchor.
template <class T> QList<std::shared_ptr<T>> objectsOfClass(const QVShapeList &objects)
{
    QList<std::shared_ptr<T>> found;
    for (const auto &object : objects)
        if (auto typed = std::dynamic_pointer_cast<T>(object))
            found << typed;
    return found;
}

// The tolerance only absorbs rounding in calculated offsets; an anchor that missed its
// straightening by 1.5 points still fails.
void expectPoint(const QPointF &actual, const QPointF &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

class QVSelectionManagerDimensionsTest : public PlanSelectionFixture<>
{
protected:
    void SetUp() override
    {
        PlanSelectionFixture::SetUp();
        // The type gets an empty field list, so its instruments have neither a channel nor "hang".
        // Two tests below rest on that absence.
        addType("focus", "FP", {});
        // The expected label texts are made by this same world's rulerStringFromFloat, so they
        // follow the unit set here and no formatted text is spelled out in the tests.
        document->world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
        setOffset(36, 0);
    }

    // The values go to the shared defaults, not into the fixture. SetUp therefore writes 36 and 0
    // before each test, and a distance of 4 left by the connection cases does not reach the next
    // one.
    static void setOffset(double distance, double direction)
    {
        UserDefaults::standard().setDouble(distance, QStringLiteral("dist"));
        UserDefaults::standard().setDouble(direction, QStringLiteral("dir"));
    }

    // Instruments numbered 1, 2, ... in the order given, so that they sort in that order.
    QList<std::shared_ptr<QVLight>> rig(const QList<QPointF> &points, const char *type = "S26")
    {
        QList<std::shared_ptr<QVLight>> lights;
        for (const QPointF &at : points) {
            auto light = newLight(type);
            light->setLocation(at);
            // The size is read before the light is appended, so the first one gets "1". Every call
            // counts from 1 again, so lights from two calls carry the same number until a test
            // renumbers them.
            light->setInfo(QString::number(lights.size() + 1), QStringLiteral("num"));
            lights << light;
        }
        return lights;
    }

    // This adds to the selection without clearing it, so a test that builds a second rig has to
    // deselect first or the earlier lights take part too.
    void selectAll(const QList<std::shared_ptr<QVLight>> &lights)
    {
        for (const auto &light : lights)
            selection().selectObject(light);
    }

    // Only the layer's own objects are searched; a dimension line inside a group is not counted.
    QList<std::shared_ptr<QVDimensionLine>> dimensionLines() const
    {
        return objectsOfClass<QVDimensionLine>(layer()->objects());
    }

};

} // namespace

TEST_F(QVSelectionManagerDimensionsTest, LaterAnchorsAreStraightenedAgainstTheFirstOnly)
{
    struct Case {
        const char *name;
        QList<QPointF> instruments;
        // These are the points after straightening but before the offset is added. Each
        // neighbouring pair gives one line, so three anchors mean two lines.
        QList<QPointF> anchors;
    };
    const Case cases[] = {
        {"horizontal pipe, y within 2",
         {{100, 100}, {200, 101.5}, {300, 98.5}},
         {{100, 100}, {200, 100}, {300, 100}}},
        {"vertical column, x within 2",
         {{100, 100}, {102, 200}, {98.5, 300}},
         {{100, 100}, {100, 200}, {100, 300}}},
        // Each step is within 2 of the previous one, but not of the first.
        {"drift is compared with the first",
         {{100, 100}, {200, 101.5}, {300, 103}},
         {{100, 100}, {200, 100}, {300, 103}}},
        {"far in both x and y", {{100, 100}, {200, 150}, {300, 250}}, {{100, 100}, {200, 150}, {300, 250}}},
        // x is tried first, so a point near in both keeps its y.
        {"near in x and y snaps x only", {{100, 100}, {101, 101}}, {{100, 100}, {100, 101}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lines of the previous case go first, since the size check below counts all dimension
        // lines in the layer. The loop runs over a list of its own, so removing objects from the
        // layer does not disturb it.
        for (const auto &line : dimensionLines())
            layer()->removeObject(line);
        selection().deselectAllSendChange(false);
        auto lights = rig(c.instruments);
        selectAll(lights);
        selection().createDimensions();

        const auto lines = dimensionLines();
        // This has to stop the test on failure, because the loop indexes anchors[i + 1] by the
        // number of lines found.
        ASSERT_EQ(lines.size(), c.anchors.size() - 1);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Both ends move by the same offset, so a line stays parallel to its anchors. In the
            // drift case the second line runs from (200, 136) to (300, 139).
            expectPoint(lines[i]->start(), c.anchors[i] + QPointF(0, 36), "start");
            expectPoint(lines[i]->end(), c.anchors[i + 1] + QPointF(0, 36), "end");
            EXPECT_EQ(lines[i]->lineStyle(), 5);
            EXPECT_EQ(lines[i]->strokeWidth(), 0.5);
            ASSERT_TRUE(lines[i]->label());
            // The label has to show the straightened length. In the first case that is exactly 100
            // between the first two anchors, where the raw points (100, 100) and (200, 101.5) are
            // slightly further apart.
            const double distance = QLineF(c.anchors[i], c.anchors[i + 1]).length();
            EXPECT_EQ(lines[i]->label()->text(), document->world()->rulerStringFromFloat(distance));
        }
        // The lights leave the layer here, but the selection is cleared separately at the start of
        // the next case.
        for (const auto &light : lights)
            layer()->removeObject(light);
    }
}

TEST_F(QVSelectionManagerDimensionsTest, ConnectionLiesTheOffsetAwayOnTheScreenSide)
{
    struct Case {
        const char *name;
        double distance;
        bool flipped;
        // Both points are relative to the anchor. The stub covers the last 9 points before the
        // junction: at distance 36 it starts at 36 - 9 = 27, and at distance 4 it starts at 4 - 9
        // = -5, on the other side of the anchor.
        QPointF junction; // offset of the junction from its anchor
        QPointF stubStart;
    };
    const Case cases[] = {
        {"unflipped", 36, false, {0, 36}, {0, 27}},
        {"flipped view turns direction 0 into 180", 36, true, {0, -36}, {0, -27}},
        {"distance below 9 starts the stub beyond the anchor", 4, false, {0, 4}, {0, -5}},
    };
    // An L-shaped rig: the bus still runs straight from the first junction to the last.
    const QList<QPointF> anchors = {{100, 100}, {200, 100}, {200, 300}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The direction stays 0 in every case, so the changed sign in the second one can come only
        // from the flipped view.
        setOffset(c.distance, 0);
        view.flipped = c.flipped;
        selection().deselectAllSendChange(false);
        auto lights = rig(anchors);
        selectAll(lights);
        selection().createConnection(false);

        auto groups = objectsOfClass<QVGroup>(layer()->objects());
        // The whole connection has to be one object in the layer. Each case removes its group at
        // the end, so a count of one also shows that nothing was left over from the case before.
        ASSERT_EQ(groups.size(), 1);
        const auto &members = groups.first()->objects();
        // Three anchors give seven members: stub and dot for anchor i at 2i and 2i + 1, then the
        // bus as the last one. The loop below reads them by these positions.
        ASSERT_EQ(members.size(), 2 * anchors.size() + 1);
        for (qsizetype i = 0; i < anchors.size(); ++i) {
            const QPointF junction = anchors[i] + c.junction;
            auto stub = std::dynamic_pointer_cast<QVLineShape>(members[2 * i]);
            auto dot = std::dynamic_pointer_cast<QVOvalShape>(members[2 * i + 1]);
            ASSERT_TRUE(stub && dot);
            expectPoint(stub->start(), anchors[i] + c.stubStart, "stub start");
            expectPoint(stub->end(), junction, "stub end");
            // The location is a corner of the 2 by 2 oval, so it lies 1 point from the junction on
            // both axes to centre the dot there.
            expectPoint(dot->location(), junction - QPointF(1, 1), "dot");
            EXPECT_EQ(dot->size(), QSizeF(2, 2));
            EXPECT_TRUE(dot->drawFill());
            EXPECT_EQ(dot->fillColor(), Color::blackColor());
        }
        auto bus = std::dynamic_pointer_cast<QVLineShape>(members.back());
        ASSERT_TRUE(bus);
        // With offset 36 the bus runs from (100, 136) to (200, 336). The middle junction at (200,
        // 136) is not on it, so only the outer two instruments decide its course.
        expectPoint(bus->start(), anchors.first() + c.junction, "bus start");
        expectPoint(bus->end(), anchors.last() + c.junction, "bus end");
        EXPECT_TRUE(groups.first()->bounds().contains(bus->bounds()));

        layer()->removeObject(groups.first());
        for (const auto &light : lights)
            layer()->removeObject(light);
    }
    view.flipped = false;
}

// Each of the three keys is walked on its own. The channel skips the empty first value and finds
// "12", the circuit passes two empty values to reach "C3", and the dimmer finds nothing, so it
// must end up empty on all three.
TEST_F(QVSelectionManagerDimensionsTest, WiringTakesTheFirstNonEmptyValueAndStopsAtAMissingField)
{
    const QString chan = QVLight::ChannelKey, dim = QVLight::DimmerKey, cir = QVLight::CircuitKey;
    auto lights = rig({{100, 100}, {200, 100}, {300, 100}});
    const char *channels[] = {"", "12", "14"};
    const char *circuits[] = {"", "", "C3"};
    for (int i = 0; i < 3; ++i) {
        lights[i]->setInfo(QString::fromLatin1(channels[i]), chan);
        // An empty string that is not null means that the field is there without a value. A null
        // one would mean that the type has no such field, which ends the walk.
        lights[i]->setInfo(QString(""), dim);
        lights[i]->setInfo(QString::fromLatin1(circuits[i]), cir);
    }
    selectAll(lights);
    // Lines only: nothing is written.
    selection().createConnection(false);
    EXPECT_EQ(lights[0]->infoForKey(chan), "");
    settle();
    // The count is taken after the first connection, so it includes that group. Undoing the second
    // command must come back to this number, not to the bare rig.
    const qsizetype objectsBefore = layer()->objects().size();
    {
        // One menu event: undone as one step, lines and values together.
        const UndoGroup event(undo());
        selection().createConnection(true);
    }
    undo()->undo();
    EXPECT_EQ(layer()->objects().size(), objectsBefore);
    EXPECT_EQ(lights[0]->infoForKey(chan), "");
    EXPECT_EQ(lights[2]->infoForKey(chan), "14");
    undo()->redo();
    // The second connection adds one group, however many stubs and dots it holds.
    EXPECT_EQ(layer()->objects().size(), objectsBefore + 1);
    for (const auto &light : lights) {
        EXPECT_EQ(light->infoForKey(chan), "12");
        EXPECT_EQ(light->infoForKey(dim), "");
        // Finding no value must not turn the field into a missing one: a null here would make
        // later walks stop at this instrument.
        EXPECT_FALSE(light->infoForKey(dim).isNull());
        EXPECT_EQ(light->infoForKey(cir), "C3");
    }

    // A focus point has no channel at all: the walk ends there and no channel is copied.
    selection().deselectAllSendChange(false);
    auto first = rig({{100, 400}})[0];
    first->setInfo(QString(""), chan);
    auto focus = newLight("FP");
    focus->setLocation(QPointF(200, 400));
    auto last = rig({{300, 400}})[0];
    last->setInfo(QStringLiteral("7"), chan);
    // Both lights came from separate rig calls and carry "1", so they are renumbered to give them
    // a definite order.
    first->setInfo(QStringLiteral("1"), QStringLiteral("num"));
    last->setInfo(QStringLiteral("2"), QStringLiteral("num"));
    // The case depends on a null value here. The first channel is empty, so the walk goes on to
    // the focus point and must end there without reaching the "7" behind it.
    ASSERT_TRUE(focus->infoForKey(chan).isNull());
    selectAll({first, focus, last});
    selection().createConnection(true);
    EXPECT_EQ(first->infoForKey(chan), "");
    EXPECT_EQ(last->infoForKey(chan), "7");
}

TEST_F(QVSelectionManagerDimensionsTest, WhatTakesPart)
{
    // A group of three instruments selected with one other object: all three take part.
    auto lights = rig({{100, 100}, {200, 100}, {300, 100}});
    // The lights leave the layer before they are grouped, so that none is held by the layer and by
    // the group at once.
    for (const auto &light : lights)
        layer()->removeObject(light);
    auto group = QVGroup::groupWithArray({lights[0], lights[1], lights[2]}, layer());
    layer()->addObject(group);
    auto other = std::make_shared<QVShape>();
    other->initForAlgorithm();
    layer()->addObject(other);
    selection().selectObject(group);
    selection().createDimensions();
    EXPECT_TRUE(dimensionLines().isEmpty()) << "a group selected alone is one object";
    // With a second object selected the group is opened up: its three instruments give two lines,
    // while the plain shape adds none.
    selection().selectObject(other);
    selection().createDimensions();
    EXPECT_EQ(dimensionLines().size(), 2);

    // A section view as current view makes nothing.
    view.section = true;
    selection().createConnection(false);
    selection().createDimensions();
    view.section = false;
    // Besides the view's section flag, a current layer that belongs to a section must stop the
    // command too. The count shows that nothing is drawn into that layer.
    QVLayer *sectionLayer = document->layerManager()->frontSectionLayer();
    ASSERT_TRUE(sectionLayer);
    const qsizetype inSection = sectionLayer->objects().size();
    view.layer = sectionLayer;
    selection().createDimensions();
    view.layer = layer();
    EXPECT_EQ(sectionLayer->objects().size(), inSection);
    EXPECT_EQ(dimensionLines().size(), 2);
    // The one group is the selected group of instruments; a connection made in the section view
    // would have been a second.
    EXPECT_TRUE(objectsOfClass<QVGroup>(layer()->objects()).size() == 1);

    // Instruments whose type lacks "hang" give no dimensions, but do connect.
    selection().deselectAllSendChange(false);
    selectAll(rig({{100, 500}, {200, 500}}, "FP"));
    selection().createDimensions();
    EXPECT_EQ(dimensionLines().size(), 2);
    selection().createConnection(false);
    // The new group is the connection between the two focus points. The dimension lines stayed at
    // two just before, so the missing field matters only for measuring.
    EXPECT_EQ(objectsOfClass<QVGroup>(layer()->objects()).size(), 2);
}

TEST_F(QVSelectionManagerDimensionsTest, LengthLabelsAreRefreshedOnSelectedLinesOnly)
{
    auto makeLine = [this](double length) {
        auto line = std::make_shared<QVDimensionLine>();
        line->initForAlgorithm();
        layer()->addObject(line);
        line->setStart(QPointF(0, 0));
        line->setEnd(QPointF(length, 0));
        return line;
    };
    auto stretched = makeLine(36);
    stretched->createLengthLabel();
    // The label is made at length 36 and the end is moved afterwards. The undo further down
    // returns to this text, so moving the end alone leaves the label as it was until the command
    // runs.
    const QString before = *stretched->label()->text();
    stretched->setEnd(QPointF(72, 0));
    auto bare = makeLine(90);
    auto grouped = makeLine(54);
    layer()->removeObject(grouped);
    auto group = QVGroup::groupWithArray({grouped}, layer());
    layer()->addObject(group);
    settle();

    selection().selectObject(stretched);
    selection().selectObject(bare);
    selection().selectObject(group);
    // Three kinds of line are covered by one call: one with an outdated label, one without a
    // label, which gets a new one, and one inside a group, which stays bare.
    selection().createLengthLabels();
    EXPECT_NE(*stretched->label()->text(), before);
    EXPECT_EQ(*stretched->label()->text(), document->world()->rulerStringFromFloat(72));
    ASSERT_TRUE(bare->label());
    EXPECT_EQ(*bare->label()->text(), document->world()->rulerStringFromFloat(90));
    EXPECT_FALSE(grouped->label()) << "objects inside groups are not visited";

    // One undo step takes both back.
    undo()->undo();
    EXPECT_EQ(*stretched->label()->text(), before);
    EXPECT_FALSE(bare->label());
}

TEST_F(QVSelectionManagerDimensionsTest, TheCanvasCommandsCopyTheChannelOnlyForAConnection)
{
    auto lights = rig({{100, 100}, {200, 100}});
    selectAll(lights);
    lights[0]->setInfo(QStringLiteral("5"), QVLight::ChannelKey);
    lights[1]->setInfo(QStringLiteral("6"), QVLight::ChannelKey);
    // The canvas is a view of its own on the same document, so the commands are reached by their
    // action names and still work on the selection made above.
    QVView canvas(document.get());
    canvas.performAction(QStringLiteral("addConnectionLines:"));
    EXPECT_EQ(lights[1]->infoForKey(QVLight::ChannelKey), "6");
    canvas.performAction(QStringLiteral("createConnection:"));
    // The first instrument's "5" replaces the "6". The same pair kept its values one command
    // earlier, when only the lines were asked for.
    EXPECT_EQ(lights[1]->infoForKey(QVLight::ChannelKey), "5");
    canvas.performAction(QStringLiteral("createDimensions:"));
    EXPECT_EQ(dimensionLines().size(), 1);
}
