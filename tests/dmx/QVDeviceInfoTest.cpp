// Guards the device profile's look-ups: channels are read from the <device> element the profile
// carries (which it still writes back unchanged), a parameter's level is worked out from an
// instrument's stored value (numbers across the range, pan and tilt folded into it and reversed
// on request, defined values by name), and damaged elements read as the defaults.
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVDeviceObject.h"
#include "foundation/ZQXMLObject.h"

#include <QHash>

#include <gtest/gtest.h>

namespace
{

// A device whose answers are plain public fields, so a case sets the stored values, the reversal
// and the channel list directly and can change them between two calls.
class FakeDevice : public QVDeviceObject
{
public:
    QHash<QString, QString> values;
    bool reversed = false;
    // Unset and empty differ here: unset means the device has no channel list at all, which is the
    // state the console channel test starts from.
    std::optional<QStringList> channels;

    QVariant deviceValueForKey(const QString &key) const override
    {
        // A missing key answers an invalid QVariant, while a key stored with empty text answers a
        // valid empty string. The level test needs the difference: no value gives -1, an empty one
        // gives 0.
        return values.contains(key) ? QVariant(values.value(key)) : QVariant();
    }
    bool invertDeviceParameterForKey(const QString &) const override { return reversed; }
    std::optional<QStringList> arrayOfChannels() const override { return channels; }
};

ZQXMLObjectPtr parse(const QString &text)
{
    // The text is copied first because replace works in place. Adjacent tags end up on lines of
    // their own, so <key></key> arrives holding a line break, while <os>0</os> stays on one line.
    return ZQXMLObject::rootWithString(QString(text).replace(QStringLiteral("><"), QStringLiteral(">\n<")) +
                                       QLatin1Char('\n'));
}

std::shared_ptr<QVDeviceInfo> profile(const QString &channels)
{
    // Text that does not parse makes the profile null, which is why callers assert the result
    // before using it.
    const ZQXMLObjectPtr device = parse(QStringLiteral("<device><dchans>%1</dchans></device>").arg(channels));
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// The order matters to the tests: mpan is at index 0, mtilt at 1, color at 2 and fpan at 3. Only
// color carries table rows, mtilt has no table element, and fpan leaves out its range and
// subindex.
const QString kMover = QStringLiteral(
    "<devicechan><os>0</os><key>mpan</key><fine>n</fine><min>-270</min><max>270</max><dmxtable/></devicechan>"
    "<devicechan><os>2</os><key>mtilt</key><min>0</min><max>270</max></devicechan>"
    "<devicechan><os>4</os><si>7</si><key>color</key><min>0</min><max>100</max><dmxtable>"
    "<dmxentry><lv>0</lv><v>Open</v></dmxentry><dmxentry><lv>25.5</lv><v>\"R26\"</v><lbl>Red</lbl></dmxentry>"
    "</dmxtable></devicechan>"
    "<devicechan><os>1</os><key>fpan</key></devicechan>");

} // namespace

TEST(QVDeviceInfoTest, ChannelsAreReadFromTheCarriedElement)
{
    const auto mover = profile(kMover);
    ASSERT_TRUE(mover);
    ASSERT_EQ(mover->numberOfDeviceChannels(), 4);
    const QVDeviceChannel *pan = mover->deviceChannelForKey(QStringLiteral("mpan"));
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan->offset(), 0);
    EXPECT_FALSE(pan->fine());
    EXPECT_EQ(pan->min(), -270);
    EXPECT_EQ(pan->max(), 270);
    const QVDeviceChannel *color = mover->deviceChannelForKey(QStringLiteral("color"));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->subindex(), 7);
    ASSERT_EQ(color->dmxTable()->entries().size(), 2);
    EXPECT_EQ(color->dmxTable()->entries().at(1)->label, QStringLiteral("Red"));
    // A coarse "fpan" channel is the fine pan.
    const QVDeviceChannel &fine = *mover->deviceChannelArray().at(3);
    EXPECT_EQ(fine.key(), QStringLiteral("mpan"));
    EXPECT_TRUE(fine.fine());
    // The element has no <si>, so the subindex has to come from the key. 502 is 500 above 2, the
    // same step that fine halves have in the channel hookup.
    EXPECT_EQ(fine.subindex(), 502);
    // The back references are compared by address: table to channel, channel to list, and channel
    // to profile must each lead to the live object, not to a copy.
    EXPECT_EQ(fine.owner(), mover->deviceChannels().get());
    EXPECT_EQ(fine.profile(), mover.get());
    EXPECT_EQ(fine.dmxTable()->owner(), &fine);
    // Two channels answer to "mpan" once fpan is read as its fine half, and the first one in the
    // list has to win.
    EXPECT_EQ(mover->indexOfKey(QStringLiteral("mpan")), 0);
    EXPECT_EQ(mover->deviceChannelForKey(QStringLiteral("gobo")), nullptr);

    EXPECT_EQ(mover->copy()->numberOfDeviceChannels(), 4);
}

TEST(QVDeviceInfoTest, LevelsFollowTheStoredValues)
{
    const auto mover = profile(kMover);
    ASSERT_TRUE(mover);
    struct Case {
        const char *key;
        const char *value;
        bool reversed;
        double level;
    };
    // Pan spans 540 degrees, so 0 gives 270/540 = 50 and 100 gives 370/540 = 68.52. 300 becomes
    // 300 - 360 = -60, hence 210/540 = 38.89. The reversed tilt turns 0 into 100.
    const Case cases[] = {
        {"mpan", "0", false, 50},
        {"mpan", "270", false, 100},
        {"mpan", "100", false, 68.518518518518519},
        {"mpan", "300", false, 38.888888888888886}, // outside the range: read as -60
        {"mtilt", "0", true, 100},
        {"color", "Open", false, 0},
        {"color", "R26", false, 25.5}, // found inside double quotes
        {"color", "L201", false, 0},   // not in the table
        {"mtilt", "", false, 0},
        {"color", "x", false, 0},
    };
    for (const Case &c : cases) {
        FakeDevice device;
        device.reversed = c.reversed;
        device.values.insert(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        // Quotients such as 370/540 have no exact double, so the comparison allows a tiny
        // difference.
        EXPECT_NEAR(mover->getDevicePercentForKey(device, QString::fromLatin1(c.key)), c.level, 1e-9)
            << c.key << " " << c.value;
    }
    FakeDevice empty;
    // -1 tells "no stored value" apart from a real level of 0.
    EXPECT_EQ(mover->getDevicePercentForKey(empty, QStringLiteral("mpan")), -1);
    empty.values.insert(QStringLiteral("gobo"), QStringLiteral("G1"));
    // Here a value is stored, but the profile has no gobo channel to scale it with, and that also
    // gives -1.
    EXPECT_EQ(mover->getDevicePercentForKey(empty, QStringLiteral("gobo")), -1);
}

TEST(QVDeviceInfoTest, TheConsoleChannelOfAParameterIsTheDevicesChannelAtItsIndex)
{
    const auto mover = profile(kMover);
    FakeDevice device;
    EXPECT_FALSE(mover->getDeviceChannelForKey(device, QStringLiteral("mtilt")));
    device.channels = QStringList{QStringLiteral("101.1"), QStringLiteral("101.2")};
    // mtilt is at index 1 of the profile, so it takes the second entry of the device's list,
    // whatever its <os> offset of 2 says.
    EXPECT_EQ(mover->getDeviceChannelForKey(device, QStringLiteral("mtilt")), QStringLiteral("101.2"));
    // color is at index 2, past the end of a list of two, and must answer nothing instead of
    // reading beyond it.
    EXPECT_FALSE(mover->getDeviceChannelForKey(device, QStringLiteral("color")));
    EXPECT_FALSE(mover->getDeviceChannelForKey(device, QStringLiteral("gobo")));
}

TEST(QVDeviceInfoTest, DamagedChannelsReadAsDefaults)
{
    struct Case {
        const char *channels;
        qint64 count;
    };
    // Each <devicechan> counts as a channel however broken its fields are, while <other/> is
    // skipped. Numbers that are not numeric or far too large must not stop the reading.
    const Case cases[] = {
        {"", 0},
        {"<devicechan/>", 1},
        {"<devicechan><os>x</os><min>abc</min><max>1e999999</max><fine>Y</fine><key></key></devicechan>", 1},
        {"<devicechan><dmxtable><dmxentry/><dmxentry><lv>-5e40</lv></dmxentry></dmxtable></devicechan>", 1},
        {"<other/><devicechan><os>99999999999999999999999</os></devicechan>", 1},
    };
    for (const Case &c : cases) {
        const auto device = profile(QString::fromLatin1(c.channels));
        ASSERT_TRUE(device) << c.channels;
        ASSERT_EQ(device->numberOfDeviceChannels(), c.count) << c.channels;
        FakeDevice values;
        // None of the damaged channels names a parameter, so the value is filed under the empty
        // key.
        values.values.insert(QString(), QStringLiteral("10"));
        for (const QVDeviceChannelPtr &channel : device->deviceChannelArray()) {
            EXPECT_FALSE(channel->fine()) << c.channels;
            const double level = channel->getDevicePercentForValue(values, QStringLiteral("10"));
            // An overflowing limit or a range of zero width could turn the division into infinity
            // or NaN, so only finiteness is checked, not a particular level.
            EXPECT_TRUE(std::isfinite(level)) << c.channels;
        }
    }
    // A profile without a channel list, and one of another element, have no channels.
    const ZQXMLObjectPtr bare = parse(QStringLiteral("<device><notchans/></device>"));
    EXPECT_EQ(QVDeviceInfo::deviceInfoWithXMLObject(*bare)->numberOfDeviceChannels(), 0);
    EXPECT_EQ(QVDeviceInfo::deviceInfo()->numberOfDeviceChannels(), 0);
}

TEST(QVDeviceInfoTest, TheColourFramesTableAnswersTitlesAndLevels)
{
    const auto mover = profile(
        kMover +
        QStringLiteral(
            "<devicechan><os>5</os><key>gobo</key><dmxtable><dmxentry><lv>40</lv><v>R26</v></dmxentry>"
            "<dmxentry><lv>60</lv><v>R26</v><lbl>Later</lbl></dmxentry></dmxtable></devicechan>"));
    ASSERT_TRUE(mover);
    const QVDeviceChannel *frame = mover->deviceChannelForKey(QStringLiteral("color"));
    ASSERT_TRUE(frame);
    const QVDMXTable &table = *frame->dmxTable();
    // Without full names a title is the value, quotes kept, followed by the row's own label.
    EXPECT_EQ(table.arrayOfDefinedValues(false), (QStringList{"Open", "\"R26\" Red"}));
    const auto fullNames = [](const QString &name) -> std::optional<QString> {
        return name == QLatin1String("Open") ? std::optional<QString>(QStringLiteral("No colour"))
                                             : std::nullopt;
    };
    // With full names the label is dropped and the look-up's answer is appended. R26 gets no
    // answer, so its value stands alone.
    EXPECT_EQ(table.arrayOfDefinedValues(true, fullNames), (QStringList{"Open No colour", "\"R26\""}));
    EXPECT_EQ(table.arrayOfDefinedValues(true), (QStringList{"Open", "\"R26\""}));

    struct Case {
        const char *name;
        bool findTitle;
        double level;
    };
    // With findTitle the whole title must match; without it only the value does, its quotes
    // ignored. An unknown name gives -1 here, where the channel's own percent look-up gave 0 for
    // L201.
    const Case cases[] = {
        {"Open", false, 0},
        {"R26", false, 25.5},
        {"\"R26\" Red", true, 25.5},
        {"\"R26\" Red", false, -1},
        {"Open", true, 0},
        {"L201", false, -1},
        {"", false, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(table.levelForDefinedValue(QString::fromLatin1(c.name), c.findTitle), c.level) << c.name;
    // The first row of a repeated value answers.
    EXPECT_EQ(
        mover->deviceChannelForKey(QStringLiteral("gobo"))->dmxTable()->levelForDefinedValue("R26", false),
        40);
    // A channel without a table element still has a table object, an empty one, so callers can
    // dereference it.
    EXPECT_TRUE(mover->deviceChannelForKey(QStringLiteral("mtilt"))->dmxTable()->entries().isEmpty());
}
