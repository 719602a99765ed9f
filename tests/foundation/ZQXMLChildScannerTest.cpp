// The scan for one child of the root finds what the whole parse finds (the first element of that
// name directly inside the root, with its text read as the parser reads it), wherever the device's
// chunks fall; it stops at another root; and damaged, cut-short, too deep and oversized texts
// fail with a reason instead of being read on without bound.
#include "foundation/ZQXMLChildScanner.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace
{

ZQXMLChildScanner::Result scan(const QByteArray &bytes, QByteArrayView root = "qvplot",
                               QByteArrayView child = "preview")
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ZQXMLChildScanner::findRootChild(buffer, root, child);
}

// What the whole parse finds: the child's text, or none.
std::optional<QString> parsedChildText(const QByteArray &bytes)
{
    QString reason;
    const ZQXMLObjectPtr root = ZQXMLParser::readDocument(bytes, &reason);
    if (!root || root->ident() != QStringLiteral("qvplot"))
        return std::nullopt;
    const ZQXMLObjectPtr child = root->childWithIdent(QStringLiteral("preview"));
    return child ? std::optional(child->data().value_or(QStringLiteral("(no text)"))) : std::nullopt;
}

std::optional<QString> scannedChildText(const ZQXMLChildScanner::Result &result)
{
    if (!result.child)
        return std::nullopt;
    return result.child->data().value_or(QStringLiteral("(no text)"));
}

// An open device that answers endless bytes: the prefix, then the filler over and over.
class EndlessDevice : public QIODevice
{
public:
    EndlessDevice(QByteArray prefix, char filler) : m_prefix(std::move(prefix)), m_filler(filler)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 handedOut() const { return m_handedOut; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 fromPrefix = std::clamp<qint64>(m_prefix.size() - m_handedOut, 0, maxSize);
        if (fromPrefix > 0)
            std::memcpy(data, m_prefix.constData() + m_handedOut, size_t(fromPrefix));
        std::memset(data + fromPrefix, m_filler, size_t(maxSize - fromPrefix));
        m_handedOut += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_prefix;
    char m_filler;
    qint64 m_handedOut = 0;
};

} // namespace

TEST(ZQXMLChildScannerTest, FindsWhatTheWholeParseFinds)
{
    const QByteArray many = QByteArray("<shape><x>1</x><y a=\"2\">2</y><e/></shape>\n").repeated(500);
    const QByteArray rows[] = {
        // As the program writes a plot: the preview near the end.
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<qvplot>\n<layers>\n" + many +
            "</layers>\n<preview>\nQUJD\nREVG\n</preview>\n<tablist>1</tablist>\n</qvplot>\n",
        // An element of that name deeper down is not the one.
        "<qvplot><layers><preview>WFla</preview></layers><preview>QUJD</preview></qvplot>",
        // The first of two is.
        "<qvplot><preview>QUJD</preview><preview>WFla</preview></qvplot>",
        // References, a comment and line ends inside it; attributes on it and on the root.
        "<?xml version=\"1.0\"?>\n<qvplot v=\"1\"><preview a=\"x\">Q&#85;<!-- > < -->JD&amp;\r\n</preview></qvplot>",
        // Declarations and comments before the root, comments holding tags inside it.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE qvplot [<!ENTITY a \"b\">]>\n<!-- note -->\n<qvplot>"
        "<!-- <preview>WFla</preview> --><preview>QUJD</preview></qvplot>",
        // An empty element, and one with elements inside.
        "<qvplot><preview/></qvplot>",
        "<qvplot><preview><x>1</x>QUJD</preview></qvplot>",
        // Text the program's writer leaves as references, and bytes that are not UTF-8.
        "<qvplot><note>&#1;caf\xe9</note><preview>QUJD</preview></qvplot>",
        // A byte-order mark, a root on the first line, and no preview at all.
        "\xEF\xBB\xBF<qvplot><preview>QUJD</preview></qvplot>",
        "<?xml version=\"1.0\"?>\n<qvplot><layers>" + many + "</layers></qvplot>\n",
        "<qvplot/>",
    };
    for (const QByteArray &bytes : rows) {
        const ZQXMLChildScanner::Result result = scan(bytes);
        const std::string what = bytes.right(120).toStdString();
        EXPECT_EQ(result.failure, QString()) << what;
        EXPECT_EQ(result.rootName, QStringLiteral("qvplot")) << what;
        EXPECT_EQ(scannedChildText(result), parsedChildText(bytes)) << what;
    }
    // Elements inside the child come with it.
    const ZQXMLChildScanner::Result nested = scan(rows[6]);
    ASSERT_TRUE(nested.child);
    ASSERT_EQ(nested.child->children().size(), 1u);
    EXPECT_EQ(nested.child->children().front()->ident(), QStringLiteral("x"));
}

TEST(ZQXMLChildScannerTest, ChunksEndAnywhereInTheText)
{
    // The device is read a quarter of a megabyte at a time: move every piece of markup of the
    // text across the end of the first chunk in turn.
    const QByteArray tail = "<a><!-- c --></a>\n<preview>\nQUJD&amp;REVG\n</preview>\n</qvplot>\n";
    const qsizetype chunk = 256 * 1024;
    for (qsizetype shift = 0; shift <= tail.size() + 8; ++shift) {
        const QByteArray head = "<?xml version=\"1.0\"?>\n<qvplot>\n<filler>";
        const QByteArray close = "</filler>\n";
        const qsizetype fill = chunk - shift - head.size() - close.size() + 4;
        const QByteArray bytes = head + QByteArray(fill, 'x') + close + tail;
        const ZQXMLChildScanner::Result result = scan(bytes);
        EXPECT_EQ(result.failure, QString()) << shift;
        EXPECT_EQ(scannedChildText(result), parsedChildText(bytes)) << shift;
        EXPECT_TRUE(result.child) << shift;
    }
    // A tag and a comment larger than a chunk.
    const QByteArray longName(300 * 1024, 'n');
    const QByteArray longTag = "<qvplot><" + longName + " a=\"1\"></" + longName + "><!--" +
                               QByteArray(300 * 1024, '-') + "--><preview>QUJD</preview></qvplot>";
    EXPECT_EQ(scannedChildText(scan(longTag)), QStringLiteral("QUJD"));
}

TEST(ZQXMLChildScannerTest, AnotherRootEndsTheScan)
{
    for (const QByteArray &bytes :
         {QByteArray("<?xml version=\"1.0\"?>\n<svg><preview>QUJD</preview></svg>"),
          QByteArray("<svg/>"), QByteArray("<qvplot2><preview>QUJD</preview></qvplot2>")}) {
        const ZQXMLChildScanner::Result result = scan(bytes);
        EXPECT_EQ(result.failure, QString()) << bytes.toStdString();
        EXPECT_NE(result.rootName, QStringLiteral("qvplot")) << bytes.toStdString();
        EXPECT_FALSE(result.child) << bytes.toStdString();
    }
    // The root named, stopped at its start tag: damage after it is never read.
    EXPECT_EQ(scan("<svg></qvplot>").rootName, QStringLiteral("svg"));
}

TEST(ZQXMLChildScannerTest, DamagedTextFailsWithAReason)
{
    const QByteArray plot = "<?xml version=\"1.0\"?>\n<qvplot><layers><shape>1</shape></layers>"
                            "<preview>QUJD</preview></qvplot>\n";
    struct Row {
        QByteArray bytes;
        const char *failure;
    };
    const Row rows[] = {
        {QByteArray(), "it holds no XML element"},
        {"just text", "it holds no XML element"},
        {"<?xml version=\"1.0\"", "it holds no XML element"},
        {"<!DOCTYPE qvplot [<!ENTITY a", "the text ends early, no element"},
        {plot.left(plot.indexOf("<preview>") - 3), "the text ends early, layers not closed"},
        {plot.left(plot.indexOf("<preview>") + 12), "the text ends early, preview not closed"},
        {"<qvplot><layers></shape><preview>QUJD</preview></qvplot>", "mismatched tag, /shape != layers"},
        {"<qvplot><layers <x>></layers><preview>QUJD</preview></qvplot>", "< found before >"},
        {"<qvplot><!-- never closed <preview>QUJD</preview></qvplot>", "the text ends early, qvplot not closed"},
        {"<qvplot><preview>QUJD</pre></preview></qvplot>", "mismatched tag, /pre != preview"},
        {"<qvplot" + QByteArray(64, ' '), "the text ends early, no element"},
    };
    for (const Row &row : rows) {
        const ZQXMLChildScanner::Result result = scan(row.bytes);
        EXPECT_EQ(result.failure, QString::fromLatin1(row.failure)) << row.bytes.toStdString();
        EXPECT_FALSE(result.child) << row.bytes.toStdString();
    }
}

TEST(ZQXMLChildScannerTest, DepthAndSizeAreBounded)
{
    // Nesting as deep as the parser takes is scanned; one more level fails, as it does there.
    const auto nested = [](size_t depth) {
        return "<qvplot>" + QByteArray("<a>").repeated(qsizetype(depth)) + QByteArray("</a>").repeated(qsizetype(depth)) +
               "<preview>QUJD</preview></qvplot>";
    };
    EXPECT_EQ(scannedChildText(scan(nested(ZQXMLParser::MaxDepth - 2))), QStringLiteral("QUJD"));
    EXPECT_EQ(scan(nested(ZQXMLParser::MaxDepth)).failure, QStringLiteral("elements nested too deeply"));

    // Text that never ends is read no further than the parser's limit, a chunk past it at most.
    EndlessDevice endless("<qvplot><layers>", 'x');
    const ZQXMLChildScanner::Result result = ZQXMLChildScanner::findRootChild(endless, "qvplot", "preview");
    EXPECT_EQ(result.failure, QStringLiteral("the file is too large"));
    EXPECT_FALSE(result.child);
    EXPECT_LE(endless.handedOut(), ZQXMLParser::MaxInputBytes + 1024 * 1024);
}
