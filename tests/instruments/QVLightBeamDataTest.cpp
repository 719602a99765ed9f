// Guards what an instrument does with its light and the per-channel texts of a device: the zoom
// fraction and its setter (the iris kept, an old angle of 0 keeping the iris whole), the device's
// beam-size percentage as the owner's iris, the model-data text both ways, the channel list with
// its expansions (never overflowing), patches, purposes and report cells of device channels.
#include "InstrumentFixture.h"

#include "database/QVDatabaseManager.h"
#include "dmx/QVDeviceInfo.h"

namespace
{

// Wraps the given channel elements in a minimal device profile. Text that does not parse gives a
// null pointer, and no elements give a profile whose channel list is empty.
std::shared_ptr<QVDeviceInfo> profileOf(const QString &channels)
{
    const ZQXMLObjectPtr device =
        ZQXMLObject::rootWithString(QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(channels));
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// Every element gets offset 0, so all parameters made here share the device's first address.
// Whatever is passed as extra lands inside the element, after the key.
QString channelElement(const char *key, const char *extra = "")
{
    return QStringLiteral("<devicechan><os>0</os><key>%1</key>%2</devicechan>\n").arg(QLatin1String(key), QLatin1String(extra));
}

class QVLightBeamDataTest : public InstrumentFixture
{
protected:
    // Sets the values one by one in the order listed, which matters where a later value is worked
    // out from an earlier one. Values are read as UTF-8 because a channel text may hold "…"; the
    // keys are plain Latin-1. setInfo takes the value first and the key second.
    std::shared_ptr<QVLight> lightWith(const char *keyID, TypeValues values)
    {
        auto light = newLight(keyID);
        for (const auto &[name, value] : values)
            light->setInfo(QString::fromUtf8(value), QString::fromLatin1(name));
        return light;
    }
    QString info(const std::shared_ptr<QVLight> &light, const char *keyName) const
    {
        return light->infoForKey(QLatin1String(keyName));
    }
};

} // namespace

TEST_F(QVLightBeamDataTest, ZoomIrisAndCandela)
{
    // The zoom runs linearly from 10 to 50 degrees: 30 lies at (30 - 10) / 40 = 0.5. Half an iris
    // then stores a beam of 30 * 0.5 = 15.
    auto zoom = lightWith("Z", {{"vbeam", "30"}});
    EXPECT_DOUBLE_EQ(zoom->variableBeamPercent().value_or(-1), 0.5);
    zoom->setVariableIrisPercent(0.5);
    EXPECT_EQ(info(zoom, "beam"), QStringLiteral("15"));
    // Separates the iris change from the zoom change, so that the single undo below takes back the
    // zoom alone.
    settle();
    // A quarter of the range is 10 + 0.25 * 40 = 20. The old ratio of beam to zoom, 15 / 30, is
    // applied to the new angle and gives 10.
    zoom->setVariableBeamPercent(0.25, true);
    EXPECT_EQ(info(zoom, "vbeam"), QStringLiteral("20"));
    EXPECT_EQ(info(zoom, "beam"), QStringLiteral("10")) << "the iris ratio is kept";
    EXPECT_EQ(info(zoom, "vcd"), QStringLiteral("7250"));
    undo()->undo();
    EXPECT_EQ(info(zoom, "vbeam"), QStringLiteral("30"));

    // A tight end of 0 gives way to the alternate one, so the range is 12 to 50 and 31 lies at 19
    // / 38 = 0.5. The alternate angle takes the same fraction of its own range: 12 + 0.5 * (60 -
    // 12) = 36.
    addType("zers", "ALT", {{"bm_t", "0"}, {"abm_t", "12"}, {"bm_w", "50"}, {"abm_w", "60"}});
    auto alternate = lightWith("ALT", {{"vbeam", "31"}});
    EXPECT_DOUBLE_EQ(alternate->variableBeamPercent().value_or(-1), 0.5) << "the range starts at 12";
    EXPECT_DOUBLE_EQ(alternate->variableAltBeamAngle(), 36);
    // A type without a zoom range answers -1 for the alternate angle and no value for the
    // fraction.
    EXPECT_DOUBLE_EQ(newLight("S26")->variableAltBeamAngle(), -1);
    EXPECT_FALSE(newLight("S26")->variableBeamPercent());

    // A tight end of 0 with the zoom at 0: no iris to keep, and nothing infinite is stored.
    addType("zers", "ZERO", {{"bm_t", "0"}, {"bm_w", "40"}});
    auto closed = lightWith("ZERO", {{"vbeam", "0"}});
    closed->setVariableIrisPercent(0.5);
    // The old ratio would be 0 / 0, so the iris counts as whole and the beam equals the new zoom
    // angle, 0.5 * 40 = 20.
    closed->setVariableBeamPercent(0.5, true);
    EXPECT_EQ(info(closed, "vbeam"), QStringLiteral("20"));
    EXPECT_EQ(info(closed, "beam"), QStringLiteral("20"));
}

// The percentage runs between the tight and wide ends of the device table, and the result is the
// share of the zoom angle left open by the iris.
TEST_F(QVLightBeamDataTest, TheDeviceBeamSizeBecomesTheOwnersIris)
{
    key->entryWithKeyID(QStringLiteral("MOVER"))->setObject(QStringLiteral("10"), QStringLiteral("bm_t"));
    struct Case {
        const char *table;
        const char *percent;
        const char *beam;
        double readBack;
    };
    // With 20 to 80, a setting of 25 means 20 + 0.25 * 60 = 35 percent, and 35 percent of 30
    // degrees is 10.5. Without a setting the wide end counts, 80 percent or 24 degrees, and reads
    // back as 100. For the table reaching 120 the setting is expected to apply directly: 50
    // percent of 30 is 15.
    const Case cases[] = {{"bm_t=20;bm_w=80", "25", "10.5", 25},
                          {"bm_t=0;bm_w=100", "25", "7.5", 25},
                          {"bm_t=20;bm_w=80", "", "24", 100},
                          {"bm_t=30;bm_w=120", "50", "15", 50}};
    for (const Case &c : cases) {
        auto mover = lightWith("MOVER", {{"vbeam", "30"}, {"dtable", c.table}});
        // The mover has no other owner, so the percentage set on it changes its own beam.
        ASSERT_EQ(mover->owner(), mover.get());
        // Set after the zoom angle and the table, since the beam is worked out from both at this
        // moment.
        mover->setInfo(QLatin1String(c.percent), QStringLiteral("vbm_per"));
        EXPECT_EQ(info(mover, "beam"), QLatin1String(c.beam)) << c.table << " " << c.percent;
        EXPECT_NEAR(mover->getVariableBeamPercentageFromOwner(), c.readBack, 1e-4) << c.table;
    }
}

TEST_F(QVLightBeamDataTest, ModelDataTextsReadAndWrite)
{
    using Data = QVLight::ModelData;
    // One text, the dictionary it reads as, and the text that dictionary writes. No data means
    // that the text is not accepted as model data, and then nothing is written back.
    struct Case {
        QString text;
        std::optional<Data> data;
        QString written;
    };
    // Each part after the "%" is a one-letter key followed by its value, so "q45" reads as q = 45.
    // Reading adds a "W" entry when the text has no "w", and writing leaves that entry out beside
    // other keys. A repeated letter keeps its last value, and the keys are written in sorted
    // order, so "%;w;q1;q2;" comes back as "%;q2;w".
    const Case cases[] = {
        {QStringLiteral("%;q45;s;t10"), Data{{"q", "45"}, {"s", ""}, {"t", "10"}, {"W", ""}}, QStringLiteral("%;q45;s;t10")},
        {QStringLiteral("%; "), Data{{"W", ""}}, QStringLiteral("%; ")},
        {QStringLiteral("%;w;q1;q2;"), Data{{"w", ""}, {"q", "2"}}, QStringLiteral("%;q2;w")},
        {QStringLiteral(""), Data{{"w", ""}}, QStringLiteral("%;w")},
        {QString(), std::nullopt, QString()},
        {QStringLiteral("q45"), std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVLight::modelDataDictionaryWithString(c.text), c.data) << c.text.toStdString();
        // Dereferencing an optional without a value is undefined, so only accepted texts are
        // written back.
        if (c.data) {
            EXPECT_EQ(QVLight::modelDataStringWithDictionary(*c.data), c.written) << c.text.toStdString();
        }
    }
    // A dictionary built by hand needs neither "w" nor "W" to be written.
    EXPECT_EQ(QVLight::modelDataStringWithDictionary(Data{{"q", "45"}}), QStringLiteral("%;q45"));
    EXPECT_EQ(QVLight::modelDataStringWithDictionary(Data{}), QStringLiteral(""));
    EXPECT_EQ(QVLight::modelDataStringWithDictionary(Data{{"", "x"}}), QStringLiteral(""));
}

TEST_F(QVLightBeamDataTest, ChannelListsExpandOverADevicesParameters)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    // Three parameters numbered 1 to 3 by their <si> elements; these numbers become the
    // sub-channels in the cases below.
    mover->setDeviceInfo(profileOf(channelElement("intensity", "<si>1</si>") + channelElement("mpan", "<si>2</si>") +
                                   channelElement("mtilt", "<si>3</si>")));
    struct Case {
        const char *keyID;
        const char *chan;
        QStringList channels;
    };
    // A trailing "…" or "~" counts whole channels onward, one for each parameter, while a bare
    // number is split into sub-channels and a list of several channels stands as written. At the
    // top of the 32-bit range the count stays at 2147483647 instead of wrapping, and 1e300 is held
    // there too. A type without parameters has nothing to expand over, so "7~" is just 7.
    const Case cases[] = {
        {"MOVER", "101…", {"101", "102", "103"}},
        {"MOVER", "101~", {"101", "102", "103"}},
        {"MOVER", "101", {"101.1", "101.2", "101.3"}},
        {"MOVER", "101;102", {"101", "102"}},
        {"MOVER", "2147483647~", {"2147483647", "2147483647", "2147483647"}},
        {"MOVER", "1e300", {"2147483647.1", "2147483647.2", "2147483647.3"}},
        {"S26", "5;6", {"5", "6"}},
        {"S26", "7~", {"7"}},
        {"S26", "8", {"8"}},
    };
    for (const Case &c : cases) {
        auto light = lightWith(c.keyID, {{"chan", c.chan}});
        EXPECT_EQ(light->arrayOfChannels(), c.channels) << c.chan;
    }
}

TEST_F(QVLightBeamDataTest, PatchesPurposesAndReportCellsOfDeviceChannels)
{
    // Index 1 picks the second part of the dimmer list. Resolved to an absolute address, 2.1 is (2
    // - 1) * 512 + 1 = 513. An index past the list has no patch.
    auto plain = lightWith("S26", {{"chan", "1;2;3"}, {"dim", "1;2.1;3"}});
    EXPECT_EQ(plain->patchForIndex(1, false, false), QStringLiteral("2.1"));
    EXPECT_EQ(plain->patchForIndex(1, false, true), QStringLiteral("513"));
    EXPECT_EQ(plain->patchForIndex(5, false, false), std::nullopt);
    EXPECT_EQ(plain->patchForIndex(0, true, false), QStringLiteral("")) << "an empty circuit is one empty part";
    EXPECT_EQ(plain->channelStringForExtendedChannel(QStringLiteral("x"), 0), QStringLiteral("x"));

    const QVKeyEntryPtr part = addType("ers", "PART", {});
    part->setDeviceInfo(profileOf(channelElement("intensity") + channelElement("mpan")));
    auto owner = lightWith("MOVER", {{"chan", "12"}});
    auto device = lightWith("PART", {{"use", "Wash"}, {"color", "R02"}, {"dim", "2.1"}});
    // The link is stored as the owner's UUID text; the check after it makes sure that it resolves
    // to the object before anything relies on it.
    device->setInfo(owner->uuidString(), QStringLiteral("owner"));
    ASSERT_EQ(device->owner(), owner.get());
    // Takes the readable parameter name from the database instead of spelling it out, so the test
    // does not depend on its wording.
    const QString pan = document->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("mpan"));
    ASSERT_FALSE(pan.isEmpty());
    // Index 1 is the pan parameter. The flag puts the owner's channel, 12, in front of the name.
    EXPECT_EQ(device->useStringForIndex(1, true), QStringLiteral("(12) ") + pan);
    EXPECT_EQ(device->useStringForIndex(1, false), pan);
    EXPECT_EQ(device->useStringForIndex(7, true), QStringLiteral("Wash")) << "no parameter: its own purpose";
    EXPECT_EQ(device->channelStringForExtendedChannel(QStringLiteral("x"), 1), QStringLiteral(" ") + pan);
    // Pan has offset 0 in this profile, so it shares the base address 2.1 of the device.
    EXPECT_EQ(device->patchForIndex(1, false, false), QStringLiteral("2.1"));

    // A cell of the report: filled says whether the row at that index shows the same value as the
    // unit as a whole.
    struct Cell {
        qint64 index;
        const char *keyName;
        bool filled;
    };
    for (const Cell &c : {Cell{1, "color", false}, Cell{1, "num", true}, Cell{1, "name", true}, Cell{1, "mpan", true},
                          Cell{0, "color", true}, Cell{0, "use", true}}) {
        const QString expected = c.filled ? device->reportInfoForKey(QLatin1String(c.keyName)) : QStringLiteral("");
        EXPECT_EQ(device->reportInfoForKey(QLatin1String(c.keyName), c.index), expected) << c.keyName;
    }
    // The loop compares two answers of the same method, so these two cells are also checked
    // against fixed texts.
    EXPECT_EQ(device->reportInfoForKey(QStringLiteral("name"), 1), QStringLiteral("PART"));
    EXPECT_EQ(device->reportInfoForKey(QStringLiteral("color"), 0), QStringLiteral("R02"));
}

// A profile that places no parameter (an empty <device>, or the one a scroll key field makes)
// leaves the patch to the dimmers, like no profile; one that places parameters keeps its rule.
TEST_F(QVLightBeamDataTest, AProfileWithoutChannelsPatchesEachChannelAtItsOwnDimmer)
{
    const QVKeyEntryPtr led = addType("rgb", "LED", {});
    led->setDeviceInfo(profileOf(QString()));
    const QVKeyEntryPtr part = addType("ers", "PART", {});
    // Pan lies one address after intensity here, unlike in the profiles made by channelElement
    // alone, so the offset shows in the patch.
    part->setDeviceInfo(
        profileOf(channelElement("intensity") + QStringLiteral("<devicechan><os>1</os><key>mpan</key></devicechan>\n")));
    const QVDeviceInfo *scrolled = key->entryWithKeyID(QStringLiteral("MOVER"))->deviceInfo().get();
    ASSERT_TRUE(scrolled) << "the scroll field's profile";
    // The MOVER cases below stand for a profile that exists but places nothing, and would test
    // something else if it held channels.
    ASSERT_EQ(scrolled->numberOfDeviceChannels(), 0);
    const QString pan = document->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("mpan"));

    // Three channels but only two dimmers, so the last channel has no dimmer to be patched at.
    const char *const units = "24;25;26";
    const char *const dimmers = "26;2.1@50";
    struct Case {
        const char *keyID;
        const char *chan;
        qint64 index;
        bool circuit;
        bool resolve;
        std::optional<QString> patch;
        QString channel;
    };
    // Each unit takes the dimmer at its own index: channel 25 gets 2.1@50, which resolves to
    // 513@50 with the level kept. Asked for the circuit instead, index 1 gives C2. For PART, pan
    // sits at the first dimmer plus its offset, 26 + 1 = 27.
    const Case cases[] = {
        {"LED", units, 0, false, false, "26", "24"},
        {"LED", units, 1, false, false, "2.1@50", "25"},
        {"LED", units, 1, false, true, "513@50", "25"},
        {"LED", units, 1, true, false, "C2", "25"},
        {"LED", units, 2, false, false, std::nullopt, "26"},
        {"MOVER", units, 0, false, false, "26", "24"},
        {"MOVER", units, 1, true, false, "C2", "25"},
        // Parameters at the first dimmer plus their offsets; a channel the profile does not hold
        // has no patch and shows as itself.
        {"PART", "24", 1, false, false, "27", "24 " + pan},
        {"PART", units, 2, false, false, std::nullopt, "26"},
    };
    for (const Case &c : cases) {
        auto light = lightWith(c.keyID, {{"chan", c.chan}, {"dim", dimmers}, {"cir", "C1;C2"}});
        EXPECT_EQ(light->patchForIndex(c.index, c.circuit, c.resolve), c.patch) << c.keyID << " " << c.index;
        // value() gives an empty text for an index outside the list instead of failing, and
        // value_or does the same for an instrument without channels.
        const QString channel = light->arrayOfChannels().value_or(QStringList()).value(c.index);
        EXPECT_EQ(light->channelStringForExtendedChannel(channel, qint32(c.index)), c.channel)
            << c.keyID << " " << c.index;
    }

    // Their hookup rows keep every cell of a plain unit; a profile's parameter rows do not.
    for (const char *keyID : {"LED", "MOVER"}) {
        auto light = lightWith(keyID, {{"chan", units}, {"dim", dimmers}, {"color", "R02"}});
        EXPECT_EQ(light->reportInfoForKey(QStringLiteral("color"), 1), QStringLiteral("R02")) << keyID;
    }
    auto profiled = lightWith("PART", {{"chan", "24"}, {"dim", "26"}, {"color", "R02"}});
    EXPECT_EQ(profiled->reportInfoForKey(QStringLiteral("color"), 1), QStringLiteral(""));
}
