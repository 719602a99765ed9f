// Guards the DXF reader: how lines pair up (CR LF, LF and CR alike, an empty value line read as
// an empty value, leading blanks dropped and trailing ones kept, comments and text after EOF
// ignored, a last value without its line end accepted), how sections are made, and that every
// outside file, whatever its damage or size, fails with its message and takes memory in
// proportion to its size: UTF-16 text is told as such, and records past the cap are left out
// and counted. Samples made with ezdxf read with the entity counts their script wrote; real
// drawings of the shared test data read without fault.
#include "SharedTestData.h"

#include "foundation/ZQStatusReporter.h"
#include "imex/QVDXFImporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace
{

// The messages reported while it lives.
class Messages
{
public:
    Messages()
    {
        _observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            if (!message.isEmpty())
                _told << QStringLiteral("%1:%2").arg(level).arg(message);
        });
    }
    ~Messages() { ZQStatusReporter::removeStatusObserver(_observer); }
    QStringList told() const { return _told; }
    bool has(const QString &message, quint64 level = QVDXFImporter::MessageLevel) const
    {
        return _told.contains(QStringLiteral("%1:%2").arg(level).arg(message));
    }

private:
    int _observer;
    QStringList _told;
};

QString sample(const QString &name)
{
    return QStringLiteral(ZEPHLOT_TEST_DATA "/dxf/") + name;
}

// A drawing with one entity around the given ENTITIES lines.
QByteArray drawing(const QByteArray &entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

QByteArray utf16(const QByteArray &text, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(QString::fromLatin1(text));
}

QStringList entityNames(const QVDXFImporter &importer)
{
    QStringList names;
    if (importer.entities())
        for (const QVDXFMember &member : importer.entities()->objects())
            names << member.section()->name();
    return names;
}

} // namespace

TEST(QVDXFReaderTest, LinesPairAlikeWhateverTheirEnds)
{
    // An empty layer name, a value with blanks around it, a comment between records.
    const QByteArray lf = "  0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n\n1\n  Stage left  \n999\nany comment\n"
                          "10\n1.5\n0\nENDSEC\n0\nEOF\ntrailing words\n0\nLINE\n";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace("\n", "\r");
    // A first empty line no longer throws the pairing off.
    const QByteArray firstEmpty = "\n" + lf;
    for (const QByteArray &text : {lf, crlf, cr, firstEmpty}) {
        Messages messages;
        QVDXFImporter importer;
        ASSERT_TRUE(importer.readFromData(text)) << text.toStdString();
        ASSERT_EQ(entityNames(importer), QStringList({"LINE"}));
        const QVDXFSection *line = importer.entities()->objects()[0].section();
        EXPECT_EQ(line->valueForCode(8), "");
        EXPECT_EQ(line->valueForCode(1), "Stage left  ");
        EXPECT_EQ(line->valueForCode(10), "1.5");
        EXPECT_EQ(line->valuesForCode(999), QStringList());
        EXPECT_TRUE(importer.ignoredTextAfterEOF());
        EXPECT_TRUE(messages.has("DXF: the text after the EOF record was ignored.")) << messages.told().join('|').toStdString();
    }
}

TEST(QVDXFReaderTest, PairsAndSections)
{
    struct Case {
        const char *what;
        QByteArray text;
        bool read;
        QStringList entities;
        QStringList sections;
        QString message;
    };
    const Case cases[] = {
        {"code that is no number counts as 0", drawing("LINE\nLINE\n10\n2\n"), true, {"LINE"}, {}, {}},
        {"code with blanks around it", drawing("  0  \nCIRCLE\n"), true, {"CIRCLE"}, {}, {}},
        {"last EOF without a line end", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nEOF", true, {"LINE"}, {}, {}},
        {"lower-case section name makes a plain section",
         "0\nSECTION\n2\nentities\n0\nLINE\n0\nENDSEC\n0\nEOF\n", false, {}, {"entities"},
         QVDXFImporter::NoEntitiesMessage},
        {"the second ENTITIES section replaces the first",
         "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nARC\n0\nCIRCLE\n0\nENDSEC\n0\nEOF\n",
         true, {"ARC", "CIRCLE"}, {}, {}},
        {"header and EOF without entities",
         "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nEOF\n", false, {}, {},
         QVDXFImporter::NoEntitiesMessage},
        {"entities without EOF", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n", false, {"LINE"}, {},
         QVDXFImporter::NoEOFMessage},
        {"SECTION before ENDSEC", "0\nSECTION\n2\nCLASSES\n0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nEOF\n",
         true, {"LINE"}, {"CLASSES"}, QVDXFImporter::SectionBeforeEndMessage},
        {"other sections kept in order with their naming pair",
         "0\nSECTION\n2\nCLASSES\n0\nCLASS\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nENDSEC\n" + drawing("0\nLINE\n"),
         true, {"LINE"}, {"CLASSES", "OBJECTS"}, {}},
        {"pairs outside sections are counted", "5\nstray\n" + drawing("0\nLINE\n"), true, {"LINE"}, {},
         "DXF: 1 pair outside any section or record was skipped."},
        {"empty text", "", false, {}, {}, QVDXFImporter::NoEntitiesMessage},
        {"a code line without its value", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0", false, {"LINE"}, {},
         QVDXFImporter::NoEOFMessage},
        {"binary DXF", QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x00SECTION", false, {}, {},
         QVDXFImporter::BinaryMessage},
        {"UTF-16 with a byte-order mark", utf16(drawing("0\nLINE\n"), QStringConverter::Utf16LE, true), false, {}, {},
         QVDXFImporter::Utf16Message},
        {"UTF-16 big-endian with a byte-order mark", utf16(drawing("0\nLINE\n"), QStringConverter::Utf16BE, true), false,
         {}, {}, QVDXFImporter::Utf16Message},
        {"UTF-16 without a byte-order mark", utf16(drawing("0\nLINE\n"), QStringConverter::Utf16LE, false), false, {},
         {}, QVDXFImporter::Utf16Message},
    };
    for (const Case &c : cases) {
        Messages messages;
        QVDXFImporter importer;
        EXPECT_EQ(importer.readFromData(c.text), c.read) << c.what;
        EXPECT_EQ(entityNames(importer), c.entities) << c.what;
        QStringList sections;
        for (const auto &section : importer.sections())
            sections << section->name();
        EXPECT_EQ(sections, c.sections) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(messages.has(c.message)) << c.what << ": " << messages.told().join('|').toStdString();
        }
    }

    // A plain section keeps its naming pair as its first pair.
    QVDXFImporter importer;
    ASSERT_TRUE(importer.readFromData("0\nSECTION\n2\nCLASSES\n0\nCLASS\n0\nENDSEC\n" + drawing("0\nLINE\n")));
    const QVDXFMember &first = importer.sections()[0]->objects()[0];
    ASSERT_NE(first.pair(), nullptr);
    EXPECT_EQ(first.pair()->code(), 2);
    EXPECT_EQ(first.pair()->value(), "CLASSES");

    // Text: none gives false and says nothing.
    Messages messages;
    EXPECT_FALSE(importer.readFromString(std::nullopt));
    EXPECT_TRUE(messages.told().isEmpty());
    EXPECT_TRUE(importer.readFromString(QString::fromUtf8(drawing("0\nTEXT\n1\nBühne\n"))));
}

TEST(QVDXFReaderTest, RecordsPastTheCapAreLeftOutAndSaid)
{
    // Entities, header variables and blocks count alike; past the cap every record is left out
    // with its pairs, counted apart from the pairs outside any section.
    const auto records = [](const char *record, int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += record;
        return text;
    };
    const QByteArray header = "0\nSECTION\n2\nHEADER\n" + records("9\n$V\n10\n1.0\n", 5) + "0\nENDSEC\n";
    const QByteArray blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n0\nENDBLK\n0\nENDSEC\n";
    struct Case {
        const char *what;
        QByteArray text;
        bool read;
        std::size_t entities;
        qint64 leftOut;
        qint64 leftOutEntities;
    };
    const Case cases[] = {
        {"entities past the cap", drawing(records("0\nLINE\n10\n1\n20\n2\n", 8)), true, 5, 3, 3},
        {"the header fills the cap first", header + drawing(records("0\nLINE\n", 2)), false, 0, 2, 2},
        {"a block and its entities count", blocks + drawing(records("0\nLINE\n", 4)), true, 2, 2, 2},
        {"at the cap, nothing is left out", drawing(records("0\nLINE\n", 5)), true, 5, 0, 0},
    };
    for (const Case &c : cases) {
        Messages messages;
        QVDXFImporter importer;
        importer.setMaximumRecords(5);
        EXPECT_EQ(importer.readFromData(c.text), c.read) << c.what;
        EXPECT_EQ(importer.entities() ? importer.entities()->entityCount() : 0u, c.entities) << c.what;
        EXPECT_EQ(importer.leftOutRecords(), c.leftOut) << c.what;
        EXPECT_EQ(importer.leftOutEntities(), c.leftOutEntities) << c.what;
        EXPECT_EQ(importer.skippedPairs(), 0) << c.what;
        const QString said = QVDXFImporter::RecordCapMessage.arg(
            c.leftOut, 5, QVDXFImporter::LeftOutEntitiesMessage.arg(c.leftOutEntities));
        EXPECT_EQ(messages.has(said), c.leftOut > 0) << c.what << ": " << messages.told().join('|').toStdString();
        // What was kept is whole: the records before the cap keep every pair.
        if (c.entities > 0 && importer.entities()->objects()[0].section()->hasCode(20)) {
            EXPECT_EQ(importer.entities()->objects()[4].section()->valueForCode(20), "2") << c.what;
        }
    }
}

TEST(QVDXFReaderTest, ReadRecordsWriteBackAsRead)
{
    // A read record keeps the file's handle and markers among its pairs: written back, they
    // appear once, and a record without a handle gains none.
    const QByteArray records = "0\nLINE\n5\n2F\n100\nAcDbEntity\n8\n0\n10\n1.0\n0\nPOINT\n8\nWalls\n";
    QVDXFImporter importer;
    const QByteArray objects = "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n3\nA\n0\nENDSEC\n";
    ASSERT_TRUE(importer.readFromData(objects + drawing(records)));
    EXPECT_EQ(importer.entities()->dxfString(), QString::fromLatin1("0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n"));
    ASSERT_EQ(importer.sections().size(), 1u);
    EXPECT_EQ(importer.sections()[0]->dxfString(), QString::fromLatin1(objects));
}

TEST(QVDXFReaderTest, AValueBeginsWithNothingASecondReadDrops)
{
    // Byte-order marks among the blanks that begin a value are dropped with them, so what is
    // written reads back as written. The first row is a 12-line drawing as a whole.
    const QByteArray handles[] = {"\xEF\xBB\xBF D1", " \xEF\xBB\xBF\tD1", "\xEF\xBB\xBF\xEF\xBB\xBF D1", "D1"};
    for (const QByteArray &handle : handles) {
        const QByteArray text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n" + handle + "\n0\nENDSEC\n0\nEOF\n";
        QVDXFImporter importer;
        ASSERT_TRUE(importer.readFromData(text)) << text.toStdString();
        EXPECT_EQ(importer.entities()->objects()[0].section()->valueForCode(5), "D1") << text.toStdString();
        const QString written = importer.entities()->dxfString();
        QVDXFImporter again;
        ASSERT_TRUE(again.readFromString(written + QStringLiteral("0\nEOF\n")));
        EXPECT_EQ(again.entities()->dxfString(), written) << text.toStdString();
    }
    // A mark inside a value, or after its first character, is the value's own.
    QVDXFImporter importer;
    ASSERT_TRUE(importer.readFromData(drawing("0\nTEXT\n1\nA \xEF\xBB\xBF\n")));
    EXPECT_EQ(importer.entities()->objects()[0].section()->valueForCode(1), QString::fromUtf8("A \xEF\xBB\xBF"));
}

TEST(QVDXFReaderTest, TextIsUtf8ElseMacRoman)
{
    QVDXFImporter importer;
    ASSERT_TRUE(importer.readFromData("\xEF\xBB\xBF" + drawing("0\nTEXT\n1\nB\xC3\xBChne\n")));
    EXPECT_EQ(importer.entities()->objects()[0].section()->valueForCode(1), QString::fromUtf8("Bühne"));
    // 0x9F is ü in Mac OS Roman, and no UTF-8.
    ASSERT_TRUE(importer.readFromData(drawing("0\nTEXT\n1\nB\x9Fhne\n")));
    EXPECT_EQ(importer.entities()->objects()[0].section()->valueForCode(1), QString::fromUtf8("Bühne"));
}

TEST(QVDXFReaderTest, SamplesReadWithTheirEntityCounts)
{
    struct Case {
        const char *file;
        bool read;
        std::size_t entities;
        QString message;
    };
    const Case cases[] = {
        {"plan_r12.dxf", true, 13, {}},
        {"plan_r2000.dxf", true, 8, {}},
        {"plan_r12_eof_unterminated.dxf", true, 13, {}},
        {"empty_r12.dxf", false, 0, QVDXFImporter::NoEntitiesMessage},
        {"empty_r2000.dxf", false, 0, QVDXFImporter::NoEntitiesMessage},
        {"plan_r12_cut.dxf", false, 0, QVDXFImporter::NoEOFMessage},
        {"plan_r2000_binary.dxf", false, 0, QVDXFImporter::BinaryMessage},
    };
    for (const Case &c : cases) {
        Messages messages;
        QVDXFImporter importer;
        EXPECT_EQ(importer.readFromPath(sample(c.file)), c.read) << c.file;
        if (c.read) {
            ASSERT_NE(importer.entities(), nullptr) << c.file;
            EXPECT_EQ(importer.entities()->entityCount(), c.entities) << c.file;
            EXPECT_NE(importer.blocks()->blockForName(QStringLiteral("door")), nullptr) << c.file;
            EXPECT_EQ(importer.tables()->valueForTable(QStringLiteral("LAYER"), QStringLiteral("walls"), 62), "1")
                << c.file;
            EXPECT_EQ(importer.skippedPairs(), 0) << c.file;
        } else {
            EXPECT_TRUE(messages.has(c.message)) << c.file << ": " << messages.told().join('|').toStdString();
        }
    }
}

TEST(QVDXFReaderTest, RefusesWhatItCannotReadWithAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Messages messages;
    QVDXFImporter importer;
    EXPECT_FALSE(importer.readFromPath(dir.filePath("missing.dxf")));
    EXPECT_TRUE(messages.has(QVDXFImporter::NoDataMessage, QVDXFImporter::AlertLevel | ZQStatusReporter::InformUser));

    // Too large: refused from its size, before a byte is read (the file is sparse).
    const QString large = dir.filePath("large.dxf");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(QVDXFImporter::MaximumFileBytes + 1));
    }
    EXPECT_FALSE(importer.readFromPath(large));
    EXPECT_TRUE(messages.has(QStringLiteral("DXF file is too large to import: the limit is 256 MB."),
                             QVDXFImporter::AlertLevel | ZQStatusReporter::InformUser));
    EXPECT_EQ(importer.entities(), nullptr);
}

TEST(QVDXFReaderTest, DamagedAndOversizedInputFailsCleanly)
{
    QFile file(sample("plan_r2000.dxf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();

    // Every cut before EOF fails with a message; none faults.
    for (qsizetype cut = 0; cut < whole.size() - 8; cut += 97) {
        Messages messages;
        QVDXFImporter importer;
        EXPECT_FALSE(importer.readFromData(whole.left(cut))) << cut;
        EXPECT_TRUE(messages.has(QVDXFImporter::NoEntitiesMessage) || messages.has(QVDXFImporter::NoEOFMessage)) << cut;
    }
    // Byte flips: a read or a failure with its message.
    QRandomGenerator random(131);
    for (int round = 0; round < 200; ++round) {
        QByteArray damaged = whole;
        for (int flip = 0; flip < 8; ++flip)
            damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
        Messages messages;
        QVDXFImporter importer;
        if (!importer.readFromData(damaged)) {
            EXPECT_FALSE(messages.told().isEmpty()) << round;
        }
    }

    // A 100 MB line in a value, and as a code line.
    const QByteArray line(100 * 1024 * 1024, 'x');
    {
        QVDXFImporter importer;
        ASSERT_TRUE(importer.readFromData(drawing("0\nTEXT\n1\n" + line + "\n")));
        EXPECT_EQ(importer.entities()->objects()[0].section()->valueForCode(1)->size(), line.size());
    }
    {
        Messages messages;
        QVDXFImporter importer;
        EXPECT_FALSE(importer.readFromData(line + "\n" + line));
        EXPECT_TRUE(messages.has(QVDXFImporter::NoEntitiesMessage));
    }

    // A million empty sections, some left open.
    QByteArray sections;
    sections.reserve(30 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        sections += i % 2 ? "0\nSECTION\n2\nX\n0\nENDSEC\n" : "0\nSECTION\n2\nX\n";
    Messages messages;
    QVDXFImporter importer;
    EXPECT_FALSE(importer.readFromData(sections + "0\nEOF\n"));
    EXPECT_EQ(importer.sections().size(), 1000000u);
    EXPECT_TRUE(messages.has(QVDXFImporter::NoEntitiesMessage));
    EXPECT_TRUE(messages.has(QVDXFImporter::SectionBeforeEndMessage));
    EXPECT_TRUE(messages.has(QVDXFImporter::SectionBeforeEndMessage + " (500000 times)"));
}

TEST(QVDXFReaderTest, RealDrawingsReadOrFailWithAMessage)
{
    const QString folder = sharedTestDataFolder(QStringLiteral("dxf"));
    ZEPHLOT_NEEDS_SHARED_TESTDATA(folder);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QStringList failed;
    for (const QString &name : files) {
        Messages messages;
        QVDXFImporter importer;
        if (importer.readFromPath(QDir(folder).filePath(name))) {
            EXPECT_GT(importer.entities()->entityCount(), 0u) << name.toStdString();
            // What was read writes back as DXF text that reads with every entity.
            QVDXFImporter again;
            ASSERT_TRUE(again.readFromString(importer.entities()->dxfString() + QStringLiteral("0\nEOF\n")))
                << name.toStdString();
            EXPECT_EQ(again.entities()->entityCount(), importer.entities()->entityCount()) << name.toStdString();
            EXPECT_EQ(again.entities()->dxfString(), importer.entities()->dxfString()) << name.toStdString();
        } else {
            failed << name + u':' + messages.told().join(u'|');
        }
    }
    // Those without entities in their ENTITIES section, the binary one, and one cut before EOF.
    const QString none = QStringLiteral(":21:") + QVDXFImporter::NoEntitiesMessage;
    const QStringList expected = {
        "Minimal_DXF_AC1009.dxf" + none,
        "Minimal_DXF_AC1021.dxf" + none,
        "bin_dxf_r12.dxf:21:" + QVDXFImporter::BinaryMessage,
        "dxf_unicode.dxf" + none,
        "recover01.dxf:21:DXF: 8 pairs outside any section or record were skipped.|21:" + QVDXFImporter::NoEOFMessage,
        "small_r14.dxf" + none,
    };
    EXPECT_EQ(failed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    QVDXFImporter importer;
    ASSERT_TRUE(importer.readFromPath(QDir(folder).filePath("R12_with_trash_beyond_EOF.dxf")));
    EXPECT_TRUE(importer.ignoredTextAfterEOF());
}
