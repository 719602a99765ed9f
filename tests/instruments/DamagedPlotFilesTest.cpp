// A plot file damaged in small ways still opens, but never loses anything without a word: what
// the readers could not take (a label of a class no reader creates, a drawing object where a
// label stands), characters the parser dropped and numbers that held other text are told once
// when the plot opens, and where the next save would lose them for good, the first save over
// the file asks and an autosave does not write over it. The fixtures are the golden XML plot
// with one small change each, made here.
#include "../foundation/StatusRecorder.h"
#include "../text/SamplePlot.h"

#include "instruments/QVInstrumentShapeClasses.h"
#include "positions/QVPositionShapeClasses.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReport.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "shapes/QVShapeReading.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray goldenXML()
{
    QFile file(QStringLiteral(ZEPHLOT_TEST_DATA "/plots/golden.qvxplot"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes with the first occurrence of `from` replaced.
QByteArray replacedOnce(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = bytes.indexOf(from);
    return at < 0 ? QByteArray() : bytes.replace(at, from.size(), to);
}

class DamagedPlotFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SamplePlot::registerReaders());
        registerPositionShapeClasses();
        registerInstrumentShapeClasses();
        Dialogs::setShared(&dialogs);
    }
    void TearDown() override { Dialogs::setShared(nullptr); }

    // Opens the bytes as the file "rig.qvxplot" (or fileName of type), as the program opens a plot.
    std::unique_ptr<QVDocument> open(const QByteArray &bytes,
                                     const QString &type = QVDocumentController::xmlTypeName())
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return nullptr;
        file.close();
        auto plot = std::make_unique<QVDocument>();
        const QUrl url = QUrl::fromLocalFile(path());
        plot->setFileURL(url);
        plot->setFileType(type);
        QVDocumentError error;
        if (!plot->readFromURL(url, type, &error)) {
            ADD_FAILURE() << error.failureReason.toStdString();
            return nullptr;
        }
        return plot;
    }
    QString path() const { return dir.filePath(fileName); }
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static qsizetype shapeCount(const QVDocument &plot)
    {
        qsizetype count = 0;
        for (const QVLayerRef &layer : plot.layerManager()->layers())
            count += layer->objects().size();
        return count;
    }

    QTemporaryDir dir;
    QString fileName = QStringLiteral("rig.qvxplot");
    ScriptedDialogs dialogs;
};

TEST_F(DamagedPlotFilesTest, TheGoldenPlotOpensWithoutAWord)
{
    const QByteArray golden = goldenXML();
    ASSERT_FALSE(golden.isEmpty());
    StatusRecorder status;
    const auto plot = open(golden);
    ASSERT_TRUE(plot);
    EXPECT_TRUE(plot->unreadObjects().isEmpty());
    for (const auto &[message, level] : status.messages)
        EXPECT_FALSE(level & ZQStatusReporter::InformUser) << message.toStdString();
    // Saved over its file without a question, and as it was.
    QVDocumentError error;
    EXPECT_TRUE(plot->saveDocumentInPlace(&error)) << error.failureReason.toStdString();
    EXPECT_TRUE(dialogs.alerts().isEmpty());
    EXPECT_EQ(contents(), golden);
}

TEST_F(DamagedPlotFilesTest, WhatCouldNotBeReadIsToldOnceAndTheFirstSaveOverTheFileAsks)
{
    const QByteArray golden = goldenXML();
    ASSERT_FALSE(golden.isEmpty());
    const QByteArray label = "<class>QVInfoTextField</class>";
    const struct {
        const char *name;
        QByteArray bytes;
        QString told;
        QMap<QString, qsizetype> unread;
        qsizetype shapesLost;
        // What the save question says the file would lose.
        const char *lost;
    } cases[] = {
        {"a label of a class no reader creates",
         replacedOnce(golden, label, "<class>QVInfoTextFieldOfANewerVersion</class>"),
         "1 object could not be read: 1 QVInfoTextFieldOfANewerVersion",
         {{"QVInfoTextFieldOfANewerVersion", 1}},
         0,
         "objects"},
        {"a drawing object where a label stands",
         replacedOnce(golden, label, "<class>QVOvalShape</class>"),
         "1 object could not be read: 1 QVOvalShape",
         {{"QVOvalShape", 1}},
         0,
         "objects"},
        {"a label without a class",
         replacedOnce(golden, label, QByteArray()),
         "1 object could not be read: 1 (no class)",
         {{"(no class)", 1}},
         0,
         "objects"},
        // Two shapes run into one where bytes replace the end of one and the start of the next:
        // the second is lost, and told with its class.
        {"control characters and bytes that are not UTF-8 between two shapes",
         replacedOnce(golden, "</shape>\n<sh", "\x1a\x8e\x1c"),
         "1 object could not be read: 1 QVOvalShape. This plot is damaged: 2 characters were dropped",
         {{"QVOvalShape", 1}, {QVShapeReading::DroppedCharactersKey, 2}},
         1,
         "objects and characters"},
        {"three shapes run into one by control characters",
         replacedOnce(replacedOnce(golden, "</shape>\n<shape>", QByteArray(7, '\x01')), "</shape>\n<shape>",
                      QByteArray(7, '\x02')),
         "2 objects could not be read: 1 QVLineShape, 1 QVOvalShape. This plot is damaged: 14 characters "
         "were "
         "dropped",
         {{"QVLineShape", 1}, {"QVOvalShape", 1}, {QVShapeReading::DroppedCharactersKey, 14}},
         2,
         "objects and characters"},
        {"one control character in a text",
         replacedOnce(golden, "<show>", "<show>\x1b"),
         "This plot is damaged: 1 character was dropped",
         {{QVShapeReading::DroppedCharactersKey, 1}},
         0,
         "characters"},
        // Read a piece at a time, the zero bytes dropped as each comes, across pieces.
        {"a tail of zero bytes after the plot",
         golden + QByteArray(3 << 20, '\0'),
         "This plot is damaged: 3145728 characters were dropped",
         {{QVShapeReading::DroppedCharactersKey, 3 << 20}},
         0,
         "characters"},
        {"a label no reader creates and a control character",
         replacedOnce(replacedOnce(golden, label, "<class>QVOvalShape</class>"), "<show>", "<show>\x1b"),
         "1 object could not be read: 1 QVOvalShape. This plot is damaged: 1 character was dropped",
         {{"QVOvalShape", 1}, {QVShapeReading::DroppedCharactersKey, 1}},
         0,
         "objects and characters"},
    };
    const qsizetype goldenShapes = shapeCount(*open(golden));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        ScriptedDialogs dialogs;
        Dialogs::setShared(&dialogs);
        StatusRecorder status;
        const auto plot = open(c.bytes);
        ASSERT_TRUE(plot);
        EXPECT_EQ(plot->unreadObjects(), c.unread);
        EXPECT_EQ(shapeCount(*plot), goldenShapes - c.shapesLost);
        qsizetype told = 0;
        for (const auto &[message, level] : status.messages) {
            if (level & ZQStatusReporter::InformUser) {
                ++told;
                EXPECT_EQ(message, c.told);
                EXPECT_EQ(level, QVDocument::UnreadObjectsLevel);
            }
        }
        EXPECT_EQ(told, 1);

        // The file is kept by default and by every autosave.
        dialogs.answerAlert(0);
        QVDocumentError error;
        EXPECT_FALSE(plot->saveDocumentInPlace(&error));
        EXPECT_EQ(error.code, QVFileDocument::UserCancelledCode);
        ASSERT_EQ(dialogs.alerts().size(), 1);
        EXPECT_EQ(dialogs.alerts().at(0).messageText,
                  QStringLiteral("Save the plot without the %1 it could not read?").arg(c.lost));
        EXPECT_EQ(dialogs.alerts().at(0).defaultButton, 0);
        EXPECT_TRUE(dialogs.alerts().at(0).informativeText.startsWith(c.told))
            << dialogs.alerts().at(0).informativeText.toStdString();
        EXPECT_FALSE(plot->autosaveDocument(&error));
        EXPECT_EQ(error.failureReason,
                  QStringLiteral("The plot is not autosaved over its file, which holds %1 it could not read.")
                      .arg(c.lost));
        EXPECT_EQ(contents(), c.bytes);
        // Once answered and written, the file holds what the plot holds: never asked again.
        dialogs.answerAlert(1);
        EXPECT_TRUE(plot->saveDocumentInPlace(&error)) << error.failureReason.toStdString();
        EXPECT_TRUE(plot->saveDocumentInPlace(&error));
        EXPECT_EQ(dialogs.alerts().size(), 2);
        EXPECT_TRUE(plot->unreadObjects().isEmpty());
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
        Dialogs::setShared(&this->dialogs);
    }
}

// A binary plot carries each report as XML text, which its own parse reads: characters dropped
// there damage the plot as they do in an XML plot.
TEST_F(DamagedPlotFilesTest, CharactersDroppedFromABinaryPlotsReportAreTold)
{
    auto made = open(goldenXML());
    ASSERT_TRUE(made);
    const ZQXMLObjectPtr element = ZQXMLObject::objectWithIdent(QVReport::ReportTag);
    element->addChildWithIdent(QVReport::TitleTag, "Hookup");
    made->reports()->setReports({QVReport::reportWithXMLObject(*element)});
    QString reason;
    const std::optional<QByteArray> archive = made->documentArchiveData(&reason);
    ASSERT_TRUE(archive) << reason.toStdString();
    const QByteArray bytes = replacedOnce(*archive, "Hookup", "Hoo\x1bup");
    ASSERT_FALSE(bytes.isEmpty());

    fileName = QStringLiteral("rig.qvplot");
    StatusRecorder status;
    const auto plot = open(bytes, QVDocumentController::plotTypeName());
    ASSERT_TRUE(plot);
    ASSERT_EQ(plot->reports()->numberOfReports(), 1);
    EXPECT_EQ(plot->reports()->reports().at(0)->title(), QStringLiteral("Hooup"));
    EXPECT_EQ(plot->unreadObjects(), (QMap<QString, qsizetype>{{QVShapeReading::DroppedCharactersKey, 1}}));
    EXPECT_TRUE(status.has(QStringLiteral("This plot is damaged: 1 character was dropped"),
                           QVDocument::UnreadObjectsLevel));
    dialogs.answerAlert(0);
    QVDocumentError error;
    EXPECT_FALSE(plot->saveDocumentInPlace(&error));
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().at(0).messageText,
              QStringLiteral("Save the plot without the characters it could not read?"));
    EXPECT_EQ(contents(), bytes);
}

TEST_F(DamagedPlotFilesTest, NumbersWithOtherTextAreToldWithTheReplacedNumbers)
{
    const QByteArray bytes = replacedOnce(goldenXML(), "<brectx>10.000000<", "<brectx>12abc<");
    ASSERT_FALSE(bytes.isEmpty());
    StatusRecorder status;
    const auto plot = open(bytes);
    ASSERT_TRUE(plot);
    const QVShapeRef first = plot->layerManager()->layerAtIndex(0)->objects().value(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->location().x(), 12);
    EXPECT_TRUE(status.has(ZQReplacedNumbersReport::message(0, 1, QStringLiteral("rig.qvxplot")),
                           ZQReplacedNumbersReport::Level));
    EXPECT_EQ(ZQReplacedNumbersReport::message(0, 1, QStringLiteral("rig.qvxplot")),
              QStringLiteral("1 number in \"rig.qvxplot\" held other text, which was not read."));
}

} // namespace

// A kind's key field whose name no instrument type can hold (it cannot be an element of the
// XML plot, and the binary plot refuses it) is left out, and said so, by the kind's readers: the
// plot opens, and saves in both formats to what reads back with the same kinds and types.
TEST_F(DamagedPlotFilesTest, AKeyFieldNoTypeCanHoldIsLeftOutAndBothFormsReadBack)
{
    const QByteArray bytes = goldenXML();
    const qsizetype misc = bytes.indexOf("<key>misc</key>");
    ASSERT_GE(misc, 0);
    const qsizetype id = bytes.indexOf("<fid>id</fid>", misc);
    ASSERT_GT(id, misc);
    QByteArray damaged = bytes;
    damaged.replace(id, 13, QByteArray("<fid>i\xC2\xA3</fid>"));

    // The kinds' key fields and every type's kind and fields, in order.
    const auto keyOf = [](const QVDocument &plot) {
        QStringList described;
        for (const auto &field : plot.key()->databaseManager()->kinds().fields())
            if (const auto kind = std::dynamic_pointer_cast<QVKind>(field))
                described << kind->key() + u':' + kind->keyFields().join(u',');
        for (const auto &entry : plot.key()->entries()) {
            QStringList fields;
            for (auto it = entry->dictionary().cbegin(); it != entry->dictionary().cend(); ++it)
                fields << it.key() + u'=' + it.value().toString();
            described << (entry->kind() ? entry->kind()->key() : QString()) + u'|' + fields.join(u',');
        }
        return described;
    };
    StatusRecorder status;
    QVDocument plot;
    QString reason;
    ASSERT_TRUE(plot.loadXMLData(damaged, &reason)) << reason.toStdString();
    EXPECT_GE(status.levelOf(QString::fromUtf8("The kind \"misc\" names a key field \"i\xC2\xA3\"")), 0)
        << status.texts().join('|').toStdString();
    const QStringList described = keyOf(plot);
    EXPECT_FALSE(described.join(u'\n').contains(QString::fromUtf8("i\xC2\xA3")));

    const std::optional<QByteArray> archive = plot.documentArchiveData(&reason);
    ASSERT_TRUE(archive) << reason.toStdString();
    QVDocument fromArchive;
    ASSERT_TRUE(fromArchive.loadArchiveData(*archive, &reason)) << reason.toStdString();
    EXPECT_EQ(keyOf(fromArchive), described);
    QVDocument fromXML;
    ASSERT_TRUE(fromXML.loadXMLData(plot.documentContentsAsXMLData(), &reason)) << reason.toStdString();
    EXPECT_EQ(keyOf(fromXML), described);
}
