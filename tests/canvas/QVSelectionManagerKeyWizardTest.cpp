// Guards what ties the selection to the instrument key: a chosen type changing the selected
// instruments as one step, or (for an accessory type the user adds) one accessory beside each,
// grouped unless turned off, with the window flag set before the question shows; gobo and iris
// accessories taking the built-in type into a key that has none, an instrument without a gobo
// getting none, one announcement; an outline handed to the key wizard only when its numbers are
// valid, the selection unchanged; and a device connected from the canvas, announced once.
#include "ClipboardStandIns.h"
#include "SelectionAnnouncements.h"

#include "canvas/QVView.h"
#include "database/QVKeyEntry.h"
#include "platform/ScriptedDialogs.h"
#include "shapes/QVGroup.h"
#include "shapes/QVPathShape.h"

#include <limits>

namespace
{

// The tests here run against scripted dialogs instead of real ones, and against a key that already
// holds the accessory type TOPHAT. A test places instruments, selects them, calls a command on the
// selection manager, and then compares instrument types, groups, undo state and announcements.
// Answers to alerts are queued before the command that asks, because the alert runs inside that
// command. Where a test needs another dialog object or another document, it makes its own and
// leaves the fixture's in place.
class KeyWizardTest : public PasteFixture
{
protected:
    void SetUp() override
    {
        PasteFixture::SetUp();
        Dialogs::setShared(&dialogs);
        tophat = addType("misc", "TOPHAT", {{"acc_loc", "tb"}});
    }
    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        Dialogs::setShared(nullptr);
        PasteFixture::TearDown();
    }

    // The group an instrument was put into with its accessory, or none.
    static QVGroup *groupOf(const std::shared_ptr<QVLight> &light)
    {
        // The cast gives null both for an instrument without a container and for one lying
        // directly in a layer, so null reads as "not grouped".
        return dynamic_cast<QVGroup *>(light->container());
    }
    qsizetype lightsOfType(const QString &keyID) const
    {
        QVShapeList lights;
        // The list has to reach into groups: the grouped case below expects two accessories to be
        // counted although both lie inside a group.
        QVLayer::addLightsToList(lights, layer()->objects(), QString(), false, 2);
        return std::count_if(lights.cbegin(), lights.cend(), [&](const QVShapeRef &light) {
            // The unchecked cast relies on addLightsToList putting nothing but instruments into
            // the list.
            return static_cast<const QVLight &>(*light).keyID() == keyID;
        });
    }

    ScriptedDialogs dialogs;
    QVKeyEntryPtr tophat;
};

// Records what the key wizard is handed.
class KeyWizardDocument : public QVDocument
{
public:
    void pathToKeyWizardWithXMLObject(const ZQXMLObject &pathShape) override
    {
        // The XML is kept as text because the argument is a reference that need not outlive the
        // call; the test parses the text again later.
        received.append(pathShape.stringWithDocType(std::nullopt));
    }
    QStringList received;
};

} // namespace

TEST_F(KeyWizardTest, AnOrdinaryTypeChangesTheSelectedInstrumentsAsOneStep)
{
    auto a = newLight("S26"), b = newLight("S26");
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 100), QPointF(400, 100));
    const QVKeyEntryPtr zoom = key->entryWithKeyID(QStringLiteral("Z"));

    // Nothing an instrument: the choice goes ahead and nothing changes.
    select({pipe});
    settle();
    // TOPHAT raises a question once instruments are selected, so passing it with just a pipe
    // selected shows that the question depends on the selection as well as on the type.
    EXPECT_TRUE(selection().selectedKeyIDChanged(*tophat));
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    EXPECT_FALSE(undo()->canUndo());

    select({a, b});
    settle();
    EXPECT_TRUE(selection().selectedKeyIDChanged(*zoom));
    EXPECT_EQ(a->keyID(), QStringLiteral("Z"));
    EXPECT_EQ(b->keyID(), QStringLiteral("Z"));
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    // One undo has to restore both instruments. The check that nothing is left to undo then rules
    // out a step for each of them.
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(a->keyID(), QStringLiteral("S26"));
    EXPECT_EQ(b->keyID(), QStringLiteral("S26"));
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(KeyWizardTest, AnAccessoryTypeIsAddedBesideEachOrChangesTheType)
{
    struct Case {
        int button; // 0 Add, 1 Change
        bool separate;
    };
    for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}}) {
        // The preference turns grouping off, so true here means the accessory stays ungrouped,
        // which is why c.separate is passed on without being inverted.
        UserDefaults::standard().setBool(c.separate, QVSelectionManager::DisableGroupGoboIrisPreference);
        auto a = newLight("S26"), b = newLight("S26");
        key->selectEntryWithKeyID(QStringLiteral("TOPHAT"));
        select({a, b});
        settle();
        // The later checks compare against this count, so a round does not depend on what earlier
        // rounds left on the layer.
        const qsizetype hats = lightsOfType(QStringLiteral("TOPHAT"));
        // The answer must be waiting before the call, since selectedKeyIDChanged runs the alert
        // before it returns.
        dialogs.answerAlert(c.button);
        const bool answer = selection().selectedKeyIDChanged(*tophat);
        ASSERT_EQ(dialogs.alerts().size(), 1);
        EXPECT_EQ(dialogs.alerts().first().messageText, QStringLiteral("Replace symbol or add accessory?"));
        EXPECT_TRUE(document->ignoreNextWindowDelegateNotification());
        // The command leaves the flag set, so it is lowered by hand; otherwise the next round
        // would pass on the value left from this one.
        document->setIgnoreNextWindowDelegateNotification(false);
        // Assigning a new object drops the recorded alerts, so the size check expects 1 in every
        // round. The address stays the same, and the pointer given to setShared remains valid.
        dialogs = ScriptedDialogs();
        if (c.button == 0) {
            // Add answers false and the instruments keep S26, while two accessories appear. Change
            // answers true, and the instruments already have the new type when the call returns.
            EXPECT_FALSE(answer);
            EXPECT_EQ(lightsOfType(QStringLiteral("TOPHAT")) - hats, 2);
            EXPECT_EQ(a->keyID(), QStringLiteral("S26"));
            EXPECT_EQ(groupOf(a) == nullptr, c.separate);
            EXPECT_EQ(groupOf(b) == nullptr, c.separate);
            if (!c.separate) {
                // Two selected instruments must end in two groups, not share one.
                EXPECT_NE(groupOf(a), groupOf(b));
            }
        } else {
            EXPECT_TRUE(answer);
            // The difference is 2 here as well, but now it comes from a and b themselves having
            // become TOPHAT, with no new object beside them.
            EXPECT_EQ(lightsOfType(QStringLiteral("TOPHAT")) - hats, 2);
            EXPECT_EQ(a->keyID(), QStringLiteral("TOPHAT"));
            EXPECT_EQ(groupOf(a), nullptr);
        }
        // Either way one step takes it all back.
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(lightsOfType(QStringLiteral("TOPHAT")), hats);
        EXPECT_EQ(groupOf(a), nullptr);
        EXPECT_EQ(a->keyID(), QStringLiteral("S26"));
    }
}

TEST_F(KeyWizardTest, TheWindowFlagIsSetBeforeTheQuestionShows)
{
    // Reading the flag after the command returns could not tell whether it was raised before or
    // after the alert, so this class samples it at the moment the alert is run.
    class Watching : public ScriptedDialogs
    {
    public:
        explicit Watching(const QVDocument &document) : _document(document) {}
        AlertResponse runAlert(const Alert &alert, QObject *window) override
        {
            flagWhenAsked = _document.ignoreNextWindowDelegateNotification();
            // Passing the call on keeps the queued answer working, so the command finishes as it
            // would with the fixture's own dialogs.
            return ScriptedDialogs::runAlert(alert, window);
        }
        bool flagWhenAsked = false;

    private:
        const QVDocument &_document;
    } watching(*document);
    Dialogs::setShared(&watching);
    select({newLight("S26")});
    watching.answerAlert(1);
    selection().selectedKeyIDChanged(*tophat);
    EXPECT_TRUE(watching.flagWhenAsked);
    // The fixture's dialogs go back in before watching leaves scope, because TearDown runs after
    // that and the shared pointer would meanwhile refer to a destroyed object.
    Dialogs::setShared(&dialogs);
}

TEST_F(KeyWizardTest, GoboAndIrisTakeTheBuiltInTypeIntoAKeyWithout)
{
    auto plain = newLight("S26");
    auto patterned = newLight("S26");
    patterned->setInfo(QStringLiteral("Stars"), QStringLiteral("gobo"));
    // Both types must be missing at the start, or finding them later would not show that the
    // command brought them in.
    ASSERT_EQ(key->entryWithKeyID(QStringLiteral("GOBO")), nullptr);
    ASSERT_EQ(key->entryWithKeyID(QStringLiteral("IRIS")), nullptr);

    select({plain});
    settle();
    EXPECT_EQ(selectionAnnouncements([&] { selection().addSymbolToLights(1); }), 1);
    // Adding a type replaces the document's key.
    EXPECT_NE(document->key()->entryWithKeyID(QStringLiteral("GOBO")), nullptr);
    // The type enters the key although no accessory is made: plain has no gobo entry, so nothing
    // is placed beside it and it gets no group.
    EXPECT_EQ(lightsOfType(QStringLiteral("GOBO")), 0);
    EXPECT_EQ(groupOf(plain), nullptr);

    select({plain, patterned});
    settle();
    EXPECT_EQ(selectionAnnouncements([&] { selection().addSymbolToLights(1); }), 1);
    // Two instruments are selected but one has a gobo, so the count goes from 0 to 1 and just
    // patterned is grouped.
    EXPECT_EQ(lightsOfType(QStringLiteral("GOBO")), 1);
    ASSERT_NE(groupOf(patterned), nullptr);
    EXPECT_EQ(groupOf(patterned)->objects().size(), 2);
    // The instruments stay selected inside their new groups.
    EXPECT_EQ(selection().selection(), QList<std::shared_ptr<QVShape>>({plain, patterned}));

    EXPECT_EQ(selectionAnnouncements([&] { selection().addSymbolToLights(2); }), 1);
    EXPECT_NE(document->key()->entryWithKeyID(QStringLiteral("IRIS")), nullptr);
    // An iris does not depend on the instrument's info, so plain gets one too and the count is 2.
    EXPECT_EQ(lightsOfType(QStringLiteral("IRIS")), 2);
    // The grouped instrument's iris joins its group rather than making another.
    EXPECT_EQ(groupOf(patterned)->objects().size(), 3);
    EXPECT_NE(groupOf(plain), nullptr);
}

TEST_F(KeyWizardTest, OnlyAValidOutlineReachesTheKeyWizard)
{
    KeyWizardDocument plot;
    plot.setKey(key);
    plot.layerManager()->setIndexOfCurrentLayer(0);
    QVLayer *plan = plot.layerManager()->layerAtIndex(0);
    QVSelectionManager &manager = *QVSelectionManager::selectionManagerOf(plot);
    QStringList logged;
    // The sink writes into the local list by reference, so it is removed at the end of the test
    // before that list is destroyed.
    zqSetSystemLogSink([&logged](const QString &line) { logged << line; });

    key->selectEntryWithKeyID(QStringLiteral("S26"));
    auto light = QVLight::lightWithContainer(plan);
    plan->addObject(light);
    BezierPath broken = squarePath(0, 0, 10);
    // A single coordinate that is not a number is enough to make the otherwise ordinary square
    // invalid.
    broken.lineToPoint(QPointF(std::numeric_limits<double>::quiet_NaN(), 5));
    light->setPath(broken);
    auto box = std::make_shared<QVShape>();
    box->init();
    box->setLocation(QPointF(100, 100));
    box->setSize(QSizeF(20, 20));
    plan->addObject(box);

    manager.selectObject(light);
    manager.pathToKeyWizard();
    EXPECT_TRUE(plot.received.isEmpty());
    EXPECT_TRUE(logged.contains(QVSelectionManager::BadPathMessage));

    logged.clear();
    manager.deselectAllSendChange(false);
    // An empty selection hands nothing over either, so received stays empty through both of the
    // first calls.
    manager.pathToKeyWizard();
    EXPECT_TRUE(plot.received.isEmpty());

    light->setPath(squarePath(0, 0, 10));
    manager.selectObject(light);
    manager.selectObject(box);
    const QList<std::shared_ptr<QVShape>> before = manager.selection();
    manager.pathToKeyWizard();
    ASSERT_EQ(plot.received.size(), 1);
    // The list was emptied after the refused outline, so any line in it now would come from the
    // valid call.
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(manager.selection(), before);
    // One path shape holding both outlines.
    const ZQXMLObjectPtr xml = ZQXMLObject::rootWithString(plot.received.first());
    ASSERT_TRUE(xml);
    const auto shape = std::dynamic_pointer_cast<QVPathShape>(QVShape::shapeWithXMLObject(*xml, plan));
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->path());
    // The light's outline covers 0 to 10 and the box 100 to 120 on both axes. Bounds containing
    // both squares, together with a single received text, show that the outlines were joined.
    EXPECT_TRUE(shape->bounds().contains(QRectF(0, 0, 10, 10)));
    EXPECT_TRUE(shape->bounds().contains(QRectF(100, 100, 20, 20)));
    zqSetSystemLogSink({});
}

TEST_F(KeyWizardTest, TheCanvasConnectsADeviceAndAnnouncesOnce)
{
    auto a = newLight("S26"), b = newLight("S26");
    // Only the device keeps its "owner" entry.
    QVariantMap info = a->info();
    // The entry is removed from a copy of the map, so the change takes effect when the whole map
    // is handed back with setInfoDictionary.
    info.remove(QVLightRole::OwnerKey);
    a->setInfoDictionary(info);
    b->storeInfo(QStringLiteral(""), QVLightRole::OwnerKey);
    select({a, b});
    settle();
    QVView canvas(document.get());
    EXPECT_EQ(selectionAnnouncements([&] { canvas.performAction(QStringLiteral("autoConnectDevice:")); }), 1);
    // The connection is stored on the device as the uuid text of its instrument; nothing is
    // checked on the instrument's side.
    EXPECT_EQ(b->storedInfoForKey(QVLightRole::OwnerKey), a->uuidString());
}
