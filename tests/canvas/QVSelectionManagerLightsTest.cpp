// Guards the selection's instrument commands: an accessory near two selected instruments moves
// once, moved instruments ask for their positions, the label-placement clipboard copies from the
// first selected object and pastes onto all, and the inspector's lists tell a multiple selection.
#include "../instruments/InstrumentFixture.h"
#include "SelectionManagerFixture.h"
#include "../positions/SectionViewFakes.h"

#include "canvas/QVSelectionManager.h"
#include "database/QVDatabaseManager.h"
#include "database/QVInfoLocationManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVSelectionProperties.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QLineF>

namespace
{

// The tests place S26 instruments at known points, run one selection command and compare the
// resulting coordinates or property lists. The key also gets an IRIS type, whose instruments count
// as accessories and can travel with a neighbour. Carrying accessories along takes three calls in
// order: find them, offset the selection, reset the list. Label placements pass through a shared
// clipboard that holds offsets from an instrument's centre, and section moves are translated into
// plan coordinates and height.
class QVSelectionManagerLightsTest : public SelectionManagerFixture<>
{
protected:
    void SetUp() override
    {
        SelectionManagerFixture::SetUp();
        addType("misc", "IRIS", {});
        QVInfoLocationManager::initSharedInfoLocationManager();
    }

    std::shared_ptr<QVLight> lightAt(const char *type, const QPointF &at)
    {
        auto light = newLight(type);
        light->setLocation(at);
        return light;
    }
};

} // namespace

TEST_F(QVSelectionManagerLightsTest, AnAccessoryNearTwoSelectedInstrumentsMovesOnce)
{
    auto left = lightAt("S26", QPointF(200, 200));
    // The iris goes halfway between the two instruments, so both can find it. With a width of 30
    // the second would be at x 230 and the iris at 215, 15 from each.
    auto right = lightAt("S26", QPointF(200 + left->bounds().width(), 200));
    auto iris = lightAt("IRIS", QPointF(200 + left->bounds().width() / 2, 200));
    // Both instruments must really find the iris; if one did not, moving it once would prove
    // nothing.
    ASSERT_TRUE(left->nearbyAccessoriesAndOwnedDevices()->contains(iris));
    ASSERT_TRUE(right->nearbyAccessoriesAndOwnedDevices()->contains(iris));
    selection().selectObject(left);
    selection().selectObject(right);
    const QPointF before = iris->location();

    // The flag is lowered first, so finding it raised at the end shows that the move itself asked
    // for the positions.
    selection().setAutodetectPositionsRequired(false);
    selection().findLightsNearbyAccessoriesAndOwnedDevices();
    selection().offsetSelectionByX(10, 0, nullptr);
    selection().resetLightsNearbyAccessoriesAndOwnedDevices();
    // The iris is found through both instruments, and moving it for each would give 20 instead of
    // 10.
    EXPECT_EQ(iris->location(), before + QPointF(10, 0));
    EXPECT_TRUE(selection().autodetectPositionsRequired());

    // With the preference set, nothing travels along.
    UserDefaults::standard().setBool(true, QVLight::DisableLightsMoveDevicesPreference);
    selection().findLightsNearbyAccessoriesAndOwnedDevices();
    selection().offsetSelectionByX(10, 0, nullptr);
    // The expected point still includes the 10 from the first move; the second move of the
    // instruments must add nothing to it.
    EXPECT_EQ(iris->location(), before + QPointF(10, 0));
}

TEST_F(QVSelectionManagerLightsTest, LabelPlacementsCopyFromTheFirstAndPasteOntoEverySelected)
{
    const QString chan = QStringLiteral("chan"), num = QStringLiteral("num");
    QList<std::shared_ptr<QVLight>> lights;
    for (const QPointF at : {QPointF(100, 100), QPointF(300, 100), QPointF(500, 100)}) {
        auto light = lightAt("S26", at);
        light->setInfo(QStringLiteral("1"), chan);
        light->setInfo(QStringLiteral("2"), num);
        light->addInfoTextFieldForKey(chan);
        light->addInfoTextFieldForKey(num);
        lights << light;
    }
    auto labelOf = [](QVLight &light, const QString &key) { return light.infoTextFields()->labelForKey(key); };
    const QPointF centre = lights[0]->bounds().center();
    labelOf(*lights[0], chan)->centerOnPoint(centre + QPointF(0, -18));
    labelOf(*lights[0], num)->centerOnPoint(centre + QPointF(20, 0));
    // The third instrument later receives the channel placement alone, so its other label is
    // remembered here to show that it stays where it was.
    const QPointF numBefore = labelOf(*lights[2], num)->referencePoint();

    selection().selectObject(lights[0]);
    selection().copyInfoLocations();
    QPointF copied;
    ASSERT_TRUE(QVInfoLocationManager::sharedInfoLocationManager()->pointForKey(chan, copied));
    // The instrument's centre is not at the origin, so a value of -18 shows that the clipboard
    // stores the offset and not the label's point in the plan.
    EXPECT_NEAR(copied.y(), -18, 0.001);
    selection().deselectAllSendChange(false);
    selection().selectObject(lights[1]);
    selection().pasteInfoLocations();
    selection().deselectAllSendChange(false);
    selection().selectObject(lights[2]);
    selection().pasteInfoLocationForKey(chan);

    for (const auto &light : {lights[1], lights[2]}) {
        // The pasted offset is added to the centre of the receiving instrument, so its labels
        // follow its own place and not that of the instrument copied from.
        const QPointF expected = light->bounds().center() + QPointF(0, -18);
        EXPECT_LT(QLineF(labelOf(*light, chan)->referencePoint(), expected).length(), 0.001);
    }
    EXPECT_LT(QLineF(labelOf(*lights[1], num)->referencePoint(), lights[1]->bounds().center() + QPointF(20, 0)).length(),
              0.001);
    EXPECT_EQ(labelOf(*lights[2], num)->referencePoint(), numBefore);
}

TEST_F(QVSelectionManagerLightsTest, TheInspectorListsMergeTheSelectionAsMultiple)
{
    auto first = lightAt("S26", QPointF(100, 100));
    auto second = lightAt("S26", QPointF(300, 100));
    const QVDatabaseManager &database = *document->databaseManager();
    QString single;
    // The key is looked up at run time, so the test does not depend on a particular field name.
    // The loop does not stop at a match, so the last suitable field is used.
    for (const QString &key : first->keyEntry()->lightInfoFields())
        if (!database.hiddenForLightInfoKey(key) && database.singleForLightInfoKey(key))
            single = key;
    ASSERT_FALSE(single.isEmpty());
    selection().selectObject(first);
    QVSelectionProperties alone;
    selection().addToInfoProperties(alone);
    EXPECT_GE(alone.indexOfPropertyForKey(single), 0);
    selection().selectObject(second);
    QVSelectionProperties both;
    selection().addToInfoProperties(both);
    // An index of -1 means the field is absent: one that makes sense for a single instrument is
    // dropped as soon as two are selected.
    EXPECT_EQ(both.indexOfPropertyForKey(single), -1);
    QVSelectionProperties measures;
    selection().addToInspectableProperties(measures);
    // The x values are 100 and 300 and so differ, while y is 100 for both and stays a single
    // value.
    EXPECT_TRUE(measures.propertyForKey(QStringLiteral("loc_x"))->hasMultipleValues());
    EXPECT_FALSE(measures.propertyForKey(QStringLiteral("loc_y"))->hasMultipleValues());
}

TEST_F(QVSelectionManagerLightsTest, ADragInASectionMovesInSectionTermsAndNeverSnaps)
{
    auto position = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(400, 100), "");
    auto light = lightOn(position.get(), QPointF(150, 100));
    // Snapping is switched on deliberately, since otherwise an unsnapped result would say nothing
    // about drags in a section.
    document->qvviewSettings()->setSnapToGrid(true);
    selection().selectObject(light);
    QVSectionLayer *front = document->layerManager()->frontSectionLayer();
    ASSERT_TRUE(front);
    FakeSectionView view(front);
    light->mouseDown(QPointF(150, 0), &view);
    // The pointer moves 13 across and 40 up. Across is added to plan x, 150 + 13 = 163, while the
    // 40 must not show up in plan y, which stays 100.
    light->mouseDragged(QPointF(163, 40), false, &view);
    // Along the front section's plan x, the rise going into height, and no snap to the position.
    EXPECT_EQ(light->location(), QPointF(163, 100));
}

TEST_F(QVSelectionManagerLightsTest, NudgingMovesASelectedLabelOnceWithItsInstrument)
{
    const QString chan = QStringLiteral("chan");
    auto light = lightAt("S26", QPointF(100, 100));
    light->setInfo(QStringLiteral("1"), chan);
    light->addInfoTextFieldForKey(chan);
    auto label = light->infoTextFields()->labelForKey(chan);
    ASSERT_TRUE(label);
    selection().selectObject(light);
    // The label already moves with its instrument. Moving it again as a selected object would
    // shift it by (6, 4) instead of (3, 2).
    selection().selectObject(label);

    struct Case {
        bool section;
        QPointF planStep;
        bool autodetect;
    };
    // The plan view, then a reversed side section: along plan y, negated, and into height.
    for (const Case &c : {Case{false, {3, 2}, true}, Case{true, {0, -3}, false}}) {
        QVSectionLayer *side = document->layerManager()->sideSectionLayer();
        side->setReversed(true);
        FakeSectionView view(side);
        // The instrument stays where the previous round left it, so the starting points are read
        // again each time.
        const QPointF at = light->location(), labelAt = label->referencePoint();
        // Lowering the flag before each nudge ties the last check to that nudge: the plan move
        // raises it again, the section move leaves it down.
        selection().setAutodetectPositionsRequired(false);
        selection().nudgeByX(3, 2, c.section ? &view : nullptr);
        EXPECT_EQ(light->location(), at + c.planStep) << c.section;
        EXPECT_EQ(label->referencePoint(), labelAt + c.planStep) << c.section;
        EXPECT_EQ(selection().autodetectPositionsRequired(), c.autodetect) << c.section;
    }
}
