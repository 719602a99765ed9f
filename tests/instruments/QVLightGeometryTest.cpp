// Guards the geometry commands of an instrument: the mirror-image partner across its position,
// mirroring with the labels, clean-up onto the position without needless undo steps, moves and
// transforms that carry the focus and undo it with them (the origin change does not), where
// accessories sit on their host and how they are added, and the turn into plain drawing.
#include "InstrumentFixture.h"

#include "database/QVInfoLocationManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "libraries/QVSymbol.h"
#include "libraries/QVSymbolPoint.h"
#include "shapes/QVGroup.h"
#include "shapes/QVPathShape.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextfield.h"

namespace
{

// An outline from (minX, minY) to (maxX, maxY) in symbol units.
QVSymbolPtr boxSymbol(double minX, double minY, double maxX, double maxY)
{
    auto symbol = QVSymbol::symbol();
    // Two opposite corners are enough, since the tests that use this symbol depend on its extents
    // and not on the drawn shape.
    symbol->setPoints({QVSymbolPoint::symbolPointWithX(minX, minY, QVSymbolPoint::MoveTo),
                       QVSymbolPoint::symbolPointWithX(maxX, maxY, QVSymbolPoint::LineTo)});
    return symbol;
}

QPointF labelCentre(const QVLight &light, const char *key)
{
    const auto label = light.infoTextFields()->labelForKey(QString::fromLatin1(key));
    // A missing label gives NaN coordinates. EXPECT_NEAR fails on NaN whatever the tolerance, so
    // an absent label shows up as a failed check and not as a crash.
    return label ? label->bounds().center() : QPointF(qQNaN(), qQNaN());
}

void expectNear(const QPointF &actual, const QPointF &expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

class QVLightGeometryTest : public InstrumentFixture
{
protected:
    const QString FocusPreference = QStringLiteral("focus_moves_with_light");

    QPointF focus(const QVLight &light) const { return light.focusForBeam3d().nspoint(); }
    // The focus is put on the floor, at z 0; focus() above drops the height again, so the tests
    // here compare plan coordinates.
    void setFocus(QVLight &light, const QPointF &at) { light.setFocusPoint3d(QVPoint3d(at.x(), at.y(), 0)); }
};

} // namespace

// The pipe runs from x 0 to 400, so the partner of an instrument at 80 belongs at 320. Label and
// focus are compared relative to their own instrument, which separates the mirroring from the
// change of place.
TEST_F(QVLightGeometryTest, PartnerSitsOppositeOnThePositionWithMirroredLabelsAndFocus)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(pipe.get(), QPointF(80, 100));
    light->setRotation(30);
    light->setInfo(QStringLiteral("7"), QVLightRole::UnitNumberKey);
    light->infoTextFields()->addFieldForKey(QVLightRole::UnitNumberKey);
    // The unit number is pushed by hand off its usual place, so the check on the partner below can
    // tell a copied shift from a default one.
    light->infoTextFields()->labelForKey(QVLightRole::UnitNumberKey)->offsetLocationByX(30, 40);
    setFocus(*light, QPointF(100, 250));
    const QPointF markOffset = labelCentre(*light, "mk") - light->bounds().center();
    // Focus minus hanging point, here 20 along the pipe and 150 across it. The partner must have
    // -20 and 150, which puts its focus at (300, 250).
    const QVPoint3d delta = QVPoint3d::translatePointToOrigin(light->focusForBeam3d(), light->locationForBeam3d());

    const auto twin = light->repeatAndReverse();
    ASSERT_TRUE(twin);
    expectNear(twin->location(), QPointF(320, 100));
    // The mirror axis is the perpendicular to the pipe, so the rotation is reflected about the
    // pipe's direction plus 90 degrees.
    const double across = normalizeDegrees(pipe->direction() + 90);
    EXPECT_NEAR(twin->rotation(), angleFromAngleReflected(30, across), 1e-3);
    // Makes sure the reflection really changes the angle; an axis along the 30 degrees would let
    // an unmirrored copy pass the check before.
    EXPECT_NE(twin->rotation(), 30);
    const QPointF twinMark = labelCentre(*twin, "mk") - twin->bounds().center();
    EXPECT_NEAR(twinMark.x(), -markOffset.x(), 0.5);
    EXPECT_NEAR(twinMark.y(), markOffset.y(), 0.5);
    const QPointF number = labelCentre(*twin, "num");
    // Asking for the default place must not move the label, which shows that the partner's number
    // already sits there and did not inherit the shift of (30, 40).
    twin->infoTextFields()->setDefaultLocationForKey(QVLightRole::UnitNumberKey);
    expectNear(labelCentre(*twin, "num"), number);
    const QVPoint3d twinDelta = QVPoint3d::translatePointToOrigin(twin->focusForBeam3d(), twin->locationForBeam3d());
    EXPECT_NEAR(twinDelta.x(), -delta.x(), 1e-3);
    EXPECT_NEAR(twinDelta.y(), delta.y(), 1e-3);
    // The original stays as it was.
    expectNear(light->location(), QPointF(80, 100));

    // Without a position there is nothing to mirror across, so no partner comes back.
    auto loose = newLight("S26");
    loose->setLocation(QPointF(80, 900));
    EXPECT_FALSE(loose->repeatAndReverse());
}

TEST_F(QVLightGeometryTest, MirroringMovesTurnsAndTakesTheLabelsAlong)
{
    struct Case {
        bool aboutX;
        QPointF from, to;
        double rotation;
    };
    // Mirroring about x = 100 takes x 80 to 200 - 80 = 120 and rotation 30 to 360 - 30 = 330.
    // About y = 100 the y changes in the same way and the rotation becomes 180 - 30 = 150.
    const Case cases[] = {{true, QPointF(80, 50), QPointF(120, 50), 330}, {false, QPointF(50, 80), QPointF(50, 120), 150}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.aboutX ? "about x" : "about y");
        auto light = newLight("S26");
        light->setLocation(c.from);
        light->setRotation(30);
        // Read after the rotation is set and before the mirroring, since the label's expected
        // place is the reflection of exactly this point.
        const QPointF mark = labelCentre(*light, "mk");
        c.aboutX ? light->mirrorAboutX(100) : light->mirrorAboutY(100);
        expectNear(light->location(), c.to);
        EXPECT_NEAR(light->rotation(), c.rotation, 1e-3);
        const QPointF expected = c.aboutX ? QPointF(200 - mark.x(), mark.y()) : QPointF(mark.x(), 200 - mark.y());
        expectNear(labelCentre(*light, "mk"), expected, 0.5);
    }
}

TEST_F(QVLightGeometryTest, CleanUpSnapsOntoThePositionAndLeavesASnappedInstrumentAlone)
{
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    auto light = lightOn(pipe.get(), QPointF(80, 103));
    // The target is asked for while the instrument is still 3 off the pipe, because clean-up must
    // use the same starting point.
    const QPointF snapped = pipe->snapPoint(light->location());
    light->cleanUpLocation();
    expectNear(light->location(), snapped);

    // From here the instrument is already snapped. A second clean-up may neither move it nor leave
    // a step that undoes nothing.
    settle();
    light->cleanUpLocation();
    expectNear(light->location(), snapped);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVLightGeometryTest, MovesCarryTheFocusUnderThePreferenceAndUndoItWithThem)
{
    UserDefaults::standard().setBool(true, FocusPreference);
    auto light = newLight("S26");
    light->setLocation(QPointF(50, 20));
    setFocus(*light, QPointF(100, 150));
    // The focus follows a move when the preference is on and the instrument is not being created.
    // The end of this test turns creation back on and expects the focus to stay while the
    // instrument moves.
    light->setIsCreating(false);
    settle();
    light->offsetLocationByX(10, 0);
    expectNear(focus(*light), QPointF(110, 150));
    // The event loop is run until idle before the undo, and one undo must then restore both
    // location and focus.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    expectNear(light->location(), QPointF(50, 20));
    expectNear(focus(*light), QPointF(100, 150));

    light->setIsCreating(true);
    light->offsetLocationByX(10, 0);
    expectNear(focus(*light), QPointF(100, 150));
}

TEST_F(QVLightGeometryTest, TransformScalesTheFocusOnlyWithOptionZeroAndUndoesIt)
{
    struct Case {
        int option;
        QPointF focus;
    };
    // The transform is scale, then shift: location (50, 20) becomes (2 · 50 + 5, 2 · 20 + 7) =
    // (105, 47). With option 0 the focus goes the same way, from (100, 150) to (205, 307); with
    // option 1 it stays.
    for (const Case &c : {Case{0, QPointF(205, 307)}, Case{1, QPointF(100, 150)}}) {
        SCOPED_TRACE(c.option);
        auto light = newLight("S26");
        light->setLocation(QPointF(50, 20));
        setFocus(*light, QPointF(100, 150));
        // A locked instrument is still transformed and undone, focus included, and its lock must
        // be in place afterwards.
        light->setLocked(true);
        settle();
        light->transformCoordinatesByScale(2, 5, 7, c.option);
        expectNear(light->location(), QPointF(105, 47));
        expectNear(focus(*light), c.focus);
        EXPECT_TRUE(light->isLocked());
        RunLoop::runUntilIdle();
        ASSERT_TRUE(undo()->undo());
        expectNear(light->location(), QPointF(50, 20));
        expectNear(focus(*light), QPointF(100, 150));
    }
}

TEST_F(QVLightGeometryTest, OriginChangeMovesEveryFocusWithoutAnUndoStep)
{
    auto light = newLight("S26");
    setFocus(*light, QPointF(100, 150));
    settle();
    // The shift goes through the layer manager and not through the instrument's own setters, and
    // it must not show up as something the user can undo.
    document->layerManager()->translateAllFocusPointsByX(5, 6);
    expectNear(focus(*light), QPointF(105, 156));
    RunLoop::runUntilIdle();
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVLightGeometryTest, AccessoriesSitWhereTheirLocationCodeSays)
{
    key->entryWithKeyID(QStringLiteral("S26"))->setSymbol(boxSymbol(-10, -6, 20, 6));
    constexpr double r = 30;
    const QPointF host(200, 300);
    struct Case {
        const char *code;
        QPointF expected;
    };
    // Gives a bare offset along a bearing, to be added to the host's location. The default bearing
    // repeats the host's rotation, so distances run along the host's own axis.
    const auto along = [](double distance, double bearing = 30) {
        return pointFromStartWithLengthDirection(QPointF(), distance, bearing);
    };
    // The host's symbol reaches from -10 to 20 along its axis, the accessory's from -3 to 5 and
    // from -2 to 4 across. For "fl" the accessory's rear edge sits 1 past the host's front: 20 + 1
    // + 3 = 24. For "fr" its front edge does: 21 - 5 = 16. "ft" and "fb" shift it sideways by 4
    // and 2. "f" and "flx" are not taken for "fl" and land at 10, like "mq".
    const Case cases[] = {
        {"fl", host + along(20 + 1 - (-3))},
        {"fr", host + along(20 + 1) + along(-5)},
        {"ft", host + along(20 + 1) + along(4, r + 90)},
        {"fb", host + along(20 + 1) + along(2, r - 90)},
        {"cx", host},
        {"cl", host + along(3)},
        {"bq", host + along(-10 / 2.0)},
        {"mq", host + along(20 / 2.0)},
        {"f", host + along(20 / 2.0)},
        {"flx", host + along(20 / 2.0)},
    };
    auto light = newLight("S26");
    light->setLocation(host);
    light->setRotation(r);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString id = QStringLiteral("ACC%1").arg(++n);
        // Location code and symbol belong to the type, so each case needs a type with an
        // identifier of its own.
        addType("misc", id.toLatin1().constData(), {{"acc_loc", c.code}})->setSymbol(boxSymbol(-3, -2, 5, 4));
        auto accessory = QVLight::lightWithContainer(nullptr);
        accessory->setKeyID(id);
        expectNear(light->pointForAccessory(*accessory), c.expected);
    }
}

TEST_F(QVLightGeometryTest, AccessoriesAreRefusedWhereTheHostTakesNone)
{
    addType("misc", "GOBO1", {{"acc_loc", "fl"}});
    auto plain = newLight("S26");
    // The host has no gobo value, and for a first argument of 1 that is enough to refuse.
    EXPECT_FALSE(plain->addAccessorySymbol(1, QStringLiteral("GOBO1"), false));
    auto accessory = newLight("GOBO1");
    accessory->setInfo(QStringLiteral("Leaves"), QVLight::GoboKey);
    // Here the gobo value is set, so the refusal comes from the host being an accessory itself.
    EXPECT_FALSE(accessory->addAccessorySymbol(2, QStringLiteral("GOBO1"), false));
    // Just the two instruments made above are on the layer: a refused request leaves nothing
    // behind.
    EXPECT_EQ(layer()->objects().size(), 2);
}

TEST_F(QVLightGeometryTest, AccessoriesJoinTheHostInAGroupAndTakeItsOwnerAndChannel)
{
    addType("misc", "GOBO1", {{"acc_loc", "fl"}});
    auto host = newLight("S26");
    host->setInfo(QStringLiteral("Leaves"), QVLight::GoboKey);
    host->setLocked(true);
    // The last argument asks for a group, and the group is what comes back. It takes over the
    // host's lock and its place on the layer, with the host first and the accessory last.
    const auto made = host->addAccessorySymbol(1, QStringLiteral("GOBO1"), true);
    auto *group = dynamic_cast<QVGroup *>(made.get());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->objects().size(), 2);
    EXPECT_EQ(group->objects().front(), host);
    EXPECT_TRUE(group->isLocked());
    EXPECT_TRUE(layer()->containsObject(group));
    EXPECT_FALSE(layer()->containsObject(host.get()));
    const auto gobo = std::dynamic_pointer_cast<QVLight>(group->objects().back());
    ASSERT_TRUE(gobo);
    EXPECT_EQ(gobo->keyID(), QStringLiteral("GOBO1"));
    EXPECT_FALSE(gobo->strokeColor());

    // A host already in a group gets the next accessory in that group.
    host->setLocked(false);
    // This time the accessory itself is returned, not the group, because no new group was made.
    const auto second = host->addAccessorySymbol(2, QStringLiteral("GOBO1"), true);
    ASSERT_TRUE(dynamic_cast<QVLight *>(second.get()));
    EXPECT_EQ(group->objects().size(), 3);
    EXPECT_EQ(second->container(), group);

    auto lone = newLight("S26");
    lone->setInfo(QStringLiteral("12"), QVLight::ChannelKey);
    // Without grouping the accessory goes straight onto the layer, and the owner link and channel
    // tie it to its host. A first argument of 2 is accepted although this host has no gobo value.
    auto owned = std::dynamic_pointer_cast<QVLight>(lone->addAccessorySymbol(2, QStringLiteral("GOBO1"), false));
    ASSERT_TRUE(owned);
    EXPECT_TRUE(layer()->containsObject(owned.get()));
    // Accessory types carry "owner" and "chan" in the shipped schema.
    ASSERT_TRUE(owned->hasKey(QVLightRole::OwnerKey));
    EXPECT_EQ(owned->owner(), lone.get());
    ASSERT_TRUE(owned->hasKey(QVLight::ChannelKey));
    EXPECT_EQ(owned->infoForKey(QVLight::ChannelKey), QStringLiteral("12"));
}

TEST_F(QVLightGeometryTest, AnAccessoryGroupTakesTheHostsPlaceInTheStackingOrder)
{
    addType("misc", "GOBO1", {{"acc_loc", "fl"}});
    auto host = newLight("S26");
    host->setInfo(QStringLiteral("Leaves"), QVLight::GoboKey);
    auto above = newLight("S26");
    const qint64 at = layer()->indexOfObject(host.get());
    const auto made = host->addAccessorySymbol(1, QStringLiteral("GOBO1"), true);
    ASSERT_TRUE(dynamic_cast<QVGroup *>(made.get()));
    // The group replaces the host one for one, so the index stays the same and the instrument
    // above is still directly above it.
    EXPECT_EQ(layer()->indexOfObject(made.get()), at);
    EXPECT_EQ(layer()->indexOfObject(above.get()), at + 1);
}

TEST_F(QVLightGeometryTest, SimpleDrawingLeavesFreeTextAndAPathInThePlace)
{
    auto light = newLight("S26");
    ASSERT_TRUE(light->infoTextFields()->labelForKey(QStringLiteral("mk")));
    const qint64 at = layer()->indexOfObject(light.get());
    light->convertToSimple();
    EXPECT_FALSE(layer()->containsObject(light.get()));
    const auto objects = layer()->objects();
    // Guards the access by index on the next line; a conversion that left too few objects would
    // otherwise run past the end of the list.
    ASSERT_GT(objects.size(), at);
    EXPECT_TRUE(dynamic_cast<QVPathShape *>(objects.at(at).get()));
    int texts = 0;
    for (const auto &object : objects) {
        if (const auto *text = dynamic_cast<QVTextfield *>(object.get())) {
            ++texts;
            // The one text left is the content of the "mk" label, now free text no longer tied to
            // an instrument.
            EXPECT_EQ(text->text(), std::optional<QString>(QStringLiteral("A")));
        }
    }
    EXPECT_EQ(texts, 1);
    EXPECT_FALSE(light->convertToPosition());
}
