// The scan for one child of the root finds what the whole parse finds (the first element of that
// name directly inside the root, with its text read as the parser reads it), wherever the device's
// chunks fall and whatever characters the parser drops; it stops at another root; and damaged,
// cut-short, too deep and oversized texts, tags, comments and declarations over 1 MiB, open
// elements whose names come to more than 1 MiB and a child over the caller's bound, fail with a
// reason (names in it cut short) instead of being read on without bound.
#include "foundation/ZQXMLChildScanner.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"
#include "platform/SharedState.h"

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
        "<?xml version=\"1.0\"?>\n<qvplot v=\"1\"><preview a=\"x\">Q&#85;<!-- > < "
        "-->JD&amp;\r\n</preview></qvplot>",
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

TEST(ZQXMLChildScannerTest, CharactersTheParserDropsAreDroppedBeforeNamesAndCommentEndsAreRead)
{
    // Control characters other than tab and the line ends are no text to the parser: a name or
    // a comment's end with one inside is read as if it were not there.
    const QByteArray controls(300 * 1024, '\x01');
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"in the child's start tag", "<qvplot><pre\x01view>QUJD</preview></qvplot>"},
        {"in the child's end tag", "<qvplot><preview>QUJD</pre\x1fview></qvplot>"},
        {"in an end tag before the child", "<qvplot><layers>x</lay\x02"
                                           "ers><preview>QUJD</preview></qvplot>"},
        {"in the root's name", "<qv\x03plot><preview>QUJD</preview></qvplot>"},
        {"NUL in a tag and in the text",
         QByteArray("<qvplot><preview@>QU@JD</preview></qvplot>").replace('@', '\0')},
        {"before a comment's end", "<qvplot><!-- a -\x01-><preview>QUJD</preview><!-- b --></qvplot>"},
        {"in a comment's end", "<qvplot><!-- a --\x1e><preview>QUJD</preview><!-- b --></qvplot>"},
        {"in a comment's start",
         "<qvplot><!-\x02- <preview>WFla</preview> --><preview>QUJD</preview></qvplot>"},
        {"in the XML declaration", "<?x\x04ml version=\"1.0\"?>\n<qvplot><preview>QUJD</preview></qvplot>"},
        {"in a declaration's start", "<\x05!DOCTYPE qvplot>\n<qvplot><preview>QUJD</preview></qvplot>"},
        {"across chunks, in text",
         "<qvplot><layers>" + controls + "</layers><preview>QUJD</preview></qvplot>"},
        {"across chunks, in a comment",
         "<qvplot><!--" + controls + "-" + controls + "-" + controls + "><preview>QUJD</preview></qvplot>"},
        {"across chunks, in a name", "<qvplot><pre" + controls + "view>QUJD</preview></qvplot>"},
    };
    for (const auto &row : rows) {
        const ZQXMLChildScanner::Result result = scan(row.bytes);
        EXPECT_EQ(result.failure, QString()) << row.name;
        EXPECT_EQ(result.rootName, QStringLiteral("qvplot")) << row.name;
        EXPECT_EQ(parsedChildText(row.bytes), QStringLiteral("QUJD")) << row.name;
        EXPECT_EQ(scannedChildText(result), parsedChildText(row.bytes)) << row.name;
    }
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
         {QByteArray("<?xml version=\"1.0\"?>\n<svg><preview>QUJD</preview></svg>"), QByteArray("<svg/>"),
          QByteArray("<qvplot2><preview>QUJD</preview></qvplot2>")}) {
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
        {QByteArray(), "the file is empty"},
        {"just text", "it does not begin as XML"},
        {"<?xml version=\"1.0\"", "it does not begin as XML"},
        {"<!DOCTYPE qvplot [<!ENTITY a", "the text ends early, no element"},
        {plot.left(plot.indexOf("<preview>") - 3), "the text ends early, layers not closed"},
        {plot.left(plot.indexOf("<preview>") + 12), "the text ends early, preview not closed"},
        {"<qvplot><layers></shape><preview>QUJD</preview></qvplot>", "mismatched tag, /shape != layers"},
        {"<qvplot><layers <x>></layers><preview>QUJD</preview></qvplot>", "< found before >"},
        {"<qvplot><!-- never closed <preview>QUJD</preview></qvplot>",
         "the text ends early, qvplot not closed"},
        {"<qvplot><preview>QUJD</pre></preview></qvplot>", "mismatched tag, /pre != preview"},
        {"<qvplot" + QByteArray(64, ' '), "the text ends early, no element"},
    };
    for (const Row &row : rows) {
        const ZQXMLChildScanner::Result result = scan(row.bytes);
        EXPECT_EQ(result.failure, QString::fromLatin1(row.failure)) << row.bytes.toStdString();
        EXPECT_FALSE(result.child) << row.bytes.toStdString();
    }
}

// A text that holds no element fails with the parser's own words: a thumbnail says of a plot
// what the program says when it opens it.
TEST(ZQXMLChildScannerTest, ATextWithoutAnElementFailsAsTheParserSays)
{
    const QByteArray texts[] = {
        QByteArray(),
        QByteArray("\xEF\xBB\xBF"),
        QByteArray("\0\0\x01", 3),
        QByteArray(5000, '\0'),
        "just text",
        " <qvplot/>",
        "\n<qvplot/>",
        "<?xml version=\"1.0\"",
        "<?xml version=\"1.0\"?>",
        "<?xml version=\"1.0\"?>\n",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n",
        "<?xml version=\"1.0\"?>\ntext and no element\n",
        "<?xml version=\"1.0\"?>\n<!-- a comment -->\n",
    };
    for (const QByteArray &text : texts) {
        QString parsed;
        ASSERT_FALSE(ZQXMLParser::readDocument(text, &parsed)) << text.toStdString();
        EXPECT_EQ(scan(text).failure, parsed) << text.toStdString();
        if (!ZQXMLParser::mayBeginDocument(text.left(4096))) {
            EXPECT_EQ(parsed, ZQXMLParser::NotXMLReason) << text.toStdString();
        }
    }
}

TEST(ZQXMLChildScannerTest, DepthAndSizeAreBounded)
{
    // Nesting as deep as the parser takes is scanned; one more level fails, as it does there.
    const auto nested = [](size_t depth) {
        return "<qvplot>" + QByteArray("<a>").repeated(qsizetype(depth)) +
               QByteArray("</a>").repeated(qsizetype(depth)) + "<preview>QUJD</preview></qvplot>";
    };
    EXPECT_EQ(scannedChildText(scan(nested(ZQXMLParser::MaxDepth - 2))), QStringLiteral("QUJD"));
    EXPECT_EQ(scan(nested(ZQXMLParser::MaxDepth)).failure, QStringLiteral("elements nested too deeply"));

    // Text that never ends is read no further than the parser's limit, a chunk past it at most.
    // The limit is lowered: the real one would stream gigabytes.
    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(8) << 20});
    EndlessDevice endless("<qvplot><layers>", 'x');
    const ZQXMLChildScanner::Result result = ZQXMLChildScanner::findRootChild(endless, "qvplot", "preview");
    EXPECT_EQ(result.failure, QStringLiteral("the file is too large"));
    EXPECT_FALSE(result.child);
    EXPECT_GT(endless.handedOut(), ZQXMLParser::limits().inputBytes);
    EXPECT_LE(endless.handedOut(), ZQXMLParser::limits().inputBytes + 1024 * 1024);
}

TEST(ZQXMLChildScannerTest, MarkupOverOneMiBIsRefusedNotHeld)
{
    // The parser's limit is raised past what a refused piece of markup could take, so that only
    // the bound on one tag, comment or declaration stops these.
    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(64) << 20});
    const struct {
        const char *prefix;
        char filler;
        const char *failure;
    } endless[] = {
        {"<qvplot><layers><shape ", 'a', "a tag is longer than 1 MiB"},
        {"<qvplot><layers></shape", 'a', "a tag is longer than 1 MiB"},
        {"<q", 'q', "a tag is longer than 1 MiB"},
        {"<qvplot><!--", '-', "a comment is longer than 1 MiB"},
        {"<!DOCTYPE qvplot [", '<', "a declaration is longer than 1 MiB"},
        {"<?xml version=\"1.0\"", ' ', "the XML declaration is longer than 1 MiB"},
    };
    for (const auto &row : endless) {
        EndlessDevice device(row.prefix, row.filler);
        const ZQXMLChildScanner::Result result =
            ZQXMLChildScanner::findRootChild(device, "qvplot", "preview");
        EXPECT_EQ(result.failure, QString::fromLatin1(row.failure)) << row.prefix;
        EXPECT_FALSE(result.child) << row.prefix;
        // The markup and a chunk or two: never the whole of it.
        EXPECT_LE(device.handedOut(), (qint64(3) << 20) / 2) << row.prefix;
    }

    // The bound itself is scanned; a byte more is refused, wherever the chunks end.
    const qsizetype bound = qsizetype(1) << 20;
    const auto name = [](qsizetype length) { return QByteArray(length, 'n'); };
    const struct {
        QByteArray bytes;
        const char *failure;
    } edges[] = {
        {"<qvplot><" + name(bound - 1) + "/><preview>QUJD</preview></qvplot>", ""},
        {"<qvplot><" + name(bound) + "/><preview>QUJD</preview></qvplot>", "a tag is longer than 1 MiB"},
        {"<qvplot><x a=\"" + name(bound - 7) + "\"/><preview>QUJD</preview></qvplot>", ""},
        {"<qvplot><x a=\"" + name(bound - 6) + "\"/><preview>QUJD</preview></qvplot>",
         "a tag is longer than 1 MiB"},
        {"<?xml" + name(bound - 4) + ">\n<qvplot><preview>QUJD</preview></qvplot>", ""},
        {"<?xml" + name(bound - 3) + ">\n<qvplot><preview>QUJD</preview></qvplot>",
         "the XML declaration is longer than 1 MiB"},
        {"<qvplot><!--" + name(bound - 5) + "--><preview>QUJD</preview></qvplot>", ""},
        {"<qvplot><!--" + name(bound - 4) + "--><preview>QUJD</preview></qvplot>",
         "a comment is longer than 1 MiB"},
        {"<!" + name(bound - 1) + ">\n<qvplot><preview>QUJD</preview></qvplot>", ""},
        {"<!" + name(bound) + ">\n<qvplot><preview>QUJD</preview></qvplot>",
         "a declaration is longer than 1 MiB"},
    };
    for (const auto &row : edges) {
        const ZQXMLChildScanner::Result result = scan(row.bytes);
        EXPECT_EQ(result.failure, QString::fromLatin1(row.failure)) << row.bytes.size();
        EXPECT_EQ(scannedChildText(result),
                  *row.failure ? std::nullopt : std::optional(QStringLiteral("QUJD")))
            << row.bytes.size();
    }
}

TEST(ZQXMLChildScannerTest, TheNamesOfOpenElementsAreBoundedInAll)
{
    // Each open element's name is held until its end tag: a thousand nested tags of names just
    // under the bound of one tag would hold a gigabyte. The names open at once (the root's
    // included) may come to 1 MiB; a byte more is refused, as soon as the tag that passes it is
    // read.
    const qsizetype bound = qsizetype(1) << 20;
    const QByteArray outer(600 * 1024, 'a');
    const auto plot = [&outer](qsizetype innerLength) {
        const QByteArray inner(innerLength, 'b');
        return "<qvplot><" + outer + "><" + inner + ">x</" + inner + "></" + outer +
               "><preview>QUJD</preview></qvplot>";
    };
    const qsizetype fits = bound - 6 - outer.size();
    EXPECT_EQ(scannedChildText(scan(plot(fits))), QStringLiteral("QUJD"));
    const ZQXMLChildScanner::Result refused = scan(plot(fits + 1));
    EXPECT_EQ(refused.failure, QStringLiteral("the names of the open elements are longer than 1 MiB in all"));
    EXPECT_FALSE(refused.child);

    // Nested names of 100 KiB without end: refused after a little over a megabyte of them.
    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(64) << 20});
    QByteArray nested = "<qvplot>";
    for (int i = 0; i < 40; ++i)
        nested += "<" + QByteArray(100 * 1024, char('a' + i % 26)) + ">";
    QBuffer device;
    device.setData(nested);
    device.open(QIODevice::ReadOnly);
    const ZQXMLChildScanner::Result deep = ZQXMLChildScanner::findRootChild(device, "qvplot", "preview");
    EXPECT_EQ(deep.failure, QStringLiteral("the names of the open elements are longer than 1 MiB in all"));
    EXPECT_LE(device.pos(), qint64(2) << 20);
}

TEST(ZQXMLChildScannerTest, AChildOverItsBoundIsRefusedBeforeItIsHeld)
{
    // The child, start tag to end tag, may be as long as the bound the caller gives; a byte more
    // is refused, said as such, wherever the chunks end; one that never ends is read no further
    // than the bound and a chunk or two.
    const QByteArray plot = "<qvplot><layers>x</layers><preview>QUJD</preview></qvplot>";
    const qint64 length = QByteArray("<preview>QUJD</preview>").size();
    const auto scanWithin = [](const QByteArray &bytes, qint64 bound) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ZQXMLChildScanner::findRootChild(buffer, "qvplot", "preview", bound);
    };
    const ZQXMLChildScanner::Result within = scanWithin(plot, length);
    EXPECT_EQ(scannedChildText(within), QStringLiteral("QUJD"));
    EXPECT_FALSE(within.childTooLarge);
    const ZQXMLChildScanner::Result over = scanWithin(plot, length - 1);
    EXPECT_TRUE(over.childTooLarge);
    EXPECT_EQ(over.failure, QStringLiteral("preview is longer than 22 bytes"));
    EXPECT_FALSE(over.child);
    // Across chunks: a text of a megabyte and a half against a bound of a megabyte.
    const QByteArray text(3 << 19, 'Q');
    const QByteArray large = "<qvplot><preview>" + text + "</preview></qvplot>";
    EXPECT_FALSE(scanWithin(large, qint64(2) << 20).childTooLarge);
    EXPECT_EQ(scanWithin(large, qint64(1) << 20).failure, QStringLiteral("preview is longer than 1 MiB"));
    // Without a bound, the child is read whole.
    EXPECT_EQ(scanWithin(large, ZQXMLChildScanner::NoChildBound).child->data()->size(), text.size());

    ZQXMLParser::setLimitsForTesting({.inputBytes = qint64(64) << 20});
    EndlessDevice endless("<qvplot><preview>", 'Q');
    const ZQXMLChildScanner::Result result =
        ZQXMLChildScanner::findRootChild(endless, "qvplot", "preview", qint64(1) << 20);
    EXPECT_TRUE(result.childTooLarge);
    EXPECT_FALSE(result.child);
    EXPECT_LE(endless.handedOut(), (qint64(3) << 20) / 2);
}

TEST(ZQXMLChildScannerTest, NamesInFailuresAreCutShort)
{
    const QByteArray a(300 * 1024, 'a'), b(300 * 1024, 'b');
    const QString shownA = QString(200, u'a') + QStringLiteral("..."),
                  shownB = QStringLiteral("/") + QString(199, u'b') + QStringLiteral("...");
    const struct {
        QByteArray bytes;
        QString failure;
    } rows[] = {
        {"<qvplot><" + a + "></" + b + ">", QStringLiteral("mismatched tag, %1 != %2").arg(shownB, shownA)},
        {"<qvplot><" + a + ">", QStringLiteral("the text ends early, %1 not closed").arg(shownA)},
        {"<qvplot><ab></" + b + ">", QStringLiteral("mismatched tag, %1 != ab").arg(shownB)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(scan(row.bytes).failure, row.failure);
    // The root's name, too, comes no longer.
    EXPECT_EQ(scan("<" + a + "/>").rootName, shownA);
}

TEST(ZQXMLChildScannerTest, TheTestMainRestoresTheParsersLimits)
{
    ZQXMLParser::setLimitsForTesting({.inputBytes = 10, .depth = 2, .elements = 3});
    SharedState::resetAll();
    EXPECT_EQ(ZQXMLParser::limits().inputBytes, ZQXMLParser::MaxInputBytes);
    EXPECT_EQ(ZQXMLParser::limits().depth, ZQXMLParser::MaxDepth);
    EXPECT_EQ(ZQXMLParser::limits().elements, ZQXMLParser::MaxElements);
}
