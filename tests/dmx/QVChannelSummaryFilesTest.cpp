// Guards the channel summary's file forms: every channel from 1 is written, used or not, with
// its references and sub-channels numbered from their places; optional fields appear only when
// set; the delimited text has one row per reference and a space for a value that is none.
#include "dmx/QVMultiMasterChannels.h"

#include "foundation/ZQXMLObject.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{
QString xmlText(const ZQXMLObjectPtr &element)
{
    QString text;
    element->addXMLStringToMutableString(text);
    return text;
}
} // namespace

TEST(QVChannelSummaryFilesTest, SummaryXMLWritesEveryChannelWithItsReferencesAndSubChannels)
{
    QVMultiMasterChannels hookup;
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
    hookup.setChannelString(QStringLiteral("2.2"), 3);

    const ZQXMLObjectPtr root = hookup.xmlObject();
    ASSERT_EQ(root->ident(), QStringLiteral("ml_master_channels"));
    ASSERT_EQ(root->numberOfChildren(), 2u) << "channels 1 to the highest, the unused one too";

    EXPECT_EQ(xmlText(root->childAtIndex(0)).simplified().remove(QLatin1Char(' ')),
              QStringLiteral("<mlchan><number>1</number><srefs><sref><si>0</si><i>0</i></sref></srefs>"
                             "<master_channels><chan><number>1</number></chan></master_channels></mlchan>"));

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

TEST(QVChannelSummaryFilesTest, DelimitedTextHasOneRowPerReferenceAndSpacesForMissingValues)
{
    QVMultiMasterChannels hookup;
    QVMasterChannel *one = hookup.masterChannelForString(QStringLiteral("1"), true, QString());
    ASSERT_TRUE(hookup.patchAddress(QStringLiteral("1"), one));
    ASSERT_TRUE(hookup.patchAddress(QStringLiteral("2"), one));
    QVMasterChannel *tilt = hookup.masterChannelForString(QStringLiteral("1.4"), true, QStringLiteral("Tilt"));
    tilt->setColor(QStringLiteral("L201"));
    hookup.masterChannelForString(QStringLiteral("3"), true, QString())->setGroup(QStringLiteral("a,b"));

    const QString expected = QStringLiteral("1.0\t \t \t \t1, 2\n"
                                            "1.4\t \t \tL201\t\n"
                                            "2.0\t \t \t \t\n"
                                            "3.0\ta,b\t \t \t\n");
    EXPECT_EQ(hookup.delimitedStringUsingTabs(true), expected);
    UserDefaults::standard().setBool(true, QVMasterChannels::UseCommaDelimiterKey);
    EXPECT_EQ(hookup.delimitedStringUsingTabs(true), expected) << "tabs asked for win over the preference";
    EXPECT_EQ(hookup.delimitedStringUsingTabs(false), QString(expected).replace(QLatin1Char('\t'), QLatin1Char(',')));

    EXPECT_EQ(QVMultiMasterChannels().delimitedStringUsingTabs(true), QString());
    EXPECT_EQ(QVMultiMasterChannels().xmlObject()->numberOfChildren(), 0u);
}
