// Guards a profile's parameters by index as instruments ask for them: console sub-channels by
// their own number or the default rule, names with the fine mark, patch addresses offset from
// the dimmer in the notation the dimmer used, universe notation both ways, and clearing a device
// to what level 0 gives (16-bit pairs keep the other byte; defined values by the nearest entry).
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVDeviceKeyNames.h"
#include "dmx/QVDeviceObject.h"
#include "dmx/QVLevelSender.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QHash>

#include <gtest/gtest.h>

namespace
{

// Stub schema that knows a handful of keys and returns an empty string or 0 for the rest, which
// pushes the profile onto its fallbacks. With these answers "gobo" has no readable name, so the
// first test expects the key itself back.
class Names : public QVDeviceKeyNames
{
public:
    QString humanKeyForLightInfoKey(const QString &key) const override
    {
        // Pan is known here and Zoom in the sub-index lookup below, never both in one place, so
        // resolving the two names shows that both lists are consulted.
        return key == QLatin1String("mpan") ? QStringLiteral("Pan") : QString();
    }
    QString humanKeyForSubindexKey(const QString &key) const override
    {
        return key == QLatin1String("zoom") ? QStringLiteral("Zoom") : QString();
    }
    // Pan is parameter 2, tilt 4 (the number plus one).
    qint64 subindexForKey(const QString &key) const override
    {
        // The result is one higher than the parameter number, which leaves 0 free to mean that the
        // key has no number. "zoom" gets 0 and so falls to the default rule: 50 plus its index, 52
        // at index 2.
        return key == QLatin1String("mpan") ? 3 : key == QLatin1String("mtilt") ? 5 : 0;
    }
    QString keyForSubindex(qint64 parameter) const override
    {
        // Takes the real parameter number, without the extra one that subindexForKey adds, so the
        // two methods must be changed together.
        return parameter == 2 ? QStringLiteral("mpan") : parameter == 4 ? QStringLiteral("mtilt") : QString();
    }
    QString keyForLightInfoHumanKey(const QString &humanKey) const override
    {
        return humanKey == QLatin1String("Pan") ? QStringLiteral("mpan") : QString();
    }
    QString keyForSubindexHumanKey(const QString &humanKey) const override
    {
        return humanKey == QLatin1String("Zoom") ? QStringLiteral("zoom") : QString();
    }
    qint64 countOfControlableLightInfoFields() const override { return 0; }
    QString humanKeyForControlableLightInfoIndex(qint64) const override { return {}; }
    qint64 indexOfControlableLightInfoHumanKey(const QString &) const override { return -1; }
};

// In-memory device that stores each value exactly as it is handed over, so tests can check the
// precise text written. A key that was never set reads as an invalid QVariant, which is how the
// tests stand for a device without a stored level.
class Device : public QVDeviceObject
{
public:
    QHash<QString, QVariant> values;
    bool reversed = false;
    QVariant deviceValueForKey(const QString &key) const override { return values.value(key); }
    void setDeviceValue(const QVariant &value, const QString &key) override { values.insert(key, value); }
    bool invertDeviceParameterForKey(const QString &) const override { return reversed; }
    // The base address for sending to dimmers; it reappears as the "101" in strings such as "101+1
    // 50 25".
    QString infoForKey(const QString &key) const override { return key == QLatin1String("dim") ? QStringLiteral("101") : QString(); }
};

// Records what a device channel hands the console link.
class RecordingSender : public QVLevelSender
{
public:
    // Static because the finder passed to setSharedSenderFinder is a lambda without captures and
    // can reach the test's sender only through a global. It points at a stack object, so it has to
    // be null again before that object goes away.
    static inline RecordingSender *current = nullptr;
    bool dimmers = false;
    QStringList sent;
    void beginCollectingChannelsWithUndo(UndoManager *) override {}
    void endCollectingChannelsAndSendCommandWithUndo(UndoManager *) override {}
    // Lets one test switch between console channels and dimmer addresses halfway through.
    bool sendingDimmers() const override { return dimmers; }
    void addChannel(const QString &channel, double level, double undoLevel, UndoManager *undo) override
    {
        // One line per call: channel, new level, previous level, then " u" if an undo manager came
        // along. Levels take QString's default number format, so expected strings should be built
        // with arg() too.
        sent.append(QStringLiteral("%1 %2 %3%4").arg(channel).arg(level).arg(undoLevel).arg(undo ? " u" : ""));
    }
    void addDimmerString(const QString &dimmer, qint64 offset, double level, double undoLevel, UndoManager *undo) override
    {
        // The offset is recorded beside the dimmer text rather than added to it, so a wrong base
        // and a wrong offset show up as different failures.
        sent.append(QStringLiteral("%1+%2 %3 %4%5").arg(dimmer).arg(offset).arg(level).arg(undoLevel).arg(undo ? " u" : ""));
    }
};

// Wraps the channel elements in the smallest device document the tests need and builds a profile
// from it. Text that gives no root element yields null, which some tests assert on before going
// further.
std::shared_ptr<QVDeviceInfo> profile(const QString &channels)
{
    const QString text = QStringLiteral("<device>\n<dchans>\n%1\n</dchans>\n</device>\n").arg(channels);
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(text);
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// Builds one channel element; extra is raw XML placed after the key, such as a range, a fine mark
// or a table.
QString channel(const char *key, int offset, const char *extra = "")
{
    // The offset has to be filled in first: the two-argument arg() then replaces the remaining %2
    // and %3 in a single pass, so a percent sign inside extra is not taken for a placeholder.
    return QStringLiteral("<devicechan><os>%1</os><key>%2</key>%3</devicechan>\n")
        .arg(offset)
        .arg(QLatin1String(key), QLatin1String(extra));
}

} // namespace

TEST(QVDeviceInfoParametersTest, SubChannelsNamesAndTablesByIndex)
{
    // Eight channels, indexes 0 to 7, with a fine channel right after its coarse one under the
    // same key. They cover a schema number (mpan), an explicit <si> (gobo, iris) and neither
    // (zoom, color).
    const auto mover = profile(channel("mpan", 0, "<min>-270</min><max>270</max>") +
                               channel("mpan", 1, "<fine>y</fine>") + channel("zoom", 2) +
                               channel("zoom", 3, "<fine>y</fine>") + channel("gobo", 4, "<si>75</si>") +
                               channel("color", 5, "<dmxtable><dmxentry><lv>0</lv><v>Open</v></dmxentry></dmxtable>") +
                               channel("iris", 6, "<si>60</si>") + channel("iris", 7, "<fine>y</fine>"));
    ASSERT_TRUE(mover);
    const Names names;
    struct Case {
        qint64 index;
        qint64 subindex;
        QString name;
    };
    // A fine channel is 500 plus the number of its coarse partner, not of its own index: mpan 2
    // gives 502, zoom 52 gives 552 (not 553), and iris with <si>60</si> gives 560. Index 9 is past
    // the end, yet the default rule still answers 50 + 9 = 59, with an empty name.
    const Case cases[] = {
        {0, 2, QStringLiteral("Pan")},          {1, 502, QStringLiteral("Pan (fine)")},
        {2, 52, QStringLiteral("Zoom")},        {3, 552, QStringLiteral("Zoom (fine)")},
        {4, 75, QStringLiteral("gobo")},        {5, 55, QStringLiteral("Color Frame")},
        {7, 560, QStringLiteral("iris (fine)")}, {9, 59, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mover->subIndexForDeviceChannelIndex(c.index, &names), c.subindex) << c.index;
        EXPECT_EQ(mover->humanKeyForIndex(c.index, &names), c.name) << c.index;
    }
    // Names back to keys: the colour frame, then the schema's two lists, else the text itself.
    for (const auto &[name, key] : {std::pair{"Color Frame", "color"}, std::pair{"Pan", "mpan"},
                                    std::pair{"Zoom", "zoom"}, std::pair{"Iris", "Iris"}})
        EXPECT_EQ(mover->keyForHumanKey(QLatin1String(name), &names), QLatin1String(key)) << name;
    // Without a schema there is nothing to look the name up in, so the text comes back unchanged.
    EXPECT_EQ(mover->keyForHumanKey(QStringLiteral("Pan"), nullptr), QStringLiteral("Pan"));
    EXPECT_EQ(mover->keyForIndex(1), QStringLiteral("mpan"));
    // Index 8 is one past the last channel. A key lookup reports that as nullopt, an offset lookup
    // as NotFound, since 0 is a valid offset.
    EXPECT_EQ(mover->keyForIndex(8), std::nullopt);
    EXPECT_EQ(mover->offsetForIndex(8), QVDeviceInfo::NotFound);
    EXPECT_FALSE(mover->dmxTableForIndex(0)) << "an empty table is none";
    ASSERT_TRUE(mover->dmxTableForIndex(5));
    EXPECT_EQ(mover->dmxTableForIndex(5)->entries().first()->value, QStringLiteral("Open"));
    // Either a "color" or a "mixHue" channel is enough for a yes; a profile with pan alone says
    // no.
    EXPECT_TRUE(mover->shouldClearDeviceColors());
    EXPECT_TRUE(profile(channel("mixHue", 0))->shouldClearDeviceColors());
    EXPECT_FALSE(profile(channel("mpan", 0))->shouldClearDeviceColors());
}

TEST(QVDeviceInfoParametersTest, UniverseNotationAndParameterPatches)
{
    struct Address {
        qint64 address;
        const char *encoded;
    };
    // Addresses within a universe run from 1 to 512, so 1024 is 512 + 512 and reads "2.512", not
    // "3.0". The first universe gets no prefix, which is why 512 stays plain. Each pair is checked
    // in both directions.
    for (const Address &a : {Address{512, "512"}, Address{513, "2.1"}, Address{1024, "2.512"}, Address{1536, "3.512"}}) {
        EXPECT_EQ(QVDeviceInfo::encodeUniverseNotation(a.address, true), QLatin1String(a.encoded));
        EXPECT_EQ(QVDeviceInfo::resolveUniverseNotation(QLatin1String(a.encoded)), QString::number(a.address));
    }
    EXPECT_EQ(QVDeviceInfo::encodeUniverseNotation(513, false), QStringLiteral("513"));
    struct Text {
        const char *text;
        const char *resolved;
    };
    for (const Text &t : {Text{"2.17@50", "529@50"}, Text{"12@50.5", "12@50.5"}, Text{"", ""}, Text{"7", "7"},
                          Text{"99999999999.1", "2147483647"}})
        EXPECT_EQ(QVDeviceInfo::resolveUniverseNotation(QLatin1String(t.text)), QLatin1String(t.resolved)) << t.text;

    // The second channel has index 1 but offset 3, so mixing up the two would show. The last
    // offset is written by hand because channel() takes an int; it is one below the 64-bit
    // maximum, so adding a dimmer to it unclamped would overflow.
    const auto device = profile(channel("intensity", 0) + channel("mpan", 3) +
                                QStringLiteral("<devicechan><os>9223372036854775806</os></devicechan>"));
    struct Patch {
        const char *dimmer;
        qint64 index;
        bool resolve;
        std::optional<QString> patch;
    };
    // The patch is the dimmer address plus the channel's offset, without the "@" part: "2.17@50"
    // is 529, plus 3 is 532, written "2.20" or, when resolving, "532". A plain "600" stays plain
    // even though it lies in the second universe. Dimmer 0 and an index outside the list give no
    // patch. The clamped offset gives 2147483647 + 101 = 2147483748.
    const Patch patches[] = {
        {"2.17@50", 1, false, QStringLiteral("2.20")}, {"2.17@50", 1, true, QStringLiteral("532")},
        {"101", 1, false, QStringLiteral("104")},      {"600", 0, false, QStringLiteral("600")},
        {"0", 0, false, std::nullopt},                 {"101", 7, false, std::nullopt},
        {"101", 2, false, QStringLiteral("2147483748")}, // offsets read are held to 32 bits
    };
    for (const Patch &p : patches)
        EXPECT_EQ(device->patchStringForDimmer(QLatin1String(p.dimmer), p.index, p.resolve), p.patch) << p.dimmer;

    // Changes a shared setting, so it comes after the cases above, which are spelled with a dot.
    // With a comma as separator, "2,5" is 512 + 5 = 517.
    UserDefaults::standard().setObject(QStringLiteral(","), QStringLiteral("universeSeparator"));
    EXPECT_EQ(QVDeviceInfo::resolveUniverseNotation(QStringLiteral("2,5@40")), QStringLiteral("517@40"));
}

TEST(QVDeviceInfoParametersTest, ClearingSetsWhatLevelZeroGives)
{
    // In the colour table the entries at 5 and -5 are equally near to 0 and the one listed first
    // wins, while 150 loses despite heading the table. The gobo entry sits at exactly 100, which
    // is too far to count as a match.
    const auto device = profile(
        channel("mpan", 0, "<min>-270</min><max>270</max>") + channel("mpan", 1, "<fine>y</fine>") +
        channel("zoom", 2, "<min>0</min><max>65535</max>") + channel("zoom", 3, "<fine>y</fine>") +
        channel("wh1", 4, "<dmxtable><dmxentry><lv>10</lv><v>\"Dots\"</v></dmxentry></dmxtable>") +
        channel("color", 5,
                "<dmxtable><dmxentry><lv>150</lv><v>Far</v></dmxentry><dmxentry><lv>5</lv><v>\"R26\"</v></dmxentry>"
                "<dmxentry><lv>-5</lv><v>Tie</v></dmxentry></dmxtable>") +
        channel("gobo", 6, "<dmxtable><dmxentry><lv>100</lv><v>Far</v></dmxentry></dmxtable>") +
        channel("fx1", 7));
    Device mover;
    mover.values.insert(QStringLiteral("zoom"), QStringLiteral("4660")); // 0x1234
    // A recognisable value, so that a key left alone can be told from one overwritten with empty
    // text.
    mover.values.insert(QStringLiteral("gobo"), QStringLiteral("Kept"));
    device->clearDevice(mover);
    // Nothing was stored for pan, so the result comes from the range alone: level 0 is its
    // minimum, -270, not the midpoint 0.
    EXPECT_EQ(mover.values.value(QStringLiteral("mpan")).toString(), QStringLiteral("-270.000000"));
    // The coarse byte goes to 0 keeping 0x34, then the fine byte goes to 0.
    EXPECT_EQ(mover.values.value(QStringLiteral("zoom")).toString(), QStringLiteral("0.000000"));
    EXPECT_EQ(mover.values.value(QStringLiteral("wh1")).toString(), QStringLiteral("Dots")) << "quotes dropped";
    EXPECT_EQ(mover.values.value(QStringLiteral("color")).toString(), QStringLiteral("\"R26\"")) << "first of two";
    EXPECT_EQ(mover.values.value(QStringLiteral("gobo")).toString(), QStringLiteral("Kept")) << "none closer than 100";
    EXPECT_FALSE(mover.values.contains(QStringLiteral("fx1"))) << "an empty table sets nothing";

    const auto coarseOnly = profile(channel("zoom", 0, "<min>0</min><max>65535</max>") + channel("zoom", 1, "<fine>y</fine>"));
    Device lamp;
    lamp.values.insert(QStringLiteral("zoom"), QStringLiteral("4660"));
    const QVDeviceChannel *coarse = coarseOnly->deviceChannelAtIndex(0);
    // Level 100 on the coarse channel sets the high byte to 255 and leaves the low byte 0x34 (52)
    // alone: 255 * 256 + 52 = 65332. The range 0 to 65535 makes the stored value equal the raw
    // 16-bit number.
    coarse->setDevice(lamp, std::nullopt, 100, 1, 65535, 0, nullptr);
    EXPECT_EQ(lamp.values.value(QStringLiteral("zoom")).toString(), QStringLiteral("65332.000000")) << "0xFF34";
}

TEST(QVDeviceInfoParametersTest, EightBitConversionsAndStoredLevels)
{
    const auto tilt = profile(channel("mtilt", 0, "<min>0</min><max>270</max>"));
    const QVDeviceChannel &tiltChannel = *tilt->deviceChannelAtIndex(0);
    // 135 of 270 is 127.5 on the 0 to 255 scale and rounds up to 128. The inverted case also lands
    // on 127.5 and must give 128 too, so inversion has to happen before rounding; 255 - 128 would
    // give 127.
    EXPECT_EQ(tiltChannel.hexLevelForFloatValue(135, false), 128) << "half away from zero";
    EXPECT_EQ(tiltChannel.hexLevelForFloatValue(135, true), 128);
    EXPECT_EQ(tiltChannel.hexLevelForFloatValue(0, true), 255);
    EXPECT_DOUBLE_EQ(tiltChannel.valueForHexLevel(255, false), 270);
    EXPECT_DOUBLE_EQ(tiltChannel.valueForHexLevel(255, true), 0);
    EXPECT_DOUBLE_EQ(tiltChannel.valueForDoubleHexLevel(65535, false), 270);
    EXPECT_DOUBLE_EQ(tiltChannel.valueForDoubleHexLevel(0, true), 270);
    // Without <min> and <max> the range has no width to divide by, and the level is 0 for whatever
    // value is passed.
    EXPECT_EQ(profile(channel("zoom", 0))->deviceChannelAtIndex(0)->hexLevelForFloatValue(5, false), 0)
        << "an empty range";

    Device device;
    // -1 separates "nothing stored" from a real level 0. The percentage has no such marker and
    // reports 0 for a missing value. A key the profile lacks, "gobo" below, also gives -1.
    EXPECT_EQ(tilt->getDeviceHexLevelForKey(device, QStringLiteral("mtilt")), -1);
    EXPECT_EQ(tiltChannel.getDevicePercent(device), 0);
    device.values.insert(QStringLiteral("mtilt"), QStringLiteral("135"));
    EXPECT_DOUBLE_EQ(tiltChannel.getDevicePercent(device), 50);
    EXPECT_EQ(tilt->getDeviceHexLevelForKey(device, QStringLiteral("mtilt")), 128);
    EXPECT_EQ(tilt->getDeviceHexLevelForKey(device, QStringLiteral("gobo")), -1);
}

// What a level change hands the console link: the level and the level before it, to the console
// channel or to the device's dimmer addresses; a 16-bit pair as its two bytes.
TEST(QVDeviceInfoParametersTest, LevelsAreSentBeforeTheValueIsStored)
{
    const auto mover =
        profile(channel("color", 0, "<dmxtable><dmxentry><lv>0</lv><v>Open</v></dmxentry><dmxentry><lv>50</lv><v>R26</v>"
                                    "</dmxentry></dmxtable>") +
                channel("zoom", 1, "<min>0</min><max>100</max>") + channel("focus", 2, "<min>0</min><max>100</max>") +
                channel("focus", 3, "<fine>y</fine>"));
    ASSERT_TRUE(mover);
    Device device;
    // Without a sender nothing is sent and the value is still stored.
    mover->setDevice(device, QStringLiteral("12"), 0, 50, nullptr);
    EXPECT_EQ(device.values.value(QStringLiteral("color")), QStringLiteral("R26"));

    RecordingSender sender;
    RecordingSender::current = &sender;
    // The finder stays installed after this test; it reads the static pointer on each call, so
    // resetting that pointer is what detaches the recorder.
    QVLevelSender::setSharedSenderFinder([]() -> QVLevelSender * { return RecordingSender::current; });
    UndoManager undo;
    mover->setDevice(device, QStringLiteral("12"), 0, 0, &undo);
    // No zoom has been stored yet, so the previous level is 0. The 25 stored here becomes the
    // previous level in the dimmer check further down.
    mover->setDevice(device, QStringLiteral("12.7"), 1, 25, &undo);
    EXPECT_EQ(sender.sent, (QStringList{QStringLiteral("12 0 50"), QStringLiteral("12.7 25 0")}))
        << "channel, level, the level before; no undo manager for 8-bit levels";
    EXPECT_EQ(device.values.value(QStringLiteral("color")), QStringLiteral("Open"));
    EXPECT_EQ(device.values.value(QStringLiteral("zoom")), QStringLiteral("25.000000"));

    // A 16-bit pair: the coarse channel sends its high byte to the channel and its low byte to
    // the fine sub-channel ("12" has none: the intensity's fine, "12.500"), undo levels from the
    // stored value; the fine channel sends to the fine sub-channel.
    sender.sent.clear();
    // Stores the 16-bit number 32832, high byte 128 and low byte 64, as a value in 0 to 100. The
    // text keeps six significant digits, 50.0984, which maps back to about 32831.99, so the low
    // byte comes out as 64 only if the conversion rounds.
    device.values.insert(QStringLiteral("focus"), QString::number(100.0 * (128 * 256 + 64) / 65535));
    mover->setDevice(device, QStringLiteral("12"), 2, 100, &undo);
    ASSERT_EQ(sender.sent.size(), 2);
    EXPECT_EQ(sender.sent.at(0), QStringLiteral("12 100 %1 u").arg(integer2level(128)));
    EXPECT_EQ(sender.sent.at(1), QStringLiteral("12.500 %1 %2 u").arg(lsbComponentOfLevel(100)).arg(integer2level(64)));
    sender.sent.clear();
    // The channel text names sub-channel 2 this time, so the fine byte goes to 500 + 2, "12.502".
    // A fine channel sends one message, where the coarse one above sent two.
    mover->setDevice(device, QStringLiteral("12.2"), 3, 50, &undo);
    ASSERT_EQ(sender.sent.size(), 1);
    EXPECT_TRUE(sender.sent.at(0).startsWith(QStringLiteral("12.502 50 "))) << qPrintable(sender.sent.at(0));

    // Sending to dimmers: the device's "dim" text and the parameter's offset (the fine one's for
    // the low byte).
    sender.dimmers = true;
    sender.sent.clear();
    // In this mode the channel text "12" plays no part in what is sent. Zoom sends one message at
    // its offset 1; the focus pair sends two, at offsets 2 and 3, making three in all.
    mover->setDevice(device, QStringLiteral("12"), 1, 50, &undo);
    mover->setDevice(device, QStringLiteral("12"), 2, 0, &undo);
    ASSERT_EQ(sender.sent.size(), 3);
    EXPECT_EQ(sender.sent.at(0), QStringLiteral("101+1 50 25"));
    EXPECT_TRUE(sender.sent.at(1).startsWith(QStringLiteral("101+2 0 "))) << qPrintable(sender.sent.at(1));
    EXPECT_TRUE(sender.sent.at(2).startsWith(QStringLiteral("101+3 0 "))) << qPrintable(sender.sent.at(2));

    // Clearing sends nothing; an index outside the list does nothing.
    sender.sent.clear();
    // The recorder is still attached here, so the empty list shows that clearing bypasses the
    // sender, while the zoom value below shows that it still stores. Index 9 is beyond the four
    // channels.
    mover->clearDevice(device);
    mover->setDevice(device, QStringLiteral("12"), 9, 50, &undo);
    EXPECT_TRUE(sender.sent.isEmpty());
    EXPECT_EQ(device.values.value(QStringLiteral("zoom")), QStringLiteral("0.000000"));
    // The recorder is about to go out of scope; from here on the finder returns null, which counts
    // as having no sender.
    RecordingSender::current = nullptr;
}
