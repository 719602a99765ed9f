// Guards the channel summary's file forms: every channel from 1 is written, used or not, with
// its references and sub-channels numbered from their places; optional fields appear only when
// set; the delimited text has one row per reference and a space for a value that is none.
#include "dmx/QVMultiMasterChannels.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"
#include "platform/AtomicFile.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Gives the element's own markup, without the document type line that stringWithDocType is for.
QString xmlText(const ZQXMLObjectPtr &element)
{
    QString text;
    element->addXMLStringToMutableString(text);
    return text;
}
} // namespace

// Sets up channel 2 with an intensity and a Pan parameter and compares the written elements whole,
// so that a field written without being set would show up as well.
TEST(QVChannelSummaryFilesTest, SummaryXMLWritesEveryChannelWithItsReferencesAndSubChannels)
{
    QVMultiMasterChannels hookup;
    // The text names channel and subindex, and true creates what is not there yet. A bare 2 is the
    // channel's intensity, subindex 0; 2.2 is its parameter with subindex 2.
    QVMasterChannel *two = hookup.masterChannelForString(QStringLiteral("2"), true, QString());
    two->setGroup(QStringLiteral("FOH"));
    two->addUse(QStringLiteral("Wash"));
    two->setHome(100);
    ASSERT_TRUE(hookup.patchAddress(QStringLiteral("7@50"), two));
    QVMasterChannel *pan = hookup.masterChannelForString(QStringLiteral("2.2"), true, QStringLiteral("Pan"));
    pan->setPark(40);
    auto values = QVDMXTable::DMXTableWithOwner(nullptr);
    values->addEntry(QVDMXTableEntry::DMXTableEntry(12.5f, QStringLiteral("R02"), QStringLiteral("Straw")));
    pan->setDefinedValues(values);
    // Sets the offset of Pan within the channel, which is written as o. The intensity was given
    // none, so its reference has no such element.
    hookup.setChannelString(QStringLiteral("2.2"), 3);

    const ZQXMLObjectPtr root = hookup.xmlObject();
    ASSERT_EQ(root->ident(), QStringLiteral("ml_master_channels"));
    // Channel 1 was never asked for. It exists because the list has no gaps up to its highest
    // channel.
    ASSERT_EQ(root->numberOfChildren(), 2u) << "channels 1 to the highest, the unused one too";

    // Line breaks and indentation are taken out, so the comparison is about content and not
    // layout. An unused channel still has its intensity: one reference and one empty sub-channel.
    EXPECT_EQ(xmlText(root->childAtIndex(0)).simplified().remove(QLatin1Char(' ')),
              QStringLiteral("<mlchan><number>1</number><srefs><sref><si>0</si><i>0</i></sref></srefs>"
                             "<master_channels><chan><number>1</number></chan></master_channels></mlchan>"));

    // In a reference, i is the place of the sub-channel counted from 0, while the sub-channel's
    // own number counts from 1. Pan therefore has subindex 2, place 1 and number 2.
    const QString used = xmlText(root->childAtIndex(1)).simplified().remove(QLatin1Char(' '));
    EXPECT_EQ(used, QStringLiteral("<mlchan><number>2</number><srefs>"
                                   "<sref><si>0</si><i>0</i></sref>"
                                   "<sref><si>2</si><i>1</i><k>Pan</k><o>3</o></sref></srefs>"
                                   "<master_channels>"
                                   "<chan><number>1</number><group>FOH</group><use>Wash</use>"
                                   "<patch><a>7@50</a></patch><home>100.000000</home></chan>"
                                   "<chan><number>2</number><park>40.000000</park><dmxtable><dmxentry>"
                                   "<lv>12.5</lv><v>R02</v><lbl>Straw</lbl></dmxentry></dmxtable></chan>"
                                   "</master_channels></mlchan>"));
}

// A row holds the channel with its subindex, three text values and the patch, with the group
// second and the colour fourth. A missing text value is written as one space, but an empty patch
// as nothing.
TEST(QVChannelSummaryFilesTest, DelimitedTextHasOneRowPerReferenceAndSpacesForMissingValues)
{
    QVMultiMasterChannels hookup;
    QVMasterChannel *one = hookup.masterChannelForString(QStringLiteral("1"), true, QString());
    // Two addresses on one sub-channel share a single field, joined as 1, 2.
    ASSERT_TRUE(hookup.patchAddress(QStringLiteral("1"), one));
    ASSERT_TRUE(hookup.patchAddress(QStringLiteral("2"), one));
    QVMasterChannel *tilt = hookup.masterChannelForString(QStringLiteral("1.4"), true, QStringLiteral("Tilt"));
    tilt->setColor(QStringLiteral("L201"));
    // The group contains a comma on purpose, to show what happens to it in the form delimited by
    // commas.
    hookup.masterChannelForString(QStringLiteral("3"), true, QString())->setGroup(QStringLiteral("a,b"));

    // Channel 2 was never touched but has its row, since creating channel 3 filled the gap.
    const QString expected = QStringLiteral("1.0\t \t \t \t1, 2\n"
                                            "1.4\t \t \tL201\t\n"
                                            "2.0\t \t \t \t\n"
                                            "3.0\ta,b\t \t \t\n");
    EXPECT_EQ(hookup.delimitedStringUsingTabs(true), expected);
    UserDefaults::standard().setBool(true, QVMasterChannels::UseCommaDelimiterKey);
    EXPECT_EQ(hookup.delimitedStringUsingTabs(true), expected) << "tabs asked for win over the preference";
    // With false the preference decides. Only the delimiter differs between the two forms: the
    // commas inside a,b and in the patch list are written as they are, without quotes.
    EXPECT_EQ(hookup.delimitedStringUsingTabs(false), QString(expected).replace(QLatin1Char('\t'), QLatin1Char(',')));

    // A summary without channels gives an empty text, with no heading line, and an element without
    // children.
    EXPECT_EQ(QVMultiMasterChannels().delimitedStringUsingTabs(true), QString());
    EXPECT_EQ(QVMultiMasterChannels().xmlObject()->numberOfChildren(), 0u);
}

namespace
{
// Parses a text that the test expects to be valid. ASSERT cannot be used in a function that
// returns a value, so a failure is only recorded, with the start of the text, and the null root is
// still returned.
ZQXMLObjectPtr parsed(const QString &text)
{
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
    EXPECT_TRUE(root) << qPrintable(text.left(200));
    return root;
}

// A summary as the builder leaves it: channel 3 with its intensity at 7 and Pan at offset 1, a
// virtual-intensity channel 4 with red.
QVMultiMasterChannels sampleSummary()
{
    QVMultiMasterChannels hookup;
    // Asking for channel 3 first also creates channels 1 and 2, so the finished summary has four
    // channels although only two are used.
    hookup.patchAddress(QStringLiteral("7"), hookup.masterChannelForString(QStringLiteral("3"), true, QString()));
    hookup.masterChannelForString(QStringLiteral("3.2"), true, QStringLiteral("Pan"))->setGroup(QStringLiteral("Movers"));
    hookup.setChannelString(QStringLiteral("3"), 0);
    hookup.setChannelString(QStringLiteral("3.2"), 1);
    // Passes false, so this finds the Pan sub-channel created above and would not make one. The
    // line has to stay after the one that creates it.
    hookup.patchAddress(QStringLiteral("8"), hookup.masterChannelForString(QStringLiteral("3.2"), false, QString()));
    hookup.patchAddress(QStringLiteral("20"), hookup.masterChannelForString(QStringLiteral("4.23"), true, QStringLiteral("red")));
    // Channel 4 exists only because red was created on the line before. The flag is set on the
    // whole channel, not on one of its sub-channels.
    hookup.multiMasterChannelForNumber(4)->setVirtualIntensity(true);
    hookup.setChannelString(QStringLiteral("4.23"), 0);
    return hookup;
}

// A translation with results that are easy to read: 12.2 becomes 12 * 100 + 2 = 1202. It can be
// switched to answer 0 for everything, which the patch lines treat as having no number.
class Translations : public QVChannelTranslations
{
public:
    qint64 reverseTranslateChannel(qint64 channel, qint64 subindex) const override
    {
        return answerZero ? 0 : channel * 100 + subindex;
    }
    bool answerZero = false;
};
} // namespace

// Writes the sample, reads it and writes it again. The two texts must agree to the last byte, and
// after that a few values are read through other methods, in case both texts lack the same thing.
TEST(QVChannelSummaryFilesTest, SummaryReadsBackByteForByte)
{
    const QString written = sampleSummary().xmlObject()->stringWithDocType(std::nullopt);
    // A channel count of 0 takes the number from the file. The tests below pass other counts to
    // force a size.
    const auto read = QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(written), 0, QVMultiMasterChannels::ImportAll);
    EXPECT_EQ(read->xmlObject()->stringWithDocType(std::nullopt), written);
    EXPECT_EQ(read->numberOfElements(), 4);
    // Rows count from 0, and each sub-channel has its own: channels 1, 2 and 3 take rows 0 to 2,
    // so Pan of channel 3 is row 3.
    EXPECT_EQ(read->channelColumnIdentifierForRow(3, true), QStringLiteral("3 Pan"));
    EXPECT_EQ(read->masterChannelForNumber(3, 2)->group(), QStringLiteral("Movers"));
    EXPECT_EQ(read->delimitedStringUsingTabs(true), sampleSummary().delimitedStringUsingTabs(true));

    // Channels given: the summary has that many; 0 to 1024 only.
    EXPECT_EQ(QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(written), 10, 2)->numberOfElements(), 10);
    EXPECT_EQ(QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(written), 2, 2)->numberOfElements(), 2);
    EXPECT_EQ(QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(written), 5000, 2)->numberOfElements(), 0);
    // An element without channels and a summary that never had any write the same text.
    EXPECT_EQ(QVMultiMasterChannels().xmlObject()->stringWithDocType(std::nullopt),
              QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(QStringLiteral("<ml_master_channels/>")), 0, 2)
                  ->xmlObject()
                  ->stringWithDocType(std::nullopt));
}

// Reads one element in several modes. Of those tried, only mode 1 ignores the virtual intensity
// flag; the modes 3, 5 and 7 take it over.
TEST(QVChannelSummaryFilesTest, VirtualIntensityIsReadOnlyWhenTheModeAsksForIt)
{
    QVMultiMasterChannels summary = sampleSummary();
    // Gives the intensity an offset of its own in the file, so that reading has something to drop:
    // with the flag on, it must come back as -1.
    summary.setChannelString(QStringLiteral("4"), 0);
    const ZQXMLObjectPtr element = summary.multiMasterChannelForNumber(4)->xmlObjectWithNumber(4);
    const QString text = element->xmlString();
    // Checks the order of the elements: references, flag, sub-channels. If the flag were missing,
    // its index would be -1 and this comparison would fail.
    EXPECT_LT(text.indexOf(QStringLiteral("</srefs>")), text.indexOf(QStringLiteral("<vdim>y</vdim>")));
    EXPECT_LT(text.indexOf(QStringLiteral("<vdim>")), text.indexOf(QStringLiteral("<master_channels>")));
    for (const auto &[mode, flag] : {std::pair{1, false}, std::pair{3, true}, std::pair{5, true}, std::pair{7, true}}) {
        QVMultiMasterChannel channel;
        channel.setupWithXMLObject(*element, mode);
        EXPECT_EQ(channel.virtualIntensity(), flag) << mode;
        // A virtual intensity has no address of its own, so its offset becomes -1. Red keeps
        // offset 0 in either case.
        EXPECT_EQ(channel.refForSubindex(0)->offset(), flag ? -1 : 0) << mode;
        EXPECT_EQ(channel.refForSubindex(23)->offset(), 0) << mode;
    }
}

// Covers two kinds of older input: a list of plain channels without sub-channels, and a channel
// with references that carry no offsets.
TEST(QVChannelSummaryFilesTest, OldFilesAndReferencesWithoutOffsets)
{
    // An old list of plain channels: each becomes a channel's intensity; the tree is not changed.
    const ZQXMLObjectPtr old = parsed(QStringLiteral(
        "<master_channels><chan><number>1</number><group>A</group><patch><a>5</a></patch></chan>"
        "<chan><number>2</number><color>R02</color></chan></master_channels>"));
    // Kept to compare with after reading, as the caller's tree must not be altered when the old
    // channels are wrapped.
    const QString before = old->xmlString();
    const auto read = QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*old, 0, 2);
    ASSERT_EQ(read->numberOfElements(), 2);
    EXPECT_EQ(read->masterChannelForNumber(1, 0)->group(), QStringLiteral("A"));
    EXPECT_EQ(read->masterChannelForNumber(1, 0)->patchString(), QStringLiteral("5"));
    EXPECT_EQ(read->masterChannelForNumber(2, 0)->color(), QStringLiteral("R02"));
    // One row per channel: each plain channel became an intensity and nothing else was added.
    EXPECT_EQ(read->numberOfRows(), 2);
    EXPECT_EQ(old->xmlString(), before);
    // Without mode 2 the import preferences decide.
    UserDefaults::standard().setBool(false, QVMasterChannels::ImportGroupPreference);
    // Reads the same tree again in mode 0 with the group import switched off. The group is then
    // absent altogether, not an empty text.
    EXPECT_EQ(QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*old, 0, 0)->masterChannelForNumber(1, 0)->group(),
              std::nullopt);

    // Offsets are inferred from the patch when the references carry none.
    const ZQXMLObjectPtr noOffsets = parsed(QStringLiteral(
        "<mlchan><number>1</number><srefs><sref><si>0</si><i>0</i></sref><sref><si>2</si><i>1</i></sref>"
        "<sref><si>4</si><i>2</i></sref></srefs><master_channels>"
        "<chan><number>1</number><patch><a>101</a></patch></chan><chan><number>2</number><patch><a>102</a></patch></chan>"
        "<chan><number>3</number><patch><a>104</a></patch></chan></master_channels></mlchan>"));
    QVMultiMasterChannel channel;
    // The patch addresses are 101, 102 and 104. Their distances from 101 give the offsets 0, 1 and
    // 3, so the gap in the patch is kept.
    channel.setupWithXMLObject(*noOffsets, 3);
    QList<qint64> offsets;
    for (const QVSubindexRef &ref : channel.subIndices())
        offsets.append(ref.offset());
    EXPECT_EQ(offsets, (QList<qint64>{0, 1, 3}));
}

// Outside input: whatever it holds, the summary keeps one reference per sub-channel and tells
// what it did not read.
TEST(QVChannelSummaryFilesTest, MalformedSummariesReadCleanly)
{
    QStringList told;
    const int observer = ZQStatusReporter::addStatusObserver([&told](const QString &message, quint64) { told.append(message); });
    // Removes the observer however the test ends, including a failed ASSERT, which returns early.
    // The observer refers to the local list, so it must not stay registered after this test.
    const auto guard = qScopeGuard([observer] { ZQStatusReporter::removeStatusObserver(observer); });

    QString many = QStringLiteral("<ml_master_channels>");
    // Goes far past the limit of 1024 channels. The rest, 10000 - 1024 = 8976, must be reported in
    // one message and not one by one.
    for (int n = 1; n <= 10000; ++n)
        many += QStringLiteral("<mlchan><number>%1</number></mlchan>").arg(n);
    many += QStringLiteral("</ml_master_channels>");
    EXPECT_EQ(QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(many), 0, 2)->numberOfElements(), 1024);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("8976 of 10000 channels not read"))) << qPrintable(told.first());

    // Every case that drops something must say so.
    struct Case {
        const char *name;
        const char *xml;
        qint64 channels, rows;
        // Checked only when true. A case marked false makes no claim that nothing was reported.
        bool tells;
    };
    // In these cases the number of channels comes from the number of elements, not from what their
    // number says: four elements with unusable numbers give four channels, and a repeated number
    // still gives two. One row per channel means that just the intensity is left, so every further
    // parameter was dropped. In the case of bad references, the first takes place 0, the second
    // wants the same place, and 7 and -1 lead to no sub-channel.
    const Case cases[] = {
        {"numbers out of range", "<ml_master_channels><mlchan><number>0</number></mlchan><mlchan><number>-4</number></mlchan>"
                                 "<mlchan><number>99999999999999999999</number></mlchan><mlchan/></ml_master_channels>",
         4, 4, true},
        {"sref without si or i", "<ml_master_channels><mlchan><number>1</number><srefs><sref><i>0</i></sref>"
                                 "<sref><si>2</si></sref><sref><si>0</si><i>0</i></sref></srefs></mlchan></ml_master_channels>",
         1, 1, true},
        {"references to no sub-channel, twice to one", "<ml_master_channels><mlchan><number>1</number><srefs>"
                                                       "<sref><si>0</si><i>0</i></sref><sref><si>2</si><i>0</i></sref>"
                                                       "<sref><si>4</si><i>7</i></sref><sref><si>5</si><i>-1</i></sref>"
                                                       "</srefs></mlchan></ml_master_channels>",
         1, 1, true},
        {"sub-channels no reference names", "<ml_master_channels><mlchan><number>1</number><master_channels>"
                                            "<chan><number>1</number></chan><chan><number>2</number></chan>"
                                            "</master_channels></mlchan></ml_master_channels>",
         1, 1, true},
        {"no sub-channels at all", "<ml_master_channels><mlchan><number>1</number><master_channels><x/></master_channels>"
                                   "</mlchan></ml_master_channels>",
         1, 1, false},
        {"the same subindex twice", "<ml_master_channels><mlchan><number>1</number><srefs><sref><si>0</si><i>0</i></sref>"
                                    "<sref><si>0</si><i>1</i></sref></srefs><master_channels><chan><number>1</number></chan>"
                                    "<chan><number>2</number></chan></master_channels></mlchan></ml_master_channels>",
         1, 1, true},
        {"one number twice", "<ml_master_channels><mlchan><number>1</number></mlchan><mlchan><number>1</number><srefs>"
                             "<sref><si>0</si><i>0</i></sref><sref><si>2</si><i>1</i></sref></srefs><master_channels>"
                             "<chan><number>1</number></chan><chan><number>2</number></chan></master_channels></mlchan>"
                             "</ml_master_channels>",
         2, 2, true},
        {"another root", "<plot><mlchan><number>1</number></mlchan></plot>", 0, 0, true},
        {"an old list of another root", "<chans><chan><number>1</number></chan></chans>", 0, 0, true},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so a message from the one before cannot count for this one.
        told.clear();
        const auto read = QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*parsed(QLatin1String(c.xml)), 0, 2);
        EXPECT_EQ(read->numberOfElements(), c.channels) << c.name;
        EXPECT_EQ(read->numberOfRows(), c.rows) << c.name;
        if (c.tells) {
            EXPECT_FALSE(told.isEmpty()) << c.name;
        }
        for (qint64 n = 1; n <= read->numberOfElements(); ++n) {
            const QVMultiMasterChannel &channel = *read->multiMasterChannelForNumber(n);
            // The rule that all reading has to keep: as many references as sub-channels. A
            // reference without a sub-channel, or the reverse, would make the rows and the written
            // places disagree.
            EXPECT_EQ(channel.subIndices().size(), channel.numberOfSubItems()) << c.name;
            // What was read writes and reads again unchanged.
            const QString again = channel.xmlObjectWithNumber(n)->xmlString();
            // The first reading may drop things, but its result has to be stable: written, read
            // and written again it must give the same text.
            QVMultiMasterChannel second;
            second.setupWithXMLObject(*parsed(again), 3);
            EXPECT_EQ(second.xmlObjectWithNumber(n)->xmlString(), again) << c.name << qPrintable(again) << qPrintable(second.xmlObjectWithNumber(n)->xmlString());
        }
    }

    // Of two elements with one number the first holds, whole; the second's parameters are told.
    told.clear();
    // Asks for one channel while two elements claim number 1. The two are not merged: the group
    // stays A, and subindex 2, which only the second has, does not appear.
    const auto twice = QVMultiMasterChannels::multiMasterChannelsWithXMLObject(
        *parsed(QStringLiteral("<ml_master_channels><mlchan><number>1</number><srefs><sref><si>0</si><i>0</i></sref></srefs>"
                               "<master_channels><chan><number>1</number><group>A</group></chan></master_channels></mlchan>"
                               "<mlchan><number>1</number><srefs><sref><si>0</si><i>0</i></sref><sref><si>2</si><i>1</i></sref>"
                               "</srefs><master_channels><chan><number>1</number><group>B</group></chan>"
                               "<chan><number>2</number></chan></master_channels></mlchan></ml_master_channels>")),
        1, 2);
    ASSERT_EQ(twice->numberOfElements(), 1);
    EXPECT_EQ(twice->numberOfRows(), 1);
    EXPECT_EQ(twice->masterChannelForNumber(1, 0)->group(), QStringLiteral("A"));
    EXPECT_FALSE(twice->multiMasterChannelForNumber(1)->hasSubMasterChannelAtSubindex(2));
    ASSERT_EQ(told.size(), 1);
    // Both parameters of the second element are counted, its intensity as well as the one with
    // subindex 2.
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("2 parameters not read"))) << qPrintable(told.first());

    // Deep nesting and truncated text give no element; nothing is read from them.
    QString deep;
    // A hundred thousand tags opened and none closed. The parser has to give up with a null root
    // and not run out of stack on the way.
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("<mlchan>");
    EXPECT_FALSE(ZQXMLObject::rootWithString(deep));
    // Cut off in the middle of a closing tag, as a file that was only partly written would be.
    EXPECT_FALSE(ZQXMLObject::rootWithString(QStringLiteral("<ml_master_channels><mlchan><number>1</num")));
}

// Intensities go into the ordinary Patch line, and the parameters with other subindices into
// extended lines. The same channels are written with levels as percent or hex, split over several
// lines, and with translated channel numbers.
TEST(QVChannelSummaryFilesTest, ExtendedPatchLinesCarryTheOtherParameters)
{
    QVMultiMasterChannels hookup;
    hookup.patchAddress(QStringLiteral("1"), hookup.masterChannelForString(QStringLiteral("12"), true, QString()));
    hookup.patchAddress(QStringLiteral("2"), hookup.masterChannelForString(QStringLiteral("12.2"), true, QString()));
    hookup.patchAddress(QStringLiteral("3"), hookup.masterChannelForString(QStringLiteral("12.4"), true, QString()));
    // The whole text has both kinds of line: channel 12 itself in the first, 12.2 and 12.4 in the
    // second. The entries read channel<address@level.
    EXPECT_EQ(hookup.asciiStringWithPage(QStringLiteral("1"), false, nullptr),
              QStringLiteral("Patch 1 12<1@100\n$$sPatch 1 12.2<2@100 12.4<3@100\n"));
    QString extended;
    // Asks for the extended lines only, with hex levels: full level is written as Hff where the
    // other form has 100.
    hookup.appendExtendedAsciiStringToMutableString(extended, QStringLiteral("1"), true, nullptr);
    EXPECT_EQ(extended, QStringLiteral("$$sPatch 1 12.2<2@Hff 12.4<3@Hff\n"));

    // Five entries: a line of four and a line of one, each with its head; a later write wins.
    for (const char *text : {"12.6", "12.8", "13.2"})
        hookup.masterChannelForString(QLatin1String(text), true, QString());
    // The sub-channels created just above are fetched by channel and subindex. The one patched
    // with a level of its own keeps it, so it is written as 5@50.
    hookup.patchAddress(QStringLiteral("5@50"), hookup.masterChannelForNumber(12, 6));
    hookup.patchAddress(QStringLiteral("9"), hookup.masterChannelForNumber(12, 8));
    hookup.patchAddress(QStringLiteral("10"), hookup.masterChannelForNumber(13, 2));
    extended.clear();
    hookup.appendExtendedAsciiStringToMutableString(extended, QStringLiteral("2"), false, nullptr);
    EXPECT_EQ(extended, QStringLiteral("$$sPatch 2 12.2<2@100 12.4<3@100 12.6<5@50 12.8<9@100\n$$sPatch 2 13.2<10@100\n"));

    // With translations each parameter has a plain channel number, so the lines start with Patch
    // instead of the extended head, and 12.2 becomes 1202.
    Translations translations;
    extended.clear();
    hookup.appendExtendedAsciiStringToMutableString(extended, QStringLiteral("1"), false, &translations);
    EXPECT_EQ(extended, QStringLiteral("Patch 1 1202<2@100 1204<3@100 1206<5@50 1208<9@100\nPatch 1 1302<10@100\n"));
    // An answer of 0 leaves the entry out. Here that holds for all of them, and then no line head
    // is written either.
    translations.answerZero = true;
    extended.clear();
    hookup.appendExtendedAsciiStringToMutableString(extended, QStringLiteral("1"), false, &translations);
    EXPECT_EQ(extended, QString());

    // Intensities only, or nothing patched: no extended lines.
    QVMultiMasterChannels plain;
    plain.patchAddress(QStringLiteral("4"), plain.masterChannelForString(QStringLiteral("1"), true, QString()));
    // The ordinary line runs from address 1 to the highest one patched to an intensity. Addresses
    // 1 to 3 belong to no channel and are written with channel 0.
    EXPECT_EQ(plain.asciiStringWithPage(QStringLiteral("1"), false, nullptr), QStringLiteral("Patch 1 0<1@100 0<2@100 0<3@100 1<4@100\n"));
    EXPECT_EQ(QVMultiMasterChannels().asciiStringWithPage(QStringLiteral("1"), false, nullptr), QString());
}

// Fills a folder with one file for each way a conversion can go, converts it once, and then checks
// the files written, their contents and the log line by line.
TEST(QVChannelSummaryFilesTest, ConvertingAFolderOfChannelFiles)
{
    QTemporaryDir input;
    QTemporaryDir output;
    ASSERT_TRUE(input.isValid() && output.isValid());
    // Writes one input file. The ASSERT leaves only this lambda, so a failed write is recorded and
    // the test goes on.
    const auto write = [&input](const char *name, const QString &text) {
        ASSERT_TRUE(AtomicFile::write(input.filePath(QLatin1String(name)), text.toUtf8()));
    };
    const QString channel = sampleSummary().multiMasterChannelForNumber(4)->xmlObjectWithNumber(4)->stringWithDocType(std::nullopt);
    write("a.qvchannel", channel);
    // Cut off inside a tag, so it cannot be parsed. The next file has valid contents but another
    // extension and must not be converted either.
    write("b.qvchannel", QStringLiteral("<mlchan><number>3</nu"));
    write("c.txt", channel);
    // A link whose target does not exist: the folder lists its name, but there is no file behind
    // it.
    ASSERT_TRUE(QFile::link(input.filePath(QStringLiteral("gone")), input.filePath(QStringLiteral("d.qvchannel"))));
    // An old single channel: it becomes the intensity, every field kept.
    QVMultiMasterChannels old;
    QVMasterChannel *oldChannel = old.masterChannelForString(QStringLiteral("1"), true, QString());
    oldChannel->setGroup(QStringLiteral("FOH"));
    oldChannel->setColor(QStringLiteral("R02"));
    ASSERT_TRUE(old.patchAddress(QStringLiteral("7@50"), oldChannel));
    auto values = QVDMXTable::DMXTableWithOwner(nullptr);
    values->addEntry(QVDMXTableEntry::DMXTableEntry(12.5f, QStringLiteral("R02"), QStringLiteral("Straw")));
    oldChannel->setDefinedValues(values);
    // Written by the sub-channel itself, not by its channel, which gives the old form: a bare chan
    // element without references around it.
    const QString oldText = oldChannel->xmlObjectWithNumber(1)->stringWithDocType(std::nullopt);
    ASSERT_TRUE(oldText.contains(QStringLiteral("<chan>"))) << qPrintable(oldText);
    write("e.qvchannel", oldText);
    // Holds a perfectly good chan element, but under another root. The root decides, so this file
    // is passed over.
    const QString foreign = QStringLiteral("<plot><chan><number>1</number><group>FOH</group></chan></plot>");
    write("f.qvchannel", foreign);
    // The second reference has no subindex. The file is still converted, without that parameter,
    // and the loss is logged.
    write("g.qvchannel", QStringLiteral("<mlchan><number>2</number><srefs><sref><si>0</si><i>0</i></sref><sref><i>1</i></sref>"
                                        "</srefs><master_channels><chan><number>1</number></chan></master_channels></mlchan>"));

    QStringList lines;
    // The sink refers to the local list, so the one before it is put back as soon as the
    // conversion is done, ahead of any check that could leave the test.
    const ZQSystemLogSink previous = zqSetSystemLogSink([&lines](const QString &line) { lines.append(line); });
    QVMultiMasterChannel::convertAllQVChannelFilesInDirectory(input.path(), output.path());
    zqSetSystemLogSink(previous);

    // Only three of the seven entries give an output, each under its own name. Nothing is left
    // behind for those that were refused.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.qvchannel"), QStringLiteral("e.qvchannel"), QStringLiteral("g.qvchannel")}));
    const ZQXMLObjectPtr fromOld = ZQXMLObject::rootFromFilename(output.filePath(QStringLiteral("e.qvchannel")));
    ASSERT_TRUE(fromOld);
    EXPECT_EQ(fromOld->ident(), QStringLiteral("mlchan"));
    const ZQXMLObjectPtr intensity = fromOld->oneForQuery(QStringLiteral("<mlchan><master_channels><chan>"));
    ASSERT_TRUE(intensity);
    // Both sides have been through the parser, so the comparison is of the same form. The whole
    // old element must be found unchanged as the new channel's intensity.
    EXPECT_EQ(intensity->xmlString(), parsed(oldText)->xmlString()) << "patch, group, colour and values kept";
    QFile untouched(input.filePath(QStringLiteral("f.qvchannel")));
    // The refused file is read again from the input folder, to show that the conversion did not
    // write to it.
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(untouched.readAll()), foreign);

    QFile converted(output.filePath(QStringLiteral("a.qvchannel")));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    const QString convertedText = QString::fromUtf8(converted.readAll());
    // The channel comes out as number 1 instead of 4. The replaced text includes the start of the
    // references, so it fits only the channel's own number and not those of its sub-channels.
    EXPECT_EQ(convertedText, QString(channel).replace(QStringLiteral("<number>4</number>\n<srefs>"),
                                                                               QStringLiteral("<number>1</number>\n<srefs>")))
        << "every field kept, whatever the import preferences"
        << qPrintable(convertedText) << qPrintable(channel);
    const QString a = input.filePath(QStringLiteral("a.qvchannel"));
    const QString b = input.filePath(QStringLiteral("b.qvchannel"));
    const QString e = input.filePath(QStringLiteral("e.qvchannel"));
    const QString f = input.filePath(QStringLiteral("f.qvchannel"));
    const QString g = input.filePath(QStringLiteral("g.qvchannel"));
    // The log follows the files in name order. The file with the other extension is named but
    // never opened, the dead link gets a single line with its bare name, and each refused or
    // shortened file has its reason right after its own lines.
    EXPECT_EQ(lines.join(u'|'), (QStringList{QStringLiteral("convertAllQVChannelFilesInDirectory %1 to %2").arg(input.path(), output.path()),
                                  QStringLiteral("convert path %1").arg(a), QStringLiteral("get root from %1").arg(a),
                                  QStringLiteral("convert path %1").arg(b), QStringLiteral("get root from %1").arg(b),
                                  QStringLiteral("Invalid XML"),
                                  QStringLiteral("convert path %1").arg(input.filePath(QStringLiteral("c.txt"))),
                                  QStringLiteral("does not exist at path d.qvchannel"),
                                  QStringLiteral("convert path %1").arg(e), QStringLiteral("get root from %1").arg(e),
                                  QStringLiteral("convert path %1").arg(f), QStringLiteral("get root from %1").arg(f),
                                  QStringLiteral("not a channel file %1").arg(f),
                                  QStringLiteral("convert path %1").arg(g), QStringLiteral("get root from %1").arg(g),
                                  QStringLiteral("1 parameter not read from %1").arg(g)}).join(u'|'))
        << qPrintable(lines.join(u'\n'));
}
