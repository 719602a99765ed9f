// Every read of a file a user names refuses a path that names no regular file (a pipe with a
// writer waiting, a link to /dev/zero, a folder) before opening it, and says so in its own
// failure message where it has one: the pipe is never opened and nothing is read.
#include "../foundation/StatusRecorder.h"
#include "NoFilePaths.h"

#include "canvas/QVSelectionManager.h"
#include "dmx/QVDMXTable.h"
#include "dmx/QVSubindexList.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentImporters.h"
#include "foundation/QVDelimitedData.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "foundation/ZQXMLObject.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVExchangeImporters.h"
#include "platform/BoundedRead.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "reports/QVReportsManager.h"
#include "shapes/QVImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace
{

// Gives a pipe, a device and a folder to each reader in a table and checks that it refuses them.
// The fixture catches alerts in two ways: scripted dialogs answer those that ask, and a handler
// collects the text of basic error alerts. Each table entry runs one reader and answers what it
// told; the loop looks there for the refusal sentence and, after the three paths, checks that the
// pipe had no reader. A plain test then shows that regular files, links to them and missing paths
// still take the normal way through openRegularFile.
class NoFileReadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::setShared(&dialogs);
        QVDocumentController::setBasicErrorAlertHandler(
            [this](const std::optional<QVDocumentError> &, const std::optional<QString> &message) {
                errorAlerts << message.value_or(QString());
            });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes.
        QVDocumentController::setBasicErrorAlertHandler({});
        Dialogs::setShared(nullptr);
    }

    ScriptedDialogs dialogs;
    QStringList errorAlerts;
};

} // namespace

TEST_F(NoFileReadsTest, APathThatNamesNoFileIsRefusedUnopenedInOneSentence)
{
    // Registered before the document is made, since the document is then asked for its selection
    // manager.
    QVExchangeImporters::registerWithDocuments();
    QVSelectionManager::registerWithDocuments();
    QVDocument document;
    QVSelectionManager *selection = QVSelectionManager::selectionManagerOf(document);
    ASSERT_NE(selection, nullptr);

    // Each read answers what it told of the path: its reason, its alerts and status messages.
    // A read that only fails, silently, answers "" and is checked for not opening the pipe.
    struct Read {
        const char *name;
        const char *extension;
        // True when the answer must contain the sentence; a reader marked false answers nothing,
        // and its own checks and the pipe count are what test it.
        bool tells;
        std::function<QString(const QString &path)> run;
    };
    // Collects the status messages and error alerts of one piece of work. The old alerts are
    // cleared first, and the loop runs until idle while the recorder still exists, so that
    // messages posted late are caught and do not leak into the next path.
    const auto toldWhile = [this](const std::function<void()> &work) {
        const StatusRecorder status;
        errorAlerts.clear();
        work();
        RunLoop::runUntilIdle();
        return (status.texts() + errorAlerts).join(u'|');
    };
    const Read reads[] = {
        {"DXF import", "dxf", true,
         [&](const QString &path) {
             // Queued for each path, before the work that can raise an alert.
             dialogs.answerAlert(0);
             return toldWhile([&] { QVDXF2DocumentImporter::importDXFFile(path, document); });
         }},
        {"DXF drop", "dxf", true,
         [&](const QString &path) {
             dialogs.answerAlert(0);
             return toldWhile([&] { selection->addImageFromFile(path); });
         }},
        {"picture drop", "png", true,
         [&](const QString &path) { return toldWhile([&] { selection->addImageFromFile(path); }); }},
        {"image import", "png", true,
         [&](const QString &path) {
             return toldWhile([&] { document.importImageFilePanel(QUrl::fromLocalFile(path)); });
         }},
        {"delimited text import", "csv", true,
         [](const QString &path) {
             QString reason;
             EXPECT_EQ(QVDocumentImporters::readDelimitedFile(path, u',', &reason), nullptr);
             return reason;
         }},
        {"report import", "qvreport", true,
         [](const QString &path) {
             QString reason;
             EXPECT_FALSE(QVReportsManager::readReportFile(path, &reason));
             return reason;
         }},
        {"key file or library", "qvkey", true,
         [](const QString &path) {
             QString reason;
             EXPECT_EQ(ZQXMLObject::rootFromFilename(path, &reason), nullptr);
             return reason;
         }},
        {"sub-channel list", "txt", true,
         [&](const QString &path) {
             return toldWhile([&] { QVSubindexList::subindexListWithContentsOfFile(path); });
         }},
        {"device table", "dmxvalues", false,
         [](const QString &path) {
             EXPECT_EQ(QVDMXTable::DMXTableFromFilename(path, nullptr), nullptr);
             return QString();
         }},
        {"lamp list", "qvlamps", false,
         [](const QString &path) {
             EXPECT_EQ(ZQPropertiesFileParser::propertyListItemsFromFilename(path, false), nullptr);
             // No dictionary and an empty one both count as nothing read.
             EXPECT_TRUE(ZQPropertiesFileParser::dictionaryFromFilename(path)
                             .value_or(ZQPropertiesFileParser::Dictionary())
                             .isEmpty());
             return QString();
         }},
        {"delimited data", "txt", false,
         [](const QString &path) {
             // This reader answers an object even on refusal, so nothing read shows as 0 rows.
             EXPECT_EQ(QVDelimitedData::delimitedDataWithContentsOfFile(path, u'\t')->numberOfRows(), 0);
             return QString();
         }},
        {"text kind of a fly list", "csv", false,
         [](const QString &path) {
             // EightBit is also the answer when nothing could be read.
             EXPECT_EQ(QVExchangeImporters::textKindOfFile(path), QVExchangeImporters::TextKind::EightBit);
             return QString();
         }},
        {"picture kind", "png", false,
         [](const QString &path) {
             EXPECT_FALSE(QVImage::isEPSFile(path));
             EXPECT_EQ(QVImage::imageWithContentsOfFile(path), nullptr);
             return QString();
         }},
    };
    QTemporaryDir temp;
    int folder = 0;
    for (const Read &read : reads) {
        // Each reader gets a folder of its own, named 0, 1, 2 and so on, so the pipe's count can
        // only come from that reader.
        const QString in = temp.filePath(QString::number(folder++));
        ASSERT_TRUE(QDir().mkpath(in));
        const NoFilePaths paths(in, QString::fromLatin1(read.extension));
        ASSERT_TRUE(paths.made());
        const std::pair<QString, const char *> cases[] = {
            {paths.pipe, "a pipe"}, {paths.device, "a device"}, {paths.folder, "a folder"}};
        for (const auto &[path, kind] : cases) {
            const QString sentence =
                QStringLiteral("The path names %1, not a file.").arg(QLatin1String(kind));
            EXPECT_EQ(notAFileReason(path), sentence);
            const QString told = read.run(path);
            if (read.tells) {
                // The first letter is dropped, so "he path names a pipe, not a file." matches
                // whether the message starts with the sentence or runs it on in lower case.
                EXPECT_TRUE(told.contains(sentence.mid(1)))
                    << read.name << ", " << kind << ": " << qPrintable(told);
            }
        }
        // Checked once the three paths are done, and also for readers that say nothing: a refusal
        // that came only after opening the pipe would show here.
        EXPECT_EQ(paths.pipeReaders(), 0) << read.name;
    }
    EXPECT_TRUE(dialogs.problems().isEmpty()) << qPrintable(dialogs.problems().join('|'));
}

TEST(NoFileReadsPlainTest, ARegularFileOrALinkToOneOpensAsBefore)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("plan.dxf");
    const QString link = temp.filePath("link.dxf");
    {
        // The block ends before the link is made, which closes the file and writes out its text
        // for the reads below.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("0\nEOF\n");
    }
    ASSERT_TRUE(QFile::link(file, link));
    for (const QString &path : {file, link}) {
        // An empty reason means there is no objection to opening the path; the link gets the same
        // answer, as what it leads to is judged.
        EXPECT_EQ(notAFileReason(path), QString());
        QString reason;
        const std::unique_ptr<QFile> opened = openRegularFile(path, &reason);
        ASSERT_NE(opened, nullptr) << qPrintable(reason);
        EXPECT_EQ(opened->readAll(), "0\nEOF\n");
    }
    // A path that names nothing is left to the open, which says why.
    QString reason;
    EXPECT_EQ(notAFileReason(temp.filePath("missing.dxf")), QString());
    EXPECT_EQ(openRegularFile(temp.filePath("missing.dxf"), &reason), nullptr);
    EXPECT_FALSE(reason.isEmpty());
}
