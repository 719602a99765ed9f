// The channel summary and the ASCII patch: rows from the channel model of the shown layers'
// instruments, a patch clash warned, alerted and still listed, the summary's HTML holding only
// channels that carry instruments, nothing editable; the patch as "Ident 3:0", six entries per
// line and "ENDDATA" with its three flags, stored in both forms, never with a heading line.
#include "../instruments/InstrumentFixture.h"
#include "ReportRoundTrip.h"

#include "dmx/QVMasterChannels.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/UserDefaults.h"
#include "reports/QVASCIIPatchReport.h"
#include "reports/QVChannelSummaryReport.h"
#include "reports/QVReportClasses.h"

#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

namespace
{

std::shared_ptr<QVDeviceInfo> profileOf(const QString &channels)
{
    const ZQXMLObjectPtr device =
        ZQXMLObject::rootWithString(QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(channels));
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

QString channelElement(const char *key, int offset)
{
    return QStringLiteral("<devicechan><os>%1</os><key>%2</key></devicechan>\n").arg(offset).arg(QLatin1String(key));
}

class QVChannelReportsTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            if (level == (ZQStatusReporter::CheckAndAlert | ZQStatusReporter::NoSystemLog))
                ++alerts;
            else
                reports.append({message, level});
        });
    }
    void TearDown() override
    {
        ZQStatusReporter::removeStatusObserver(observer);
        InstrumentFixture::TearDown();
    }

    std::shared_ptr<QVLight> lightWith(TypeValues values, const char *keyID = "S26")
    {
        auto light = newLight(keyID);
        for (const auto &[name, value] : values)
            light->setInfo(QString::fromUtf8(value), QString::fromLatin1(name));
        return light;
    }
    static QStringList column(const QVReport &report, const QString &key)
    {
        QStringList values;
        for (qint64 i = 0; i < report.numberOfRowsInTableView(); ++i)
            values.append(report.stringValueForColumnIdentifier(key, i));
        return values;
    }
    std::shared_ptr<QVASCIIPatchReport> patchReport(bool extended, bool zero, bool hex)
    {
        auto report = QVASCIIPatchReport::defaultReport();
        report->setDocument(document.get());
        report->setCreateExtendedASCII(extended);
        report->setZeroPatch(zero);
        report->setShowLevelsInHexFormat(hex);
        report->reloadReport();
        return report;
    }

    int observer = 0;
    int alerts = 0;
    QList<std::pair<QString, quint64>> reports;
};

TEST_F(QVChannelReportsTest, TheSummaryListsTheModelsRowsAndItsHTMLOnlyChannelsWithInstruments)
{
    lightWith({{"chan", "1"}, {"dim", "11"}, {"grp", "Front"}, {"color", "R02"}, {"use", "Wash"}});
    lightWith({{"chan", "3"}, {"dim", "13"}, {"grp", "Back"}});
    auto report = QVChannelSummaryReport::defaultReport();
    report->setDocument(document.get());
    EXPECT_EQ(report->masterChannels(), nullptr);
    report->reloadReport();
    ASSERT_TRUE(report->masterChannels());
    EXPECT_EQ(report->columns().size(), 5);
    EXPECT_EQ(column(*report, "chan"), (QStringList{report->headerStringForColumnKey("chan"), "1", "2", "3"}));
    EXPECT_EQ(column(*report, "grp").mid(1), (QStringList{"Front", "", "Back"}));
    EXPECT_EQ(column(*report, "color").at(1), QStringLiteral("R02"));
    EXPECT_EQ(column(*report, "use").at(1), QStringLiteral("Wash"));
    EXPECT_EQ(column(*report, "patch").mid(1), (QStringList{"11", "", "13"}));
    EXPECT_EQ(alerts, 0);

    const QString html = report->HTMLString();
    EXPECT_EQ(html.count(QStringLiteral("<tr>")) - 4, 3) << "the heading and channels 1 and 3 after the border rows";
    EXPECT_TRUE(html.contains(QStringLiteral(">Front<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Back<")));
    EXPECT_FALSE(report->shouldAddRowToHTML(2)) << "channel 2 carries no instrument";
    for (qint64 row = 0; row < report->numberOfRowsInTableView(); ++row)
        for (const char *key : {"chan", "grp", "color", "use", "patch"})
            EXPECT_FALSE(report->shouldEditTableColumn(QString::fromLatin1(key), row));

    // Instruments on a hidden layer are not counted.
    document->layerManager()->layerAtIndex(0)->setShow(false);
    report->reloadReport();
    EXPECT_EQ(report->numberOfRowsInTableView(), 1);
}

TEST_F(QVChannelReportsTest, APatchClashIsWarnedAlertedOnceAndBothChannelsListed)
{
    lightWith({{"chan", "1"}, {"dim", "5"}});
    lightWith({{"chan", "2"}, {"dim", "5"}});
    auto report = QVChannelSummaryReport::defaultReport();
    report->setDocument(document.get());
    report->reloadReport();
    EXPECT_EQ(alerts, 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().first, QStringLiteral("warning patch duplication error at address 5"));
    EXPECT_EQ(column(*report, "chan").mid(1), (QStringList{"1", "2"}));
}

TEST_F(QVChannelReportsTest, ADevicesSubChannelsFollowItsRow)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    lightWith({{"chan", "1"}, {"dim", "20"}}, "MOVER");
    auto report = QVChannelSummaryReport::defaultReport();
    report->setDocument(document.get());
    report->reloadReport();
    const QStringList chans = column(*report, "chan");
    ASSERT_EQ(chans.size(), 3) << chans.join('|').toStdString();
    EXPECT_EQ(chans.at(1), QStringLiteral("1"));
    EXPECT_TRUE(chans.at(2).startsWith(QStringLiteral("1 "))) << chans.at(2).toStdString();
    EXPECT_EQ(column(*report, "patch").mid(1), (QStringList{"20", "21"}));
}

TEST_F(QVChannelReportsTest, ThePatchIsFramedSixEntriesALineWithItsFlags)
{
    lightWith({{"chan", "1"}, {"dim", "1"}});
    lightWith({{"chan", "2"}, {"dim", "7"}});
    struct Case {
        bool zero, hex;
        const char *first, *second;
    } cases[] = {
        {false, true, "Patch 1 1<1@Hff 0<2@Hff 0<3@Hff 0<4@Hff 0<5@Hff 0<6@Hff", "Patch 1 2<7@Hff"},
        {false, false, "Patch 1 1<1@100 0<2@100 0<3@100 0<4@100 0<5@100 0<6@100", "Patch 1 2<7@100"},
        {true, true, "Patch 1 1<1@Hff 0<2@0 0<3@0 0<4@0 0<5@0 0<6@0", "Patch 1 2<7@Hff"},
    };
    for (const Case &c : cases) {
        auto report = patchReport(false, c.zero, c.hex);
        EXPECT_EQ(column(*report, "item"), (QStringList{"Ident 3:0", c.first, c.second, "ENDDATA"})) << c.first;
        EXPECT_EQ(UserDefaults::standard().boolForKey(QVMasterChannels::AsciiZeroPatchPreference), c.zero);
    }
}

TEST_F(QVChannelReportsTest, OnlyTheExtendedReportWritesTheDevicePatch)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    lightWith({{"chan", "1"}, {"dim", "1"}}, "MOVER");
    const auto hasExtended = [](const QStringList &lines) {
        return std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith("$$sPatch 1"); });
    };
    EXPECT_FALSE(hasExtended(column(*patchReport(false, false, true), "item")));
    const QStringList extended = column(*patchReport(true, false, true), "item");
    EXPECT_TRUE(hasExtended(extended)) << extended.join('|').toStdString();
    EXPECT_EQ(extended.first(), QStringLiteral("Ident 3:0"));
    EXPECT_EQ(extended.last(), QStringLiteral("ENDDATA"));
}

TEST_F(QVChannelReportsTest, NoPatchedDimmerGivesTheFrameOnlyAndExportsNeverWriteAHeading)
{
    lightWith({{"chan", "4"}});
    UserDefaults::standard().setBool(true, QVReport::ExportReportHeadersDefault);
    auto report = patchReport(false, false, true);
    EXPECT_EQ(column(*report, "item"), (QStringList{"Ident 3:0", "ENDDATA"}));
    EXPECT_EQ(report->headerStringForColumnKey("item"), QString(""));
    EXPECT_EQ(report->delimitedStringForRow(0, 1, "\t"), QStringLiteral("Ident 3:0\nENDDATA\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath("patch.asc");
    ASSERT_TRUE(report->saveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Ident 3:0\nENDDATA\n"));
}

TEST_F(QVChannelReportsTest, TheFlagsAreStoredAndAnAbsentHexFlagReadsAsPercent)
{
    auto fresh = QVASCIIPatchReport::defaultReport();
    ASSERT_EQ(fresh->columns().size(), 1);
    EXPECT_EQ(fresh->columns().first()->identifier(), QStringLiteral("item"));
    EXPECT_EQ(fresh->columns().first()->width(), 464);
    EXPECT_TRUE(fresh->showLevelsInHexFormat());
    EXPECT_FALSE(fresh->zeroPatch());
    EXPECT_FALSE(fresh->createExtendedASCII());
    fresh->setCreateExtendedASCII(true);
    fresh->setZeroPatch(true);
    expectReportRoundTrips(fresh);
    const auto copied = std::dynamic_pointer_cast<QVASCIIPatchReport>(fresh->copy());
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->createExtendedASCII() && copied->zeroPatch() && copied->showLevelsInHexFormat());
    expectReportRoundTrips(QVChannelSummaryReport::defaultReport());

    // A stored report without the hex flag writes percent levels.
    QString xml = QString::fromUtf8(fresh->xmlData());
    xml.remove(QRegularExpression(QStringLiteral("<hex_levels>[^<]*</hex_levels>")));
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(xml);
    ASSERT_TRUE(root);
    const auto read = std::dynamic_pointer_cast<QVASCIIPatchReport>(QVReport::reportWithXMLObject(*root));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->showLevelsInHexFormat());
    EXPECT_TRUE(read->createExtendedASCII());
    lightWith({{"chan", "1"}, {"dim", "2"}});
    read->setDocument(document.get());
    read->setZeroPatch(false);
    read->reloadReport();
    EXPECT_EQ(column(*read, "item").at(1), QStringLiteral("Patch 1 0<1@100 1<2@100"));
}

} // namespace
