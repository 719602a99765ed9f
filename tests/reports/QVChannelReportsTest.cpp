// The channel summary, the cue sheet page (its head, fields, group links and level fields, its
// library working in headless Chromium) and the ASCII patch: rows from the channel model of the shown layers'
// instruments, a patch clash warned, alerted and still listed, a slip in the plot's numbers
// alerted again only when the slips changed, the summary's HTML holding only
// channels that carry instruments, nothing editable; the patch as "Ident 3:0", six entries per
// line and "ENDDATA" with its three flags, stored in both forms, never with a heading line.
#include "../instruments/InstrumentFixture.h"
#include "ExternalTools.h"
#include "ReportRoundTrip.h"

#include "dmx/QVMasterChannels.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/UserDefaults.h"
#include "reports/QVASCIIPatchReport.h"
#include "reports/QVActiveMagicReport.h"
#include "reports/QVChannelSummaryReport.h"
#include "reports/QVReportClasses.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace
{

// Checks three channel reports by putting instruments in a test document, reloading the report and
// comparing its rows, HTML, saved files and status messages with literal texts. The first fixture
// builds the instruments and listens to the status reporter, sorting what it hears into a count of
// alerts and a list of other messages. The second adds a fixed plot and a loaded cue sheet report
// for the page tests. A report needs its document set and a reload before its rows mean anything.
// The device profile helpers produce small XML texts, and text that does not parse gives a null
// profile.
std::shared_ptr<QVDeviceInfo> profileOf(const QString &channels)
{
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(
        QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(channels));
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// One sub-channel of a device profile. The offset is counted from the instrument's own address:
// with the instrument at 20, offsets 0 and 1 come out as patch 20 and 21. Each element ends in a
// line feed, so several can simply be joined and passed to profileOf.
QString channelElement(const char *key, int offset)
{
    return QStringLiteral("<devicechan><os>%1</os><key>%2</key></devicechan>\n")
        .arg(offset)
        .arg(QLatin1String(key));
}

// Shared by all tests here, directly or through the cue page fixture. Messages are caught from the
// moment SetUp registers the observer, so a test that edits and reloads several times has to reset
// the count and the list itself.
class QVChannelReportsTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
        // The callback captures this fixture, so the returned number is kept for TearDown to
        // unregister it. Left registered, it would write into a destroyed fixture during a later
        // test.
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            // Only this exact combination of levels counts as an alert. Everything else is stored
            // with its level, so a test can also check the flags a warning carried.
            if (level == (ZQStatusReporter::CheckAndAlert | ZQStatusReporter::NoSystemLog))
                ++alerts;
            else
                reports.append({message, level});
        });
    }
    void TearDown() override
    {
        // Unregistered before the base fixture takes the document down, so nothing reported during
        // that is recorded here.
        ZQStatusReporter::removeStatusObserver(observer);
        InstrumentFixture::TearDown();
    }

    // Makes an instrument and sets its fields one by one in the order given. The pointer is
    // returned so that a test can change the instrument later and reload.
    std::shared_ptr<QVLight> lightWith(TypeValues values, const char *keyID = "S26")
    {
        auto light = newLight(keyID);
        for (const auto &[name, value] : values)
            light->setInfo(QString::fromUtf8(value), QString::fromLatin1(name));
        return light;
    }
    // Reads one column from top to bottom, including row 0. In the summary and the cue sheet row 0
    // is the heading, which is why callers skip it with mid(1) or start at index 1; the ASCII
    // patch has no heading and its row 0 is already the first line.
    static QStringList column(const QVReport &report, const QString &key)
    {
        QStringList values;
        for (qint64 i = 0; i < report.numberOfRowsInTableView(); ++i)
            values.append(report.stringValueForColumnIdentifier(key, i));
        return values;
    }
    // All three flags are set before the reload, so the lines a test reads were built with them.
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
    // Alerts heard since the test began or last set this to 0.
    int alerts = 0;
    // Every other message with its level, in the order told; the comparisons depend on that order.
    QList<std::pair<QString, quint64>> reports;
};

TEST_F(QVChannelReportsTest, TheSummaryListsTheModelsRowsAndItsHTMLOnlyChannelsWithInstruments)
{
    // Channels 1 and 3 leave a gap at 2. The model still gives channel 2 a row, with empty group
    // and patch, and the HTML has to drop it.
    lightWith({{"chan", "1"}, {"dim", "11"}, {"grp", "Front"}, {"color", "R02"}, {"use", "Wash"}});
    lightWith({{"chan", "3"}, {"dim", "13"}, {"grp", "Back"}});
    auto report = QVChannelSummaryReport::defaultReport();
    report->setDocument(document.get());
    // The channel model does not exist until the first reload, so callers have to expect null
    // here.
    EXPECT_EQ(report->masterChannels(), nullptr);
    report->reloadReport();
    ASSERT_TRUE(report->masterChannels());
    EXPECT_EQ(report->columns().size(), 5);
    EXPECT_EQ(column(*report, "chan"),
              (QStringList{report->headerStringForColumnKey("chan"), "1", "2", "3"}));
    EXPECT_EQ(column(*report, "grp").mid(1), (QStringList{"Front", "", "Back"}));
    EXPECT_EQ(column(*report, "color").at(1), QStringLiteral("R02"));
    EXPECT_EQ(column(*report, "use").at(1), QStringLiteral("Wash"));
    EXPECT_EQ(column(*report, "patch").mid(1), (QStringList{"11", "", "13"}));
    EXPECT_EQ(alerts, 0);

    const QString html = report->HTMLString();
    // Four of the row tags belong to border rows. Seven in all therefore leave three: the heading
    // and two channels.
    EXPECT_EQ(html.count(QStringLiteral("<tr>")) - 4, 3)
        << "the heading and channels 1 and 3 after the border rows";
    EXPECT_TRUE(html.contains(QStringLiteral(">Front<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Back<")));
    EXPECT_FALSE(report->shouldAddRowToHTML(2)) << "channel 2 carries no instrument";
    for (qint64 row = 0; row < report->numberOfRowsInTableView(); ++row)
        for (const char *key : {"chan", "grp", "color", "use", "patch"})
            EXPECT_FALSE(report->shouldEditTableColumn(QString::fromLatin1(key), row));

    // Instruments on a hidden layer are not counted.
    document->layerManager()->layerAtIndex(0)->setShow(false);
    // The reload is what takes up the layer's new state; afterwards only the heading row is left.
    report->reloadReport();
    EXPECT_EQ(report->numberOfRowsInTableView(), 1);
}

TEST_F(QVChannelReportsTest, APatchClashIsWarnedAlertedOnceAndBothChannelsListed)
{
    // Two different channels at the same address 5 make the clash.
    lightWith({{"chan", "1"}, {"dim", "5"}});
    lightWith({{"chan", "2"}, {"dim", "5"}});
    auto report = QVChannelSummaryReport::defaultReport();
    report->setDocument(document.get());
    report->reloadReport();
    // One clash gives one alert and one warning, not one for each channel involved.
    EXPECT_EQ(alerts, 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().first, QStringLiteral("warning patch duplication error at address 5"));
    EXPECT_EQ(column(*report, "chan").mid(1), (QStringList{"1", "2"}));
}

// A slip in the plot's numbers (an address outside the universes) stands in the cleared log at
// every reload, but brings the window forward only when the slips changed since the report last
// told them: an edit elsewhere, or an undo with the report in a tab, does not raise it over the
// same slip again. A patch clash alerts at every reload.
TEST_F(QVChannelReportsTest, ASlipAlertsAgainOnlyWhenTheSlipsChanged)
{
    // Builds the expected warning in full. The address is passed as text because the message
    // repeats it as typed, such as 0.5.
    const auto slip = [](int channel, const char *address) {
        return QStringLiteral("warning patch of channel %1 at %2 left unpatched: addresses run "
                              "from 1 to 1024.512")
            .arg(channel)
            .arg(QLatin1String(address));
    };
    const quint64 marked = 53;
    // The two levels differ only in the InformUser flag, which is how the steps tell a newly told
    // slip from a repeated one.
    const quint64 unmarked = 53 & ~ZQStatusReporter::InformUser;
    auto summary = QVChannelSummaryReport::defaultReport();
    auto patch = QVASCIIPatchReport::defaultReport();
    // Both reports go through the same steps. The second one must alert at its first step although
    // the first report has just told the same slip, so what was told is remembered per report and
    // not shared.
    for (QVReport *report : {static_cast<QVReport *>(summary.get()), static_cast<QVReport *>(patch.get())}) {
        SCOPED_TRACE(report->reportClassName().toStdString());
        report->setDocument(document.get());
        // Empties the layer left by the previous report. The list is asked for again each time
        // round because every removal changes it.
        while (!layer()->objects().isEmpty())
            layer()->removeObject(layer()->objects().first());
        // 1024 universes of 512 addresses end at 1024 * 512 = 524288, so 524289 is the first
        // address past the range.
        auto first = lightWith({{"chan", "1"}, {"dim", "524289"}});
        struct Step {
            const char *what;
            std::function<void()> edit;
            int alerts;
            QList<std::pair<QString, quint64>> told;
        };
        // Declared outside the steps because one step creates it and later ones edit it through
        // the captured reference. The steps therefore only work in the order listed: before the
        // third has run this is null.
        std::shared_ptr<QVLight> second;
        const Step steps[] = {
            {"first slip", [] {}, 1, {{slip(1, "524289"), marked}}},
            {"the same slip again", [] {}, 0, {{slip(1, "524289"), unmarked}}},
            {"a second slip",
             [&] {
                 // Universe 0 lies below the first one, so this slip is at the other end of the
                 // range.
                 second = lightWith({{"chan", "2"}, {"dim", "0.5"}});
             },
             1,
             {{slip(1, "524289"), marked}, {slip(2, "0.5"), marked}}},
            {"both again", [] {}, 0, {{slip(1, "524289"), unmarked}, {slip(2, "0.5"), unmarked}}},
            {"one mended", [&] { second->setInfo("5", "dim"); }, 1, {{slip(1, "524289"), marked}}},
            {"all mended", [&] { first->setInfo("4", "dim"); }, 0, {}},
            {"the first slip back",
             [&] { first->setInfo("524289", "dim"); },
             1,
             {{slip(1, "524289"), marked}}},
            {"a clash alerts every time",
             [&] {
                 // Moves channel 2 onto address 4 and adds channel 3 there. The old slip of
                 // channel 1 is still present but unchanged, so it is told without the flag and
                 // the one alert comes from the clash.
                 second->setInfo("4", "dim");
                 lightWith({{"chan", "3"}, {"dim", "4"}});
             },
             1,
             {{"warning patch duplication error at address 4", marked}, {slip(1, "524289"), unmarked}}},
            {"the clash again",
             [] {},
             1,
             {{"warning patch duplication error at address 4", marked}, {slip(1, "524289"), unmarked}}},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            step.edit();
            // Cleared after the edit and before the reload, so that only what this reload tells is
            // compared. Mending one of two slips counts as a change and alerts; mending the last
            // tells nothing, and the same slip coming back afterwards alerts as new.
            alerts = 0;
            reports.clear();
            report->reloadReport();
            EXPECT_EQ(alerts, step.alerts);
            EXPECT_EQ(reports, step.told);
        }
    }
}

TEST_F(QVChannelReportsTest, ADevicesSubChannelsFollowItsRow)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    // The profile belongs to the key entry, so it is set there before an instrument with that key
    // is made.
    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    lightWith({{"chan", "1"}, {"dim", "20"}}, "MOVER");
    auto report = QVChannelSummaryReport::defaultReport();
    report->setDocument(document.get());
    report->reloadReport();
    const QStringList chans = column(*report, "chan");
    // The heading, the channel itself and the row for its second sub-channel. The sub-channel at
    // offset 0 shares the channel's own row.
    ASSERT_EQ(chans.size(), 3) << chans.join('|').toStdString();
    EXPECT_EQ(chans.at(1), QStringLiteral("1"));
    // A sub-channel row starts with its channel number and a space, so its text differs from the
    // plain channel above it.
    EXPECT_TRUE(chans.at(2).startsWith(QStringLiteral("1 "))) << chans.at(2).toStdString();
    EXPECT_EQ(column(*report, "patch").mid(1), (QStringList{"20", "21"}));
}

TEST_F(QVChannelReportsTest, ThePatchIsFramedSixEntriesALineWithItsFlags)
{
    // Addresses 1 and 7 each begin a line, since a line holds six. An entry reads channel,
    // address, level: 2<7@Hff is channel 2 at address 7 at full. The unpatched addresses 2 to 6
    // are filled in with channel 0, and the second line stops at 7, the last patched address.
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
    // The zero flag changes only the entries of channel 0, from full to 0; the hex flag changes
    // how full is written, Hff or 100.
    for (const Case &c : cases) {
        auto report = patchReport(false, c.zero, c.hex);
        EXPECT_EQ(column(*report, "item"), (QStringList{"Ident 3:0", c.first, c.second, "ENDDATA"}))
            << c.first;
        // The flag also ends up in the user defaults, so setting it on one report reaches beyond
        // that report.
        EXPECT_EQ(UserDefaults::standard().boolForKey(QVMasterChannels::AsciiZeroPatchPreference), c.zero);
    }
}

TEST_F(QVChannelReportsTest, OnlyTheExtendedReportWritesTheDevicePatch)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
    ASSERT_TRUE(mover);
    mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
    lightWith({{"chan", "1"}, {"dim", "1"}}, "MOVER");
    // Looks for the start of a device patch line anywhere in the report, since its place among the
    // other lines is not what is tested.
    const auto hasExtended = [](const QStringList &lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString &l) { return l.startsWith("$$sPatch 1"); });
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
    // Headings are switched on for exports on purpose: this report must leave them out even then.
    UserDefaults::standard().setBool(true, QVReport::ExportReportHeadersDefault);
    auto report = patchReport(false, false, true);
    EXPECT_EQ(column(*report, "item"), (QStringList{"Ident 3:0", "ENDDATA"}));
    EXPECT_EQ(report->headerStringForColumnKey("item"), QString(""));
    // The range takes in both row 0 and row 1, each ended by a line feed. With a single column the
    // tab has nothing to separate.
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
    // Both flags are moved away from their defaults first, so a flag lost in storing or copying
    // shows up as a difference.
    fresh->setCreateExtendedASCII(true);
    fresh->setZeroPatch(true);
    expectReportRoundTrips(fresh);
    const auto copied = std::dynamic_pointer_cast<QVASCIIPatchReport>(fresh->copy());
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->createExtendedASCII() && copied->zeroPatch() && copied->showLevelsInHexFormat());
    expectReportRoundTrips(QVChannelSummaryReport::defaultReport());

    // A stored report without the hex flag writes percent levels.
    QString xml = QString::fromUtf8(fresh->xmlData());
    // Takes the element out whatever its value, which leaves the stored form of a report that
    // never had the flag. Reading it gives percent, although a newly made report defaults to hex.
    xml.remove(QRegularExpression(QStringLiteral("<hex_levels>[^<]*</hex_levels>")));
    const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(xml);
    ASSERT_TRUE(root);
    const auto read = std::dynamic_pointer_cast<QVASCIIPatchReport>(QVReport::reportWithXMLObject(*root));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->showLevelsInHexFormat());
    EXPECT_TRUE(read->createExtendedASCII());
    lightWith({{"chan", "1"}, {"dim", "2"}});
    read->setDocument(document.get());
    // The zero flag was stored as true above. Without this line the unpatched address 1 would be
    // written at 0 instead of 100.
    read->setZeroPatch(false);
    read->reloadReport();
    EXPECT_EQ(column(*read, "item").at(1), QStringLiteral("Patch 1 0<1@100 1<2@100"));
}

// Channels 1 to 3 of one group, 4 of another, 5 a device whose sub-channel stays off the page,
// 6 without a group; the groups' texts are markup to escape.
class QVActiveMagicReportTest : public QVChannelReportsTest
{
protected:
    // The rows come out as heading 0, channels 1 to 5 at rows 1 to 5, channel 5's pan at row 6 and
    // channel 6 at row 7. The tests below use these numbers directly, so adding an instrument here
    // shifts them.
    void SetUp() override
    {
        QVChannelReportsTest::SetUp();
        const QVKeyEntryPtr mover = key->entryWithKeyID(QStringLiteral("MOVER"));
        ASSERT_TRUE(mover);
        mover->setDeviceInfo(profileOf(channelElement("intensity", 0) + channelElement("mpan", 1)));
        for (const char *chan : {"1", "2", "3"})
            lightWith({{"chan", chan}, {"grp", "<b>Front</b>"}});
        lightWith({{"chan", "4"}, {"grp", "Back"}});
        lightWith({{"chan", "5"}, {"grp", "Back"}, {"dim", "30"}}, "MOVER");
        lightWith({{"chan", "6"}});
        report = QVActiveMagicReport::defaultReport();
        report->setDocument(document.get());
        report->reloadReport();
    }
    std::shared_ptr<QVActiveMagicReport> report;
};

TEST_F(QVActiveMagicReportTest, ThePageHasItsScriptsFieldsLinksAndLevelFields)
{
    EXPECT_EQ(report->columns().last()->identifier(), QStringLiteral("INPUT"));
    EXPECT_EQ(report->numberOfRowsInTableView(), 8) << "the heading, six channels and the pan row";
    EXPECT_FALSE(report->shouldAddRowToHTML(6)) << "channel 5's pan row";
    const QString html = report->HTMLString();
    for (const char *text :
         {"var chan_col=0;\n", "var group_col=1;\n", "var input_col=4;\n",
          "<script src=\"/qv_active_magic.js\"></script>",
          "<a href='javascript:fd(1)'>&lt;b&gt;Front&lt;/b&gt;</a>", "<a href='javascript:fd(4)'>Back</a>",
          "id=cuenumber", "id=uptime", "id=downtime", "<textarea id=output cols=80 rows=10></textarea>"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
    // A link stands at the first row of each run and passes that row's number: 1 for the first
    // group, 4 for Back. Channel 5 continues the run of channel 4 and gets none.
    EXPECT_EQ(html.count("javascript:fd("), 2) << "one link per run of a group, none without a group";
    EXPECT_EQ(html.count("<td class=INPUT><input type=text size=4></td>"), 6);
    EXPECT_TRUE(html.contains("<td class=INPUT>" + HTMLSafeString(report->headerStringForColumnKey("INPUT")) +
                              "</td>"));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_FALSE(html.contains("http:")) << "no script from elsewhere";
    // The cue fields' cells close where they open.
    EXPECT_TRUE(html.contains("id=downtime value='5'></td><td>seconds</td></tr>"));

    // A page without a level column writes no variable for it.
    report->setColumns({QVReportColumn::columnWithKey("grp"), QVReportColumn::columnWithKey("chan")});
    // No reload is needed after changing columns. The script's column numbers follow the new
    // order, so group becomes 0 and channel 1.
    const QString narrow = report->HTMLString();
    EXPECT_TRUE(narrow.contains("var group_col=0;\nvar chan_col=1;\nfunction"));
}

// A row whose channel text repeats the row written before it is left out of the page.
TEST_F(QVActiveMagicReportTest, ARepeatedChannelTextIsWrittenOnce)
{
    class Repeating : public QVActiveMagicReport
    {
    public:
        // Row 2 answers with the channel text of row 1, so channel 2 appears as a second 1. The
        // other columns keep their own row.
        QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override
        {
            return QVActiveMagicReport::stringValueForColumnIdentifier(
                key, key == ChanColumn && row == 2 ? 1 : row);
        }
    };
    auto repeating = std::make_shared<Repeating>();
    // The subclass is made directly and not through defaultReport, so its default set-up has to be
    // called by hand.
    repeating->initDefaultReport();
    repeating->setDocument(document.get());
    repeating->reloadReport();
    const QString html = repeating->HTMLString();
    EXPECT_EQ(html.count("<td class=chan>1</td>"), 1);
    // Six channels less the repeated one.
    EXPECT_EQ(html.count("<td class=INPUT><input type=text size=4></td>"), 5);
    // With one row left out, channel 4 moves from row 4 to row 3. The script uses this number to
    // find the table row, so it has to match what was written.
    EXPECT_TRUE(html.contains("<a href='javascript:fd(3)'>Back</a>")) << "row numbers count written rows";
}

// A cell's line feeds are line breaks on the cue page, as on every report page.
TEST_F(QVActiveMagicReportTest, ACellsLineFeedsAreLineBreaks)
{
    class TwoLineColors : public QVActiveMagicReport
    {
    public:
        // The heading keeps its own text. The value mixes a line feed with angle brackets to show
        // that the break is real markup while the brackets of the value itself are escaped.
        QString stringValueForColumnIdentifier(const QString &key, qint64 row) const override
        {
            return key == ColorColumn && row > 0
                       ? QStringLiteral("R02\n<L201>")
                       : QVActiveMagicReport::stringValueForColumnIdentifier(key, row);
        }
    };
    auto report = std::make_shared<TwoLineColors>();
    report->initDefaultReport();
    report->setDocument(document.get());
    report->reloadReport();
    const QString html = report->HTMLString();
    EXPECT_TRUE(html.contains("<td class=color>R02<BR>&lt;L201&gt;</td>")) << html.toStdString();
    EXPECT_FALSE(html.contains("R02\n"));
}

// A saved cue page is a file of its own: the library is in it, and nothing points at the
// server's path, which on a disk would be the root of the file system.
TEST_F(QVActiveMagicReportTest, AnExportedPageCarriesItsLibrary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cues.html");
    ASSERT_TRUE(report->saveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    for (const char *function : {"function fillDownWhileEqual(", "function resetColumn(",
                                 "function resetElementValue(", "function createASCII("})
        EXPECT_TRUE(saved.contains(QLatin1String(function))) << function;
    EXPECT_FALSE(saved.contains(QVActiveMagicReport::ScriptLibraryPath));
    EXPECT_FALSE(saved.contains("<script src"));
    // The library comes before the page's own script, which calls it.
    EXPECT_LT(saved.indexOf("function createASCII("), saved.indexOf("function doASCII()"));
    // Runs on the saved file itself, so the library written into the page is checked along with
    // the markup.
    EXPECT_EQ(ExternalTools::htmlCheckerErrors({path}), QStringList());
    // The served page still loads it from the server.
    EXPECT_TRUE(report->HTMLString().contains("<script src=\"/qv_active_magic.js\"></script>"));
}

// The page as the sharing server serves it, with its library: the checker passes it, Chromium
// draws it, and a test page loading the same library and table shows each function working.
TEST_F(QVActiveMagicReportTest, ItsLibraryWorksInABrowser)
{
    const QString page = report->HTMLString();
    // Adds a script at the end of the body that works the page's own functions. It fills 50 down
    // from row 1, then sets FL in row 4 without filling, so row 5 stays empty. The results are
    // written as text because a dumped page does not show values that a script put into input
    // fields.
    const QString trial = QString(page).replace(
        "</body>",
        "<pre id=results></pre><script>\n"
        "var t=document.getElementById('qvtable');var out=[];\n"
        "function lv(r){return t.rows[r].cells[input_col].querySelector('input').value;}\n"
        "t.rows[1].cells[input_col].querySelector('input').value='50';fd(1);\n"
        "t.rows[4].cells[input_col].querySelector('input').value='FL';\n"
        "out.push('filled '+[lv(1),lv(2),lv(3),lv(4),lv(5)].join(','));\n"
        "document.getElementById('cuenumber').value='7';doASCII();\n"
        "out.push('ascii '+document.getElementById('output').value.split('\\n').join('|'));\n"
        "resetLevels();out.push('cleared '+[lv(1),lv(2),lv(4)].join(','));\n"
        "resetElementValue('output');out.push('output '+document.getElementById('output').value.length);\n"
        "document.getElementById('results').textContent=out.join(';');\n</script></body>");
    // Three routes: the library, the trial page, and the report's own answer for any other path.
    // The handler refers to the trial text and the report, so both have to outlive the server.
    ExternalTools::LoopbackServer server([&](QVSharingConnection &connection, const QString &path) {
        if (path == QVActiveMagicReport::ScriptLibraryPath)
            QVActiveMagicReport::writeScriptLibraryToFileHandle(connection);
        else if (path == "/trial.html")
            connection.writeData("HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n" +
                                 trial.toUtf8());
        else
            report->writeSharingDataToFileHandle(connection, path);
    });
    const ExternalTools::Run served = ExternalTools::curl(server.url("/Plot-Cues/report.html"));
    ASSERT_TRUE(served.finished);
    EXPECT_TRUE(served.out.contains("200 OK"));
    // The served answer must contain the same text that HTMLString returned, so the checks on that
    // string hold for what a browser gets.
    EXPECT_TRUE(served.out.contains(page.toUtf8()));
    const ExternalTools::Run library =
        ExternalTools::curl(server.url(QVActiveMagicReport::ScriptLibraryPath));
    EXPECT_TRUE(library.out.contains("function createASCII")) << library.out.toStdString();

    const ExternalTools::Run dump = ExternalTools::chromium(server.url("/trial.html"), {"--dump-dom"});
    ASSERT_TRUE(dump.finished) << dump.err.toStdString();
    const QString dom = QString::fromUtf8(dump.out);
    // The comma at the end is followed by the empty level of row 5: the fill stopped where the
    // group changed.
    EXPECT_TRUE(dom.contains("filled 50,50,50,FL,")) << dom.toStdString();
    // Line feeds were turned into bars. Up and Down show the fields' initial 5, and channel 5 is
    // missing because it has no level.
    EXPECT_TRUE(dom.contains("ascii Cue 7|Up 5|Down 5|Chan 1/50 2/50 3/50 4/FL|")) << dom.toStdString();
    // Three empty levels joined by two commas, then an output field of length 0.
    EXPECT_TRUE(dom.contains("cleared ,,;output 0")) << dom.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath("cues.html");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    // Closed before the checker starts, so the whole page is on disk when the other program reads
    // it.
    file.close();
    EXPECT_EQ(ExternalTools::htmlCheckerErrors({path}), QStringList());

    const QString picture = ExternalTools::screenshotPath("cue-sheet-page");
    // An old picture is removed first, so finding the file afterwards proves that this run drew
    // it.
    QFile::remove(picture);
    const ExternalTools::Run shot = ExternalTools::chromium(
        server.url("/Plot-Cues/report.html"), {"--screenshot=" + picture, "--window-size=900,700"});
    EXPECT_TRUE(shot.finished);
    EXPECT_TRUE(QFile::exists(picture)) << shot.err.toStdString();
}

} // namespace
