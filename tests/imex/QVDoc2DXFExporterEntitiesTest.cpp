// Guards the DXF writer's second half: outlines as LINEs and POLYLINEs, hatches only from the
// middle level on, groups for filled and stroked objects, TEXT angles and single lines, line
// weights, colour numbers at the old and new levels, one block per instrument type in use (groups
// included, unique names), and a whole plot read back by our reader and by ezdxf.
#include "../instruments/InstrumentFixture.h"
#include "DXFWriterTestSupport.h"

#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDXFImporter.h"
#include "imex/QVDXFOptionsController.h"
#include "platform/ScriptedDialogs.h"
#include "imex/QVDoc2DXFExporter.h"
#include "libraries/QVSymbol.h"
#include "libraries/QVSymbolManager.h"
#include "platform/Paths.h"
#include "platform/BezierPath.h"
#include "positions/QVLine3d.h"
#include "positions/QVShape3d.h"
#include "platform/UserDefaults.h"
#include "instruments/QVBeam.h"
#include "shapes/QVGroup.h"
#include "shapes/QVPathShape.h"
#include "text/QVInfoTextFields.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace
{

// Builds small plots, exports them with QVDoc2DXFExporter and checks the records that come out.
// The helpers above the tests put shapes, lights and text on the fixture's layer; written() then
// stores the preferences, runs the export and hands back the finished writer. Other helpers
// flatten the writer's record tree into type names and "code=value" strings, so that expectations
// are plain string lists. Record pointers are borrowed from the writer, which has to stay alive
// while they are used. The larger tests send the text on through our importer and, where it is
// installed, through ezdxf, and compare counts by entity type.
class QVDoc2DXFExporterEntitiesTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        InstrumentFixture::SetUp();
        // In inches one drawing unit is 72 plot points, so with the origin at zero a 72-point side
        // is written as 1.000000.
        document->world()->setRulerUnits(QVDocumentWorldSpace::kInches);
        document->world()->setOrigin(QPointF(0, 0));
    }

    std::unique_ptr<QVDoc2DXFExporter> written(qint64 version, bool attributes = false, bool show = false)
    {
        // The preferences go first because the writer takes them when it is made; changing them
        // later would leave this writer at the old level.
        preferDXF(version, attributes, show);
        auto writer = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(document.get());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with
        // a result cannot do.
        EXPECT_TRUE(writer->createExportableDocument());
        return writer;
    }
    // Makes a path shape with a black stroke and red fill, each drawn only if asked for, and adds
    // it to the layer. The caller's pointer keeps the shape alive after it is taken off the layer
    // again, which the group tests depend on.
    std::shared_ptr<QVPathShape> pathShape(const BezierPath &path, bool stroke = true, bool fill = false,
                                           QVLayer *into = nullptr)
    {
        auto made = std::make_shared<QVPathShape>();
        made->init();
        made->setPath(path);
        made->setDrawStroke(stroke);
        made->setDrawFill(fill);
        made->setStrokeColor(Color::blackColor());
        made->setFillColor(Color::colorWithCalibratedRed(1, 0, 0));
        (into ? into : layer())->addObject(made);
        return made;
    }
    // An instrument of a type with a symbol ("SYM"), on channel 12 with its channel label shown.
    std::shared_ptr<QVLight> channelTwelveAt(QPointF at)
    {
        addType("ers", "SYM", {})->setSymbolID(QStringLiteral("1"), QVSymbol::defaultSymbol());
        auto light = newLight("SYM");
        light->setLocation(at);
        light->setInfo(QStringLiteral("12"), QStringLiteral("chan"));
        // The label is a field of its own beside the stored channel value. The attribute test
        // finds it again under the same key.
        light->infoTextFields()->addFieldForKey(QStringLiteral("chan"));
        return light;
    }
    std::shared_ptr<QVTextfield> textField(const QString &text, bool fill = false)
    {
        auto field = std::make_shared<QVTextfield>();
        field->initForAlgorithm();
        field->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        field->setText(text);
        // An unfilled field gives a TEXT alone; a filled one gives a HATCH before it and a group
        // around both.
        field->setDrawFill(fill);
        field->setDrawStroke(true);
        layer()->addObject(field);
        return field;
    }
    // The pointers lead into the list, so they are good only as long as the writer that owns it.
    static std::vector<const QVDXFEntity *> entitiesOf(const QVDXFEntities &list)
    {
        return dxfRecordsOf<QVDXFEntity>(list);
    }
    // Names come in the order the entities are written, so comparing the list checks order and
    // number together. The strings are copies and outlive a temporary writer.
    static QStringList typesOf(const QVDXFEntities &list)
    {
        QStringList types;
        for (const QVDXFEntity *entity : entitiesOf(list))
            types << entity->name();
        return types;
    }
    // A record's pairs include those of its sub-records: the VERTEX records of a POLYLINE and the
    // ATTRIB records of an INSERT appear in the same flat list.
    static QStringList pairsOf(const QVDXFSection &section) { return dxfPairsOf(section); }
    static std::vector<const QVDXFObject *> groupsOf(const QVDXFDocument &dxf)
    {
        auto groups = dxfRecordsOf<QVDXFObject>(*dxf.dxfobjects());
        // The OBJECTS section also holds dictionaries, which have to go before groups can be
        // counted.
        std::erase_if(groups, [](const QVDXFObject *object) { return object->name() != "GROUP"; });
        return groups;
    }
    // What importing the text into a new plot makes: "TEXT" fields, "INSERT" groups, "outline"s.
    static QMap<QString, int> importedKinds(const QString &text)
    {
        // Declared before the converter, which keeps it as its delegate, so that it is destroyed
        // after the converter.
        QVDocument imported;
        QVDXF2DocumentImporter converter;
        // Units and scale are set by hand, as no options sheet runs on this path.
        converter.setDXFUnits(1);
        converter.setImportScale(1);
        EXPECT_TRUE(converter.readFromString(text));
        converter.setDelegate(&imported);
        converter.importToDelegate();
        // A kind starts at 0 when first counted. One that is not met stays out of the map, and
        // value() reads it as 0 for the callers.
        QMap<QString, int> made;
        for (const auto &importedLayer : converter.importedLayers())
            for (const auto &shape : importedLayer->objects())
                made[dynamic_cast<QVTextfield *>(shape.get())  ? QStringLiteral("TEXT")
                     : dynamic_cast<QVGroup *>(shape.get()) ? QStringLiteral("INSERT")
                                                            : QStringLiteral("outline")] += 1;
        return made;
    }
    static QStringList blockNames(const QVDXFDocument &dxf)
    {
        // Names keep the order of the BLOCKS section, so a test can check that the two space
        // blocks come before the instrument types.
        QStringList names;
        for (const QVDXFMember &member : dxf.blocks()->objects())
            if (auto *block = dynamic_cast<const QVDXFBlock *>(member.section()))
                names << block->name();
        return names;
    }
};

// A move-to, three line-tos and a close.
BezierPath rectangle(double x, double y)
{
    // The size is fixed at 72 by 36 points, which is 1 by 0.5 units in inches; only the corner
    // varies.
    return BezierPath::bezierPathWithRect(QRectF(x, y, 72, 36));
}

} // namespace

TEST_F(QVDoc2DXFExporterEntitiesTest, OutlinesBecomeLinesAndOpenPolylines)
{
    // One path to export alone, with the entity types it should give; the label goes into failure
    // messages.
    struct Case {
        const char *what;
        BezierPath path;
        QStringList types;
    };
    BezierPath two = rectangle(0, 0);
    two.appendBezierPath(rectangle(144, 144));
    BezierPath line;
    line.moveToPoint({0, 0});
    line.lineToPoint({72, 72});
    BezierPath alone;
    // A subpath with a single point draws nothing, so it should give no entity rather than a LINE
    // of no length.
    alone.moveToPoint({10, 10});
    const std::vector<Case> cases = {
        {"rectangle", rectangle(0, 0), {"POLYLINE"}},
        {"two subpaths", two, {"POLYLINE", "POLYLINE"}},
        {"line", line, {"LINE"}},
        {"move-to", alone, {}},
    };
    for (const Case &c : cases) {
        // Walks a copy of the object list, because removing a shape changes the list that the loop
        // would otherwise be walking.
        for (const auto &shape : std::vector<QVShapeRef>(layer()->objects().begin(), layer()->objects().end()))
            layer()->removeObject(shape);
        pathShape(c.path);
        auto writer = written(1015);
        EXPECT_EQ(typesOf(*writer->entities()), c.types) << c.what;
        for (const QVDXFEntity *entity : entitiesOf(*writer->entities())) {
            const QStringList pairs = pairsOf(*entity);
            if (entity->name() != "POLYLINE")
                continue;
            // Four corners and the first one again make five vertices. The closing side is drawn
            // by that repeated point, as 70=0 leaves the polyline's closed flag unset.
            EXPECT_EQ(pairs.count("0=VERTEX"), 5) << c.what;
            EXPECT_TRUE(pairs.contains("70=0"));
            // The last vertex repeats the first: 10 and 20 pairs after the first and the last VERTEX.
            const auto coordinatesAfter = [&pairs](qsizetype at) {
                // Looks for the vertex marker from the given place onwards; the two pairs after it
                // are that vertex's x and y.
                return pairs.mid(pairs.indexOf("100=AcDb2dVertex", at) + 1, 2);
            };
            EXPECT_EQ(coordinatesAfter(pairs.indexOf("0=VERTEX")), coordinatesAfter(pairs.lastIndexOf("0=VERTEX")));
        }
    }
    // The section takes plot points from the origin.
    pathShape(rectangle(0, 0));
    // The shape left over from the last case is a lone move-to that writes nothing, so the new
    // rectangle still gives the one entity on the layer.
    document->world()->setOrigin(QPointF(72, 0));
    auto writer = written(1015);
    ASSERT_EQ(typesOf(*writer->entities()), QStringList({"POLYLINE"}));
    const QStringList pairs = pairsOf(*entitiesOf(*writer->entities()).front());
    // The rectangle's left side is at x = 0 and the origin at 72, so it is written at (0 - 72) /
    // 72 = -1.
    EXPECT_TRUE(pairs.contains("10=-1.000000")) << pairs.join(' ').toStdString();
}

TEST_F(QVDoc2DXFExporterEntitiesTest, FillsNeedTheMiddleLevelAndGroupWithTheirStroke)
{
    pathShape(rectangle(0, 0), false, true);
    // A shape with a fill and no stroke leaves nothing to write at the old level, which has no
    // hatches here. The temporary writer lives until the end of the statement, long enough for
    // typesOf to copy the names.
    EXPECT_TRUE(typesOf(*written(1009)->entities()).isEmpty());
    auto writer = written(1015);
    EXPECT_EQ(typesOf(*writer->entities()), QStringList({"HATCH"}));
    // A group is for objects that give more than one entity; a single HATCH stands alone.
    EXPECT_TRUE(groupsOf(*writer).empty());
    // Code 93 is the number of boundary points, five here as for the outline's POLYLINE.
    EXPECT_TRUE(pairsOf(*entitiesOf(*writer->entities()).front()).contains("93=5"));

    layer()->removeObject(layer()->objects().front());
    textField(QStringLiteral("FOH"), true);
    writer = written(1015);
    // Fetched only after the writer has been replaced, since the assignment destroys the previous
    // writer and its records.
    const auto entities = entitiesOf(*writer->entities());
    ASSERT_EQ(typesOf(*writer->entities()), QStringList({"HATCH", "TEXT"}));
    // Fatal, because the next line takes the front of this list.
    ASSERT_EQ(groupsOf(*writer).size(), 1u);
    // The group names its members by handle under code 340, and the fill comes before the text
    // that lies over it.
    const QStringList members = pairsOf(*groupsOf(*writer).front()).filter(QRegularExpression("^340="));
    EXPECT_EQ(members, QStringList({"340=" + entities[0]->handleHexString(), "340=" + entities[1]->handleHexString()}));
}

TEST_F(QVDoc2DXFExporterEntitiesTest, TextIsOneLineTurnedTheDrawingsWay)
{
    // A line break of either kind becomes one space: "\r\n" must not leave two.
    EXPECT_EQ(QVDoc2DXFExporter::singleLineText("Front\nof House\r\nLeft"), "Front of House Left");
    // The drawing turns the opposite way from the plot, so the sign flips and the result is kept
    // positive: 90 becomes -90 and is written as 270, while -30 becomes 30.
    for (const auto &[rotation, angle] : {std::pair{90.0, "50=270.000000"}, {0.0, "50=0.000000"}, {-30.0, "50=30.000000"}}) {
        for (const auto &shape : std::vector<QVShapeRef>(layer()->objects().begin(), layer()->objects().end()))
            layer()->removeObject(shape);
        textField(QStringLiteral("Front\nof House\nLeft"))->setRotation(rotation);
        auto writer = written(1015);
        const QStringList pairs = pairsOf(*entitiesOf(*writer->entities()).front());
        EXPECT_TRUE(pairs.contains(angle)) << rotation << pairs.join(' ').toStdString();
        EXPECT_TRUE(pairs.contains("1=Front of House Left"));
    }
    // An empty text writes nothing.
    textField(QString());
    // The field from the last pass is still on the layer. One entity therefore means that the
    // empty field added nothing.
    EXPECT_EQ(typesOf(*written(1015)->entities()).size(), 1);

    // A text area is written as one TEXT on its own layer, at the area's corner.
    auto area = std::make_shared<QVTextarea>();
    area->initForAlgorithm();
    layer()->addObject(area);
    area->setLocation({72, 72});
    area->setSize({144, 72});
    area->setText(StyledText(QStringLiteral("Wing\nLeft")));
    // With a fill the area would also give a HATCH, and the count of two below would not hold.
    area->setDrawFill(false);
    area->setDrawStroke(true);
    auto writer = written(1015);
    const auto texts = entitiesOf(*writer->entities());
    ASSERT_EQ(texts.size(), 2u);
    // The area was added after the text field, so its entity is the last one.
    const QStringList areaPairs = pairsOf(*texts.back());
    EXPECT_TRUE(areaPairs.contains("1=Wing Left")) << areaPairs.join(' ').toStdString();
    // Code 8 is the layer name. It has to be the very name the writer gave the layer's table
    // entry, or the text would land on another layer.
    EXPECT_TRUE(areaPairs.contains("8=" + writer->acLayerNameForLayer(*layer())));
}

TEST_F(QVDoc2DXFExporterEntitiesTest, LineWeightsAndColourNumbers)
{
    // Weights are hundredths of a millimetre: 0.5 points are 0.176 mm and become 18, and 4.5
    // points are 1.5875 mm and become 158.
    for (const auto &[width, weight] : {std::pair{2.0, 60}, {2.25, 35}, {6.0, 200}, {0.5, 18}, {4.5, 158}, {5.0, 200}})
        EXPECT_EQ(QVDoc2DXFExporter::lineWeightForWidth(width), weight) << width;

    auto black = pathShape(rectangle(0, 0));
    // Two points, the first width in the table above, so the new level has to write 370=60 further
    // down.
    black->setStrokeWidth(2.0);
    auto old = written(1009);
    const QStringList oldPairs = pairsOf(*entitiesOf(*old->entities()).front());
    // The old level writes a palette index under code 62, and black comes out as 0.
    EXPECT_TRUE(oldPairs.contains("62=0"));
    // Line weights and subclass markers (code 100) belong to later levels, so neither may appear
    // in the old text.
    EXPECT_TRUE(oldPairs.filter(QRegularExpression("^370=")).isEmpty());
    EXPECT_FALSE(old->dxfString().contains("\n100\n"));
    // The nearest palette entry: pure red is 1, a slightly dark blue 5.
    EXPECT_EQ(old->colorNumberWithColor(Color::colorWithCalibratedRed(1, 0, 0)), 1);
    // Blue 0.95 matches no palette entry exactly, which shows that the closest one is taken
    // instead of a fallback.
    EXPECT_EQ(old->colorNumberWithColor(Color::colorWithCalibratedRed(0, 0, 0.95)), 5);

    auto fresh = written(1015);
    const QStringList pairs = pairsOf(*entitiesOf(*fresh->entities()).front());
    // At the new level the colour itself goes under code 420 as one number, red × 65536 + green ×
    // 256 + blue, which is 0 for black.
    EXPECT_TRUE(pairs.contains("420=0"));
    EXPECT_TRUE(pairs.contains("370=60"));
    EXPECT_EQ(fresh->colorNumberWithColor(Color::colorWithCalibratedRed(1, 0, 0)), 16711680);
    // Components are cut off, not rounded: 0.5 × 255 = 127.5 gives 127, and 0.999 × 255 = 254.7
    // gives 254.
    EXPECT_EQ(fresh->colorNumberWithColor(Color::colorWithCalibratedRed(0.5, 1, 0.999)), 127 * 65536 + 255 * 256 + 254);
}

TEST_F(QVDoc2DXFExporterEntitiesTest, OneBlockPerTypeInUse)
{
    // Two lights of one type, to show that they share a block while each gets an INSERT.
    newLight("S26")->setLocation({100, 100});
    newLight("S26")->setLocation({200, 100});
    // A type used only inside a group still gets its block.
    auto grouped = newLight("Z");
    // newLight put the light on the layer. It is taken off so that it is reachable through the
    // group alone; otherwise the block would prove nothing about groups.
    layer()->removeObject(grouped);
    auto group = std::make_shared<QVGroup>();
    group->initWithArray({grouped});
    layer()->addObject(group);
    // A type used only on a hidden layer gets none.
    auto hidden = std::make_shared<QVLayer>();
    document->layerManager()->addLayer(hidden);
    // The entry is selected beforehand because the light is then made without naming a type.
    key->selectEntryWithKeyID(QStringLiteral("MOVER"));
    auto mover = QVLight::lightWithContainer(hidden.get());
    hidden->addObject(mover);
    hidden->setShow(false);

    auto writer = written(1015);
    // The space blocks lead, then each type in use once; MOVER is absent because its layer is
    // hidden.
    EXPECT_EQ(blockNames(*writer), QStringList({"*MODEL_SPACE", "*PAPER_SPACE", "S26", "Z"}));
    const QStringList types = typesOf(*writer->entities());
    // Two S26 lights and the Z light inside the group. The hidden light must not add a fourth.
    EXPECT_EQ(types.count("INSERT"), 3) << types.join(' ').toStdString();
    EXPECT_NE(writer->modelSpaceBlkrecHandle(), 0);

    // Key IDs that agree once made safe still get blocks of their own.
    const auto a = addType("ers", "a/b", {});
    const auto b = addType("ers", "A-B", {});
    // A writer that has built nothing can already hand out block names, so this checks the naming
    // by itself.
    QVDoc2DXFExporter names(document.get());
    // "a/b" turns into "A-B", which is also the second type's own name. The type asked for first
    // gets the plain name and the other a number; asking again returns the remembered name and not
    // "A-B_3".
    EXPECT_EQ(names.blockNameForKeyEntry(*a), "A-B");
    EXPECT_EQ(names.blockNameForKeyEntry(*b), "A-B_2");
    EXPECT_EQ(names.blockNameForKeyEntry(*a), "A-B");
}

TEST_F(QVDoc2DXFExporterEntitiesTest, AWholePlotReadsBackHereAndInEzdxf)
{
    auto light = channelTwelveAt({100, 100});
    newLight("S26")->setLocation({200, 100});
    pathShape(rectangle(0, 0), true, true);
    // The open line and the second rectangle go into one group, so entities from inside groups are
    // part of the comparison too.
    BezierPath line;
    line.moveToPoint({0, 0});
    line.lineToPoint({72, 72});
    auto grouped = pathShape(line);
    layer()->removeObject(grouped);
    auto group = std::make_shared<QVGroup>();
    // pathShape adds its rectangle to the layer as a side effect, so the next line takes it off
    // again. If it stayed, it would be written once from the layer and once from the group.
    group->initWithArray({grouped, pathShape(rectangle(300, 300))});
    layer()->removeObject(group->objects().back());
    layer()->addObject(group);
    textField(QStringLiteral("Stage Left"));
    auto beam = std::make_shared<QVBeam>();
    beam->initWithLight(light.get());
    layer()->addObject(beam);
    // The beam is given an outline by hand, so that it has something to write.
    beam->setPath(rectangle(100, 100));

    QTemporaryDir dir;
    // Asked once before the loop, as the answer is the same for each level.
    const bool ezdxf = ezdxfIsInstalled();
    for (const qint64 version : {1009, 1012, 1015}) {
        // Attributes are asked for at 1015 only; the two lower levels are written without them.
        auto writer = written(version, version == 1015);
        const QString text = writer->dxfString();
        // Both lists are sorted before they are compared, so this test checks which entities come
        // back and how many, not their order.
        QStringList ours = typesOf(*writer->entities());
        ours.sort();

        // Our reader finds every entity and converts the lines, outlines and text.
        QVDXFImporter reader;
        // Fatal, since a reader that failed may have no entity list to look at below.
        ASSERT_TRUE(reader.readFromString(text)) << version;
        // It reads the sub-records of polylines and inserts as records of their own.
        QStringList read = typesOf(*reader.entities()).filter(QRegularExpression("^(?!VERTEX$|SEQEND$|ATTRIB$)"));
        read.sort();
        EXPECT_EQ(read.join(' '), ours.join(' ')) << version;
        // The plain rectangle and the one in the group each give a POLYLINE of five vertices, ten
        // at the least.
        EXPECT_GE(typesOf(*reader.entities()).count("VERTEX"), 10) << version;

        // Imported into a new plot: a text field for each TEXT, a group for each INSERT, a line
        // or path for each LINE and POLYLINE.
        const QMap<QString, int> made = importedKinds(text);
        EXPECT_EQ(made.value("TEXT"), ours.count("TEXT")) << version;
        // S26 has no symbol: the import refuses an insert of its empty block.
        EXPECT_EQ(made.value("INSERT"), ours.count("INSERT") - 1) << version;
        // Lines inside the group count like those on the layer, and hatches add nothing to this
        // sum.
        EXPECT_EQ(made.value("outline"), ours.count("LINE") + ours.count("POLYLINE")) << version;

        if (!ezdxf)
            continue;
        // ezdxf reads the same entities and its audit finds no error.
        EXPECT_EQ(ezdxfModelSpaceTypes(text, dir.filePath(QStringLiteral("plot%1.dxf").arg(version))), ours.join(' '))
            << version;
    }
    // The skip comes last so that the checks with our own reader run even where ezdxf is missing.
    if (!ezdxf)
        GTEST_SKIP() << "ezdxf is not installed for /usr/bin/python3 (scripts/install-deps installs it)";
}

TEST_F(QVDoc2DXFExporterEntitiesTest, InstrumentAttributesStandInForTheirLabels)
{
    auto light = channelTwelveAt({144, 144});
    const auto label = light->infoTextFields()->fieldForKey(QStringLiteral("chan"));
    ASSERT_TRUE(label);
    // Finds the channel's value, steps back to the ATTRIB that opens its sub-record and cuts the
    // list at the next record start. Without such a value the result is an empty list, which the
    // caller tests for.
    const auto channelAttribute = [](const QVDXFEntity &insert) {
        // The ATTRIB sub-record whose value is the channel.
        const QStringList pairs = dxfPairsOf(insert);
        const qsizetype at = pairs.indexOf("1=12");
        const qsizetype start = pairs.lastIndexOf("0=ATTRIB", at);
        return at < 0 ? QStringList() : pairs.mid(start, pairs.indexOf(QRegularExpression("^0="), at) - start);
    };
    // Gives the first INSERT, enough as the plot has one light, or null when there is none. The
    // pointer belongs to the writer passed in.
    const auto insertOf = [this](const QVDoc2DXFExporter &writer) -> const QVDXFEntity * {
        for (const QVDXFEntity *entity : entitiesOf(*writer.entities()))
            if (entity->name() == "INSERT")
                return entity;
        return nullptr;
    };
    // Reads the first pair with the given code as a number. The code must have two digits, because
    // three characters ("11=") are cut off; a missing pair reads as 0.
    const auto number = [](const QStringList &pairs, const char *code) {
        return pairs.filter(QRegularExpression(QStringLiteral("^%1=").arg(QLatin1String(code)))).value(0).mid(3).toDouble();
    };

    // Shown: the label becomes a visible attribute a tenth of a unit a character left of its middle.
    auto shown = written(1015, true, true);
    const QVDXFEntity *insert = insertOf(*shown);
    ASSERT_TRUE(insert);
    QStringList attribute = channelAttribute(*insert);
    ASSERT_FALSE(attribute.isEmpty()) << dxfPairsOf(*insert).join(' ').toStdString();
    EXPECT_TRUE(attribute.contains("70=0"));
    // "12" has two characters, so the start is 2 × 0.1 = 0.2 units left of the middle. The tight
    // tolerance works because both values are rounded to the same six decimals.
    EXPECT_NEAR(number(attribute, "11") - number(attribute, "10"), 0.2, 1e-9);
    // The looser tolerance allows for the six decimals written, against a position computed at
    // full precision.
    EXPECT_NEAR(number(attribute, "11"), shown->dxfXFrom(label->bounds().center().x()), 1e-5);
    // The attribute names the insert as its owner, by handle.
    EXPECT_TRUE(attribute.contains("330=" + insert->handleHexString()));
    // The label must not be written a second time as TEXT on top of the visible attribute.
    for (const QVDXFEntity *entity : entitiesOf(*shown->entities()))
        EXPECT_NE(entity->name(), "TEXT") << dxfPairsOf(*entity).join(' ').toStdString();
    // Code 66 tells a reader that attributes follow the insert; without it they would not be
    // looked for.
    EXPECT_TRUE(dxfPairsOf(*insert).contains("66=1"));
    // The insert's last pair belongs to the record that closes the attribute list, so the sequence
    // is properly ended.
    EXPECT_EQ(dxfPairsOf(*insert).last(), "100=AcDbEntity");

    // Not shown: the label is TEXT and the attribute invisible.
    auto hidden = written(1015, true, false);
    attribute = channelAttribute(*insertOf(*hidden));
    // Flag 1 marks the attribute invisible. Its value stays in the file as data while the TEXT
    // shows the label.
    EXPECT_TRUE(attribute.contains("70=1"));
    EXPECT_TRUE(typesOf(*hidden->entities()).contains("TEXT"));

    // The block holds the symbol and the definitions; without attributes the insert has none.
    const QVDXFBlock *block = hidden->blockNamed(QStringLiteral("SYM"));
    ASSERT_TRUE(block);
    const QStringList blockTypes = typesOf(block->entities());
    EXPECT_FALSE(blockTypes.filter(QRegularExpression("^(LINE|POLYLINE)$")).isEmpty()) << blockTypes.join(' ').toStdString();
    // The attribute definitions are found as QVDXFObject records. The same query on the block
    // written without attributes, at the end, has to come back empty.
    EXPECT_TRUE(dxfRecordsOf<QVDXFObject>(block->entities()).size() > 0);
    auto bare = written(1015, false);
    EXPECT_FALSE(dxfPairsOf(*insertOf(*bare)).contains("66=1"));
    EXPECT_TRUE(dxfRecordsOf<QVDXFObject>(bare->blockNamed(QStringLiteral("SYM"))->entities()).empty());
}

TEST_F(QVDoc2DXFExporterEntitiesTest, ATypeWithoutSymbolGetsAnEmptyBlock)
{
    const auto plain = addType("ers", "NOSYM", {});
    // The precondition of the whole test: with a symbol the block would have contents.
    ASSERT_FALSE(plain->symbol());
    newLight("NOSYM");
    // Attributes are off, as their definitions would otherwise be put into the block.
    auto writer = written(1015, false);
    const QVDXFBlock *block = writer->blockNamed(QStringLiteral("NOSYM"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->entities().entityCount(), 0u);
    // The light is still inserted, and the insert needs a block to refer to even when that block
    // is empty.
    EXPECT_EQ(typesOf(*writer->entities()).count("INSERT"), 1);
}

TEST_F(QVDoc2DXFExporterEntitiesTest, BeamsAreLightsOnlyAtTheNewLevel)
{
    auto light = newLight("S26");
    auto beam = std::make_shared<QVBeam>();
    beam->initWithLight(light.get());
    layer()->addObject(beam);
    // The outline producers give none here; the writer takes whatever outline a beam has.
    beam->setPath(rectangle(0, 0));
    // Without an outline the checks below would fail for a reason that has nothing to do with the
    // levels.
    ASSERT_TRUE(beam->path());

    auto middle = written(1012);
    // At the middle level the beam is drawn as a filled area, not as a light source.
    EXPECT_FALSE(typesOf(*middle->entities()).contains("LIGHT"));
    EXPECT_TRUE(typesOf(*middle->entities()).contains("HATCH"));

    auto fresh = written(1015);
    EXPECT_EQ(typesOf(*fresh->entities()).count("LIGHT"), 1);
    EXPECT_TRUE(fresh->beamLayerCreated());
    // The top byte is C2 for both colours and the lower 24 bits hold red, green and blue. The top
    // bit is set, so the number is negative as a signed 32-bit value.
    EXPECT_EQ(fresh->lightColorNumber(Color::whiteColor()), qint32(0xC2FFFFFF));
    EXPECT_LT(fresh->lightColorNumber(Color::whiteColor()), 0);
    EXPECT_EQ(fresh->lightColorNumber(Color::blackColor()), qint32(0xC2000000));
    for (const QVDXFEntity *entity : entitiesOf(*fresh->entities())) {
        if (entity->name() != "LIGHT")
            continue;
        const QStringList pairs = dxfPairsOf(*entity);
        EXPECT_TRUE(pairs.contains("8=ADSK_SYSTEM_LIGHTS"));
        // The light's owner is the model space block record, and handles are written in
        // hexadecimal.
        EXPECT_TRUE(pairs.contains(QStringLiteral("330=%1").arg(fresh->modelSpaceBlkrecHandle(), 0, 16)));
    }
    const QString text = fresh->dxfString();
    EXPECT_TRUE(text.contains("ADSK_XREC_PHOTOMETRICLIGHTINFO"));
    EXPECT_TRUE(text.contains("\nLIGHTINGUNITS\n"));
    EXPECT_EQ(text.count("\nAcAecLayerStandard\n"), 2); // the application entry and the layer's data
}

TEST_F(QVDoc2DXFExporterEntitiesTest, TheExamplePlotImportsBackIntoANewPlot)
{
    // The plot's types take their symbols from the standard library, as in the application.
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    // The macro is a string literal that the preprocessor joins with the rest of the path.
    QFile example(QStringLiteral(ZEPHLOT_SOURCE_RESOURCES "/examples/Example Plot.qvxplot"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QVDocument plot;
    QVDocumentError error;
    ASSERT_TRUE(plot.readFromData(example.readAll(), QStringLiteral(".qvxplot"), &error))
        << error.failureReason.toStdString();
    // Set before the writer is made, as in written(), which cannot be used here because it exports
    // the fixture's document.
    preferDXF(1015, true);
    auto writer = QVDoc2DXFExporter::doc2DXFExporterWithQVDocument(&plot);
    ASSERT_TRUE(writer->createExportableDocument());
    const QString text = writer->dxfString();
    const QStringList ours = typesOf(*writer->entities());
    // Lower bounds, so that the equal counts below cannot hold merely because both sides are zero.
    EXPECT_GT(ours.count("INSERT"), 10) << ours.join(' ').toStdString();
    EXPECT_GT(ours.count("TEXT"), 10);

    // Stored as a user would keep it, then read and imported into a new plot.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Example Plot.dxf"));
    // Going through a file also checks that the text survives being encoded as UTF-8 and decoded
    // again.
    ASSERT_TRUE(AtomicFile::write(path, text.toUtf8()));
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QMap<QString, int> made = importedKinds(QString::fromUtf8(stored.readAll()));
    EXPECT_EQ(made.value("TEXT"), ours.count("TEXT"));
    EXPECT_EQ(made.value("outline"), ours.count("LINE") + ours.count("POLYLINE"));
    // A bound and not an exact count, because the import refuses inserts of empty blocks.
    EXPECT_GT(made.value("INSERT"), 10);
    if (!ezdxfIsInstalled())
        GTEST_SKIP() << "ezdxf is not installed for /usr/bin/python3 (scripts/install-deps installs it)";
    // The helper gives its names sorted, so a sorted copy is compared with them.
    QStringList sorted = ours;
    sorted.sort();
    EXPECT_EQ(ezdxfModelSpaceTypes(text, path), sorted.join(' '));
}

TEST_F(QVDoc2DXFExporterEntitiesTest, AWrittenPlotImportsBackAtItsOwnSizeInTheUnitsItDeclares)
{
    // The import takes the units the file declares unless the user picks others.
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    // A failed assertion below must not leave the dialogs on the stack installed.
    const auto reset = qScopeGuard([] {
        // The guard was declared after the dialogs, so it runs before they are destroyed and no
        // pointer to a dead object stays installed.
        QVDXFOptionsController::setSheetRunner({});
        Dialogs::setShared(nullptr);
    });
    // Answers the options sheet in the user's place: scale 100, then OK. The units are left alone,
    // so those read from the file stay in force.
    QVDXFOptionsController::setSheetRunner([](QVDXFOptionsController &controller, QObject *) {
        controller.setScaleText(QStringLiteral("100"));
        return controller.okClicked();
    });
    // Ruler units with the $INSUNITS code they should declare: 1 for inches, 2 for feet, 5 for
    // centimetres, 6 for metres.
    const struct {
        const QString &units;
        const char *insunits;
    } cases[] = {{QVDocumentWorldSpace::kScaleFeet, "2"},
                 {QVDocumentWorldSpace::kScaleMeters, "6"},
                 {QVDocumentWorldSpace::kInches, "1"},
                 {QVDocumentWorldSpace::kCentimeters, "5"}};
    const QRectF drawn(144, 72, 360, 36);
    QTemporaryDir dir;
    for (const auto &c : cases) {
        document->world()->setRulerUnits(c.units);
        // An origin away from zero, so that a shift applied on only one of the two ways would show
        // up in the position.
        document->world()->setOrigin(QPointF(36, 18));
        auto outline = pathShape(BezierPath::bezierPathWithRect(drawn));
        // A text's height is its font's size, which the reader gives it back.
        auto label = textField(QStringLiteral("Stage"));
        // Differs from the helper's 12 points, so a default size on reading cannot pass for the
        // right one.
        label->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        label->setLocation(QPointF(200, 80));
        auto writer = written(1015);
        // The records are already built, so the shapes can go; left on the layer, they would also
        // appear in the next pass's file.
        layer()->removeObject(outline);
        layer()->removeObject(label);
        const QString text = writer->dxfString();
        EXPECT_EQ(writer->header()->valueForVariable(QStringLiteral("$INSUNITS"), 70).value_or(""), c.insunits)
            << c.units.toStdString();
        const QString path = dir.filePath(c.units + QStringLiteral(".dxf"));
        ASSERT_TRUE(AtomicFile::write(path, text.toUtf8()));

        QVDocument imported;
        // The receiving plot has the same units and origin, so the shapes should return to their
        // own plot coordinates.
        imported.world()->setRulerUnits(c.units);
        imported.world()->setOrigin(QPointF(36, 18));
        QVDXF2DocumentImporter importer;
        importer.importDXFFile(path, imported, nullptr);
        const auto &layers = importer.importedLayers();
        ASSERT_EQ(layers.size(), 1u) << c.units.toStdString();
        ASSERT_EQ(layers.front()->objects().size(), 2u);
        const QVShapeList objects = layers.front()->objects();
        // The test does not depend on which of the two shapes the import puts first; it finds the
        // text and takes the other as the outline.
        const bool textFirst = bool(std::dynamic_pointer_cast<QVTextfield>(objects.front()));
        auto readLabel = std::dynamic_pointer_cast<QVTextfield>(textFirst ? objects.front() : objects.back());
        ASSERT_TRUE(readLabel && readLabel->font()) << c.units.toStdString();
        EXPECT_NEAR(readLabel->font()->pointSizeF(), 20, 0.01) << c.units.toStdString();
        const QRectF back = (textFirst ? objects.back() : objects.front())->bounds();
        // Position and size are compared in plot points. A wrong unit factor would show in the
        // width and height, a wrong origin in the corner.
        for (const auto &[got, want] : {std::pair(minX(back), minX(drawn)), std::pair(minY(back), minY(drawn)),
                                        std::pair(back.width(), drawn.width()),
                                        std::pair(back.height(), drawn.height())})
            EXPECT_NEAR(got, want, 0.01) << c.units.toStdString();
    }
}

TEST_F(QVDoc2DXFExporterEntitiesTest, ShapesWithHeightsBecomeFaces)
{
    auto line = std::make_shared<QVLine3d>();
    line->init();
    layer()->addObject(line);
    line->setStart({0, 0});
    line->setEnd({72, 0});
    line->setStartZ(0);
    line->setEndZ(144);
    line->setDrawStroke(true);
    auto writer = written(1015);
    ASSERT_EQ(typesOf(*writer->entities()), QStringList({"3DFACE"}));
    // Corners 1 and 2 at the bottom, 3 and 4 at the top, in inches.
    const QStringList pairs = pairsOf(*entitiesOf(*writer->entities()).front());
    // Codes 10 to 13 are the x values of the four corners and 30 to 33 their heights. The line is
    // 72 points long and rises 144, which gives 1 and 2 units.
    for (const char *pair : {"10=0.000000", "11=1.000000", "12=1.000000", "13=0.000000", "30=0.000000",
                             "31=0.000000", "32=2.000000", "33=2.000000"})
        EXPECT_TRUE(pairs.contains(pair)) << pair << " " << pairs.join(' ').toStdString();

    // Taken off so that the count of faces below is the box's alone.
    layer()->removeObject(line);
    auto box = std::make_shared<QVShape3d>();
    box->init();
    layer()->addObject(box);
    box->setPath(rectangle(0, 0));
    box->setStartZ(0);
    box->setEndZ(72);
    box->setDoubleSided(true);
    writer = written(1015);
    // Four sides, the bottom and, double-sided, the top: one group.
    EXPECT_EQ(typesOf(*writer->entities()).count("3DFACE"), 6);
    EXPECT_EQ(groupsOf(*writer).size(), 1u);
}
