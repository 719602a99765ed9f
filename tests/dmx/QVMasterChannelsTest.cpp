// Guards the console channel list: its <master_channels> form written and read back (the import
// preferences gating group, use, colour and patch), the USITT ASCII patch text checked record by
// record, the search, and the level output that must stay inside the caller's buffer and the
// 0-255 scale whatever a file held.
#include "dmx/QVMasterChannels.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// Line breaks are dropped so that an expected text can be written on one line and two written
// forms can be compared directly.
QString xmlText(const ZQXMLObjectPtr &element)
{
    QString text;
    element->addXMLStringToMutableString(text);
    return text.remove(QLatin1Char('\n'));
}

// Splits USITT ASCII patch text into its records: each line is "Patch", the page, then up to
// six "channel<dimmer@level" items; dimmers run from 1 without a gap. Answers the items, or
// fails the test.
QStringList asciiItems(const QString &text, const QString &page)
{
    // The second capture is the dimmer number. A level is either "H" with two lower-case hex
    // digits or a decimal number, and the channel may carry a sub-channel after a point.
    static const QRegularExpression item(QStringLiteral("^(\\d+(?:\\.\\d+)?)<(\\d+)@(H[0-9a-f]{2}|\\d+)$"));
    QStringList items;
    // No patch gives no text at all, so the check for a closing line break must not run on it.
    if (text.isEmpty())
        return items;
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    // The closing line break is cut off first, because splitting with it would add an empty last
    // line that fails the word count.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringList words = lines.at(l).split(QLatin1Char(' '));
        EXPECT_GE(words.size(), 3) << lines.at(l).toStdString();
        // value() is used because a failed EXPECT does not stop the function, and at() must not be
        // called past the end of a short line.
        EXPECT_EQ(words.value(0), QStringLiteral("Patch"));
        EXPECT_EQ(words.value(1), page);
        // Eight words are "Patch", the page and six items.
        EXPECT_TRUE(words.size() == 8 || l == lines.size() - 1) << "rows of six but the last";
        for (qsizetype w = 2; w < words.size(); ++w) {
            const QRegularExpressionMatch match = item.match(words.at(w));
            EXPECT_TRUE(match.hasMatch()) << words.at(w).toStdString();
            // The list grows across lines, so its size plus one is the next dimmer: the count must
            // carry on from line to line and not restart.
            EXPECT_EQ(match.captured(2).toLongLong(), items.size() + 1) << "dimmers in order";
            items.append(words.at(w));
        }
    }
    return items;
}

} // namespace

TEST(QVMasterChannelsTest, ChannelXMLWritesWhatIsSetAndReadsBack)
{
    QVMasterChannels channels;
    channels.setNumberOfElements(3);
    // A fresh channel writes its number and nothing else, so unset fields take no room in the
    // file.
    EXPECT_EQ(xmlText(channels.channelAt(0).xmlObjectWithNumber(1)), QStringLiteral("<chan><number>1</number></chan>"));

    QVMasterChannel &second = *channels.masterChannelForNumber(2);
    second.setGroup(QStringLiteral("Front"));
    second.setUse(QStringLiteral("Wash"));
    second.setColor(QStringLiteral("R02"));
    second.setHome(100);
    // Park 0 is a real setting, a channel held at zero. An unparked channel has a negative park,
    // and parkString keeps the two apart as "0" and empty text.
    second.setPark(0);
    channels.patchAddressString(QStringLiteral("1, 2.17@50"), &second);
    // A home of 100 is shown as "FL", for full, not as a number.
    EXPECT_EQ(second.infoForKey(QStringLiteral("home")), QStringLiteral("FL"));
    EXPECT_EQ(second.infoForKey(QStringLiteral("INPUT")), QStringLiteral("<input type=text size=4>"));
    EXPECT_EQ(second.parkString(), QStringLiteral("0"));
    EXPECT_EQ(QVMasterChannel().parkString(), QString());
    const QString written = xmlText(channels.xmlObject());
    EXPECT_TRUE(written.contains(QStringLiteral("<patch><a>1</a><a>2.17@50</a></patch><home>100.000000</home>"
                                                "<park>0.000000</park>")))
        << written.toStdString();

    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(written);
    ASSERT_TRUE(root);
    // A count of 0 leaves the size to the file. Writing the result again and comparing the text
    // covers every field the channels wrote.
    const auto all = QVMasterChannels::masterChannelsWithXMLObject(*root, 0, true);
    EXPECT_EQ(xmlText(all->xmlObject()), written);

    // Without importAll each field needs its preference; home and park are always read.
    const auto bare = QVMasterChannels::masterChannelsWithXMLObject(*root, 0, false);
    const QVMasterChannel &plain = *bare->masterChannelForNumber(2);
    EXPECT_EQ(plain.group(), std::nullopt);
    EXPECT_TRUE(plain.patchArray().isEmpty());
    EXPECT_EQ(plain.home(), 100);
    // These are set only after the bare list was read, so the same element first gives no group or
    // patch and then gives both.
    for (const QString &key : {QVMasterChannels::ImportGroupPreference, QVMasterChannels::ImportPatchPreference})
        UserDefaults::standard().setBool(true, key);
    // The count asked for is larger than the file's three channels, so the list is filled up to
    // five.
    const auto some = QVMasterChannels::masterChannelsWithXMLObject(*root, 5, false);
    EXPECT_EQ(some->numberOfElements(), 5);
    EXPECT_EQ(some->masterChannelForNumber(2)->group(), QStringLiteral("Front"));
    // The file holds a use for this channel, but its preference was not set, so it stays unset
    // while group and patch come through.
    EXPECT_EQ(some->masterChannelForNumber(2)->use(), std::nullopt);
    EXPECT_EQ(some->masterChannelForNumber(2)->patchString(), QStringLiteral("1, 2.17@50"));
}

TEST(QVMasterChannelsTest, ReaderSizesTheListAndSkipsChannelsOutsideIt)
{
    QStringList messages;
    ZQStatusReporter::addStatusObserver([&messages](const QString &message, quint64) { messages.append(message); });
    struct Case {
        const char *xml;
        qint64 count;
        qsizetype size;
        // Null means that channel 2 must not exist, and an empty text means that it exists without
        // a patch.
        const char *patchOfTwo;
        const char *message; // the one status message of channels left out, if any
    };
    // With a count of 0 the number of <chan> elements sets the size: three elements make three
    // channels, so number 5 is left out. A count of -1 gives an empty list. In the second case "9"
    // replaces "9@50" and the entries come out by address.
    const Case cases[] = {
        {"<master_channels><chan><number>1</number></chan><chan><number>2</number><patch><a>9</a></patch></chan>"
         "<chan><number>5</number><patch><a>7</a></patch></chan></master_channels>",
         0, 3, "9", "1 of 3 channels not read: numbered outside 1 to 3"},
        {"<master_channels><chan><number>2</number><patch><a>9@50</a><a>3</a><a>9</a></patch></chan></master_channels>", 2,
         2, "3, 9", nullptr},
        {"<master_channels><chan><number>2</number></chan></master_channels>", -1, 0, nullptr,
         "1 of 1 channel not read: numbered outside 1 to 0"},
        {"<master_channels><chan><patch><a>4</a></patch><home>x</home></chan><chan><number>-2</number></chan>"
         "<chan><number>99999999999999999999</number></chan></master_channels>",
         0, 3, "", "3 of 3 channels not read: numbered outside 1 to 3"},
        {"<other><chan><number>1</number></chan></other>", 0, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(QString::fromLatin1(c.xml));
        ASSERT_TRUE(root) << c.xml;
        const auto list = QVMasterChannels::masterChannelsWithXMLObject(*root, c.count, true);
        EXPECT_EQ(list->numberOfElements(), c.size) << c.xml;
        const QVMasterChannel *two = list->masterChannelForNumber(2);
        // Both sides are optionals so that a missing channel and an unpatched one cannot be taken
        // for each other.
        EXPECT_EQ(two ? std::optional<QString>(two->patchString()) : std::nullopt,
                  c.patchOfTwo ? std::optional<QString>(QString::fromLatin1(c.patchOfTwo)) : std::nullopt)
            << c.xml;
        // The whole list is compared, so a second message, or one for a file read in full, fails
        // as well.
        EXPECT_EQ(messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList()) << c.xml;
        messages.clear();
    }
}

TEST(QVMasterChannelsTest, AsciiPatchText)
{
    QVMasterChannels channels;
    channels.setNumberOfElements(2);
    channels.patchStringToElementNumber(QStringLiteral("1, 3@50"), 1);
    channels.patchStringToElementNumber(QStringLiteral("2"), 2);
    const QString page = QStringLiteral("1");
    // Items follow the dimmers and not the channels, which is why channel 1 appears at both ends.
    EXPECT_EQ(channels.asciiStringWithPage(page, false), QStringLiteral("Patch 1 1<1@100 2<2@100 1<3@50\n"));
    // In hex, 50 percent is 127.5 of 255, rounded up to 128, or 80.
    EXPECT_EQ(channels.asciiStringWithPage(page, true), QStringLiteral("Patch 1 1<1@Hff 2<2@Hff 1<3@H80\n"));
    channels.patchStringToElementNumber(QString(), 2);
    // With this preference a dimmer nobody holds is written at level 0 instead of 100. It is
    // switched off again below because the later texts expect 100.
    UserDefaults::standard().setBool(true, QVMasterChannels::AsciiZeroPatchPreference);
    EXPECT_EQ(channels.asciiStringWithPage(page, false), QStringLiteral("Patch 1 1<1@100 0<2@0 1<3@50\n"));
    UserDefaults::standard().setBool(false, QVMasterChannels::AsciiZeroPatchPreference);

    // The highest address is now 8, so the gap from 4 to 7 is filled with channel 0 and the text
    // takes two lines, six items and two.
    channels.patchStringToElementNumber(QStringLiteral("8@0"), 2);
    const QStringList eight = asciiItems(channels.asciiStringWithPage(page, false), page);
    EXPECT_EQ(eight.size(), 8);
    // An entry patched at level 0 is still a patch and keeps its channel number.
    EXPECT_EQ(eight.last(), QStringLiteral("2<8@0"));
    EXPECT_EQ(channels.asciiStringWithPage(page, false).count(QLatin1Char('\n')), 2);

    // Thirteen channels take lines of 6, 6 and 1, which checks a short last row after full ones.
    channels.setNumberOfElements(13);
    channels.patchOneToOne();
    const QStringList one = asciiItems(channels.asciiStringWithPage(QStringLiteral("7"), false), QStringLiteral("7"));
    ASSERT_EQ(one.size(), 13);
    for (qsizetype i = 0; i < one.size(); ++i)
        EXPECT_EQ(one.at(i), QStringLiteral("%1<%1@100").arg(i + 1));
    channels.clearPatch();
    EXPECT_EQ(channels.asciiStringWithPage(page, false), QString());
    EXPECT_EQ(QVMasterChannels().asciiStringWithPage(page, true), QString());

    // Addresses below 1 are left out; a patch beyond the highest address does not make the
    // text unbounded.
    channels.masterChannelForNumber(1)->addToPatch(QStringLiteral("0"));
    channels.masterChannelForNumber(2)->addToPatch(QStringLiteral("2"));
    // This is the largest 32-bit signed number. Filling every dimmer up to it would produce
    // billions of items, so the text has to end at HighestAddress.
    channels.masterChannelForNumber(3)->addToPatch(QStringLiteral("2147483647"));
    const QString bounded = channels.asciiStringWithPage(page, false);
    // Adding 5 before dividing by 6 rounds up, so a last row that is not full still counts as a
    // line.
    EXPECT_EQ(bounded.count(QLatin1Char('\n')), (QVPatchableElements::HighestAddress + 5) / 6);
    EXPECT_TRUE(bounded.startsWith(QStringLiteral("Patch 1 0<1@100 2<2@100 ")));
    EXPECT_TRUE(bounded.endsWith(QStringLiteral("0<%1@100\n").arg(QVPatchableElements::HighestAddress)));
}

TEST(QVMasterChannelsTest, SearchHiliteAndDelimitedRows)
{
    QVMasterChannels channels;
    channels.setNumberOfElements(3);
    QVMasterChannel &first = *channels.masterChannelForNumber(1);
    first.setGroup(QStringLiteral("Front"));
    channels.patchStringToElementNumber(QStringLiteral("12"), 2);
    // The search ignores case.
    EXPECT_TRUE(first.matchesSearchString(QStringLiteral("front")));
    // "12" is in the patch of channel 2, and a channel's search must look at its own fields only.
    EXPECT_FALSE(first.matchesSearchString(QStringLiteral("12")));
    EXPECT_TRUE(channels.masterChannelForNumber(2)->matchesSearchString(QStringLiteral("12")));
    EXPECT_FALSE(channels.masterChannelForNumber(3)->matchesSearchString(QStringLiteral("x")));

    channels.setHilite(true, 1);
    channels.setHilite(true, 3);
    // The list has three channels, so marking number 9 must change nothing, and asking for it
    // below answers false.
    channels.setHilite(true, 9);
    EXPECT_EQ(channels.hilitedChannelString(), QStringLiteral("1&3"));
    EXPECT_FALSE(channels.hiliteForChannelAtNumber(9));
    channels.unhiliteAllMasterChannels();
    EXPECT_EQ(channels.hilitedChannelString(), QString());
    // Rows count from 0 and channels from 1.
    EXPECT_EQ(QVMasterChannels::channelColumnIdentifierForRow(0), QStringLiteral("1"));
    EXPECT_EQ(channels.dataRowItems().size(), 3);

    channels.patchStringToElementNumber(QStringLiteral("1, 2"), 3);
    // Three unset fields are written as single spaces between the tabs, so the patch stays in its
    // column.
    EXPECT_TRUE(channels.delimitedStringUsingTabs(true).endsWith(QStringLiteral("3\t \t \t \t1, 2\n")));

    // A copy holds its own channels and table.
    first.setDefinedValues(QVDMXTable::DMXTableWithOwner(nullptr));
    // copy() is cast back to the list type here because the calls below need the master channels.
    const auto copy = std::static_pointer_cast<QVMasterChannels>(channels.copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->masterChannelForNumber(3)->patchString(), QStringLiteral("1, 2"));
    // The pointers must differ; a shared table would let an edit in the copy reach the original.
    EXPECT_NE(copy->masterChannelForNumber(1)->definedValues(), first.definedValues());
    channels.clearPatch();
    EXPECT_EQ(copy->masterChannelForNumber(3)->patchString(), QStringLiteral("1, 2"));
}

TEST(QVMasterChannelsTest, LevelOutputStaysInsideTheBufferAndTheScale)
{
    // One channel serves all cases, with a plain address, one at half level, one past the buffer
    // and one that is no address.
    QVMasterChannel channel;
    channel.addToPatch(QStringLiteral("1"));
    channel.addToPatch(QStringLiteral("2@50"));
    channel.addToPatch(QStringLiteral("6"));
    channel.addToPatch(QStringLiteral("0"));
    struct Case {
        float park;
        double level;
        qint64 limit;
        QList<int> bytes;
        qint64 highest;
    };
    // Parked at 40 percent, address 1 gets 0.4 x 255 = 102 and address 2, at 50, gets 51. An
    // unparked 255 at 50 gives 127.5, cut to 127. Levels and parks outside the scale end at 0 or
    // 255.
    const Case cases[] = {
        {40, 0, 512, {102, 51, 0, 0, 0}, 2},   // parked: the level given does not count
        {-1, 255, 512, {255, 127, 0, 0, 0}, 2}, // the sixth address is beyond the buffer
        {-1, 255, 1, {255, 0, 0, 0, 0}, 1},     // and the second beyond the limit
        {1000, 0, 512, {255, 255, 0, 0, 0}, 2}, // a park read from a file, clamped
        {-1, -40, 512, {0, 0, 0, 0, 0}, 2},
        {-1, 1e300, 512, {255, 255, 0, 0, 0}, 2},
    };
    for (const Case &c : cases) {
        channel.setPark(c.park);
        // The call is told that the buffer has five bytes. The sixth holds a marker that shows any
        // write past the end.
        unsigned char dmx[6] = {0, 0, 0, 0, 0, 0xEE};
        qint64 highest = 0;
        channel.setLevel(c.level, dmx, 5, highest, c.limit);
        QList<int> bytes;
        for (int i = 0; i < 5; ++i)
            bytes.append(dmx[i]);
        EXPECT_EQ(bytes, c.bytes) << c.park << " " << c.level;
        EXPECT_EQ(dmx[5], 0xEE) << "past the buffer";
        // The highest address counts the bytes written, even when their value is 0, as in the case
        // of level -40.
        EXPECT_EQ(highest, c.highest) << c.park << " " << c.level;
    }

    // A negative park releases the channel, so the level passed in counts again.
    channel.setPark(-1);
    QList<double> levels(3, -1);
    channel.setLevel(70, levels);
    // In a list of levels the entry patched at 50 gets the full 70; the patch level scales only
    // the byte output.
    EXPECT_EQ(levels, (QList<double>{70, 70, -1}));
    channel.setPark(25);
    channel.setLevel(70, levels);
    EXPECT_EQ(levels, (QList<double>{25, 25, -1}));

    // The lists differ in length on purpose: address 2 has a slot in the first but none in the
    // second, and so must be left out of both.
    QStringList texts(2, QStringLiteral("-")), hex(1, QStringLiteral("-"));
    channel.addPatchToArray(texts, hex, 4, 2, true);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("4.2"), QStringLiteral("-")})) << "only slots both lists have";
    EXPECT_EQ(hex, QStringList{QStringLiteral("Hff")});
    EXPECT_EQ(QVMasterChannel::stringWithLevel(250, true), QStringLiteral("Hff"));
    EXPECT_EQ(QVMasterChannel::stringWithLevel(49.5, false), QStringLiteral("50"));

    // Without a table the defined values answer as empty.
    EXPECT_EQ(channel.arrayOfDefinedValues(), std::nullopt);
    EXPECT_EQ(channel.levelForDefinedValue(QStringLiteral("Open")), -1);
    EXPECT_EQ(channel.valueForDefinedValueAtLevel(3), QStringLiteral("0"));
}
