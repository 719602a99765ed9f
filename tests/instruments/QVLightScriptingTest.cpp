// Guards the instrument as scripts see it: its place in the document's sorted "symbols" (kept
// between calls, never stale after a change that can reorder it), its six properties, and the
// commands with their arguments, where a missing or wrongly typed argument does nothing.
#include "InstrumentFixture.h"

#include "document/QVDocumentScripting.h"
#include "document/QVDocumentWorldSpace.h"
#include "shapes/QVGroup.h"
#include "text/QVInfoTextFields.h"

#include <functional>

namespace
{

// Checks what scripts get from an instrument along three paths: its index in the document's
// "symbols", values read and written by property name, and commands that take their arguments in a
// map. The order test applies a chain of changes to one document and compares the kept list with a
// freshly sorted one after each. The command tests look at the instrument's state as well as the
// result, because several commands return the same thing whether or not they did anything.
class QVLightScriptingTest : public InstrumentFixture
{
protected:
    // The document's kept order agrees with a list sorted afresh.
    void expectOrderIsCurrent(const char *change)
    {
        // A scripting object made on the spot has no order kept from earlier calls, so its list
        // serves as the reference for the document's own.
        const QVShapeList fresh = QVDocumentScripting(document.get()).symbols();
        EXPECT_EQ(document->scripting().symbols(), fresh) << change;
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            const auto specifier = fresh[i]->objectSpecifier();
            ASSERT_TRUE(specifier) << change;
            // The index comes from the fresh list, so an instrument that answered from an outdated
            // order would give a different number.
            EXPECT_EQ(*specifier, (QVShape::ObjectSpecifier{QStringLiteral("symbols"), i})) << change;
        }
    }
};

// Stands for an argument of the wrong kind. It holds "chan", a key in use, so a command that
// unwrapped the list would visibly act on it.
const QVariant kList = QVariantList{QStringLiteral("chan")};

} // namespace

TEST_F(QVLightScriptingTest, ThePlaceInSymbolsFollowsEveryChangeThatCanReorderIt)
{
    auto a = newPosition(QStringLiteral("A"), QPointF(0, 100), QPointF(400, 100));
    auto b = newPosition(QStringLiteral("B"), QPointF(0, 300), QPointF(400, 300));
    QList<std::shared_ptr<QVLight>> lights;
    // Even indices go on A and odd ones on B, at x 100, 200 and 300. The changes below pick their
    // instruments by these indices.
    for (int i = 0; i < 3; ++i) {
        lights.append(lightOn(a.get(), QPointF(100 + 100 * i, 100)));
        lights.append(lightOn(b.get(), QPointF(100 + 100 * i, 300)));
    }
    a->autoNumber();
    b->autoNumber();
    document->layerManager()->addNewLayer();
    QVLayer *first = layer();
    QVLayer *second = document->layerManager()->layers().last().get();
    auto group = std::make_shared<QVGroup>();
    settle();

    struct Change {
        const char *name;
        std::function<void()> apply;
    };
    // The changes build on one another, so their order matters: the undo takes back the move
    // before it, a layer is hidden and then shown, and the group gains the instrument just taken
    // out. The move sets the y of lights[1] from 300, on B, to 100, on A.
    const Change changes[] = {
        {"a unit number", [&] { lights[0]->setInfo(QStringLiteral("9"), QVLightRole::UnitNumberKey); }},
        {"a move to the other position",
         [&] { lights[1]->setObject(document->world()->stringFromY(100), QStringLiteral("loc_y")); }},
        {"an undo",
         [&] {
             // The loop runs until idle first, so that the undo takes back the move as a finished
             // step.
             RunLoop::runUntilIdle();
             undo()->undo();
         }},
        {"a new instrument",
         [&] {
             lights.append(lightOn(a.get(), QPointF(50, 100)));
             // With number 0 and a place at x 50, left of the others on A, the new instrument
             // cannot be assumed to belong at the end of the order.
             lights.last()->setInfo(QStringLiteral("0"), QVLightRole::UnitNumberKey);
         }},
        {"a removed instrument", [&] { first->removeObject(lights[2]); }},
        {"positions restacked",
         [&] {
             // Taking A out and adding it again changes its place among the layer's objects, which
             // were added with A before B.
             first->removeObject(a);
             first->addObject(a);
         }},
        {"instruments in another layer",
         [&] {
             first->removeObject(lights[3]);
             second->addObject(lights[3]);
         }},
        {"a hidden layer", [&] { second->setShowWithObject(0); }},
        {"a shown layer", [&] { second->setShowWithObject(1); }},
        {"layers restacked",
         [&] {
             // The reversal works on a copy of the list; the document's layers change only when it
             // is handed to setLayers.
             auto layers = document->layerManager()->layers();
             std::reverse(layers.begin(), layers.end());
             document->layerManager()->setLayers(layers);
         }},
        {"an instrument taken out",
         [&] {
             // The empty group enters the layer before the instrument leaves it, so the next
             // change is purely one of the group's contents, made inside the group and not on the
             // layer.
             first->insertObject(group, 0);
             first->removeObject(lights[4]);
         }},
        {"a group gaining it", [&] { group->addObject(lights[4]); }},
    };
    // Also has the document build its order before the first change; otherwise that change would
    // have no kept order to make stale.
    expectOrderIsCurrent("at first");
    for (const Change &change : changes) {
        change.apply();
        // Checking after each change builds the order again, so the next change starts from a kept
        // one too.
        expectOrderIsCurrent(change.name);
    }
    // The list still holds this instrument after its removal from the layer, so the call is made
    // on a living object that has no place in "symbols".
    EXPECT_FALSE(lights[2]->objectSpecifier()) << "removed";
}

TEST_F(QVLightScriptingTest, AnInstrumentOutsideTheListHasNoSpecifier)
{
    auto listed = newLight("S26");
    auto hidden = newLight("S26");
    document->layerManager()->addNewLayer();
    QVLayer *second = document->layerManager()->layers().last().get();
    layer()->removeObject(hidden);
    second->addObject(hidden);
    second->setShowWithObject(0);
    // Belongs to no layer at all, unlike the hidden one, which sits in a layer that is not shown.
    auto loose = std::make_shared<QVLight>();

    // The index is 0 and the hidden instrument takes up no number in the list.
    EXPECT_EQ(listed->objectSpecifier(), (QVShape::ObjectSpecifier{QStringLiteral("symbols"), 0}));
    EXPECT_FALSE(hidden->objectSpecifier());
    EXPECT_FALSE(loose->objectSpecifier());
}

TEST_F(QVLightScriptingTest, PropertiesReadTheNumbersValuesSortByAndWriteUndoably)
{
    auto light = newLight("S26");
    struct Case {
        const char *property;
        const char *infoKey;
        const char *stored;
        QVariant read;
    };
    // Numbers are not read as plain decimals: channel "12.3" reads as 12.006, and dimmer "2.1" as
    // 513, which is 512 for the first universe plus address 1 in the second. The unit number stays
    // text, even though "4" looks like a number.
    const Case cases[] = {
        {"channel", "chan", "12.3", 12.006},
        {"dimmer", "dim", "2.1", 513.0},
        {"circuit", "cir", "17", 17.0},
        {"color", "color", "R26", QStringLiteral("R26")},
        {"hangposition", "hang", "Boom", QStringLiteral("Boom")},
        {"unitnumber", "num", "4", QStringLiteral("4")},
    };
    for (const Case &c : cases) {
        const QString property = QString::fromLatin1(c.property);
        ASSERT_TRUE(QVLight::propertyKeys().contains(property));
        light->setInfo(QString::fromLatin1(c.stored), QString::fromLatin1(c.infoKey));
        if (c.read.typeId() == QMetaType::Double)
            EXPECT_NEAR(light->valueForKey(property).toDouble(), c.read.toDouble(), 1e-6) << c.property;
        else
            EXPECT_EQ(light->valueForKey(property), c.read) << c.property;
    }
    // The accessors have to agree with the values read by property name; both still see the "12.3"
    // and "2.1" stored by the loop.
    EXPECT_NEAR(light->channel(), 12.006, 1e-6);
    EXPECT_EQ(light->dimmer(), 513);

    settle();
    // The number 14 is stored as the text "14". The undo then brings back "12.3", the last value
    // from the loop.
    ASSERT_TRUE(light->setValueForKey(14, QStringLiteral("channel")));
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral("14"));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral("12.3"));
    EXPECT_FALSE(light->setValueForKey(kList, QStringLiteral("channel")));
    EXPECT_FALSE(light->setValueForKey(1, QStringLiteral("bogus")));
    // Neither refused call may have touched the channel: not the list under a known property, nor
    // the number under an unknown one.
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral("12.3"));
}

TEST_F(QVLightScriptingTest, InformationCommandsTakeOnlyTheArgumentsTheyNeedOfTheRightKind)
{
    auto light = newLight("S26");
    const auto args = [](std::initializer_list<std::pair<const char *, QVariant>> pairs) {
        QVariantMap map;
        for (const auto &[name, value] : pairs)
            map.insert(QString::fromLatin1(name), value);
        return map;
    };

    // getInfo: nothing without a key of text; "" for a key without a value.
    light->setInfo(QStringLiteral("5"), QStringLiteral("chan"));
    EXPECT_EQ(light->getInfo(args({{"key", QStringLiteral("chan")}})), QStringLiteral("5"));
    // An unknown key gives empty but valid text, while the unusable arguments below give an
    // invalid value, so a script can tell the two apart.
    EXPECT_EQ(light->getInfo(args({{"key", QStringLiteral("nosuch")}})), QStringLiteral(""));
    // A number is refused as a key, although setInfo below takes one as a value.
    for (const QVariantMap &missing : {args({}), args({{"key", kList}}), args({{"key", 7}})})
        EXPECT_FALSE(light->getInfo(missing).isValid());

    // setInfo: both arguments, the value as text or number.
    struct SetCase {
        QVariantMap arguments;
        // The channel expected after the call. The rows share one instrument, so the "9" from the
        // second row on means that the four incomplete or wrongly typed calls changed nothing.
        const char *chan;
    };
    const SetCase sets[] = {
        {args({{"key", QStringLiteral("chan")}, {"value", QStringLiteral("8")}}), "8"},
        {args({{"key", QStringLiteral("chan")}, {"value", 9}}), "9"},
        {args({{"key", QStringLiteral("chan")}}), "9"},
        {args({{"value", QStringLiteral("3")}}), "9"},
        {args({{"key", kList}, {"value", QStringLiteral("3")}}), "9"},
        {args({{"key", QStringLiteral("chan")}, {"value", kList}}), "9"},
    };
    for (const SetCase &c : sets) {
        // The result is invalid for the calls that store something too, so the channel is what
        // tells them apart.
        EXPECT_FALSE(light->setInfo(c.arguments).isValid());
        EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QLatin1String(c.chan));
    }

    // Labels: shown for a key, then changed to show another.
    EXPECT_FALSE(light->showField(args({{"key", kList}})).isValid());
    EXPECT_FALSE(light->infoTextFields()->hasFieldForKey(QStringLiteral("chan")));
    light->showField(args({{"key", QStringLiteral("chan")}}));
    ASSERT_TRUE(light->infoTextFields()->hasFieldForKey(QStringLiteral("chan")));
    // A new key that is a number leaves the existing label in place instead of removing it.
    light->changeField(args({{"key", QStringLiteral("chan")}, {"newkey", 3}}));
    EXPECT_TRUE(light->infoTextFields()->hasFieldForKey(QStringLiteral("chan")));
    light->setInfo(QStringLiteral("100"), QStringLiteral("dim"));
    light->changeField(args({{"key", QStringLiteral("chan")}, {"newkey", QStringLiteral("dim")}}));
    // The label is switched to the new key, not joined by a second one.
    EXPECT_FALSE(light->infoTextFields()->hasFieldForKey(QStringLiteral("chan")));
    EXPECT_TRUE(light->infoTextFields()->hasFieldForKey(QStringLiteral("dim")));
}

TEST_F(QVLightScriptingTest, MeasurementsAreTextAndASetNeedsAKeyAndAPlainValue)
{
    auto light = newLight("S26");
    // An invalid key stands for a call without the argument, which differs from passing a key of
    // the wrong kind such as the list.
    const auto measure = [&](const QVariant &key) {
        return light->getMeasurement(key.isValid() ? QVariantMap{{QStringLiteral("key"), key}}
                                                   : QVariantMap());
    };
    EXPECT_EQ(measure(QStringLiteral("locked")), QStringLiteral("0"));
    EXPECT_EQ(measure(QStringLiteral("bogus")), QStringLiteral(""));
    EXPECT_EQ(measure(QVariant()), QStringLiteral(""));
    EXPECT_EQ(measure(kList), QStringLiteral(""));

    const QVariantMap lock{{QStringLiteral("key"), QStringLiteral("locked")},
                           {QStringLiteral("value"), true}};
    // The instrument itself comes back whether or not anything was set, so the lock state has to
    // show that the incomplete calls did nothing. The valid call comes last, since it would leave
    // the instrument locked for the others.
    EXPECT_EQ(
        light->setMeasurement(QVariantMap{{QStringLiteral("key"), kList}, {QStringLiteral("value"), true}}),
        light.get());
    EXPECT_FALSE(light->isLocked());
    EXPECT_EQ(light->setMeasurement(QVariantMap{{QStringLiteral("key"), QStringLiteral("locked")},
                                                {QStringLiteral("value"), kList}}),
              light.get());
    EXPECT_FALSE(light->isLocked());
    EXPECT_EQ(light->setMeasurement(lock), light.get());
    EXPECT_TRUE(light->isLocked());
    // A switch reads as text, "0" before the lock and "1" after it.
    EXPECT_EQ(measure(QStringLiteral("locked")), QStringLiteral("1"));
}

TEST_F(QVLightScriptingTest, ClearingADeviceZeroesPanAndTiltEvenWithoutColoursToClear)
{
    auto light = newLight("MOVER");
    light->setInfo(QStringLiteral("45"), QVLight::PanKey);
    light->setInfo(QStringLiteral("30"), QVLight::TiltKey);
    // Gives the instrument a gel that clearing could remove by mistake; it must still be there at
    // the end.
    light->storeInfo(QStringLiteral("R26"), QVLight::ColorKey);
    // An empty argument map is enough, and the instrument itself is returned.
    EXPECT_EQ(light->clearDevice({}), light.get());
    // Clearing writes the text "0" over the 45 and the 30 instead of emptying the values.
    EXPECT_EQ(light->infoForKey(QVLight::PanKey), QStringLiteral("0"));
    EXPECT_EQ(light->infoForKey(QVLight::TiltKey), QStringLiteral("0"));
    EXPECT_EQ(light->infoForKey(QVLight::ColorKey), QStringLiteral("R26")) << "the profile keeps colours";
}
