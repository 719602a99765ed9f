// Scripts see the shown layers' objects in fixed orders, the selection as it is, and commands
// that hand their arguments on in a fixed order; the level operations have no effect of their
// own, so a spy stands in for them.

#include "LayerFakes.h"

#include "dmx/QVLevelSender.h"
#include "document/QVDocumentScripting.h"
#include "platform/UndoManager.h"
#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

namespace
{
// A light whose instrument type may lack the field "hang", recording when it is prepared.
class ScriptLight : public FakeLight
{
public:
    // Cleared, this stands for an instrument type without the field, so the light stays a symbol
    // but drops out of the list of lights.
    bool hasHang = true;
    // Not owned, and null unless a test wants the preparation recorded. The list must outlive the
    // light's insertion.
    QStringList *log = nullptr;

    ScriptLight(const QString &hang, const QString &num, const QString &chan = QString())
        : FakeLight(hang, num)
    {
        // The test is for null, not for empty, so a light given no channel has no "chan" entry at
        // all, while an empty text would still be stored.
        if (!chan.isNull())
            info.insert(QStringLiteral("chan"), chan);
    }
    bool shouldAddLightToList(const QString &key, bool ifNotEmpty) const override
    {
        // Refuses the key before the base fake is asked, so the answer does not depend on what the
        // light's info holds or on ifNotEmpty.
        if (key == QLatin1String("hang") && !hasHang)
            return false;
        return FakeLight::shouldAddLightToList(key, ifNotEmpty);
    }
    void doInitializationWithContainer(QVShapeContainer *c) override
    {
        // Asks the container itself whether it already holds the light, which shows if preparation
        // runs before or after the adding. A null container also reads "no".
        if (log)
            log->append(QStringLiteral("init in layer %1").arg(c && c->containsObject(this) ? "yes" : "no"));
    }
    void setInitialValuesForNew(bool isNew) override
    {
        // Here the light's own link back to its container is asked, since this call gets no
        // container. "new" and "read" tell the flag's two values apart in the record.
        if (log)
            log->append(QStringLiteral("initial values %1, in layer %2")
                            .arg(isNew ? "new" : "read", container() ? "yes" : "no"));
    }
};

// One class plays both 3D lines and 3D shapes. The class name and isLine3d() both follow the same
// flag, so the two ways of telling them apart cannot disagree.
class Model3d : public QVShape, public QVModel3dRole
{
public:
    bool line;
    // Counts the calls instead of flagging them, so that a second initialization of the same
    // object would show.
    int initialized = 0;
    explicit Model3d(bool isLine) : line(isLine) { placeShape(*this, {0, 0, 5, 5}); }
    QString className() const override { return line ? "QVLine3d" : "QVShape3d"; }
    bool isLine3d() const override { return line; }
    void doDefaultInitialization() override { ++initialized; }
};

// Records its two preparation steps together with whether the position was already in a layer at
// that moment, which fixes the order of default values, adding and initial values.
class ScriptPosition : public FakePosition
{
public:
    QStringList log;
    using FakePosition::FakePosition;
    void doDefaultInitialization() override { log.append(container() ? "default, added" : "default"); }
    void setInitialValuesForNew(bool) override { log.append(container() ? "initial, added" : "initial"); }
};

// The document's parts from a layer fixture, and a record of the operations without effect.
class SpyScripting : public QVDocumentScripting
{
public:
    using QVDocumentScripting::clearBeams;
    // Held by reference: the fixture must be declared before the spy and outlive it, because the
    // overrides below hand out pointers to the fixture's own parts.
    LayerFixture &fixture;
    // Set directly by the tests and returned as it stands, so it may hold objects on hidden layers
    // or objects that are no lights.
    QVShapeList selection;
    QStringList calls;
    // Null unless a test sets it, so the other commands run without an undo manager.
    UndoManager *undo = nullptr;

    // The base gets no document. What the tests need of one comes from the overrides below, which
    // read the fixture.
    explicit SpyScripting(LayerFixture &f) : QVDocumentScripting(nullptr), fixture(f) {}

protected:
    QVLayerManager *layerManager() const override { return fixture.manager.get(); }
    ShapeList selectedObjects() const override { return selection; }
    const QVDocumentInfo *documentInfo() const override { return fixture.document.info.get(); }
    QVDocumentWorldSpace *world() const override { return fixture.document.space.get(); }
    UndoManager *undoManager() const override { return undo; }

    void setLevel(float level, const QString &channel) override
    {
        // Written channel first, the reverse of the parameter order. The number is formatted
        // without trailing zeros, so a level of 50.0 reads "setLevel 1 50" and 25.5 keeps its
        // fraction.
        calls.append(QStringLiteral("setLevel %1 %2").arg(channel).arg(level));
    }
    void setChannelLevelsFromDictionary(const QVariantMap &levels) override
    {
        QStringList pairs;
        // A QVariantMap is walked in the order of its keys as text, not in the order of the
        // script's list. The record therefore has "12" before "3", however the pairs came in.
        for (auto it = levels.begin(); it != levels.end(); ++it)
            pairs.append(it.key() + "=" + it.value().toString());
        calls.append("setChannelLevels " + pairs.join(','));
    }
    void makeLEDBeams() override { calls.append("makeLEDBeams"); }
    // Shares its name with the command that takes an argument map. Declaring it here would hide
    // that command, which is why the using declaration above brings the base's overloads back.
    void clearBeams() override { calls.append("clearBeams"); }
    void clearDevices() override { calls.append("clearDevices"); }
    void setLevelOfSelectedLights(float level) override
    {
        calls.append(QStringLiteral("setLevelOfSelectedLights %1").arg(level));
    }
    void updateBeamsInAuxWindows() override { calls.append("updateBeamsInAuxWindows"); }
    void exportBeamsToDefaultFile() override { calls.append("exportBeamsToDefaultFile"); }
    void updatePanAndTiltWithFocus() override { calls.append("updatePanAndTiltWithFocus"); }
};

// Reads one field of each listed light, so that an expected list can be written as texts and
// checks order as well as content.
QStringList infos(const QVShapeList &list, const QString &key)
{
    QStringList values;
    // The cast to a reference throws for an object that is no light, so a stray shape in the list
    // fails the test instead of being skipped.
    for (const QVShapeRef &shape : list)
        values.append(dynamic_cast<const QVLightRole &>(*shape).infoForKey(key));
    return values;
}

// The position is given apart from the layer, so a light may hang on a position that stands in
// another layer.
std::shared_ptr<ScriptLight> addLight(QVLayer &layer, const QString &chan, const QString &num = "1",
                                      QVShape *position = nullptr)
{
    auto light = std::make_shared<ScriptLight>(QStringLiteral("P"), num, chan);
    // A raw pointer that the light does not keep alive; the caller holds the position. It is set
    // before the light enters the layer, so the layer gets a complete light.
    light->hungOn = position;
    layer.addObject(light);
    return light;
}
} // namespace

TEST(QVDocumentScriptingTest, SomeLightsByChannelTextAndBySelection)
{
    LayerFixture f;
    SpyScripting script(f);
    QList<std::shared_ptr<ScriptLight>> lights;
    // Chosen so that containing "1", equalling "1" and numeric order would each give a different
    // result.
    const QStringList channels = {"21", "2", "10", "1"};
    for (qsizetype i = 0; i < channels.size(); ++i)
        lights.append(addLight(f.layer(0), channels.at(i), QString::number(i + 1)));
    EXPECT_TRUE(script.somelights().isEmpty()) << "nothing chosen yet";

    script.setSomeLights({{"key", "chan"}, {"value", "1"}});
    // The value is looked for anywhere in the channel text: "21", "10" and "1" contain a "1" and
    // "2" does not. The lights keep the order they were added in and are not sorted by number.
    EXPECT_EQ(infos(script.somelights(), "chan"), QStringList({"21", "10", "1"}));
    EXPECT_EQ(infos(*script.elementsForKey("somelights"), "chan"), QStringList({"21", "10", "1"}));
    script.setSomeLights({{"key", "chan"}, {"value", 1}});
    EXPECT_EQ(script.somelights().size(), 3) << "a number is taken as its text";

    // The plain shape is selected too but is no light, so it must drop out of the result.
    script.selection = {lights.at(1), plainShape()};
    // With the key "selection" the value is not compared with anything; it just has to be there.
    script.setSomeLights({{"key", "selection"}, {"value", "anything"}});
    EXPECT_EQ(script.somelights(), QVShapeList({lights.at(1)}));

    // A command without a value replaces the earlier choice by nothing. It must not leave the
    // lights of the last command in place.
    script.setSomeLights({{"key", "chan"}});
    EXPECT_TRUE(script.somelights().isEmpty()) << "no value, no lights";
    EXPECT_TRUE(script.someLightsValue().isNull());
}

TEST(QVDocumentScriptingTest, SymbolsSortByPositionThenUnitNumber)
{
    LayerFixture f({"low", "high"});
    auto p1 = std::make_shared<FakePosition>("P1", QRectF(0, 0, 100, 5));
    auto p2 = std::make_shared<FakePosition>("P2", QRectF(0, 50, 100, 5));
    f.layer(0).addObject(p1);
    f.layer(1).addObject(p2);
    // Layers and positions are crossed on purpose: "a" and "c" share the upper layer but hang on
    // different positions, so sorting by layer would give another order.
    addLight(f.layer(1), "a", "10", p2.get());
    addLight(f.layer(0), "b", "2", p2.get());
    addLight(f.layer(1), "c", "3", p1.get());
    addLight(f.layer(0), "d", "1", nullptr);
    SpyScripting script(f);

    // Positions top layer first: P2, P1. The later a light's position stands, the earlier it
    // sorts, and a light on no position comes first.
    EXPECT_EQ(script.positions(), QVShapeList({p2, p1}));
    // "d" has no position and leads. P1 is second in the list of positions, so its light "c" comes
    // before those of P2. On P2 unit 2 precedes unit 10, which a comparison as text would turn
    // round.
    EXPECT_EQ(infos(script.symbols(), "chan"), QStringList({"d", "c", "b", "a"}));
}

TEST(QVDocumentScriptingTest, ListsCoverShownLayersAndTheWholeSelection)
{
    LayerFixture f({"shown", "hidden"});
    auto hangless = addLight(f.layer(0), "1");
    hangless->hasHang = false;
    auto hung = addLight(f.layer(0), "2");
    auto hidden = addLight(f.layer(1), "3");
    auto member = std::make_shared<ScriptLight>("P", "9", "4");
    auto line3d = std::make_shared<Model3d>(true);
    auto line = std::make_shared<QVLineShape>();
    // The group sits in the shown layer and holds a light, a 3D line and a plain line, to show
    // which lists look inside groups and which take the group as one object.
    auto group = std::make_shared<FakeGroupShape>(QVShapeList{member, line3d, line});
    f.layer(0).addObject(group);
    auto shape3d = std::make_shared<Model3d>(false);
    f.layer(1).addObject(shape3d);
    f.layer(1).setShow(false);
    SpyScripting script(f);

    // The two lights placed directly and the one inside the group; the light on the hidden layer
    // is missing.
    EXPECT_EQ(script.symbols().size(), 3);
    EXPECT_FALSE(script.symbols().contains(hidden));
    EXPECT_EQ(script.lights().size(), 2) << "the light without \"hang\" is left out";
    EXPECT_FALSE(script.lights().contains(hangless));
    // Shapes are the layer's own objects: the group counts as one and its members are not listed.
    // The hidden layer's 3D shape is absent.
    EXPECT_EQ(script.shapes(), QVShapeList({hangless, hung, group}));
    EXPECT_EQ(script.lines(), script.shapes());
    EXPECT_EQ(*script.elementsForKey("lines"), script.shapes());
    // Unlike shapes(), this list reaches into the group, where the only 3D line is.
    EXPECT_EQ(script.line3ds(), QVShapeList({line3d}));
    EXPECT_TRUE(script.shape3ds().isEmpty());
    f.layer(1).setShow(true);
    EXPECT_EQ(script.shape3ds(), QVShapeList({shape3d}));
    f.layer(1).setShow(false);

    // A selection is taken as it is, so the objects of the layer just hidden again count here,
    // though the lists above leave them out.
    script.selection = {hidden, group, shape3d};
    EXPECT_EQ(script.selectedShapes(), script.selection);
    // Groups are opened for the lists by kind: "member" is found although only its group is
    // selected, while selectedShapes() returned the group itself.
    EXPECT_EQ(script.selectedLights(), QVShapeList({hidden, member}));
    // The 3D line in the same group is not taken for a plain line, so the two kinds stay apart.
    EXPECT_EQ(script.selectedLines(), QVShapeList({line}));
    EXPECT_EQ(script.selected3DLines(), QVShapeList({line3d}));
    EXPECT_EQ(script.selected3DShapes(), QVShapeList({shape3d}));
    EXPECT_TRUE(script.selectedPositions().isEmpty());

    // An unknown key gives no value at all, which a caller can tell from a known key whose list
    // happens to be empty.
    EXPECT_FALSE(script.elementsForKey("layers").has_value());
    for (const QString &key : QVDocumentScripting::elementKeys())
        EXPECT_TRUE(script.elementsForKey(key).has_value()) << key.toStdString();
}

TEST(QVDocumentScriptingTest, PropertiesComeFromTheDocumentInfo)
{
    LayerFixture f;
    f.document.info->setShow("Hamlet");
    f.document.info->setDesigner("J. Doe");
    f.document.info->setVenue("Globe");
    SpyScripting script(f);
    EXPECT_EQ(script.valueForKey("show"), QVariant("Hamlet"));
    EXPECT_EQ(script.valueForKey("designer"), QVariant("J. Doe"));
    EXPECT_EQ(script.valueForKey("venue"), QVariant("Globe"));
    // An unknown property gives an invalid variant, not an empty text.
    EXPECT_FALSE(script.valueForKey("other").isValid());
}

TEST(QVDocumentScriptingTest, SetLevelsHandsOnLevelsAndPairs)
{
    // The place in the list gives the channel, counted from 1: {50, 0, 75} sets channels 1 and 3,
    // and the zero is passed over. Text is read as a number, so "-0" and "x" both count as zero. A
    // first entry of -1, as number or text, means that "channel=level" pairs follow.
    struct Case {
        const char *what;
        QVariantMap arguments;
        QStringList calls;
    } cases[] = {
        {"levels by channel",
         {{"levels", QVariantList{50, 0, 75}}},
         {"setLevel 1 50", "setLevel 3 75", "makeLEDBeams", "updateBeamsInAuxWindows"}},
        {"levels as text",
         {{"levels", QVariantList{"-0", "25.5", "x"}}},
         {"setLevel 2 25.5", "makeLEDBeams", "updateBeamsInAuxWindows"}},
        {"pairs",
         {{"levels", QVariantList{-1, "12.0=50", "3=20"}}},
         {"setChannelLevels 12=50,3=20", "makeLEDBeams", "updateBeamsInAuxWindows"}},
        {"pairs without \"=\" and repeats",
         {{"levels", QVariantList{"-1", "7", "3=20", "", "3=25", "4.5=1=2"}}},
         {"setChannelLevels 3=25,4.5=1=2", "makeLEDBeams", "updateBeamsInAuxWindows"}},
        {"empty list", {{"levels", QVariantList{}}}, {}},
        {"no list", {}, {}},
    };
    for (const Case &c : cases) {
        LayerFixture f;
        SpyScripting script(f);
        // The document is returned in every case, also when there is no list and nothing is
        // called.
        EXPECT_EQ(script.setLevels(c.arguments), script.document()) << c.what;
        // For pairs, "12.0" becomes channel "12", entries without "=" are dropped, the later of
        // two "3" pairs wins, and "4.5=1=2" is split at its first "=". An empty or missing list
        // must not even rebuild the beams.
        EXPECT_EQ(script.calls, c.calls) << c.what;
    }
}

TEST(QVDocumentScriptingTest, LevelAndBeamCommandsCallInOrder)
{
    struct Case {
        const char *what;
        std::function<void(SpyScripting &)> command;
        QStringList calls;
    } cases[] = {
        {"one channel",
         [](SpyScripting &s) {
             s.setLevelOf({{"channel", "12"}, {"at", 40}});
         },
         {"setLevel 12 40", "updateBeamsInAuxWindows"}},
        {"selected lights",
         [](SpyScripting &s) {
             // The channel "*" stands for the selected lights, and the level may come as text.
             s.setLevelOf({{"channel", "*"}, {"at", "30"}});
         },
         {"setLevelOfSelectedLights 30", "updateBeamsInAuxWindows"}},
        {"no level",
         [](SpyScripting &s) {
             // A missing level is not read as zero, which would darken the channel; the command
             // does nothing, not even the window update.
             s.setLevelOf({{"channel", "12"}});
         },
         {}},
        {"no channel",
         [](SpyScripting &s) {
             s.setLevelOf({{"at", 40}});
         },
         {}},
        {"clear beams",
         [](SpyScripting &s) { s.clearBeams(QVariantMap()); },
         {"clearBeams", "clearDevices", "updateBeamsInAuxWindows"}},
        {"export beams", [](SpyScripting &s) { s.exportBeams({}); }, {"exportBeamsToDefaultFile"}},
        {"pan and tilt", [](SpyScripting &s) { s.updatePanAndTilt({}); }, {"updatePanAndTiltWithFocus"}},
    };
    for (const Case &c : cases) {
        LayerFixture f;
        SpyScripting script(f);
        c.command(script);
        EXPECT_EQ(script.calls, c.calls) << c.what;
    }
}

TEST(QVDocumentScriptingTest, AChannelLevelIsCollectedForTheConsoleLink)
{
    // Writes its brackets into the command's record, with the undo manager it was given.
    struct Sender : QVLevelSender {
        // Points to the spy's own record, so the brackets and the level calls land in one list and
        // their order can be compared.
        QStringList *calls = nullptr;
        QList<UndoManager *> undos;
        void beginCollectingChannelsWithUndo(UndoManager *u) override
        {
            calls->append("begin collecting");
            undos.append(u);
        }
        void endCollectingChannelsAndSendCommandWithUndo(UndoManager *u) override
        {
            calls->append("end collecting");
            undos.append(u);
        }
    };
    // Static storage lets the finder's lambda return its address without capturing anything.
    static Sender sender;
    LayerFixture f;
    SpyScripting script(f);
    UndoManager undo;
    script.undo = &undo;
    // A static keeps its contents if the test runs twice in one process, so the collected undo
    // managers are emptied before use.
    sender = Sender();
    sender.calls = &script.calls;
    QVLevelSender::setSharedSenderFinder([]() -> QVLevelSender * { return &sender; });
    script.setLevelOf({{"channel", "12"}, {"at", 40}});
    EXPECT_EQ(script.calls,
              QStringList({"begin collecting", "setLevel 12 40", "end collecting", "updateBeamsInAuxWindows"}));
    // Both brackets must get the same undo manager, the one the scripting object reports.
    EXPECT_EQ(sender.undos, QList<UndoManager *>({&undo, &undo}));
    // The selected lights' level is not a channel's: nothing is collected.
    script.calls.clear();
    script.setLevelOf({{"channel", "*"}, {"at", 30}});
    EXPECT_EQ(script.calls, QStringList({"setLevelOfSelectedLights 30", "updateBeamsInAuxWindows"}));
}

TEST(QVDocumentScriptingTest, ConvertsLengthsInTheRulerUnit)
{
    LayerFixture f;
    f.document.space->setRulerUnits("Inches");
    SpyScripting script(f);
    // In this unit 72 drawing units make one inch, so 72 reads 1" and 36 reads 0.5". The number
    // may also come as text.
    EXPECT_EQ(script.convertToMeasurement({{"fromReal", 72}}), "1\"");
    EXPECT_EQ(script.convertToMeasurement({{"fromReal", "36"}}), "0.5\"");
    // A bare number is taken in the ruler's unit: 2 inches are 2 * 72 = 144. A foot mark overrides
    // that: 12 * 72 = 864.
    EXPECT_DOUBLE_EQ(script.convertMeasurementFrom({{"string", "2"}}), 144.0);
    EXPECT_DOUBLE_EQ(script.convertMeasurementFrom({{"string", "1'"}}), 864.0);
}

TEST(QVDocumentScriptingTest, NewObjectsJoinTheCurrentLayerPrepared)
{
    LayerFixture f({"A", "B"});
    // Makes the lower layer current, so that adding to the top layer by mistake would be noticed.
    f.manager->setIndexOfCurrentLayer(0);
    SpyScripting script(f);
    QStringList log;
    auto light = std::make_shared<ScriptLight>("P", "1");
    light->log = &log;
    ASSERT_TRUE(script.insertValue(light, "symbols"));
    // The light is initialized with the layer as its container before it joins it, and gets its
    // initial values as a new object once it is inside.
    EXPECT_EQ(log, QStringList({"init in layer no", "initial values new, in layer yes"}));
    EXPECT_TRUE(f.layer(0).containsObject(light.get()));

    auto position = std::make_shared<ScriptPosition>("P", QRectF(0, 0, 10, 10));
    ASSERT_TRUE(script.insertValue(position, "positions"));
    // The same order as for a light, but with the default initialization as the first step.
    EXPECT_EQ(position->log, QStringList({"default", "initial, added"}));

    auto model = std::make_shared<Model3d>(false);
    ASSERT_TRUE(script.insertValue(model, "shape3ds"));
    EXPECT_EQ(model->initialized, 1);
    ASSERT_TRUE(script.insertValue(plainShape(), "lines"));
    EXPECT_EQ(f.layer(0).objects().size(), 4);

    // An unknown key refuses the object and leaves the layer's count as it was.
    EXPECT_FALSE(script.insertValue(plainShape(), "reports"));
    EXPECT_EQ(f.layer(0).objects().size(), 4);
    ASSERT_TRUE(f.document.undo.undo());
    EXPECT_EQ(f.layer(0).objects().size(), 3) << "adding is undoable";
}

TEST(QVDocumentScriptingTest, NewObjectAlwaysFindsALayer)
{
    LayerFixture f({"A", "B"});
    f.layer(1).setShow(false);
    // No layer is current, and the top one is hidden. The shown layer "A" is there as the tempting
    // wrong choice.
    f.manager->setIndexOfCurrentLayer(-1);
    SpyScripting script(f);
    auto shape = plainShape();
    ASSERT_TRUE(script.insertValue(shape, "shapes"));
    EXPECT_TRUE(f.layer(1).containsObject(shape.get()));
    // The top layer is taken, shown and made current, so the script's new object does not vanish
    // into a hidden layer.
    EXPECT_TRUE(f.layer(1).show());
    EXPECT_EQ(f.manager->indexOfCurrentLayer(), 1);
}
