// Guards the instrument schedule and the channel hookup built from a plot: the new list's
// defaults, divisions with headings and their labels, page filling (blank rows before a division
// that would not fit, the "..." continuation), footers with weight and wattage subtotals (an
// instrument counted once per division however many channel rows it has), the filters and the
// sort by position, cell edits that rebuild the shown list once and move rows with the instrument's own undo, page
// breaks with undo, shading, the export row filter, both stored forms byte for byte, and the
// per-channel rows of the hookup keeping their channel's own place.
#include "../instruments/InstrumentFixture.h"

#include "../foundation/QtPrinters.h"
#include "ReportCells.h"
#include "ReportRoundTrip.h"

#include "database/QVDatabaseManager.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVReportTable.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/ScriptedDialogs.h"
#include "reports/QVLightListReport.h"
#include "reports/QVMultiChannelListReport.h"
#include "reports/QVMultiChannelReportRow.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportWindowController.h"

namespace
{

// Table the report asks for its page height, spacing and selection. The tests set the public
// fields directly and pass its address to setTable(), so the table has to be detached before it is
// destroyed.
class PageTable : public QVReportTable
{
public:
    double page = 0;
    double spacing = 0;
    // -1 stands for no selected row or column; a test that acts on the selection sets its own
    // index first.
    qint64 row = -1;
    qint64 column = -1;
    int reloads = 0;
    double heightPerPage() const override { return page; }
    double intercellSpacingHeight() const override { return spacing; }
    void moveColumn(qint64, qint64) override {}
    void reloadData() override { ++reloads; }
    qint64 selectedRow() const override { return row; }
    qint64 selectedColumn() const override { return column; }
};

// A shown report's table, counting how often its controller rebuilds it.
class CountingSurface : public QVReportWindowController::Surface
{
public:
    // Keeps a reference to the test's own counter, so that counter must outlive the surface.
    explicit CountingSurface(int &rebuilds) : _rebuilds(rebuilds) {}
    void reloadTable() override { ++_rebuilds; }
    // The surface deletes itself here, so it must be made with new, as the maker in the window
    // test does, and not be touched after dispose().
    void dispose() override { delete this; }

private:
    int &_rebuilds;
};

// Builds a device profile through its XML form, one channel per key, numbered from 0 by place in
// the list: {"intensity", "mpan"} gives 0 and 1. The keys go in unescaped, so they must hold no
// markup characters. The result is null if the text does not parse.
std::shared_ptr<QVDeviceInfo> profileOf(const QStringList &keys)
{
    QString channels;
    for (qsizetype i = 0; i < keys.size(); ++i)
        channels += QStringLiteral("<devicechan><os>%1</os><key>%2</key></devicechan>\n").arg(i).arg(keys.at(i));
    const ZQXMLObjectPtr device =
        ZQXMLObject::rootWithString(QStringLiteral("<device>\n<dchans>\n%1</dchans>\n</device>\n").arg(channels));
    return device ? QVDeviceInfo::deviceInfoWithXMLObject(*device) : nullptr;
}

// Adds to the instrument fixture what the list tests share: making a report of either kind,
// placing numbered units, and turning the built rows into strings that can be compared whole.
class QVLightListReportTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
    }

    // Makes a default report of the given kind and replaces its columns only when some are named,
    // so an empty list tests the default columns. Tests that read rows set their options first and
    // then call reloadReport().
    template <class Kind> std::shared_ptr<Kind> list(const QStringList &columns = {})
    {
        auto report = Kind::defaultReport();
        if (!columns.isEmpty()) {
            QList<QVReportColumnRef> made;
            for (const QString &key : columns)
                made << QVReportColumn::columnWithKey(key);
            report->setColumns(made);
        }
        report->setDocument(document.get());
        return report;
    }

    // Places an instrument and gives it its number; a null position makes one that hangs nowhere.
    // Units all lie at the same point, so no expected order here rests on where a unit is.
    std::shared_ptr<QVLight> unit(QVPosition *position, const char *num, const char *keyID = "S26")
    {
        auto light = lightOn(position, QPointF(50, 50), keyID);
        light->setInfo(QLatin1String(num), QStringLiteral("num"));
        return light;
    }

    // Pages of 90 points with a spacing of 2; position B (drawn last) with units 1 and 2, A with
    // units 1 to count.
    void rigTwoPositions(PageTable &table, int count)
    {
        table.page = 90;
        table.spacing = 2;
        first = newPosition("A", QPointF(0, 100), QPointF(400, 100));
        second = newPosition("B", QPointF(0, 200), QPointF(400, 200));
        unit(second.get(), "1");
        unit(second.get(), "2");
        // Numbering starts at 1 again, so A repeats B's numbers 1 and 2 and only the position
        // tells those rows apart.
        for (int i = 1; i <= count; ++i)
            unit(first.get(), QByteArray::number(i).constData());
    }

    // Filled by rigTwoPositions(). Several tests declare locals with the same names, which hide
    // these.
    std::shared_ptr<QVPosition> first, second;

    // Each row becomes one string with its cells joined by bars: with three columns a heading row
    // reads "B||", an instrument "B|1|S26" and a blank row "||".
    static QStringList cells(const QVReport &report) { return reportCells(report); }

    // Builds the expected row of column headings from the report's own header strings, so the
    // tests do not depend on how the fields are titled.
    static QString headings(const QVReport &report)
    {
        QStringList line;
        for (const QVReportColumnRef &column : report.columns())
            line << report.headerStringForColumnKey(column->identifier());
        return line.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(QVLightListReportTest, NewListGroupsEachPositionUnderItsHeadingAndColumnHeadings)
{
    auto report = list<QVLightListReport>();
    QStringList keys;
    for (const auto &column : report->columns())
        keys << column->identifier();
    EXPECT_EQ(keys, (QStringList{"hang", "num", "name"}));
    // Key one makes the divisions and key two orders the rows inside them, which is why the rows
    // below are grouped by position and then run by unit number.
    EXPECT_EQ((QStringList{report->keyOne(), report->keyTwo(), report->keyThree()}),
              (QStringList{"hang", "num", "space"}));
    EXPECT_TRUE(report->showDivisions() && report->headingEveryDivision());
    EXPECT_FALSE(report->borderForDivisions() || report->labelDivisions() || report->showDivisionFooter() ||
                 report->pageBreakEveryDivision() || !report->pageBreaks().isEmpty());
    // Qt compares a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(report->headerStringForColumnKey("space"), QString(""));

    auto first = newPosition("Pipe 1", QPointF(0, 100), QPointF(400, 100));
    auto second = newPosition("Pipe 2", QPointF(0, 200), QPointF(400, 200));
    unit(first.get(), "2");
    // As text "10" would come before "2"; the expected rows put it after.
    unit(first.get(), "10");
    unit(second.get(), "1");
    report->reloadReport();
    // The position drawn last comes first; unit numbers sort as numbers.
    const QString h = headings(*report);
    EXPECT_EQ(cells(*report), (QStringList{"Pipe 2||", h, "Pipe 2|1|S26", "Pipe 1||", h, "Pipe 1|2|S26",
                                           "Pipe 1|10|S26"}));

    // Labelled divisions; names differing only in case are two divisions.
    auto lower = newPosition("pipe 1", QPointF(0, 300), QPointF(400, 300));
    unit(lower.get(), "3");
    report->setLabelDivisions(true);
    report->setHeadingEveryDivision(false);
    report->reloadReport();
    // The label is the field's own title and a colon before the division's name. With the column
    // headings now off, each division opens with this single row.
    const QString label = report->headerStringForColumnKey("hang") + ": ";
    EXPECT_EQ(cells(*report), (QStringList{label + "pipe 1||", "pipe 1|3|S26", label + "Pipe 2||", "Pipe 2|1|S26",
                                           label + "Pipe 1||", "Pipe 1|2|S26", "Pipe 1|10|S26"}));
}

TEST_F(QVLightListReportTest, PagesFillWithBlankRowsAndDivisionsContinueOnTheNextPage)
{
    auto report = list<QVLightListReport>();
    PageTable table;
    report->setTable(&table);
    // B (drawn last) comes first: heading, headings and two instruments fill 72 of 90 points.
    rigTwoPositions(table, 6);
    // A row takes 16 points and 2 of spacing, so five rows of 18 fill a page of 90. A has six
    // units, so its heading, the column headings and three units fill one page and the other three
    // go to the next.
    report->reloadReport();
    const QString h = headings(*report);
    const QStringList expected = {
        "B||", h, "B|1|S26", "B|2|S26", "||", // 18 points left, 50 needed: one blank row
        "A||", h, "A|1|S26", "A|2|S26", "A|3|S26", // a full page of 5 rows
        "...A||", h, "A|4|S26", "A|5|S26", "A|6|S26",
    };
    EXPECT_EQ(cells(*report), expected);

    // The row at a page end keeps the rest of its page, as the blank rows were placed for it.
    table.page = 100;
    report->setShowDivisions(false);
    report->setHeadingEveryDivision(false);
    report->reloadReport();
    // Two units of B and six of A: without divisions and headings no filler rows are added.
    ASSERT_EQ(report->rows().size(), 8);
    // Five rows of 18 points use 90 of the 100, so row 4, the last on its page, takes the other 10
    // and is 26 high. Row 5 opens the next page at the plain height.
    EXPECT_DOUBLE_EQ(report->heightForRow(4), 16 + 10);
    EXPECT_DOUBLE_EQ(report->heightForRow(5), 16);

    // Undivided with column headings on every page: the exports keep row 0 and the instruments.
    report->setHeadingEveryDivision(true);
    report->reloadReport();
    int skipped = 0;
    for (qint64 row = 0; row < report->rows().size(); ++row) {
        // Heading rows are not instruments, so the cast gives null for them and tells the two
        // kinds of row apart.
        const bool instrument = dynamic_cast<const QVLight *>(report->rowAtIndex(row).get()) != nullptr;
        EXPECT_EQ(report->shouldAddRowToText(row), row == 0 || instrument) << row;
        EXPECT_EQ(report->shouldAddRowToHTML(row), row == 0 || instrument) << row;
        skipped += row > 0 && !instrument;
    }
    // The loop would also pass if no later page repeated the headings, so at least one such row
    // has to have been seen.
    EXPECT_GT(skipped, 0) << "a second page opens with column headings";
    // The table was declared after the report and is destroyed before it; detaching keeps the
    // report from holding a pointer to a table that is gone.
    report->setTable(nullptr);
}

TEST_F(QVLightListReportTest, FootersSubtotalWeightOrWattsPerDivision)
{
    addType("ers", "W12", {{"wt", "12"}, {"watts", "575"}});
    addType("ers", "W8", {{"wt", "8"}, {"watts", "750"}});
    auto report = list<QVLightListReport>({"hang", "num"});
    report->setShowDivisionFooter(true);
    report->setHeadingEveryDivision(false);
    auto first = newPosition("A", QPointF(0, 100), QPointF(400, 100));
    auto second = newPosition("B", QPointF(0, 200), QPointF(400, 200));
    unit(second.get(), "1", "W12");
    unit(second.get(), "2", "W8");
    unit(first.get(), "3", "W8");
    // The weights print in "lb" under these ruler units, so they are set before the rows are
    // built.
    document->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    report->reloadReport();
    QStringList rows = cells(*report);
    // B has a heading, two units and a footer; A has a heading, one unit and a footer.
    ASSERT_EQ(rows.size(), 7);
    // With footers on, a position's heading also carries its trim height in the second cell. Only
    // the start is compared, not the height itself.
    EXPECT_TRUE(rows.at(0).startsWith("B|Trim Height: ")) << rows.at(0).toStdString();
    // 12 + 8 from B's two units.
    EXPECT_EQ(rows.at(3), "|Weight: 20.0lb");
    EXPECT_EQ(rows.at(6), "|Weight: 8.0lb") << "the next division starts at 0";

    // Dividing by wattage turns the subtotal from weight to watts. B's second unit and A's unit
    // share the 750 division although they hang apart, so its footer reads 750 + 750 = 1500.
    report->setKeyOne("watts");
    report->setKeyTwo("num");
    report->reloadReport();
    rows = cells(*report);
    EXPECT_EQ(rows, (QStringList{"575|", "B|1", "|Watts: 575", "750|", "B|2", "A|3", "|Watts: 1500"}));

    // Undivided: no footers; a row of column headings opens the first page.
    report->setShowDivisions(false);
    report->setHeadingEveryDivision(true);
    report->setKeyOne("hang");
    report->reloadReport();
    // The footer option is still on, but with no divisions to close no footer appears.
    EXPECT_EQ(cells(*report), (QStringList{headings(*report), "B|1", "B|2", "A|3"}));
    for (qint64 row = 0; row < 4; ++row)
        EXPECT_TRUE(report->shouldAddRowToText(row)) << row;
}

TEST_F(QVLightListReportTest, AFooterThatBeginsAPageNamesTheDivisionItCloses)
{
    addType("ers", "W12", {{"wt", "12"}});
    auto report = list<QVLightListReport>({"hang", "num"});
    report->setShowDivisionFooter(true);
    report->setHeadingEveryDivision(false);
    PageTable table;
    table.page = 90;
    table.spacing = 2;
    report->setTable(&table);
    document->world()->setRulerUnits(QStringLiteral("Scale Feet"));
    // B (drawn last) comes first: its heading and four units fill the first page exactly, so
    // its footer begins the second page, before A's heading.
    auto a = newPosition("A", QPointF(0, 100), QPointF(400, 100));
    auto b = newPosition("B", QPointF(0, 200), QPointF(400, 200));
    // The heading and four units make five rows of 18 points, exactly the 90 of the page, which
    // leaves no room for the footer.
    for (const char *num : {"1", "2", "3", "4"})
        unit(b.get(), num, "W12");
    unit(a.get(), "5", "W12");
    report->reloadReport();
    const QStringList rows = cells(*report);
    // Five rows on the first page, then the continued heading, B's footer, A's heading, its unit
    // and its footer. These again make exactly five rows, so no blank row comes between.
    ASSERT_EQ(rows.size(), 10) << rows.join(", ").toStdString();
    EXPECT_EQ(rows.mid(1, 4), (QStringList{"B|1", "B|2", "B|3", "B|4"}));
    // The continued heading has an empty second cell: the trim height is not repeated there.
    EXPECT_EQ(rows.at(5), "...B|") << "the footer's own division, not the next one";
    // Four units of 12 each, counted across the page end.
    EXPECT_EQ(rows.at(6), "|Weight: 48.0lb");
    EXPECT_TRUE(rows.at(7).startsWith("A|"));
    EXPECT_EQ(rows.at(9), "|Weight: 12.0lb");
    report->setTable(nullptr);
}

TEST_F(QVLightListReportTest, FiltersAndTheSortByPosition)
{
    auto report = list<QVLightListReport>({"hang", "num"});
    report->setShowDivisions(false);
    report->setHeadingEveryDivision(false);
    auto first = newPosition("A", QPointF(0, 100), QPointF(400, 100));
    unit(first.get(), "1");
    unit(nullptr, "2");
    // This unit loses its number again but keeps its position, so an empty "num" and an empty
    // "hang" can be told apart in the cases below.
    unit(first.get(), "3")->setInfo("", "num");
    // One filter setting and the rows it should leave. The required string is matched against the
    // position here.
    struct Case {
        bool ignoreEmpty;
        const char *keyOne;
        bool requiring;
        const char *required;
        QStringList expected;
    };
    // With key one "num", ignoring empties drops the unit without a number but keeps the one
    // without a position: it is key one that must not be empty. The last two cases show that
    // letter case counts, as "a" does not match position A.
    const Case cases[] = {
        {false, "hang", false, "", {"|2", "A|", "A|1"}}, // no position first
        {true, "num", false, "", {"A|1", "|2"}},
        {false, "hang", true, "", {"|2", "A|", "A|1"}}, // an empty string filters nothing
        {false, "hang", true, "A", {"A|", "A|1"}},
        {false, "hang", true, "a", {}},
    };
    for (const Case &c : cases) {
        // Every option is set again for each case, so nothing carries over from the case before.
        report->setIgnoreEmpty(c.ignoreEmpty);
        report->setKeyOne(c.keyOne);
        // Key two takes the field key one does not use. The QLatin1String makes this a comparison
        // of text, not of pointers.
        report->setKeyTwo(c.keyOne == QLatin1String("num") ? "hang" : "num");
        report->setRequiresField(c.requiring);
        report->setRequiredString(c.required);
        report->reloadReport();
        EXPECT_EQ(cells(*report), c.expected) << c.keyOne << " " << c.required;
    }
}

TEST_F(QVLightListReportTest, EditingACellWritesTheInstrumentAndAWindowBehindRebuildsOnce)
{
    auto report = list<QVLightListReport>({"num", "name", "use"});
    report->setKeyOne("num");
    report->setKeyTwo("space");
    report->setShowDivisions(false);
    report->setHeadingEveryDivision(false);
    auto one = unit(nullptr, "1");
    unit(nullptr, "2");
    settle();
    int rebuilds = 0;
    QVReportWindowController::setSurfaceMaker(
        [&rebuilds](QVReportWindowController &, bool) { return new CountingSurface(rebuilds); });
    // A torn-off window that is not the key window follows the plot's selection changes.
    document->reports()->pushReport(report, true);
    auto controller = QVReportWindowController::initWithDocument(*document);
    // The maker is shared by the whole class and its lambda refers to a local counter, so it is
    // cleared as soon as the controller exists. Left in place, a later test could write to a
    // counter that is gone.
    QVReportWindowController::setSurfaceMaker({});
    ASSERT_TRUE(controller);
    ASSERT_EQ(cells(*report).first(), "1|S26|");
    // Rebuilds made while the window was opening do not count.
    rebuilds = 0;

    // A sort key: the report is built again at once, as a tab that does not follow selection
    // changes needs it; the window behind rebuilds once more on the selection change.
    report->tableViewSetObjectValue("3", "num", 0);
    EXPECT_EQ(one->infoForKey("num"), "3");
    EXPECT_EQ(cells(*report), (QStringList{"2|S26|", "3|S26|"})) << "the row moved";
    // The rows above are compared before the run loop turns, which proves the report was rebuilt
    // by the edit itself; the window's own rebuild is counted after it.
    RunLoop::runUntilIdle();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(undo()->undoActionName(), document->databaseManager()->humanKeyForLightInfoKey("num"));

    // A change of the row's height: built again at once too.
    report->tableViewSetObjectValue("Wash\nLeft", "use", 1);
    EXPECT_GT(report->heights().at(1), report->heights().at(0)) << "the edited row grew";
    settle();
    // The counter was not reset, so 2 means one more rebuild for this edit.
    EXPECT_EQ(rebuilds, 2);
    controller->tabClosed();
}

TEST_F(QVLightListReportTest, PageBreaksAreUndoableAndStored)
{
    auto report = list<QVLightListReport>();
    PageTable table;
    // A break is kept as the index of the row that starts the new page, so adding one with row 4
    // selected stores 5.
    table.row = 4;
    report->setTable(&table);
    report->addPageBreak();
    EXPECT_EQ(report->pageBreaks(), (QSet<qint64>{5}));
    ASSERT_TRUE(undo()->canUndo());
    // The checks that nothing can be undone below need an empty undo stack, so the first break's
    // own undo must be gone by then.
    settle();
    report->addPageBreakAtIndex(5);
    EXPECT_FALSE(undo()->canUndo()) << "an existing break registers nothing";
    report->removePageBreakAtIndex(7);
    EXPECT_FALSE(undo()->canUndo()) << "nor does removing a missing one";

    const ZQXMLObjectPtr element = report->xmlObject();
    const ZQXMLObjectPtr breaks = element->childWithIdent("page_breaks");
    ASSERT_TRUE(breaks);
    ASSERT_EQ(breaks->children().size(), 1);
    ASSERT_TRUE(breaks->childWithIdent("i"));
    EXPECT_EQ(breaks->childWithIdent("i")->data(), "5");

    // Works from the selected row like addPageBreak(): row 4 is still selected, so break 5 goes.
    report->removePageBreak();
    EXPECT_TRUE(report->pageBreaks().isEmpty());
    // The loop is only run to idle here, not settled, because the removal has to stay undoable for
    // the next line.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(report->pageBreaks(), (QSet<qint64>{5}));
    settle();
    // Clearing all breaks at once registers no undo, unlike removing a single one.
    report->removeAllPageBreaks();
    EXPECT_TRUE(report->pageBreaks().isEmpty());
    EXPECT_FALSE(undo()->canUndo());
    report->setTable(nullptr);
}

TEST_F(QVLightListReportTest, ShadingAlternatesFromEachHeadingsRowAndAfterBlankRows)
{
    auto report = list<QVLightListReport>();
    report->setAlternatingBackground(true);
    PageTable table;
    report->setTable(&table);
    rigTwoPositions(table, 3);
    report->reloadReport();
    // B||, headings, B1, B2, blank, A||, headings, A1, A2, A3
    QList<bool> shaded;
    for (qint64 row = 0; row < report->rows().size(); ++row)
        shaded << report->backgroundForRow(row);
    // Plain alternation would shade row 5, A's heading. The count starts again there, so the
    // heading stays plain and the row after it is shaded, just as in B.
    EXPECT_EQ(shaded, (QList<bool>{false, true, false, true, false, false, true, false, true, false}));
    report->setTable(nullptr);
}

TEST_F(QVLightListReportTest, BothStoredFormsRoundTripByteForByte)
{
    auto report = list<QVLightListReport>();
    report->setLabelDivisions(true);
    report->setIgnoreEmptyThree(true);
    report->setRequiredString("Pipe");
    report->setOptionsFlags(6);
    // A QSet keeps no order of its own, so with two breaks the stored bytes also depend on the
    // order in which the writer puts them.
    report->setPageBreaks({9, 3});
    for (const QVReportRef &stored : {QVReportRef(report), QVReportRef(list<QVMultiChannelListReport>())})
        expectReportRoundTrips(stored);
    // copy() returns the base type; the cast fails if the copy is not a light list.
    const auto copied = std::dynamic_pointer_cast<QVLightListReport>(report->copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->pageBreaks(), (QSet<qint64>{3, 9}));
    EXPECT_EQ(copied->requiredString(), "Pipe");

    // Absent children read as the stated defaults.
    const ZQXMLObjectPtr bare = ZQXMLObject::rootWithString(
        "<qvreport><class>QVLightListReport</class><page_breaks><i>4</i><x>7</x><i>oops</i></page_breaks></qvreport>");
    ASSERT_TRUE(bare);
    const auto read = std::dynamic_pointer_cast<QVLightListReport>(QVReport::reportWithXMLObject(*bare));
    ASSERT_TRUE(read);
    // isNull() is used because comparing with "" would not tell an absent key from an empty one.
    EXPECT_TRUE(read->keyOne().isNull());
    EXPECT_EQ(read->requiredKey(), "hang");
    EXPECT_EQ(read->requiredString(), "");
    EXPECT_FALSE(read->showDivisions());
    // An "i" child that is not a number reads as 0, and a child with another name is skipped, so
    // 4, "oops" and the 7 under "x" give {4, 0}.
    EXPECT_EQ(read->pageBreaks(), (QSet<qint64>{4, 0}));
    // The comparison starts from the report's own output, since the text above holds an "x" child
    // and an "oops" that do not survive reading.
    const QByteArray once = read->xmlData();
    const ZQXMLObjectPtr reread = ZQXMLObject::rootWithData(once);
    ASSERT_TRUE(reread);
    EXPECT_EQ(QVReport::reportWithXMLObject(*reread)->xmlData(), once) << "absent keys stay absent";
    read->setDocument(document.get());
    read->reloadReport();
    EXPECT_TRUE(read->rows().isEmpty()) << "no key one, no columns: nothing listed, no failure";
}

TEST_F(QVLightListReportTest, ChannelRowsShowEachChannelsOwnPatch)
{
    const QVKeyEntryPtr mover = key->entryWithKeyID("MOVER");
    // Four channels in the profile give this device four rows in the hookup; with the dimmer's
    // single row that makes five.
    mover->setDeviceInfo(profileOf({"intensity", "mpan", "mtilt", "iris_per"}));
    auto report = list<QVMultiChannelListReport>({"chan", "dim", "num"});
    report->setKeyOne("chan");
    report->setShowDivisions(false);
    report->setHeadingEveryDivision(false);
    auto dimmer = unit(nullptr, "1");
    dimmer->setInfo("5", "chan");
    dimmer->setInfo("40", "dim");
    auto device = unit(nullptr, "2", "MOVER");
    device->setInfo("12", "chan");
    device->setInfo("1", "dim");
    report->reloadReport();
    ASSERT_EQ(report->rows().size(), 5);
    // Reads the report's rows at each call, so it stays valid after a reload.
    const auto row = [&](qint64 i) { return std::dynamic_pointer_cast<QVMultiChannelReportRow>(report->rows().at(i)); };
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->channel(), "5");
    EXPECT_EQ(row(0)->index(), 0);
    EXPECT_EQ(report->stringValueForColumnIdentifier("dim", 0), "40");
    for (qint64 i = 1; i < 5; ++i) {
        ASSERT_TRUE(row(i));
        EXPECT_EQ(row(i)->index(), i - 1);
        // The device starts at 1 and its channels follow on. Row 1 is its first channel, so the
        // patch equals the row number: row 3 has index 2 and shows 1 + 2 = 3.
        EXPECT_EQ(report->stringValueForColumnIdentifier("dim", i), QString::number(i));
        EXPECT_EQ(report->stringValueForColumnIdentifier("chan", i),
                  device->channelStringForExtendedChannel(row(i)->channel(), qint32(i - 1)));
        EXPECT_TRUE(report->shouldAddRowToText(i)) << "an undivided hookup exports its channel rows";
    }

    // Editing "num" on any channel row changes the device; as a sort key it moves all its rows.
    report->setKeyOne("num");
    report->setKeyTwo("chan");
    report->reloadReport();
    EXPECT_EQ(row(0)->light(), dimmer);
    // Row 3 is one of the device's four channel rows. They share one instrument, so the number
    // changes on all of them, and "0" moves them ahead of the dimmer's "1".
    report->tableViewSetObjectValue("0", "num", 3);
    EXPECT_EQ(device->infoForKey("num"), "0");
    report->reloadReport();
    QStringList nums;
    for (qint64 i = 0; i < 5; ++i)
        nums << report->stringValueForColumnIdentifier("num", i);
    EXPECT_EQ(nums, (QStringList{"0", "0", "0", "0", "1"}));
}

TEST_F(QVLightListReportTest, ChannelDivisionsIndexesAndSubtotals)
{
    addType("ers", "W", {{"watts", "750"}});
    auto report = list<QVMultiChannelListReport>({"chan", "num"});
    report->setKeyOne("chan");
    report->setKeyTwo("num");
    report->setHeadingEveryDivision(false);
    report->setShowDivisionFooter(true);
    unit(nullptr, "1", "W")->setInfo("12", "chan");
    unit(nullptr, "2", "W")->setInfo("12.1", "chan");
    // One instrument on two channels gives two rows, both in the division of the whole number 13.
    unit(nullptr, "3", "W")->setInfo("13;13.5", "chan");
    // A unit without a channel is listed under the heading "0", while its own channel cell stays
    // empty.
    unit(nullptr, "4", "W");
    report->reloadReport();
    // The device on 13 and 13.5 counts once in division 13.
    EXPECT_EQ(cells(*report), (QStringList{"0|", "|4", "|Watts: 750", "12|", "12|1", "12.1|2", "|Watts: 1500", "13|",
                                           "13|3", "13.5|3", "|Watts: 750"}));

    // With ignore empty, a skipped empty channel leaves the later rows their own place.
    auto gap = unit(nullptr, "5", "W");
    // The second of the three channels is empty and is left out. Channel 21 still has to show 9,
    // the third dimmer, and not 8, which belongs to the gap.
    gap->setInfo("20;;21", "chan");
    gap->setInfo("7;8;9", "dim");
    report->setIgnoreEmpty(true);
    report->setShowDivisions(false);
    report->setColumns({QVReportColumn::columnWithKey("chan"), QVReportColumn::columnWithKey("dim")});
    report->reloadReport();
    QStringList rows = cells(*report);
    ASSERT_GE(rows.size(), 2);
    // The earlier units have channels up to 13.5 and sort first, so the new unit's rows are the
    // last two.
    EXPECT_EQ(rows.mid(rows.size() - 2), (QStringList{"20|7", "21|9"}));
}

TEST_F(QVLightListReportTest, ChosenColumnsAreAddedAtTheSelectedColumnWithUndo)
{
    auto report = list<QVLightListReport>();
    PageTable table;
    table.column = 1;
    report->setTable(&table);
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    const QStringList titles = document->databaseManager()->reportKeyTitles();
    const qsizetype channel = titles.indexOf(document->databaseManager()->titleForReportColumnKey("chan", true));
    // A missing title would give -1, which the scripted chooser takes as a cancel, so the test
    // stops here instead.
    ASSERT_GE(channel, 0);
    // The answer is queued before addColumn() asks for it.
    dialogs.answerItemChooser(int(channel));
    report->addColumn();
    ASSERT_EQ(dialogs.itemChoosers().size(), 1);
    EXPECT_EQ(dialogs.itemChoosers().first().message, "Choose Column To Add:");
    EXPECT_EQ(dialogs.itemChoosers().first().items, titles);
    const auto identifiers = [&] {
        QStringList keys;
        for (const auto &column : report->columns())
            keys << column->identifier();
        return keys;
    };
    // The new column goes in at the selected index 1 and pushes "num" and "name" to the right.
    EXPECT_EQ(identifiers(), (QStringList{"hang", "chan", "num", "name"}));
    RunLoop::runUntilIdle();
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(identifiers(), (QStringList{"hang", "num", "name"}));
    ASSERT_TRUE(undo()->redo());
    EXPECT_EQ(identifiers(), (QStringList{"hang", "chan", "num", "name"}));

    // Cancelling adds nothing; deleting takes the selected column.
    dialogs.answerItemChooser(-1);
    report->addColumn();
    EXPECT_EQ(report->columns().size(), 4);
    // Column 0 is "hang", so that is the one deleteColumn() takes out.
    table.column = 0;
    report->deleteColumn();
    EXPECT_EQ(identifiers(), (QStringList{"chan", "num", "name"}));
    // A null column is ignored, even with a valid index.
    report->deleteReportColumn(nullptr, 0);
    EXPECT_EQ(report->columns().size(), 3);
    // The shared dialogs point to a local object, so they are reset before it goes out of scope.
    Dialogs::setShared(nullptr);
    report->setTable(nullptr);
}
