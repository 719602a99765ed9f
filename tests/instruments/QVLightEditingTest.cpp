// Guards an instrument under the mouse and in the inspector: which object a click on a label
// picks, how a drag snaps a lone instrument onto its position without drifting (and never a
// multiple selection or a locked instrument), the end of a creation, the accessories and owned
// devices that travel with it, and the information fields it offers (hidden never, single-only
// not to a multiple selection).
#include "InstrumentFixture.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVViewSettingsModel.h"
#include "database/QVDefaultInfoFields.h"
#include "database/QVInfoLocationManager.h"
#include "inspector/QVLightInfoProperty.h"
#include "inspector/QVSelectionProperties.h"
#include "shapes/QVDragState.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QLineF>

namespace
{

// A plan view on a grid too fine to move the test's whole points.
class PlanView : public QVShapeView
{
public:
    bool isFlipped() const override { return false; }
    double zoom() const override { return 1; }
    void setNeedsDisplayInRect(const QRectF &) override {}
    // Returning the point unchanged keeps the grid out of the results, so when a drag below lands
    // anywhere but at the mouse, the hanging position caused it.
    QPointF snapPoint(const QPointF &point) const override { return point; }
    QPointF snappedPoint(const QPointF &point) const override { return point; }
};

class QVLightEditingTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        // IRIS is registered under "misc", and the tests below use it as the accessory that
        // travels with an S26.
        addType("misc", "IRIS", {});
    }

    QVDocumentSelection &selection() { return *document->selectionManager(); }

    // Adds to the current selection without clearing it, so a test that loops over cases has to
    // deselect first.
    void select(std::initializer_list<std::shared_ptr<QVShape>> objects)
    {
        for (const auto &object : objects)
            selection().selectObject(object);
    }

    // One drag gesture from the light's location through the mouse points.
    void drag(QVLight &light, std::initializer_list<QPointF> points, bool constrain = false)
    {
        // Pressing exactly on the light's location makes the grab offset zero, so an unsnapped
        // drag ends with the location equal to the mouse point. The gesture is left open without a
        // mouseUp, which lets a test send further drag points or read the anchor afterwards.
        light.mouseDown(light.location(), &view);
        for (const QPointF &point : points)
            light.mouseDragged(point, constrain, &view);
    }

    void setSnapToGrid(bool snap) { document->qvviewSettings()->setSnapToGrid(snap); }

    PlanView view;
};

} // namespace

TEST_F(QVLightEditingTest, AClickOnALabelPicksByFieldSelectionAndTheAlternateFlag)
{
    auto light = newLight("S26");
    const auto mark = light->infoTextFields()->labelForKey(QStringLiteral("mk"));
    ASSERT_TRUE(mark);
    const QRectF labelBox = mark->bounds();
    const QPointF onLabel = labelBox.center();
    // The click must miss the symbol itself. Otherwise getting the light back would not show that
    // the label was passed over on purpose.
    ASSERT_FALSE(light->containsPoint(onLabel, &view));
    struct Case {
        bool disableFieldSelection, alternate, picksLabel;
    };
    // The alternate flag inverts the setting: the label is picked when both flags are equal, and
    // the light when they differ. With field selection disabled, for example, a plain click on the
    // label returns the light and an alternate click returns the label.
    for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false},
                         Case{true, true, true}}) {
        document->viewSettings()->setDisableFieldSelection(c.disableFieldSelection);
        QVShape *picked = light->objectUnderMousePoint(onLabel, c.alternate, &view);
        // The cast gives both branches of the conditional one pointer type, since a label and a
        // light have no implicit conversion to each other.
        EXPECT_EQ(picked, c.picksLabel ? static_cast<QVShape *>(mark.get()) : light.get())
            << c.disableFieldSelection << c.alternate;
    }
    // The last case left field selection disabled. A click on the symbol still returns the light,
    // and one far from both symbol and label returns null.
    EXPECT_EQ(light->objectUnderMousePoint(light->location(), false, &view), light.get());
    EXPECT_EQ(light->objectUnderMousePoint(light->location() + QPointF(500, 500), false, &view), nullptr);
}

TEST_F(QVLightEditingTest, ALoneInstrumentSnapsOntoItsPositionUnlessShiftOrOthersAreSelected)
{
    // The mouse step is (13, 17), and its y part would take the light off the position's line at y
    // 100. A snapped result and a raw one therefore cannot be confused.
    const QPointF from(150, 100), mouse(163, 117);
    enum Expect { OnPosition, AtMouse, Stays };
    struct Case {
        const char *what;
        bool gridSnap, constrain, twoSelected, locked;
        Expect expected;
    };
    // For a lone, unlocked light the snap is on when exactly one of gridSnap and constrain is set,
    // so Shift reverses the setting in both directions. Having two objects selected or a lock
    // overrides that, whatever the grid setting says.
    const Case cases[] = {
        {"snaps onto the position's line", true, false, false, false, OnPosition},
        {"Shift turns the snap off", true, true, false, false, AtMouse},
        {"Shift turns the snap on", false, true, false, false, OnPosition},
        {"no snap without the grid setting", false, false, false, false, AtMouse},
        {"two selected objects move by the raw step", true, false, true, false, AtMouse},
        {"a locked instrument stays", true, false, false, true, Stays},
    };
    for (const Case &c : cases) {
        // Each case gets a new position, light and bystander, because the drag moves them and the
        // next case must start again from (150, 100) and (600, 600).
        auto position = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(400, 100), "");
        auto light = lightOn(position.get(), from);
        auto other = newLight("S26");
        other->setLocation(QPointF(600, 600));
        setSnapToGrid(c.gridSnap);
        // Only the shapes selected after this line may count, since a leftover selection would
        // turn a lone-instrument case into a multiple one.
        selection().deselectAllSendChange(false);
        select({light});
        if (c.twoSelected)
            select({other});
        light->setLocked(c.locked);
        drag(*light, {mouse}, c.constrain);
        // The snapped place is asked of the position itself, so the test does not fix how x is
        // chosen along the line. The separate check on y pins the part that matters: 117 at the
        // mouse has to become 100.
        const QPointF expected =
            c.expected == OnPosition ? position->snapPoint(mouse) : (c.expected == AtMouse ? mouse : from);
        EXPECT_EQ(light->location(), expected) << c.what;
        if (c.expected == OnPosition) {
            EXPECT_DOUBLE_EQ(light->location().y(), 100) << c.what;
        }
        // The second light moves only when it is selected too, and then by the raw step: 600 + 13
        // and 600 + 17.
        EXPECT_EQ(other->location(), c.twoSelected ? QPointF(613, 617) : QPointF(600, 600)) << c.what;
        // The gesture counts as a drag in every case, even when the lock kept the light where it
        // was.
        EXPECT_TRUE(QVDragState::mouseWasDragged()) << c.what;
        // The list type is spelled out because the three pointers have different classes and a
        // bare braced list would not deduce one. Removing the shapes keeps this case's position
        // from being there to snap to in the next.
        for (const auto &shape : QList<std::shared_ptr<QVShape>>{light, other, position})
            layer()->removeObject(shape);
    }
}

TEST_F(QVLightEditingTest, TheSnapShiftsTheAnchorSoTheInstrumentDoesNotDrift)
{
    auto position = newPosition(QStringLiteral("LX1"), QPointF(0, 100), QPointF(400, 100), "");
    auto light = lightOn(position.get(), QPointF(150, 100));
    setSnapToGrid(true);
    select({light});
    // Three points off the line, so the place where the light lands and the mouse point differ in
    // y, and the anchor can be seen to follow the light.
    const QPointF mouse(160, 103);
    drag(*light, {mouse});
    const QPointF landed = position->snapPoint(mouse);
    EXPECT_DOUBLE_EQ(landed.y(), 100);
    EXPECT_EQ(light->location(), landed);
    // The anchor sits where the instrument went, 3 points off the mouse.
    EXPECT_EQ(QVDragState::dragAnchor(), landed);
    // Leaving the position's line: measured from the snapped place, the step goes the full way.
    setSnapToGrid(false);
    // The anchor is at y 100, so the step to 140 is 40 and the light reaches the mouse. Had the
    // anchor stayed at the mouse's 103, the step would be 37 and the light would stop at y 137,
    // falling further behind with each snap.
    light->mouseDragged(QPointF(170, 140), false, &view);
    EXPECT_EQ(light->location(), QPointF(170, 140));
}

TEST_F(QVLightEditingTest, MouseUpEndsACreationWithInitialValuesAndAsksForPositionsAfterAMove)
{
    struct Case {
        bool creating, dragged, expectPositions;
    };
    // The cases are a creation ended without a drag, a plain move, and a click that does neither.
    // Only the last must leave the request for position detection unset.
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        auto light = newLight("MOVER");
        // Emptying the pan value first means that a "0" found after mouseUp can only have been
        // filled in by the end of the creation.
        light->storeInfo(QString(), QVLight::PanKey);
        light->setIsCreating(c.creating);
        // The flag lives in the document's selection manager and would carry over from the case
        // before, so it is cleared before each gesture.
        selection().setAutodetectPositionsRequired(false);
        light->mouseDown(light->location(), &view);
        if (c.dragged)
            light->mouseDragged(light->location() + QPointF(5, 5), false, &view);
        light->mouseUp(light->location());
        EXPECT_FALSE(light->isCreating());
        EXPECT_EQ(light->infoForKey(QVLight::PanKey), c.creating ? QStringLiteral("0") : QString())
            << c.creating << c.dragged;
        EXPECT_EQ(selection().autodetectPositionsRequired(), c.expectPositions) << c.creating << c.dragged;
        // Releasing the mouse must bring the shared drag state back to 0, whether or not anything
        // was dragged.
        EXPECT_EQ(QVDragState::dragState(), 0);
    }
}

TEST_F(QVLightEditingTest, AccessoriesWithinTwoPointsAndOwnedDevicesMoveAlong)
{
    auto light = newLight("S26");
    light->setLocation(QPointF(200, 200));
    const QRectF box = light->bounds();
    // Sets an IRIS beside the light with the given distance between the light's right edge and the
    // accessory's left edge, level with the light's centre. A negative gap makes the boxes
    // overlap: -3 puts the left edge 3 points inside.
    auto placeAccessory = [&](double gap) {
        auto accessory = newLight("IRIS");
        const QRectF own = accessory->bounds();
        accessory->offsetLocationByX(box.right() + gap - own.left(), box.center().y() - own.center().y());
        return accessory;
    };
    auto overlapping = placeAccessory(-3);
    // Gaps of 1.5 and 2.5 lie on either side of the two-point limit.
    auto near = placeAccessory(1.5);
    auto far = placeAccessory(2.5);
    auto device = newLight("S26");
    // The device is far beyond the limit, so only its owner can bring it into the list.
    device->setLocation(QPointF(700, 700));
    device->setOwner(light.get());
    auto stranger = newLight("S26");
    // The stranger is just 5 points from the light but is neither an accessory nor owned, so
    // closeness alone must not take it along.
    stranger->setLocation(QPointF(205, 200));

    const auto nearby = light->nearbyAccessoriesAndOwnedDevices();
    ASSERT_TRUE(nearby);
    // The comparison includes the order: accessories come first, then the owned device.
    EXPECT_EQ(*nearby, (QList<std::shared_ptr<QVShape>>{overlapping, near, device}));

    // A selected accessory is left to the selection, so it moves once.
    select({light, near});
    // The list is gathered after the selection is made and before the move, and it stays in force
    // until the reset. A move in between carries the gathered shapes along.
    light->findNearbyAccessoriesAndOwnedDevices();
    // The checks below use these indexes: 0 overlapping, 1 near, 2 far, 3 device, 4 stranger.
    const QPointF before[] = {overlapping->location(), near->location(), far->location(), device->location(),
                              stranger->location()};
    selection().offsetSelectionByX(10, -4, nullptr);
    light->resetNearbyAccessoriesAndOwnedDevices();
    const QPointF step(10, -4);
    EXPECT_EQ(overlapping->location(), before[0] + step);
    // This accessory is both selected and near the light. Moving it on both accounts would shift
    // it by (20, -8) instead of (10, -4).
    EXPECT_EQ(near->location(), before[1] + step);
    EXPECT_EQ(far->location(), before[2]);
    EXPECT_EQ(device->location(), before[3] + step);
    EXPECT_EQ(stranger->location(), before[4]);
    // Once reset, a move takes nothing along.
    light->offsetLocationByX(5, 0);
    EXPECT_EQ(device->location(), before[3] + step);

    // An accessory and a grouped instrument keep no such list.
    EXPECT_FALSE(overlapping->nearbyAccessoriesAndOwnedDevices());
    // The stranger leaves the layer before it is grouped, so that it is held by the group alone
    // and not by both.
    layer()->removeObject(stranger);
    auto group = QVGroup::groupWithArray({stranger}, layer());
    layer()->addObject(group);
    EXPECT_FALSE(stranger->nearbyAccessoriesAndOwnedDevices());
}

TEST_F(QVLightEditingTest, InformationFieldsLeaveOutHiddenAndSingleOnlyKeys)
{
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
    light->addInfoTextFieldForKey(QStringLiteral("chan"));
    const QVDatabaseManager &database = *document->databaseManager();
    const QStringList fields = light->keyEntry()->lightInfoFields();
    QStringList shown, single;
    for (const QString &key : fields) {
        // Single-only keys are collected only if they are not hidden, so the list names exactly
        // the fields that must drop out of a multiple selection.
        if (!database.hiddenForLightInfoKey(key))
            shown << key;
        if (!database.hiddenForLightInfoKey(key) && database.singleForLightInfoKey(key))
            single << key;
    }
    // Without at least one hidden and one single-only field, the comparisons below would pass
    // without testing either rule.
    ASSERT_LT(shown.size(), fields.size()) << "the type needs a hidden field";
    ASSERT_FALSE(single.isEmpty()) << "the type needs a single-only field";

    for (const bool multiple : {false, true}) {
        QVSelectionProperties properties;
        light->addToInfoProperties(properties, multiple);
        QStringList keys;
        for (const auto &property : properties.properties())
            keys << property->key();
        QStringList expected = shown;
        if (multiple)
            for (const QString &key : single)
                expected.removeAll(key);
        // Keys are compared as a list, so the properties must also keep the order of the type's
        // own fields.
        EXPECT_EQ(keys, expected) << multiple;
        // The lookup runs in both passes, so "chan" has to be a field that is neither hidden nor
        // single-only.
        const auto chan = std::dynamic_pointer_cast<QVLightInfoProperty>(properties.propertyForKey("chan"));
        ASSERT_TRUE(chan);
        EXPECT_EQ(chan->object(), QVariant(QStringLiteral("12")));
        EXPECT_EQ(chan->textFieldStatus(), QVSelectionInfoProperty::Shown);
    }
}

TEST_F(QVLightEditingTest, TwoInstrumentsMergeIntoOneListMarkingDifferences)
{
    auto first = newLight("S26"), second = newLight("S26");
    first->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
    second->setInfo(QStringLiteral("14"), QStringLiteral("chan"));
    first->setInfo(QStringLiteral("7"), QStringLiteral("dim"));
    second->setInfo(QStringLiteral("7"), QStringLiteral("dim"));
    // Only the second light shows a "chan" label, which is what makes the merged label status
    // Mixed.
    second->addInfoTextFieldForKey(QStringLiteral("chan"));
    first->setLocation(QPointF(72, 144));
    first->setRotation(30);

    QVSelectionProperties properties;
    first->addToInfoProperties(properties, true);
    // The second call merges into the properties the first one made. The first light's "12" stays
    // as the value, and the differing "14" only sets the multiple mark, while the equal "dim"
    // values leave it clear.
    second->addToInfoProperties(properties, true);
    const auto chan = std::dynamic_pointer_cast<QVLightInfoProperty>(properties.propertyForKey("chan"));
    ASSERT_TRUE(chan);
    EXPECT_EQ(chan->object(), QVariant(QStringLiteral("12")));
    EXPECT_TRUE(chan->hasMultipleValues());
    EXPECT_EQ(chan->textFieldStatus(), QVSelectionInfoProperty::Mixed);
    EXPECT_FALSE(properties.propertyForKey("dim")->hasMultipleValues());

    QVSelectionProperties measures;
    first->addToInspectableProperties(measures, false);
    ASSERT_EQ(measures.count(), 3);
    // The inspector values are texts: 30 degrees reads "30.00", and the x location is formatted by
    // the world's ruler, not given as the raw 72.
    EXPECT_EQ(measures.propertyForKey("rotate")->object(), QVariant(QStringLiteral("30.00")));
    EXPECT_EQ(measures.propertyForKey("loc_x")->object(),
              QVariant(first->world()->stringFromX(first->location().x())));
}

TEST_F(QVLightEditingTest, PlacementsCopyFromOneInstrumentAndPasteOntoAnother)
{
    const QString chan = QStringLiteral("chan");
    auto source = newLight("S26");
    source->setLocation(QPointF(100, 100));
    source->setRotation(30);
    source->setInfo(QStringLiteral("12"), chan);
    source->addInfoTextFieldForKey(chan);
    const auto label = source->infoTextFields()->labelForKey(chan);
    ASSERT_TRUE(label);
    label->setAlignment(0);
    const QPointF centre = source->bounds().center();
    label->centerOnPoint(centre + QPointF(0, -18));
    // Placements are measured to the label's reference point, so the offsets expected below hold
    // only if that point really sits at the centre plus (0, -18).
    ASSERT_LT(QLineF(label->referencePoint(), centre + QPointF(0, -18)).length(), 0.001);

    const auto manager = QVInfoLocationManager::infoLocationManagerWithShape(*source);
    QPointF offset;
    // The offset is relative to the centre of the light's bounds. Rotation is recorded separately,
    // so the 30 degrees do not turn the stored (0, -18).
    ASSERT_TRUE(manager->pointForKey(chan, offset));
    EXPECT_NEAR(offset.x(), 0, 0.001);
    EXPECT_NEAR(offset.y(), -18, 0.001);
    EXPECT_EQ(manager->alignmentForKey(chan), 0u);
    EXPECT_DOUBLE_EQ(manager->rotation(), 30);

    auto target = newLight("S26");
    target->setLocation(QPointF(400, 300));
    target->setInfo(QStringLiteral("14"), chan);
    target->addInfoTextFieldForKey(chan);
    // The label lands 18 points from the target's own centre, showing that the offset is pasted
    // and not the source's absolute place.
    target->pasteInfoLocationsFrom(manager->store());
    const auto pasted = target->infoTextFields()->labelForKey(chan);
    ASSERT_TRUE(pasted);
    const QPointF expected = target->bounds().center() + QPointF(0, -18);
    EXPECT_LT(QLineF(pasted->referencePoint(), expected).length(), 0.001);
    EXPECT_EQ(pasted->alignment(), 0);

    // Defaults: the document's placements follow the source and place new labels there.
    source->copyDefaultFieldLocations();
    QPointF stored;
    ASSERT_TRUE(document->defaultInfoFields()->locationMgr()->pointForKey(chan, stored));
    EXPECT_NEAR(stored.y(), -18, 0.001);
}

TEST_F(QVLightEditingTest, TurningAnInstrumentTurnsItsAccessoriesUnlessThePreferenceKeepsThem)
{
    for (const bool keep : {false, true}) {
        UserDefaults::standard().setBool(keep, QVLight::DisableLightsMoveDevicesPreference);
        auto light = newLight("S26");
        light->setLocation(QPointF(200, 200));
        auto iris = newLight("IRIS");
        // Half the light's width from its location puts the iris at the edge of the symbol, near
        // enough to count as an accessory yet off the turning centre, so that a turn visibly moves
        // it.
        iris->setLocation(QPointF(200 + light->bounds().width() / 2, 200));
        const QPointF before = iris->location();
        ASSERT_TRUE(light->setObject(90.0, QVShape::RotateKey));
        // Turning about the light's location keeps the distance, and so does staying put. This
        // check holds for both settings, and the next one tells them apart.
        EXPECT_NEAR(QLineF(iris->location(), light->location()).length(), QLineF(before, light->location()).length(),
                    1e-9);
        if (keep)
            EXPECT_EQ(iris->location(), before);
        else
            EXPECT_GT(QLineF(iris->location(), before).length(), 1);
        // Both shapes go, so that the second pass does not find the first pass's iris at the same
        // place.
        layer()->removeObject(light);
        layer()->removeObject(iris);
    }
}
