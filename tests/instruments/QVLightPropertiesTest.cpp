// Guards an instrument's properties by key: colours that keep their alpha, the rotation read at
// two decimals and set with its labels (and only when it changes), the type changed with one
// undo that brings back the pruned values, the location typed as ruler text re-linking the
// position, the device level of the gel, and the keys that answer or refuse.
#include "InstrumentFixture.h"

#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentWorldSpace.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/Color.h"
#include "platform/UndoGuards.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

namespace
{

// Drives instruments through setObject and getObjectForKey by text key and checks the answer
// together with the state it leaves behind: colours, rotation, labels, type, location. A device
// profile is set on the type's key entry, so instruments of that type take their gel levels from
// it. Checks about undo call settle() first, so that canUndo() and undo() speak of the step under
// test. Labels are pushed off their places beforehand, because a label already at its default
// would look the same whether or not it was laid out again.
class QVLightPropertiesTest : public InstrumentFixture
{
protected:
    // Every label but the device mark (which turns with the instrument) where its default puts
    // it. Puts them there.
    static bool labelsAtDefaults(QVLight &light)
    {
        // Reads the labels afresh at each call, so the same lambda serves for the places before
        // and after the reset.
        const auto places = [&light] {
            QList<QPointF> list;
            for (const auto &label : light.infoTextFields()->fields())
                if (label->key() != QVLight::MarkKey)
                    list.append(label->location());
            return list;
        };
        // The snapshot has to come before the reset, which moves the labels: a second call would
        // find them at their defaults whatever the first one found. With no label but the mark
        // both lists are empty and the answer is true.
        const QList<QPointF> before = places();
        light.infoTextFields()->setDefaultLocations();
        return before == places();
    }

    // A device profile on the type: a colour wheel with a gel and the open slot.
    void giveProfile(const char *keyID)
    {
        // The colour table is what the gel tests count on: R26 sits at level 40 and the entry
        // whose value is a pair of quotes at level 5. The gobo channel has no table; it is there
        // to make "gobo" a key that answers.
        const ZQXMLObjectPtr device = parseXML(QStringLiteral(
            "<device><dchans><devicechan><os>0</os><key>mpan</key><min>0</min><max>540</max></devicechan>"
            "<devicechan><os>1</os><key>color</key><dmxtable>"
            "<dmxentry><lv>5</lv><v>\"\"</v></dmxentry><dmxentry><lv>40</lv><v>R26</v></dmxentry>"
            "</dmxtable></devicechan><devicechan><os>2</os><key>gobo</key></devicechan></dchans></device>"));
        // A failed ASSERT leaves this helper but not the test that called it; here it keeps the
        // null pointer from being dereferenced below.
        ASSERT_TRUE(device);
        key->entryWithKeyID(QString::fromLatin1(keyID))
            ->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    }
};

} // namespace

TEST_F(QVLightPropertiesTest, ColoursKeepTheirAlphaAndTransparencyKeepsTheColour)
{
    const Color red = Color::colorWithCalibratedRed(1, 0, 0);
    // The starting alpha of 0.5 differs from that of the red set over it, so a setter that took
    // the alpha along with the new colour would show.
    const Color blue = Color::colorWithCalibratedRed(0, 0, 1, 0.5);
    struct Case {
        QString colorKey, alphaKey;
        // Reads the colour through its own accessor, since getObjectForKey hands the colour out
        // opaque and would hide the alpha being checked.
        std::function<std::optional<Color>(const QVLight &)> current;
    };
    const Case cases[] = {
        {QStringLiteral("st_color"), QStringLiteral("st_trans"),
         [](const QVLight &l) { return l.strokeColor(); }},
        {QStringLiteral("fl_color"), QStringLiteral("fl_trans"),
         [](const QVLight &l) { return l.fillColor(); }},
    };
    for (const Case &c : cases) {
        auto light = newLight("S26");
        light->setStrokeColor(blue);
        light->setFillColor(blue);
        // Blue at 0.5 becomes red at 0.5, the new hue with the old alpha. The alpha key then turns
        // that into red at 0.25, the old hue with the new alpha.
        ASSERT_TRUE(light->setObject(QVariant::fromValue(red), c.colorKey));
        EXPECT_EQ(*c.current(*light), red.colorWithAlphaComponent(0.5)) << qPrintable(c.colorKey);
        EXPECT_EQ(light->getObjectForKey(c.colorKey).value<Color>(), red) << "read opaque";
        ASSERT_TRUE(light->setObject(0.25, c.alphaKey));
        EXPECT_EQ(*c.current(*light), red.colorWithAlphaComponent(0.25)) << qPrintable(c.alphaKey);
        EXPECT_DOUBLE_EQ(light->getObjectForKey(c.alphaKey).toDouble(), 0.25);
    }
}

TEST_F(QVLightPropertiesTest, KeysThatAnswerAndKeysThatAreRefused)
{
    giveProfile("MOVER");
    auto light = newLight("MOVER");
    // Stores the gel that the profile lists at level 40, so that reading "color" has a level to
    // find.
    light->storeInfo(QStringLiteral("R26"), QVLight::ColorKey);
    struct Case {
        const char *key;
        QVariant value;
        // What setObject returns, while answers tells whether getObjectForKey gives a valid value.
        // The two are separate: "iris_per" can be read but refuses to be set.
        bool handled;
        bool answers;
    };
    const Case cases[] = {
        {"draw_st", false, true, true},
        {"st_w", 2.5, true, true},
        {"locked", false, true, true},
        {"rotate", 15, true, true},
        {"vbm_per", 0.5, true, true},
        {"iris_per", 50, false, true},
        {"color", QStringLiteral("R02"), false, true},
        {"mpan", 10, false, true},
        {"mtilt", 10, false, true},
        {"gobo", 10, false, true},      // a key of the profile
        {"intensity", 50, false, true}, // the type hangs
        {"not_empty", true, false, true},
        {"ln_style", 1, false, false},
        {"size_w", QStringLiteral("2\""), false, false},
        {"bogus", 1, false, false},
    };
    // The rows share one instrument, so a value set in one row stays for those after it. The
    // "locked" row therefore sets false: a lock would hold back the rotation set next.
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(light->getObjectForKey(key).isValid(), c.answers) << c.key;
        EXPECT_EQ(light->setObject(c.value, key), c.handled) << c.key;
    }
    // A list converts neither to a number nor to text, so it is refused even under "rotate", which
    // took 15 above.
    EXPECT_FALSE(light->setObject(QVariantList{1, 2}, QStringLiteral("rotate"))) << "no number";
    EXPECT_FALSE(light->setObject(QVariantList{1, 2}, QStringLiteral("id"))) << "no text";
}

TEST_F(QVLightPropertiesTest, TheGelLevelComesFromTheProfileAndAPartAsksForTheEmptyBeamColour)
{
    giveProfile("MOVER");
    auto owner = newLight("MOVER");
    owner->storeInfo(QStringLiteral("R26"), QVLight::ColorKey);
    EXPECT_DOUBLE_EQ(owner->getObjectForKey(QVLight::ColorKey).toDouble(), 40);

    auto part = newLight("MOVER");
    part->storeInfo(QStringLiteral("R26"), QVLight::ColorKey);
    part->setOwner(owner.get());
    // The part has the same type and the same stored gel as its owner, yet it reads 5, the level
    // of the empty entry, where the owner reads 40.
    EXPECT_DOUBLE_EQ(part->getObjectForKey(QVLight::ColorKey).toDouble(), 5);

    auto plain = newLight("S26");
    plain->storeInfo(QStringLiteral("R26"), QVLight::ColorKey);
    EXPECT_FALSE(plain->getObjectForKey(QVLight::ColorKey).isValid()) << "no profile";

    // The iris of an instrument without an owner is its own zoom percentage.
    EXPECT_FALSE(plain->getObjectForKey(QVLight::IrisPercentKey).isValid());
    // Before this the iris has no valid value; afterwards it reads back the stored zoom text "40".
    plain->storeInfo(QStringLiteral("40"), QVLight::VariableBeamPercentKey);
    EXPECT_EQ(plain->getObjectForKey(QVLight::IrisPercentKey), QStringLiteral("40"));
}

TEST_F(QVLightPropertiesTest, RotationReadsAtTwoDecimalsAndTurnsTheLabelsOnlyWhenItChanges)
{
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
    light->addInfoTextFieldForKey(QStringLiteral("chan"));
    ASSERT_TRUE(light->infoTextFields()->labelForKey(QVLight::MarkKey)) << "the type's device mark";
    light->setRotation(12.346);
    // 12.346 rounds to 12.35, compared as floats because neither type holds 12.35 exactly.
    EXPECT_FLOAT_EQ(light->getObjectForKey(QStringLiteral("rotate")).toFloat(), 12.35f);

    const auto channel = light->infoTextFields()->labelForKey(QStringLiteral("chan"));
    // Moves the label off its default, so that being left alone and being laid out again give
    // different places.
    channel->offsetLocationByX(40, 40);
    const QPointF moved = channel->location();
    settle();
    // Passes the stored 12.346 and not the 12.35 that the key reads, so the value really is the
    // current one.
    ASSERT_TRUE(light->setObject(light->rotation(), QStringLiteral("rotate")));
    EXPECT_EQ(channel->location(), moved) << "the same rotation leaves the labels";
    EXPECT_FALSE(undo()->canUndo());

    ASSERT_TRUE(light->setObject(30, QStringLiteral("rotate")));
    EXPECT_EQ(light->rotation(), 30);
    EXPECT_NE(channel->location(), moved);
    EXPECT_EQ(light->infoTextFields()->labelForKey(QVLight::MarkKey)->rotation(), 30);
    // Comes last because the helper itself puts the labels at their defaults.
    EXPECT_TRUE(labelsAtDefaults(*light));

    // Without a device mark on the type the mark's label keeps its own rotation.
    auto zoom = newLight("Z");
    zoom->setInfo(QStringLiteral("x"), QVLight::MarkKey);
    zoom->addInfoTextFieldForKey(QVLight::MarkKey);
    const auto mark = zoom->infoTextFields()->labelForKey(QVLight::MarkKey);
    ASSERT_TRUE(mark);
    ASSERT_TRUE(zoom->setObject(20, QStringLiteral("rotate")));
    EXPECT_EQ(mark->rotation(), 0);

    // With the preference the labels stay where they are.
    UserDefaults::standard().setBool(true, QVLight::DisableFieldLocUpdatePreference);
    mark->offsetLocationByX(40, 0);
    const QPointF kept = mark->location();
    ASSERT_TRUE(zoom->setObject(45, QStringLiteral("rotate")));
    EXPECT_EQ(zoom->rotation(), 45);
    EXPECT_EQ(mark->location(), kept);

    // The return value is left unchecked here; what counts is that 45 stays.
    zoom->setLocked(true);
    zoom->setObject(60, QStringLiteral("rotate"));
    EXPECT_EQ(zoom->rotation(), 45) << "a locked instrument keeps its rotation";
}

TEST_F(QVLightPropertiesTest, ATypeChangeReconnectsAndOneUndoBringsBackTypeAndValues)
{
    auto light = newLight("MOVER");
    light->setInfo(QStringLiteral("7"), QStringLiteral("chan"));
    light->setInfo(QStringLiteral("45"), QVLight::PanKey);
    const QVariantMap before = light->info();
    // Makes sure the pan value was there to begin with, or its absence after the type change would
    // prove nothing.
    ASSERT_EQ(before.value(QVLight::PanKey), QStringLiteral("45"));
    settle();

    ASSERT_TRUE(light->setObject(QStringLiteral("MOVER"), QVLight::KeyIDProperty));
    EXPECT_FALSE(undo()->canUndo()) << "the current type changes nothing";

    {
        // The guard's block ends before the checks, so the type change and the pruning it causes
        // come back with a single undo().
        UndoGroup step(undo());
        light->setWithSelectionProperty(
            *QVSelectionProperty::propertyWith(QStringLiteral("S26"), QVLight::KeyIDProperty));
    }
    EXPECT_EQ(light->keyID(), QStringLiteral("S26"));
    // Compares pointers: the instrument must refer to the key's own entry for the new type,
    // besides carrying its ID. The same is checked after the undo.
    EXPECT_EQ(light->keyEntry(), key->entryWithKeyID(QStringLiteral("S26")).get());
    EXPECT_EQ(light->getObjectForKey(QVLight::KeyIDProperty), QStringLiteral("S26"));
    EXPECT_FALSE(light->info().contains(QVLight::PanKey)) << "pruned by the new type";

    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(light->keyID(), QStringLiteral("MOVER"));
    EXPECT_EQ(light->keyEntry(), key->entryWithKeyID(QStringLiteral("MOVER")).get());
    // Compares the whole map, so the pruned pan of 45 has to return and the channel must not have
    // changed.
    EXPECT_EQ(light->info(), before);
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(light->keyID(), QStringLiteral("S26"));
}

TEST_F(QVLightPropertiesTest, ALocationTypedAsRulerTextMovesAndLinksThePositionThere)
{
    // The pipe runs along y 288 from x 0 to 400. The instrument starts at (144, 72), off the pipe
    // and without a position.
    auto pipe = newPosition(QStringLiteral("Pipe"), QPointF(0, 288), QPointF(400, 288));
    auto light = lightOn(nullptr, QPointF(144, 72));
    QVDocumentWorldSpace *space = document->world();
    ASSERT_TRUE(space);
    space->setRulerUnits(QVDocumentWorldSpace::kInches);
    EXPECT_EQ(light->getObjectForKey(QStringLiteral("loc_x")), space->stringFromX(144));

    // Ruler text rounds: the instrument goes where the text says.
    const QString x = space->stringFromX(216), y = space->stringFromY(288);
    ASSERT_TRUE(light->setObject(x, QStringLiteral("loc_x")));
    EXPECT_NEAR(light->location().x(), space->xFromString(x), 1e-9);
    EXPECT_EQ(light->location().y(), 72);
    // Only x has changed so far, which leaves the instrument near (216, 72), still off the pipe.
    // Setting y then brings it to about (216, 288), on the pipe, where it is linked and, as the
    // first one there, gets number 1.
    EXPECT_EQ(light->position(), nullptr);
    ASSERT_TRUE(light->setObject(y, QStringLiteral("loc_y")));
    EXPECT_NEAR(light->location().y(), space->yFromString(y), 1e-9);
    EXPECT_EQ(light->position(), pipe.get());
    EXPECT_EQ(light->infoForKey(QVLightRole::HangKey), QStringLiteral("Pipe"));
    EXPECT_EQ(light->infoForKey(QVLightRole::UnitNumberKey), QStringLiteral("1")) << "numbered";
}
