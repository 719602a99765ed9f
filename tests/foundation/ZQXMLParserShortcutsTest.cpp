// The reader's shortcuts (runs of plain text, whole tags, elements holding only text) read
// exactly what stepping through every character reads: the same tree, the same failure and
// the same messages. Bytes read as UTF-8 (else Mac OS Roman) read as their decoded text does.
#include "SharedTestData.h"
#include "StatusRecorder.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLParser.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

namespace
{

// What one reading leaves behind. Trees are compared by their written bytes, which stay empty when
// the reading fails, and messages by text and level in order.
struct Reading {
    bool read = false;
    QByteArray written;
    std::vector<std::pair<QString, quint64>> messages;
};

Reading readWith(const QByteArray &bytes, bool characterSteps)
{
    // The recorder is set up before the parser and outlives it. Messages are copied after the
    // inner block has released the parser and the tree, so anything reported until then is
    // included.
    StatusRecorder recorder;
    Reading reading;
    {
        ZQXMLParser parser;
        // Has to come before the parse, since it chooses between the shortcuts and stepping
        // through single characters.
        parser.setCharacterSteps(characterSteps);
        const ZQXMLObjectPtr root = parser.rootWithData(bytes);
        reading.read = bool(root);
        if (root)
            reading.written = root->nsdataWithDocType(std::nullopt);
    }
    reading.messages = recorder.messages;
    return reading;
}

// The same record for text that is already decoded, read with the parser's default settings.
Reading readText(const QString &text)
{
    StatusRecorder recorder;
    Reading reading;
    {
        ZQXMLParser parser;
        const ZQXMLObjectPtr root = parser.parseString(text);
        reading.read = bool(root);
        if (root)
            reading.written = root->nsdataWithDocType(std::nullopt);
    }
    reading.messages = recorder.messages;
    return reading;
}

// Reads the bytes three ways: with shortcuts, character by character, and as decoded text. The
// shortcut reading is the common side of both comparisons, so a difference shows which path
// departs from it.
void expectSameReading(const QByteArray &bytes, const std::string &what)
{
    const Reading shortcuts = readWith(bytes, false);
    const Reading steps = readWith(bytes, true);
    EXPECT_EQ(shortcuts.read, steps.read) << what;
    EXPECT_EQ(shortcuts.written, steps.written) << what;
    EXPECT_EQ(shortcuts.messages, steps.messages) << what;
    const Reading decoded = readText(TextEncoding::decodeUtf8OrMacRoman(bytes));
    // If the decoded text has nothing to parse, the comparison with it is left out. The two byte
    // readings have already been compared by then.
    if (!decoded.messages.empty() && decoded.messages.front().first == u"Nothing to parse.")
        return;
    EXPECT_EQ(shortcuts.read, decoded.read) << what;
    EXPECT_EQ(shortcuts.written, decoded.written) << what;
    EXPECT_EQ(shortcuts.messages, decoded.messages) << what;
}

} // namespace

TEST(ZQXMLParserShortcutsTest, SameTreeFailureAndMessagesAsCharacterSteps)
{
    const QByteArray prolog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // Opens 1200 nested elements below the root and closes none, so the input combines depth with
    // a truncated end.
    const QByteArray deep = QByteArray("<a>\n") + QByteArray("<b>").repeated(1200) + "x";
    // Long runs are where the plain-text shortcut does its work. The first ends at a tag, the
    // second at a reference, and it has to stop correctly at both.
    const QByteArray longText =
        "<a>\n<b>" + QByteArray(300, 'x') + "</b>\n<c>" + QByteArray(300, 'y') + "&amp;</c>\n</a>\n";
    // Well-formed and broken bodies together, since failures must match as closely as trees. Some
    // literals are split after a byte such as \xa9 because the hex escape would otherwise take in
    // the letters "ab" that follow.
    const QByteArray bodies[] = {
        "<a>\n<b>1</b>\n<c>x&amp;y</c>\n</a>\n",
        "<a>\n<b>1</b >\n</a>\n",
        "<a>\n<b>1</b\n>\n</a>\n",
        "<a>\n<b\n>1</b>\n</a>\n",
        "<a>\n<b>1</c>\n</a>\n",
        "<a>\n<b>\n<c>1</c>\n</d>\n</a>\n",
        "<a>\n<x&lt;y>1</x&lt;y>\n</a>\n",
        "<a>\n<x&lt;y>\n<c>1</c>\n</x<y>\n</a>\n",
        "<a>\n<>x</>\n</a>\n",
        "<a>\n<b/>\n<c />\n<d x=\"1\"/>\n<e>\n</e>\n</a>\n",
        "<a>\r\n<b>\r\n1\r\n</b>\r\n<c>\n\r2\n\r</c>\r\n</a>\r\n",
        "<a>\n<b>\x01x\x02</b>\n<c\x03>1</c>\n</a>\n",
        "<a>\n<b>x<!-- c -->y</b>\n<!-- d --><c>1</c>\n</a>\n",
        "<a>\n<b>1</b>\n</a>\n<c>2</c>\n",
        "<a>\n<b>1</b>\n</a>\n<c/>\n",
        "<a>\n<b>1</b>\n",
        "<a>\n<b>1</b",
        "<a>\n<b>1",
        "<a>\n<b>AT&T rocks</b>\n<c>R&D</c>\n</a>\n",
        "<a x=\"1\">\n<b y='2' z=\"&quot;\">t</b>\n<c  w = \" v\" >u</c>\n</a>\n",
        "<a>\n<b>\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e</b>\n<\xc3\xa9>1</\xc3\xa9>\n</a>\n",
        "<a>\n<b>1<c>2</c>3</b>\n<d>4</d>5\n</a>\n",
        "<a>\n<b>1</b>\n<c>2</c>\n</a>",
        "<a>\n<b>&#65;&#x10FFFF;&#0;</b>\n</a>\n",
        "<a>\n<b>1</b/>\n</a>\n",
        "<a>\n<b>1</b>\n</a\n>\n",
        "<!DOCTYPE a [<!ENTITY x \"y\">]>\n<a>\n<b>1</b>\n</a>\n",
        "\ni</>< >",
        deep,
        longText,
        // Characters beyond ASCII in names, texts, values, references, comments and declarations.
        "<a>\n<b>caf\xc3\xa9 &amp; \xe2\x82\xac</b>\n<c "
        "k=\"\xc3\xa9\xf0\x9f\x92\xa1\">\xf0\x9f\x92\xa1</c>\n</a>\n",
        "<\xc3\xa9t\xc3\xa9>\n<b\xe2\x82\xac>1</b\xe2\x82\xac>\n<\xc3\xa9>1</\xc3\xa8>\n</"
        "\xc3\xa9t\xc3\xa9>\n",
        "<a>\n<b>&\xc3\xa9" "abcd;</b>\n<c>&\xf0\x9f\x92\xa1\xf0\x9f\x92\xa1xy</"
        "c>\n<d>&#x1\xc3\xa9;&#\xc3\xa9\xc3\xa9;</d>\n</a>\n",
        "<a>\n<b k=\"&\xc3\xa9" "ab\xc3\xa9\">1</b>\n<c k=\"&\xf0\x9f\x92\xa1" "abc\">2</c>\n</a>\n",
        "<a>\n<b k=&\xc3\xa9"
        "abcd>1</b>\n</a>\n",
        "<!DOCTYPE \xc3\xa9 [<!ENTITY x \"\xe2\x82\xac\">]>\n<a>\n<!-- \xc3\xa9 -- \xf0\x9f\x92\xa1 "
        "-->\n<b>1</b>\n</a>\n",
        "<a \xc3\xa9=\"\xc3\xa9\" k='\xe2\x82\xac&apos;'>\n<b>\xc3\xa9<c/>\xc3\xa9</b>\n</a>\n",
        // One line, as other programs write it.
        "<a><b>caf\xc3\xa9</b><c k=\"1\"/></a>",
        "<!DOCTYPE a><a><b>1</b></a>\n",
        "<a><b>1</a>",
        // Not UTF-8: Mac OS Roman; a byte-order mark before UTF-8.
        "<a>\n<b>caf\x8e \xa5</b>\n<\x8e>1</\x8e>\n</a>\n",
        "\xef\xbb\xbf<a>\n<b>caf\xc3\xa9</b>\n</a>\n",
        "\xef\xbb\xbf",
        "<a>\n<b>\xc3\xa9\xe2\x82</b>\n</a>\n",
    };
    // Runs each body with and without a prolog, because without one the first line is itself read
    // as the root's start tag, which takes a different path through the parser.
    for (const QByteArray &body : bodies) {
        expectSameReading(prolog + body, body.left(60).toStdString());
        expectSameReading(body, "no prolog: " + body.left(60).toStdString());
    }

    // A plot as the system writes one.
    auto plot = ZQXMLObject::objectWithIdent("qvplot");
    // The chained calls return the innermost node, so the shapes below are added to "layer" and
    // not to "layers".
    auto layer = plot->addChildWithIdent("layers")->addChildWithIdent("layer");
    for (int i = 0; i < 50; ++i) {
        auto shape = layer->addChildWithIdent("shape");
        shape->addAttributeChildWithIdent("id", qint32(i));
        shape->addChildWithIdent("brectx", 36.0 * i);
        // Odd shapes get angle brackets and even ones an ampersand, so both kinds of text come out
        // with references that interrupt a plain run.
        shape->addChildWithIdent("purpose", i % 2 ? "Specials <DSL>" : "Area & wash");
        // The line feed brings in the writer's multi-line form. The child after it has no text and
        // is written as a self-closed element.
        shape->addChildWithIdent("note", QStringLiteral("two\nlines"));
        shape->addChildWithIdent("empty");
        shape->addChildWithIdent("info")->addChildWithIdent("channel", qint32(i + 1));
    }
    expectSameReading(plot->nsdataWithDocType(std::nullopt), "plot");
}

TEST(ZQXMLParserShortcutsTest, SharedFilesReadTheSameBothWays)
{
    const QString folder = sharedTestDataFolder(QStringLiteral("xml"));
    ZEPHLOT_NEEDS_SHARED_TESTDATA(folder);
    // Goes down into subfolders and returns files only.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The path is the label, so a failure names the file that reads differently.
        expectSameReading(file.readAll(), path.toStdString());
        ++files;
    }
    // Without this bound a folder with few or no files would pass having compared almost nothing.
    // At least 41 files must have been read.
    EXPECT_GT(files, 40);
}
