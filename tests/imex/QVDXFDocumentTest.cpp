// Guards the DXF model: the exact text each kind writes (LF lines, codes unpadded, lower-case
// hex handles, a table's count written from its entries, ENDBLK at the block's handle + 1), the
// reading dispatch that sorts pairs into headers, tables, blocks and entities, the look-ups that
// ignore case, and the writer's groups and object order.
#include "imex/QVDXFDocument.h"

#include <gtest/gtest.h>

#include <QTextStream>

#include <climits>

namespace
{

// Feeds pairs through a section's reading dispatch; answers how many were dropped.
int feed(QVDXFSection &section, const QList<std::pair<int, QString>> &pairs)
{
    int dropped = 0;
    for (const auto &[code, value] : pairs)
        if (!section.addObjectWithCode(code, value))
            ++dropped;
    return dropped;
}

QStringList pairsOf(const QVDXFSection &section)
{
    QStringList pairs;
    for (const QVDXFMember &member : section.objects())
        if (const QVDXFPair *pair = member.pair())
            pairs << QStringLiteral("%1=%2").arg(pair->code()).arg(pair->value().value_or(QStringLiteral("<none>")));
    return pairs;
}

} // namespace

TEST(QVDXFDocumentTest, WritesEachKindAsExactText)
{
    QString pair;
    QVDXFPair(10, QStringLiteral("0.000000")).appendDXFStringToMutableString(pair);
    EXPECT_EQ(pair, "10\n0.000000\n");

    EXPECT_EQ(QVDXFEntities(QStringLiteral("ENTITIES")).dxfString(), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n");

    QVDXFEntity line(QStringLiteral("LINE"), 255);
    line.addObjectWithCode(8, QStringLiteral("Walls"));
    line.addObjectWithCode(10, 1.5);
    line.addObjectWithCode(70, 3);
    EXPECT_EQ(line.dxfString(), "0\nLINE\n5\nff\n100\nAcDbEntity\n8\nWalls\n10\n1.500000\n70\n3\n");

    QVDXFObject dictionary(QStringLiteral("DICTIONARY"), 0);
    EXPECT_EQ(dictionary.dxfString(), "0\nDICTIONARY\n5\n0\n");

    QVDXFHeaderEntry variable(QStringLiteral("$EXTMIN"));
    variable.addObjectWithCode(10, 0.0);
    EXPECT_EQ(variable.dxfString(), "9\n$EXTMIN\n10\n0.000000\n");

    // A count pair made without a value is written with the number of entries.
    auto table = QVDXFTable::tableWithName(QStringLiteral("LAYER"), 2);
    table->addEntry(std::make_unique<QVDXFTableEntry>(QStringLiteral("0"), 16, 2));
    table->addEntry(std::make_unique<QVDXFTableEntry>(QStringLiteral("Walls"), 17, 2));
    EXPECT_EQ(table->numberOfTableEntries(), 2);
    EXPECT_EQ(table->dxfString(), "0\nTABLE\n2\nLAYER\n5\n2\n100\nAcDbSymbolTable\n70\n2\n"
                                  "0\nLAYER\n5\n10\n0\nLAYER\n5\n11\n0\nENDTAB\n");

    QVDXFBlock block(QStringLiteral("BLOCK"), 31);
    block.addObjectWithCode(8, QStringLiteral("0"));
    block.addObjectWithCode(2, QStringLiteral("DOOR"));
    block.addObjectWithCode(70, QStringLiteral("0"), false); // own pairs other than 8 and 2 are not written
    block.entities().addEntity(std::make_unique<QVDXFEntity>(QStringLiteral("LINE"), 33));
    EXPECT_EQ(block.dxfString(), "0\nBLOCK\n100\nAcDbEntity\n5\n1f\n8\n0\n100\nAcDbBlockBegin\n2\nDOOR\n70\n0\n"
                                 "10\n0\n20\n0\n30\n0\n3\nDOOR\n0\nLINE\n5\n21\n100\nAcDbEntity\n"
                                 "0\nENDBLK\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n");

    QVDXFPair count(70, std::nullopt);
    count.setIntValue(-4);
    EXPECT_EQ(count.value(), "-4");
}

TEST(QVDXFDocumentTest, DispatchSortsPairsIntoTheirRecords)
{
    // Header: pairs before the first variable have no entry and are dropped.
    QVDXFHeaderEntries header(QStringLiteral("HEADER"));
    EXPECT_EQ(feed(header, {{2, "HEADER"}, {10, "5"}, {9, "$EXTMIN"}, {10, "-100"}, {20, "-50"}, {9, "$EXTMAX"},
                            {10, "400"}}),
              2);
    ASSERT_EQ(header.objects().size(), 2u);
    EXPECT_EQ(pairsOf(*header.objects()[0].section()), QStringList({"10=-100", "20=-50"}));
    EXPECT_EQ(header.valueForVariable(QStringLiteral("$extmin"), 20), "-50");
    EXPECT_EQ(header.valueForVariable(QStringLiteral("$EXTMAX"), 20), std::nullopt);
    EXPECT_EQ(header.valueForVariable(QStringLiteral("$INSUNITS"), 70), std::nullopt);

    // Blocks: own pairs up to the first record, then the entities up to ENDBLK.
    QVDXFBlocks blocks(QStringLiteral("BLOCKS"));
    EXPECT_EQ(feed(blocks, {{0, "BLOCK"}, {8, "L1"}, {2, "DOOR"}, {0, "LINE"}, {10, "1"}, {0, "ENDBLK"},
                            {8, "end record"}, {0, "SECTION"}, {8, "stray"}}),
              2);
    QVDXFBlock *door = blocks.blockForName(QStringLiteral("door"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->name(), "DOOR");
    EXPECT_EQ(pairsOf(*door), QStringList({"8=L1", "2=DOOR"}));
    ASSERT_EQ(door->entities().entityCount(), 1u);
    const QVDXFSection *line = door->entities().objects()[0].section();
    EXPECT_EQ(line->name(), "LINE");
    EXPECT_EQ(pairsOf(*line), QStringList({"10=1"}));
    EXPECT_EQ(blocks.blockMatchingName(QStringLiteral("DOOR"), QStringLiteral("L1")), door);
    EXPECT_EQ(blocks.blockMatchingName(QStringLiteral("door"), QStringLiteral("L1")), nullptr);
    EXPECT_EQ(blocks.blockForName(QStringLiteral("WINDOW")), nullptr);

    // Tables: an entry's pairs from its name on; the table's own pairs and the record markers
    // are not counted as dropped.
    QVDXFTables tables(QStringLiteral("TABLES"));
    EXPECT_EQ(feed(tables, {{5, "stray"},
                            {0, "TABLE"},
                            {2, "LAYER"},
                            {5, "2"},
                            {70, "2"},
                            {0, "LAYER"},
                            {2, "Walls"},
                            {62, "1"},
                            {0, "LAYER"},
                            {2, "Seating"},
                            {62, "3"},
                            {0, "ENDTAB"}}),
              1);
    EXPECT_EQ(tables.valueForTable(QStringLiteral("layer"), QStringLiteral("WALLS"), 62), "1");
    EXPECT_EQ(tables.valueForTable(QStringLiteral("LAYER"), QStringLiteral("Seating"), 62), "3");
    EXPECT_EQ(tables.valueForTable(QStringLiteral("LTYPE"), QStringLiteral("Walls"), 62), std::nullopt);
    const auto *layers = dynamic_cast<const QVDXFTable *>(tables.objects()[0].section());
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->maxEntries(), 2);
    EXPECT_EQ(layers->numberOfTableEntries(), 2);

    // Entities: the first value of a code, or all of them in order.
    QVDXFEntities entities(QStringLiteral("ENTITIES"));
    EXPECT_EQ(feed(entities, {{8, "before"}, {0, "LWPOLYLINE"}, {10, "1"}, {20, "2"}, {10, "3"}}), 1);
    const QVDXFSection *polyline = entities.objects()[0].section();
    EXPECT_EQ(polyline->valueForCode(10), "1");
    EXPECT_EQ(polyline->valuesForCode(10), QStringList({"1", "3"}));
    EXPECT_EQ(polyline->valuesForCode(30), QStringList());
}

namespace
{

// A table entry or a table that counts how often its name is asked.
template <class Kind> class NameCounting : public Kind
{
public:
    using Kind::Kind;
    QString name() const override
    {
        ++asked;
        return Kind::name();
    }
    mutable int asked = 0;
};
using CountingEntry = NameCounting<QVDXFTableEntry>;
using CountingTable = NameCounting<QVDXFTable>;

} // namespace

TEST(QVDXFDocumentTest, TableLookUpsAskEachNameOnceAndTheFirstOfANameWins)
{
    // Every entity coloured by its layer asks the LAYER table for its layer's colour: a drawing
    // of n declared layers must not compare n * n names. Each table's and each entry's name is
    // read once, however many look-ups follow; an entry added later is found, and a name that
    // comes twice (ignoring case) keeps its first entry, as a search in order finds it.
    constexpr int Layers = 200;
    QVDXFTables tables(QStringLiteral("TABLES"));
    std::vector<CountingTable *> tableList;
    for (const char *name : {"LTYPE", "LAYER", "STYLE"})
        tableList.push_back(static_cast<CountingTable *>(
            tables.addTable(std::make_unique<CountingTable>(QString::fromLatin1(name)))));
    QVDXFTable &layers = *tableList[1];
    std::vector<CountingEntry *> entries;
    for (int i = 0; i < Layers; ++i) {
        auto entry = std::make_unique<CountingEntry>(QStringLiteral("L%1").arg(i));
        entry->addObjectWithCode(62, QString::number(i));
        entries.push_back(entry.get());
        layers.addEntry(std::move(entry));
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < Layers; ++i)
            ASSERT_EQ(tables.valueForTable(QStringLiteral("layer"), QStringLiteral("l%1").arg(i), 62),
                      QString::number(i));
    for (const CountingEntry *entry : entries)
        EXPECT_EQ(entry->asked, 1) << entry->QVDXFTableEntry::name().toStdString();
    for (const CountingTable *table : tableList)
        EXPECT_LE(table->asked, 1) << table->QVDXFTable::name().toStdString();

    auto later = std::make_unique<QVDXFTableEntry>(QStringLiteral("l0"));
    later->addObjectWithCode(62, QStringLiteral("99"));
    layers.addEntry(std::move(later));
    auto added = std::make_unique<QVDXFTableEntry>(QStringLiteral("Added"));
    added->addObjectWithCode(62, QStringLiteral("5"));
    layers.addEntry(std::move(added));
    tables.addTable(std::make_unique<QVDXFTable>(QStringLiteral("layer")));
    EXPECT_EQ(tables.valueForTable(QStringLiteral("LAYER"), QStringLiteral("L0"), 62), "0");
    EXPECT_EQ(tables.valueForTable(QStringLiteral("LAYER"), QStringLiteral("ADDED"), 62), "5");
    EXPECT_EQ(tables.valueForTable(QStringLiteral("LAYER"), QStringLiteral("Nowhere"), 62), std::nullopt);
    EXPECT_EQ(tables.valueForTable(QStringLiteral("VIEW"), QStringLiteral("L0"), 62), std::nullopt);
    // Entries read from a file are indexed the same way.
    QVDXFTables read(QStringLiteral("TABLES"));
    feed(read, {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Walls"}, {62, "1"}});
    EXPECT_EQ(read.valueForTable(QStringLiteral("LAYER"), QStringLiteral("walls"), 62), "1");
    feed(read, {{0, "LAYER"}, {2, "Doors"}, {62, "2"}, {0, "LAYER"}, {2, "WALLS"}, {62, "3"}});
    EXPECT_EQ(read.valueForTable(QStringLiteral("LAYER"), QStringLiteral("doors"), 62), "2");
    EXPECT_EQ(read.valueForTable(QStringLiteral("LAYER"), QStringLiteral("walls"), 62), "1");
}

TEST(QVDXFDocumentTest, CompactListsGiveBackEveryCodeAndValueExactly)
{
    // Codes and value lengths at the edges of the compact heads (16 bits each, longer ones
    // written out), absent and empty values, text beyond ASCII, and a nested list after each pair.
    const QString longValue(0xFFFD, u'x');
    const QList<std::pair<int, std::optional<QString>>> pairs = {
        {0, QStringLiteral("LINE")},      {-1, QStringLiteral("negative")},
        {0xFFFE, QStringLiteral("a")},    {0xFFFF, QStringLiteral("b")},
        {0x10000, QString()},             {INT_MIN, std::nullopt},
        {INT_MAX, QString(0xFFFC, u'y')}, {1, longValue},
        {2, QString(0xFFFE, u'z')},       {3, longValue + longValue},
        {1071, QString::fromUtf8("Bühne ☂")},
    };
    QVDXFTable list(QStringLiteral("LIST"));
    QStringList expected;
    for (const auto &[code, value] : pairs) {
        list.addDXFPairObjectWithCode(code, value);
        list.addEntry(std::make_unique<QVDXFTableEntry>(QString::number(code)));
        expected << QStringLiteral("%1=%2").arg(code).arg(value.value_or(QStringLiteral("<none>")));
    }
    EXPECT_EQ(pairsOf(list), expected);
    ASSERT_EQ(list.objects().size(), std::size_t(2 * pairs.size()));
    int index = 0;
    for (const QVDXFMember &member : list.objects()) {
        if (index % 2 == 1) {
            ASSERT_NE(member.section(), nullptr) << index;
            EXPECT_EQ(member.section()->name(), QString::number(pairs[index / 2].first));
        } else {
            EXPECT_EQ(member.section(), nullptr) << index;
        }
        ++index;
    }
    EXPECT_EQ(list.valuesForCode(1), QStringList({longValue}));
    EXPECT_EQ(list.valueForCode(1071), QString::fromUtf8("Bühne ☂"));
    EXPECT_EQ(list.valueForCode(0x10000), QString());
    EXPECT_TRUE(list.hasCode(INT_MIN));
    EXPECT_FALSE(list.hasCode(4));
}

TEST(QVDXFDocumentTest, GroupsAndObjectOrder)
{
    QVDXFObjects objects(QStringLiteral("OBJECTS"));
    objects.setGroupDictionary(objects.addDictionary(std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), 12)));
    objects.addObject(std::make_unique<QVDXFObject>(QStringLiteral("LAYOUT"), 1));
    objects.addXRecord(std::make_unique<QVDXFObject>(QStringLiteral("XRECORD"), 2));
    objects.addDictionary(std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), 3));
    objects.addXRecord(std::make_unique<QVDXFObject>(QStringLiteral("XRECORD"), 4));
    objects.addDictionary(std::make_unique<QVDXFObject>(QStringLiteral("DICTIONARY"), 5));
    for (int handle = 0x40; handle < 0x4a; ++handle)
        objects.createGroupWithHandle(handle);
    objects.addHandleToCurrentGroup(0x99);

    QStringList order;
    for (const QVDXFMember &member : objects.objects()) {
        const auto *object = static_cast<const QVDXFAcDbEntity *>(member.section());
        order << object->name() + u':' + object->handleHexString();
    }
    EXPECT_EQ(order.mid(0, 6),
              QStringList({"DICTIONARY:c", "DICTIONARY:3", "DICTIONARY:5", "XRECORD:2", "XRECORD:4", "LAYOUT:1"}));
    EXPECT_EQ(order.size(), 16);

    const QStringList groupList = pairsOf(*objects.groupDictionary());
    EXPECT_EQ(groupList.mid(0, 6), QStringList({"3=G_1", "350=40", "3=G_2", "350=41", "3=G_3", "350=42"}));
    EXPECT_EQ(groupList.mid(18), QStringList({"3=G_a", "350=49"}));
    const QVDXFSection *tenth = objects.objects().back().section();
    EXPECT_EQ(tenth->dxfString(), "0\nGROUP\n5\n49\n100\nAcDbGroup\n300\nG_a\n70\n1\n71\n1\n340\n99\n");
}

TEST(QVDXFDocumentTest, DiagnosticDump)
{
    QVDXFEntities entities(QStringLiteral("ENTITIES"));
    feed(entities, {{0, "LINE"}, {8, "Walls"}});
    QString dump;
    QTextStream out(&dump);
    entities.printObjects(out);
    out.flush();
    EXPECT_EQ(dump, "ENTITIES ENTITIES\nENTITY LINE\n8  Walls\n\n\n");
}
