// Guards focus records and sharing by purpose: the focus clipboard and its offset by the
// inspector, copying and pasting a focus as texts or as an offset from the hanging point (mirrored
// on request), focus points handing their focus to the instruments of their purpose (first line
// of a use, never to another focus point, undone with the focus point's own focus), and the
// relative focus and empty owner of duplicates.
#include "MovingLightFixture.h"

#include "document/QVDocumentViewSettingsManager.h"
#include "inspector/QVInspector.h"
#include "platform/UndoGuards.h"
#include "shapes/QVGroup.h"

namespace
{

const QString &kUse = QVLight::UseKey;

class QVLightFocusSharingTest : public MovingLightFixture
{
protected:
    void SetUp() override
    {
        MovingLightFixture::SetUp();
        // In these tests autoUpdateFocusInfo lifts a focus point whose focus was at height 0 to
        // this plane, which is where the 36 in the expected points comes from.
        document->viewSettings()->setBeamPlane(36);
    }

    // Makes an instrument focused straight below itself at height 0, so every light starts with a
    // focus that is recognisably its own. The use is stored with storeInfo because setInfo on that
    // key makes instruments take over the focus of their purpose, which would disturb the starting
    // points.
    std::shared_ptr<QVLight> lightAt(const char *type, const QPointF &at, const char *use)
    {
        auto light = newLight(type);
        light->setLocation(at);
        light->setFocusPoint3d(QVPoint3d(at.x(), at.y(), 0));
        light->storeInfo(QLatin1String(use), kUse);
        return light;
    }

    static void setPreference(const char *key, bool value)
    {
        UserDefaults::standard().setBool(value, QLatin1String(key));
    }
};

} // namespace

TEST_F(QVLightFocusSharingTest, TheClipboardStartsEmptyMovesByTheInspectorAndGoesAtRelease)
{
    const QVFocusInfo empty = QVFocusInfo::focusInfo();
    // The texts must be null and not merely empty, since a null text marks a coordinate that was
    // never set.
    EXPECT_TRUE(empty.focusX().isNull() && empty.focusY().isNull() && empty.focusZ().isNull());
    EXPECT_TRUE(empty.use().isNull());
    EXPECT_EQ(empty.deltaX(), 0);
    EXPECT_EQ(empty.deltaZ(), 0);

    struct Case {
        double direction;
        double dx, dy;
    };
    // Each ruler unit reads and writes the texts with the same factor, the plot's world space too.
    for (const QString &units : {QVDocumentWorldSpace::kScaleFeet, QVDocumentWorldSpace::kScaleMeters,
                                 QVDocumentWorldSpace::kInches, QVDocumentWorldSpace::kCentimeters}) {
        QVDocumentWorldSpace world;
        world.setRulerUnits(units);
        for (const bool byWorld : {false, true}) {
            // The direction is a bearing from the positive y axis toward positive x, so a distance
            // of 12 gives +12 in x at 90, +12 in y at 0 and -12 in y at 180.
            for (const Case &c : {Case{90, 12, 0}, Case{0, 0, 12}, Case{180, 0, -12}}) {
                // The distance and direction are not arguments: offsetUsingInspector reads them
                // from the user defaults under "dist" and "dir".
                UserDefaults::standard().setObject(12, QStringLiteral("dist"));
                UserDefaults::standard().setObject(c.direction, QStringLiteral("dir"));
                QVFocusInfo info;
                info.setFocusX(QVDocumentWorldSpace::rulerStringFromFloat(144, false, 0, units));
                info.setFocusY(QVDocumentWorldSpace::rulerStringFromFloat(72, false, 0, units));
                info.setFocusZ(QStringLiteral("3\""));
                info.setDeltaX(5);
                // One overload takes the unit from the world and the other directly, and both must
                // give the same texts. At direction 180, for example, y goes from the text for 72
                // to the text for 60 while x stays at 144.
                byWorld ? info.offsetUsingInspector(world) : info.offsetUsingInspector(units);
                const std::string what =
                    units.toStdString() + (byWorld ? " world " : " ") + std::to_string(int(c.direction));
                EXPECT_EQ(info.focusX(),
                          QVDocumentWorldSpace::rulerStringFromFloat(144 + c.dx, false, 0, units))
                    << what;
                EXPECT_EQ(info.focusY(),
                          QVDocumentWorldSpace::rulerStringFromFloat(72 + c.dy, false, 0, units))
                    << what;
                // The offset moves only the x and y texts. The height and the stored deltas pass
                // through unchanged.
                EXPECT_EQ(info.focusZ(), QStringLiteral("3\""));
                EXPECT_EQ(info.deltaX(), 5);
            }
        }
    }

    QVFocusInfo::initSharedFocusInfo();
    ASSERT_NE(QVFocusInfo::sharedFocusInfo(), nullptr);
    QVFocusInfo::releaseSharedFocusInfo();
    EXPECT_EQ(QVFocusInfo::sharedFocusInfo(), nullptr);
}

TEST_F(QVLightFocusSharingTest, AFocusPastesAsTextsOrAsAnOffsetMirroredAsAsked)
{
    // Multiples of a scale foot, which the focus texts show exactly.
    auto source = lightAt("S26", QPointF(108, 108), "wash");
    source->setFocusPoint3d(QVPoint3d(144, 180, 36));
    QVFocusInfo copied;
    source->copyFocusInfoTo(copied);
    EXPECT_EQ(copied.focusX(), source->infoForKey(QVLight::FocusXKey));
    EXPECT_EQ(copied.use(), QStringLiteral("wash"));
    // Deltas are measured from the hanging point, which has a height of its own, and not from the
    // flat location on the plan.
    const QVPoint3d hanging = source->locationForBeam3d();
    EXPECT_EQ(copied.deltaX(), 144 - hanging.x());
    EXPECT_EQ(copied.deltaY(), 180 - hanging.y());
    EXPECT_EQ(copied.deltaZ(), 36 - hanging.z());

    // The same point, undoably.
    auto target = lightAt("S26", QPointF(396, 396), "");
    // Settling first keeps the setup out of the group below, so a single undo takes back the paste
    // and leaves the target with its starting focus at (396, 396, 0).
    settle();
    {
        UndoGroup group(undo());
        target->setFocusInfoWith(copied);
    }
    expectNear(target->focusForBeam3d(), QVPoint3d(144, 180, 36), 1e-3, "pasted point");
    ASSERT_TRUE(undo()->undo());
    expectNear(target->focusForBeam3d(), QVPoint3d(396, 396, 0), 1e-3, "undone");

    // The same offset from the target's own hanging point.
    struct Case {
        int how;
        double x, y;
    };
    // Mirroring applies to x and y only. The height is the target's own hanging height plus the
    // copied difference in all four cases.
    const double z = target->locationForBeam3d().z() + copied.deltaZ();
    // The copied offset is 36 in x and 72 in y, applied from (396, 396). A value of 1 negates x,
    // giving 396 - 36 = 360, a value of 2 negates y, giving 396 - 72 = 324, and 3 negates both.
    for (const Case &c : {Case{0, 432, 468}, Case{1, 360, 468}, Case{2, 432, 324}, Case{3, 360, 324}}) {
        target->setFocusDeltaWith(copied, c.how);
        expectNear(target->focusForBeam3d(), QVPoint3d(c.x, c.y, z), 1e-3, "offset");
    }

    // A record travels through a group as its map form; an instrument without a focus leaves
    // the record alone.
    QVariantMap map;
    source->copyFocusInfoTo(map);
    EXPECT_EQ(QVFocusInfo::focusInfoWithMap(map).toMap(), copied.toMap());
    auto accessory = newLight("ACC");
    ASSERT_TRUE(accessory->infoForKey(QVLight::FocusXKey).isNull());
    // Starting from a filled record makes a wrongly written or cleared field show up, which an
    // empty record would hide.
    QVFocusInfo untouched = copied;
    accessory->copyFocusInfoTo(untouched);
    EXPECT_EQ(untouched.toMap(), copied.toMap());
}

TEST_F(QVLightFocusSharingTest, AMovedFocusPointRefocusesItsPurposeAndUndoesWithIt)
{
    auto point = lightAt("FP", QPointF(108, 108), "wash");
    // The use has two lines and only the first, "wash", decides the purpose.
    auto twoLines = lightAt("S26", QPointF(300, 300), "wash\nstage left");
    auto other = lightAt("S26", QPointF(500, 500), "special");
    // This one shares the purpose but is a focus point itself, so its focus must stay its own.
    auto otherPoint = lightAt("FP", QPointF(700, 700), "wash");
    // An empty use must not match any purpose.
    auto noUse = lightAt("S26", QPointF(900, 900), "");
    const QVPoint3d before = twoLines->focusForBeam3d();
    settle();
    {
        UndoGroup group(undo());
        // The move and the sharing go into one group, so that one undo restores the location, the
        // point's own focus and the focus of the lights that followed it.
        point->offsetLocationByX(36, 0);
        point->autoUpdateFocusInfo();
    }
    expectNear(point->focusForBeam3d(), QVPoint3d(144, 108, 36), 1e-3, "own focus at the beam plane");
    expectNear(twoLines->focusForBeam3d(), QVPoint3d(144, 108, 36), 1e-3, "first line of its use");
    // A tolerance of 0 is used for these three because nothing may have rewritten their focus, not
    // even with a rounded copy of the same value.
    expectNear(other->focusForBeam3d(), QVPoint3d(500, 500, 0), 0, "another purpose");
    expectNear(otherPoint->focusForBeam3d(), QVPoint3d(700, 700, 0), 0, "another focus point");
    expectNear(noUse->focusForBeam3d(), QVPoint3d(900, 900, 0), 0, "no purpose");

    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(point->location(), QPointF(108, 108));
    expectNear(point->focusForBeam3d(), QVPoint3d(108, 108, 0), 0, "its own focus undone");
    expectNear(twoLines->focusForBeam3d(), before, 1e-3, "theirs undone");
    ASSERT_TRUE(undo()->redo());
    expectNear(point->focusForBeam3d(), QVPoint3d(144, 108, 36), 1e-3, "redone");
}

TEST_F(QVLightFocusSharingTest, DisablingAutoFocusStopsTheDragShareButNotTheCommand)
{
    setPreference("disable_auto_focus", true);
    auto point = lightAt("FP", QPointF(108, 108), "wash");
    // A height of 24 differs from the beam plane's 36, so the result shows which of the two was
    // used.
    point->setFocusPoint3d(QVPoint3d(108, 108, 24));
    auto light = lightAt("S26", QPointF(300, 300), "wash");
    point->offsetLocationByX(36, 0);
    point->autoUpdateFocusInfo();
    // The point now stands at x 144, yet with the preference set the light keeps its starting
    // focus.
    expectNear(light->focusForBeam3d(), QVPoint3d(300, 300, 0), 0, "drag");
    settle();
    {
        UndoGroup group(undo());
        // The explicit command shares the focus despite the preference, and first brings the
        // point's own focus to its new location.
        point->updateFocusLinkedToUse();
    }
    expectNear(point->focusForBeam3d(), QVPoint3d(144, 108, 24), 1e-3, "own height kept");
    expectNear(light->focusForBeam3d(), QVPoint3d(144, 108, 24), 1e-3, "command");
    ASSERT_TRUE(undo()->undo());
    // The move was made before settling, so undo does not take it back. The own focus returns to x
    // 108, where it had stayed during the drag.
    expectNear(point->focusForBeam3d(), QVPoint3d(108, 108, 24), 1e-3, "own focus undone");
    expectNear(light->focusForBeam3d(), QVPoint3d(300, 300, 0), 1e-3, "theirs undone");
}

TEST_F(QVLightFocusSharingTest, ANewUseTakesTheFocusOfItsFocusPoint)
{
    auto point = lightAt("FP", QPointF(108, 108), "wash");
    point->setFocusPoint3d(QVPoint3d(108, 108, 36));
    auto light = lightAt("S26", QPointF(300, 300), "");
    // Here setInfo is used on purpose, because entering a use this way is what makes the light
    // look for its focus point.
    light->setInfo(QStringLiteral("wash"), kUse);
    expectNear(light->focusForBeam3d(), QVPoint3d(108, 108, 36), 1e-3, "joined the purpose");
    // A focus point's new use hands its focus on.
    auto late = lightAt("S26", QPointF(500, 500), "key");
    // The handover also works from the other side: the light already has the use, and the point
    // joins it later.
    point->setInfo(QStringLiteral("key"), kUse);
    expectNear(late->focusForBeam3d(), QVPoint3d(108, 108, 36), 1e-3, "new purpose of the point");
}

TEST_F(QVLightFocusSharingTest, DuplicatesLoseTheOwnerAndKeepTheRelativeFocusWhenAsked)
{
    QVFocusInfo::initSharedFocusInfo();
    for (const bool relative : {false, true}) {
        setPreference("duplicate_uses_relative_focus", relative);
        auto source = lightAt("MOVER", QPointF(108, 108), "");
        source->setFocusPoint3d(QVPoint3d(120, 150, 0));
        source->storeInfo(QStringLiteral("some-owner"), QVLightRole::OwnerKey);
        // The source is notified before it is copied, and the copy only after it has been added
        // and moved, so that the relative focus can take the final location into account.
        source->willBeDuplicated();
        auto copy = std::static_pointer_cast<QVLight>(source->copy());
        layer()->addObject(copy);
        copy->offsetLocationByX(200, 0);
        copy->wasDuplicated();
        // The owner must end up empty in both modes, or the duplicate would still count as a
        // device of the source's owner.
        EXPECT_EQ(copy->storedInfoForKey(QVLightRole::OwnerKey), QStringLiteral("")) << relative;
        // The source's focus lies 12 to the right of it. Moved by 200, a relative copy aims at 120
        // + 200 = 320, while an absolute one still aims at 120.
        expectNear(copy->focusForBeam3d(), relative ? QVPoint3d(320, 150, 0) : QVPoint3d(120, 150, 0), 1e-3,
                   relative ? "relative" : "absolute");
    }
}
