// Reading and writing a plot: the type name picks the format, a path that names no file and a
// file whose first bytes begin no plot are refused unread, writes are atomic (a failed save
// leaves the old file whole and says why), a save trims the undo history to 20 steps (30 after
// an autosave) without ever losing the next edit's undo, and a re-read of an open plot is
// finished by the queued restore.
#include "DocumentFakes.h"
#include "FileDocumentFakes.h"
#include "FileSizeLimit.h"
#include "NoFilePaths.h"
#include "ProcessReads.h"

#include "document/QVDocumentController.h"
#include "document/QVURLContents.h"
#include "foundation/ZQXMLParser.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace
{

// Both names are set at program start, before a fixture exists, so the two controller functions
// have to work without any set-up.
const QString Binary = QVDocumentController::plotTypeName();
const QString XML = QVDocumentController::xmlTypeName();

// A file that cannot be opened gives the same empty array as an empty one. A test that compares
// contents must therefore first make sure that what it compares with is not empty.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Documents queue work and write user defaults, and both outlive a test. The fixture clears them
// between tests and gives each test its own folder, so fixed file names such as "p.qvplot" cannot
// collide.
class QVFileDocumentTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs what the test left queued now, so that the next test's recorders do not count it.
        // The test body's documents are already destroyed here, while the temporary folder still
        // exists because members go after TearDown.
        RunLoop::runUntilIdle();
        UserDefaults::standard().removeObjectForKey(QVFileDocument::RecentURLDefault);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("qvx_skip_xml_prolog"));
    }
    QTemporaryDir dir;
};

TEST_F(QVFileDocumentTest, TypeNamesPickTheFormat)
{
    FakeFileDocument document;
    document.text = QStringLiteral("Hamlet");
    QVDocumentError error;

    // These bytes are made before the prolog default is set below, so the reader further down gets
    // XML with its prolog.
    const std::optional<QByteArray> xml = document.dataOfType(XML, &error);
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(xml->contains("<text>Hamlet</text>"));
    // The default takes effect on a document that has already written XML: the same object now
    // starts with its root element. The null error pointer shows that a caller may leave the
    // reason out.
    UserDefaults::standard().setBool(true, QStringLiteral("qvx_skip_xml_prolog"));
    EXPECT_TRUE(document.dataOfType(XML, nullptr)->startsWith("<qvplot>"));

    const std::optional<QByteArray> binary = document.dataOfType(Binary, &error);
    ASSERT_TRUE(binary);
    EXPECT_FALSE(binary->contains("<qvplot>"));

    // ".qvxplot" reads XML but is no name to save under.
    EXPECT_FALSE(document.dataOfType(QStringLiteral(".qvxplot"), &error));
    // Asking for bytes under an unknown type gives -30773, while readFromData below answers an
    // unknown type with -4. The two directions report different codes, and callers can tell them
    // apart.
    EXPECT_EQ(error.code, -30773);
    EXPECT_FALSE(document.dataOfType(QStringLiteral("public.text"), &error));
    EXPECT_EQ(error.code, -30773);

    FakeFileDocument reader;
    EXPECT_TRUE(reader.readFromData(*xml, QStringLiteral(".qvxplot"), &error));
    EXPECT_EQ(reader.text, QStringLiteral("Hamlet"));
    // Emptied so that the binary read has to set the text itself; otherwise the value left by the
    // XML read would pass the check.
    reader.text.clear();
    EXPECT_TRUE(reader.readFromData(*binary, Binary, &error));
    EXPECT_EQ(reader.text, QStringLiteral("Hamlet"));

    // The error is cleared before each refusal, so the code checked next can come from that call
    // alone.
    error = {};
    EXPECT_FALSE(reader.readFromData(*xml, QStringLiteral("public.text"), &error));
    EXPECT_EQ(error.code, -4);
    error = {};
    EXPECT_FALSE(reader.readFromData(QByteArray(), Binary, &error));
    EXPECT_EQ(error.code, -4);
}

TEST_F(QVFileDocumentTest, DamagedBytesFailWithAReason)
{
    FakeFileDocument source;
    const QByteArray binary = *source.dataOfType(Binary, nullptr);
    const QByteArray xml = *source.dataOfType(XML, nullptr);
    // Each row pairs damaged bytes with the type they are offered under, and the two disagree on
    // purpose in some rows. The deep XML row turns 5000 '<' into 5000 opening <a> tags, none of
    // them closed, so nesting depth has to end in an ordinary error and not in an exhausted stack.
    struct Case {
        const char *what;
        QByteArray bytes;
        QString type;
    } cases[] = {
        {"truncated archive", binary.left(binary.size() / 2), Binary},
        {"garbage archive", QByteArray(4096, '\xff'), Binary},
        {"truncated archive named XML", binary.left(binary.size() / 2), XML},
        {"garbage after an XML start", "  <\xff\xfe", Binary},
        {"truncated XML", xml.left(xml.size() - 12), XML},
        {"other XML root", "<key><kentry/></key>", XML},
        {"deep XML", QByteArray("<qvplot>") + QByteArray(5000, '<').replace("<", "<a>"), XML},
    };
    for (const Case &c : cases) {
        // A new reader for each row still holds the fake's starting text, "plot". Finding it
        // unchanged afterwards shows that a failed read put no half-read content into the
        // document.
        FakeFileDocument reader;
        QVDocumentError error;
        EXPECT_FALSE(reader.readFromData(c.bytes, c.type, &error)) << c.what;
        EXPECT_EQ(error.code, -4) << c.what;
        EXPECT_FALSE(error.failureReason.isEmpty()) << c.what;
        EXPECT_EQ(reader.text, QStringLiteral("plot")) << c.what;
        // dataRead() is true after a failed read as well, so it tells that a read took place and
        // not that the document holds what was in the bytes.
        EXPECT_TRUE(reader.dataRead()) << c.what;
    }
}

TEST_F(QVFileDocumentTest, SavingTrimsTheUndoHistory)
{
    const QUrl url = QUrl::fromLocalFile(dir.filePath("trim.qvxplot"));
    {
        FakeFileDocument document;
        document.editTimes(25);
        ASSERT_TRUE(document.writeToURL(url, XML, nullptr));
        document.edit(QStringLiteral("after"));
        // Of 25 steps the save drops the oldest 5 and keeps 20, and the next edit makes 21. Had
        // the limit of 20 stayed on the manager, that edit would have pushed out another step and
        // the count would be 20.
        EXPECT_EQ(document.undoableSteps(), 21);
        // The trim is a single cut: the manager's own limit is back at the 0 it had before the
        // save.
        EXPECT_EQ(document.undo.levelsOfUndo(), 0);
    }
    {
        FakeFileDocument document;
        document.setFileURL(url);
        document.setFileType(XML);
        document.editTimes(35);
        // An autosave keeps more: 35 steps become 30, not 20. The autosaving flag is down again
        // once the call returns, so it does not mark later saves.
        ASSERT_TRUE(document.autosaveDocument(nullptr));
        EXPECT_FALSE(document.autosaving());
        EXPECT_EQ(document.undoableSteps(), 30);
    }
    {
        // Making the bytes for a caller trims as well.
        FakeFileDocument document;
        document.editTimes(25);
        ASSERT_TRUE(document.dataOfType(Binary, nullptr));
        EXPECT_EQ(document.undoableSteps(), 20);
    }
    {
        // A limit the manager had already stays.
        FakeFileDocument document;
        // With a limit of 10 the manager already holds 10 of the 15 steps before the bytes are
        // made. The trim must neither raise that limit to 20 nor reset it to 0 when it puts the
        // old value back.
        document.undo.setLevelsOfUndo(10);
        document.editTimes(15);
        ASSERT_TRUE(document.dataOfType(Binary, nullptr));
        EXPECT_EQ(document.undo.levelsOfUndo(), 10);
        EXPECT_EQ(document.undoableSteps(), 10);
    }
}

TEST_F(QVFileDocumentTest, AFailedSaveKeepsTheOldFileAndTheHistory)
{
    const QString path = dir.filePath("show.qvxplot");
    FakeFileDocument document;
    // The old file is filled with 'x' and the failing saves below with 'y', so a save that touched
    // the old file shows up in the comparison.
    document.text = QString(8000, QLatin1Char('x'));
    ASSERT_TRUE(document.saveToURL(QUrl::fromLocalFile(path), XML, QVFileDocument::SaveOperation, nullptr));
    const QByteArray saved = fileContents(path);
    // Without this check an unreadable file would compare equal to another unreadable one, and the
    // later comparisons would prove nothing.
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_FALSE(document.isDocumentEdited());

    document.editTimes(25);
    // Marks the document as edited after the successful save cleared the mark, so the loop can see
    // that a failed save leaves it set.
    document.updateChangeCount(0);

    // A full device, for a plot smaller than a write buffer and a larger one, in both formats.
    for (const QString &type : {XML, Binary}) {
        // Both sizes exceed the limit of 4096 bytes but can fail at different moments. The small
        // plot may fit in the write buffer, so its error appears when the buffer is flushed; a
        // save that checked the write call alone would report success.
        for (const qsizetype size : {qsizetype(6000), qsizetype(200000)}) {
            document.text = QString(size, QLatin1Char('y'));
            // saveDocumentInPlace takes neither type nor path. The type is set here for each
            // round, and the path is the one left by the first saveToURL.
            document.setFileType(type);
            QVDocumentError error;
            bool written = true;
            {
                // The limit is held for this block alone, so it covers the save and not the checks
                // after it. If it could not be set the save would succeed, hence the assertion.
                // The flag starts as true so that only the save's own answer can turn it false.
                const FileSizeLimit full(4096);
                ASSERT_TRUE(full.active());
                written = document.saveDocumentInPlace(&error);
            }
            const std::string what = type.toStdString() + " " + std::to_string(size);
            EXPECT_FALSE(written) << what;
            EXPECT_EQ(error.domain, QVDocumentError::POSIXDomain) << what;
            // The system reports EFBIG for a write past the process's file size limit. The POSIX
            // domain means that the code is that errno unchanged, and the reason is the system's
            // text for it.
            EXPECT_EQ(error.code, EFBIG) << what;
            EXPECT_EQ(error.failureReason, QString::fromLocal8Bit(std::strerror(EFBIG))) << what;
            EXPECT_EQ(fileContents(path), saved) << what;
            EXPECT_TRUE(document.isDocumentEdited()) << what;
            // Hidden files are listed too, since a temporary file may have a name that starts with
            // a dot. The old plot must be the folder's sole file.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"show.qvxplot"})
                << what << ": no temporary file is left";
        }
    }
    QVDocumentError error;

    // A folder that cannot be written (here: a file stands where the folder should be).
    error = {};
    // The parent in this path is the plot file itself, so no file can be created below it. The
    // test asks that some error be set and leaves its number open.
    EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(path + "/inside.qvxplot"), XML, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(fileContents(path), saved);

    // Nothing made: the type is refused before anything is written.
    EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(path), QStringLiteral(".qvxplot"), &error));
    EXPECT_EQ(error.code, -30773);
    // Here the type is valid but making the XML fails, a later step than the refused type above.
    // The result is the same: the code -30773 and an untouched file.
    document.failXML = true;
    EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(path), XML, &error));
    EXPECT_EQ(error.code, -30773);
    EXPECT_EQ(fileContents(path), saved);

    // All 25 steps are still there, where a trim would have left 20. In a save the trim therefore
    // has to wait until the file is written, although dataOfType called directly trims at once.
    EXPECT_EQ(document.undoableSteps(), 25);
}

// The readers' limits are lowered: at the real ones (4 GiB) the files would be gigabytes.
TEST_F(QVFileDocumentTest, AFileOverTheReadersLimitIsRefusedFromItsSize)
{
    // The limit is 1,048,576 bytes and each file is written one byte larger, the smallest size
    // that must be refused.
    const qint64 limit = qint64(1) << 20;
    ZQXMLParser::setLimitsForTesting({.inputBytes = limit});
    KeyedUnarchiver::setMaxInputBytesForTesting(limit);
    for (const QString &type : {XML, Binary}) {
        const QString path = dir.filePath(type == XML ? "huge.qvxplot" : "huge.qvplot");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file is filled with '<', a byte that XML can begin with, so the check of the
            // first bytes lets it pass and its size has to be the reason for the refusal.
            ASSERT_EQ(file.write(QByteArray(limit + 1, '<')), limit + 1);
        }
        const std::optional<qint64> before = bytesReadByProcess();
        FakeFileDocument reader;
        QVDocumentError error;
        EXPECT_FALSE(reader.readFromURL(QUrl::fromLocalFile(path), type, &error));
        EXPECT_TRUE(error.failureReason.contains(QLatin1String("too large")))
            << error.failureReason.toStdString();
        EXPECT_EQ(reader.text, QStringLiteral("plot"));
        // The file's bytes were never read.
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            // Reading the file would add more than 1,048,576 bytes to the count. Half of that
            // leaves room for whatever else the process reads meanwhile. Where the count is not
            // available the check is skipped.
            EXPECT_LT(*after - *before, limit / 2) << type.toStdString();
        }
        QFile::remove(path);
    }
}

// A pipe, a device and a folder named as plots are refused in one sentence before they are
// opened (opening a pipe waits for a writer; a device reads without end); a link is followed, so
// a link to a plot opens. The readers' limits are lowered so that an open that reached the device
// would stop soon: with the pipe's writer (NoFilePaths), nothing here can wait.
TEST_F(QVFileDocumentTest, APathThatNamesNoFileIsRefusedBeforeItIsOpened)
{
    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(1) << 20});
    KeyedUnarchiver::setMaxInputBytesForTesting(qint64(1) << 20);
    const NoFilePaths paths(dir.path());
    ASSERT_TRUE(paths.made());
    // The pipe appears under both types because the refusal must come before a format is chosen.
    // Each reason is compared whole, so a change of wording has to be made here too.
    const struct {
        QString path;
        QString type;
        const char *reason;
    } rows[] = {
        {paths.pipe, Binary, "The path names a pipe, not a file."},
        {paths.pipe, XML, "The path names a pipe, not a file."},
        {paths.device, Binary, "The path names a device, not a file."},
        {paths.folder, XML, "The path names a folder, not a file."},
    };
    for (const auto &row : rows) {
        FakeFileDocument reader;
        QVDocumentError error;
        EXPECT_FALSE(reader.readFromURL(QUrl::fromLocalFile(row.path), row.type, &error)) << row.reason;
        EXPECT_EQ(error.failureReason, QString::fromLatin1(row.reason));
        EXPECT_EQ(reader.text, QStringLiteral("plot"));
    }
    // Counts who opened the pipe for reading. The right message alone would not show that the path
    // was examined before an open was tried.
    EXPECT_EQ(paths.pipeReaders(), 0);

    // A link to a plot opens the plot.
    FakeFileDocument source;
    source.text = QStringLiteral("Carmen");
    const QUrl plot = QUrl::fromLocalFile(dir.filePath(QStringLiteral("plot.qvplot")));
    ASSERT_TRUE(source.writeToURL(plot, Binary, nullptr));
    const QString link = dir.filePath(QStringLiteral("link.qvplot"));
    ASSERT_TRUE(QFile::link(plot.toLocalFile(), link));
    FakeFileDocument linked;
    QVDocumentError error;
    EXPECT_TRUE(linked.readFromURL(QUrl::fromLocalFile(link), Binary, &error))
        << error.failureReason.toStdString();
    EXPECT_EQ(linked.text, QStringLiteral("Carmen"));
}

// A file whose first bytes can begin neither a binary plot (a CBOR map) nor XML as the parser
// reads it is refused from them, with what its reader would say, before the rest is read: here
// 3 GiB of zero bytes, a sparse file that takes no room, under either name.
TEST_F(QVFileDocumentTest, AFileThatCanBeginNoPlotIsRefusedFromItsFirstBytes)
{
    // 3 GiB is below the readers' real limit of 4 GiB, so the size does not refuse the file and
    // the first bytes have to.
    const qint64 size = qint64(3) << 30;
    const struct {
        const char *name;
        QString type;
        const char *reason;
    } rows[] = {
        {"zeros.qvxplot", XML, "The file is not readable XML: it does not begin as XML."},
        {"zeros.qvplot", Binary, "The data is not a keyed archive."},
    };
    for (const auto &row : rows) {
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        {
            QFile file(path);
            // Growing the file by resize writes no data; the range reads as zeros.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << row.name;
        }
        const std::optional<qint64> before = bytesReadByProcess();
        FakeFileDocument reader;
        QVDocumentError error;
        EXPECT_FALSE(reader.readFromURL(QUrl::fromLocalFile(path), row.type, &error)) << row.name;
        EXPECT_EQ(error.failureReason, QString::fromLatin1(row.reason)) << row.name;
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            // One MiB is ample for the first bytes and any other reads of the process, yet far
            // below the 3 GiB that a full read would add.
            EXPECT_LT(*after - *before, qint64(1) << 20) << row.name;
        }
        QFile::remove(path);
    }
    // Short texts are refused from their first bytes with what the parser says of them whole.
    for (const QByteArray &text :
         {QByteArray("just text"), QByteArray(" <qvplot/>\n"), QByteArray(300, '\xff')}) {
        // The second text has a blank before its root element. The XML standard allows that where
        // there is no declaration, but this parser refuses it, so the check of the first bytes
        // must follow the parser and not the standard.
        const QString path = dir.filePath(QStringLiteral("short.qvxplot"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        QVDocumentError error;
        EXPECT_FALSE(FakeFileDocument().readFromURL(QUrl::fromLocalFile(path), XML, &error));
        QString parsed;
        EXPECT_FALSE(ZQXMLParser::readDocument(text, &parsed));
        // The expected reason is built from the parser's own message for the same bytes, so the
        // early refusal and the full parse cannot drift apart in wording.
        EXPECT_EQ(error.failureReason, QVFileDocument::unreadableXMLReason(parsed)) << text.toStdString();
    }
}

TEST_F(QVFileDocumentTest, MissingPreviewIsQueuedOncePerDocument)
{
    NotificationRecorder counter(QVFileDocument::PreviewNotCreatedNotification);
    FakeFileDocument document;
    const QUrl url = QUrl::fromLocalFile(dir.filePath("p.qvplot"));
    ASSERT_TRUE(document.writeToURL(url, Binary, nullptr));
    // Running the queue here shows that a write with its preview present queues nothing. It also
    // empties the queue before the counted part begins.
    RunLoop::runUntilIdle();
    EXPECT_TRUE(counter.objects.isEmpty());

    document.setMissingPreview(true);
    ASSERT_TRUE(document.writeToURL(url, Binary, nullptr));
    ASSERT_TRUE(document.writeToURL(url, Binary, nullptr));
    // Queued even when the write fails.
    EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(dir.filePath("p.qvplot/x")), Binary, nullptr));
    // Three writes have asked for the notification and none has arrived: it is posted from the run
    // loop, not from within the write. The list checked below then holds one entry, so the
    // requests were merged.
    EXPECT_TRUE(counter.objects.isEmpty());
    RunLoop::runUntilIdle();
    EXPECT_EQ(counter.objects, QList<const void *>{&document});
}

TEST_F(QVFileDocumentTest, ReadingAFileRemembersXMLPlotsOnly)
{
    FakeFileDocument source;
    source.text = QStringLiteral("Tosca");
    const QUrl xmlURL = QUrl::fromLocalFile(dir.filePath("t.qvxplot"));
    const QUrl binaryURL = QUrl::fromLocalFile(dir.filePath("t.qvplot"));
    ASSERT_TRUE(source.writeToURL(xmlURL, XML, nullptr));
    ASSERT_TRUE(source.writeToURL(binaryURL, Binary, nullptr));

    // The binary plot is read first, while the recent URL is still unset. After the XML read the
    // default would hold a value, and this check could not tell who wrote it.
    FakeFileDocument binary;
    binary.setFileURL(binaryURL);
    EXPECT_TRUE(binary.readFromURL(binaryURL, Binary, nullptr));
    EXPECT_EQ(binary.text, QStringLiteral("Tosca"));
    EXPECT_EQ(binary.fileURL(), binaryURL);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QVFileDocument::RecentURLDefault).value_or(QString()),
              QString());

    FakeFileDocument xml;
    xml.setFileURL(xmlURL);
    EXPECT_TRUE(xml.readFromURL(xmlURL, XML, nullptr));
    EXPECT_EQ(xml.fileURL(), xmlURL);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QVFileDocument::RecentURLDefault), xmlURL.toString());

    QVDocumentError error;
    FakeFileDocument failed;
    EXPECT_FALSE(failed.readFromURL(QUrl::fromLocalFile(dir.filePath("none.qvplot")), Binary, &error));
    // The same unknown type that readFromData answers with -4 gives -30773 when the plot is read
    // from a URL, as do a missing file and a scheme that is not supported.
    EXPECT_EQ(error.code, -30773);
    EXPECT_FALSE(error.failureReason.isEmpty());
    EXPECT_FALSE(failed.readFromURL(xmlURL, QStringLiteral("public.text"), &error));
    EXPECT_EQ(error.code, -30773);
    EXPECT_FALSE(failed.readFromURL(QUrl("ftp://host/t.qvxplot"), XML, &error));
    EXPECT_EQ(error.code, -30773);

    // A file is held to its reader's limit, not to the overall one of a server's answer.
    QVURLContents::setMaximumSizeForTesting(16);
    EXPECT_TRUE(failed.readFromURL(xmlURL, XML, &error)) << error.failureReason.toStdString();
    QVURLContents::setMaximumSizeForTesting(0);
    ZQXMLParser::setLimitsForTesting({.inputBytes = 16});
    EXPECT_FALSE(failed.readFromURL(xmlURL, XML, &error));
    EXPECT_TRUE(error.failureReason.contains(QStringLiteral("too large")));
    // The parser's limits are shared by the whole process; left at 16 bytes they would refuse the
    // XML of later tests.
    ZQXMLParser::setLimitsForTesting({});
}

TEST_F(QVFileDocumentTest, APlotUnderTheOtherFormatsNameOpensByItsBytes)
{
    FakeFileDocument source;
    source.text = QStringLiteral("Norma");
    const QByteArray binary = *source.dataOfType(Binary, nullptr);
    const QByteArray xml = *source.dataOfType(XML, nullptr);
    // The first three rows carry a name that contradicts their bytes, and the last two are
    // controls where both agree. The marked row puts a UTF-8 byte order mark before the XML, so
    // the format check has to look past three bytes to find the '<'.
    struct Case {
        const char *name;
        QByteArray bytes;
        QString type; // what the name says
    } cases[] = {
        {"archive.qvxplot", binary, XML},
        {"xml.qvplot", xml, Binary},
        {"marked.qvplot", "\xEF\xBB\xBF" + xml, Binary},
        {"archive.qvplot", binary, Binary},
        {"xml.qvxplot", xml, XML},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
        file.close();
        QVDocumentError error;
        FakeFileDocument fromFile;
        EXPECT_TRUE(fromFile.readFromURL(QUrl::fromLocalFile(path), c.type, &error))
            << c.name << ": " << error.failureReason.toStdString();
        EXPECT_EQ(fromFile.text, QStringLiteral("Norma")) << c.name;
        FakeFileDocument fromData;
        // The same bytes are also read without a file, since both entries have to choose the
        // format by content.
        EXPECT_TRUE(fromData.readFromData(c.bytes, c.type, &error)) << c.name;
        EXPECT_EQ(fromData.text, QStringLiteral("Norma")) << c.name;
    }
}

// Serves one canned response per connection from this thread.
class OneShotServer
{
public:
    // No port is given, so the system picks a free one and url() asks the server for it. The
    // server therefore has to listen before url() is called, which the constructor ensures.
    explicit OneShotServer(QByteArray response) : m_response(std::move(response))
    {
        m_server.listen(QHostAddress::LocalHost);
        // These handlers run in the event loop of the test's own thread. The code that fetches the
        // plot must process events while it waits, or the connection would not be answered.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(m_response);
                    // The socket closes after the response still in its buffer has been sent, so a
                    // large plot is not cut off here.
                    socket->disconnectFromHost();
                });
                // The socket is still emitting its signal at this point, so it is deleted later
                // from the event loop and not at once.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    // The handlers hold a pointer to this object, so it must not move. QTcpServer cannot be
    // copied, and as a member it rules that out for the whole class.
    QTcpServer m_server;
    QByteArray m_response;
};

// The length is taken from the body, so "gone" is announced as 4 bytes and the client can tell
// where the answer ends.
QByteArray httpResponse(const QByteArray &body, const QByteArray &status = "200 OK")
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(QVFileDocumentTest, PlotsFromTheNetworkOpenUntitled)
{
    FakeFileDocument source;
    source.text = QStringLiteral("Aida");
    const QByteArray binary = *source.dataOfType(Binary, nullptr);
    const QByteArray xml = *source.dataOfType(XML, nullptr);

    {
        OneShotServer server(httpResponse(binary));
        const QUrl url = server.url(QStringLiteral("/Main/aida.qvplot"));
        FakeFileDocument document;
        // The document starts with the network address as its file URL, as an open would set it.
        // The read has to clear it, and the plot becomes untitled.
        document.setFileURL(url);
        ASSERT_TRUE(document.readFromURL(url, Binary, nullptr));
        EXPECT_EQ(document.text, QStringLiteral("Aida"));
        EXPECT_TRUE(document.fileURL().isEmpty());
        // From the network a binary plot is remembered too, whereas one read from a file is not.
        EXPECT_EQ(UserDefaults::standard().stringForKey(QVFileDocument::RecentURLDefault), url.toString());
    }
    {
        OneShotServer server(httpResponse(xml));
        const QUrl url = server.url(QStringLiteral("/Main/aida.qvxplot"));
        FakeFileDocument document;
        document.setFileURL(url);
        ASSERT_TRUE(document.readFromURL(url, XML, nullptr));
        EXPECT_EQ(document.text, QStringLiteral("Aida"));
        // Only files can be saved to.
        EXPECT_TRUE(document.fileURL().isEmpty());
    }
    {
        // A binary plot without a size is refused.
        FakeFileDocument empty;
        // A default QSizeF is invalid, with -1 for width and height. The bytes are still made
        // without trouble; it is the read that refuses them.
        empty.space->setDocumentSize(QSizeF());
        OneShotServer server(httpResponse(*empty.dataOfType(Binary, nullptr)));
        FakeFileDocument document;
        QVDocumentError error;
        EXPECT_FALSE(document.readFromURL(server.url(QStringLiteral("/p.qvplot")), Binary, &error));
        EXPECT_EQ(error.code, -30773);
    }
    {
        OneShotServer server(httpResponse("gone", "404 Not Found"));
        FakeFileDocument document;
        QVDocumentError error;
        EXPECT_FALSE(document.readFromURL(server.url(QStringLiteral("/p.qvxplot")), XML, &error));
        EXPECT_EQ(error.code, -30773);
        EXPECT_FALSE(error.failureReason.isEmpty());
    }
    {
        // Oversized answers stop at the limit, whatever the server says.
        QVURLContents::setMaximumSizeForTesting(64);
        OneShotServer server(httpResponse(QByteArray(1000, 'x')));
        QString reason;
        EXPECT_FALSE(QVURLContents::contentsOfURL(server.url(QStringLiteral("/p.qvxplot")), &reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("too large")));
        QVURLContents::setMaximumSizeForTesting(0);
    }
    {
        // A server that never answers times out.
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost);
        QVURLContents::setTransferTimeoutForTesting(300);
        QString reason;
        EXPECT_FALSE(QVURLContents::contentsOfURL(
            QUrl(QStringLiteral("http://127.0.0.1:%1/p.qvplot").arg(silent.serverPort())), &reason));
        EXPECT_FALSE(reason.isEmpty());
        QVURLContents::setTransferTimeoutForTesting(0);
    }
}

TEST_F(QVFileDocumentTest, ReReadingAnOpenPlotIsFinishedWhenIdle)
{
    NotificationRecorder restores(QVFileDocument::RestoreFromUpdatedReadNotification);
    NotificationRecorder auxWindows(QVFileDocument::RestoreAuxWindowsNotification);
    const QUrl url = QUrl::fromLocalFile(dir.filePath("r.qvxplot"));
    FakeFileDocument source;
    source.text = QStringLiteral("saved");
    ASSERT_TRUE(source.writeToURL(url, XML, nullptr));

    FakeFileDocument document;
    document.setFileURL(url);
    document.setFileType(XML);
    ASSERT_TRUE(document.readFromURL(url, XML, nullptr));
    EXPECT_TRUE(document.undo.isUndoRegistrationEnabled()) << "a read restores registration";
    // The window is reported as loaded twice, but the plan tab is set up once. Undo registration
    // must be on after both calls, or edits could no longer be undone.
    document.windowControllerDidLoadNib(nullptr);
    EXPECT_TRUE(document.undo.isUndoRegistrationEnabled());
    document.windowControllerDidLoadNib(nullptr);
    EXPECT_EQ(document.windowCalls, QStringList{QStringLiteral("setupPlanTab")});
    RunLoop::runUntilIdle();
    EXPECT_EQ(auxWindows.objects.size(), 1);
    // The first read of a plot is an ordinary open: it asks for the auxiliary windows once and
    // posts no restore.
    EXPECT_TRUE(restores.objects.isEmpty());

    document.edit(QStringLiteral("changed"));
    document.updateChangeCount(0);
    // Pretends that the plot is being closed when the revert begins. The read takes the flag down
    // again, so the revert further below runs as a normal one.
    document.setQvclosing(true);
    document.windowCalls.clear();
    ASSERT_TRUE(document.revertDocumentToSaved(nullptr));
    EXPECT_EQ(document.text, QStringLiteral("saved"));
    EXPECT_FALSE(document.qvclosing());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.inReadUpdate());
    // Closing while it read: the restore is skipped.
    RunLoop::runUntilIdle();
    EXPECT_TRUE(restores.objects.isEmpty());
    EXPECT_EQ(document.windowCalls, (QStringList{"resetSelection", "closeAuxiliaryWindows",
                                                 "documentWillClose", "disableSelection"}));

    document.windowCalls.clear();
    ASSERT_TRUE(document.revertDocumentToSaved(nullptr));
    // Compared with the closing case there is a fifth call, a second closeAuxiliaryWindows. All
    // five happen within the revert, while the restore notification waits for the run loop.
    EXPECT_EQ(document.windowCalls,
              (QStringList{"resetSelection", "closeAuxiliaryWindows", "documentWillClose", "disableSelection",
                           "closeAuxiliaryWindows"}));
    RunLoop::runUntilIdle();
    EXPECT_EQ(restores.objects, QList<const void *>{&document});
}

TEST_F(QVFileDocumentTest, RevertingAPlotMadeHereIsFinishedLikeAnyReRead)
{
    // Made, shown and saved, never read from a file: a revert still replaces what is on screen.
    NotificationRecorder restores(QVFileDocument::RestoreFromUpdatedReadNotification);
    const QUrl url = QUrl::fromLocalFile(dir.filePath("made.qvxplot"));
    FakeFileDocument document;
    document.windowControllerDidLoadNib(nullptr);
    // Lets the work queued by showing the window finish first, so that what is recorded later
    // belongs to the revert.
    RunLoop::runUntilIdle();
    document.text = QStringLiteral("saved");
    ASSERT_TRUE(document.writeToURL(url, XML, nullptr));
    // writeToURL makes a file without giving the document its place, so the URL and type that the
    // revert reads from are set by hand.
    document.setFileURL(url);
    document.setFileType(XML);
    document.edit(QStringLiteral("changed"));
    document.windowCalls.clear();

    ASSERT_TRUE(document.revertDocumentToSaved(nullptr));
    EXPECT_EQ(document.text, QStringLiteral("saved"));
    EXPECT_EQ(document.windowCalls,
              (QStringList{"resetSelection", "closeAuxiliaryWindows", "documentWillClose", "disableSelection",
                           "closeAuxiliaryWindows"}));
    RunLoop::runUntilIdle();
    EXPECT_EQ(restores.objects, QList<const void *>{&document});
}

TEST_F(QVFileDocumentTest, AnUntitledPlotsAutosaveStaysUntilItIsSavedUnderANameOrLetGo)
{
    // Sends the autosave folder into the temporary directory, so the test neither sees nor changes
    // the real user's files.
    Paths::setUserFolderLocationsForTesting(dir.filePath("user"), dir.filePath("old"));
    const auto autosaves = [] { return QDir(QVFileDocument::autosaveFolder()).entryList(QDir::Files); };
    enum class End { SavedAs, SavedOverIt, SaveFailed, LetGo };
    // The two flags are separate because the file on disk and the document's link to it can part:
    // after a save over the autosave the file stays, but the document no longer counts it as its
    // autosave.
    struct Case {
        const char *name;
        End end;
        bool fileKept;
        bool stillAutosave;
    };
    for (const Case &c :
         {Case{"saved under a name", End::SavedAs, false, false},
          Case{"saved over its autosave", End::SavedOverIt, true, false},
          Case{"a save that fails", End::SaveFailed, true, true}, Case{"let go", End::LetGo, false, false}}) {
        SCOPED_TRACE(c.name);
        FakeFileDocument document;
        ASSERT_TRUE(document.autosaveDocument(nullptr));
        const QUrl autosave = document.autosavedContentsFileURL();
        ASSERT_TRUE(autosave.isLocalFile());
        // Autosaved again and copied elsewhere, the plot is still unsaved: one file, the same.
        document.text = QStringLiteral("second");
        ASSERT_TRUE(document.autosaveDocument(nullptr));
        ASSERT_TRUE(document.saveToURL(QUrl::fromLocalFile(dir.filePath("copy.qvxplot")), XML,
                                       QVFileDocument::SaveToOperation, nullptr));
        EXPECT_EQ(document.autosavedContentsFileURL(), autosave);
        EXPECT_EQ(autosaves(), QStringList{autosave.fileName()});
        switch (c.end) {
        case End::SavedAs:
            ASSERT_TRUE(document.saveToURL(QUrl::fromLocalFile(dir.filePath("named.qvxplot")), XML,
                                           QVFileDocument::SaveAsOperation, nullptr));
            break;
        case End::SavedOverIt:
            // The target is the autosave file itself. A save that simply deleted the old autosave
            // after success would remove the plot it had just written.
            ASSERT_TRUE(document.saveToURL(autosave, XML, QVFileDocument::SaveAsOperation, nullptr));
            // The file is the user's now: letting the plot go leaves it.
            document.removeAutosavedContents();
            break;
        case End::SaveFailed:
            // The folder "missing" does not exist, so the save fails. The autosave is then the one
            // copy of the plot on disk under the user folder and has to survive.
            ASSERT_FALSE(document.saveToURL(QUrl::fromLocalFile(dir.filePath("missing/named.qvxplot")), XML,
                                            QVFileDocument::SaveAsOperation, nullptr));
            break;
        case End::LetGo:
            document.removeAutosavedContents();
            break;
        }
        EXPECT_EQ(QFileInfo::exists(autosave.toLocalFile()), c.fileKept);
        EXPECT_EQ(document.autosavedContentsFileURL().isEmpty(), !c.stillAutosave);
        // Two of the cases leave the file behind, and the next round expects exactly one file in
        // the folder.
        QFile::remove(autosave.toLocalFile());
    }
}

} // namespace
