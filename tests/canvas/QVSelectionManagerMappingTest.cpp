// Guards the 3-D placing commands: positions (also inside groups) mapped vertically, as drawn or
// at a clicked point in one undo step each, keeping an earlier mapped height; a clicked focus
// point reaching only the directly selected instrument of a group, in ruler texts at the beam
// plane; commands without objects registering and posting nothing; the focus commands still
// announcing the selection with nothing to do; a focus brought down along the beam; the
// canvas's auto-fill numbering and announcing the selection once.
#include "../instruments/MovingLightFixture.h"
#include "SelectionManagerFixture.h"

#include "SelectionAnnouncements.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "database/QVDatabaseManager.h"
#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "platform/NotificationCenter.h"
#include "shapes/QVGroup.h"

namespace
{

// Runs placing, focus, auto-fill and colour commands on objects in a document and reads back what
// they stored. A test arranges lights or positions, selects them and in most cases calls settle(),
// so that the next command is judged alone: by its info values, the selection announcements it
// caused and the undo stack. That order matters, since a check that nothing is left to undo can
// hold only once the arranging steps are gone.
class QVSelectionManagerMappingTest : public SelectionManagerFixture<MovingLightFixture>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
    }

    static int announcements(const std::function<void()> &command) { return selectionAnnouncements(command); }

    // A value that gives no number reads as 0. The values compared through this helper are all
    // non-zero, so an unset key cannot pass for a right one.
    static double number(const QVPosition &position, const QString &key)
    {
        return position.infoObjectForKey(key).toDouble();
    }

    static QVPoint3d mapEnd(const QVPosition &position)
    {
        return QVPoint3d(number(position, QVPosition::MapEndXKey), number(position, QVPosition::MapEndYKey),
                         number(position, QVPosition::MapEndZKey));
    }
};

} // namespace

TEST_F(QVSelectionManagerMappingTest, PositionsInAGroupMapTogetherAsOneStep)
{
    // The lengths differ, 200 and 100, so with the plane at 40 the starts must come out at 240 and
    // 140; one shared height would fail.
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(200, 100));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(100, 300));
    layer()->removeObject(a);
    layer()->removeObject(b);
    auto group = QVGroup::groupWithArray({a, b}, layer());
    layer()->addObject(group);
    document->viewSettings()->setBeamPlane(40);
    selection().selectObject(group);
    settle();

    EXPECT_EQ(announcements([&] { selection().mapPositionsToVertical(); }), 1);
    for (const auto &position : {a, b}) {
        EXPECT_TRUE(position->mapPoints());
        // A vertical position stands at its drawn end point with its foot on the beam plane, and
        // its start lies higher by the drawn length.
        expectNear(mapEnd(*position), QVPoint3d(position->end().x(), position->end().y(), 40), 1e-9,
                   "vertical");
        EXPECT_NEAR(number(*position, QVPosition::MapStartZKey), 40 + position->length(), 1e-3);
    }
    ASSERT_TRUE(undo()->undo());
    EXPECT_FALSE(a->mapPoints());
    EXPECT_FALSE(b->mapPoints());
    EXPECT_FALSE(undo()->canUndo());

    // Without positions: nothing registered, nothing posted, by every position command.
    selection().deselectAllSendChange(false);
    // A light alone gives the position commands something selected but nothing to map.
    selection().selectObject(newLight("S26"));
    settle();
    const std::function<void()> commands[] = {
        [&] { selection().mapPositionsToVertical(); },
        [&] { selection().mapPositionsToAsDrawn(); },
        [&] { selection().setMapPoint(QPointF(10, 10)); },
    };
    for (const auto &command : commands) {
        EXPECT_EQ(announcements(command), 0);
        EXPECT_FALSE(undo()->canUndo());
    }
}

TEST_F(QVSelectionManagerMappingTest, AMapPointKeepsAnEarlierHeightElseTakesTheBeamPlane)
{
    document->viewSettings()->setBeamPlane(250);
    struct Case {
        bool mappedBefore;
        double bottom;
    };
    // With an earlier height of 120 the foot stays there and the top becomes 120 + 90 = 210;
    // without one the foot takes the plane's 250 and the top becomes 340.
    for (const Case &c : {Case{true, 120}, Case{false, 250}}) {
        selection().deselectAllSendChange(false);
        auto boom = newPosition(QStringLiteral("Boom"), QPointF(0, 0), QPointF(0, 90));
        if (c.mappedBefore) {
            // Mapped at another point first, to show x and y being replaced while the height
            // stays. The 120 is written after this mapping, so that it is what the command finds.
            boom->mapToVerticalAtPoint(QPointF(-50, -50));
            boom->setInfoObject(120.0, QVPosition::MapEndZKey);
        }
        selection().selectObject(boom);
        settle();
        selection().setMapPoint(QPointF(400, 80));
        expectNear(mapEnd(*boom), QVPoint3d(400, 80, c.bottom), 1e-9, "map point");
        EXPECT_NEAR(number(*boom, QVPosition::MapStartZKey), c.bottom + 90, 1e-3) << c.mappedBefore;
        EXPECT_EQ(number(*boom, QVPosition::MapStartXKey), 400);
    }

    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(10, 20), QPointF(310, 20));
    // The pipe's own height differs from the beam plane, still at 250, so finding 300 at both ends
    // shows that the plane plays no part here.
    pipe->setInfoObject(300.0, QVPosition::HeightKey);
    selection().deselectAllSendChange(false);
    selection().selectObject(pipe);
    selection().mapPositionsToAsDrawn();
    expectNear(mapEnd(*pipe), QVPoint3d(310, 20, 300), 1e-9, "as drawn");
    EXPECT_EQ(number(*pipe, QVPosition::MapStartZKey), 300);
    EXPECT_EQ(number(*pipe, QVPosition::MapStartXKey), 10);
}

TEST_F(QVSelectionManagerMappingTest, AFocusPointReachesOnlyTheDirectlySelectedInstrument)
{
    world()->setOrigin(QPointF(100, 50));
    document->viewSettings()->setBeamPlane(36);
    auto chosen = newLight("S26");
    auto other = newLight("S26");
    layer()->removeObject(chosen);
    layer()->removeObject(other);
    chosen->setInfo(QStringLiteral("1'"), QVLight::FocusXKey);
    other->setInfo(QStringLiteral("1'"), QVLight::FocusXKey);
    auto group = QVGroup::groupWithArray({chosen, other}, layer());
    layer()->addObject(group);
    group->setDirectSelection(chosen.get());
    // Read back instead of repeating the literal, because the later checks compare stored text.
    // Both lights were given the same input, so this value also serves for the chosen light after
    // undo.
    const QString before = other->infoForKey(QVLight::FocusXKey);
    selection().selectObject(group);
    settle();

    const QPointF click(172, 230);
    EXPECT_EQ(announcements([&] { selection().setFocusPoint(click); }), 1);
    // The expected texts come from the world's own conversions of the click, so the test does not
    // depend on how ruler units are written. The height is the beam plane's 36 as a plain length.
    EXPECT_EQ(chosen->infoForKey(QVLight::FocusXKey), world()->stringFromX(click.x()));
    EXPECT_EQ(chosen->infoForKey(QVLight::FocusYKey), world()->stringFromY(click.y()));
    EXPECT_EQ(chosen->infoForKey(QVLight::FocusZKey), world()->rulerStringFromFloat(36));
    EXPECT_EQ(other->infoForKey(QVLight::FocusXKey), before);
    EXPECT_TRUE(undo()->undo());
    EXPECT_EQ(chosen->infoForKey(QVLight::FocusXKey), before);

    // A group without a direct selection holds no instrument for it: nothing happens.
    group->setDirectSelection(nullptr);
    settle();
    EXPECT_EQ(announcements([&] { selection().setFocusPoint(click); }), 0);
    EXPECT_EQ(chosen->infoForKey(QVLight::FocusXKey), before);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerMappingTest, FocusCommandsAnnounceTheSelectionEvenWithNothingToDo)
{
    // A position is not an instrument, so both focus commands have something selected but nothing
    // to change.
    selection().selectObject(newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(200, 100)));
    settle();
    EXPECT_EQ(announcements([&] { selection().updatePanAndTiltWithFocus(); }), 1);
    EXPECT_EQ(announcements([&] { selection().normalizeFocusToPlane(); }), 1);
    EXPECT_FALSE(undo()->canUndo());
    selection().deselectAllSendChange(false);
    EXPECT_EQ(announcements([&] { selection().updatePanAndTiltWithFocus(); }), 0);
}

TEST_F(QVSelectionManagerMappingTest, AFocusBelowTheHangingPointComesDownAlongTheBeam)
{
    document->viewSettings()->setBeamPlane(0);
    auto light = newLight("Z");
    light->setLocation(QPointF(100, 100));
    const QVPoint3d hang = light->locationForBeam3d();
    // The expected drop of 500 ends on the plane at 0 only because the light hangs at 500, so
    // another hanging height must stop the test here.
    ASSERT_DOUBLE_EQ(hang.z(), 500);
    selection().selectObject(light);

    // Points are given relative to the hanging point with y unchanged, so the slope of the beam
    // can be read straight from dx and dz.
    const auto at = [&hang](double dx, double dz) {
        return QVPoint3d(hang.x() + dx, hang.y(), hang.z() + dz);
    };
    struct Case {
        QVPoint3d focus;
        QVPoint3d expected;
    };
    // The second case scales both offsets by 500 / 100 = 5, which keeps the direction of the beam.
    const Case cases[] = {
        // Level: never reaches the plane, so it stays.
        {at(60, 0), at(60, 0)},
        // 100 down over 60 across: 500 down over 300 across.
        {at(60, -100), at(300, -500)},
    };
    for (const Case &c : cases) {
        light->setFocusPoint3d(c.focus);
        settle();
        selection().normalizeFocusToPlane();
        expectNear(light->focusForBeam3d(), c.expected, 1e-3, "focus");
    }
}

TEST_F(QVSelectionManagerMappingTest, TheCanvasAutoFillNumbersAndAnnouncesOnce)
{
    auto light = newLight("S26");
    selection().selectObject(light);
    // The auto-fill takes its field by the human key and not by the info key, so "chan" is
    // translated first. Both settings must be in place before the action runs.
    UserDefaults::standard().setObject(
        document->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("chan")),
        QStringLiteral("fillfield"));
    UserDefaults::standard().setDouble(31, QStringLiteral("start"));
    QVView canvas(document.get());
    EXPECT_EQ(announcements([&] { canvas.performAction(QStringLiteral("autoFill:")); }), 1);
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral("31"));
}

// Clear Device Colors reaches the selected instruments whose profile has colour parameters, as
// one undo step; an instrument without such a profile and an unselected one keep their colours.
TEST_F(QVSelectionManagerMappingTest, ClearDeviceColorsEmptiesTheMixLevelsOfSelectedColourDevices)
{
    // The profile is attached to the key entry, not to single lights; its channel list names color
    // and mixCy.
    const QVKeyEntryPtr type = key->entryWithKeyID(QStringLiteral("MOVER"));
    type->setObject(QStringLiteral("cmy"), QStringLiteral("mixtype"));
    type->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*parseXML(QStringLiteral(
        "<device><dchans><devicechan><os>0</os><key>color</key></devicechan><devicechan><os>1</os><key>mixCy</key>"
        "</devicechan></dchans></device>"))));
    auto first = mover(QPointF(0, 0));
    auto second = mover(QPointF(100, 0));
    auto unselected = mover(QPointF(200, 0));
    auto plain = newLight("S26");
    for (const auto &light : {first, second, unselected})
        light->setInfo(QStringLiteral("50"), QStringLiteral("mixCy"));
    // The plain light is selected but has no such profile, while the third mover has the profile
    // but is not selected, so each of them misses just one condition.
    plain->setInfo(QStringLiteral("R02"), QStringLiteral("color"));
    ASSERT_EQ(first->infoForKey(QStringLiteral("mixCy")), QStringLiteral("50"));
    for (const auto &light : {first, second})
        selection().selectObject(light);
    selection().selectObject(plain);
    settle();
    undo()->removeAllActions();

    EXPECT_EQ(announcements([&] { selection().clearDeviceColors(); }), 1);
    // A null and an empty QString compare equal, so this holds whether the value was removed or
    // set to empty text.
    EXPECT_EQ(first->infoForKey(QStringLiteral("mixCy")), QString());
    EXPECT_EQ(second->infoForKey(QStringLiteral("mixCy")), QString());
    EXPECT_EQ(unselected->infoForKey(QStringLiteral("mixCy")), QStringLiteral("50"));
    EXPECT_EQ(plain->infoForKey(QStringLiteral("color")), QStringLiteral("R02"));

    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(first->infoForKey(QStringLiteral("mixCy")), QStringLiteral("50"));
    EXPECT_EQ(second->infoForKey(QStringLiteral("mixCy")), QStringLiteral("50"));
    EXPECT_FALSE(undo()->canUndo()) << "one step";
}
