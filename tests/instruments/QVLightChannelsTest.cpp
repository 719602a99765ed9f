// Guards the console side of an instrument: the numbers it counts for unused lists, its
// channels registered in the hookup (a taken address is reported in universe notation, answered
// NO, and the registration goes on), the virtual intensity of a colour-mixing device, and the
// values of a device and its parts (own value before the owner's; a part's values kept by its
// owner, model-data letters mirrored into the part's "glr").
#include "InstrumentFixture.h"

#include "database/QVDatabaseManager.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMultiMasterChannels.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVLightCountList.h"

namespace
{

// Writes down each counted text with its increment, such as "5x1", so a test can check the order
// and the repeats and not just totals. Texts whose leading number is zero or missing are dropped.
class CountedTexts : public QVLightCountList
{
public:
    QStringList texts;
    void ifNotZeroCountString(const QString &text, int increment) override
    {
        if (leadingInteger(text) != 0)
            texts.append(QStringLiteral("%1x%2").arg(text).arg(increment));
    }
};

// Builds a profile from channel elements alone. An empty argument still gives a profile, one that
// places no parameter, which is a different case from a type without any profile.
std::shared_ptr<QVDeviceInfo> profileOf(const QString &channels)
{
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(
        QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(channels));
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// The offset is the parameter's distance from the device's first address. It fills the first
// placeholder by itself, which leaves the other two for the key and the extra elements.
QString channelElement(const char *key, int offset, const char *extra = "")
{
    return QStringLiteral("<devicechan><os>%1</os><key>%2</key>%3</devicechan>\n")
        .arg(offset)
        .arg(QLatin1String(key), QLatin1String(extra));
}

class QVLightChannelsTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        // Added after the base set-up, so reports holds only what is told from here on. The
        // callback captures this, which is why it must not outlive the fixture.
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            reports.append({message, level});
        });
    }
    void TearDown() override
    {
        // Removed before the base class tears down, so that messages from the teardown no longer
        // reach this object.
        ZQStatusReporter::removeStatusObserver(observer);
        InstrumentFixture::TearDown();
    }

    // Applies the values in the listed order, value first and key second in each call.
    std::shared_ptr<QVLight> lightWith(const char *keyID, TypeValues values)
    {
        auto light = newLight(keyID);
        for (const auto &[name, value] : values)
            light->setInfo(QString::fromUtf8(value), QString::fromLatin1(name));
        return light;
    }

    // The handle of the status observer, needed to remove it again.
    int observer = 0;
    // Messages in the order told, each with its level. Tests that build twice clear it in between.
    QList<std::pair<QString, quint64>> reports;
};

} // namespace

TEST_F(QVLightChannelsTest, RegisteringChannelsPatchesEachAddressOnceAndReportsDuplicates)
{
    QVMultiMasterChannels hookup;
    // An instrument without a channel answers true: having nothing to register is not a conflict.
    EXPECT_TRUE(lightWith("S26", {})->addToMasterChannels(hookup));
    EXPECT_EQ(hookup.numberOfElements(), 0) << "no channels, nothing registered";

    auto first = lightWith(
        "S26", {{"chan", "1"}, {"dim", "513"}, {"grp", "Front"}, {"color", "R02"}, {"use", "Wash"}});
    // Channel 2 asks for address 513, which the first instrument already holds, while channel 3
    // brings a free one. This shows that one conflict does not stop the rest.
    auto second = lightWith("S26", {{"chan", "2;3"}, {"dim", "513;7"}, {"use", "Back"}});
    EXPECT_TRUE(first->addToMasterChannels(hookup));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(second->addToMasterChannels(hookup));
    ASSERT_EQ(reports.size(), 1);
    // 513 is the first address of the second universe, so the message calls it 2.1, although both
    // instruments typed 513.
    EXPECT_EQ(reports.first().first, QStringLiteral("warning patch duplication error at address 2.1"));
    EXPECT_EQ(reports.first().second, 53u);

    const QVMasterChannel *one = hookup.masterChannelForNumber(1);
    ASSERT_NE(hookup.masterChannelForString(QStringLiteral("3"), false, QString()), nullptr);
    EXPECT_EQ(hookup.masterChannelForString(QStringLiteral("3"), false, QString())->patchString(),
              QStringLiteral("7"))
        << "the loop goes on after a duplicate";
    // The patch keeps the notation that was typed; only the message uses the universe form.
    EXPECT_EQ(hookup.masterChannelForString(QStringLiteral("2"), false, QString())->patchString(),
              QStringLiteral("513"));
    const QVMasterChannel *firstChannel =
        hookup.masterChannelForString(QStringLiteral("1"), false, QString());
    EXPECT_EQ(firstChannel->patchString(), QString()) << "the later instrument took the address";
    // The channel that lost its address is marked, and it keeps its group, colour and use.
    EXPECT_TRUE(firstChannel->hilite());
    EXPECT_EQ(firstChannel->group(), QStringLiteral("Front"));
    EXPECT_EQ(firstChannel->color(), QStringLiteral("R02"));
    EXPECT_EQ(firstChannel->use(), QStringLiteral("Wash"));
    EXPECT_EQ(one, firstChannel) << "a channel number stands for its intensity";
}

// The profile places only pan and tilt, so the hookup adds an intensity that has no address of its
// own.
TEST_F(QVLightChannelsTest, AColourMixingDeviceWithoutIntensityGetsAVirtualOne)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    mover->setDeviceInfo(profileOf(channelElement("mpan", 0) + channelElement("mtilt", 1)));
    auto light = lightWith("MOVER", {{"chan", "20"}, {"dim", "101"}});
    QVMultiMasterChannels hookup;
    EXPECT_TRUE(light->addToMasterChannels(hookup));
    ASSERT_NE(hookup.multiMasterChannelForNumber(20), nullptr);
    EXPECT_TRUE(hookup.multiMasterChannelForNumber(20)->virtualIntensity());
    EXPECT_EQ(hookup.multiMasterChannelForNumber(20)->numberOfSubItems(), 3) << "intensity, pan and tilt";
    // Yields a null pointer when the last reference is the channel's own entry and not a
    // parameter, so the assertion below stops the test before the offset is read.
    const QVSubindexRef *tilt =
        hookup.multiMasterChannelForNumber(20)->subIndices().constLast().subindex() > 0
            ? &hookup.multiMasterChannelForNumber(20)->subIndices().constLast()
            : nullptr;
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(tilt->offset(), 1) << "the parameter's offset is recorded";

    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    // A new hookup is needed because the first one already holds channel 20 with its virtual
    // intensity. The same instrument picks up the new profile through its type.
    QVMultiMasterChannels withIntensity;
    light->addToMasterChannels(withIntensity);
    EXPECT_FALSE(withIntensity.multiMasterChannelForNumber(20)->virtualIntensity());
}

TEST_F(QVLightChannelsTest, UsedNumbersAreCountedAndTheHighestKept)
{
    // One instrument and one key: highest is the largest number known so far, and answer is the
    // larger of that and the numbers found.
    struct Case {
        TypeValues values;
        const char *key;
        int highest;
        QStringList counted;
        int answer;
    };
    // With addresses 5 and 7 a highest of 3 rises to 7, while 9 stays. Dimmer 2.1 counts as 513. A
    // single channel uses only the first of two circuits, so "8;9" counts 8 alone, yet a dimmer
    // without a channel still counts. For "12.1;12.2" the whole channel 12 is listed once for each
    // sub-channel.
    const Case cases[] = {
        {{{"chan", "1;2"}, {"dim", "5;7"}}, "dim", 3, {"5x1", "7x1"}, 7},
        {{{"chan", "1;2"}, {"dim", "5;7"}}, "dim", 9, {"5x1", "7x1"}, 9},
        {{{"chan", "1"}, {"dim", "2.1"}}, "dim", 0, {"513x1"}, 513},
        {{{"chan", "0"}}, "chan", 4, {}, 4},
        {{{"chan", "12;14"}}, "chan", 0, {"12x1", "14x1"}, 14},
        {{{"dim", "6"}}, "dim", 0, {"6x1"}, 6},
        {{{"chan", "3"}, {"cir", "8;9"}}, "cir", 0, {"8x1"}, 8},
        {{{"chan", "3"}, {"dim", "x"}}, "dim", 1, {}, 1},
        {{{"num", "4"}}, "num", 2, {"4x1"}, 4},
        // A text without a number is no channel, not the code of its first letter.
        {{{"chan", "none"}}, "chan", 2, {}, 2},
        {{{"chan", "abc;5"}}, "chan", 0, {"5x1"}, 5},
        // Values count as written; a sub-channel also uses its whole channel.
        {{{"chan", "12.1;12.2"}}, "chan", 0, {"12.1x1", "12x1", "12.2x1", "12x1"}, 12},
        {{{"chan", "2.5;12A"}}, "chan", 0, {"2.5x1", "2x1", "12Ax1", "12x1"}, 12},
        {{{"num", "12A"}}, "num", 0, {"12Ax1"}, 12},
        {{{"chan", "3"}, {"cir", "8A"}}, "cir", 0, {"8Ax1"}, 8},
        // A dimmer counts by its address, whatever its notation or level.
        {{{"chan", "1"}, {"dim", "26@50"}}, "dim", 0, {"26x1"}, 26},
        {{{"dim", "2.1"}}, "dim", 0, {"513x1"}, 513},
    };
    for (const Case &c : cases) {
        auto light = lightWith("S26", c.values);
        // A new list for each case, since the texts would otherwise pile up from one case to the
        // next.
        CountedTexts list;
        EXPECT_EQ(light->addToUnusedList(list, QLatin1String(c.key), c.highest), c.answer) << c.key;
        EXPECT_EQ(list.texts, c.counted) << c.key;
    }
}

TEST_F(QVLightChannelsTest, IncrementsCountFramesOnlyForColourAndFrameKeys)
{
    // The "1-1" layout gives the strip two frames, so it uses two pieces of colour but still only
    // one channel.
    addType("strip", "STRIP", {{"lpc", "1-1"}});
    auto strip = newLight("STRIP");
    auto spot = newLight("S26");
    for (const char *keyName : {"color+frame", "color+type", "chan"}) {
        const qint32 expected = QLatin1String(keyName) == QLatin1String("chan") ? 1 : 2;
        EXPECT_EQ(strip->incrementForKey(QLatin1String(keyName)), expected) << keyName;
        EXPECT_EQ(spot->incrementForKey(QLatin1String(keyName)), 1) << keyName;
    }
}

TEST_F(QVLightChannelsTest, DeviceValuesOfPartsGoThroughTheirOwner)
{
    // The part has a colour of its own but no pan, so the first lookup stays with the part and the
    // second falls through to the owner.
    auto owner = lightWith("MOVER", {{"color", "R80"}, {"mpan", "30"}});
    auto part = lightWith("S26", {{"color", "R02"}});
    part->setInfo(owner->uuidString(), QStringLiteral("owner"));
    ASSERT_EQ(part->owner(), owner.get());
    EXPECT_EQ(part->deviceValueForKey(QStringLiteral("color")).toString(), QStringLiteral("R02"))
        << "own first";
    EXPECT_EQ(part->deviceValueForKey(QStringLiteral("mpan")).toString(), QStringLiteral("30"));
    // Neither of them has this value yet, so the answer is an invalid variant and not an empty
    // text.
    EXPECT_FALSE(part->deviceValueForKey(QStringLiteral("wh1rot")).isValid());

    // One call writes in two places: the value goes to the owner's levels under its key, and the
    // part's model data gets it under the letter q.
    part->setDeviceValue(QStringLiteral("45"), QStringLiteral("wh1rot"));
    EXPECT_EQ(part->infoForKey(QStringLiteral("glr")), QStringLiteral("%;q45;w"));
    ASSERT_TRUE(owner->deviceLevels());
    EXPECT_EQ(owner->deviceLevels()->value(QStringLiteral("wh1rot")).toString(), QStringLiteral("45"));
    EXPECT_FALSE(part->deviceValueForKey(QStringLiteral("wh1rot")).isValid())
        << "the owner keeps it; the part reads the owner's fields and its own levels";

    settle();
    // The owner holds pan as a plain field, so the value set through the part lands in that field
    // and not among the owner's levels.
    part->setDeviceValue(QStringLiteral("90"), QStringLiteral("mpan"));
    EXPECT_EQ(owner->infoForKey(QStringLiteral("mpan")), QStringLiteral("90"));
    // Colour is the exception: it stays on the part and does not go to the owner.
    part->setDeviceValue(QStringLiteral("R26"), QStringLiteral("color"));
    EXPECT_EQ(part->infoForKey(QStringLiteral("color")), QStringLiteral("R26"));
    // Closes the step before, so the single undo below reaches back over the gobo change and no
    // further.
    settle();
    // The gobo name is mirrored as well, into the part's "gobo" field, while the owner's levels
    // keep it under "wh1".
    part->setDeviceValue(QStringLiteral("Dots"), QStringLiteral("wh1"));
    EXPECT_EQ(part->infoForKey(QStringLiteral("gobo")), QStringLiteral("Dots"));
    EXPECT_EQ(owner->deviceLevels()->value(QStringLiteral("wh1")).toString(), QStringLiteral("Dots"));
    undo()->undo();
    EXPECT_EQ(part->infoForKey(QStringLiteral("gobo")), QStringLiteral("")) << "the gobo is one undo step";

    // A layer sends a type's value to its instruments that carry a device table.
    layer()->setDeviceValue(QStringLiteral("12"), QStringLiteral("mtilt"), owner->keyEntry());
    EXPECT_EQ(owner->infoForKey(QStringLiteral("mtilt")), QStringLiteral("12"));

    auto alone = lightWith("S26", {});
    alone->setDeviceValue(QStringLiteral("1"), QStringLiteral("wh1rot"));
    EXPECT_EQ(alone->infoForKey(QStringLiteral("glr")), QStringLiteral("")) << "no owner, nothing";
}

TEST_F(QVLightChannelsTest, DeviceParametersAndClearingColours)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    // The type mixes colours, but its profile has no colour channel. That is what makes the first
    // clearing of colours below leave mixCy alone.
    mover->setObject(QStringLiteral("cmy"), QStringLiteral("mixtype"));
    mover->setDeviceInfo(profileOf(channelElement("mpan", 0, "<min>-270</min><max>270</max>")));
    auto light = lightWith("MOVER", {{"dtable", "bm_t=20;bm_w=80"}, {"mixCy", "50"}, {"mpan", "100"}});
    // Reads a single entry of the instrument's device table; a key that is not in the table gives
    // no value.
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("bm_t")), QStringLiteral("20"));
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("zoom")), std::nullopt);
    // A table from a file: a broken escape reads as no table; a huge one reads whole.
    light->setInfo(QStringLiteral("bm_t=2\\\t0;bm_w=80"), QStringLiteral("dtable"));
    // The faulty escape belongs to another entry, yet bm_w is gone too, because the table is taken
    // whole or not at all.
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("bm_w")), std::nullopt);
    // Twenty thousand entries with the tested ones at the end: finding p19999 and bm_t shows that
    // the text is read through to its last pair.
    QString huge;
    for (int i = 0; i < 20000; ++i)
        huge += QStringLiteral("p%1=%1;").arg(i);
    light->setInfo(huge + QStringLiteral("bm_t=20"), QStringLiteral("dtable"));
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("p19999")), QStringLiteral("19999"));
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("bm_t")), QStringLiteral("20"));
    // Makes sure that there is still a colour value to clear, or the next checks would pass for
    // the wrong reason.
    ASSERT_EQ(light->infoForKey(QStringLiteral("mixCy")), QStringLiteral("50"));

    light->clearDeviceColors();
    EXPECT_EQ(light->infoForKey(QStringLiteral("mixCy")), QStringLiteral("50")) << "the profile does not ask";
    // Clearing sets pan to the minimum of its range and not to zero, and stores it with six
    // decimals.
    light->clearDeviceValues();
    EXPECT_EQ(light->infoForKey(QStringLiteral("mpan")), QStringLiteral("-270.000000"));

    // With a colour channel in the profile, the same call now does clear the mixing value.
    mover->setDeviceInfo(profileOf(channelElement("color", 0)));
    light->clearDeviceColors();
    EXPECT_EQ(light->infoForKey(QStringLiteral("mixCy")), QStringLiteral(""));
}

TEST_F(QVLightChannelsTest, AChannelTextWithoutANumberNamesNoChannel)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    // The device takes its own path through the registration, counting channels over its
    // parameters, so each text is tried on a plain instrument and on a device.
    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    for (const char *text : {"none", "abc", "none~", "#x@50"}) {
        // A new hookup for each text, so that the count of elements speaks for that text alone.
        QVMultiMasterChannels hookup;
        lightWith("S26", {{"chan", text}, {"dim", "10"}})->addToMasterChannels(hookup);
        lightWith("MOVER", {{"chan", text}, {"dim", "20"}})->addToMasterChannels(hookup);
        EXPECT_EQ(hookup.numberOfElements(), 0) << text;
        EXPECT_EQ(QVMultiMasterChannels::channelNumberForString(QString::fromLatin1(text)), 0) << text;
    }
    // Sorting still reads the letter; a text with digits keeps its number.
    EXPECT_EQ(QVStringUtilities::decodeNumericProperty(QStringLiteral("none"), QStringLiteral("chan")), 110);
    EXPECT_EQ(QVMultiMasterChannels::channelNumberForString(QStringLiteral("12.3")), 12);
    QVMultiMasterChannels hookup;
    lightWith("MOVER", {{"chan", "7~"}})->addToMasterChannels(hookup);
    // The hookup holds elements up to the highest channel used. Intensity and pan take channels 7
    // and 8, which makes eight.
    EXPECT_EQ(hookup.numberOfElements(), 8) << "a device's channels still count on from its number";
}

// The build every report and export makes: the instruments of the layers in order, conflicts and
// channels outside the hookup told once each, at the warning level, so that the caller alerts.
TEST_F(QVLightChannelsTest, BuildingTheHookupFromTheLayersTellsConflictsAndStrayChannelsOnce)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    // The returned instruments are not kept: the fixture has put them on the document, where the
    // build finds them.
    lightWith("S26", {{"chan", "12"}, {"dim", "5"}});
    lightWith("S26", {{"chan", "12"}, {"dim", "5"}});
    {
        // Kept in its own scope, so that the second build starts from an empty hookup.
        QVMultiMasterChannels hookup;
        EXPECT_TRUE(QVLight::addLightsToMasterChannels(*document->layerManager(), hookup));
        EXPECT_TRUE(reports.isEmpty()) << "one channel shared by two instruments is no conflict";
        EXPECT_EQ(hookup.masterChannelForNumber(12, 0)->patchString(), QStringLiteral("5"));
    }

    // Channel 13 asks for the address that channel 12 holds, which is the one real conflict here.
    lightWith("S26", {{"chan", "13"}, {"dim", "5"}});
    // Two instruments on the same channel outside the hookup should give a single message.
    lightWith("S26", {{"chan", "1025"}});
    lightWith("S26", {{"chan", "1025"}});
    lightWith("S26", {{"chan", "0"}});
    // A text without a number names no channel, so unlike the "0" before it there is nothing to
    // report.
    lightWith("S26", {{"chan", "none"}});
    QVMultiMasterChannels hookup;
    EXPECT_FALSE(QVLight::addLightsToMasterChannels(*document->layerManager(), hookup));
    QStringList told;
    for (const auto &[message, level] : std::as_const(reports)) {
        EXPECT_EQ(level, 53u) << qPrintable(message);
        told.append(message);
    }
    EXPECT_EQ(told, (QStringList{QStringLiteral("warning patch duplication error at address 5"),
                                 QStringLiteral("warning channel 1025 left out: channels run from 1 to 1024"),
                                 QStringLiteral("warning channel 0 left out: channels run from 1 to 1024")}));
    // The instrument registered later keeps the address, and channel 12 is left without a patch.
    EXPECT_EQ(hookup.masterChannelForNumber(13, 0)->patchString(), QStringLiteral("5"));
    EXPECT_EQ(hookup.masterChannelForNumber(12, 0)->patchString(), QString());
    // Channel 13 is the highest one accepted; the channels left out do not enlarge the hookup.
    EXPECT_EQ(hookup.numberOfElements(), 13);

    // A device: the first title of a sub-channel stays; its rows follow the references.
    lightWith("MOVER", {{"chan", "14"}, {"dim", "20"}});
    QVMultiMasterChannels withDevice;
    // The document still holds the conflicts from above, so this build reports them again; only
    // the rows are checked here.
    reports.clear();
    QVLight::addLightsToMasterChannels(*document->layerManager(), withDevice);
    // Rows count from 0, and channels 1 to 13 take rows 0 to 12. The device adds two rows: its
    // intensity at 13 and pan, sub-channel 2, at 14, patched at 20 + 1 = 21.
    EXPECT_EQ(withDevice.rowIndexForChannel(14, 0), 13);
    EXPECT_EQ(withDevice.numberOfRows(), 15);
    EXPECT_EQ(withDevice.masterChannelForRow(14), withDevice.masterChannelForNumber(14, 2));
    EXPECT_EQ(withDevice.masterChannelForNumber(14, 2)->patchString(), QStringLiteral("21"));
}

// The parsed "dtable" follows the text it came from, also when that text is the type's.
TEST_F(QVLightChannelsTest, ATypesChangedDeviceTableReachesItsInstrumentsAtOnce)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    mover->setDeviceInfo(profileOf(channelElement("mpan", 0, "<min>-270</min><max>270</max>")));
    auto light = lightWith("MOVER", {{"mpan", "135"}});
    // An instrument without a table of its own reads its type's.
    QVariantMap own = light->info();
    // A table of its own would hide the type's, and then the changes made to the type below would
    // not show.
    own.remove(QStringLiteral("dtable"));
    light->setInfoDictionary(own);
    const QVDeviceInfo &profile = *mover->deviceInfo();
    // Pan runs from -270 to 270, so 135 lies at (135 + 270) / 540 = 75 percent.
    EXPECT_NEAR(profile.getDevicePercentForKey(*light, QStringLiteral("mpan")), 75, 1e-3);

    // Asked again after a first reading, the instrument must not answer from the table it parsed
    // before. Reversing pan turns 75 percent into 100 - 75 = 25.
    mover->setObject(QStringLiteral("rev_pan=1;bm_t=12"), QStringLiteral("dtable"));
    EXPECT_TRUE(light->invertDeviceParameterForKey(QStringLiteral("mpan")));
    EXPECT_NEAR(profile.getDevicePercentForKey(*light, QStringLiteral("mpan")), 25, 1e-3) << "reversed pan";
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("bm_t")), QStringLiteral("12"));

    // The new text replaces the old table and is not merged into it, so bm_t is gone along with
    // the reversal.
    mover->setObject(QStringLiteral("rev_pan=0"), QStringLiteral("dtable"));
    EXPECT_FALSE(light->invertDeviceParameterForKey(QStringLiteral("mpan")));
    EXPECT_EQ(light->deviceParameterForKey(QStringLiteral("bm_t")), std::nullopt);
}

// Types whose profile places no parameter (the scroll field's of the moving light, an empty
// <device> of an LED wash) register their units at their dimmers, with no virtual intensity.
TEST_F(QVLightChannelsTest, UnitsOfTypesWithEmptyProfilesAreRegisteredAtTheirDimmers)
{
    // Only PROF has parameters without an intensity; it is there to show that a virtual intensity
    // is still made where it belongs.
    const QVKeyEntryPtr wash = addType("rgb", "WASH", {});
    wash->setDeviceInfo(profileOf(QString()));
    const QVKeyEntryPtr profiled = addType("cmymvr", "PROF", {});
    profiled->setDeviceInfo(profileOf(channelElement("mpan", 0) + channelElement("mtilt", 1)));
    lightWith("S26", {{"chan", "1"}, {"dim", "11"}});
    lightWith("WASH", {{"chan", "2;3"}, {"dim", "12;2.1"}});
    lightWith("MOVER", {{"chan", "4"}, {"dim", "14@50"}});
    lightWith("PROF", {{"chan", "5"}, {"dim", "20"}});
    QVMultiMasterChannels hookup;
    EXPECT_TRUE(QVLight::addLightsToMasterChannels(*document->layerManager(), hookup));
    EXPECT_TRUE(reports.isEmpty());

    struct Case {
        qint64 channel;
        QString patch;
        bool virtualIntensity;
    };
    // WASH spreads its two channels over its two dimmers, and the "@50" level stays in the patch.
    // Channel 5 shows no address because its virtual intensity has none.
    for (const Case &c : {Case{1, "11", false}, Case{2, "12", false}, Case{3, "2.1", false},
                          Case{4, "14@50", false}, Case{5, "", true}}) {
        const QVMultiMasterChannel *channel = hookup.multiMasterChannelForNumber(c.channel);
        ASSERT_NE(channel, nullptr) << c.channel;
        EXPECT_EQ(hookup.masterChannelForNumber(c.channel, 0)->patchString(), c.patch) << c.channel;
        EXPECT_EQ(channel->virtualIntensity(), c.virtualIntensity) << c.channel;
    }
    EXPECT_EQ(hookup.multiMasterChannelForNumber(5)->numberOfSubItems(), 3) << "intensity, pan and tilt";
    // The largest address in use is 2.1 of the wash, which is 512 + 1 = 513.
    EXPECT_EQ(hookup.highestAddressForUniverseStartingAddress(-1, 0), 513);
}

// An address past the last universe (1024.512) or below the first is a slip: each is told once
// in a build, naming the channel and the address as typed, also two on one channel, and reaches
// no patch. A plain "0" is an unpatched dimmer: it stays as written, untold.
TEST_F(QVLightChannelsTest, AddressesOutsideTheUniversesAreNamedAsTypedAndLeftUnpatched)
{
    const QVKeyEntryPtr profiled = addType("cmymvr", "PROF", {});
    // Pan lies five addresses after intensity, so a device can start inside the last universe and
    // still reach beyond it.
    profiled->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 5)));
    // One instrument, and the patch expected on one of its channels after the build. An empty
    // patch means that the address was refused.
    struct Case {
        const char *keyID;
        const char *chan;
        const char *dim;
        qint64 channel;
        qint64 subindex;
        QString patch;
    };
    // The last address, 1024.512, is 1023 * 512 + 512 = 524288, so a plain 524289 is the first one
    // too many. For PROF the base 1024.510 is 524286, and pan at 524286 + 5 = 524291 would be
    // 1025.3.
    const Case cases[] = {
        {"S26", "1", "1024.512", 1, 0, "1024.512"},
        {"S26", "2", "1024.513", 2, 0, ""},
        {"S26", "3", "1025.1", 3, 0, ""},
        {"S26", "3", "1025.1", 3, 0, ""},
        {"S26", "4", "524289@50", 4, 0, ""},
        {"S26", "5", "2147483647.1", 5, 0, ""},
        {"S26", "6;7", "6;524289", 6, 0, "6"},
        // A device's base fits; its second parameter lies three addresses past the end.
        {"PROF", "8", "1024.510", 8, 0, "1024.510"},
        {"S26", "9;9.1", "1025.1;1025.2", 9, 0, ""},
        {"S26", "10", "0.5", 10, 0, ""},
        {"S26", "11", "-1.1", 11, 0, ""},
        {"S26", "12", "1.0", 12, 0, ""},
        {"S26", "13", "0.0@50", 13, 0, ""},
        {"S26", "14", "0", 14, 0, "0"},
        // A device whose base lies below the first places no parameter.
        {"PROF", "16", "0.5", 16, 0, ""},
    };
    // All instruments are placed before the single build, because telling each slip once is a
    // promise about one build.
    for (const Case &c : cases)
        lightWith(c.keyID, {{"chan", c.chan}, {"dim", c.dim}});
    QVMultiMasterChannels hookup;
    EXPECT_FALSE(QVLight::addLightsToMasterChannels(*document->layerManager(), hookup));
    for (const Case &c : cases)
        EXPECT_EQ(hookup.masterChannelForNumber(c.channel, c.subindex)->patchString(), c.patch) << c.dim;
    // The refused addresses leave no trace in the hookup: the highest one in use is the last valid
    // address, from the first case.
    EXPECT_EQ(hookup.highestAddressForUniverseStartingAddress(-1, 0), QVPatchableElements::HighestAddress);

    QStringList told;
    for (const auto &[message, level] : std::as_const(reports)) {
        EXPECT_EQ(level, 53u) << qPrintable(message);
        told.append(message);
    }
    // Builds the expected message for a refused address. The address is passed as text because the
    // message repeats it as typed, level included.
    const auto refused = [](int channel, const char *address) {
        return QStringLiteral("warning patch of channel %1 at %2 left unpatched: addresses run "
                              "from 1 to 1024.512")
            .arg(channel)
            .arg(QLatin1String(address));
    };
    // The order follows the instruments. Channel 3 is told once although two instruments ask for
    // the same address, channel 9 twice because its two addresses differ, and channel 8 with the
    // address worked out for pan. Channel 16 is told once for its base and not again for each
    // parameter.
    EXPECT_EQ(told, (QStringList{refused(2, "1024.513"), refused(3, "1025.1"), refused(4, "524289@50"),
                                 refused(5, "2147483647.1"), refused(7, "524289"), refused(8, "1025.3"),
                                 refused(9, "1025.1"), refused(9, "1025.2"), refused(10, "0.5"),
                                 refused(11, "-1.1"), refused(12, "1.0"), refused(13, "0.0@50"),
                                 refused(16, "0.5")}));
}
