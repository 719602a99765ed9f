// Guards the channel hookup the instruments register into: channel texts address channels 1 to
// 1024 and their sub-channels by subindex (the first title of a sub-channel stays), an address
// patched exclusively ends on one sub-channel of the whole hookup and says when another gave it
// up, and offsets are recorded only where the channel and sub-channel exist.
#include "dmx/QVMultiMasterChannels.h"
#include "dmx/QVSubindexList.h"
#include "dmx/QVPatchableElement.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

TEST(QVMultiMasterChannelsTest, ChannelTextsAddressChannelsAndSubChannelsWithinRange)
{
    QVMultiMasterChannels hookup;
    // Creation is allowed in each of these calls, so only the range check can refuse them, and a
    // refused text must not make the list grow.
    for (const char *outside : {"0", "1025", "-3", ""})
        EXPECT_EQ(hookup.masterChannelForString(QLatin1String(outside), true, QString()), nullptr) << outside;
    EXPECT_EQ(hookup.numberOfElements(), 0);
    // Without permission to create, an absent channel answers null.
    EXPECT_EQ(hookup.masterChannelForString(QStringLiteral("12"), false, QString()), nullptr);

    QVMasterChannel *intensity = hookup.masterChannelForString(QStringLiteral("12"), true, QString());
    ASSERT_NE(intensity, nullptr);
    // Asking for channel 12 also makes channels 1 to 11, since a channel's number is its position
    // in the list.
    EXPECT_EQ(hookup.numberOfElements(), 12);
    EXPECT_EQ(hookup.multiMasterChannelForNumber(11)->numberOfSubItems(), 1) << "an empty intensity only";
    // The element for a number without a subindex is the intensity, sub-channel 0, the same object
    // that the text "12" gave.
    EXPECT_EQ(hookup.patchableElementForNumber(12), intensity);

    QVMasterChannel *pan = hookup.masterChannelForString(QStringLiteral("12.2"), true, QStringLiteral("Pan"));
    ASSERT_NE(pan, nullptr);
    // The second request finds the existing sub-channel and returns the same object; its title is
    // ignored.
    EXPECT_EQ(hookup.masterChannelForString(QStringLiteral("12.2"), true, QStringLiteral("Other")), pan);
    QVMultiMasterChannel *channel = hookup.multiMasterChannelForNumber(12);
    EXPECT_EQ(channel->refForSubindex(2)->key(), QStringLiteral("Pan")) << "the first title stays";
    // Old fine numbers: .3 is the fine half of 2.
    hookup.masterChannelForString(QStringLiteral("12.3"), true, QString());
    hookup.masterChannelForString(QStringLiteral("12.1"), true, QString());
    QList<qint64> order;
    for (const QVSubindexRef &ref : channel->subIndices())
        order.append(ref.subindex());
    // The references are sorted by subindex with a fine half directly after its coarse one, though
    // .1 was made last.
    EXPECT_EQ(order, (QList<qint64>{0, 1, 2, 502}));
    EXPECT_EQ(channel->refForSubindex(1)->index(), 3) << "the sub-channel's place, not its row";

    // copy() is declared on a base type, so the dynamic cast shows that the copy has kept its full
    // type.
    const auto copy = std::dynamic_pointer_cast<QVMultiMasterChannels>(hookup.copy());
    ASSERT_TRUE(copy) << "a copy of the hookup is a hookup";
    EXPECT_EQ(copy->multiMasterChannelForNumber(12)->numberOfSubItems(), 4);

    // Recording an offset only looks up. 12.7 and 40 do not exist, and neither call may create
    // them.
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
    // True means that no other sub-channel had to give up the address.
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("5"), twelve));
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("5"), twelve)) << "the same channel again";
    EXPECT_EQ(twelve->patchString(), QStringLiteral("5"));
    // An empty address changes nothing and counts as success.
    EXPECT_TRUE(hookup.patchAddress(QString(), twelve));

    QVMasterChannel *thirteen = hookup.masterChannelForString(QStringLiteral("13"), true, QString());
    // Channel 12 is looked up again because adding channel 13 has just extended the list.
    twelve = hookup.masterChannelForString(QStringLiteral("12"), false, QString());
    EXPECT_FALSE(hookup.patchAddress(QStringLiteral("5"), thirteen));
    EXPECT_EQ(thirteen->patchString(), QStringLiteral("5"));
    EXPECT_EQ(twelve->patchString(), QString()) << "channel 12 gave it up";

    // A sub-channel of another channel gives it up too; universe texts are one address.
    QVMasterChannel *tilt = hookup.masterChannelForString(QStringLiteral("12.4"), true, QString());
    // "1.5" is address 5 of the first universe, so it meets the plain "5" that channel 13 holds.
    // The level plays no part in finding the holder.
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
    // Only the first level after the address counts, an empty level is 0, and a missing one is
    // 100. Universes have 512 addresses, so 2.17 is 512 + 17 = 529. Text that is no number gives
    // address 0.
    const Case cases[] = {{"12", 12, 100}, {"5@50@70", 5, 50}, {"7@", 7, 0}, {"2.17@50", 529, 50}, {"abc", 0, 100}};
    for (const Case &c : cases) {
        const QVPatchElement entry = QVPatchElement::patchElementWithString(QLatin1String(c.text));
        EXPECT_EQ(entry.address(), c.address) << c.text;
        EXPECT_DOUBLE_EQ(entry.level(), c.level) << c.text;
    }

    // Entries are kept by address and not in the order they were added, so 3 comes before 12.
    QVPatchableElement patch;
    patch.addToPatch(QStringLiteral("12@50"));
    patch.addToPatch(QStringLiteral("3"));
    patch.addToPatch(QStringLiteral("12"));
    EXPECT_EQ(patch.patchString(), QStringLiteral("3, 12")) << "another level replaces the entry";
    patch.addToPatch(QStringLiteral("12@100"));
    EXPECT_EQ(patch.patchString(), QStringLiteral("3, 12")) << "the same level keeps its text";
    // Removal goes by the address alone: "3@20" takes out the entry that was added as "3".
    EXPECT_TRUE(patch.removeFromPatch(QStringLiteral("3@20")));
    EXPECT_FALSE(patch.removeFromPatch(QStringLiteral("3")));
}

TEST(QVMultiMasterChannelsTest, UsesAccumulateWithoutRepeating)
{
    QVMasterChannel channel;
    // "Was" is not added because its letters are already found in "Wash"; the check is not made
    // word by word.
    for (const char *use : {"Wash", "Wash", "Back", "Was"})
        channel.addUse(QLatin1String(use));
    EXPECT_EQ(channel.use(), QStringLiteral("Wash, Back"));
    EXPECT_EQ(channel.infoForKey(QStringLiteral("use")), QStringLiteral("Wash, Back"));
    // An unset home reads as "0", but an unset park has no value at all.
    EXPECT_EQ(channel.infoForKey(QStringLiteral("home")), QStringLiteral("0"));
    EXPECT_EQ(channel.infoForKey(QStringLiteral("park")), std::nullopt);
}

// A hookup keeps each channel's patch in its intensity sub-channel: the list-wide queries, edits
// and the ASCII patch text must reach it there.
TEST(QVMultiMasterChannelsTest, ListWideQueriesAndTheAsciiTextReachTheIntensitySubChannels)
{
    // Four channels come about here. Channel 2 has an intensity and a pan, and the pan's addresses
    // are lower than the intensity's, so a query that looked at the wrong one would show it.
    QVMultiMasterChannels hookup;
    QVMasterChannel *pan = hookup.masterChannelForString(QStringLiteral("2.2"), true, QStringLiteral("Pan"));
    hookup.masterChannelForString(QStringLiteral("4"), true, QString());
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("3"), pan));
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("9"), pan));
    EXPECT_TRUE(hookup.patchAddressString(QStringLiteral("20, 1.30@50"), hookup.patchableElementForNumber(2)));

    EXPECT_EQ(hookup.highestAddressForUniverseStartingAddress(-1, 0), 30);
    // The pan holds 3 and 9, yet the base is 20, the lowest address of a channel's own patch.
    EXPECT_EQ(hookup.baseAddress(), 20);
    // The index counts from 0, so channel 2 answers 1.
    EXPECT_EQ(hookup.indexOfElementForAddress(30), 1);
    EXPECT_EQ(hookup.indexOfElementForAddress(3), QVPatchableElements::NotFound) << "sub-channels are not the channel";
    QList<qint64> marks(32, 1);
    hookup.markPatchedInMutableArray(marks);
    // A marked address is set to 0 at the position below its number: 3, 9, 20 and 30 clear slots
    // 2, 8, 19 and 29.
    EXPECT_EQ(marks.count(0), 4) << "every sub-channel marks its addresses";
    EXPECT_EQ(marks.at(19), 0);
    const QString ascii = hookup.asciiStringWithPage(QStringLiteral("1"), false);
    EXPECT_TRUE(ascii.startsWith(QStringLiteral("Patch 1 0<1@100 "))) << qPrintable(ascii);
    EXPECT_TRUE(ascii.contains(QStringLiteral(" 2<20@100 "))) << qPrintable(ascii);
    // The text stops at 30, the highest address that an intensity holds.
    EXPECT_TRUE(ascii.endsWith(QStringLiteral(" 2<30@50\n"))) << qPrintable(ascii);
    hookup.offsetPatchBy(1);
    EXPECT_EQ(hookup.patchableElementForNumber(2)->patchString(), QStringLiteral("21, 31"));
    EXPECT_EQ(pan->patchString(), QStringLiteral("3, 9")) << "only the channels' own patches move";

    // One to one: channel n's intensity takes n from every sub-channel of the hookup; addresses
    // above the channel count stay where they are.
    hookup.patchOneToOne();
    for (qint64 n : {1, 3, 4})
        EXPECT_EQ(hookup.patchableElementForNumber(n)->patchString(), QString::number(n)) << n;
    EXPECT_EQ(hookup.patchableElementForNumber(2)->patchString(), QStringLiteral("2, 21, 31"));
    EXPECT_EQ(pan->patchString(), QStringLiteral("9"));
    EXPECT_TRUE(hookup.asciiStringWithPage(QStringLiteral("1"), false)
                    .startsWith(QStringLiteral("Patch 1 1<1@100 2<2@100 3<3@100 4<4@100 0<5@100")));
    // After clearing, neither the channel text nor the sub-channels may hold an address.
    hookup.clearPatch();
    EXPECT_EQ(hookup.asciiStringWithPage(QStringLiteral("1"), false), QString());
    EXPECT_EQ(pan->patchString(), QString()) << "every sub-channel loses its patch";
}

namespace
{

// Lists the subindices in the order of the references, which is the row order and not the order in
// which the sub-channels were made.
QList<qint64> refOrder(const QVMultiMasterChannel &channel)
{
    QList<qint64> order;
    for (const QVSubindexRef &ref : channel.subIndices())
        order.append(ref.subindex());
    return order;
}

// One reference per sub-channel, each reference's index its sub-channel's place (every place
// once), references in sort order.
void expectInvariants(const QVMultiMasterChannel &channel)
{
    const QList<QVSubindexRef> &refs = channel.subIndices();
    // With as many references as sub-channels, indexes that are in range and differ from each
    // other must cover each place exactly once.
    ASSERT_EQ(refs.size(), channel.numberOfSubItems());
    QList<bool> seen(refs.size(), false);
    for (qsizetype r = 0; r < refs.size(); ++r) {
        // The range is asserted and not just expected, because the next lines use the index to
        // reach into the list.
        ASSERT_GE(refs.at(r).index(), 0);
        ASSERT_LT(refs.at(r).index(), refs.size());
        EXPECT_FALSE(seen.at(refs.at(r).index()));
        seen[refs.at(r).index()] = true;
        if (r > 0) {
            EXPECT_FALSE(refs.at(r) < refs.at(r - 1)) << "sorted";
        }
    }
}

// Each new channel already has its intensity, so {2, 4} gives three sub-channels. Places follow
// the order given: {4, 2} puts 4 at place 1 and 2 at place 2, while the references still sort as
// 0, 2, 4.
QVMultiMasterChannel channelWith(std::initializer_list<qint64> subindices)
{
    QVMultiMasterChannel channel;
    for (qint64 s : subindices)
        channel.subMasterChannelAtSubindex(s, true, std::nullopt);
    return channel;
}

} // namespace

TEST(QVMultiMasterChannelsTest, RowsFineHalvesRemovalAndSyncKeepTheInvariants)
{
    QVMultiMasterChannel channel;
    // The places become 0 for the intensity, then 2, 502, 4 and 1 at places 1 to 4. The rows read
    // 0, 1, 2, 502, 4, so row and place differ for most of them and a mix-up shows.
    for (qint64 s : {2, 502, 4, 1})
        channel.subMasterChannelAtSubindex(s, true, s == 2 ? std::optional(QStringLiteral("Pan")) : std::nullopt);
    expectInvariants(channel);
    EXPECT_EQ(refOrder(channel), (QList<qint64>{0, 1, 2, 502, 4}));
    EXPECT_EQ(channel.rowIndexForSubindex(1), 1);
    // Row 1 is subindex 1, which was made last and so sits at place 4.
    EXPECT_EQ(channel.indexForSubindexRow(1), 4);
    EXPECT_EQ(channel.rowIndexForSubindex(9), -1);
    // This look-up goes by place: place 4 holds subindex 1.
    EXPECT_EQ(channel.subIndexForIndex(4), 1);
    EXPECT_EQ(channel.subIndexForIndex(9), QVMultiMasterChannel::NotFound);
    EXPECT_EQ(channel.subIndexRefAtIndex(5), nullptr);
    // Past the end this answers 0, which is also the intensity's subindex, so the result alone
    // does not tell whether the row exists.
    EXPECT_EQ(channel.subIndexForRefAtIndex(5), 0);
    EXPECT_EQ(channel.keyForSubindexRefAtIndex(2), QStringLiteral("Pan"));
    // The number is a row: row 1 is subindex 1, whereas place 1 is the pan.
    channel.setKeyForIndex(QStringLiteral("Frame"), 1);
    channel.setKeyForIndex(QStringLiteral("x"), 9);
    channel.setKeyForSubindex(QStringLiteral("Tilt"), 4);
    EXPECT_EQ(channel.refForSubindex(1)->key(), QStringLiteral("Frame"));
    EXPECT_EQ(channel.refForSubindex(4)->key(), QStringLiteral("Tilt"));

    // Fine halves: of the intensity, of a titled parameter, none of a fine one.
    channel.addFineForSubmasterChannelAtListIndex(0);
    // Row of a fine half: nothing is added, so the count below stays at seven, five sub-channels
    // and two new halves.
    channel.addFineForSubmasterChannelAtListIndex(channel.rowIndexForSubindex(502));
    EXPECT_EQ(channel.refForSubindex(500)->key(), QStringLiteral("intensity (fine)"));
    // The title of the new half is built from the coarse one's current title, the "Tilt" set
    // above.
    channel.addFineForSubmasterChannelAtListIndex(channel.rowIndexForSubindex(4));
    EXPECT_EQ(channel.refForSubindex(504)->key(), QStringLiteral("Tilt (fine)"));
    EXPECT_EQ(channel.numberOfSubItems(), 7);
    expectInvariants(channel);

    // Removing a row shifts the later places down; rows outside do nothing.
    QVMultiMasterChannel three = channelWith({2, 4});
    // Row 1 is subindex 2 at place 1. Taking it out moves subindex 4 from place 2 to place 1, and
    // its reference must follow or it would point past the end.
    three.removeSubmasterChannelAtListIndex(1);
    three.removeSubmasterChannelAtListIndex(5);
    three.removeSubmasterChannelAtListIndex(-1);
    EXPECT_EQ(refOrder(three), (QList<qint64>{0, 4}));
    EXPECT_EQ(three.refForSubindex(4)->index(), 1);
    expectInvariants(three);

    // Proper order puts the sub-channels where the references are.
    QVMultiMasterChannel shuffled = channelWith({4, 2});
    // The group marks the sub-channel itself, so the test can see that the object moved and not
    // only its reference.
    shuffled.subMasterChannelAtSubindex(2, false, std::nullopt)->setGroup(QStringLiteral("two"));
    shuffled.putSubMasterChannelsIntoProperOrder();
    // Subindex 2 was at place 2 and is now at place 1, which is number 2 in the list of
    // sub-channels.
    EXPECT_EQ(shuffled.refForSubindex(2)->index(), 1);
    EXPECT_EQ(shuffled.subMasterChannels().masterChannelForNumber(2)->group(), QStringLiteral("two"));
    expectInvariants(shuffled);

    // Syncing drops what the other lacks and adds what it has, with its titles.
    QVMultiMasterChannel target = channelWith({2, 7});
    // The group shows that a sub-channel both sides have is kept with its settings and not
    // replaced.
    target.subMasterChannelAtSubindex(2, false, std::nullopt)->setGroup(QStringLiteral("kept"));
    QVMultiMasterChannel other = channelWith({4, 2});
    other.setKeyForSubindex(QStringLiteral("Tilt"), 4);
    target.syncSubchannelsWithQVMultiMasterChannel(other);
    // 7 is missing from the other and goes, 4 is missing here and comes, and the references stay
    // sorted.
    EXPECT_EQ(refOrder(target), (QList<qint64>{0, 2, 4}));
    EXPECT_EQ(target.refForSubindex(4)->key(), QStringLiteral("Tilt"));
    EXPECT_EQ(target.subMasterChannelAtSubindex(2, false, std::nullopt)->group(), QStringLiteral("kept"));
    expectInvariants(target);
}

TEST(QVMultiMasterChannelsTest, PatchesOffsetsAndBaseAddresses)
{
    QVMultiMasterChannels hookup;
    // Finds or makes the sub-channel for a text. Each use looks it up anew, so no pointer is kept
    // over later changes.
    const auto sub = [&hookup](const char *text) {
        return hookup.masterChannelForString(QLatin1String(text), true, QString());
    };
    sub("1.2");
    sub("1.4");
    QVMultiMasterChannel &channel = *hookup.multiMasterChannelForNumber(1);
    sub("1")->addToPatch(QStringLiteral("101"));
    sub("1.2")->addToPatch(QStringLiteral("105"));
    // -1 means no base: a base is given only when each sub-channel has a patch to measure from it.
    EXPECT_EQ(channel.findBaseAddress(), -1) << "sub-channel 4 is unpatched";
    // Without a base nothing is recorded, so no partial set of offsets is left behind.
    channel.inferOffsets();
    EXPECT_FALSE(channel.hasAnOffset());
    sub("1.4")->addToPatch(QStringLiteral("103"));
    // With all three patched to 101, 105 and 103, the lowest address is the base.
    EXPECT_EQ(channel.findBaseAddress(), 101);
    channel.inferOffsets();
    EXPECT_EQ(channel.refForSubindex(0)->offset(), 0);
    // An offset is the distance from the base: 105 - 101 = 4 for subindex 2 and 103 - 101 = 2 for
    // subindex 4.
    EXPECT_EQ(channel.refForSubindex(2)->offset(), 4);
    EXPECT_EQ(channel.refForSubindex(4)->offset(), 2);
    EXPECT_TRUE(channel.hasOffsets());
    EXPECT_EQ(channel.highestOffset(), 4);
    EXPECT_EQ(channel.subindexForAddress(105), 2);
    EXPECT_EQ(channel.subindexForAddress(999), QVMultiMasterChannel::NotFound);
    EXPECT_EQ(channel.highestAddressForUniverseStartingAddress(-1, 0), 105);
    // The first query covers all sub-channels and finds 105; this one looks at the intensity
    // alone.
    EXPECT_EQ(channel.highestIntensityAddressForUniverseStartingAddress(-1, 0), 101);

    // A channel patched only above 100,000 still has a base.
    QVMultiMasterChannel high = channelWith({2});
    high.subMasterChannelAtSubindex(0, false, std::nullopt)->addToPatch(QStringLiteral("200001"));
    // Sub-channel 2 is two above the intensity, so the offset must be 2 however high the addresses
    // lie.
    high.subMasterChannelAtSubindex(2, false, std::nullopt)->addToPatch(QStringLiteral("200003"));
    EXPECT_EQ(high.findBaseAddress(), 200001);
    high.inferOffsets();
    EXPECT_EQ(high.refForSubindex(2)->offset(), 2);

    // Patching to a base goes exclusively across the hookup, clearing first when asked.
    sub("2")->addToPatch(QStringLiteral("205"));
    // The result says that the channel could be patched from its offsets. It is true even though
    // channel 2 loses 205 on the way, unlike patchAddress, which reports a taken address with
    // false.
    EXPECT_TRUE(channel.patchToBaseAddress(hookup, 201, true));
    // Base 201 with offsets 0, 4 and 2 gives 201, 205 and 203, and the cleared 101, 105 and 103
    // are gone.
    EXPECT_EQ(sub("1")->patchString(), QStringLiteral("201"));
    EXPECT_EQ(sub("1.2")->patchString(), QStringLiteral("205"));
    EXPECT_EQ(sub("1.4")->patchString(), QStringLiteral("203"));
    EXPECT_EQ(sub("2")->patchString(), QString()) << "taken from channel 2";
    QVMultiMasterChannel single;
    // A channel without offsets cannot be laid out from a base and is refused.
    EXPECT_FALSE(single.patchToBaseAddress(hookup, 1, true));

    // Patches from offsets: universe notation; without an offset a copy of the other's patch,
    // independent afterwards.
    QVMultiMasterChannel copied = channelWith({2, 4});
    // Subindex 4 gets no offset on purpose, so it has to fall back on the other channel's patch.
    copied.refForSubindex(0)->setOffset(0);
    copied.refForSubindex(2)->setOffset(1);
    copied.setPatchToOffsetsUsingBase(512, &channel);
    EXPECT_EQ(copied.subMasterChannelAtSubindex(0, false, std::nullopt)->patchString(), QStringLiteral("512"));
    // Address 512 is the last of the first universe, so offset 1 leads to 513, written as 2.1.
    EXPECT_EQ(copied.subMasterChannelAtSubindex(2, false, std::nullopt)->patchString(), QStringLiteral("2.1"));
    QVMasterChannel *shared = copied.subMasterChannelAtSubindex(4, false, std::nullopt);
    EXPECT_EQ(shared->patchString(), QStringLiteral("203"));
    // Adding to the fallback patch shows whether it is a real copy: the source must still read
    // 203.
    shared->addToPatch(QStringLiteral("7"));
    EXPECT_EQ(sub("1.4")->patchString(), QStringLiteral("203")) << "the other's patch is not shared";

    // Syncing and adding patches between channels.
    QVMultiMasterChannel synced = channelWith({2, 9});
    // Subindex 9 has no partner in the other channel, so syncing must leave its patch alone.
    synced.subMasterChannelAtSubindex(9, false, std::nullopt)->addToPatch(QStringLiteral("50"));
    synced.syncPatchWithQVMultiMasterChannel(channel);
    EXPECT_EQ(synced.subMasterChannelAtSubindex(2, false, std::nullopt)->patchString(), QStringLiteral("205"));
    EXPECT_EQ(synced.subMasterChannelAtSubindex(9, false, std::nullopt)->patchString(), QStringLiteral("50"));
    // A change after the sync must stay on this side; the source is checked next.
    synced.subMasterChannelAtSubindex(2, false, std::nullopt)->addToPatch(QStringLiteral("1"));
    EXPECT_EQ(sub("1.2")->patchString(), QStringLiteral("205"));
    synced.addToPatchFromMultiMasterChannel(copied);
    // Adding merges by address: 1, then 205, then 2.1, which is 513. Nothing that was there is
    // dropped.
    EXPECT_EQ(synced.subMasterChannelAtSubindex(2, false, std::nullopt)->patchString(), QStringLiteral("1, 205, 2.1"));
    EXPECT_EQ(synced.subMasterChannelAtSubindex(0, false, std::nullopt)->patchString(), QStringLiteral("201, 512"));
}

TEST(QVMultiMasterChannelsTest, ColourMixVirtualIntensityRowsAndInformation)
{
    struct Case {
        std::initializer_list<qint64> subindices;
        qint64 mix;
    };
    // The whole set of sub-channels decides the number. 23, 24 and 25 alone give 3; with 27 it is
    // 4, with 29 it is 5, and with both it is 6. The list ends with the empty set, which gives 0.
    const Case cases[] = {
        {{23, 24, 25, 27}, 4},         {{23, 24, 25, 27, 29}, 6}, {{23, 24, 25, 27, 29, 28}, 9},
        {{20, 23, 24, 25, 27, 28, 26}, 7}, {{20, 23, 24, 25, 27, 28, 29}, 8}, {{20, 23, 24, 25, 27, 28, 32}, 12},
        {{23, 24, 25}, 3},             {{23, 24, 25, 29}, 5},     {{18, 19}, 16},
        {{30, 29}, 10},                {{31, 29}, 11},            {{1}, 1},
        {{}, 0},                       {{20, 21, 22, 23, 24, 25}, 2},
    };
    for (const Case &c : cases) {
        QVMultiMasterChannel channel = channelWith(c.subindices);
        EXPECT_EQ(channel.findColorMixType(), c.mix) << c.subindices.size() << " sub-channels, expected " << c.mix;
    }

    QVMultiMasterChannel led = channelWith({23, 24, 25});
    // The colours get offsets 0, 1 and 2 and the intensity gets none: a channel that can mix
    // colour but has no dimmer address.
    for (qint64 s : {23, 24, 25})
        led.refForSubindex(s)->setOffset(s - 23);
    EXPECT_TRUE(led.wantsVirtualLEDIntensity());
    led.setVirtualIntensity(true);
    // The check leaves the setting alone while it still fits the offsets.
    led.checkVirtualIntensity();
    EXPECT_TRUE(led.virtualIntensity());
    // Once the intensity has an offset of its own, a virtual one is no longer wanted, and the
    // check switches it off.
    led.refForSubindex(0)->setOffset(3);
    EXPECT_FALSE(led.wantsVirtualLEDIntensity());
    led.checkVirtualIntensity();
    EXPECT_FALSE(led.virtualIntensity());

    QVMultiMasterChannel rows = channelWith({18, 23, 40});
    rows.setVirtualIntensity(true);
    // The list already has seven rows, so this channel's rows start at 7 and its intensity index
    // must be counted from there, not from 0.
    QList<std::shared_ptr<QVPatchableElement>> data(7);
    rows.addToDataRowArray(data);
    ASSERT_EQ(data.size(), 11);
    const auto intensityOf = [&rows](qint64 s) { return rows.subMasterChannelAtSubindex(s, false, std::nullopt)->intensityIndex(); };
    // The colour sub-channel points at row 7, the intensity that scales it. The intensity itself
    // and sub-channels 18 and 40 have no such link and answer -1.
    EXPECT_EQ(intensityOf(23), 7);
    EXPECT_EQ(intensityOf(0), -1);
    EXPECT_EQ(intensityOf(18), -1);
    EXPECT_EQ(intensityOf(40), -1);
    EXPECT_EQ(data.at(7).get(), rows.subMasterChannelAtSubindex(0, false, std::nullopt));
    // Rows are added in reference order, 0, 18, 23, 40, so 23 is at 7 + 2 = 9.
    EXPECT_EQ(data.at(9).get(), rows.subMasterChannelAtSubindex(23, false, std::nullopt));

    // Address maps in a window; slots outside it or the caller's list are left alone.
    rows.subMasterChannelAtSubindex(0, false, std::nullopt)->addToPatch(QStringLiteral("10"));
    rows.subMasterChannelAtSubindex(23, false, std::nullopt)->addToPatch(QStringLiteral("12"));
    rows.subMasterChannelAtSubindex(40, false, std::nullopt)->addToPatch(QStringLiteral("99"));
    QList<std::optional<QVSubindexRef>> slots(4);
    // The window covers addresses 9 to 12, one slot each: 10 goes to slot 1 and 12 to slot 3,
    // while 99 is outside. The last number, 6, is the channel number that the filled references
    // carry.
    rows.fillSubindexRefArray(slots, 9, 4, 6);
    EXPECT_FALSE(slots.at(0));
    EXPECT_EQ(slots.at(1)->subindex(), 0);
    EXPECT_EQ(slots.at(1)->index(), 6);
    EXPECT_EQ(slots.at(3)->subindex(), 23);
    // The list is shorter than the window, so address 12, which would need slot 3, must be left
    // out instead of written past the end.
    QList<qint64> map(2, -1);
    // Counting starts at row 20 and the channel has four rows, so the answer is 24, the first row
    // of whatever follows.
    EXPECT_EQ(rows.fillAddressRowArray(map, 9, 4, 20), 24);
    EXPECT_EQ(map, (QList<qint64>{-1, 20}));

    QVMultiMasterChannel info = channelWith({2, 4});
    info.subMasterChannelAtSubindex(0, false, std::nullopt)->setGroup(QStringLiteral("A"));
    info.subMasterChannelAtSubindex(4, false, std::nullopt)->setGroup(QStringLiteral("C"));
    // Each sub-channel gives one line, and one without a group gives an empty line, so the lines
    // still match the rows.
    EXPECT_EQ(info.infoForKey(QStringLiteral("grp")), QStringLiteral("A\n\nC"));

    // Titles from a list: fine ones say so; a subindex the list lacks keeps its own.
    QVSubindexList list;
    // The list knows subindex 2 only; the other titles have to be derived or kept.
    list.addNewSubindexRefWithSubindex(2, QStringLiteral("Pan"));
    QVMultiMasterChannel titled = channelWith({2, 502, 7});
    titled.setKeyForSubindex(QStringLiteral("Mine"), 7);
    titled.standardizeKeysWithSubindexList(list);
    EXPECT_EQ(titled.refForSubindex(0)->key(), QStringLiteral("intensity"));
    // The fine half takes the title of its coarse subindex from the list: 502 - 500 = 2, "Pan".
    EXPECT_EQ(titled.refForSubindex(502)->key(), QStringLiteral("Pan (fine)"));
    EXPECT_EQ(titled.refForSubindex(7)->key(), QStringLiteral("Mine"));
    QVSubindexList gathered;
    titled.addSubindicesToList(gathered);
    // The four are 0, 2, 7 and 502; the fine half counts as an entry of its own.
    EXPECT_EQ(gathered.count(), 4);
}

namespace
{
// Channels 1 to 3 with 1, 3 and 2 sub-channels: 1; 2, 2 "Pan" (2.2), 2.7; 3, 3.4.
QVMultiMasterChannels threeChannels()
{
    QVMultiMasterChannels hookup;
    // The comparison goes through a string_view so that the letters are compared and not two
    // pointers.
    for (const char *text : {"1", "2", "2.2", "2.7", "3", "3.4"})
        hookup.masterChannelForString(QLatin1String(text), true, text == std::string_view("2.2") ? QStringLiteral("Pan") : QString());
    return hookup;
}
} // namespace

TEST(QVMultiMasterChannelsTest, RowsFollowTheChannelsAndTheirReferences)
{
    QVMultiMasterChannels hookup = threeChannels();
    // The rows are the sub-channels of all channels in turn: 1 + 3 + 2.
    ASSERT_EQ(hookup.numberOfRows(), 6);
    const auto rows = hookup.dataRowItems();
    ASSERT_EQ(rows.size(), 6);
    struct Row {
        qint64 row, channel, subindex;
        const char *titled, *untitled;
    };
    // A titled sub-channel shows its title in place of its number when titles are asked for; one
    // without a title falls back on the number, and an intensity shows the channel alone.
    for (const Row &r : {Row{0, 1, 0, "1", "1"}, Row{1, 2, 0, "2", "2"}, Row{2, 2, 2, "2 Pan", "2.2"},
                         Row{3, 2, 7, "2.7", "2.7"}, Row{4, 3, 0, "3", "3"}, Row{5, 3, 4, "3.4", "3.4"}}) {
        EXPECT_EQ(hookup.channelColumnIdentifierForRow(r.row, true), QLatin1String(r.titled)) << r.row;
        EXPECT_EQ(hookup.channelColumnIdentifierForRow(r.row, false), QLatin1String(r.untitled)) << r.row;
        EXPECT_EQ(hookup.masterChannelForRow(r.row), hookup.masterChannelForNumber(r.channel, r.subindex)) << r.row;
        EXPECT_EQ(rows.at(r.row).get(), hookup.masterChannelForNumber(r.channel, r.subindex)) << r.row;
        EXPECT_EQ(hookup.rowIndexForChannel(r.channel, r.subindex), r.row);
        // In this form the reference is made for a table: its index is the channel number, and its
        // title is taken out. The other form returns the channel's own reference with the title.
        const std::optional<QVSubindexRef> table = hookup.subindexRefForRow(r.row, true);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->subindex(), r.subindex);
        EXPECT_EQ(table->index(), r.channel);
        EXPECT_FALSE(table->key());
    }
    EXPECT_EQ(hookup.subindexRefForRow(2, false)->key(), QStringLiteral("Pan")) << "the channel's own reference";
    // Rows below 0 and from the count upwards must answer empty, since the row comes before any
    // check of the channel.
    for (qint64 outside : {-1, 6, 1000}) {
        EXPECT_EQ(hookup.channelColumnIdentifierForRow(outside, true), QString());
        EXPECT_EQ(hookup.masterChannelForRow(outside), nullptr);
        EXPECT_FALSE(hookup.subindexRefForRow(outside, false));
    }
    EXPECT_EQ(hookup.rowIndexForChannel(2, 5), -1);
    EXPECT_EQ(hookup.rowIndexForChannel(9, 0), -1);

    // Searches by address and by text, from a start row.
    hookup.patchAddress(QStringLiteral("40"), hookup.masterChannelForNumber(3, 4));
    hookup.masterChannelForNumber(1, 0)->setGroup(QStringLiteral("Front"));
    hookup.masterChannelForNumber(2, 7)->setGroup(QStringLiteral("front truss"));
    EXPECT_EQ(hookup.rowIndexForPatchString(QStringLiteral("40")), 5);
    EXPECT_EQ(hookup.rowIndexForPatchString(QStringLiteral("41")), QVPatchableElements::NotFound);
    EXPECT_EQ(hookup.rowIndexForSearchString(QStringLiteral("front"), 0), 0);
    // The start row is included, so starting at 1 skips channel 1 and finds 2.7 in row 3.
    EXPECT_EQ(hookup.rowIndexForSearchString(QStringLiteral("front"), 1), 3);
    EXPECT_EQ(hookup.rowIndexForSearchString(QStringLiteral("front"), 4), QVPatchableElements::NotFound);

    // The address windows: slot a - first, a later channel wins.
    hookup.patchAddress(QStringLiteral("41"), hookup.masterChannelForNumber(2, 2));
    QList<std::optional<QVSubindexRef>> slots(4);
    // Slot 0 is address 40 and slot 1 is address 41. Here the index holds the channel number, 3
    // for the first.
    hookup.fillSubindexRefArray(slots, 40, 4);
    ASSERT_TRUE(slots.at(0) && slots.at(1));
    EXPECT_EQ(slots.at(0)->subindex(), 4);
    EXPECT_EQ(slots.at(0)->index(), 3);
    EXPECT_EQ(slots.at(1)->subindex(), 2);
    EXPECT_FALSE(slots.at(2));
    QList<qint64> rowMap(4, -1);
    // The same window filled with rows: 40 belongs to row 5 and 41 to row 2, and free addresses
    // keep the -1 they came with.
    hookup.fillAddressRowArray(rowMap, 40, 4);
    EXPECT_EQ(rowMap, (QList<qint64>{5, 2, -1, -1}));
}

TEST(QVMultiMasterChannelsTest, LookUpsByNumberAndAddress)
{
    QVMultiMasterChannels hookup = threeChannels();
    QVMasterChannel *pan = hookup.masterChannelForNumber(2, 2);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(hookup.patchableElementForNumber(2, 2), pan);
    EXPECT_EQ(hookup.masterChannelForNumber(2, 9), nullptr);
    EXPECT_EQ(hookup.masterChannelForNumber(4, 0), nullptr);
    EXPECT_EQ(hookup.numberOfRows(), 6) << "look-ups make nothing";

    pan->setHome(100);
    pan->setPark(0);
    EXPECT_EQ(hookup.homeStringForChannelNumber(2, 2), QStringLiteral("FL"));
    // A sub-channel that does not exist gives no text, which differs from an existing one whose
    // home is unset.
    EXPECT_EQ(hookup.homeStringForChannelNumber(2, 9), std::nullopt);
    EXPECT_TRUE(hookup.hasParkForNumber(2, 2));
    // An existing sub-channel without a park and a missing one both answer false.
    EXPECT_FALSE(hookup.hasParkForNumber(2, 0));
    EXPECT_FALSE(hookup.hasParkForNumber(2, 9));

    hookup.patchAddress(QStringLiteral("12"), pan);
    EXPECT_TRUE(hookup.hasPatchForNumber(2, 2));
    EXPECT_FALSE(hookup.hasPatchForNumber(2, 0));
    // With a virtual intensity the level is carried by the other sub-channels, so the intensity
    // needs no address of its own.
    hookup.multiMasterChannelForNumber(2)->setVirtualIntensity(true);
    EXPECT_TRUE(hookup.hasPatchForNumber(2, 0)) << "a virtual intensity counts as patched";
    EXPECT_FALSE(hookup.hasPatchForNumber(2, 7)) << "only the intensity";
    EXPECT_FALSE(hookup.hasPatchForNumber(2, 9));

    // The position counts from 0, so channel 3 is at 2.
    EXPECT_EQ(hookup.indexOfPatchableItem(hookup.patchableElementForNumber(3)), 2);
    EXPECT_EQ(hookup.indexOfPatchableItem(pan), QVPatchableElements::NotFound) << "not an intensity";
    EXPECT_EQ(hookup.indexOfPatchableItem(nullptr), QVPatchableElements::NotFound);

    const QVSubindexRef found = hookup.subindexRefOfItemForAddress(12);
    EXPECT_EQ(found.subindex(), 2);
    EXPECT_EQ(found.index(), 2) << "the channel number";
    const QVSubindexRef missing = hookup.subindexRefOfItemForAddress(13);
    // Not found has subindex 0, the same as an intensity, so a caller has to test the index and
    // not the subindex.
    EXPECT_EQ(missing.subindex(), 0);
    EXPECT_EQ(missing.index(), QVPatchableElements::NotFound);

    // A second channel gets subindex 2, so that the new title has to reach more than one.
    hookup.masterChannelForString(QStringLiteral("3.2"), true, QString());
    hookup.setKeyForSubindex(QStringLiteral("Pan2"), 2);
    EXPECT_EQ(hookup.multiMasterChannelForNumber(2)->refForSubindex(2)->key(), QStringLiteral("Pan2"));
    EXPECT_EQ(hookup.multiMasterChannelForNumber(3)->refForSubindex(2)->key(), QStringLiteral("Pan2"));
    // Setting a title does not create the sub-channel where it is missing.
    EXPECT_EQ(hookup.multiMasterChannelForNumber(1)->refForSubindex(2), nullptr);
}

// The address index must see patches changed behind the hookup's back, and sub-channels that go.
TEST(QVMultiMasterChannelsTest, ExclusivePatchingSeesEveryHolderHoweverItGotTheAddress)
{
    QVMultiMasterChannels hookup = threeChannels();
    QVMasterChannel *one = hookup.masterChannelForNumber(1, 0);
    QVMasterChannel *pan = hookup.masterChannelForNumber(2, 2);
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("8"), one));
    // The address is added on the sub-channel itself, past the hookup, so anything the hookup
    // remembers about holders is out of date at this point.
    pan->addToPatch(QStringLiteral("9"));
    EXPECT_FALSE(hookup.patchAddress(QStringLiteral("9"), one)) << "added directly, still found";
    EXPECT_EQ(pan->patchString(), QString());
    // Now both hold 8 and 9. Patching 8@50 to the pan takes 8 from channel 1 only; the shared 9
    // stays with both, because only the address being patched is exclusive.
    pan->setPatchArray(one->patchArray());
    EXPECT_FALSE(hookup.patchAddress(QStringLiteral("8@50"), pan));
    EXPECT_EQ(one->patchString(), QStringLiteral("9"));
    EXPECT_EQ(pan->patchString(), QStringLiteral("8@50, 9")) << "the target keeps what it had";

    // A sub-channel removed from its channel is no holder any more (and is not touched).
    QVMultiMasterChannel &two = *hookup.multiMasterChannelForNumber(2);
    // Holding the pointer keeps the sub-channel alive after its removal, so its patch can be
    // looked at afterwards.
    const auto kept = two.subMasterChannels().patchableElements().at(two.refForSubindex(2)->index());
    two.removeSubmasterChannelAtListIndex(two.rowIndexForSubindex(2));
    // True, because the removed sub-channel still lists 8 but no longer belongs to the hookup.
    EXPECT_TRUE(hookup.patchAddress(QStringLiteral("8"), hookup.masterChannelForNumber(3, 4)));
    EXPECT_EQ(kept->patchString(), QStringLiteral("8@50, 9"));

    // A copy is a hookup of its own.
    const auto copy = std::static_pointer_cast<QVMultiMasterChannels>(hookup.copy());
    // In the copy, 8 is held by its own 3.4, so it is taken there and reported, while the original
    // keeps it.
    EXPECT_FALSE(copy->patchAddress(QStringLiteral("8"), copy->masterChannelForNumber(1, 0)));
    EXPECT_EQ(hookup.masterChannelForNumber(3, 4)->patchString(), QStringLiteral("8"));
    EXPECT_EQ(copy->masterChannelForNumber(3, 4)->patchString(), QString());

    // Re-applying a channel's patch takes its addresses back exclusively.
    QVMultiMasterChannels sync = threeChannels();
    sync.masterChannelForNumber(2, 7)->addToPatch(QStringLiteral("30"));
    sync.masterChannelForNumber(2, 7)->addToPatch(QStringLiteral("31@50"));
    // Channel 3 holds 31 as well, and re-applying channel 2 has to take it away.
    sync.masterChannelForNumber(3, 0)->addToPatch(QStringLiteral("31"));
    sync.synchPatchOfMasterChannelAtIndex(1);
    // Index 7 is past the three channels and must do nothing.
    sync.synchPatchOfMasterChannelAtIndex(7);
    EXPECT_EQ(sync.masterChannelForNumber(2, 7)->patchString(), QStringLiteral("30, 31@50"));
    EXPECT_EQ(sync.masterChannelForNumber(3, 0)->patchString(), QString());
}

TEST(QVMultiMasterChannelsTest, HiliteOfWholeChannelsAndPatchingTheHilitedOne)
{
    QVMultiMasterChannels hookup = threeChannels();
    EXPECT_EQ(hookup.numberOfFirstHilitedChannel(), QVPatchableElements::NotFound);
    // A channel's mark and the marks of its sub-channels are separate, and this sets only the
    // second kind.
    hookup.masterChannelForNumber(2, 0)->setHilite(true);
    EXPECT_FALSE(hookup.hiliteForChannelAtNumber(2)) << "a sub-channel's mark is not the channel's";
    hookup.setHilite(true, 3);
    // Channel 9 does not exist, so the mark is dropped and does not turn up in the text below.
    hookup.setHilite(true, 9);
    EXPECT_TRUE(hookup.hiliteForChannelAtNumber(3));
    EXPECT_FALSE(hookup.masterChannelForNumber(3, 0)->hilite());
    EXPECT_EQ(hookup.numberOfFirstHilitedChannel(), 3);
    EXPECT_FALSE(hookup.multipleHilitedChannels());
    hookup.setHilite(true, 2);
    EXPECT_TRUE(hookup.multipleHilitedChannels());
    EXPECT_EQ(hookup.hilitedChannelString(), QStringLiteral("2&3"));

    QList<qint64> merged;
    // Channels 2 and 3 are marked. Their subindices 0, 2, 7 and 0, 4 are joined with the repeated
    // 0 left out, in the order the channels bring them and not sorted.
    const auto hilited = hookup.subindexListForHilightedChannels(true);
    for (const QVSubindexRef &ref : hilited->references())
        merged.append(ref.subindex());
    EXPECT_EQ(merged, (QList<qint64>{0, 2, 7, 4}));
    EXPECT_EQ(hookup.subindexListForHilightedChannels(false)->count(), 4);

    auto values = QVDMXTable::DMXTableWithOwner(nullptr);
    values->addEntry(QVDMXTableEntry::DMXTableEntry(20, QStringLiteral("Open"), QStringLiteral("white")));
    hookup.masterChannelForNumber(3, 4)->setDefinedValues(values);
    // Channel 1 holds an equal table but is not marked, so the answer 4 has to come from channel
    // 3.
    hookup.masterChannelForNumber(1, 0)->setDefinedValues(values->copy());
    EXPECT_EQ(hookup.subindexForDefinedValueInHilightedChannels(QStringLiteral("white")), 4);
    EXPECT_EQ(hookup.subindexForDefinedValueInHilightedChannels(QStringLiteral("Gobo")), QVPatchableElements::NotFound);

    // Only a channel with offsets can take a patch from a base; the first hilited one that can.
    EXPECT_FALSE(hookup.patchHilitedChannelToString(QStringLiteral("100")));
    QVMultiMasterChannel &three = *hookup.multiMasterChannelForNumber(3);
    three.refForSubindex(0)->setOffset(0);
    three.refForSubindex(4)->setOffset(2);
    // Base 100 and offset 2 will need address 102, so channel 1 holds it beforehand, in universe
    // notation.
    hookup.masterChannelForNumber(1, 0)->addToPatch(QStringLiteral("1.102"));
    // Channel 2 is marked first but has no offsets, so it is passed over and channel 3 takes the
    // patch.
    EXPECT_TRUE(hookup.patchHilitedChannelToString(QStringLiteral("1.100")));
    EXPECT_EQ(hookup.masterChannelForNumber(3, 0)->patchString(), QStringLiteral("100"));
    EXPECT_EQ(hookup.masterChannelForNumber(3, 4)->patchString(), QStringLiteral("102"));
    EXPECT_EQ(hookup.masterChannelForNumber(1, 0)->patchString(), QString()) << "taken exclusively";
}

TEST(QVMultiMasterChannelsTest, LevelsGoToTheDMXBufferWithinItsSize)
{
    QVMultiMasterChannels hookup;
    QVMasterChannel *intensity = hookup.masterChannelForString(QStringLiteral("1"), true, QString());
    QVMasterChannel *red = hookup.masterChannelForString(QStringLiteral("1.23"), true, QStringLiteral("red"));
    QVMasterChannel *green = hookup.masterChannelForString(QStringLiteral("1.24"), true, QStringLiteral("green"));
    hookup.multiMasterChannelForNumber(1)->setVirtualIntensity(true);
    hookup.patchAddress(QStringLiteral("10"), red);
    hookup.patchAddress(QStringLiteral("11@50"), green);
    QVMasterChannel *dimmer = hookup.masterChannelForString(QStringLiteral("2"), true, QString());
    hookup.patchAddress(QStringLiteral("2048"), dimmer);
    // 2049 lies one past the addresses that are sent, and the buffer below is long enough for a
    // wrong write there to show.
    hookup.patchAddress(QStringLiteral("2049"), dimmer);
    ASSERT_EQ(hookup.numberOfRows(), 4);

    // Filling with 7 makes it visible which bytes were written, zeroed or left alone.
    std::vector<unsigned char> dmx(2100, 7);
    // One level for each row: the intensity, red, green, then channel 2.
    const unsigned char levels[] = {128, 255, 255, 200};
    EXPECT_EQ(hookup.setLevelsInArray(dmx, levels), 2048);
    EXPECT_EQ(dmx[9], 128) << "255 x 128 / 255";
    // Green is scaled twice: 255 by the virtual intensity of 128, then by half for its patch
    // level.
    EXPECT_EQ(dmx[10], 64) << "at a patch level of 50";
    EXPECT_EQ(dmx[2047], 200);
    EXPECT_EQ(dmx[2048], 7) << "nothing past the 2048 addresses";
    EXPECT_EQ(std::count(dmx.begin(), dmx.begin() + 2048, 0), 2048 - 3) << "the rest is zeroed";

    // Fewer levels than rows use only the rows given; no intensity level leaves the colour alone.
    const unsigned char two[] = {0, 255};
    // Only the intensity and red are given, so 10 is the highest address written. An intensity of
    // 0 brings red down to 0, and the rest of the buffer is cleared, including the byte channel 2
    // had set.
    EXPECT_EQ(hookup.setLevelsInArray(dmx, two), 10);
    EXPECT_EQ(dmx[9], 0);
    EXPECT_EQ(dmx[2047], 0);

    // One byte short of the 2048 that are zeroed and filled, so the call must refuse before it
    // touches anything.
    std::vector<unsigned char> small(2047, 7);
    EXPECT_EQ(hookup.setLevelsInArray(small, levels), 0);
    EXPECT_EQ(std::count(small.begin(), small.end(), 7), 2047) << "a buffer too small is left alone";

    QList<double> percent(12, -1);
    hookup.setLevel(40, percent, 1, 24);
    // Subindex 99 does not exist, so this call must leave the list as the first one left it.
    hookup.setLevel(40, percent, 1, 99);
    // Address 11 is at position 10 and gets 40 as given: in percent form neither the patch level
    // of 50 nor the virtual intensity scales it.
    EXPECT_EQ(percent.at(10), 40);
    EXPECT_EQ(percent.count(-1), 11);
    (void)intensity;
}

TEST(QVMultiMasterChannelsTest, UnusedAddressesBelowTheHighest)
{
    QVMultiMasterChannels hookup = threeChannels();
    // The first entry is the highest address in use, or -1 when nothing is patched.
    EXPECT_EQ(hookup.listOfUnusedAddresses(), QList<qint64>{-1});
    hookup.patchAddress(QStringLiteral("1"), hookup.masterChannelForNumber(1, 0));
    hookup.patchAddress(QStringLiteral("2"), hookup.masterChannelForNumber(2, 7));
    hookup.patchAddress(QStringLiteral("5"), hookup.masterChannelForNumber(3, 4));
    // 5 is the highest address, and 3 and 4 are the free ones below it; 1 and 2 are taken.
    EXPECT_EQ(hookup.listOfUnusedAddresses(), (QList<qint64>{5, 3, 4}));
    // Addresses 2 and 5 belong to other sub-channels, so only channel 1's intensity counts here.
    EXPECT_EQ(hookup.highestIntensityAddressForUniverseStartingAddress(-1, 0), 1);
    EXPECT_EQ(QVMultiMasterChannels().highestIntensityAddressForUniverseStartingAddress(-1, 0), -1);
    // Beyond the two universes counts as nothing.
    QVMultiMasterChannels high;
    high.patchAddress(QStringLiteral("3000"), high.masterChannelForString(QStringLiteral("1"), true, QString()));
    EXPECT_EQ(high.listOfUnusedAddresses(), QList<qint64>{-1});
}
