// Guards the channel hookup the instruments register into: channel texts address channels 1 to
// 1024 and their sub-channels by subindex (the first title of a sub-channel stays), an address
// patched exclusively ends on one sub-channel of the whole hookup and says when another gave it
// up, and offsets are recorded only where the channel and sub-channel exist.
#include "dmx/QVMultiMasterChannels.h"
#include "dmx/QVPatchableElement.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

TEST(QVMultiMasterChannelsTest, ChannelTextsAddressChannelsAndSubChannelsWithinRange)
{
    QVMultiMasterChannels hookup;
    for (const char *outside : {"0", "1025", "-3", ""})
        EXPECT_EQ(hookup.masterChannelForString(QLatin1String(outside), true, QString()), nullptr) << outside;
    EXPECT_EQ(hookup.numberOfElements(), 0);
    EXPECT_EQ(hookup.masterChannelForString(QStringLiteral("12"), false, QString()), nullptr);

    QVMasterChannel *intensity = hookup.masterChannelForString(QStringLiteral("12"), true, QString());
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(hookup.numberOfElements(), 12);
    EXPECT_EQ(hookup.multiMasterChannelForNumber(11)->numberOfSubItems(), 1) << "an empty intensity only";
    EXPECT_EQ(hookup.patchableElementForNumber(12), intensity);

    QVMasterChannel *pan = hookup.masterChannelForString(QStringLiteral("12.2"), true, QStringLiteral("Pan"));
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(hookup.masterChannelForString(QStringLiteral("12.2"), true, QStringLiteral("Other")), pan);
    QVMultiMasterChannel *channel = hookup.multiMasterChannelForNumber(12);
    EXPECT_EQ(channel->refForSubindex(2)->key(), QStringLiteral("Pan")) << "the first title stays";
    // Old fine numbers: .3 is the fine half of 2.
    hookup.masterChannelForString(QStringLiteral("12.3"), true, QString());
    hookup.masterChannelForString(QStringLiteral("12.1"), true, QString());
    QList<qint64> order;
    for (const QVSubindexRef &ref : channel->subIndices())
        order.append(ref.subindex());
    EXPECT_EQ(order, (QList<qint64>{0, 1, 2, 502}));
    EXPECT_EQ(channel->refForSubindex(1)->index(), 3) << "the sub-channel's place, not its row";

    const auto copy = std::dynamic_pointer_cast<QVMultiMasterChannels>(hookup.copy());
    ASSERT_TRUE(copy) << "a copy of the hookup is a hookup";
    EXPECT_EQ(copy->multiMasterChannelForNumber(12)->numberOfSubItems(), 4);

    hookup.setChannelString(QStringLiteral("12.2"), 4);
    hookup.setChannelString(QStringLiteral("12.7"), 9);
    hookup.setChannelString(QStringLiteral("40"), 9);
    EXPECT_EQ(channel->refForSubindex(2)->offset(), 4);
    EXPECT_EQ(channel->refForSubindex(7), nullptr) << "nothing is made";
    EXPECT_EQ(hookup.numberOfElements(), 12);
}

TEST(QVMultiMasterChannelsTest, ExclusivePatchingKeepsOneHolderAndReportsATakenAddress)
{
    QVMultiMasterChannels hookup;
    QVMasterChannel *twelve = hookup.masterChannelForString(QStringLiteral("12"), true, QString());
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("5"), twelve));
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("5"), twelve)) << "the same channel again";
    EXPECT_EQ(twelve->patchString(), QStringLiteral("5"));
    EXPECT_TRUE(hookup.patchAddress(QString(), twelve));

    QVMasterChannel *thirteen = hookup.masterChannelForString(QStringLiteral("13"), true, QString());
    twelve = hookup.masterChannelForString(QStringLiteral("12"), false, QString());
    EXPECT_FALSE(hookup.patchAddress(QStringLiteral("5"), thirteen));
    EXPECT_EQ(thirteen->patchString(), QStringLiteral("5"));
    EXPECT_EQ(twelve->patchString(), QString()) << "channel 12 gave it up";

    // A sub-channel of another channel gives it up too; universe texts are one address.
    QVMasterChannel *tilt = hookup.masterChannelForString(QStringLiteral("12.4"), true, QString());
    EXPECT_FALSE(hookup.patchAddress(QStringLiteral("1.5@50"), tilt));
    EXPECT_EQ(thirteen->patchString(), QString());
    EXPECT_EQ(tilt->patchString(), QStringLiteral("1.5@50"));
}

TEST(QVMultiMasterChannelsTest, PatchEntriesReadTheirLevelAndKeepOnePerAddress)
{
    struct Case {
        const char *text;
        qint64 address;
        double level;
    };
    const Case cases[] = {{"12", 12, 100}, {"5@50@70", 5, 50}, {"7@", 7, 0}, {"2.17@50", 529, 50}, {"abc", 0, 100}};
    for (const Case &c : cases) {
        const QVPatchElement entry = QVPatchElement::patchElementWithString(QLatin1String(c.text));
        EXPECT_EQ(entry.address(), c.address) << c.text;
        EXPECT_DOUBLE_EQ(entry.level(), c.level) << c.text;
    }

    QVPatchableElement patch;
    patch.addToPatch(QStringLiteral("12@50"));
    patch.addToPatch(QStringLiteral("3"));
    patch.addToPatch(QStringLiteral("12"));
    EXPECT_EQ(patch.patchString(), QStringLiteral("3, 12")) << "another level replaces the entry";
    patch.addToPatch(QStringLiteral("12@100"));
    EXPECT_EQ(patch.patchString(), QStringLiteral("3, 12")) << "the same level keeps its text";
    EXPECT_TRUE(patch.removeFromPatch(QStringLiteral("3@20")));
    EXPECT_FALSE(patch.removeFromPatch(QStringLiteral("3")));
}

TEST(QVMultiMasterChannelsTest, UsesAccumulateWithoutRepeating)
{
    QVMasterChannel channel;
    for (const char *use : {"Wash", "Wash", "Back", "Was"})
        channel.addUse(QLatin1String(use));
    EXPECT_EQ(channel.use(), QStringLiteral("Wash, Back"));
    EXPECT_EQ(channel.infoForKey(QStringLiteral("use")), QStringLiteral("Wash, Back"));
    EXPECT_EQ(channel.infoForKey(QStringLiteral("home")), QStringLiteral("0"));
    EXPECT_EQ(channel.infoForKey(QStringLiteral("park")), std::nullopt);
}

// A hookup keeps each channel's patch in its intensity sub-channel: the list-wide queries, edits
// and the ASCII patch text must reach it there.
TEST(QVMultiMasterChannelsTest, ListWideQueriesAndTheAsciiTextReachTheIntensitySubChannels)
{
    QVMultiMasterChannels hookup;
    QVMasterChannel *pan = hookup.masterChannelForString(QStringLiteral("2.2"), true, QStringLiteral("Pan"));
    hookup.masterChannelForString(QStringLiteral("4"), true, QString());
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("3"), pan));
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("9"), pan));
    EXPECT_TRUE(hookup.patchAddressString(QStringLiteral("20, 1.30@50"), hookup.patchableElementForNumber(2)));

    EXPECT_EQ(hookup.highestAddressForUniverseStartingAddress(-1, 0), 30);
    EXPECT_EQ(hookup.baseAddress(), 20);
    EXPECT_EQ(hookup.indexOfElementForAddress(30), 1);
    EXPECT_EQ(hookup.indexOfElementForAddress(3), QVPatchableElements::NotFound) << "sub-channels are not the channel";
    QList<qint64> marks(32, 1);
    hookup.markPatchedInMutableArray(marks);
    EXPECT_EQ(marks.count(0), 2);
    EXPECT_EQ(marks.at(19), 0);
    const QString ascii = hookup.asciiStringWithPage(QStringLiteral("1"), false);
    EXPECT_TRUE(ascii.startsWith(QStringLiteral("Patch 1 0<1@100 "))) << qPrintable(ascii);
    EXPECT_TRUE(ascii.contains(QStringLiteral(" 2<20@100 "))) << qPrintable(ascii);
    EXPECT_TRUE(ascii.endsWith(QStringLiteral(" 2<30@50\n"))) << qPrintable(ascii);
    hookup.offsetPatchBy(1);
    EXPECT_EQ(hookup.patchableElementForNumber(2)->patchString(), QStringLiteral("21, 31"));
    EXPECT_EQ(pan->patchString(), QStringLiteral("3, 9")) << "only the channels' own patches move";

    // One to one: channel n's intensity takes n from every sub-channel of the hookup, and
    // addresses above the channel count stay where they are.
    hookup.patchOneToOne();
    for (qint64 n = 1; n <= 4; ++n)
        EXPECT_EQ(hookup.patchableElementForNumber(n)->patchString(), QString::number(n)) << n;
    EXPECT_EQ(pan->patchString(), QStringLiteral("9"));
    EXPECT_EQ(hookup.asciiStringWithPage(QStringLiteral("1"), false),
              QStringLiteral("Patch 1 1<1@100 2<2@100 3<3@100 4<4@100\n"));
    hookup.clearPatch();
    EXPECT_EQ(hookup.asciiStringWithPage(QStringLiteral("1"), false), QString());
    EXPECT_EQ(pan->patchString(), QStringLiteral("9"));
}
