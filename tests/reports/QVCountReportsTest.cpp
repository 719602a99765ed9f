// Guards the count reports built from a plot: values counted by their text before "|" in plain
// text order, the counting filter (ignore string with its "*" prefix rule, empty values, fixtures
// only, hidden layers, groups), frame increments, the heading row and the export's header line,
// the construction defaults of every way in, both stored forms byte for byte; the equipment
// count in key order with stock, balance, count per fixture, cell edits with undo and the key
// reordered by a row drag; the unused numbers; and the colour count's sheets and full names.
#include "../instruments/InstrumentFixture.h"
#include "../foundation/QtPrinters.h"
#include "../shapes/ShapeFileSupport.h"
#include "ReportCells.h"
#include "ReportRoundTrip.h"

#include "database/QVPropertyListLibrary.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVColorEntry.h"
#include "libraries/QVColorLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/TableDataSourceModel.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeFactory.h"
#include "reports/QVColorCountReport.h"
#include "reports/QVLightCountReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVSymbolCountReport.h"
#include "reports/QVUnusedCountReport.h"

#include <QMimeData>

namespace
{

// Stands in for the table view so that a report can be attached without any interface. Sizes are
// zero and column moves do nothing; what a test reads back is how often the report asked for a
// reload.
class CountTable : public QVReportTable
{
public:
    int reloads = 0;
    double heightPerPage() const override { return 0; }
    double intercellSpacingHeight() const override { return 0; }
    void moveColumn(qint64, qint64) override {}
    void reloadData() override { ++reloads; }
};

// The document, key and layer come from InstrumentFixture. GoogleTest builds a new fixture object
// for each test, so types and lights added in one test don't reach the next, but loops inside a
// test must clear the layer themselves.
class QVCountReportsTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        registerReportClasses();
    }

    // Makes a default report and ties it to the document. It doesn't count anything yet: rows
    // appear only after the caller sets its options and calls reloadReport(). Giving it the
    // document also enters it in the document's report list, which the plot format test relies on.
    template <class Kind> std::shared_ptr<Kind> count(const QString &countKey = QString())
    {
        auto report = Kind::defaultReport();
        // Null, not empty, means "keep the kind's own key", so the equipment count stays on "id"
        // and the colour count on "color". An empty but non-null string would overwrite them.
        if (!countKey.isNull())
            report->setKey(countKey);
        report->setDocument(document.get());
        return report;
    }

    // Instruments of the type, each carrying the value under the key.
    void lightsWith(const char *keyID, const QString &infoKey, const QStringList &values)
    {
        // One light per list item, repeats and empty strings included, so {"R02", "R02"} gives two
        // lights and a quantity of 2.
        for (const QString &value : values)
            newLight(keyID)->setInfo(value, infoKey);
    }

    // Each row comes back as its cells joined with "|", so "2|R02" is quantity 2 of R02. An empty
    // cell still leaves its separator, as in "2|", and a "|" inside a value looks the same as a
    // cell boundary.
    static QStringList cells(const QVReport &report) { return reportCells(report); }
};

} // namespace

TEST_F(QVCountReportsTest, CountsEachValueOnceInPlainTextOrder)
{
    struct Case {
        QStringList values;
        QStringList rows;
    };
    // The order compares characters, not numbers or letters regardless of case: "10" comes before
    // "9" because "1" is lower than "9", and "Blue" before "amber" because capitals precede small
    // letters.
    const Case cases[] = {
        {{"R02", "R02", "R33"}, {"2|R02", "1|R33"}},
        {{"9", "10"}, {"1|10", "1|9"}},
        {{"amber", "Blue"}, {"1|Blue", "1|amber"}},
        // Counted by the text before "|", shown as first met.
        {{"A|x", "A|y"}, {"2|A|x"}},
    };
    for (const Case &c : cases) {
        // Walks a copy of the list, since removeObject changes the layer's own list during the
        // loop. Without the clearing, lights from the previous case would be added to this one's
        // counts.
        for (const auto &shape : QVShapeList(layer()->objects()))
            layer()->removeObject(shape);
        lightsWith("S26", "use", c.values);
        auto report = count<QVLightCountReport>("use");
        report->reloadReport();
        EXPECT_EQ(cells(*report), c.rows) << c.values.join(',').toStdString();
        // The quantity is worked out from the plot, so its cell must not be open to typing.
        EXPECT_FALSE(report->shouldEditTableColumn("qty", 0));
    }
}

TEST_F(QVCountReportsTest, TheFilterIgnoresByValueOrPrefixAndCountsEmptyOnlyWhenAsked)
{
    struct Case {
        const char *ignore;
        bool countEmpty;
        QStringList rows;
    };
    // "R*" drops R, R02 and R33 and leaves L201, while "R" drops only the exact value. A lone "*"
    // has no prefix and drops nothing. "r*" also drops nothing because case matters; that case
    // turns on empty values too, and its two blank lights sort first as "2|".
    const Case cases[] = {
        {"", false, {"1|L201", "1|R", "2|R02", "1|R33"}},
        {"R*", false, {"1|L201"}},
        {"R", false, {"1|L201", "2|R02", "1|R33"}},
        {"*", false, {"1|L201", "1|R", "2|R02", "1|R33"}},
        {"r*", true, {"2|", "1|L201", "1|R", "2|R02", "1|R33"}},
    };
    lightsWith("S26", "color", {"R02", "R", "", "R33", "L201", "R02", ""});
    for (const Case &c : cases) {
        auto report = count<QVLightCountReport>("color");
        report->setIgnoreString(QLatin1String(c.ignore));
        report->setCountEmpty(c.countEmpty);
        report->reloadReport();
        EXPECT_EQ(cells(*report), c.rows) << c.ignore;
    }
    // A field no instrument has is never counted, not even as empty.
    auto report = count<QVLightCountReport>("no_such_field");
    report->setCountEmpty(true);
    report->reloadReport();
    EXPECT_TRUE(report->rows().isEmpty());
    // Null and empty are different here: counting of empty values is on, yet a null string is
    // refused, while the "2|" row above shows that empty values are counted.
    EXPECT_FALSE(report->shouldCountString(QString()));
}

TEST_F(QVCountReportsTest, OnlyShownLayersFixturesAndGroupMembersAreCounted)
{
    addType("focus", "FP", {});
    addType("strip", "STRIP3", {{"lpc", "1-1-1"}, {"frame", "6.25"}});
    // A focus point has a purpose but no colour or position field.
    for (const char *type : {"S26", "FP", "STRIP3"})
        newLight(type)->setInfo("R02", "use");
    // Carries the same purpose as the others, so if hidden layers were counted the totals below
    // would be 4 and 5 instead of 3 and 4.
    lightOnHiddenLayer()->setInfo("R02", "use");
    auto grouped = newLight("S26");
    grouped->setInfo("R02", "use");
    // The colour is set before grouping because the loop below sees only the layer's direct
    // objects. There the group is not a QVLight, the cast fails, and its member would be left
    // without a colour.
    grouped->setInfo("R02", "color");
    // The light leaves the layer before the group that holds it goes in; otherwise it would be
    // there twice, by itself and as a member.
    layer()->removeObject(grouped);
    layer()->addObject(QVGroup::groupWithArray({grouped}, layer()));
    for (const auto &shape : layer()->objects())
        if (auto *light = dynamic_cast<QVLight *>(shape.get()); light && light->hasKey("color"))
            light->setInfo("R02", "color");

    auto fixtures = count<QVLightCountReport>("use");
    fixtures->reloadReport();
    // The three are the single S26, the strip and the S26 inside the group. Turning fixturesOnly
    // off adds just the focus point, which makes 4; the light on the hidden layer stays out both
    // times.
    EXPECT_EQ(cells(*fixtures), QStringList{"3|R02"}) << "no focus point, no hidden layer";
    fixtures->setFixturesOnly(false);
    fixtures->reloadReport();
    EXPECT_EQ(cells(*fixtures), QStringList{"4|R02"});

    // A strip of three cells needs three frames.
    auto frames = count<QVLightCountReport>("color+frame");
    frames->reloadReport();
    // One frame each for the single and the grouped S26 plus three for the strip gives 5. A
    // combined key joins its two values with " / ".
    EXPECT_EQ(cells(*frames), QStringList{"5|R02 / 6.25"});
}

TEST_F(QVCountReportsTest, AHeadingRowTakesThePlaceOfTheExportHeaderLine)
{
    lightsWith("S26", "use", {"wash", "key"});
    auto report = count<QVLightCountReport>("use");
    report->setAddHeadings(true);
    // With this setting on, the export would normally write a header line. That makes the
    // shouldAddHeaderRow() check below meaningful: it is false only because the heading row
    // already supplies the titles, and turns true once the heading row is off.
    UserDefaults::standard().setBool(true, QVReport::ExportReportHeadersDefault);
    report->reloadReport();
    const QString title = report->headerStringForColumnKey("item");
    EXPECT_EQ(cells(*report), (QStringList{"Qty|" + title, "1|key", "1|wash"}));
    EXPECT_FALSE(report->shouldAddHeaderRow());
    // The last row index is included, and the heading row is row 0, so the titles appear once in
    // the text and not a second time as a header line.
    const QString text = report->delimitedStringForRow(0, report->rows().size() - 1, "\t");
    EXPECT_EQ(text, "Qty\t" + title + "\n1\tkey\n1\twash\n");
    report->setAddHeadings(false);
    EXPECT_TRUE(report->shouldAddHeaderRow());

    // Without a key nothing is counted; the heading row still stands.
    auto unset = count<QVLightCountReport>();
    unset->setAddHeadings(true);
    unset->reloadReport();
    EXPECT_EQ(unset->rows().size(), 1);
}

TEST_F(QVCountReportsTest, EachWayInStartsFromItsOwnDefaults)
{
    // A new report counts fixtures only and has no key, whereas one read from XML or from an
    // archive takes an absent flag as off. Changing a default here must therefore not change how
    // stored reports are read.
    auto fresh = QVLightCountReport::defaultReport();
    EXPECT_TRUE(fresh->fixturesOnly());
    EXPECT_TRUE(fresh->key().isNull());
    EXPECT_EQ(fresh->ignoreString(), "");
    EXPECT_FALSE(fresh->countEmpty() || fresh->addHeadings());

    // The flag is deliberately spelled "yes": only "y" switches it on. The other flags and the
    // ignore string are left out to show what reading falls back to; the ignore string stays null
    // here, while the archive below gives "".
    const ZQXMLObjectPtr bare = ZQXMLObject::rootWithString(
        "<qvreport><class>QVLightCountReport</class><key>use</key><count_empty>yes</count_empty></qvreport>");
    ASSERT_TRUE(bare);
    const auto read = std::dynamic_pointer_cast<QVLightCountReport>(QVReport::reportWithXMLObject(*bare));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->key(), "use");
    EXPECT_TRUE(read->ignoreString().isNull());
    EXPECT_FALSE(read->countEmpty() || read->fixturesOnly() || read->addHeadings()) << "only \"y\" is on";

    // An archive without the flags reads them as off, and without an ignore string as "".
    const KeyedUnarchiver::Result archived = KeyedUnarchiver::unarchivedObject(
        archivedStandIn({{"key", QStringLiteral("use")}}, QVLightCountReport::ClassName), QVReport::archiveClasses());
    ASSERT_TRUE(archived.ok()) << archived.error.toStdString();
    const auto decoded = archivableCast<QVLightCountReport>(archived.value);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->key(), "use");
    EXPECT_EQ(decoded->ignoreString(), "");
    EXPECT_FALSE(decoded->countEmpty() || decoded->fixturesOnly() || decoded->addHeadings());
    const auto symbol = QVSymbolCountReport::defaultReport();
    EXPECT_EQ(symbol->key(), "id");
    EXPECT_FALSE(symbol->fixturesOnly());
    // This report was never given a document, so it has no key to list and shows no rows.
    EXPECT_EQ(cells(*symbol), QStringList());
    const auto unused = QVUnusedCountReport::defaultReport();
    EXPECT_EQ(unused->columns().size(), 1);
    EXPECT_TRUE(unused->key().isNull());
    EXPECT_EQ(QVColorCountReport::defaultReport()->key(), "color");
    // There is no key element in this text, so the "color" checked below has to come from the
    // report class itself.
    const ZQXMLObjectPtr colour = ZQXMLObject::rootWithString("<qvreport><class>QVColorCountReport</class></qvreport>");
    ASSERT_TRUE(colour);
    const auto readColour = std::dynamic_pointer_cast<QVColorCountReport>(QVReport::reportWithXMLObject(*colour));
    ASSERT_TRUE(readColour);
    EXPECT_EQ(readColour->key(), "color");
}

TEST_F(QVCountReportsTest, AllFourKindsRoundTripThroughBothFormsByteForByte)
{
    auto light = count<QVLightCountReport>("use");
    // These options are moved away from their defaults, so a field dropped while writing or
    // reading changes the result instead of being hidden by a matching default.
    light->setIgnoreString("R*");
    light->setCountEmpty(true);
    light->setAddHeadings(true);
    auto colour = count<QVColorCountReport>("color+frame");
    colour->setSheetsColumn(true);
    auto unused = count<QVUnusedCountReport>("chan");
    for (const QVReportRef &stored :
         {QVReportRef(light), QVReportRef(count<QVSymbolCountReport>()), QVReportRef(unused), QVReportRef(colour),
          QVReportRef(count<QVLightCountReport>())}) {
        QByteArray archived;
        expectReportRoundTrips(stored, &archived);
        ASSERT_FALSE(archived.isEmpty());
        // A cut archive fails cleanly, whatever the cut.
        for (qsizetype keep = 0; keep < archived.size(); keep += 7)
            EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(archived.left(keep), QVReport::archiveClasses()).ok());
    }
    const auto copied = std::dynamic_pointer_cast<QVLightCountReport>(light->copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->ignoreString(), "R*");
    // fixturesOnly was not set above; it is on from defaultReport(), so this also shows that the
    // copy keeps a value left at its default.
    EXPECT_TRUE(copied->countEmpty() && copied->addHeadings() && copied->fixturesOnly());

    // A cut <qvreport> either fails to parse or reads as a report that writes itself back the same.
    const QByteArray whole = light->xmlData();
    zqSetSystemLogSink([](const QString &) {});
    for (qsizetype keep = 0; keep < whole.size(); keep += 11) {
        const ZQXMLObjectPtr cut = ZQXMLObject::rootWithData(whole.left(keep));
        if (!cut)
            continue;
        if (const QVReportRef read = QVReport::reportWithXMLObject(*cut)) {
            // The comparison is with the report's own first output, not with the whole text,
            // because a cut may have lost fields. What must hold is that writing, reading and
            // writing again changes nothing more.
            const QByteArray once = read->xmlData();
            const ZQXMLObjectPtr again = ZQXMLObject::rootWithData(once);
            ASSERT_TRUE(again) << keep;
            EXPECT_EQ(QVReport::reportWithXMLObject(*again)->xmlData(), once) << keep;
        }
    }

    // A key stored as something else than text is a failed read, not a guess.
    const KeyedUnarchiver::Result wrong = KeyedUnarchiver::unarchivedObject(
        archivedStandIn({{"key", QVariantList{1, 2}}}, QVLightCountReport::ClassName), QVReport::archiveClasses());
    EXPECT_FALSE(wrong.ok());
}

TEST_F(QVCountReportsTest, AllFourKindsRoundTripThroughBothPlotFormats)
{
    // A whole plot holds lights and layers besides the reports, so their classes are registered
    // before any plot is written or read back.
    QVShapeFactory::registerShapeClasses();
    QVLayerManager::registerArchiveClasses();
    lightsWith("S26", "color", {"R02", "L201"});
    auto light = count<QVLightCountReport>("color");
    light->setAddHeadings(true);
    auto colour = count<QVColorCountReport>("color+frame");
    colour->setFullColorNameColumn(true);
    // A report given the document enters its list.
    count<QVSymbolCountReport>();
    count<QVUnusedCountReport>("chan");
    for (const QString &type : {QVDocumentController::xmlTypeName(), QVDocumentController::plotTypeName()}) {
        QVDocumentError error;
        const std::optional<QByteArray> written = document->dataOfType(type, &error);
        ASSERT_TRUE(written) << type.toStdString();
        QVDocument read;
        ASSERT_TRUE(read.readFromData(*written, type, &error)) << type.toStdString();
        QStringList kinds;
        for (const QVReportRef &report : read.reports()->reports())
            kinds << report->reportClassName();
        // The order is the one in which the reports were given the document above, so this checks
        // both that each kind survives and that the list keeps its order.
        EXPECT_EQ(kinds, (QStringList{"QVLightCountReport", "QVColorCountReport", "QVSymbolCountReport",
                                      "QVUnusedCountReport"}))
            << type.toStdString();
        const std::optional<QByteArray> again = read.dataOfType(type, &error);
        ASSERT_TRUE(again);
        if (type != QVDocumentController::xmlTypeName()) {
            EXPECT_EQ(*again, *written);
            continue;
        }
        // The XML plot: the <reports> element, byte for byte.
        const auto reportsText = [](const QByteArray &plot) {
            const qsizetype from = plot.indexOf("<reports>");
            const qsizetype to = plot.indexOf("</reports>");
            return from >= 0 && to > from ? QString::fromUtf8(plot.mid(from, to - from)) : QString();
        };
        EXPECT_FALSE(reportsText(*written).isEmpty());
        EXPECT_EQ(reportsText(*again), reportsText(*written));
    }
}

// ---- Equipment count ----

TEST_F(QVCountReportsTest, TheEquipmentCountFollowsTheKeyWithStockAndBalance)
{
    // Clears the types the fixture put in the key, so that the rows, and their numbers, depend
    // only on the types added here.
    key->setEntries({});
    addType("ers", "A", {{"name", "Alpha"}});
    addType("ers", "B", {{"name", "Beta"}, {"have", "4"}});
    addType("ers", "C", {{"name", "Gamma"}, {"have", "2.5"}});
    lightsWith("A", "use", {"x", "y"});
    lightsWith("C", "use", {"z"});
    auto report = count<QVSymbolCountReport>();
    report->reloadReport();
    // The cells are quantity, name, stock and balance, where balance is stock less quantity: 2.5 -
    // 1 = 1.5 for Gamma. Without a stock value Alpha counts as 0 and goes to -2, and the stock
    // cell stays blank. Beta has a row although no light uses it.
    EXPECT_EQ(cells(*report), (QStringList{"2|Alpha||-2", "0|Beta|4|4", "1|Gamma|2.5|1.5"}));
    QStringList headers;
    for (const char *column : {"qty", "balance", "keep", "no_such_field"})
        headers << report->headerStringForColumnKey(QLatin1String(column));
    EXPECT_EQ(headers, (QStringList{"Qty", "Balance", "Keep", ""}));
    EXPECT_FALSE(report->headerStringForColumnKey("item").isEmpty());

    // Ten instruments at four per fixture are two fixtures.
    key->entryWithKeyID("A")->setObject(QStringLiteral("4"), "cpf");
    // Eight more on top of the two from the start make ten. 10 / 4 is 2.5, and the part fixture is
    // not rounded up.
    lightsWith("A", "use", {"1", "2", "3", "4", "5", "6", "7", "8"});
    report->reloadReport();
    EXPECT_EQ(report->stringValueForColumnIdentifier("qty", 0), "2");
}

TEST_F(QVCountReportsTest, EditingACellChangesOnlyFieldsTheTypeHoldsAndUndoes)
{
    key->setEntries({});
    // The two types differ on purpose: the focus type has no stock field and the other has one, so
    // the same edit is refused in row 0 and taken in row 1.
    addType("focus", "A", {{"name", "Alpha"}});
    addType("ers", "B", {{"name", "Beta"}, {"have", "4"}});
    auto report = count<QVSymbolCountReport>();
    report->reloadReport();
    settle();
    report->tableViewSetObjectValue("9", "have", 0);
    EXPECT_FALSE(key->entryWithKeyID("A")->objectForKey("have")) << "A holds no stock field";
    report->tableViewSetObjectValue("6", "have", 1);
    // The "item" column writes to the type's name, not to its ID, so looking it up by "B" still
    // works afterwards.
    report->tableViewSetObjectValue("Bravo", "item", 1);
    report->tableViewSetObjectValue("x", "keep", 1);
    EXPECT_EQ(key->entryWithKeyID("B")->stringForKey("have"), "6");
    EXPECT_EQ(key->entryWithKeyID("B")->stringForKey("name"), "Bravo");
    EXPECT_TRUE(key->entryWithKeyID("B")->keepInKey());
    EXPECT_EQ(report->stringValueForColumnIdentifier("keep", 1), "x");
    // The earlier edits and the next one have to be separate undo steps. The single undo below
    // then goes back to 6, not to the 4 the type began with.
    settle();

    report->tableViewSetObjectValue("8", "have", 1);
    RunLoop::runUntilIdle();
    undo()->undo();
    EXPECT_EQ(key->entryWithKeyID("B")->stringForKey("have"), "6");
    undo()->redo();
    EXPECT_EQ(key->entryWithKeyID("B")->stringForKey("have"), "8");
}

TEST_F(QVCountReportsTest, DraggingARowReordersTheKeyAndMarksTheDocumentEdited)
{
    key->setEntries({});
    for (const char *id : {"A", "B", "C"})
        addType("ers", id, {{"name", id}});
    auto report = count<QVSymbolCountReport>();
    report->setAddHeadings(true);
    report->reloadReport();
    // Both tables have the same columns, but only the first gets the report as its data source.
    // The second exists to show that rows dragged from one table are refused by another.
    TableDataSourceModel table({"qty", "item"}, {"Qty", "Type"});
    TableDataSourceModel other({"qty", "item"}, {"Qty", "Type"});
    table.setDataSource(report.get());
    EXPECT_EQ(report->dragTypes(table), QStringList{"symbolcount_tabledrag"});
    // Row 0 is the heading, so row 3 is the third type, C. The caller owns the returned data,
    // hence the unique_ptr.
    std::unique_ptr<QMimeData> drag(report->writeRows(table, {3}));
    ASSERT_TRUE(drag);
    EXPECT_FALSE(report->validateDrop(other, drag.get(), 1)) << "only its own table takes the rows";
    EXPECT_TRUE(report->validateDrop(table, drag.get(), 1));
    // Setting up the key and the report may already have marked the document as edited. Clearing
    // that first ties the later check to the drop alone.
    document->updateChangeCount(QVDocument::ChangeCleared);
    ASSERT_FALSE(document->isDocumentEdited());

    // C dropped onto A's row goes first; the heading row stays on top.
    EXPECT_TRUE(report->acceptDrop(table, drag.get(), 1));
    QStringList order;
    for (const QVKeyEntryPtr &entry : key->entries())
        order << entry->keyID();
    EXPECT_EQ(order, (QStringList{"C", "A", "B"}));
    EXPECT_EQ(report->stringValueForColumnIdentifier("item", 0), report->headerStringForColumnKey("item"));
    EXPECT_EQ(report->stringValueForColumnIdentifier("item", 1), "C");
    EXPECT_TRUE(document->isDocumentEdited());

    // The heading row and rows past the types move nothing.
    EXPECT_FALSE(report->acceptDropOfRows({0}, 2));
    EXPECT_FALSE(report->acceptDropOfRows({9}, 2));
    // A drop past the last type puts the type last; one moved down lands before its drop row.
    const auto keyOrderAfterDrop = [&](qint64 dragged, qint64 row) {
        EXPECT_TRUE(report->acceptDropOfRows({dragged}, row));
        QStringList ids;
        for (const QVKeyEntryPtr &entry : key->entries())
            ids << entry->keyID();
        return ids;
    };
    // The rows are C, A, B at this point. Moving row 1 to the end gives A, B, C; then A dropped on
    // row 3 lands before C, giving B, A, C; then C dropped on row 2 lands before A, giving B, C,
    // A.
    EXPECT_EQ(keyOrderAfterDrop(1, 40), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(keyOrderAfterDrop(1, 3), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(keyOrderAfterDrop(3, 2), (QStringList{"B", "C", "A"}));

    // Data from elsewhere or without rows is refused.
    QMimeData foreign;
    // The format name is the right one and only the content is wrong, so the report has to check
    // what the data holds and not just its type.
    foreign.setData("symbolcount_tabledrag", "garbage");
    EXPECT_FALSE(report->acceptDrop(table, &foreign, 1));
}

TEST_F(QVCountReportsTest, TheEquipmentCountReloadsWhenTheKeyChanges)
{
    auto report = count<QVSymbolCountReport>();
    CountTable table;
    report->setTable(&table);
    report->reloadReport();
    // The fixture's own types stay in the key here, so the check is for one more row than before,
    // not for a fixed number.
    const qsizetype before = report->rows().size();
    addType("ers", "NEW", {});
    key->symbolsChanged();
    // The reload comes through the run loop after the key reports its change; the test does not
    // call reloadReport() again. The number of table reloads is only checked from below.
    RunLoop::runUntilIdle();
    EXPECT_EQ(report->rows().size(), before + 1);
    EXPECT_GE(table.reloads, 1);
    // The table is a local declared after the report and is destroyed first, so the report must
    // let go of its pointer before that.
    report->setTable(nullptr);
}

// ---- Unused numbers ----

TEST_F(QVCountReportsTest, UnusedNumbersAreTheGapsUpToTheHighest)
{
    struct Case {
        const char *key;
        QStringList values;
        QStringList rows;
    };
    // In the fourth case 2.5 uses channel 2 and only 3 is listed as a gap. "4A" acts differently
    // by key: under "chan" 4 is not listed, but under "num" it raises the top to 4 and 4 itself
    // still counts as unused. A key that can't be numbered, such as "use", gives one message row.
    const Case cases[] = {
        {"chan", {"1", "2", "5", "7"}, {"3", "4", "6"}},
        {"chan", {}, {}},
        // Values that are no plain whole number come first, as written; a sub-channel also uses
        // its whole channel.
        {"chan", {"1", "3.1", "4"}, {"3.1", "2"}},
        {"chan", {"1", "2.5", "4A"}, {"2.5", "4A", "3"}},
        {"use", {"1", "3"}, {"Invalid Key"}},
        {"num", {"2", "4A"}, {"4A", "1", "3", "4"}},
    };
    for (const Case &c : cases) {
        for (const auto &shape : QVShapeList(layer()->objects()))
            layer()->removeObject(shape);
        lightsWith("S26", QLatin1String(c.key), c.values);
        auto report = count<QVUnusedCountReport>(QLatin1String(c.key));
        // Headings are asked for, yet no expected list contains a heading row: this report shows
        // numbers only.
        report->setAddHeadings(true);
        report->reloadReport();
        EXPECT_EQ(cells(*report), c.rows) << c.key << " " << c.values.join(',').toStdString();
    }
    EXPECT_EQ(count<QVUnusedCountReport>("chan")->headerStringForColumnKey("item"), "Channel");

    // A number typed far beyond any rig lists the gaps only up to the limit, not a row for each.
    for (const auto &shape : QVShapeList(layer()->objects()))
        layer()->removeObject(shape);
    const int beyond = QVUnusedCountReport::HighestListedNumber + 5;
    lightsWith("S26", "num", {"1", QString::number(beyond)});
    auto report = count<QVUnusedCountReport>("num");
    report->reloadReport();
    // The far number takes one row as written, and the gaps run from 2 to HighestListedNumber,
    // which is one fewer than the limit because 1 is in use. Together that is exactly
    // HighestListedNumber rows.
    ASSERT_EQ(report->rows().size(), QVUnusedCountReport::HighestListedNumber);
    EXPECT_EQ(report->stringValueForColumnIdentifier("item", 0), QString::number(beyond));
    EXPECT_EQ(report->stringValueForColumnIdentifier("item", 1), "2");
}

// ---- Colour count ----

TEST_F(QVCountReportsTest, SheetsFollowFramesPerSheetAndMultipliers)
{
    UserDefaults::standard().setObject(QStringLiteral("x"), QVColorCountReport::MultipleColorCharacterDefault);
    // The value comes first and the frame size second: four frames of size 6.25 are cut from one
    // sheet.
    key->frames()->setProperty(QStringLiteral("4"), QStringLiteral("6.25"));
    struct Case {
        const char *color;
        const char *sheets;
    };
    // Ten lights at four per sheet need 2.5 sheets, rounded up to 3. A multiplier of 2, before or
    // after the colour, makes 20 frames and 5 sheets. "10xR02" gives the same 3 as no multiplier,
    // and an "x" with no number after it gives 0. Two colours joined by "+" are worked out one by
    // one. The quantity column stays at 10 throughout.
    const Case cases[] = {
        {"R02", "3"},
        {"2xR02", "5"},
        {"1xR02", "3"},
        {"10xR02", "3"},
        {"R02x2", "5"},
        {"R02x", "0"},
        {"G1+G2", "3+3"},
    };
    for (const Case &c : cases) {
        for (const auto &shape : QVShapeList(layer()->objects()))
            layer()->removeObject(shape);
        lightsWith("S26", "color", QStringList(10, QLatin1String(c.color)));
        auto report = count<QVColorCountReport>("color+frame");
        report->setSheetsColumn(true);
        report->reloadReport();
        EXPECT_EQ(cells(*report), QStringList(QStringLiteral("10|%1 / 6.25|%2").arg(c.color, c.sheets))) << c.color;
    }
    // A frame without frames per sheet leaves the cell empty.
    key->frames()->setProperty(QStringLiteral("0"), QStringLiteral("6.25"));
    auto report = count<QVColorCountReport>("color+frame");
    report->setSheetsColumn(true);
    report->reloadReport();
    EXPECT_EQ(report->stringValueForColumnIdentifier("sheets", 0), "");
    EXPECT_EQ(QVColorCountReport::countForColorString("3xR02", 0, 4), 0);
}

TEST_F(QVCountReportsTest, FullNamesJoinBothColoursAndKeepUnknownPartsAsWritten)
{
    UserDefaults::standard().setObject(QStringLiteral("x"), QVColorCountReport::MultipleColorCharacterDefault);
    for (const auto &[name, full] : {std::pair{"G1", "Straw"}, std::pair{"G2", "Blue"}}) {
        auto entry = QVColorEntry::colorEntry();
        entry->setName(QLatin1String(name));
        entry->setFullName(QLatin1String(full));
        key->colors()->insertEntry(entry, 0);
    }
    // No reload is needed, since the name lookup works on the item text passed in and on the key's
    // colours, not on the report's rows.
    auto report = count<QVColorCountReport>("color+frame");
    EXPECT_EQ(report->fullColorNameForItem("G1+G2 / 6.25"), "Straw + Blue");
    // The frame part after " / " is dropped, the rest is split at "+", and each half is looked up
    // after its multiplier is taken off. Z9 is unknown and stays as written because G1 was found;
    // when no part is found, as in the last check, the result is nullopt and not the text itself.
    EXPECT_EQ(report->fullColorNameForItem("G1+Z9 / 6.25"), "Straw + Z9");
    EXPECT_EQ(report->fullColorNameForItem("2xG2 / 6.25"), "Blue");
    EXPECT_EQ(report->fullColorNameForItem("G1x3"), "Straw");
    EXPECT_EQ(report->fullColorNameForItem("Z9 / 6.25"), std::nullopt);

    EXPECT_EQ(report->headerStringForColumnKey("sheets"), "Sheets");
    EXPECT_EQ(report->headerStringForColumnKey("full_cname"), "Full Color Name");
    // The optional columns are added once and removed only when there.
    report->setFullColorNameColumn(true);
    report->setFullColorNameColumn(true);
    // The sheets column was never added, so this must leave the others untouched.
    report->setSheetsColumn(false);
    QStringList keys;
    for (const QVReportColumnRef &column : report->columns())
        keys << column->identifier();
    EXPECT_EQ(keys, (QStringList{"qty", "item", "full_cname"}));
}

TEST_F(QVCountReportsTest, AFrameWithoutAColourCountsOnlyWithCountEmpty)
{
    lightsWith("S26", "color", {"", "", "R02"});
    auto report = count<QVColorCountReport>("color+frame");
    report->reloadReport();
    EXPECT_EQ(cells(*report), QStringList{"1|R02 / 6.25"});
    report->setCountEmpty(true);
    report->reloadReport();
    // The frame comes from the type, so the item text " / 6.25" is not empty even though the
    // colour is. Emptiness is judged by the part before " / ", which is why these two lights
    // appear only once empty values are counted.
    EXPECT_EQ(cells(*report), (QStringList{"2| / 6.25", "1|R02 / 6.25"}));
    EXPECT_TRUE(report->shouldConsiderStringEmpty(" / Par"));
    EXPECT_FALSE(report->shouldConsiderStringEmpty("R02 / Par"));
}
