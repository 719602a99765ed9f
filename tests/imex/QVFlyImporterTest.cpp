// Guards the fly-list import: pipes at the origin's y plus their distance across x 0 to 720,
// with their notes and heights, the setting rows for later pipes only, exact column names, rows
// skipped for want of a Distance or for one that is no length (counted, an empty note not),
// quoting and encodings, refusals with their reason (UTF-16 and binary files, and files that
// make no pipe, included), every count marked for the user with one check that brings the
// message window forward at the end, one undo step, and the masking creators' spans and heights.
#include "imex/QVFlyImporter.h"
#include "../database/KeyTestSupport.h"

#include "database/QVDatabaseManager.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UndoManager.h"
#include "positions/QVLine3d.h"
#include "positions/QVPosition.h"
#include "positions/QVPositionShapeClasses.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

class QVFlyImporterTest : public ::testing::Test
{
protected:
    QVDocument document;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    QStringList told;
    // Every report with its whole level word, the window's checks (no text) included.
    QList<std::pair<QString, quint64>> reported;
    int observer = 0;

    void SetUp() override
    {
        ensureSharedFieldDatabase();
        registerPositionShapeClasses();
        document.setKey(std::make_shared<QVKey>());
        Dialogs::setShared(&dialogs);
        document.world()->setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
        observer = ZQStatusReporter::addStatusObserver([this](const QString &message, quint64 level) {
            reported.append({message, level});
            if (!message.isEmpty())
                told << QStringLiteral("%1:%2").arg(level & 0xf).arg(message);
        });
    }
    void TearDown() override
    {
        ZQStatusReporter::removeStatusObserver(observer);
        Dialogs::setShared(nullptr);
    }

    QString write(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("fly.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // The import as the menu runs it, the panel answering with the file.
    void import(const QByteArray &bytes)
    {
        dialogs.answerOpenPanel({write(bytes)});
        QVFlyImportRange range;
        range.y = document.world()->origin().y();
        QVFlyImporter::importToQVDocument(document, range);
    }
    QList<QVPosition *> pipes() const
    {
        QList<QVPosition *> found;
        for (const auto &object : document.currentLayer()->objects())
            if (auto *position = dynamic_cast<QVPosition *>(object.get()))
                found << position;
        return found;
    }
    double originY() const { return document.world()->origin().y(); }
    double originX() const { return document.world()->origin().x(); }
};

const QByteArray header = "Name,Distance,Note,Height\n";
const QByteArray rows = "1 Elec,10',Front,20'\nBorder 1,12'\n";

TEST_F(QVFlyImporterTest, PipesRunAcrossAtTheirDistance)
{
    import(header + rows);
    ASSERT_EQ(dialogs.openPanels().size(), 1);
    EXPECT_EQ(dialogs.openPanels()[0].allowedFileTypes, QStringList{"csv"});
    EXPECT_EQ(dialogs.openPanels()[0].directory, QDir::homePath());
    const QList<QVPosition *> found = pipes();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]->start(), QPointF(0, originY() + 180));
    EXPECT_EQ(found[0]->end(), QPointF(720, originY() + 180));
    EXPECT_EQ(found[1]->start(), QPointF(0, originY() + 216));
    EXPECT_EQ(found[1]->end(), QPointF(720, originY() + 216));
    EXPECT_EQ(found[0]->infoForKey("pname"), "1 Elec");
    // The height is the pipe's own; the second keeps a new position's.
    EXPECT_EQ(found[0]->infoForKey("ht"), "20'-0\"");
    EXPECT_EQ(found[1]->infoForKey("pname"), "Border 1");
    auto fresh = std::make_shared<QVPosition>();
    fresh->initWithDefaults();
    document.currentLayer()->addObject(fresh);
    EXPECT_EQ(found[1]->infoForKey("ht"), fresh->infoForKey("ht"));
    document.currentLayer()->removeObject(fresh);
    // The note is the pipe's own, and nothing is told as lost.
    EXPECT_EQ(found[0]->infoForKey("pnote"), "Front");
    EXPECT_EQ(found[1]->infoForKey("pnote"), "");
    EXPECT_EQ(told, QStringList{});

    // The whole import is one step.
    RunLoop::runUntilIdle();
    ASSERT_TRUE(document.undoManager()->undo());
    EXPECT_TRUE(pipes().isEmpty());
}

TEST_F(QVFlyImporterTest, ANoteWithoutItsFieldIsToldNotDropped)
{
    // A plot whose schema lost the positions' note field keeps the pipe and tells of the note.
    QVInfoPropertyFields &fields = document.databaseManager()->positionInfoFields();
    fields.fields().removeIf([](const QVPropertyFieldPtr &field) { return field->key() == "pnote"; });
    fields.setFieldDictionaryWithFieldsArray();
    import(header + rows);
    ASSERT_EQ(pipes().size(), 2);
    EXPECT_TRUE(pipes()[0]->infoForKey("pnote").isNull());
    EXPECT_EQ(told, QStringList{"5:" + QVFlyImporter::NotesNotKeptMessage.arg(1)});
}

TEST_F(QVFlyImporterTest, SettingRowsChangeLaterPipesOnly)
{
    // Pipes as x1, y, x2 with y relative to the origin's y; START_X and END_X count from the
    // origin's x.
    const double ox = originX();
    struct Case {
        const char *what;
        QByteArray rows;
        QList<QLineF> pipes;
    };
    const Case cases[] = {
        {"one offset", "OFFSET_Y,1'\n" + rows, {QLineF(0, 198, 720, 198), QLineF(0, 234, 720, 234)}},
        {"offsets add up",
         "OFFSET_Y,1'\nOFFSET_Y,1'\n" + rows,
         {QLineF(0, 216, 720, 216), QLineF(0, 252, 720, 252)}},
        {"start moves later pipes",
         "1 Elec,10'\nSTART_X,-20'\nBorder 1,12'\n",
         {QLineF(0, 180, 720, 180), QLineF(ox - 360, 216, 720, 216)}},
        {"end likewise", "END_X,10'\n1 Elec,10'\n", {QLineF(0, 180, ox + 180, 180)}},
        {"an empty Distance skips even a setting",
         "OFFSET_Y,\n1 Elec,\n1 Elec,10'\n",
         {QLineF(0, 180, 720, 180)}},
    };
    for (const Case &c : cases) {
        for (QVPosition *pipe : pipes())
            document.currentLayer()->removeObject(pipe->shared_from_this());
        import(header + c.rows);
        const QList<QVPosition *> found = pipes();
        ASSERT_EQ(found.size(), c.pipes.size()) << c.what;
        for (qsizetype i = 0; i < found.size(); ++i) {
            const QLineF expected = c.pipes[i].translated(0, originY());
            EXPECT_EQ(found[i]->start(), expected.p1()) << c.what;
            EXPECT_EQ(found[i]->end(), expected.p2()) << c.what;
        }
    }
}

// Text as spreadsheets write "Unicode text": UTF-16, little-endian unless asked, with or
// without a byte-order mark.
QByteArray utf16(const QByteArray &text, bool bigEndian, bool mark)
{
    QByteArray bytes = mark ? (bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE")) : QByteArray();
    for (const char c : text)
        bytes += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    return bytes;
}

QString refused(const QString &reason)
{
    return "1:" + QVFlyImporter::CouldNotImportMessage + ": " + reason;
}

TEST_F(QVFlyImporterTest, ReadsQuotesAndEncodingsAndSkipsWhatItCannotPlace)
{
    struct Case {
        const char *what;
        QByteArray text;
        QStringList names;
        QStringList told;
    };
    const QString noName = QVFlyImporter::MissingColumnReason.arg("Name");
    const Case cases[] = {
        {"lower-case columns match nothing", "name,distance\n1 Elec,10'\n", {}, {refused(noName)}},
        {"no Distance column",
         "Name,Trim\n1 Elec,10'\n",
         {},
         {refused(QVFlyImporter::MissingColumnReason.arg("Distance"))}},
        {"an empty file", "", {}, {refused(QVFlyImporter::EmptyReason)}},
        {"blank lines only", "\n\r\n\n", {}, {refused(QVFlyImporter::EmptyReason)}},
        {"a header alone", header, {}, {refused(QVFlyImporter::NoRowsReason)}},
        {"setting rows alone", header + "OFFSET_Y,1'\n", {}, {refused(QVFlyImporter::NoPipeReason)}},
        {"a doubled quote", header + "\"Say \"\"Hi\"\" pipe\",10'\n", {"Say \"Hi\" pipe"}, {}},
        {"Mac OS Roman", header + "B\x9Fhne,10'\n", {QString::fromUtf8("Bühne")}, {}},
        {"a Distance that is no length",
         header + "1 Elec,abc\n2 Elec,10'\n",
         {"2 Elec"},
         {"5:Fly data: 1 row whose Distance is no length was skipped."}},
        {"no Distance that is a length",
         header + "1 Elec,abc\n",
         {},
         {"5:Fly data: 1 row whose Distance is no length was skipped.",
          refused(QVFlyImporter::NoPipeReason)}},
        // Named rows without a Distance (an empty cell, a short row, a setting) are counted; a
        // row of empty cells is no row the user meant.
        {"a Name without a Distance",
         header + "1 Elec,\n2 Elec,10'\n3 Elec\n,,\nOFFSET_Y,\n4 Elec,12'\n",
         {"2 Elec", "4 Elec"},
         {"5:Fly data: 3 rows with a Name but no Distance were skipped."}},
        // The plot has a note field: an empty Note cell loses nothing.
        {"an empty note", "Name,Distance,Note,Height\n6 Elec,20',,22'\n", {"6 Elec"}, {}},
        {"UTF-16 with its mark",
         utf16(header + rows, false, true),
         {},
         {refused(QVFlyImporter::Utf16Reason)}},
        {"UTF-16 big-endian", utf16(header + rows, true, true), {}, {refused(QVFlyImporter::Utf16Reason)}},
        {"UTF-16 without a mark",
         utf16(header + rows, false, false),
         {},
         {refused(QVFlyImporter::Utf16Reason)}},
        {"binary",
         QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20) + header + rows,
         {},
         {refused(QVFlyImporter::BinaryReason)}},
        {"a quote left open", header + "\"1 Elec,10'\n", {}, {}},
    };
    for (const Case &c : cases) {
        for (QVPosition *pipe : pipes())
            document.currentLayer()->removeObject(pipe->shared_from_this());
        told.clear();
        import(c.text);
        QStringList names;
        for (QVPosition *pipe : pipes())
            names << pipe->infoForKey("pname");
        EXPECT_EQ(names, c.names) << c.what;
        if (QByteArray(c.what) == "a quote left open") {
            ASSERT_EQ(told.size(), 1) << c.what;
            EXPECT_TRUE(told[0].startsWith(refused(""))) << c.what;
        } else {
            EXPECT_EQ(told, c.told) << c.what << ": " << told.join('|').toStdString();
        }
    }
}

// The counts are marked for the user and the window is checked once, after the last of them: an
// import that skipped rows must not look like one that worked. One that made nothing ends with
// its refusal, whose own check is the one.
TEST_F(QVFlyImporterTest, CountsBringTheMessageWindowForwardOnceAtTheEnd)
{
    using Report = std::pair<QString, quint64>;
    const quint64 check = ZQStatusReporter::CheckAndAlert | ZQStatusReporter::NoSystemLog;
    const quint64 count = 21 | ZQStatusReporter::InformUser;
    struct Case {
        const char *what;
        QByteArray text;
        QList<Report> reported;
    };
    const Case cases[] = {
        {"pipes made",
         header + "1 Elec,abc\n2 Elec,\n3 Elec,10'\n",
         {{QVFlyImporter::MissingDistanceMessage.arg(1), count},
          {QVFlyImporter::UnreadableDistanceMessage.arg(1), count},
          {QString(), check}}},
        {"nothing made",
         header + "1 Elec,abc\n",
         {{QVFlyImporter::UnreadableDistanceMessage.arg(1), count},
          {QVFlyImporter::CouldNotImportMessage + ": " + QVFlyImporter::NoPipeReason,
           1 | ZQStatusReporter::InformUser},
          {QString(), check}}},
        {"nothing to tell", header + rows, {}},
    };
    for (const Case &c : cases) {
        reported.clear();
        import(c.text);
        EXPECT_EQ(reported, c.reported) << c.what;
    }
}

TEST_F(QVFlyImporterTest, RefusesWhatItCannotImportWithTheReason)
{
    // No file, a file over the limit, and a plot without a current layer.
    QVFlyImporter importer;
    importer.importWithDelegate(document, nullptr);
    told.clear();
    dialogs.answerOpenPanel({folder.filePath("missing.csv")});
    importer.importWithDelegate(document, nullptr);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("1:" + QVFlyImporter::CouldNotImportMessage + ": "));

    told.clear();
    {
        QFile big(folder.filePath("big.csv"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Text where the first bytes are looked at, then nothing but length.
        big.write(header + rows.repeated(1000));
        ASSERT_TRUE(big.resize(QVDocument::MaximumLightDataFileBytes + 1));
    }
    dialogs.answerOpenPanel({folder.filePath("big.csv")});
    importer.importWithDelegate(document, nullptr);
    EXPECT_EQ(told, QStringList{"1:" + QVFlyImporter::CouldNotImportMessage + ": the file is too large"});

    told.clear();
    document.layerManager()->setIndexOfCurrentLayer(99);
    ASSERT_EQ(document.currentLayer(), nullptr);
    dialogs.answerOpenPanel({write(header + rows)});
    importer.importWithDelegate(document, nullptr);
    EXPECT_EQ(told,
              QStringList{"1:" + QVFlyImporter::CouldNotImportMessage + ": " + QVFlyImporter::NoLayerReason});
    EXPECT_FALSE(document.undoManager()->canUndo());
}

TEST_F(QVFlyImporterTest, LargeTablesEndCleanly)
{
    QByteArray text = header;
    for (int i = 0; i < 2000; ++i)
        text += "P" + QByteArray::number(i) + ",1'\n";
    text += QByteArray(100000, ',') + "\n" + QByteArray(200000, 'x') + ",2'\n";
    import(text);
    EXPECT_EQ(pipes().size(), 2001);
}

TEST_F(QVFlyImporterTest, MaskingCreatorsSpanTheStageAndCarryHeights)
{
    QVFlyImporter importer;
    importer.setX1(0);
    importer.setX2(720);
    importer.setY(originY());
    dialogs.answerOpenPanel({});
    importer.importWithDelegate(document, nullptr);
    const auto z = [](const QVLine3d &line, const QString &key) {
        return line.getObjectForKey(key).toString();
    };
    const double cx = originX();
    using Row = QVFlyImporter::Row;

    // Border: 20' wide, 4' high, with and without an Opening; a Size without "x"; none.
    auto border = importer.createBorderAtDistance(180, Row{{"Size", "20'x4'"}, {"Opening", "16'"}});
    ASSERT_TRUE(border);
    EXPECT_EQ(border->start(), QPointF(360 - 180, originY() + 180));
    EXPECT_EQ(border->end(), QPointF(360 + 180, originY() + 180));
    EXPECT_EQ(border->lineStyle(), 7);
    EXPECT_EQ(z(*border, "start_z"), "20'-0\"");
    EXPECT_EQ(z(*border, "end_z"), "16'-0\"");
    border = importer.createBorderAtDistance(0, Row{{"Size", "20'x4'"}, {"Height", "22'"}});
    EXPECT_EQ(z(*border, "start_z"), "22'-0\"");
    EXPECT_EQ(z(*border, "end_z"), "18'-0\"");
    border = importer.createBorderAtDistance(0, Row{{"Size", "4'"}, {"Height", "22'"}});
    EXPECT_EQ(border->start().x(), 0);
    EXPECT_EQ(border->end().x(), 720);
    EXPECT_EQ(z(*border, "end_z"), "18'-0\"");
    border = importer.createBorderAtDistance(0, Row{{"Height", "22'"}, {"Opening", "18'"}});
    EXPECT_EQ(z(*border, "start_z"), "22'-0\"");
    EXPECT_EQ(z(*border, "end_z"), "18'-0\"");

    // Drop.
    auto drop = importer.createDropAtDistance(0, Row{{"Size", "30'x25'"}});
    EXPECT_EQ(drop->start().x(), 360 - 270);
    EXPECT_EQ(drop->end().x(), 360 + 270);
    EXPECT_EQ(z(*drop, "start_z"), "25'-0\"");
    drop = importer.createDropAtDistance(0, Row{{"Size", "30'"}, {"Height", "24'"}});
    EXPECT_EQ(drop->end().x(), 720);
    EXPECT_EQ(z(*drop, "start_z"), "24'-0\"");

    // Legs: 5' wide, opening 16' from the centre line; none without an Opening.
    auto legs = importer.createLegsAtDistance(0, Row{{"Size", "5'x20'"}, {"Opening", "16'"}});
    ASSERT_EQ(legs.size(), 2);
    EXPECT_EQ(legs[0]->start().x(), cx - 288 - 90);
    EXPECT_EQ(legs[0]->end().x(), cx - 288);
    EXPECT_EQ(legs[1]->start().x(), cx + 288);
    EXPECT_EQ(legs[1]->end().x(), cx + 288 + 90);
    EXPECT_EQ(z(*legs[1], "start_z"), "20'-0\"");
    legs = importer.createLegsAtDistance(0, Row{{"Size", "5'"}, {"Opening", "16'"}, {"Height", "21'"}});
    ASSERT_EQ(legs.size(), 2);
    EXPECT_EQ(legs[0]->start().x(), cx - 288 - 90);
    EXPECT_EQ(z(*legs[0], "start_z"), "21'-0\"");
    legs = importer.createLegsAtDistance(0, Row{{"Opening", "16'"}});
    ASSERT_EQ(legs.size(), 2);
    EXPECT_EQ(legs[0]->start().x(), 0);
    EXPECT_EQ(legs[1]->end().x(), 720);
    EXPECT_TRUE(importer.createLegsAtDistance(0, Row{{"Size", "5'x20'"}}).isEmpty());
    EXPECT_TRUE(importer.createLegsAtDistance(0, Row{{"Opening", ""}}).isEmpty());
}

} // namespace
