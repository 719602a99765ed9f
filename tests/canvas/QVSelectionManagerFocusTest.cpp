// The selection's focus commands: moving lights aim at their focus and focus points come down
// to the beam plane, only among the selected instruments that have the keys, each command one
// undo step that announces the selection again; the script command runs the same.
#include "../instruments/MovingLightFixture.h"
#include "SelectionAnnouncements.h"
#include "SelectionManagerFixture.h"

#include "canvas/QVSelectionManager.h"
#include "document/QVDocumentScripting.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "platform/NotificationCenter.h"

namespace
{

class QVSelectionManagerFocusTest : public SelectionManagerFixture<MovingLightFixture>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        // Two moving lights aimed level toward +y by their focus, and a profile spot.
        for (const double x : {0.0, 200.0}) {
            auto light = mover(QPointF(x, 0));
            // The focus has the same x and the same height as the light, so the beam is level and
            // straight along +y. That is why the tests expect pan 0 and tilt 90.
            light->setFocusPoint3d(QVPoint3d(x, 300, kHeight));
            movers.append(light);
        }
        // The spot has a focus too, so only its missing pan and tilt fields can keep it out of the
        // pan and tilt command.
        spot = newLight("S26");
        spot->setFocusPoint3d(QVPoint3d(50, 300, kHeight));
        for (const auto &light : movers)
            selection().selectObject(light);
        selection().selectObject(spot);
        settle();
    }

    static QString tilt(const QVLight &light) { return light.infoForKey(QVLight::TiltKey); }

    QList<std::shared_ptr<QVLight>> movers;
    std::shared_ptr<QVLight> spot;
};

} // namespace

TEST_F(QVSelectionManagerFocusTest, PanAndTiltFollowTheFocusOfTheSelectedMovingLightsOnly)
{
    for (const bool byScript : {false, true}) {
        for (const auto &light : movers)
            light->setPan(0, 0);
        const int announced = selectionAnnouncements([&] {
            if (byScript)
                document->scripting().updatePanAndTilt({});
            else
                selection().updatePanAndTiltWithFocus();
        });
        for (const auto &light : movers) {
            EXPECT_NEAR(light->info().value(QVLight::TiltKey).toDouble(), 90, 0.01) << byScript;
            EXPECT_NEAR(light->info().value(QVLight::PanKey).toDouble(), 0, 0.01) << byScript;
        }
        // A null value shows that the command did not even add an empty pan entry to the spot.
        EXPECT_TRUE(spot->infoForKey(QVLight::PanKey).isNull());
        // Two lights change, but the selection is announced once for the command and not once for
        // each light.
        EXPECT_EQ(announced, 1) << byScript;
    }
}

TEST_F(QVSelectionManagerFocusTest, TheFocusOfTheSelectionComesDownToTheBeamPlaneInOneStep)
{
    // The plane at 100 differs from the focus height 0 set below, so each focus has to change for
    // the test to pass.
    document->viewSettings()->setBeamPlane(100);
    for (const auto &light : movers)
        light->setFocusPoint3d(QVPoint3d(light->location().x(), 400, 0));
    spot->setFocusPoint3d(QVPoint3d(50, 400, 0));
    settle();
    // The spot takes part here, unlike in the pan and tilt command, so all three instruments must
    // reach the plane.
    selection().normalizeFocusToPlane();
    RunLoop::runUntilIdle();
    for (const auto &light : QList<std::shared_ptr<QVLight>>{movers.first(), movers.last(), spot})
        EXPECT_NEAR(light->focusForBeam3d().z(), 100, 1e-3);
    ASSERT_TRUE(undo()->undo());
    for (const auto &light : QList<std::shared_ptr<QVLight>>{movers.first(), movers.last(), spot})
        EXPECT_NEAR(light->focusForBeam3d().z(), 0, 1e-3);
    // Three instruments were changed and one undo took them all back, so no step for a single
    // instrument may be left.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(QVSelectionManagerFocusTest, PanAndTiltFromTheFocusUndoAsOneStep)
{
    // The two lights start from different angles, so an undo that gave both the same values, or
    // exchanged them, would fail.
    movers[0]->setPan(30, 40);
    movers[1]->setPan(-10, 5);
    selection().updatePanAndTiltWithFocus();
    RunLoop::runUntilIdle();
    const auto expectPanAndTilt = [](const QVLight &light, double pan, double tilt, const char *when) {
        EXPECT_NEAR(light.info().value(QVLight::PanKey).toDouble(), pan, 0.01) << when;
        EXPECT_NEAR(light.info().value(QVLight::TiltKey).toDouble(), tilt, 0.01) << when;
    };
    ASSERT_TRUE(undo()->undo());
    expectPanAndTilt(*movers[0], 30, 40, "undone");
    expectPanAndTilt(*movers[1], -10, 5, "undone");
    EXPECT_FALSE(undo()->canUndo());
    ASSERT_TRUE(undo()->redo());
    for (const auto &light : movers)
        expectPanAndTilt(*light, 0, 90, "redone");
}
