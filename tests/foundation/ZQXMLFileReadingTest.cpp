// An XML file is read a piece at a time, the characters the parser drops dropped from each piece
// as it comes: what is kept reads as the whole file would, however the pieces cut it, and a
// damaged file's zero bytes cost the time to read them, not their room. A file whose first bytes
// can begin no document is refused from them, unread; a file of a kind bounded below a plot is
// refused past its elements. Large files here are sparse: they take no room on disk.
#include "PeakMemory.h"
#include "ProcessReads.h"
#include "SparseFiles.h"
#include "StatusRecorder.h"

#include "foundation/ZQXMLFileText.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QByteArray kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A file of those bytes followed by `zeros` zero bytes, which take no room; empty when not written.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes, qint64 zeros = 0)
{
    const QString path = dir.filePath(name);
    return writeSparseFile(path, bytes, bytes.size() + zeros) ? path : QString();
}

} // namespace

TEST(ZQXMLFileTextTest, PiecesReadAsTheWholeFile)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"control characters in text, a tag, a comment and after the root",
         kProlog + "<a>\n<b>1\x1a\x01"
                   "2</b>\n<c\x1b>z</c>\n<!-- \x1f -->\n</a>\n\x1a\x1a"},
        {"characters of two, three and four bytes",
         kProlog + "<a>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA1\x02</a>\n"},
        {"a control character inside a character, so not UTF-8", kProlog + "<a>\xC3\x01\xA9</a>\n"},
        {"bytes that are not UTF-8", kProlog + "<a>caf\x8e\x1c</a>\n"},
        {"a character cut short by the end", kProlog + "<a>x</a>\n\xE2\x82"},
        {"a byte-order mark", "\xEF\xBB\xBF" + kProlog + "<a>\x01x</a>\n"},
        {"a byte-order mark after a control character", "\x01\xEF\xBB\xBF" + kProlog + "<a>x</a>\n"},
        {"a control character before a document on one line", "\x01<a><b>1</b></a>"},
        {"a document on one line", "<a><b>1</b>\x01</a>"},
        {"nothing but control characters", "\x01\x02\x03"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 wholeDropped = -1;
        QString wholeReason;
        const ZQXMLObjectPtr whole = ZQXMLParser::readDocument(c.bytes, &wholeReason, &wholeDropped);
        for (qsizetype size = 1; size <= c.bytes.size(); ++size) {
            ZQXMLFileText text;
            QByteArray kept;
            for (qsizetype at = 0; at < c.bytes.size(); at += size) {
                QByteArray piece = c.bytes.mid(at, size);
                kept += piece.left(text.keep(piece.data(), piece.size()));
            }
            text.finish(kept);
            qint64 dropped = -1;
            QString reason;
            const ZQXMLObjectPtr read = ZQXMLParser::readDocument(kept, &reason, &dropped);
            ASSERT_EQ(read != nullptr, whole != nullptr) << "pieces of " << size;
            if (whole) {
                EXPECT_EQ(read->nsdataWithDocType(std::nullopt), whole->nsdataWithDocType(std::nullopt))
                    << size;
                EXPECT_EQ(dropped + text.droppedCharacters(), wholeDropped) << size;
            } else {
                EXPECT_EQ(reason, wholeReason) << size;
            }
        }
    }
}

TEST(ZQXMLFileReadingTest, FirstBytesThatBeginNoDocumentRefuseTheFileUnread)
{
    QTemporaryDir dir;
    const qint64 size = qint64(64) << 20;
    const QStringList paths = {write(dir, "zeros.xml", QByteArray(), size),
                               write(dir, "text.xml", "not XML" + QByteArray(4096, ' '), size),
                               write(dir, "late.xml", QByteArray(4096, '\0') + "<a/>\n", size)};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(path.isEmpty());
        for (const bool bounded : {false, true}) {
            QString reason;
            const std::optional<qint64> before = bytesReadByProcess();
            EXPECT_EQ(bounded ? ZQXMLObject::rootFromFilename(path, qint64(256) << 20, &reason)
                              : ZQXMLObject::rootFromFilename(path, &reason),
                      nullptr);
            EXPECT_EQ(reason, ZQXMLParser::NotXMLReason);
            if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
                EXPECT_LT(*after - *before, qint64(1) << 20);
            }
        }
    }
}

TEST(ZQXMLFileReadingTest, ATailOfZeroBytesCostsItsReadingNotItsRoom)
{
    QTemporaryDir dir;
    const qint64 zeros = qint64(128) << 20;
    const QString path = write(dir, "tail.xml", kProlog + "<a>\n<b>x</b>\n</a>\n", zeros);
    ASSERT_FALSE(path.isEmpty());
    const PeakMemory peak;
    QString reason;
    const ZQXMLObjectPtr root = ZQXMLObject::rootFromFilename(path, &reason);
    ASSERT_TRUE(root) << reason.toStdString();
    ASSERT_EQ(root->numberOfChildren(), 1u);
    EXPECT_EQ(root->childAtIndex(0)->data(), "x");
    if (const std::optional<qint64> rise = peak.riseSinceMark())
        EXPECT_LT(*rise, qint64(32) << 20);
    qint64 dropped = 0;
    EXPECT_TRUE(ZQXMLParser::readFile(path, ZQXMLParser::limits(), &reason, &dropped));
    EXPECT_EQ(dropped, zeros);
}

TEST(ZQXMLFileReadingTest, AFileOfABoundedKindHoldsAtMostItsElements)
{
    // About 120 bytes an element, 256 MB for the tree: 1 Mi elements for the kinds of 32 MiB, one
    // for every 32 bytes of a smaller bound.
    EXPECT_EQ(ZQXMLParser::maxElementsOfFile(qint64(32) << 20), qint64(1) << 20);
    EXPECT_EQ(ZQXMLParser::maxElementsOfFile(qint64(256) << 20), (qint64(256) << 20) / 120);
    EXPECT_EQ(ZQXMLParser::maxElementsOfFile(3200), 100);

    // A budget of 100 elements, as a test sets it.
    ZQXMLParser::setTreeBudgetForTesting(100 * ZQXMLParser::TreeBytesPerElement);
    EXPECT_EQ(ZQXMLParser::maxElementsOfFile(qint64(256) << 20), 100);
    QTemporaryDir dir;
    QByteArray many = kProlog + "<key>\n", few = many;
    for (int i = 0; i < 200; ++i)
        many += "<a/>";
    for (int i = 0; i < 90; ++i)
        few += "<a/>";
    const QString manyPath = write(dir, "many.qvkey", many + "\n</key>\n");
    const QString fewPath = write(dir, "few.qvkey", few + "\n</key>\n");
    QString reason;
    EXPECT_EQ(ZQXMLObject::rootFromFilename(manyPath, qint64(256) << 20, &reason), nullptr);
    EXPECT_EQ(reason, "too many elements");
    const ZQXMLObjectPtr bounded = ZQXMLObject::rootFromFilename(fewPath, qint64(256) << 20, &reason);
    ASSERT_TRUE(bounded) << reason.toStdString();
    EXPECT_EQ(bounded->numberOfChildren(), 90u);
    // A plot is bounded by the parser's own bounds alone.
    const ZQXMLObjectPtr plot = ZQXMLObject::rootFromFilename(manyPath, &reason);
    ASSERT_TRUE(plot) << reason.toStdString();
    EXPECT_EQ(plot->numberOfChildren(), 200u);
}
