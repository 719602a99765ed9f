// Guards an instrument's links: re-detecting its position after a move or a typed "hang" (kept
// by name or dropped by the preference, in one undo step with the name it writes), renumbering
// the positions it leaves and joins (at once, or queued once each), the name following its
// position, and the owner of a multi-part device by UUID or "hang#num", released on removal.
#include "InstrumentFixture.h"

#include "platform/UndoGuards.h"
#include "text/QVInfoTextFields.h"

namespace
{

// References and not copies: a copy made at start-up would depend on the role's own static strings
// being initialised before this file's.
const QString &kHang = QVLightRole::HangKey;
const QString &kNum = QVLightRole::UnitNumberKey;
const QString &kOwner = QVLightRole::OwnerKey;

class QVLightLinksTest : public InstrumentFixture
{
protected:
    // Preferences live in the shared defaults and not in the document, so a test that depends on
    // one sets it before the move it is about.
    void setPreference(const QString &key, bool value) { UserDefaults::standard().setBool(value, key); }
};

} // namespace

TEST_F(QVLightLinksTest, DraggedOffItsPositionTheLinkStaysByNameOrGoesInOneStep)
{
    for (const bool preserve : {true, false}) {
        setPreference(QVLightRole::PreserveLinkByNamePreference, preserve);
        auto pipe = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
        auto dragged = lightOn(pipe.get(), QPointF(300, 100));
        auto stays = lightOn(pipe.get(), QPointF(100, 100));
        // Numbers run from high x to low: the instrument at 300 becomes 1 and the one at 100
        // becomes 2.
        pipe->autoNumber();
        ASSERT_EQ(stays->infoForKey(kNum), QStringLiteral("2"));
        // Settling separates the setup from what follows, so the one undo below takes back the
        // move and not the hanging or the numbering.
        settle();

        // At y 500 the instrument is 400 away from the pipe, so its location meets no position and
        // only the preference decides about the link.
        dragged->setLocation(QPointF(300, 500));
        dragged->autoDetectPositionAndNumber(true, false, false);
        if (preserve) {
            EXPECT_EQ(dragged->position(), pipe.get());
            EXPECT_EQ(dragged->infoForKey(kHang), QStringLiteral("A"));
            // The dragged instrument still counts as the pipe's first, so the other one keeps 2.
            EXPECT_EQ(stays->infoForKey(kNum), QStringLiteral("2"));
        } else {
            EXPECT_EQ(dragged->position(), nullptr);
            EXPECT_EQ(dragged->infoForKey(kHang), QStringLiteral(""));
            EXPECT_EQ(stays->infoForKey(kNum), QStringLiteral("1")) << "the old position renumbers";
            // The loop has to run idle before undoing, so that the move, the dropped link, the
            // emptied name and the renumbering are closed as one step.
            RunLoop::runUntilIdle();
            ASSERT_TRUE(undo()->undo());
            EXPECT_EQ(dragged->position(), pipe.get());
            EXPECT_EQ(dragged->infoForKey(kHang), QStringLiteral("A"));
            EXPECT_EQ(dragged->location(), QPointF(300, 100));
            EXPECT_EQ(stays->infoForKey(kNum), QStringLiteral("2"));
        }
        // The loop walks a copy of the list, because removeObject() changes the layer's own list
        // on each turn.
        for (const auto &object : QVShapeList(layer()->objects()))
            layer()->removeObject(object);
        // The next pass makes another position named "A", so the old one must be gone before names
        // are looked up again.
        settle();
    }
}

TEST_F(QVLightLinksTest, ATypedNameLinksThePositionOfThatNameOrKeepsTheText)
{
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    struct Case {
        QPointF at;
        const char *typed;
        QVPosition *linked;
        const char *hang;
    };
    const Case cases[] = {
        {{200, 500}, "B", b.get(), "B"},             // meets nothing: found by name elsewhere
        {{200, 100}, "B", b.get(), "B"},             // lies on A: the name wins
        {{200, 500}, "Nowhere", nullptr, "Nowhere"}, // no such position
    };
    for (const Case &c : cases) {
        auto light = lightOn(nullptr, c.at);
        // Typing the name is enough to link; no detection is asked for. In the last case the text
        // stays although there is no link, so "hang" and position() can disagree.
        light->setInfo(QLatin1String(c.typed), kHang);
        EXPECT_EQ(light->position(), c.linked) << c.typed;
        EXPECT_EQ(light->infoForKey(kHang), QLatin1String(c.hang)) << c.typed;
        if (c.linked) {
            EXPECT_EQ(light->infoForKey(kNum), QStringLiteral("1")) << "numbered by its new position";
        }
        // B has to be empty again for the next case, as the expected number 1 holds only for the
        // sole instrument on it.
        layer()->removeObject(light);
    }
}

TEST_F(QVLightLinksTest, MovingOntoAnotherPositionRenumbersBothAtOnceOrQueuedOnce)
{
    // The flag becomes the second argument of the detection: false renumbers within the call, true
    // puts the positions in the layer's queue. Both ways must end with the same numbers.
    for (const bool cache : {false, true}) {
        auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
        auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
        auto moved = lightOn(a.get(), QPointF(300, 100));
        auto second = lightOn(a.get(), QPointF(200, 100));
        auto onA = lightOn(a.get(), QPointF(100, 100));
        auto onB = lightOn(b.get(), QPointF(100, 300));
        // The starting numbers follow the x order, 1 to 3 on A and 1 on B, so each later change of
        // a number comes from the moves.
        moved->setInfo(QStringLiteral("1"), kNum);
        second->setInfo(QStringLiteral("2"), kNum);
        onA->setInfo(QStringLiteral("3"), kNum);
        onB->setInfo(QStringLiteral("1"), kNum);
        settle();

        // Both instruments go straight down and keep their x. B then holds x 300, 200 and 100,
        // numbered 1, 2, 3, and A keeps only one. The movers' numbers stay the same, so the change
        // shows on onB (1 to 3) and onA (3 to 1).
        moved->setLocation(QPointF(300, 300));
        moved->autoDetectPositionAndNumber(true, cache, false);
        second->setLocation(QPointF(200, 300));
        second->autoDetectPositionAndNumber(true, cache, false);
        EXPECT_EQ(moved->position(), b.get());
        EXPECT_EQ(moved->infoForKey(kHang), QStringLiteral("B"));
        EXPECT_TRUE(moved->infoTextFields()->hasFieldForKey(kNum)) << "B numbers";
        if (cache) {
            // While the positions are queued, the instruments that did not move still show their
            // old numbers.
            EXPECT_EQ(onB->infoForKey(kNum), QStringLiteral("1"));
            EXPECT_EQ(onA->infoForKey(kNum), QStringLiteral("3"));
            // The dereference on the next line needs a list to be there; without queued positions
            // there is none.
            ASSERT_TRUE(layer()->positionstoupdate());
            // Two moves asked for the same two positions, yet each is listed once, the joined one
            // before the one left.
            EXPECT_EQ(*layer()->positionstoupdate(), (QVShapeList{b, a}));
            document->layerManager()->updatePositions();
        }
        EXPECT_EQ(moved->infoForKey(kNum), QStringLiteral("1"));
        EXPECT_EQ(second->infoForKey(kNum), QStringLiteral("2"));
        EXPECT_EQ(onB->infoForKey(kNum), QStringLiteral("3"));
        EXPECT_EQ(onA->infoForKey(kNum), QStringLiteral("1"));
        // Nothing was queued in the direct pass, and in the other updatePositions() has used the
        // queue up.
        EXPECT_FALSE(layer()->positionstoupdate());

        // Undone, the instrument hangs on A by link and name again.
        RunLoop::runUntilIdle();
        // The loop did not run between the two moves, so one undo takes back both, along with the
        // renumbering of the instruments that stayed.
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(moved->position(), a.get());
        EXPECT_EQ(moved->infoForKey(kHang), QStringLiteral("A"));
        EXPECT_EQ(second->infoForKey(kHang), QStringLiteral("A"));
        EXPECT_EQ(onA->infoForKey(kNum), QStringLiteral("3"));
        for (const auto &object : QVShapeList(layer()->objects()))
            layer()->removeObject(object);
        settle();
    }
}

TEST_F(QVLightLinksTest, WithoutNumberLabelsMovingAddsNone)
{
    setPreference(QVPosition::NoNumberLabelPreference, true);
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    auto light = lightOn(nullptr, QPointF(100, 500));
    // The move goes from y 500 onto B at y 300. The link must still be made; the preference holds
    // back only the number label that a numbering position otherwise adds.
    light->setLocation(QPointF(100, 300));
    light->autoDetectPositionAndNumber(true, true, false);
    EXPECT_EQ(light->position(), b.get());
    EXPECT_FALSE(light->infoTextFields()->hasFieldForKey(kNum));
}

TEST_F(QVLightLinksTest, ARenamedPositionRenamesOnlyItsOwnInstruments)
{
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    // Linked by name while lying elsewhere, so that hanging by location would miss it.
    auto onA = lightOn(a.get(), QPointF(100, 600));
    auto onB = lightOn(b.get(), QPointF(100, 300));
    a->setInfoObject(QStringLiteral("Alpha"), QVPosition::NameKey);
    // updatePosition() passes the new name on to the instruments linked to A, and B's instrument
    // must not be touched by it.
    layer()->updatePosition(a.get());
    EXPECT_EQ(onA->infoForKey(kHang), QStringLiteral("Alpha"));
    EXPECT_EQ(onB->infoForKey(kHang), QStringLiteral("B"));
}

TEST_F(QVLightLinksTest, OwnersResolveByUUIDOrPositionAndNumber)
{
    // The name has a space and a digit of its own, so "Pipe 1#3" also shows that the unit number
    // is what follows the "#".
    auto pipe = newPosition(QStringLiteral("Pipe 1"), QPointF(0, 100), QPointF(400, 100), "");
    auto owner = lightOn(pipe.get(), QPointF(100, 100), "MOVER");
    owner->setInfo(QStringLiteral("3"), kNum);
    EXPECT_EQ(owner->owner(), owner.get()) << "a device-table type owns itself";
    EXPECT_EQ(owner->UIDForOwner(), QStringLiteral("Pipe 1#3"));
    EXPECT_TRUE(owner->matchesAnyID(QStringLiteral("Pipe 1#3")));
    EXPECT_TRUE(owner->matchesAnyID(owner->uuidString()));
    // An ID that is null matches no instrument, so a missing owner value cannot pick one by
    // accident.
    EXPECT_FALSE(owner->matchesAnyID(QString()));

    auto part = lightOn(nullptr, QPointF(100, 140));
    EXPECT_EQ(part->owner(), nullptr) << "no device table, no owner";
    EXPECT_EQ(part->UIDForOwner(), part->uuidString()) << "no unit number";
    // There is no number 9 on the pipe. The text is kept as typed and only the link is missing.
    part->setInfo(QStringLiteral("Pipe 1#9"), kOwner);
    EXPECT_EQ(part->owner(), nullptr);
    EXPECT_EQ(part->storedInfoForKey(kOwner), QStringLiteral("Pipe 1#9"));

    // Once found, the typed form is replaced by the owner's UUID, so the stored value no longer
    // depends on the owner's position or number.
    part->setInfo(QStringLiteral("Pipe 1#3"), kOwner);
    EXPECT_EQ(part->owner(), owner.get());
    EXPECT_EQ(part->storedInfoForKey(kOwner), owner->uuidString());

    // The linked owner answers for its UUID even where the layer would not find it.
    document->layerManager()->addNewLayer();
    QVLayer *elsewhere = document->layerManager()->layers().last().get();
    ASSERT_NE(elsewhere, layer());
    // Leaving the layer releases the part, so the stored UUID and the link are put back separately
    // below. connectOwner() must then keep the link it finds.
    layer()->removeObject(owner);
    elsewhere->addObject(owner);
    part->storeInfo(owner->uuidString(), kOwner);
    part->setOwner(owner.get());
    part->connectOwner();
    EXPECT_EQ(part->owner(), owner.get());
}

TEST_F(QVLightLinksTest, RemovingAnOwnerReleasesItsPartsOutsideGroupOperations)
{
    for (const bool grouping : {true, false}) {
        auto owner = lightOn(nullptr, QPointF(100, 100), "MOVER");
        auto part = lightOn(nullptr, QPointF(100, 140));
        part->setInfo(owner->uuidString(), kOwner);
        ASSERT_EQ(part->owner(), owner.get());
        {
            // The optional lets the guard exist in one pass only, and the inner block ends it
            // after the removal and before the checks.
            std::optional<GroupOperation<QVLayer>> operation;
            if (grouping)
                operation.emplace(layer());
            layer()->removeObject(owner);
        }
        EXPECT_EQ(part->storedInfoForKey(kOwner), grouping ? owner->uuidString() : QStringLiteral(""));
        // The local pointer keeps the removed owner alive, so the link that stays in the grouping
        // pass still points to an object.
        EXPECT_EQ(part->owner(), grouping ? owner.get() : nullptr);
        layer()->removeObject(part);
    }
}
