// Guards an instrument in three dimensions: its hanging point (by its position's link, by the
// position of its "hang" name, or at the world's default height, always with its own offsets),
// the focus moved onto the beam plane and the focus strings at the beam and bounce planes, and a
// moving light's pan and tilt turned into a focus and back through its installation.
#include "MovingLightFixture.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/UndoGuards.h"

#include <numbers>

namespace
{

class QVLightFocusTest : public MovingLightFixture
{
protected:
    QVDocumentViewSettingsManager *viewSettings() const { return document->viewSettings(); }
    static double number(const QVLight &light, const QString &key)
    {
        // Reads the stored value itself, without the formatting infoForKey applies. QVariant turns
        // a missing key, or a text that is no number, into 0.
        return light.info().value(key).toDouble();
    }
};

} // namespace

// Each case compares the instrument's own answer with mapPoint of the position that should have
// been chosen, or with plain arithmetic when no position applies. The order it fixes is link
// first, then name, then default height.
TEST_F(QVLightFocusTest, TheHangingPointComesFromThePositionOrTheDefaultHeightWithOwnOffsets)
{
    // The type gets an x offset of 99 that must not show up in any result: with no own offsets the
    // instrument is expected at exactly (50, 900, 500), not at x 149.
    key->entryWithKeyID(QStringLiteral("Z"))->setObject(QStringLiteral("99"), QVLight::OffsetXKey);
    // Two positions share the name "A" and differ in height, 100 against 200, so the z of the
    // result tells which of them was picked. The one created later is the one expected.
    auto lower = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto upper = newPosition(QStringLiteral("A"), QPointF(0, 300), QPointF(400, 300));
    auto linked = newPosition(QStringLiteral("L"), QPointF(0, 600), QPointF(400, 600));
    lower->setInfo(QStringLiteral("100"), QVPosition::HeightKey);
    upper->setInfo(QStringLiteral("200"), QVPosition::HeightKey);
    linked->setInfo(QStringLiteral("300"), QVPosition::HeightKey);
    const QVPoint3d offset(10, 20, 30);
    struct Case {
        const char *what;
        QVPosition *link;
        const char *hang;
        bool offsets;
        QVPosition *expectedBy; // none: the default height
        // Passed on to mapPoint, which takes a position found by its name differently from a
        // linked one. The linked case also stores the matching name "L" and still expects false,
        // so the link has to win over the name.
        bool byName;
    };
    const Case cases[] = {
        {"no position, offsets", nullptr, "", true, nullptr, false},
        {"no position, type offsets only", nullptr, "", false, nullptr, false},
        {"unknown name", nullptr, "Nowhere", true, nullptr, false},
        {"by name, the topmost of two", nullptr, "A", true, upper.get(), true},
        {"linked", linked.get(), "L", true, linked.get(), false},
    };
    for (const Case &c : cases) {
        // The point (50, 900) lies on none of the three positions, which run at y 100, 300 and
        // 600, so a result that merely repeats the drawn location can be told from a mapped one.
        auto light = lightOn(c.link, QPointF(50, 900), "Z");
        light->storeInfo(QLatin1String(c.hang), QVLightRole::HangKey);
        const QVPoint3d own = c.offsets ? offset : QVPoint3d();
        if (c.offsets) {
            light->setInfoValue(offset.x(), QVLight::OffsetXKey);
            light->setInfoValue(offset.y(), QVLight::OffsetYKey);
            light->setInfoValue(offset.z(), QVLight::OffsetZKey);
        }
        // Without a position the own offsets are simply added: (50 + 10, 900 + 20, 500 + 30) gives
        // (60, 920, 530).
        const QVPoint3d expected = c.expectedBy ? c.expectedBy->mapPoint(QPointF(50, 900), c.byName, own)
                                                : QVPoint3d(50 + own.x(), 900 + own.y(), kHeight + own.z());
        expectNear(light->locationForBeam3d(), expected, 1e-9, c.what);
        EXPECT_EQ(light->locationForBeam(), expected.nspoint()) << c.what;
        if (c.expectedBy) {
            // The position heights of 200 and 300 are far from the default 500, so an instrument
            // that quietly fell back to the default height is caught here.
            EXPECT_NE(light->locationForBeam3d().z(), kHeight + own.z()) << c.what;
        }
    }
    // The depth in a section is read at the hanging point; "maploc_z" shows its height.
    auto light = lightOn(linked.get(), QPointF(50, 600));
    EXPECT_EQ(light->infoForKey(QStringLiteral("maploc_z")),
              world()->rulerStringFromFloat(light->locationForBeam3d().z()));
}

TEST_F(QVLightFocusTest, TheFocusMovesAlongTheBeamOntoThePlaneInOneStepOrNotAtAll)
{
    viewSettings()->setBeamPlane(100);
    struct Case {
        const char *what;
        double focusZ;
        bool moves;
    };
    // Hanging at 500 above (0, 0); the focus 400 along +x.
    const Case cases[] = {
        {"level with the hanging point", kHeight, false},
        {"below, above the plane", 300, true},
        {"below the plane: the extension back to it", 0, true},
    };
    for (const Case &c : cases) {
        auto light = newLight("Z");
        light->setLocation(QPointF(0, 0));
        light->setFocusPoint3d(QVPoint3d(400, 0, c.focusZ));
        // The setup has to be settled before the command runs, because the canUndo checks below
        // must speak for the normalisation alone.
        settle();
        {
            // The inner scope closes the undo group before anything is checked, so the changed
            // focus coordinates count as one step and a single undo has to bring them all back.
            UndoGroup group(undo());
            light->normalizeFocusToBeamPlane();
        }
        // Similar triangles from the hanging point: the reach of 400 grows by (500 - 100) / (500 -
        // focus z). A focus at z 300 moves out to x 800, one at z 0 comes back to x 320. A level
        // beam would divide by zero and does not meet the plane, so there the focus is expected
        // unchanged.
        const QVPoint3d expected = c.moves ? QVPoint3d(400 * (kHeight - 100) / (kHeight - c.focusZ), 0, 100)
                                           : QVPoint3d(400, 0, c.focusZ);
        expectNear(light->focusForBeam3d(), expected, 1e-3, c.what);
        // The focus string follows the same rule as the move: it is empty exactly when the beam
        // has no point on the plane.
        EXPECT_EQ(light->infoForKey(QStringLiteral("foc_pt")).isEmpty(), !c.moves) << c.what;
        EXPECT_EQ(undo()->canUndo(), c.moves) << c.what;
        if (c.moves) {
            ASSERT_TRUE(undo()->undo());
            expectNear(light->focusForBeam3d(), QVPoint3d(400, 0, c.focusZ), 1e-3, c.what);
            EXPECT_FALSE(undo()->canUndo()) << c.what;
        }
    }
}

// One instrument is kept for all cases and just the two preferences change, so the string has to
// be worked out afresh at each request.
TEST_F(QVLightFocusTest, BounceStringsMeetTheBouncePlaneMeasuredAsThePreferencesSay)
{
    world()->setOrigin(QPointF(0, 1000));
    viewSettings()->setBeamPlane(0);
    viewSettings()->setBounceDistance(100);
    auto light = newLight("S26");
    light->setLocation(QPointF(200, 300));
    light->setInfoValue(50.0, QVLight::OffsetZKey); // hanging at 550
    // Aimed down and toward +y: 1 point along per point down.
    light->setFocusPoint3d(QVPoint3d(200, 850, 0));
    struct Case {
        bool typeOffset;
        bool lightY;
        double bounceZ;
    };
    // The type's "d_adj_z" is 12 ruler units.
    const double typeOffset = world()->floatFromRulerObject(QStringLiteral("12"));
    // The bounce distance is taken from the hanging height less an offset. By default that is the
    // instrument's own 50, giving 550 - 50 - 100 = 400; with the first preference on, the type's
    // offset is subtracted in its place.
    const Case cases[] = {
        {false, false, 550 - 50 - 100}, {true, false, 550 - typeOffset - 100}, {false, true, 400}};
    for (const Case &c : cases) {
        // Both preferences are written on each pass, so a value left by the previous case cannot
        // leak into the next.
        UserDefaults::standard().setBool(c.typeOffset, QStringLiteral("bounce_uses_d_adj_z"));
        UserDefaults::standard().setBool(c.lightY, QStringLiteral("bounce_uses_light_y"));
        // At one point along per point down, the plane at 400 is reached 150 below the lamp, hence
        // y = 300 + 150 = 450.
        const double y = 300 + (550 - c.bounceZ);
        // With the second preference on, y counts from the instrument and not from the origin. The
        // 150 is therefore placed past the origin's 1000, as 1150, so that the world's string
        // shows 150.
        const QPointF expected(200, c.lightY ? y - 300 + 1000 : y);
        EXPECT_EQ(light->infoForKey(QStringLiteral("bnc_pt")), world()->stringFromPoint(expected))
            << c.typeOffset << c.lightY;
    }
    // The focus already lies on the beam plane at z 0, so its string is the focus itself. The last
    // case leaves "bounce_uses_light_y" on, which must not affect this string.
    EXPECT_EQ(light->infoForKey(QStringLiteral("foc_pt")), world()->stringFromPoint(QPointF(200, 850)));
}

TEST_F(QVLightFocusTest, PanAndTiltAimLevelTowardThePanOrStraightDownAtTheSameDistance)
{
    // Hanging at (100, 100, 500); the focus starts on the floor below, 500 away.
    struct Case {
        double pan, tilt;
        QVPoint3d direction;
    };
    // Pan 0 points to +y and pan 90 to +x; tilt 0 is straight down and 90 is level. The direction
    // is (sin pan · sin tilt, cos pan · sin tilt, -cos tilt), so pan 270 with tilt 45 gives about
    // (-0.707, 0, -0.707).
    const Case cases[] = {
        {0, 0, {0, 0, -1}},
        {0, 90, {0, 1, 0}},
        {90, 90, {1, 0, 0}},
        {180, 90, {0, -1, 0}},
        {270, 45, {-1 / std::numbers::sqrt2, 0, -1 / std::numbers::sqrt2}},
    };
    for (const Case &c : cases) {
        auto light = mover(QPointF(100, 100));
        light->setInfo(QString::number(c.pan), QVLight::PanKey);
        light->setInfo(QString::number(c.tilt), QVLight::TiltKey);
        // The unit direction is stretched to the starting distance and set off from the lamp. For
        // pan 270 and tilt 45 that is about (-253.6, 100, 146.4).
        const QVPoint3d expected = QVPoint3d::translatePointFromOrigin(
            QVPoint3d::scalePoint(c.direction, 500), QVPoint3d(100, 100, kHeight));
        expectNear(light->focusForBeam3d(), expected, 0.05, "pan and tilt to focus");
        // And back: the focus gives the pan and tilt again.
        light->updatePanAndTiltWithFocus();
        // Straight down, any pan gives the same focus, so the pan cannot be recovered and is left
        // unchecked.
        if (c.tilt != 0) {
            EXPECT_NEAR(number(*light, QVLight::PanKey), c.pan, 0.01) << c.pan;
        }
        EXPECT_NEAR(number(*light, QVLight::TiltKey), c.tilt, 0.01) << c.pan << " " << c.tilt;
    }
}

TEST_F(QVLightFocusTest, AFocusBelowOrOnTheHangingPointGivesFinitePanAndTilt)
{
    auto light = mover(QPointF(100, 100));
    light->setFocusPoint3d(QVPoint3d(100, 100, 0));
    light->updatePanAndTiltWithFocusIfNeeded();
    EXPECT_NEAR(number(*light, QVLight::TiltKey), 0, 0.001);
    // With the focus on the hanging point the beam has no length and no direction. No particular
    // angles are asked for, just numbers that are neither NaN nor infinite.
    light->setFocusPoint3d(QVPoint3d(100, 100, kHeight));
    light->updatePanAndTiltWithFocusIfNeeded();
    EXPECT_TRUE(std::isfinite(number(*light, QVLight::PanKey)));
    EXPECT_TRUE(std::isfinite(number(*light, QVLight::TiltKey)));
}

TEST_F(QVLightFocusTest, TheSecondYokeDoublesTheTiltIntoTheElevationAndHalvesItBack)
{
    // The halved elevation gives the tilt back up to level aim.
    for (const double tilt : {10.0, 20.0, 45.0}) {
        auto light = mover(QPointF(0, 0), QStringLiteral("tilt_type=1;ipan=0;itilt_x=0;itilt_y=0"));
        light->setInfo(QString::number(tilt), QVLight::TiltKey);
        const QVPoint3d aim =
            QVPoint3d::translatePointToOrigin(light->focusForBeam3d(), light->locationForBeam3d());
        const QVSphericalPoint measured = QVSphericalPoint::sphericalWithCartesian(aim);
        // Twice the tilt, counted up from straight down at -90: tilt 10 gives an elevation of -70,
        // 20 gives -50 and 45 gives 0, which is level.
        EXPECT_NEAR(rToDeg(measured.phi()), 2 * tilt - 90, 0.01) << tilt;
        EXPECT_NEAR(measured.radius(), kHeight, 0.01) << tilt;
        // Clearing the angles must leave the focus alone. The tilt found next then has to come
        // from the focus and cannot be the value typed above.
        light->setPan(0, 0);
        light->updatePanAndTiltWithFocus();
        EXPECT_NEAR(number(*light, QVLight::TiltKey), tilt, 0.01) << tilt;
    }
}

TEST_F(QVLightFocusTest, WithoutTheWholeInstallationNeitherDirectionChangesAnything)
{
    // Each table lacks at least one of "ipan", "itilt_x" and "itilt_y", so a partly described
    // installation has to behave like none.
    for (const QString &table :
         {QStringLiteral("ipan=0;itilt_x=0"), QStringLiteral("itilt_x=0;itilt_y=0"), QStringLiteral("")}) {
        auto light = mover(QPointF(100, 100), table);
        light->setInfo(QStringLiteral("90"), QVLight::TiltKey);
        // A tilt of 90 would raise the focus to the lamp's height. The tolerance of 0 asks for the
        // untouched starting point on the floor.
        expectNear(light->focusForBeam3d(), QVPoint3d(100, 100, 0), 0, "focus kept");
        const QString pan = light->infoForKey(QVLight::PanKey);
        // The opposite direction: moving the focus sideways must not rewrite the stored angles.
        light->setInfoValue(400.0, QVLight::FocusXKey);
        EXPECT_EQ(light->infoForKey(QVLight::TiltKey), QStringLiteral("90")) << qPrintable(table);
        EXPECT_EQ(light->infoForKey(QVLight::PanKey), pan) << qPrintable(table);
    }
}

TEST_F(QVLightFocusTest, OnlyTheMatchingReverseParameterInvertsPanOrTilt)
{
    struct Case {
        const char *table;
        bool pan, tilt;
    };
    // "1", "yes" and "true" switch a reversal on, "0" and "no" leave it off, and a missing entry
    // counts as off. Pan and tilt are read separately.
    const Case cases[] = {
        {"rev_pan=1", true, false},    {"rev_pan=0;rev_tilt=1", false, true},
        {"rev_tilt=yes", false, true}, {"rev_pan=true;rev_tilt=no", true, false},
        {"ipan=0", false, false},
    };
    for (const Case &c : cases) {
        auto light = mover(QPointF(0, 0), QLatin1String(c.table));
        EXPECT_EQ(light->invertDeviceParameterForKey(QVLight::PanKey), c.pan) << c.table;
        EXPECT_EQ(light->invertDeviceParameterForKey(QVLight::TiltKey), c.tilt) << c.table;
        EXPECT_FALSE(light->invertDeviceParameterForKey(QStringLiteral("color"))) << c.table;
    }
    // Without a device table nothing runs reversed.
    EXPECT_FALSE(newLight("S26")->invertDeviceParameterForKey(QVLight::PanKey));
}

TEST_F(QVLightFocusTest, EveryInstrumentAnswersTheFixedBeamValues)
{
    for (const char *type : {"S26", "Z", "MOVER", "FP", "ACC"}) {
        auto light = newLight(type);
        EXPECT_EQ(light->candela(), 10000) << type;
        EXPECT_EQ(light->beamWidth(), 30) << type;
        EXPECT_EQ(light->altBeamLength(), 30) << type;
        EXPECT_EQ(light->beamRotation(), 0) << type;
        EXPECT_EQ(light->transmissionForBeam(), 1.0) << type;
        EXPECT_EQ(light->beamColorString(), QStringLiteral("")) << type;
        EXPECT_EQ(light->beam(), nullptr) << type;
        // In Qt a null string also equals "", so isNull is the stricter question: no string at
        // all, not an empty one.
        EXPECT_TRUE(light->channelStringForKey(QStringLiteral("mpan")).isNull()) << type;
    }
}
