// Guards an instrument's tie to its type: a new instrument takes the key's selected type, the
// inspector's rotation, the symbol tool's style and an identity; connecting prunes and completes
// the dictionary to the type's light fields (an unknown type falls back to the first), clamps
// the variable beam to the type's limits, fills the type's defaults (never the offsets of a
// locked instrument); a change of its own type reconnects it, another type's does not; the
// initial values of new and opened instruments and the correction of old focus angles.
#include "InstrumentFixture.h"

#include "database/QVDefaultInfoFields.h"
#include "document/QVDocumentScripting.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQUUID.h"
#include "shapes/QVToolDefaults.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QSet>

namespace
{

using QVLightTypeTest = InstrumentFixture;

QSet<QString> keysOf(const QVariantMap &map)
{
    const QStringList keys = map.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

} // namespace

TEST_F(QVLightTypeTest, ANewInstrumentTakesTheSelectedTypeRotationStyleAndIdentity)
{
    UserDefaults::standard().setDouble(30.25, QStringLiteral("rotate"));
    UserDefaults::standard().setBool(false, QStringLiteral("drawFl4sym"));
    auto first = newLight("Z");
    auto second = newLight("Z");

    EXPECT_EQ(first->keyID(), QStringLiteral("Z"));
    ASSERT_NE(first->keyEntry(), nullptr);
    EXPECT_EQ(first->keyEntry()->keyID(), QStringLiteral("Z"));
    EXPECT_DOUBLE_EQ(first->rotation(), 30.25);
    EXPECT_FALSE(first->drawFill());
    EXPECT_EQ(first->strokeColor(), QVToolDefaults::strokeColorForType(QVToolDefaults::LightTool));
    EXPECT_EQ(first->typeForDefaultInit(), QVToolDefaults::LightTool);
    EXPECT_EQ(first->uuidString().size(), 36);
    EXPECT_NE(first->uuidString(), second->uuidString());
    // The symbol gives every instrument an outline.
    EXPECT_FALSE(first->bounds().isEmpty());
}

TEST_F(QVLightTypeTest, ConnectingPrunesAndCompletesTheDictionaryToTheTypesLightFields)
{
    auto light = newLight("S26");
    light->storeInfo(QStringLiteral("12"), QStringLiteral("chan"));
    light->storeInfo(QStringLiteral("stray"), QStringLiteral("not_a_field"));
    light->setKeyID(QStringLiteral("Z"));

    const QVKeyEntry *zoom = key->entryWithKeyID(QStringLiteral("Z")).get();
    EXPECT_EQ(keysOf(light->info()), keysOf(zoom->lightInfoDictionaryWithDictionary(nullptr)));
    EXPECT_EQ(light->infoForKey(QStringLiteral("chan")), QStringLiteral("12"));
    EXPECT_TRUE(light->info().contains(QStringLiteral("vbeam")));
    EXPECT_FALSE(light->info().contains(QStringLiteral("not_a_field")));
    EXPECT_EQ(light->infoForKey(QStringLiteral("name")), QStringLiteral("Z"));
    // Instruments of one type start from one shared blank dictionary: a value stays with its own.
    const QVariant beam = light->info().value(QStringLiteral("vbeam"));
    auto other = newLight("Z");
    other->storeInfo(QStringLiteral("77"), QStringLiteral("vbeam"));
    EXPECT_EQ(keysOf(other->info()), keysOf(light->info()));
    EXPECT_EQ(light->info().value(QStringLiteral("vbeam")), beam);
    EXPECT_EQ(zoom->lightInfoDictionaryWithDictionary(nullptr).value(QStringLiteral("vbeam")),
              QVariant(QStringLiteral("")));

    // An unknown type: the first type, whose key ID the instrument then carries.
    light->setKeyID(QStringLiteral("NO SUCH TYPE"));
    EXPECT_EQ(light->keyID(), QStringLiteral("S26"));
    EXPECT_EQ(light->keyEntry(), key->entryAtIndex(0).get());
    EXPECT_FALSE(light->info().contains(QStringLiteral("vbeam")));
}

TEST_F(QVLightTypeTest, TheVariableBeamIsClampedToTheTypesLimits)
{
    // A type with its narrow and wide angles the wrong way round, as older plots carry them: the
    // angle is held between the two, each end with its own candela.
    addType("zers", "REVERSED", {{"bm_t", "50"}, {"bm_w", "12"}, {"cd_t", "2000"}, {"cd_w", "9000"}});
    struct Case {
        const char *type;
        const char *beam;
        const char *expectedBeam;
        const char *expectedCandela;
    };
    const Case cases[] = {{"Z", "0", "10", "9000"},         {"Z", "", "10", "9000"},
                          {"Z", "60", "50", "2000"},        {"Z", "30", "30", ""},
                          {"REVERSED", "30", "30", ""},     {"REVERSED", "5", "12", "9000"},
                          {"REVERSED", "70", "50", "2000"}, {"REVERSED", "", "12", "9000"}};
    for (const Case &c : cases) {
        auto light = newLight(c.type);
        light->setInfoDictionary(QVariantMap{});
        light->storeInfo(QString::fromLatin1(c.beam), QStringLiteral("vbeam"));
        light->connectKeyEntry();
        EXPECT_EQ(light->infoForKey(QStringLiteral("vbeam")), QString::fromLatin1(c.expectedBeam))
            << c.type << " " << c.beam;
        EXPECT_EQ(light->infoForKey(QStringLiteral("vcd")), QString::fromLatin1(c.expectedCandela))
            << c.type << " " << c.beam;
        // Held where it is, an angle stays through every later connection, as each reading makes.
        light->connectKeyEntry();
        EXPECT_EQ(light->infoForKey(QStringLiteral("vbeam")), QString::fromLatin1(c.expectedBeam))
            << c.type << " " << c.beam;
    }
}

TEST_F(QVLightTypeTest, MissingBeamLimitsClampAgainstOneAndEightyAndAreLoggedOncePerType)
{
    addType("zers", "BARE", {});
    QStringList log;
    zqSetSystemLogSink([&log](const QString &line) { log << line; });
    const QStringList once{QStringLiteral("abm_t was null for BARE\n"),
                           QStringLiteral("abm_w was null for BARE\n")};
    auto narrow = newLight("BARE");
    narrow->storeInfo(QStringLiteral("0.5"), QStringLiteral("vbeam"));
    narrow->connectKeyEntry();
    EXPECT_EQ(narrow->infoForKey(QStringLiteral("vbeam")), QStringLiteral("1"));
    // Many instruments of the type, each connected again as a read plot's are: one report.
    for (int i = 0; i < 5; ++i) {
        auto wide = newLight("BARE");
        wide->storeInfo(QStringLiteral("95"), QStringLiteral("vbeam"));
        wide->connectKeyEntry();
        EXPECT_EQ(wide->infoForKey(QStringLiteral("vbeam")), QStringLiteral("80"));
    }
    narrow->connectKeyEntry();
    EXPECT_EQ(log, once);

    // The type made anew, as the next reading makes it, is told again.
    log.clear();
    key->deleteEntryAtIndex(key->indexOfEntryWithKeyID(QStringLiteral("BARE")),
                            static_cast<UndoManager *>(nullptr));
    addType("zers", "BARE", {});
    narrow->storeInfo(QStringLiteral("0.5"), QStringLiteral("vbeam"));
    newLight("BARE")->connectKeyEntry();
    narrow->connectKeyEntry();
    EXPECT_EQ(log, once);

    // The alternate angles stand in for missing ones.
    QVKeyEntry *bare = key->entryWithKeyID(QStringLiteral("BARE")).get();
    bare->setObject(QStringLiteral("70"), QStringLiteral("abm_w"));
    narrow->storeInfo(QStringLiteral("75"), QStringLiteral("vbeam"));
    narrow->connectKeyEntry();
    EXPECT_EQ(narrow->infoForKey(QStringLiteral("vbeam")), QStringLiteral("70"));
}

TEST_F(QVLightTypeTest, DefaultFieldsFillTheMarkAndOffsetsButNoOffsetOfALockedInstrument)
{
    UserDefaults::standard().setDouble(30, QStringLiteral("rotate"));
    auto light = newLight("S26");
    EXPECT_EQ(light->infoForKey(QStringLiteral("mk")), QStringLiteral("A"));
    const auto mark = light->infoTextFields()->labelForKey(QStringLiteral("mk"));
    ASSERT_TRUE(mark);
    EXPECT_DOUBLE_EQ(mark->rotation(), 30);
    // The schema places "mk" at 135 degrees and 30 points: on a light turned by 30 that lies
    // below the symbol, beyond half its height, and the label stays centred there.
    const QRectF symbol = light->bounds();
    const QPointF expected =
        pointFromStartWithLengthDirection(centerOfRect(symbol), 30 + symbol.height() / 2, 165);
    EXPECT_EQ(mark->alignment(), QVTextfield::AlignCenter);
    EXPECT_NEAR(mark->referencePoint().x(), expected.x(), 1e-6);
    EXPECT_NEAR(mark->referencePoint().y(), expected.y(), 1e-6);
    EXPECT_DOUBLE_EQ(light->infoObjectForKey(QStringLiteral("adj_z")).toDouble(),
                     document->world()->floatWithUnitsObject(QStringLiteral("12")));

    auto locked = newLight("S26");
    locked->setInfoDictionary(QVariantMap{});
    locked->connectKeyEntry();
    locked->setLocked(true);
    locked->autoFillDefaultFields();
    EXPECT_EQ(locked->infoForKey(QStringLiteral("mk")), QStringLiteral("A"));
    EXPECT_EQ(locked->infoObjectForKey(QStringLiteral("adj_z")), QVariant(QStringLiteral("")));
}

TEST_F(QVLightTypeTest, OnlyAChangeOfItsOwnTypeReconnectsAnInstrument)
{
    auto light = newLight("S26");
    light->setInfo(QStringLiteral("B"), QStringLiteral("mk"));
    QVKeyEntryPtr changed = makeEntry(QStringLiteral("ers"), QStringLiteral("Z"));
    changed->setObject(QStringLiteral("C"), QStringLiteral("d_mk"));
    light->updatedKeyEntry(changed.get());
    EXPECT_EQ(light->infoForKey(QStringLiteral("mk")), QStringLiteral("B"));

    QVKeyEntry *own = key->entryWithKeyID(QStringLiteral("S26")).get();
    own->setObject(QStringLiteral("C"), QStringLiteral("d_mk"));
    light->updatedKeyEntry(own);
    EXPECT_EQ(light->infoForKey(QStringLiteral("mk")), QStringLiteral("C"));
}

TEST_F(QVLightTypeTest, InitialValuesOfNewAndOpenedInstruments)
{
    const QPointF origin = document->world()->origin();
    for (const bool isNew : {true, false}) {
        auto mover = newLight("MOVER");
        ASSERT_TRUE(mover->info().contains(QStringLiteral("mpan")));
        mover->setInitialValuesForNew(isNew);
        const QString expected = isNew ? QStringLiteral("0") : QStringLiteral("");
        EXPECT_EQ(mover->infoForKey(QStringLiteral("mpan")), expected) << isNew;
        EXPECT_EQ(mover->infoForKey(QStringLiteral("mtilt")), expected) << isNew;
        // A new instrument's empty focus points at the origin; an opened one keeps none.
        if (isNew) {
            EXPECT_DOUBLE_EQ(mover->infoObjectForKey(QStringLiteral("foc_x")).toDouble(), origin.x());
            EXPECT_DOUBLE_EQ(mover->infoObjectForKey(QStringLiteral("foc_y")).toDouble(), origin.y());
            EXPECT_EQ(mover->infoObjectForKey(QStringLiteral("foc_z")).toDouble(), 0);
        } else {
            for (const char *focus : {"foc_x", "foc_y", "foc_z"})
                EXPECT_EQ(mover->infoObjectForKey(QString::fromLatin1(focus)), QVariant(QStringLiteral("")))
                    << focus;
        }
    }

    addType("misc", "GOBO", {});
    auto gobo = newLight("GOBO");
    gobo->setInitialValuesForNew(true);
    EXPECT_EQ(gobo->fillColor(), Color::blackColor());

    // The document's default labels, for the keys the type has.
    auto defaults = std::make_shared<QVDefaultInfoFields>();
    defaults->setFields({QStringLiteral("chan"), QStringLiteral("vbeam")});
    document->setDefaultInfoFields(defaults);
    auto spot = newLight("S26");
    spot->storeInfo(QStringLiteral("7"), QStringLiteral("chan"));
    spot->setInitialValuesForNew(true);
    EXPECT_EQ(spot->infoTextFields()->allFieldKeys(), (QStringList{"mk", "chan"}));
}

TEST_F(QVLightTypeTest, OldFilesTurnTheirFocusAngles)
{
    struct Case {
        QVariant angle;
        double version;
        QString expected;
    };
    const Case cases[] = {{QStringLiteral("30"), 1.0, QStringLiteral("330")},
                          {30.0, 0.9, QStringLiteral("330")},
                          {QStringLiteral("0"), 1.0, QStringLiteral("0")},
                          {QStringLiteral("30"), 1.1, QStringLiteral("30")},
                          {QStringLiteral(""), 1.0, QStringLiteral("0")}};
    for (const Case &c : cases) {
        auto light = newLight("S26");
        light->setInfoObject(c.angle, QStringLiteral("foc_a"));
        light->adjustForFileVersion(c.version);
        EXPECT_EQ(light->infoForKey(QStringLiteral("foc_a")), c.expected) << c.version;
    }
}

TEST_F(QVLightTypeTest, ScriptsAndTheKeyReachRealInstruments)
{
    // A script's new instrument is set up like a drawn one.
    auto scripted = std::make_shared<QVLight>();
    key->selectEntryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(document->scripting().insertValue(scripted, QStringLiteral("lights")));
    EXPECT_EQ(scripted->keyID(), QStringLiteral("MOVER"));
    EXPECT_EQ(scripted->infoForKey(QStringLiteral("mpan")), QStringLiteral("0"));
    EXPECT_EQ(scripted->uuidString().size(), 36);

    // Replacing a type in the key reaches the instruments of that type.
    auto light = newLight("S26");
    QVKeyEntryPtr replacement = makeEntry(QStringLiteral("zers"), QStringLiteral("S26"));
    document->addKeyEntriesFrmArray({replacement}, false, 2);
    EXPECT_EQ(light->keyEntry()->kind()->key(), QStringLiteral("zers"));
    EXPECT_TRUE(light->info().contains(QStringLiteral("vbeam")));
}
