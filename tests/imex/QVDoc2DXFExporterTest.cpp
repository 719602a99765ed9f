// Guards the DXF writer's first half: the set-up from the preferences at the three version
// levels, plot points in drawing units from the origin or the page corner, the handle plan, the
// HEADER variables, the OBJECTS dictionaries and the symbol tables with their exact pairs, the
// layer and safe names (unique entries, no characters DXF refuses), a failing step that keeps
// what was built and says so once, and a second run that adds nothing. What it writes reads
// back through our reader and through ezdxf.
#include "imex/QVDoc2DXFExporter.h"
#include "DXFWriterTestSupport.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStatusReporter.h"
#include "imex/QVDXFImporter.h"
#include "instruments/QVBeam.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace
{

// Checks what frames a DXF drawing: settings, unit conversion, header, tables, object
// dictionaries, handles and names. Each test changes the shared document, stores preferences with
// prefer(), and only then makes a writer, since the writer reads them at that moment.
// createExportableDocument() fills the sections, and the tests look up tables and entries by name
// and compare their "code=value" pairs exactly. Status messages are gathered on the side, so a
// test can also check what the user is told. The last test reads the text back with our reader and
// with ezdxf.
class QVDoc2DXFExporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.world()->setRulerUnits(QVDocumentWorldSpace::kInches);
        document.world()->setOrigin(QPointF(0, 0));
        // Messages are kept as "level:text", and empty ones are passed over so that they do not
        // disturb the exact comparisons.
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            if (!message.isEmpty())
                told << QStringLiteral("%1:%2").arg(level).arg(message);
        });
    }
    // The observer holds a pointer to this fixture, so it has to be removed before the fixture is
    // gone.
    void TearDown() override { ZQStatusReporter::removeStatusObserver(observer); }

    static void prefer(qint64 version, bool attributes = false, bool pageCoordinates = false)
    {
        // One flag stands for both including and showing attributes; tests that need them apart
        // cannot use this helper.
        preferDXF(version, attributes, attributes, pageCoordinates);
    }
    std::unique_ptr<QVDoc2DXFExporter> written(qint64 version)
    {
        prefer(version);
        auto writer = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(&document);
        EXPECT_TRUE(writer->createExportableDocument());
        return writer;
    }
    static QStringList pairsOf(const QVDXFSection &section) { return dxfPairsOf(section); }
    // Finds a table by name, or gives null, which a test uses to show that the old level has no
    // BLOCK_RECORD table.
    static const QVDXFTable *table(const QVDXFDocument &dxf, const QString &name)
    {
        for (const QVDXFMember &member : dxf.tables()->objects())
            if (auto *found = dynamic_cast<const QVDXFTable *>(member.section());
                found && found->name() == name)
                return found;
        return nullptr;
    }
    // The entries in written order, which several tests index directly; the pointers are good
    // while the writer lives.
    static std::vector<const QVDXFTableEntry *> entries(const QVDXFTable &table)
    {
        return dxfRecordsOf<QVDXFTableEntry>(table);
    }
    void addLayer(const QString &name)
    {
        // Appended after the layer a new document already has, and no check is made for equal
        // names, which the naming test needs.
        auto layer = std::make_shared<QVLayer>();
        layer->setName(name);
        document.layerManager()->addLayer(layer);
    }

    QVDocument document;
    int observer = 0;
    QStringList told;
};

} // namespace

TEST_F(QVDoc2DXFExporterTest, TheVersionLevelsDecideWhatIsWritten)
{
    // Out of the box: the new level, attributes included and not shown, from the plot's origin.
    QVDoc2DXFExporter fresh(&document);
    // Read before anything is built: making the writer is enough to settle the level and the
    // options.
    EXPECT_EQ(fresh.dxfFormat(), 1015);
    EXPECT_TRUE(fresh.includeAttributes());
    EXPECT_FALSE(fresh.showAttributes());
    EXPECT_TRUE(fresh.useDocOrigin());
    EXPECT_EQ(fresh.acadColors().size(), 256u);

    prefer(1009, true);
    auto old = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(&document);
    // Attributes were asked for, but the old level switches both options off, whatever the
    // preferences say.
    EXPECT_FALSE(old->includeAttributes());
    EXPECT_FALSE(old->showAttributes());
    EXPECT_FALSE(old->useRealColor());
    ASSERT_TRUE(old->createExportableDocument());
    EXPECT_EQ(pairsOf(*old->header()->objects().front().section()), QStringList({"1=AC1009"}));
    EXPECT_EQ(old->header()->objects().size(), 2u); // and $HANDSEED
    EXPECT_FALSE(table(*old, "BLOCK_RECORD"));
    const auto layers = entries(*table(*old, "LAYER"));
    ASSERT_FALSE(layers.empty());
    // No subclass markers either: the old level's readers refuse them.
    EXPECT_EQ(pairsOf(*layers.front()), QStringList({"2=0", "70=0", "62=1", "6=SOLID"}));
    EXPECT_EQ(pairsOf(*table(*old, "LAYER")), QStringList({"70="}));
    // Entry 3 is the dashed type. The 74 pair that follows each dash length belongs to the new
    // level and must be absent here.
    EXPECT_FALSE(pairsOf(*entries(*table(*old, "LTYPE"))[3]).contains("74=0"));
    EXPECT_FALSE(old->dxfString().contains("\n100\n"));

    prefer(1015, true);
    auto current = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(&document);
    EXPECT_TRUE(current->includeAttributes());
    EXPECT_TRUE(current->showAttributes());
    // Visible attributes take the place of the channel label, so its field is replaced; the
    // purpose field is not one of these.
    EXPECT_TRUE(current->shouldReplaceFieldForKey("chan"));
    EXPECT_FALSE(current->shouldReplaceFieldForKey("purpose"));
    ASSERT_TRUE(current->createExportableDocument());
    QStringList variables;
    for (const QVDXFMember &member : current->header()->objects())
        variables << member.section()->name() + u':' + pairsOf(*member.section()).join(u',');
    // Order matters as well as content, since later checks pick header variables by position.
    EXPECT_EQ(variables.mid(0, 4),
              QStringList({"$ACADVER:1=AC1015", "$EXTNAMES:290=1", "$INSUNITS:70=1", "$MEASUREMENT:70=0"})); // inches
    EXPECT_TRUE(pairsOf(*entries(*table(*current, "LTYPE"))[3]).contains("74=0"));
    const auto zero = entries(*table(*current, "LAYER")).front();
    // Compared with the old level, the entry names its table as owner and gains the subclass
    // markers and the last two pairs.
    EXPECT_EQ(pairsOf(*zero),
              QStringList({QStringLiteral("330=%1").arg(current->layerTable()->handleHexString()),
                           "100=AcDbSymbolTableRecord", "100=AcDbLayerTableRecord", "2=0", "70=0", "62=0",
                           "6=SOLID", "290=0", "390=0"}));
    // Metric plots say so.
    document.world()->setRulerUnits(QVDocumentWorldSpace::kScaleMeters);
    auto metric = written(1015);
    // Variable 2 is $INSUNITS, and 6 is the DXF code for metres.
    EXPECT_EQ(pairsOf(*metric->header()->objects()[2].section()), QStringList({"70=6"}));
}

TEST_F(QVDoc2DXFExporterTest, PointsBecomeDrawingUnitsFromTheOriginOrThePageCorner)
{
    document.world()->setOrigin(QPointF(72, 144));
    struct Case {
        bool pageCoordinates;
        QPointF point;
        QString ucsOrigin;
    };
    // From the origin, x is (144 - 72) / 72 = 1 and y is (144 - 144) / 72 = 0. From the page
    // corner both are 144 / 72 = 2, and the plot's origin then lies at 1, 2, which the UCS entry
    // has to record.
    const Case cases[] = {{false, QPointF(1, 0), "10=0.000000,20=0.000000"},
                          {true, QPointF(2, 2), "10=1.000000,20=2.000000"}};
    for (const Case &c : cases) {
        prefer(1015, false, c.pageCoordinates);
        auto writer = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(&document);
        ASSERT_TRUE(writer->createExportableDocument());
        EXPECT_EQ(QPointF(writer->dxfXFrom(144), writer->dxfYFrom(144)), c.point);
        // A distance is scaled but not shifted, so it is 2 in both cases.
        EXPECT_EQ(writer->dxfDistanceFrom(144), 2);
        const QStringList ucs = pairsOf(*entries(*table(*writer, "UCS")).front());
        EXPECT_EQ(ucs.mid(4, 2).join(u','), c.ucsOrigin);
        const QStringList vport = pairsOf(*entries(*table(*writer, "VPORT")).front());
        // The VPORT entry carries the same point as the UCS, under codes 12 and 22.
        EXPECT_EQ(vport.mid(9, 2).join(u','),
                  QString(c.ucsOrigin).replace("10=", "12=").replace("20=", "22="));
    }

    // Line type patterns keep their printed size: a 9-point dash is half a scale foot.
    document.world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    auto feet = written(1015);
    const auto types = entries(*table(*feet, "LTYPE"));
    // Fatal, because the entries are indexed up to 6 below.
    ASSERT_EQ(types.size(), 8u);
    // A scale foot is 18 plot points. The dash and the gap of 9 points each give 0.5, the gap
    // being negative, and the whole pattern is 1.0 long with two elements.
    EXPECT_EQ(
        pairsOf(*types[3]),
        QStringList({"100=AcDbSymbolTableRecord", "100=AcDbLinetypeTableRecord", "2=DASHED", "3=Dashed Line",
                     "70=0", "72=65", "73=2", "40=1.000000", "49=0.500000", "74=0", "49=-0.500000", "74=0"}));
    // The solid type is written as a single dash with no gap.
    EXPECT_EQ(pairsOf(*types[0]).mid(6), QStringList({"73=1", "40=1.000000", "49=1.000000", "74=0"}));
    EXPECT_EQ(pairsOf(*types[6]).mid(6, 2),
              QStringList({"73=6", "40=3.500000"})); // (24 + 3 × 9 + 2 × 6) / 18
}

TEST_F(QVDoc2DXFExporterTest, HandlesFollowTheBuildingSteps)
{
    // A plot with one empty layer: the two space blocks take 6 to 9, the BLOCK_RECORD table 10 to 12.
    ASSERT_EQ(document.layerManager()->layers().size(), 1);
    auto writer = written(1015);
    QStringList plan;
    // The cast is unchecked: it counts on the records of the OBJECTS and TABLES sections having
    // handles.
    const auto handleOf = [](const QVDXFSection *section) {
        return static_cast<const QVDXFAcDbEntity *>(section)->handle();
    };
    for (const QVDXFMember &member : writer->dxfobjects()->objects())
        plan << QString::number(handleOf(member.section()));
    for (const QVDXFMember &member : writer->tables()->objects()) {
        plan << member.section()->name() + u':' + QString::number(handleOf(member.section()));
        for (const auto *entry : entries(*static_cast<const QVDXFTable *>(member.section())))
            plan << QString::number(entry->handle());
    }
    // Each table takes its number just before its entries: LTYPE is 14 and its eight types 15 to
    // 22, LAYER is 23 with layer 0 and the plot's own layer as 24 and 25. A step that is moved or
    // takes one handle more shifts all the numbers after it.
    EXPECT_EQ(plan.join(u' '),
              "1 2 3 APPID:4 5 BLOCK_RECORD:10 11 12 DIMSTYLE:13 LTYPE:14 15 16 17 18 19 20 21 22 "
              "LAYER:23 24 25 STYLE:26 UCS:27 28 VIEW:29 30 VPORT:31 32");
    // The seed is the next free handle in hexadecimal: 32 was the last one given out, and 21 is
    // 33.
    EXPECT_EQ(pairsOf(*writer->header()->objects().back().section()), QStringList({"5=21"}));
    EXPECT_EQ(writer->lastHandle(), 33);
    // The dictionaries: the named one lists the other two, which it owns.
    EXPECT_EQ(pairsOf(*writer->dxfobjects()->objects()[0].section()),
              QStringList({"100=AcDbDictionary", "280=0", "281=1", "3=ACAD_GROUP", "350=2",
                           "3=AcDbVariableDictionary", "350=3"}));
    EXPECT_EQ(pairsOf(*writer->dxfobjects()->variableDictionary()),
              QStringList({"102={ACAD_REACTORS", "330=1", "102=}", "330=1", "100=AcDbDictionary", "281=1"}));
    // Adds a variable after the build. It takes handle 34, written as 22, and the dictionary gets
    // a name and handle pair for it at its end.
    writer->addAcDbVariable("LIGHTINGUNITS", "1");
    EXPECT_EQ(pairsOf(*writer->dxfobjects()->variableDictionary()).mid(6),
              QStringList({"3=LIGHTINGUNITS", "350=22"}));
    // The new object follows the three dictionaries and names the variable dictionary, handle 3,
    // as its owner.
    EXPECT_EQ(pairsOf(*writer->dxfobjects()->objects()[3].section()),
              QStringList({"102={ACAD_REACTORS", "330=3", "102=}", "330=3", "100=DictionaryVariables",
                           "280=0", "1=1"}));
}

TEST_F(QVDoc2DXFExporterTest, NamesAreSafeAndLayerEntriesUnique)
{
    // Names become capitals, with separators such as the slash and semicolon turned into dashes.
    EXPECT_EQ(QVDoc2DXFExporter::acadSafeName("a/b;c"), "A-B-C");
    EXPECT_EQ(QVDoc2DXFExporter::acadSafeName("x[1]"), "X_1_");
    // The tab is dropped altogether, while the space, the accented letter and the tilde each
    // become an underscore.
    EXPECT_EQ(QVDoc2DXFExporter::acadSafeName(QString("Tab\there é~")), "TABHERE___");
    EXPECT_EQ(QVDoc2DXFExporter::ltypeWithLineStyle(0), "SOLID");
    EXPECT_EQ(QVDoc2DXFExporter::ltypeWithLineStyle(5), "SOLID");
    EXPECT_EQ(QVDoc2DXFExporter::ltypeWithLineStyle(1), "DASHED");
    EXPECT_EQ(QVDoc2DXFExporter::ltypeWithLineStyle(13), "PHANTOM");
    // DXF counts 1 as centred and 2 as right-aligned, so the two codes change places and 0 stays
    // left.
    EXPECT_EQ(QVDoc2DXFExporter::acadAlignment(2), 1);
    EXPECT_EQ(QVDoc2DXFExporter::acadAlignment(1), 2);
    EXPECT_EQ(QVDoc2DXFExporter::acadAlignment(0), 0);

    struct Case {
        qint64 version;
        QString name;
        QString written;
    };
    // Long names are shortened at the middle level: 40 letters come out as 30, while 31 still fit
    // whole.
    const QString forty(40, u'a');
    // The new level keeps spaces where the middle one writes underscores. The sharp s grows to two
    // letters in capitals, so a converted name can be longer than the original.
    const Case cases[] = {
        {1015, "Front Truss", "FRONT TRUSS"},
        {1012, "Front Truss", "FRONT_TRUSS"},
        {1012, forty, QString(30, u'A')},
        {1012, QString(31, u'b'), QString(31, u'B')},
        {1015, "Pipe <1>: \"a|b\"", "PIPE -1-- -A_B-"},
        {1015, "Straße", "STRASSE"},
    };
    for (const Case &c : cases) {
        // The preference is stored before the temporary writer in the next line is made; naming a
        // layer needs no finished export.
        prefer(c.version);
        EXPECT_EQ(QVDoc2DXFExporter(&document).acLayerNameForLayerNamed(c.name), c.written)
            << c.name.toStdString();
    }

    // Names that coincide once converted, and a plot layer named "0", get a number.
    for (const char *name : {"Front Truss", "FRONT TRUSS", "0", "front truss"})
        addLayer(name);
    for (const qint64 version : {1015, 1012}) {
        auto writer = written(version);
        QStringList names;
        for (const auto *entry : entries(*writer->layerTable()))
            names << *entry->valueForCode(2);
        const QString truss = version == 1015 ? "FRONT TRUSS" : "FRONT_TRUSS";
        // The first two entries, layer 0 and the document's own layer, are skipped. The plot layer
        // called "0" meets the built-in entry and becomes "0_2"; the third truss gets "_3".
        EXPECT_EQ(names.mid(2), QStringList({truss, truss + "_2", "0_2", truss + "_3"})) << version;
        // Its entities are to use the same names.
        EXPECT_EQ(writer->acLayerNameForLayer(*document.layerManager()->layers()[2]), truss + "_2");
    }
}

TEST_F(QVDoc2DXFExporterTest, AFailingStepKeepsWhatWasBuiltAndRunsOnce)
{
    // A writer whose block step fails and which records the progress calls, to show how far the
    // build got.
    struct FailingBlocks : QVDoc2DXFExporter {
        using QVDoc2DXFExporter::QVDoc2DXFExporter;
        bool addBlocks() override { return false; }
        void printHandleProgress(const QString &step) override { steps << step; }
        QStringList steps;
    };
    prefer(1015);
    FailingBlocks writer(&document);
    EXPECT_FALSE(writer.createExportableDocument());
    // The trail ends with the step before the blocks: nothing after the failure was run.
    EXPECT_EQ(writer.steps, QStringList({"--beginHeaderVariables", "--addDXFObjects", "--addAPPIDToTables"}));
    EXPECT_EQ(told, QStringList({"1:Exception during DXF Export Initialization"}));
    // A failed build must not leave the document unable to record undo steps.
    EXPECT_TRUE(document.undoManager()->isUndoRegistrationEnabled());
    // The handle seed is added at the end of the build, when the last handle is known, so a broken
    // build has no such variable.
    EXPECT_EQ(writer.header()->objects().size(), 4u); // no $HANDSEED
    EXPECT_EQ(writer.dxfobjects()->objects().size(), 3u);
    ASSERT_EQ(writer.tables()->objects().size(), 1u);
    EXPECT_TRUE(table(writer, "APPID"));
    const QString text = writer.dxfString();
    // Even the partial drawing closes its last section and the file.
    EXPECT_TRUE(text.endsWith("0\nENDSEC\n0\nEOF\n"));
    // A second run adds nothing and says nothing more.
    EXPECT_FALSE(writer.createExportableDocument());
    // Running again must not add the header and the dictionaries a second time.
    EXPECT_EQ(writer.dxfString(), text);
    EXPECT_EQ(told.size(), 1);

    auto whole = written(1015);
    const QString once = whole->dxfString();
    // A repeated call after success reports success again and leaves the text as it was.
    EXPECT_TRUE(whole->createExportableDocument());
    EXPECT_EQ(whole->dxfString(), once);

    // Without a document nothing is built: five empty sections and the end.
    QVDoc2DXFExporter none(nullptr);
    EXPECT_FALSE(none.createExportableDocument());
    EXPECT_EQ(none.dxfString(),
              "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nENDSEC\n0\nSECTION\n2\n"
              "BLOCKS\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\n"
              "ENDSEC\n0\nEOF\n");
}

TEST_F(QVDoc2DXFExporterTest, WhatIsWrittenReadsBack)
{
    addLayer("Front Truss");
    addLayer("Booms");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool ezdxf = ezdxfIsInstalled();
    for (const qint64 version : {1009, 1012, 1015}) {
        auto writer = written(version);
        const QString text = writer->dxfString();
        EXPECT_FALSE(text.contains(u'\r'));
        // Our reader: header variables and table entries by name. It passes over nothing; the plot
        // has no objects, so their absence is all it has to say.
        QVDXFImporter reader;
        // The export and the reader of the previous pass may have left messages, and the check
        // below is for an exact list.
        told.clear();
        // The result is not checked, because a plot without objects gives the reader no entities
        // to report.
        reader.readFromString(text);
        EXPECT_EQ(told, QStringList({QStringLiteral("21:") + QVDXFImporter::NoEntitiesMessage})) << version;
        // Fatal, as both sections are used through their pointers from here on.
        ASSERT_TRUE(reader.header() && reader.tables()) << version;
        EXPECT_EQ(reader.header()->valueForVariable("$ACADVER", 1), QStringLiteral("AC%1").arg(version));
        EXPECT_EQ(
            reader.tables()->valueForTable("LAYER", version == 1015 ? "FRONT TRUSS" : "FRONT_TRUSS", 62),
            "7");
        // Two pattern elements, a dash and a gap, as in the table written above.
        EXPECT_EQ(reader.tables()->valueForTable("LTYPE", "DASHED", 73), "2");
        EXPECT_EQ(reader.tables()->valueForTable("VPORT", "*ACTIVE", 72), "200");
        if (!ezdxf)
            continue;
        // ezdxf, an independent reader: it loads the drawing and its audit finds no error.
        EXPECT_EQ(ezdxfModelSpaceTypes(text, dir.filePath(QStringLiteral("plot%1.dxf").arg(version))), QString())
            << version;
    }
    // Skipped only at the end, so our own reader's checks count on machines without ezdxf as well.
    if (!ezdxf)
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/install-deps installs it)";
}
