// Guards what a hanging position does to the instruments on it: numbering in each order (ties,
// single letters, "#"), instruments found by name, renaming that hangs the instruments again and
// renumbers the positions of those that kept the old name (undone in one step, names and all),
// hanging by location, deletion and grouping with their undo, and selecting its instruments.
#include "NotificationRecorder.h"
#include "InstrumentFixture.h"

#include "document/QVDocumentSelection.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoGuards.h"
#include "positions/QVPosition.h"
#include "positions/QVPositionShapeClasses.h"
#include "shapes/QVGroup.h"
#include "text/QVInfoTextFields.h"

namespace
{

const QString &kHang = QVLightRole::HangKey;
const QString &kNum = QVLightRole::UnitNumberKey;

class QVPositionLightsTest : public InstrumentFixture
{
protected:
    // Keeps the order of the list passed in, not the order of numbering, so result i belongs to
    // instrument i. An instrument without a number gives an empty string instead of dropping out,
    // which keeps the positions in the list comparable.
    static QStringList numbers(const QList<std::shared_ptr<QVLight>> &lights)
    {
        QStringList list;
        for (const auto &light : lights)
            list << light->infoForKey(kNum);
        return list;
    }
};

} // namespace

// The first letter of the order sorts along the pipe and the second settles equal x: "r" starts at
// the largest x, "l" at the smallest, "t" puts the larger y first, "b" the smaller.
TEST_F(QVPositionLightsTest, NumbersFollowTheOrderWithTiesByTheSecondLetter)
{
    // Entry i of numbers is what the instrument at places[i] must receive; places are listed in
    // the order the instruments are added.
    struct Case {
        const char *order;
        QList<QPointF> places;
        bool pound;
        QStringList numbers;
    };
    // Second row, "rt": the two at x = 100 come before the one at x = 50, and of those y = 110
    // beats y = 90, giving 2, 1, 3 in the order of places. With "lt" the one at x = 50 leads and
    // the same tie rule gives 3, 2, 1.
    const Case cases[] = {
        {"rt", {{50, 100}, {150, 100}, {250, 100}}, false, {"3", "2", "1"}},
        {"rt", {{100, 90}, {100, 110}, {50, 100}}, false, {"2", "1", "3"}},
        {"lt", {{100, 90}, {100, 110}, {50, 100}}, false, {"3", "2", "1"}},
        {"lb", {{100, 110}, {100, 90}, {150, 100}}, false, {"2", "1", "3"}},
        // One letter: equal places stay in the order they were found.
        {"l", {{100, 110}, {100, 90}, {50, 100}}, false, {"2", "3", "1"}},
        {"rt", {{50, 100}, {250, 100}}, true, {"#2", "#1"}},
    };
    for (const Case &c : cases) {
        // Written for each case, false included, because the setting lives in the shared defaults
        // and would otherwise carry over from the case before.
        UserDefaults::standard().setBool(c.pound, QVPosition::PoundPreference);
        auto position = newPosition(QStringLiteral("FOH"), QPointF(0, 100), QPointF(400, 100), c.order);
        QList<std::shared_ptr<QVLight>> lights;
        for (const QPointF &at : c.places)
            lights << lightOn(position.get(), at);
        position->autoNumber();
        EXPECT_EQ(numbers(lights), c.numbers) << c.order;
        // Numbering also gives each instrument a label for its number, as long as the no-label
        // preference is not set.
        for (const auto &light : lights)
            EXPECT_TRUE(light->infoTextFields()->hasFieldForKey(kNum));
        // The next case builds another "FOH" on the same line, so instruments and position are
        // cleared from the layer first.
        for (const auto &light : lights)
            layer()->removeObject(light);
        layer()->removeObject(position);
    }
}

TEST_F(QVPositionLightsTest, ByNameUnlinkedInstrumentsAreNumberedAndThoseOnNonNumberingPositionsSkipped)
{
    auto foh = newPosition(QStringLiteral("FOH"), QPointF(0, 100), QPointF(400, 100));
    // An empty order is what makes a position non-numbering.
    auto quiet = newPosition(QStringLiteral("Boom"), QPointF(0, 300), QPointF(400, 300), "");
    ASSERT_FALSE(quiet->shouldNumber());
    auto linked = lightOn(foh.get(), QPointF(100, 100));
    auto byName = lightOn(nullptr, QPointF(300, 200));
    byName->storeInfo(QStringLiteral("FOH"), kHang);
    auto onQuiet = lightOn(quiet.get(), QPointF(350, 300));
    // This instrument is linked to one position while carrying the name of another, so a search by
    // name for "FOH" meets it although it hangs on "Boom".
    onQuiet->storeInfo(QStringLiteral("FOH"), kHang);

    foh->autoNumber();
    // Without the by-name preference only the link counts: the unlinked instrument stays blank
    // even though it carries the name.
    EXPECT_EQ(numbers({linked, byName, onQuiet}), (QStringList{"1", "", ""}));

    UserDefaults::standard().setBool(true, QVPosition::NumberByNamePreference);
    UserDefaults::standard().setBool(true, QVPosition::NoNumberLabelPreference);
    foh->autoNumber();
    // Largest x first; the instrument on the position that does not number takes no number.
    EXPECT_EQ(numbers({linked, byName, onQuiet}), (QStringList{"2", "1", ""}));
    // It was numbered "1" above, so the missing label comes from the preference alone. The linked
    // instrument is left out here because its first numbering ran before that preference was set.
    EXPECT_FALSE(byName->infoTextFields()->hasFieldForKey(kNum));
    EXPECT_FALSE(onQuiet->infoTextFields()->hasFieldForKey(kNum));
}

TEST_F(QVPositionLightsTest, RenamingHangsTheInstrumentsAgainAndUndoesInOneStep)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto twin = newPosition(QStringLiteral("Pipe"), QPointF(0, 300), QPointF(400, 300));
    auto left = lightOn(pipe.get(), QPointF(100, 100));
    auto right = lightOn(pipe.get(), QPointF(300, 100));
    auto onTwin = lightOn(twin.get(), QPointF(200, 300));
    // A lone instrument is numbered "1", so a "7" shows whether its position was renumbered: it
    // survives when nothing happened and turns into "1" otherwise.
    onTwin->setInfo(QStringLiteral("7"), kNum);
    settle();

    // The same name touches nothing else.
    pipe->setInfo(QStringLiteral("Pipe"), QVPosition::NameKey);
    EXPECT_EQ(onTwin->infoForKey(kNum), QStringLiteral("7"));
    settle();

    pipe->setInfo(QStringLiteral("1st Electric"), QVPosition::NameKey);
    EXPECT_EQ(left->infoForKey(kHang), QStringLiteral("1st Electric"));
    EXPECT_EQ(right->infoForKey(kHang), QStringLiteral("1st Electric"));
    EXPECT_EQ(numbers({left, right}), (QStringList{"2", "1"}));
    // The instrument that kept the old name had its position renumbered.
    EXPECT_EQ(onTwin->infoForKey(kHang), QStringLiteral("Pipe"));
    EXPECT_EQ(onTwin->infoForKey(kNum), QStringLiteral("1"));
    RunLoop::runUntilIdle();

    // One undo has to bring back the position's name, the hang names of both instruments and the
    // "7" on the other position; if any of them were recorded as a step of its own, a check below
    // would fail.
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(pipe->infoForKey(QVPosition::NameKey), QStringLiteral("Pipe"));
    EXPECT_EQ(left->infoForKey(kHang), QStringLiteral("Pipe"));
    EXPECT_EQ(right->infoForKey(kHang), QStringLiteral("Pipe"));
    EXPECT_EQ(left->position(), pipe.get());
    EXPECT_EQ(onTwin->infoForKey(kNum), QStringLiteral("7"));

    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(pipe->infoForKey(QVPosition::NameKey), QStringLiteral("1st Electric"));
    EXPECT_EQ(left->infoForKey(kHang), QStringLiteral("1st Electric"));
    EXPECT_EQ(right->position(), pipe.get());
}

TEST_F(QVPositionLightsTest, InstrumentsMeetingThePositionHangOnIt)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto on = lightOn(nullptr, QPointF(100, 100));
    auto off = lightOn(nullptr, QPointF(100, 400));
    settle();
    // The pipe runs along y = 100 from x = 0 to 400, so the instrument at (100, 100) meets it and
    // the one 300 above does not. A match sets the link, the hang name and the number together.
    pipe->updateLightsByMatchingLocation();
    EXPECT_EQ(on->position(), pipe.get());
    EXPECT_EQ(on->infoForKey(kHang), QStringLiteral("Pipe"));
    EXPECT_EQ(on->infoForKey(kNum), QStringLiteral("1"));
    EXPECT_EQ(off->position(), nullptr);
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(on->position(), nullptr);
    EXPECT_EQ(on->infoForKey(kHang), QStringLiteral(""));
}

TEST_F(QVPositionLightsTest, DeletingUnhangsUnlessGroupingAndUndoHangsAgain)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(pipe.get(), QPointF(100, 100));
    settle();

    // Grouping takes the position out of its layer only for a moment.
    {
        // The guard lasts until the closing brace, so the removal happens inside the grouping and
        // the position is added back after it has ended.
        GroupOperation<QVLayer> grouping(layer());
        layer()->removeObject(pipe);
    }
    EXPECT_EQ(light->position(), pipe.get());
    EXPECT_EQ(light->infoForKey(kHang), QStringLiteral("Pipe"));
    layer()->addObject(pipe);
    settle();

    pipe->willBeRemoved();
    layer()->removeObject(pipe);
    EXPECT_EQ(light->position(), nullptr);
    EXPECT_EQ(light->infoForKey(kHang), QStringLiteral(""));
    RunLoop::runUntilIdle();
    // The single undo must restore the position to its layer as well as the instrument's link and
    // hang name.
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(layer()->containsObject(pipe.get()));
    EXPECT_EQ(light->position(), pipe.get());
    EXPECT_EQ(light->infoForKey(kHang), QStringLiteral("Pipe"));
}

TEST_F(QVPositionLightsTest, ListsFollowLinksAndNamesChangedSinceTheLastLook)
{
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    auto light = lightOn(a.get(), QPointF(100, 100));
    // The list is asked for before the link changes, so that one kept from this first look would
    // show up as stale below.
    ASSERT_EQ(a->listOfLights()->size(), 1);
    light->setPosition(b.get());
    EXPECT_TRUE(a->listOfLights()->isEmpty());
    EXPECT_EQ(b->listOfLights()->size(), 1);

    UserDefaults::standard().setBool(true, QVPosition::NumberByNamePreference);
    auto loose = lightOn(nullptr, QPointF(100, 200));
    loose->storeInfo(QStringLiteral("B"), kHang);
    // Two ways in: one instrument by its link to "B", the loose one by its name only.
    EXPECT_EQ(b->listOfLights()->size(), 2);
    loose->setInfo(QStringLiteral("A"), kHang);
    EXPECT_EQ(b->listOfLights()->size(), 1);
    // By name, "A" also lists the instrument linked to "B" that still carries its name.
    EXPECT_EQ(a->listOfLights()->size(), 2);
    EXPECT_TRUE(a->listOfLights()->contains(loose));
}

TEST_F(QVPositionLightsTest, SelectingItsLightsAddsThemOrTheirGroupAndAnnouncesOnce)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto loose = lightOn(pipe.get(), QPointF(100, 100));
    auto grouped = lightOn(pipe.get(), QPointF(200, 100));
    auto other = lightOn(nullptr, QPointF(300, 300));
    // Taken out of the layer before it goes into the group, so that the layer then holds it
    // through the group alone.
    layer()->removeObject(grouped);
    auto group = QVGroup::groupWithArray({grouped}, layer());
    layer()->addObject(group);
    QVDocumentSelection &selection = *document->selectionManager();
    selection.selectObject(other);
    // Lets the announcement of the selection just made go out before the recorder starts, or it
    // would be counted too.
    RunLoop::runUntilIdle();

    {
        const NotificationRecorder announced(QVDocumentSelection::SelectionChangeNotification);
        pipe->selectMyLights();
        // Run while the recorder still exists, so an announcement delivered late is counted; two
        // objects join the selection, yet only one is expected.
        RunLoop::runUntilIdle();
        EXPECT_EQ(announced.countFor(document->notificationObject()), 1);
    }
    EXPECT_TRUE(selection.objectIsSelected(other.get()));
    EXPECT_TRUE(selection.objectIsSelected(loose.get()));
    EXPECT_TRUE(selection.objectIsSelected(group.get()));
    // The group is selected in place of its member, and the earlier selection of the unrelated
    // instrument stays.
    EXPECT_FALSE(selection.objectIsSelected(grouped.get()));
}
