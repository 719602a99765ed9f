// Guards the defined-value table: look-ups in both directions with their tie-breaks (and none,
// 0 or empty text past the last row), the undoable edits and the view refresh after each, the
// value-file import with everything a damaged or foreign file can do, the exports (cells that
// would split a row are quoted, titles escaped), and both persistent forms.
#include "dmx/QVDMXTable.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMasterChannel.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVColorLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The string literals join at compile time, and the closing slash lets a test append a bare file
// name.
const QString kData = QStringLiteral(ZEPHLOT_TEST_DATA "/dmx/");

// Builds a table that belongs to no channel, so nothing here can reach a colour key. Each row is
// made anew through the factory, which gives the table entries of its own that a test may edit.
QVDMXTablePtr tableOf(std::initializer_list<QVDMXTableEntry> rows)
{
    auto table = QVDMXTable::DMXTableWithOwner(nullptr);
    for (const QVDMXTableEntry &row : rows)
        table->addEntry(QVDMXTableEntry::DMXTableEntry(row.level, row.value, row.label));
    return table;
}

// Lists the values in row order, so one comparison checks both the order and the number of rows.
// QString treats a null and an empty text as equal, so tests that care about the difference ask
// isNull() themselves.
QStringList valuesOf(const QVDMXTable &table)
{
    QStringList values;
    for (const auto &entry : table.entries())
        values << entry->value;
    return values;
}

// A key with two full names. The one for R26 has angle brackets in it, so the HTML and XML exports
// have something to escape.
class FakeKey : public QVDMXColorNames
{
public:
    std::optional<QString> fullNameForColorName(const QString &name) const override
    {
        if (name == QLatin1String("R02"))
            return QStringLiteral("Bastard Amber");
        if (name == QLatin1String("R26"))
            return QStringLiteral("Light <Red>");
        // Having no full name is a normal answer: the row "Open" relies on it to show that no
        // label is made up.
        return std::nullopt;
    }
};

// Hands out the address of its own member, so it has to outlive whatever looks names up through
// it.
class FakeType : public QVDeviceInfoOwner
{
public:
    FakeKey key;
    const QVDMXColorNames *colorNamesForDevice() const override { return &key; }
};

// Notes the row of each requested refresh in order. A test can then tell that a refresh happened,
// how often, and which row it would select.
class RecordingView : public QVDMXTableView
{
public:
    QList<qsizetype> rows;
    void refreshDMXTableSelectingRow(qsizetype row) override { rows << row; }
};

// A profile whose colour and gobo channels have tables, held by an instrument type whose key
// knows two full colour names.
struct ProfileFixture {
    // Declared before the profile on purpose: members are destroyed in reverse order, so the
    // profile, which is given this object's address, goes first.
    FakeType type;
    std::shared_ptr<QVDeviceInfo> profile;

    ProfileFixture()
    {
        // R02 stands in both channels with different labels. In the colour channel its own label
        // "Straw" also differs from the key's "Bastard Amber", so a test can see which of the two
        // a method used.
        const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(
            QStringLiteral("<device><dchans>"
                           "<devicechan><os>0</os><key>color</key><dmxtable>"
                           "<dmxentry><lv>0</lv><v>Open</v></dmxentry>"
                           "<dmxentry><lv>10</lv><v>R02</v><lbl>Straw</lbl></dmxentry>"
                           "<dmxentry><lv>20</lv><v>R26</v></dmxentry></dmxtable></devicechan>"
                           "<devicechan><os>1</os><key>gobo</key><dmxtable>"
                           "<dmxentry><lv>0</lv><v>R02</v><lbl>Dots</lbl></dmxentry></dmxtable></devicechan>"
                           "</dchans></device>"));
        profile = QVDeviceInfo::deviceInfoWithXMLObject(*device);
        // Closes the chain from table to channel to profile to type, along which a colour table
        // finds the key.
        profile->setOwner(&type);
    }
    // The index follows the order of the devicechan elements in the XML above: 0 is the colour
    // channel, 1 the gobo channel.
    QVDMXTablePtr colors() const { return profile->deviceChannelAtIndex(0)->dmxTable(); }
    QVDMXTablePtr gobos() const { return profile->deviceChannelAtIndex(1)->dmxTable(); }
};

// Returns the full path, ready for an import. The file is closed when the local QFile goes out of
// scope, so the bytes are written out before a caller reads them. It makes no folders; a name with
// a subfolder needs that folder beforehand.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An ASSERT macro returns from the function without a value, which a function returning
    // QString does not allow, so this is an EXPECT.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

// The two look-ups follow different rules. valueForLevel takes the row with the smallest distance
// and gives up at a distance of 100, while indexForDefinedValueAtLevel first looks for a row equal
// to the rounded level and falls back to the nearest one.
TEST(QVDMXTableTest, LevelLookUpsFindTheExactThenTheNearestRow)
{
    struct Case {
        std::initializer_list<QVDMXTableEntry> rows;
        double level;
        std::optional<QString> value;
        // An index of 0 is also the answer for an empty table, so it does not prove that a row
        // exists.
        qsizetype index;
    };
    const Case cases[] = {
        // Distance 100 is not below 100.
        {{{0, "Open"}}, 100, std::nullopt, 0},
        {{{25, "A"}, {26, "B"}}, 25.4, "A", 0},
        // 26 = round(25.6) matches exactly, though 25.5 is nearer.
        {{{26, "A"}, {25.5, "B"}}, 25.6, "B", 0},
        // A tie goes to the earlier row.
        {{{10, "A"}, {20, "B"}}, 15, "A", 0},
        {{{10, "A"}, {20, "B"}, {20, "C"}}, 20, "B", 1},
        // Halves round away from zero.
        {{{12.5, "A"}, {13, "B"}}, 12.5, "A", 1},
        {{}, 50, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const auto table = tableOf(c.rows);
        EXPECT_EQ(table->valueForLevel(c.level), c.value) << c.level;
        EXPECT_EQ(table->indexForDefinedValueAtLevel(c.level), c.index) << c.level;
    }
    // No row stands at 48, so the nearest one answers: 50 is 2 away and 0 is 48 away. The title
    // joins value and label, the plain value leaves the label out.
    const auto wheel = tableOf({{0, "Open"}, {50, "Dots", "Breakup"}});
    EXPECT_EQ(wheel->titleForDefinedValueAtLevel(48), QStringLiteral("Dots Breakup"));
    EXPECT_EQ(wheel->valueForDefinedValueAtLevel(48), QStringLiteral("Dots"));
    // Unlike the index look-up, which answers 0 here, the title look-up says that there is no row.
    EXPECT_FALSE(tableOf({})->titleForDefinedValueAtLevel(48));
}

// Each look-up has its own way to answer for a missing row: no entry, no level, the level 0, an
// empty text or no label. The 0 of levelForDefinedValueAtIndex looks the same as a real row at
// level 0; levelForIndex tells the two apart.
TEST(QVDMXTableTest, IndexLookUpsPastTheRowsAnswerNothing)
{
    const auto table = tableOf({{0, "Open"}, {50, "Dots", "Breakup"}});
    EXPECT_EQ(table->dmxTableEntryAtIndex(1)->value, QStringLiteral("Dots"));
    EXPECT_EQ(table->levelForDefinedValueAtIndex(1), 50);
    EXPECT_EQ(table->labelForIndex(1, false), QStringLiteral("Breakup"));
    // 2 is the row count, the first index past the end. 1 << 40 has only zeros in its low 32 bits,
    // so an index cut down to 32 bits would become 0 and wrongly find the first row.
    for (const qsizetype index : {qsizetype(2), qsizetype(-1), qsizetype(1) << 40}) {
        EXPECT_FALSE(table->dmxTableEntryAtIndex(index)) << index;
        EXPECT_FALSE(table->levelForIndex(index)) << index;
        EXPECT_EQ(table->levelForDefinedValueAtIndex(index), 0) << index;
        EXPECT_EQ(table->valueForIndex(index), QString()) << index;
        EXPECT_FALSE(table->labelForIndex(index, true)) << index;
    }
}

// Duplicates are allowed in a table, so look-ups by text need a rule: the first matching row wins.
// A missing value gives -1 as its level, which cannot be mistaken for a row at 0.
TEST(QVDMXTableTest, ValuesAndLabelsFindTheirFirstRow)
{
    const auto table = tableOf({{0, "Open"}, {10, "R02", "Straw"}, {20, "R02", "Second"}, {30, "\"R26\""}});
    EXPECT_EQ(table->entryForValue("R02")->level, 10);
    EXPECT_EQ(table->entryForLabel("Second")->level, 20);
    EXPECT_FALSE(table->entryForValue("L201"));
    EXPECT_FALSE(table->entryForValue(QString()));
    // Two rows here have no label at all; a null text must not match them.
    EXPECT_FALSE(table->entryForLabel(QString()));
    EXPECT_EQ(table->levelForDefinedValue("R26", false), 30) << "quoted values answer to the bare name";
    // With true the text is compared with value and label together. That reaches the second R02 at
    // 20, where a search by value alone stops at 10.
    EXPECT_EQ(table->levelForDefinedValue("R02 Second", true), 20);
    EXPECT_EQ(table->levelForDefinedValue("L201", false), -1);
    EXPECT_EQ(QVDMXTableEntry(1, "R02", QString("Pink")).titleForMenu(), QStringLiteral("R02 Pink"));
    // Without a label the title is the bare value, with no space after it.
    EXPECT_EQ(QVDMXTableEntry(1, "R02").titleForMenu(), QStringLiteral("R02"));
}

// The flag on labelForIndex and arrayOfDefinedValues chooses the source of the label: true takes
// the full name from the key, false the label stored in the row. For R02 that means "Bastard
// Amber" or "Straw".
TEST(QVDMXTableTest, ColourNamesComeFromTheTypesKey)
{
    ProfileFixture fixture;
    const auto colors = fixture.colors();
    EXPECT_EQ(colors->qvkey(), &fixture.type.key);
    EXPECT_EQ(colors->fullColorNameForName("R02"), QStringLiteral("Bastard Amber"));
    EXPECT_EQ(colors->labelForIndex(1, true), QStringLiteral("Bastard Amber"));
    EXPECT_EQ(colors->labelForIndex(0, true), std::nullopt) << "no full name and no label";
    EXPECT_EQ(colors->labelForIndex(1, false), QStringLiteral("Straw"));
    EXPECT_EQ(colors->arrayOfDefinedValues(true),
              (QStringList{"Open", "R02 Bastard Amber", "R26 Light <Red>"}));
    EXPECT_EQ(colors->arrayOfDefinedValues(), (QStringList{"Open", "R02 Straw", "R26"}));

    // A copy belongs to no channel, so it knows no key.
    const auto copy = colors->copy();
    EXPECT_FALSE(copy->owner());
    EXPECT_FALSE(copy->fullColorNameForName("R02"));
    // Equality looks at the rows and not at the owner: one table belongs to a channel and the
    // other to none.
    EXPECT_TRUE(copy->isEqualToTable(*colors));
    // Edits the entry in place. Had the copy shared its entries, the change would show up in the
    // first table too.
    copy->entries().first()->value = QStringLiteral("Changed");
    EXPECT_EQ(colors->entries().first()->value, QStringLiteral("Open")) << "entries are copied too";
}

// A table points back to its channel, so copying a channel must also copy the table and aim the
// new back pointer at the new channel. A shared table could name only one of the two as its owner.
TEST(QVDMXTableTest, ACopiedChannelOwnsACopyOfItsTable)
{
    ProfileFixture fixture;
    // Has to be a reference, since the owner is compared with the address of this very channel.
    const QVDeviceChannel &original = *fixture.profile->deviceChannelAtIndex(0);
    QVDeviceChannel copied = original;
    EXPECT_EQ(copied.dmxTable()->owner(), &copied);
    EXPECT_NE(copied.dmxTable(), original.dmxTable());
    EXPECT_EQ(original.dmxTable()->owner(), &original);
    // The copy belongs to no list until one takes it; then it reaches the key's names.
    EXPECT_FALSE(copied.dmxTable()->fullColorNameForName("R02"));
    const QVDeviceChannelPtr listed = original.copy();
    fixture.profile->deviceChannels()->addDeviceChannel(listed, 2, nullptr);
    EXPECT_EQ(listed->dmxTable()->owner(), listed.get());
    EXPECT_EQ(listed->dmxTable()->fullColorNameForName("R02"), QStringLiteral("Bastard Amber"));

    // Holds the table beyond the life of its channel, to see what becomes of the back pointer.
    QVDMXTablePtr kept;
    {
        QVDeviceChannel gone = original;
        kept = gone.dmxTable();
    }
    EXPECT_FALSE(kept->owner()) << "a table outliving its channel does not point back to it";
}

// A typed level is a percentage unless a prefix says otherwise, and the result is kept within 0 to
// 100. Each case starts from 42, so the undo has a level to return to that none of the texts
// produces.
TEST(QVDMXTableTest, LevelTextsSetTheLevelUndoably)
{
    struct Case {
        const char *text;
        float level;
    };
    // H80 is hexadecimal 128, and 128 / 255 * 100 = 50.196. d255 is 255 of 255, so 100. 120 is cut
    // to 100, -4 is raised to 0, and text that is no number gives 0.
    const Case cases[] = {{"H80", 50.196f}, {"d255", 100},   {"120", 100},
                          {"abc", 0},       {"33.5", 33.5f}, {"-4", 0}};
    for (const Case &c : cases) {
        UndoManager undo;
        RecordingView view;
        const auto table = tableOf({{0, "Open"}, {42, "Dots"}});
        table->setTableview(&view);
        const QVDMXTableEntryPtr dots = table->entries().at(1);
        table->setLevel(QString::fromLatin1(c.text), dots, &undo);
        EXPECT_NEAR(dots->level, c.level, 1e-3) << c.text;
        ASSERT_FALSE(view.rows.isEmpty());
        // Edits made in the same turn of the run loop are undone together. Letting the loop run
        // dry ends the turn, so that the undo works on a finished step.
        RunLoop::runUntilIdle();
        undo.undo();
        EXPECT_EQ(dots->level, 42) << c.text;
    }
}

TEST(QVDMXTableTest, KeepSortedReordersAfterALevelEdit)
{
    const auto table = tableOf({{0, "Open"}, {10, "A"}, {20, "B"}});
    RecordingView view;
    table->setTableview(&view);
    // The setting is static and so shared by the tables of the whole process; it is switched off
    // again right after the edit to leave the other tests unaffected.
    QVDMXTable::setShouldKeepSorted(true);
    // Open goes from 0 to 15 and so moves between A at 10 and B at 20. Passing no undo manager is
    // allowed.
    table->setLevel("15", table->entries().at(0), nullptr);
    QVDMXTable::setShouldKeepSorted(false);
    EXPECT_EQ(valuesOf(*table), (QStringList{"A", "Open", "B"}));
    // The list must hold exactly one row, so setting the level and sorting may cause only a single
    // refresh.
    EXPECT_EQ(view.rows, QList<qsizetype>{1}) << "the row of the new level is selected";
}

// Walks one table through adding, deleting and editing. runUntilIdle between the stages keeps each
// stage a separate undo step.
TEST(QVDMXTableTest, AddAndDeleteUndoAndRedo)
{
    UndoManager undo;
    RecordingView view;
    const auto table = tableOf({{0, "Open"}, {10, "A"}});
    table->setTableview(&view);

    table->addNewDMXTableEntryWithUndo(&undo);
    ASSERT_EQ(table->count(), 3);
    EXPECT_EQ(table->entries().last()->level, 0);
    EXPECT_FALSE(table->entries().last()->value.isNull()) << "a new entry holds the empty text";
    // The new row is appended and selected, whatever its level: it has level 0 but stands after A
    // at 10.
    EXPECT_EQ(view.rows.last(), 2);
    RunLoop::runUntilIdle();
    undo.undo();
    EXPECT_EQ(valuesOf(*table), (QStringList{"Open", "A"}));

    // Kept to compare pointers later: undoing a delete must bring back this very entry, since
    // other undo steps may refer to it.
    const QVDMXTableEntryPtr open = table->entries().first();
    table->deleteDMXTableEntryAtIndex(0, &undo);
    EXPECT_EQ(valuesOf(*table), QStringList{"A"});
    // The row that moves up into the gap is selected.
    EXPECT_EQ(view.rows.last(), 0);
    table->deleteDMXTableEntryAtIndex(5, &undo);
    EXPECT_EQ(table->count(), 1) << "an index past the rows deletes nothing";
    RunLoop::runUntilIdle();
    undo.undo();
    EXPECT_EQ(table->entries().first(), open) << "the same entry comes back";
    RunLoop::runUntilIdle();
    undo.redo();
    EXPECT_EQ(valuesOf(*table), QStringList{"A"});

    // Value and label are changed in the same turn of the run loop, so the single undo below takes
    // back both and the title returns from "B Label" to "A".
    table->setValue("B", table->entries().first(), &undo);
    table->setLabel(QString("Label"), table->entries().first(), &undo);
    RunLoop::runUntilIdle();
    EXPECT_EQ(table->entries().first()->titleForMenu(), QStringLiteral("B Label"));
    undo.undo();
    EXPECT_EQ(table->entries().first()->titleForMenu(), QStringLiteral("A"));
}

// An undo manager can outlive a table, so its steps must not hold the table by a strong pointer.
// The weak pointer has to expire at the end of the block although two steps are still recorded.
TEST(QVDMXTableTest, UndoStepsDoNotKeepATableAlive)
{
    UndoManager undo;
    std::weak_ptr<QVDMXTable> weak;
    {
        const auto table = tableOf({{0, "Open"}});
        weak = table;
        table->setValue("Gone", table->entries().first(), &undo);
        table->deleteDMXTableEntryAtIndex(0, &undo);
    }
    EXPECT_TRUE(weak.expired());
    RunLoop::runUntilIdle();
    // The undo still runs with the table gone and has to get through without touching it.
    undo.undo();
}

// The target is a gap between rows, counted before the entry is taken out. Moving 0 to 3 therefore
// puts A in front of D, at index 2 of the result, and 4 means the end of the four rows. A source
// or target out of range changes nothing.
TEST(QVDMXTableTest, MovingAnEntry)
{
    struct Case {
        qsizetype from;
        qsizetype to;
        QStringList order;
    };
    const Case cases[] = {
        {0, 3, {"B", "C", "A", "D"}}, {3, 0, {"D", "A", "B", "C"}}, {1, 4, {"A", "C", "D", "B"}},
        {2, 2, {"A", "B", "C", "D"}}, {4, 0, {"A", "B", "C", "D"}}, {-1, 0, {"A", "B", "C", "D"}},
        {0, 5, {"A", "B", "C", "D"}},
    };
    for (const Case &c : cases) {
        const auto table = tableOf({{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}});
        table->moveEntryAtIndex(c.from, c.to);
        EXPECT_EQ(valuesOf(*table), c.order) << c.from << "→" << c.to;
    }
    // Sorts by level to 10, 20, 30, 30. A and C are both at 30, and A stays in front because it
    // was there before.
    const auto table = tableOf({{30, "A", "a"}, {10, "B"}, {30, "C"}, {20, "D"}});
    table->sortEntries();
    EXPECT_EQ(valuesOf(*table), (QStringList{"B", "D", "A", "C"})) << "equal levels keep their order";
    table->removeAllLabels();
    EXPECT_FALSE(table->entryForValue("A")->label);
}

// The ending of the name picks the reader. In a delimited file the number of fields decides about
// the label: only a row of exactly three fields gets one.
TEST(QVDMXTableTest, ValueFilesImportByTheirEnding)
{
    const auto csv = QVDMXTable::DMXTableFromFilename(kData + "scroller.csv", nullptr);
    ASSERT_TRUE(csv);
    ASSERT_EQ(csv->count(), 4) << "the heading and the row of one field are skipped";
    EXPECT_EQ(valuesOf(*csv), (QStringList{"Open", "R02", "R26", "L201, full"}));
    EXPECT_FALSE(csv->entries().at(0)->label) << "2 fields: no label";
    EXPECT_EQ(csv->entries().at(1)->label, QStringLiteral("Straw"));
    EXPECT_FALSE(csv->entries().at(2)->label) << "4 fields: level and value only";
    EXPECT_EQ(csv->entries().at(3)->label, QStringLiteral("say \"blue\""));
    EXPECT_EQ(csv->entries().at(1)->level, 12.5f);

    const auto txt = QVDMXTable::DMXTableFromFilename(kData + "gobos.txt", nullptr);
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->arrayOfDefinedValues(), (QStringList{"Open", "Dots Breakup"}));

    const auto xml = QVDMXTable::DMXTableFromFilename(kData + "wheel.dmxvalues", nullptr);
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->arrayOfDefinedValues(), (QStringList{"Open", "R02 Straw"}))
        << "the first <lbl> is the label";

    // A file that cannot be used gives no table at all rather than an empty one, so a caller can
    // tell a failure by the null pointer.
    for (const char *name : {"PLAN.CSV", "truncated.dmxvalues", "unclosed.csv", "heading-only.csv",
                             "other-root.dmxvalues", "missing.csv"})
        EXPECT_FALSE(QVDMXTable::DMXTableFromFilename(kData + name, nullptr)) << name;
    EXPECT_FALSE(QVDMXTable::DMXTableFromFilename(QString(), nullptr));
    EXPECT_FALSE(QVDMXTable::DMXTableFromFilename(kData + "gobos.txt.bak", nullptr));
}

// Checks the limits on rows, cell length and file size for both kinds of file. Going over one
// refuses the whole file; the import does not cut it short and keep the rest.
TEST(QVDMXTableTest, OversizedValueFilesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray rows = "Level,Value\n";
    // The 10000 rows have to stay above MaximumEntries; if that limit is raised, this number must
    // grow with it. The cells are short, "V9999" at the longest, so only the row count is at
    // issue.
    for (int i = 0; i < 10000; ++i)
        rows += QByteArray::number(i % 100) + ",V" + QByteArray::number(i) + '\n';
    QByteArray xmlRows = "<dmxtable>";
    for (int i = 0; i < 10000; ++i)
        xmlRows += "<dmxentry><lv>1</lv><v>x</v></dmxentry>";
    xmlRows += "</dmxtable>";
    // One character over the cell limit, in a file of a single row.
    const QByteArray longCell = "Level,Value\n1," + QByteArray(QVDMXTable::MaximumCellLength + 1, 'x') + '\n';
    const QByteArray longXMLCell = "<dmxtable><dmxentry><lv>1</lv><v>" +
                                   QByteArray(QVDMXTable::MaximumCellLength + 1, 'x') +
                                   "</v></dmxentry></dmxtable>";
    // The run of x alone has MaximumFileBytes bytes, so the heading and the rest of the row take
    // the file over the limit.
    const QByteArray huge = "Level,Value\n1," + QByteArray(QVDMXTable::MaximumFileBytes, 'x') + '\n';
    for (const auto &[name, bytes] :
         {std::pair{"rows.csv", rows}, std::pair{"rows.dmxvalues", xmlRows}, std::pair{"cell.csv", longCell},
          std::pair{"cell.dmxvalues", longXMLCell}, std::pair{"huge.csv", huge}})
        EXPECT_FALSE(QVDMXTable::DMXTableFromFilename(writeFile(dir, name, bytes), nullptr)) << name;

    // Exactly the permitted number of rows must still load, which shows that the limit is
    // inclusive. The rows are all alike, and duplicates are not merged.
    QByteArray largest = "Level,Value\n";
    for (int i = 0; i < QVDMXTable::MaximumEntries; ++i)
        largest += "1,V\n";
    const auto table = QVDMXTable::DMXTableFromFilename(writeFile(dir, "largest.csv", largest), nullptr);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->count(), QVDMXTable::MaximumEntries);
}

// An import replaces the channel's table only once the file has been read in full. After a failure
// the channel must still hold the same table object, not merely an equal one.
TEST(QVDMXTableTest, ChannelsImportAndKeepTheirTableOnFailure)
{
    ProfileFixture fixture;
    // Works on a copy of the channel, which has its own table, so the profile's table stays as it
    // was.
    QVDeviceChannel colors = *fixture.profile->deviceChannelAtIndex(0);
    const QVDMXTablePtr old = colors.dmxTable();
    EXPECT_FALSE(colors.importValuesFromFilename(kData + "heading-only.csv"));
    EXPECT_EQ(colors.dmxTable(), old);
    ASSERT_TRUE(colors.importValuesFromFilename(kData + "scroller.csv"));
    EXPECT_EQ(colors.dmxTable()->owner(), &colors);
    // The replaced table may still be held elsewhere, as it is here, so its pointer back to the
    // channel is cleared.
    EXPECT_FALSE(old->owner());
    EXPECT_FALSE(colors.dmxTable()->entryForValue("R02")->label) << "a colour channel drops the labels";

    QVDeviceChannel gobos = *fixture.profile->deviceChannelAtIndex(1);
    ASSERT_TRUE(gobos.importValuesFromFilename(kData + "gobos.txt"));
    EXPECT_EQ(gobos.dmxTable()->entryForValue("Dots")->label, QStringLiteral("Breakup"));

    // A master channel starts without a table and has none after a failed import either. Its table
    // gets no owner, in contrast to that of a device channel.
    QVMasterChannel master;
    EXPECT_FALSE(master.importValuesFromFilename(kData + "PLAN.CSV"));
    EXPECT_FALSE(master.definedValues());
    ASSERT_TRUE(master.importValuesFromFilename(kData + "wheel.dmxvalues"));
    EXPECT_EQ(master.definedValues()->count(), 2);
    EXPECT_FALSE(master.definedValues()->owner());
}

// A cell is quoted when it contains the delimiter, a quote or a line break, and quotes inside it
// are doubled. The row without a value is left out of the export.
TEST(QVDMXTableTest, DelimitedExportQuotesOnlyCellsThatNeedIt)
{
    // Headings depend on a preference in the shared defaults, so the test sets it itself instead
    // of relying on what is stored there.
    UserDefaults::standard().setBool(true, QVDMXTable::ExportHeadersPreference);
    const auto table = tableOf({{0, "Open"},
                                {12.5, "R02", "Straw"},
                                {25, "L201, full", "say \"blue\""},
                                {30, "two\nlines"},
                                {40, QString()}});
    const QString csv = table->stringWithDelimiter(",");
    EXPECT_EQ(csv, QStringLiteral(
                       "Level,Value,Label\n0,Open,\n12.5,R02,Straw\n25,\"L201, full\",\"say \"\"blue\"\"\"\n"
                       "30,\"two\nlines\",\n"));
    // Reading the export back gives the same four rows; even the line break inside "two\nlines"
    // does not split its row.
    const auto again = QVDMXTable::DMXTableFromData(csv.toUtf8(), "csv", nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(valuesOf(*again), (QStringList{"Open", "R02", "L201, full", "two\nlines"}));
    EXPECT_EQ(again->entries().at(2)->label, QStringLiteral("say \"blue\""));
    // With tabs as the delimiter the comma in "L201, full" is ordinary text and the cell stays
    // bare, while the cell with quotes still needs quoting.
    EXPECT_EQ(table->stringWithDelimiter("\t"),
              QStringLiteral(
                  "Level\tValue\tLabel\n0\tOpen\t\n12.5\tR02\tStraw\n25\tL201, full\t\"say \"\"blue\"\"\"\n"
                  "30\t\"two\nlines\"\t\n"));
    // The colour and gobo exports below also rely on the headings being off.
    UserDefaults::standard().setBool(false, QVDMXTable::ExportHeadersPreference);
    EXPECT_TRUE(table->stringWithDelimiter(",").startsWith("0,Open,\n"));

    ProfileFixture fixture;
    EXPECT_EQ(fixture.colors()->stringWithDelimiter(","),
              QStringLiteral("0,Open,\n10,R02,Bastard Amber\n20,R26,Light <Red>\n"))
        << "a colour table labels with the full colour name";
    // R02 is a colour name the key knows, but this is a gobo table, so its own label stays.
    EXPECT_EQ(fixture.gobos()->stringWithDelimiter(","), QStringLiteral("0,R02,Dots\n"));
}

// Table rows are numbered from 1 and show whole levels, cut and not rounded: 50.9 appears as 50.
// The row without a value is left out, and a row without a label keeps the space that follows its
// value.
TEST(QVDMXTableTest, HTMLExportEscapesTitleValuesAndLabels)
{
    const auto table = tableOf({{50.9f, "R02", "Straw"}, {75, "<b>", std::nullopt}, {80, QString()}});
    EXPECT_EQ(
        table->htmlStringWithTitle("Scroller <1> & 2"),
        QStringLiteral("<html>\n<head>\n<title>Scroller &lt;1&gt; &amp; 2</title>\n</head>\n<body>\n"
                       "<h3>Scroller &lt;1&gt; &amp; 2</h3>\n<table>\n<tr><td>Level</td><td>Value</td></tr>\n"
                       "<tr><td>1</td><td>50</td><td>R02 Straw</td></tr>\n"
                       "<tr><td>2</td><td>75</td><td>&lt;b&gt; </td></tr>\n"
                       "</table>\n</body>\n</html>"));

    // Adds a menu below the table. Its options carry the row number as their value, and 0 is the
    // prompt.
    UserDefaults::standard().setBool(true, QVDMXTable::ExportPopupPreference);
    const QString frame = table->htmlStringWithTitle("T");
    EXPECT_TRUE(frame.contains("</table>\n<select>\n<option value=0>Select Frame</option>\n"
                               "<option value=1> R02 Straw</option>\n<option value=2> &lt;b&gt;</option>\n"
                               "</select>\n</body>\n</html>"))
        << frame.toStdString();
    // Now the options carry the level instead, again cut to 50 for 50.9, and the prompt changes
    // from "Select Frame" to "Select Color".
    UserDefaults::standard().setBool(true, QVDMXTable::PopupUsesLevelPreference);
    const QString levels = table->htmlStringWithTitle("T");
    EXPECT_TRUE(
        levels.contains("<option value=0>Select Color</option>\n<option value=50> R02 Straw</option>\n"
                        "<option value=75> &lt;b&gt;</option>\n"))
        << levels.toStdString();

    ProfileFixture fixture;
    // The popup preferences are still set at this point, so the check looks only for the table
    // rows within the text.
    EXPECT_TRUE(fixture.colors()->htmlStringWithTitle("T").contains(
        "<tr><td>1</td><td>0</td><td>Open </td></tr>\n<tr><td>2</td><td>10</td><td>R02 Bastard "
        "Amber</td></tr>\n"
        "<tr><td>3</td><td>20</td><td>R26 Light &lt;Red&gt;</td></tr>\n"))
        << "a colour table shows full names only";
}

// An automatic label is written after the row's own label, and the reader takes the first one. So
// "Straw" survives the round trip for R02, while R26, which has no label, comes back with its full
// colour name as one.
TEST(QVDMXTableTest, XMLWritesEntriesInOrderAndReadsTheFirstLabel)
{
    ProfileFixture fixture;
    const auto colors = fixture.colors();
    const QString plain = colors->xmlObjectIncludingAutoLabels(false)->xmlString();
    EXPECT_TRUE(plain.contains("<dmxentry>\n<lv>10</lv>\n<v>R02</v>\n<lbl>Straw</lbl>\n</dmxentry>"))
        << plain.toStdString();
    EXPECT_FALSE(plain.contains("Bastard"));

    // The trailing underscore is needed because auto is a keyword.
    const ZQXMLObjectPtr auto_ = colors->xmlObjectIncludingAutoLabels(true);
    const QString withNames = auto_->xmlString();
    EXPECT_TRUE(withNames.contains("<v>R02</v>\n<lbl>Straw</lbl>\n<lbl>Bastard Amber</lbl>\n"))
        << withNames.toStdString();
    EXPECT_TRUE(withNames.contains("<v>R26</v>\n<lbl>Light &lt;Red&gt;</lbl>\n")) << withNames.toStdString();
    // Open has neither a label nor a full name, so no lbl element is written, not even an empty
    // one.
    EXPECT_TRUE(withNames.contains("<v>Open</v>\n</dmxentry>"));
    EXPECT_EQ(fixture.gobos()->xmlObjectIncludingAutoLabels(true)->xmlString(),
              fixture.gobos()->xmlObjectIncludingAutoLabels(false)->xmlString())
        << "only a colour table gets automatic labels";

    const ZQXMLObjectPtr reread = ZQXMLObject::rootWithString(withNames);
    ASSERT_TRUE(reread);
    const auto back = QVDMXTable::DMXTableWithXMLObject(*reread, nullptr);
    EXPECT_EQ(back->entries().at(1)->label, QStringLiteral("Straw"));
    EXPECT_EQ(back->entries().at(2)->label, QStringLiteral("Light <Red>"))
        << "an automatic label reads as the label";

    // Without automatic labels the round trip loses nothing: the tables are equal and a second
    // export gives the same text.
    const ZQXMLObjectPtr plainRoot = ZQXMLObject::rootWithString(plain);
    ASSERT_TRUE(plainRoot);
    const auto same = QVDMXTable::DMXTableWithXMLObject(*plainRoot, nullptr);
    EXPECT_TRUE(same->isEqualToTable(*colors));
    EXPECT_EQ(same->xmlObjectIncludingAutoLabels(false)->xmlString(), plain);
}

// No value, an empty value, no label and an empty label are different states, and the archive has
// to keep them apart.
TEST(QVDMXTableTest, ArchiveRoundTripGivesAnEqualTable)
{
    const auto table = tableOf({{0, "Open"}, {12.345678f, "R02", "Straw"}, {100, ""}});
    // Pairs a missing value with an empty label, the reverse of the row before it, which has an
    // empty value and no label.
    table->addEntry(QVDMXTableEntry::DMXTableEntry(5, QString(), QString("")));
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(ArchivableRef(table));
    ASSERT_TRUE(data);
    // The unarchiver builds only classes it is given by name, so the list must name the entries'
    // class as well as the table's.
    const auto back =
        KeyedUnarchiver::unarchivedObjectOfClass<QVDMXTable>(*data, QVDMXTable::archiveClassNames());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualToTable(*table));
    EXPECT_TRUE(back->entries().last()->value.isNull()) << "no value stays none";
    EXPECT_FALSE(back->entries().first()->label);
    // A missing label would not compare equal to the empty text, so this also shows that the label
    // is present.
    EXPECT_EQ(back->entries().last()->label, QString(""));
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVDMXTable>(*data, {QVDMXTable::ClassName}))
        << "entries are allowed only by name";
}

// The value table as a profile editor's table: cells, edits with the table's undo manager, labels
// typed into a colour table, row drags and the defined-value menus.
TEST(QVDMXTableTest, TheValueTableShowsAndEditsCells)
{
    // The levels lie around 99.5 to pin down the display: exactly 100 shows as "100", 99.6 as "FL"
    // and 99.4 as "99".
    auto table = tableOf(
        {{100, "Open", std::nullopt}, {99.6f, "Near", QStringLiteral("n")}, {99.4f, "Less", std::nullopt}});
    TableDataSourceModel view({QStringLiteral("level"), QStringLiteral("value"), QStringLiteral("label")},
                              {});
    view.setDataSource(table.get());
    UndoManager undo;
    // Cell edits arrive through setObjectValue, which takes no undo manager, so the table needs to
    // be given one beforehand.
    table->setTableUndoManager(&undo);
    UserDefaults::standard().setBool(false, QVDMXTable::UsesDMXLevelsPreference);
    QStringList shown;
    for (qint64 row = 0; row < 3; ++row)
        shown << table->objectValue(view, QStringLiteral("level"), row).toString();
    EXPECT_EQ(shown, (QStringList{"100", "FL", "99"}));
    EXPECT_EQ(table->objectValue(view, QStringLiteral("label"), 1), QStringLiteral("n"));
    EXPECT_FALSE(table->objectValue(view, QStringLiteral("value"), 3).isValid());

    struct Typed {
        bool dmxLevels;
        const char *text;
        float level;
    };
    // The preference decides how a bare number is read: 128 is 128 / 255 * 100 = 50.196 as a DMX
    // level, but a percentage cut to 100 otherwise. The prefix h means hexadecimal under both
    // settings.
    for (const Typed &t : {Typed{true, "128", 50.196f}, Typed{false, "128", 100}, Typed{true, "h80", 50.196f},
                           Typed{false, "h80", 50.196f}}) {
        UserDefaults::standard().setBool(t.dmxLevels, QVDMXTable::UsesDMXLevelsPreference);
        table->setObjectValue(view, QString::fromLatin1(t.text), QStringLiteral("level"), 2);
        EXPECT_NEAR(table->entries().at(2)->level, t.level, 1e-3) << t.text << t.dmxLevels;
    }
    UserDefaults::standard().setBool(true, QVDMXTable::UsesDMXLevelsPreference);
    // With DMX levels on, the display is converted too, so 100 percent shows as 255.
    EXPECT_EQ(table->objectValue(view, QStringLiteral("level"), 0), QStringLiteral("255"));
    table->setObjectValue(view, QStringLiteral("Gobo"), QStringLiteral("value"), 0);
    table->setObjectValue(view, QStringLiteral("wide"), QStringLiteral("label"), 0);
    // Row 9 does not exist; the edit is ignored.
    table->setObjectValue(view, QStringLiteral("x"), QStringLiteral("value"), 9);
    EXPECT_EQ(table->entries().at(0)->value, QStringLiteral("Gobo"));
    EXPECT_EQ(table->entries().at(0)->label, QStringLiteral("wide"));
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ(valuesOf(*table), (QStringList{"Open", "Near", "Less"}));

    // A colour table looks a typed label up; no match keeps the text as the label.
    ProfileFixture fixture;
    const auto colors = fixture.colors();
    colors->setTableUndoManager(&undo);
    colors->setObjectValue(view, QStringLiteral("no such colour zq"), QStringLiteral("label"), 0);
    RunLoop::runUntilIdle();
    // With no match the typed text becomes the label, and the value is set to three spaces in
    // place of "Open".
    EXPECT_EQ(colors->entries().at(0)->value, QStringLiteral("   "));
    EXPECT_EQ(colors->entries().at(0)->label, QStringLiteral("no such colour zq"));
}

// A label typed into a colour table is looked up once the table's commit is over, so that the
// chooser of several matches never opens inside it: one match sets the value, none keeps the text
// as the label, a choice sets the chosen name (the typed text's item, the text), Cancel nothing.
TEST(QVDMXTableTest, ALabelTypedIntoAColourTableIsLookedUpOnceTheCommitIsOver)
{
    QTemporaryDir dir;
    // writeFile creates no folders, so the one for the colour file has to exist first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("colors")));
    writeFile(dir, QStringLiteral("colors/test.qvcolors"),
              "<color_library>\n<color>\n<cname>Zq01</cname>\n</color>\n"
              "<color>\n<cname>Zq02</cname>\n</color>\n</color_library>\n");
    QVColorLibrary::initSharedLibraryWithStandardFiles({dir.path()});
    ScriptedDialogs dialogs;
    // The shared dialogs now point to a local object, so they are reset at the end of the test
    // while that object still exists.
    Dialogs::setShared(&dialogs);
    ProfileFixture fixture;
    const QVDMXTablePtr colors = fixture.colors();
    UndoManager undo;
    colors->setTableUndoManager(&undo);
    TableDataSourceModel view({QStringLiteral("level"), QStringLiteral("value"), QStringLiteral("label")},
                              {});
    view.setDataSource(colors.get());
    // The same entry is edited in each case; the undo at the end of the loop puts it back to
    // "Open" for the next one.
    const QVDMXTableEntryPtr row = colors->entries().at(0);
    // "Zq01" matches one name and opens no chooser, while "Zq0" matches both Zq01 and Zq02.
    // Counting from 0, item 1 is then Zq02 and item 3 the typed text itself.
    const struct Case {
        const char *typed;
        int chooser; // the item chosen; -1 cancels; -2 no chooser
        const char *value;
        std::optional<QString> label;
    } cases[] = {
        {"Zq01", -2, "Zq01", std::nullopt},
        {"no such colour zq", -2, "   ", QStringLiteral("no such colour zq")},
        {"Zq0", 1, "Zq02", std::nullopt},
        {"Zq0", 3, "Zq0", std::nullopt},
        {"Zq0", -1, "Open", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << ", item " << c.chooser);
        const qsizetype choosers = dialogs.itemChoosers().size();
        // The answer has to be in place before the edit, because the chooser opens and is answered
        // while the run loop runs.
        if (c.chooser != -2)
            dialogs.answerItemChooser(c.chooser);
        // Column 2 is the label. The edit goes through the model, as one typed into the view
        // would, so the commit is really under way.
        view.setData(view.index(0, 2), QString::fromLatin1(c.typed), Qt::EditRole);
        EXPECT_EQ(dialogs.itemChoosers().size(), choosers) << "nothing inside the commit";
        EXPECT_EQ(row->value, QStringLiteral("Open"));
        RunLoop::runUntilIdle();
        EXPECT_EQ(dialogs.itemChoosers().size(), choosers + (c.chooser != -2 ? 1 : 0));
        EXPECT_EQ(row->value, QString::fromLatin1(c.value));
        EXPECT_EQ(row->label, c.label);
        // Cancel records nothing, and the loop then has nothing to do; otherwise it takes back
        // whatever the look-up set.
        while (undo.canUndo())
            undo.undo();
        EXPECT_EQ(row->value, QStringLiteral("Open"));
    }
    Dialogs::setShared(nullptr);
    QVColorLibrary::releaseSharedQVColorLibrary();
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
}

// A drag carries row numbers under the table's own type. Data of that type is accepted even when
// it is damaged, but then moves nothing; a drag of another type is refused.
TEST(QVDMXTableTest, ValueRowsDragAndFillMenus)
{
    auto table =
        tableOf({{0, "Open", std::nullopt}, {20, "R02", QStringLiteral("Straw")}, {40, "R26", std::nullopt}});
    TableDataSourceModel view({QStringLiteral("value")}, {});
    view.setDataSource(table.get());
    // writeRows hands over the object it creates, so the test takes ownership of it.
    std::unique_ptr<QMimeData> data(table->writeRows(view, {0}));
    ASSERT_TRUE(data && table->validateDrop(view, data.get(), 3));
    // Row 3 is the gap after the last of the three rows, so Open moves from the front to the end.
    EXPECT_TRUE(table->acceptDrop(view, data.get(), 3));
    EXPECT_EQ(valuesOf(*table), (QStringList{"R02", "R26", "Open"}));
    // The first bytes are no archive at all; the second are a sound archive naming row 9, which
    // the table does not have.
    for (const QByteArray &bytes :
         {QByteArray("junk"), *KeyedArchiver::archivedData(QVariantList{qint64(9)})}) {
        QMimeData damaged;
        damaged.setData(QVDMXTable::RowDragType, bytes);
        EXPECT_TRUE(table->acceptDrop(view, &damaged, 0));
        EXPECT_EQ(valuesOf(*table), (QStringList{"R02", "R26", "Open"}));
    }
    QMimeData other;
    other.setData(QStringLiteral("devicechan_tabledrag"),
                  *KeyedArchiver::archivedData(QVariantList{qint64(0)}));
    EXPECT_FALSE(table->acceptDrop(view, &other, 0));

    QList<QVDeviceMenuItem> menu;
    table->addValuesToMenu(menu, false, QStringLiteral("pick:"));
    EXPECT_EQ(menu, (QList<QVDeviceMenuItem>{{"R02 Straw", "pick:"}, {"R26", "pick:"}, {"Open", "pick:"}}));
    EXPECT_EQ(table->menuOfDefinedValues().first(), (QVDeviceMenuItem{"R02 Straw", "definedValueSelected:"}));
    // This form of the menu puts the row number, counted from 1, in front of the title; the forms
    // above show the title alone.
    EXPECT_EQ(table->menuOfDefinedValuesWithSelector(QStringLiteral("go:")).last(),
              (QVDeviceMenuItem{"3 Open", "go:"}));
}
