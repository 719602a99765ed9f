// The XML reader: the character machine's rules (first line, text, tags, attributes,
// references, comments, declarations), every message at its level, and safe failure on
// truncated, oversized, deeply nested and malformed input.
#include "foundation/ZQXMLParser.h"
#include "ProcessReads.h"
#include "StatusRecorder.h"
#include "foundation/ZQXMLObject.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <atomic>
#include <functional>
#include <thread>

namespace
{

const QString kProlog = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");

ZQXMLObjectPtr parse(const QString &text)
{
    return ZQXMLObject::rootWithString(text);
}

// A simple document as a standard reader sees it: each element's name, its attributes in order,
// then its text or its elements.
QString outline(const ZQXMLObject &element)
{
    QStringList attributes;
    QString elements;
    for (const ZQXMLObjectPtr &child : element.children()) {
        if (child->isAttribute())
            attributes << child->ident() + u'=' + child->data().value_or(QString());
        else
            elements += outline(*child);
    }
    const QString content =
        elements.isEmpty() ? u'"' + element.data().value_or(QString()) + u'"' : u'{' + elements + u'}';
    return element.ident() + u'[' + attributes.join(u',') + u']' + content;
}

QString standardOutline(const QString &text)
{
    QXmlStreamReader reader(text);
    std::function<QString()> element = [&]() -> QString {
        QStringList attributes;
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            attributes << attribute.name().toString() + u'=' + attribute.value().toString();
        const QString head = reader.name().toString() + u'[' + attributes.join(u',') + u']';
        QString elements, characters;
        while (reader.readNext() != QXmlStreamReader::EndElement && !reader.hasError()) {
            if (reader.isStartElement())
                elements += element();
            else if (reader.isCharacters())
                characters += reader.text();
        }
        return head + (elements.isEmpty() ? u'"' + characters + u'"' : u'{' + elements + u'}');
    };
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return element();
    }
    return QStringLiteral("(not read)");
}

} // namespace

TEST(ZQXMLParserTest, PrologAndFirstLine)
{
    for (const QString &head : {kProlog + "\n", QString()}) {
        auto root = parse(head + "<a>\n<b>1</b>\n</a>\n");
        ASSERT_TRUE(root) << head.toStdString();
        EXPECT_EQ(root->ident(), "a");
        EXPECT_EQ(root->data(), "");
        EXPECT_EQ(root->parent(), nullptr);
        ASSERT_EQ(root->numberOfChildren(), 1u);
        EXPECT_EQ(root->childAtIndex(0)->ident(), "b");
        EXPECT_EQ(root->childAtIndex(0)->data(), "1");
    }
    // A first line with attributes makes that element the root.
    auto root = parse("<a x=\"1\">\n<b>2</b>\n</a>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->oneForQuery("<a><x>")->data(), "1");
    EXPECT_EQ(root->oneForQuery("<a><b>")->data(), "2");
}

TEST(ZQXMLParserTest, OneLineDocumentsOfOtherPrograms)
{
    // Without a prolog the first line is read as the root's start tag; a text that gives no tree
    // that way is read again as if a prolog line stood before it.
    const QString texts[] = {
        "<a><b>x</b></a>",
        "<a><b>x</b></a>\n",
        "<node/>",
        "<!DOCTYPE a><a><b>1</b><c>2</c></a>",
        "<!-- written by another tool --><a>1</a>",
        "<a x=\"1\" y='two'><b z=\"3\">t &amp; u</b></a>",
        "<a><b/><c><d/><e></e></c></a>",
        "<colors><color><name>R02</name><rgb>1,0.5,0</rgb></color></colors>\r\n",
    };
    for (const QString &text : texts) {
        StatusRecorder status;
        const ZQXMLObjectPtr root = parse(text);
        ASSERT_TRUE(root) << text.toStdString();
        EXPECT_EQ(outline(*root), standardOutline(text)) << text.toStdString();
        EXPECT_TRUE(status.messages.empty()) << text.toStdString();
    }
    // The same bytes read alike, and a first line that is the root's start tag alone reads as
    // before.
    EXPECT_EQ(outline(*ZQXMLObject::rootWithData("<a><b>x</b></a>")), "a[]{b[]\"x\"}");
    EXPECT_EQ(outline(*parse("<a>\n<b>x</b></a>")), "a[]{b[]\"x\"}");
}

TEST(ZQXMLParserTest, OneLineTextsThatAreNoDocumentFailAsBefore)
{
    // The first reading's failure, its reason and its messages stand when the second gives no
    // tree either.
    const QString texts[] = {"<a><b>x</a>", "<a><b>x</b>", "<a>b<c</a>", "<>"};
    for (const QString &text : texts) {
        StatusRecorder status;
        QString reason;
        EXPECT_EQ(ZQXMLObject::rootWithString(text, &reason), nullptr) << text.toStdString();
        EXPECT_EQ(reason, "it does not begin as XML") << text.toStdString();
        EXPECT_TRUE(status.has("Invalid XML", 17)) << text.toStdString();
        EXPECT_EQ(status.levelOf("Parse Error"), -1) << text.toStdString();
    }
}

TEST(ZQXMLParserTest, InvalidStartAndEmptyText)
{
    for (const QString &text :
         {QString(" <a>\n</a>\n"), QString("\n<a>\n</a>\n"), QString("junk\n<a></a>\n")}) {
        StatusRecorder status;
        EXPECT_EQ(parse(text), nullptr) << text.toStdString();
        EXPECT_TRUE(status.has("Invalid XML", 17)) << text.toStdString();
    }
    StatusRecorder status;
    EXPECT_EQ(parse(QString()), nullptr);
    EXPECT_EQ(ZQXMLObject::rootWithData(QByteArray()), nullptr);
    EXPECT_EQ(status.levelOf("Nothing to parse."), 17);
}

TEST(ZQXMLParserTest, TextRules)
{
    struct Case {
        QString body;
        QString text;
    };
    const Case cases[] = {
        {"<a>\n  x  \n</a>", "  x  "},
        {"<a>x<!-- c -->y</a>", "xy"},
        {"<a>x<b/>y</a>", "y"},
        {"<a>&amp;&lt;&gt;&apos;&quot;&#65;&#x42;&#X43;</a>", "&<>'\"ABC"},
        {"<a>&#65536;&#xe9;</a>", QString::fromUcs4(U"\U00010000\u00e9")},
        {"<a>x\r\n\r\n</a>", "x\r\n"},
        {"<a>t\x01\x1fu</a>", "tu"},
        {"<a>&#9;&#1;</a>", "\t\x01"},
        {"<a>&&amp;</a>", "&&"},
    };
    for (const Case &c : cases) {
        auto root = parse(kProlog + c.body + "\n");
        ASSERT_TRUE(root) << c.body.toStdString();
        EXPECT_EQ(root->data(), c.text) << c.body.toStdString();
    }
    auto root = parse(kProlog + "<a>x<b/>y</a>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->childAtIndex(0)->ident(), "b");
}

TEST(ZQXMLParserTest, UnknownReferencesAreKeptWithAMessage)
{
    const std::pair<QString, QString> cases[] = {
        {"<a>R&D notes</a>", "R&D notes"},
        {"<a>AT&T rocks</a>", "AT&T rocks"},
        {"<a>R&D</a>", "R&D"},
        {"<a>&nbsp;x</a>", "&nbsp;x"},
        {"<a>&#0;</a>", "&#0;"},
        {"<a>&#xD800;</a>", "&#xD800;"},
        {"<a>&#-65;</a>", "&#-65;"},
        {"<a>&#1234567;</a>", "&#1234567;"},
    };
    for (const auto &[body, text] : cases) {
        StatusRecorder status;
        auto root = parse(kProlog + body + "\n");
        ASSERT_TRUE(root) << body.toStdString();
        EXPECT_EQ(root->data(), text) << body.toStdString();
        EXPECT_EQ(status.levelOf("Ignored invalid escape sequence:"), 1) << body.toStdString();
        EXPECT_EQ(status.messages.size(), 2u);
        EXPECT_EQ(status.messages.back().second, 4u);
    }
}

TEST(ZQXMLParserTest, Attributes)
{
    auto root =
        parse(kProlog + "<r>\n<a x=\"1\" y='2' z= \"3\" q=\"&quot;in&apos;\" w=' &lt;v&gt;'>t</a>\n</r>\n");
    ASSERT_TRUE(root);
    auto a = root->oneForQuery("<r><a>");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->data(), "t");
    QStringList names, values;
    for (const auto &child : a->children()) {
        EXPECT_TRUE(child->isAttribute());
        names << child->ident();
        values << child->data().value_or("(none)");
    }
    EXPECT_EQ(names, QStringList({"x", "y", "z", "q", "w"}));
    EXPECT_EQ(values, QStringList({"1", "2", " 3", "\"in'", "<v>"}));

    // The element's own value, an unclosed value, and an empty-element tag with attributes.
    root = parse(kProlog + "<r>\n<e=\"v\" ignored=\"1\"></e>\n<u k=\"open></u>\n<s k=\"1\"/>\n</r>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->oneForQuery("<r><e>")->data(), "");
    EXPECT_EQ(root->oneForQuery("<r><e>")->numberOfChildren(), 0u);
    EXPECT_FALSE(root->oneForQuery("<r><u><k>")->data());
    EXPECT_EQ(root->oneForQuery("<r><s><k>")->data(), "1");
    EXPECT_FALSE(root->oneForQuery("<r><s>")->data());
}

TEST(ZQXMLParserTest, EmptyElementKeepsItsBlank)
{
    auto root = parse(kProlog + "<r>\n<a />\n<b/>\n</r>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->childAtIndex(0)->ident(), "a ");
    EXPECT_EQ(root->childAtIndex(1)->ident(), "b");
    EXPECT_EQ(root->oneForQuery("<r><a>"), nullptr);
    // Written again, it keeps its one blank.
    EXPECT_EQ(root->xmlString(), "<r>\n<a />\n<b />\n</r>\n");
    // A document that is one empty element gives that element.
    root = parse(kProlog + "<a/>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), "a");
}

TEST(ZQXMLParserTest, FragmentOfEmptyElementsWithAttributes)
{
    auto root = parse(kProlog + "<p k=\"1\"/>\n<q k=\"2\"/>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), "");
    ASSERT_EQ(root->numberOfChildren(), 2u);
    EXPECT_EQ(root->childAtIndex(1)->oneForQuery("<q><k>")->data(), "2");
}

TEST(ZQXMLParserTest, DeclarationsAndComments)
{
    auto root = parse(kProlog + "<!DOCTYPE r [ <!ELEMENT r (#PCDATA)> <!ATTLIST r a CDATA #IMPLIED> ]>\n"
                                "<!-- before <x> the root -->\n<r>\n<!-- <c>x</c> -->\n<c>1</c>\n</r>\n"
                                "<!-- after -->\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), "r");
    ASSERT_EQ(root->numberOfChildren(), 1u);
    EXPECT_EQ(root->childAtIndex(0)->data(), "1");
}

TEST(ZQXMLParserTest, FatalErrors)
{
    struct Case {
        QString body;
        QString message;
        quint64 level;
        QString explanation;
    };
    const Case cases[] = {
        {"<a>\n</a >", "Parse Error: mismatched tag", 1, "(/a  != a)"},
        {"<a>\n</b>", "Parse Error: mismatched tag", 1, "(/b != a)"},
        {"<a></a>\n<b></b>", "Parse Error: mismatched tag", 1, "(/b != (null))"},
        {"<a>\n<b<c></c></b></a>", "Parse Error: < found before >", 17, ""},
        {"<a>\n<b x=\"&am&\"></b></a>", "Parse Error: misplaced ampersand", 17, ""},
        {"<a>\n<b x=\"&am\"></b></a>", "Invalid escape sequence:", 1, "(am\")"},
        // A reference is given up at six UTF-16 units, not six bytes.
        {QString::fromUtf8("<a>\n<b x=&\xc3\xa9"
                           "abcd></b></a>"),
         "Invalid escape sequence:", 1,
         QString::fromUtf8("(\xc3\xa9"
                           "abcd)")},
    };
    for (const Case &c : cases) {
        StatusRecorder status;
        EXPECT_EQ(parse(kProlog + c.body + "\n"), nullptr) << c.body.toStdString();
        EXPECT_EQ(status.levelOf(c.message), qint64(c.level)) << c.body.toStdString();
        if (!c.explanation.isEmpty()) {
            EXPECT_TRUE(status.has(c.explanation, 4)) << c.body.toStdString();
        }
    }
}

TEST(ZQXMLParserTest, MessageShowsWhereTheParseWas)
{
    StatusRecorder status;
    parse(kProlog + "<a>text here</b>\n");
    ASSERT_FALSE(status.messages.empty());
    EXPECT_EQ(status.messages[0].first, "Parse Error: mismatched tag -- text here\n");
}

TEST(ZQXMLParserTest, TruncatedDocumentsFail)
{
    const QString whole =
        kProlog + "<!DOCTYPE r>\n<r a=\"1\">\n<b>x &amp; y</b>\n<!-- c -->\n<c k=\"2\"/>\n</r>\n";
    ASSERT_TRUE(parse(whole));
    // Every cut after the first line and before the root's end tag is reported and read as nothing.
    const qsizetype end = whole.indexOf("</r>") + 4;
    for (qsizetype cut = kProlog.size(); cut < end; ++cut) {
        StatusRecorder status;
        EXPECT_EQ(parse(whole.left(cut)), nullptr) << cut;
        EXPECT_FALSE(status.messages.empty()) << cut;
    }
    StatusRecorder status;
    EXPECT_EQ(parse(kProlog + "<a>\n<b>1"), nullptr);
    EXPECT_EQ(status.levelOf("Parse Error: unexpected end of text"), 1);
    EXPECT_TRUE(status.has("(b not closed)", 4));
    EXPECT_EQ(parse(kProlog), nullptr);
}

TEST(ZQXMLParserTest, DeepNestingAndOversizedInputFail)
{
    {
        StatusRecorder status;
        QString deep = kProlog;
        for (int i = 0; i < 100000; ++i)
            deep += "<d>";
        EXPECT_EQ(parse(deep), nullptr);
        EXPECT_EQ(status.levelOf("Parse Error: elements nested too deeply"), 17);
    }
    {
        QString ok = kProlog;
        for (size_t i = 0; i + 1 < ZQXMLParser::MaxDepth; ++i)
            ok += "<d>";
        for (size_t i = 0; i + 1 < ZQXMLParser::MaxDepth; ++i)
            ok += "</d>";
        EXPECT_TRUE(parse(ok + "\n"));
    }
    // The size bound, lowered so that the text need not be gigabytes; a file over it is refused
    // from its size, its bytes never read.
    ZQXMLParser::setLimitsForTesting({.inputBytes = 1024});
    StatusRecorder status;
    QByteArray huge(1025, ' ');
    QString reason;
    EXPECT_EQ(ZQXMLObject::rootWithData(huge, &reason), nullptr);
    EXPECT_EQ(status.levelOf("Parse Error: text too large"), 17);
    EXPECT_EQ(reason, "the file is too large");
    const qint64 limit = qint64(1) << 20;
    ZQXMLParser::setLimitsForTesting({.inputBytes = limit});
    QTemporaryDir dir;
    QFile file(dir.filePath("huge.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("<a>" + QByteArray(limit - 7, 'x') + "</a>\n"), limit + 1);
    file.close();
    reason.clear();
    const std::optional<qint64> before = bytesReadByProcess();
    EXPECT_EQ(ZQXMLObject::rootFromFilename(file.fileName(), &reason), nullptr);
    EXPECT_EQ(reason, "the file is too large");
    if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
        EXPECT_LT(*after - *before, limit / 2);
    }
}

// The parser's bounds count what the writer counts: a tree written within them reads back,
// and one past any of them is refused by both, the writer with the reason a save shows. The
// bounds are lowered; at the real ones the texts would be gigabytes.
TEST(ZQXMLParserTest, WhatTheWriterCountsWithinTheBoundsReadsBack)
{
    ZQXMLParser::setLimitsForTesting({.inputBytes = 4000, .depth = 6, .elements = 40});
    // A root holding `children` elements, one of them holding a chain `deep` more, and
    // `attributes` attributes on the root.
    const auto tree = [](int children, int deep, int attributes, int text = 0) {
        ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent("r");
        for (int i = 0; i < attributes; ++i)
            root->addAttributeChildWithIdent(QStringLiteral("a%1").arg(i), "1");
        ZQXMLObjectPtr below = root;
        for (int i = 0; i < children; ++i) {
            const ZQXMLObjectPtr child = root->addChildWithIdent("c", QString(i == 0 ? text : 0, u'x'));
            if (i == 0)
                below = child;
        }
        for (int i = 0; i < deep; ++i)
            below = below->addChildWithIdent("d");
        return root;
    };
    // The text that makes the written file exactly 4000 bytes long.
    const qsizetype fill = 4000 - tree(2, 0, 0, 0)->nsdataWithDocType(std::nullopt).size();
    const struct {
        const char *name;
        ZQXMLObjectPtr root;
        QString reason; // empty: reads back
    } cases[] = {
        {"elements at the bound, the root counted", tree(39, 0, 0), {}},
        {"one element more", tree(40, 0, 0), "it would hold more than 40 XML elements"},
        {"attributes count as elements", tree(30, 0, 10), "it would hold more than 40 XML elements"},
        {"nested as deep as the bound", tree(1, 4, 0), {}},
        {"one deeper", tree(1, 5, 0), "its XML elements would nest more than 6 deep"},
        {"attributes add no depth", tree(1, 4, 3), {}},
        {"bytes at the bound", tree(2, 0, 0, int(fill)), {}},
        {"one byte more", tree(2, 0, 0, int(fill) + 1),
         "it would be over 4000 bytes, more than an XML file can hold"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZQXMLObject::WrittenExtent extent;
        const QByteArray bytes = c.root->nsdataWithDocType(std::nullopt, &extent);
        EXPECT_EQ(ZQXMLParser::whyUnreadable(bytes.size(), extent.elements, extent.depth), c.reason)
            << bytes.size();
        QString reason;
        const ZQXMLObjectPtr read = ZQXMLObject::rootWithData(bytes, &reason);
        EXPECT_EQ(bool(read), c.reason.isEmpty()) << reason.toStdString();
        if (read) {
            EXPECT_EQ(read->nsdataWithDocType(std::nullopt), bytes);
        }
    }
}

TEST(ZQXMLParserTest, AFailedParseNamesItsReason)
{
    QString deep = kProlog;
    for (size_t i = 0; i <= ZQXMLParser::MaxDepth; ++i)
        deep += "<d>";
    const struct {
        QString text;
        QString reason;
    } cases[] = {
        {deep, "elements nested too deeply"},
        {kProlog + "<a>\n<b>1", "the text ends early, b not closed"},
        {kProlog + "<a></b>\n", "mismatched tag, /b != a"},
        {kProlog + "<a x=\"&quot>\n", "invalid reference &quot"},
        {" <a>\n</a>\n", "it does not begin as XML"},
        {"", "the file is empty"},
    };
    for (const auto &c : cases) {
        QString reason;
        EXPECT_EQ(ZQXMLObject::rootWithString(c.text, &reason), nullptr) << c.reason.toStdString();
        EXPECT_EQ(reason, c.reason);
    }
}

// A text that cannot begin a document is known by its first bytes: what the parser keeps first
// is no "<". Such a text fails as not beginning as XML whatever follows, so a reader refuses it
// from them. A head of nothing but characters the parser drops is taken as no document either:
// no plot written holds one, and a file of gigabytes of zero bytes would otherwise be read whole.
TEST(ZQXMLParserTest, WhatCanBeginADocumentIsToldByItsFirstBytes)
{
    const struct {
        QByteArray text;
        bool mayBegin;
    } rows[] = {
        {"<qvplot/>", true},
        {"<?xml version=\"1.0\"?>\n<qvplot/>\n", true},
        {"\xEF\xBB\xBF<qvplot>\n</qvplot>\n", true},
        {QByteArray("\0\x01\x1f<qvplot>\n</qvplot>\n", 22), true},
        {" <qvplot>\n</qvplot>\n", false},
        {"\t<qvplot>\n</qvplot>\n", false},
        {"\n<qvplot>\n</qvplot>\n", false},
        {"\xEF\xBB\xBF \n<qvplot/>", false},
        {"\xFF\xFE<\0q\0", false},
        {"qvplot", false},
        {QByteArray(100, '\0') + "x<qvplot/>", false},
        {QByteArray(4096, '\0'), false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(ZQXMLParser::mayBeginDocument(row.text.left(4096)), row.mayBegin) << row.text.toStdString();
        QString reason;
        const bool parsed = ZQXMLParser::readDocument(row.text, &reason) != nullptr;
        if (row.mayBegin) {
            EXPECT_TRUE(parsed) << row.text.toStdString() << ": " << reason.toStdString();
        } else {
            EXPECT_EQ(reason, ZQXMLParser::NotXMLReason) << row.text.toStdString();
        }
    }
    // A head of dropped characters alone is refused though the parser would drop them all.
    const QByteArray damaged = QByteArray(4096, '\x01') + "<qvplot>\n</qvplot>\n";
    EXPECT_FALSE(ZQXMLParser::mayBeginDocument(damaged.left(4096)));
    EXPECT_TRUE(ZQXMLParser::readDocument(damaged, nullptr));
    // No bytes, or a mark alone, are left to the reader, which says the file is empty.
    EXPECT_TRUE(ZQXMLParser::mayBeginDocument(QByteArrayView()));
    EXPECT_TRUE(ZQXMLParser::mayBeginDocument("\xEF\xBB\xBF"));
}

TEST(ZQXMLParserTest, NamesInFailuresAreCutShort)
{
    // A crafted name of megabytes is shown by its first 200 characters, in the reason and in the
    // explanation reported alike.
    const QString a(300 * 1024, u'a'), b(300 * 1024, u'b');
    const QString shownA = QString(200, u'a') + "...", shownB = "/" + QString(199, u'b') + "...";
    const struct {
        QString text;
        QString reason;
        QString explanation;
    } cases[] = {
        {kProlog + "<" + a + ">\n</" + b + ">\n", "mismatched tag, " + shownB + " != " + shownA,
         "(" + shownB + " != " + shownA + ")"},
        {kProlog + "<r>\n<" + a + ">1", "the text ends early, " + shownA + " not closed",
         "(" + shownA + " not closed)"},
        // Shorter names stay whole; a character beyond the first plane is never split.
        {kProlog + "<a>\n</b>\n", "mismatched tag, /b != a", "(/b != a)"},
        {kProlog + "<r>\n<" + QString(199, u'c') + QString::fromUtf8("\xF0\x9F\x92\xA1") + "x>1",
         "the text ends early, " + QString(199, u'c') + "... not closed",
         "(" + QString(199, u'c') + "... not closed)"},
    };
    for (const auto &c : cases) {
        StatusRecorder status;
        QString reason;
        EXPECT_EQ(ZQXMLObject::rootWithData(c.text.toUtf8(), &reason), nullptr);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(status.has(c.explanation, 4)) << c.explanation.left(300).toStdString();
    }
    EXPECT_EQ(ZQXMLParser::shownName(std::string_view("\xC3\xA9t\xC3\xA9")),
              QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(ZQXMLParser::shownName(std::string(300, 'x') + "\xC3\xA9"), QString(200, u'x') + "...");
    EXPECT_EQ(ZQXMLParser::shownName(std::string(300, '\xC3')),
              QString(200, QChar::ReplacementCharacter) + "...");
}

TEST(ZQXMLParserTest, BytesAreUtf8ElseMacRoman)
{
    auto root = ZQXMLObject::rootWithData("<?xml version=\"1.0\"?>\n<a>caf\x8e</a>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->data(), "café");
    root = ZQXMLObject::rootWithData(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<a>caf\xC3\xA9 \xF0\x9F\x92\xA1</a>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->data(), QString::fromUtf8("café \xF0\x9F\x92\xA1"));
}

TEST(ZQXMLParserTest, DroppedCharactersAreCounted)
{
    // Control characters other than tab and the line ends are dropped wherever they stand, and
    // counted, so that a reader can tell the text was damaged; references to them are kept.
    const QByteArray head = "<?xml version=\"1.0\"?>\n<a>\n<b>1</b>";
    const QByteArray longRun = QByteArray(40, 'x') + "\x1a" + QByteArray(20, 'y') + "\x1c\x01";
    const struct {
        const char *name;
        QByteArray bytes;
        qint64 dropped;
    } cases[] = {
        {"clean, with tabs and line ends", head + "\t\r\n<c>&#1;&#x1A;</c>\n</a>\n", 0},
        {"in text, a long run", head + "<c>" + longRun + "</c>\n</a>\n", 3},
        {"in a tag and a comment", head + "<c\x1b>z</c>\n<!-- \x1f -->\n</a>\n", 2},
        {"with bytes that are not UTF-8", head + "<c>\x1a\x8e\x1c</c>\n</a>\n", 2},
        {"after the root", head + "</a>\n\x1a", 1},
        {"in an attribute value",
         head + "<c x=\"1\x1a\x1a"
                "2\">z</c>\n</a>\n",
         2},
    };
    for (const auto &c : cases) {
        qint64 dropped = -1;
        const ZQXMLObjectPtr root = ZQXMLParser::readDocument(c.bytes, nullptr, &dropped);
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(dropped, c.dropped) << c.name;
    }
    auto root = ZQXMLObject::rootWithData(head + "<c>" + longRun + "</c>\n</a>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->childAtIndex(1)->data(), QString(40, u'x') + QString(20, u'y'));
    // No tree, nothing dropped: the caller has nothing to report.
    for (const QByteArray &bytes : {QByteArray("\x1a<a>\n</b>\n"), head + "<c>\x1a"}) {
        qint64 dropped = -1;
        EXPECT_FALSE(ZQXMLParser::readDocument(bytes, nullptr, &dropped));
        EXPECT_EQ(dropped, 0);
    }
}

TEST(ZQXMLParserTest, HelperFunctions)
{
    EXPECT_EQ(ZQXMLParser::removeEOLFrom("a\r\n"), "a");
    EXPECT_EQ(ZQXMLParser::removeEOLFrom("a\n\r"), "a");
    EXPECT_EQ(ZQXMLParser::removeEOLFrom("a\n\n"), "a\n");
    EXPECT_EQ(ZQXMLParser::removeEOLFrom("a"), "a");
    EXPECT_EQ(ZQXMLParser::cleanTag("a /"), "a ");
    EXPECT_EQ(ZQXMLParser::cleanTag("a\n"), "a");
    EXPECT_EQ(ZQXMLParser::decodeCharacter(u"65"), U'A');
    EXPECT_EQ(ZQXMLParser::decodeCharacter(u"x41"), U'A');
    EXPECT_EQ(ZQXMLParser::decodeCharacter(u"X4g1"), U'\u0401');
    EXPECT_EQ(ZQXMLParser::decodeCharacter(u"x110000"), 0u);
}

TEST(ZQXMLParserTest, WrittenTreeReadsBackTheSame)
{
    auto plot = ZQXMLObject::objectWithIdent("qvplot");
    plot->addChildWithIdent("version", "3.5");
    auto layer = plot->addChildWithIdent("layers")->addChildWithIdent("layer");
    layer->addAttributeChildWithIdent("name", "Lights & \"Sound\" <1>");
    layer->addChildWithIdent("note", "line one\nline two\n\ttabbed");
    layer->addChildWithIdent("ctrl", QString("bell\x07") + QChar(0x1F));
    layer->addChildWithIdent("unicode", QString::fromUtf8("Gel R02 \xe2\x80\x94 \xf0\x9f\x92\xa1 \xc3\xa9"));
    layer->addChildWithIdent("empty", "");
    layer->addChildWithIdent("x", 12.5);
    layer->addChildWithIdent("n", qint64(-1));
    const QByteArray written = plot->nsdataWithDocType(std::nullopt);
    auto back = ZQXMLObject::rootWithData(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nsdataWithDocType(std::nullopt), written);
    EXPECT_EQ(back->oneForQuery("<qvplot><layers><layer><name>")->data(), "Lights & \"Sound\" <1>");
    EXPECT_EQ(back->oneForQuery("<qvplot><layers><layer><ctrl>")->data(), QString("bell\x07") + QChar(0x1F));
}

TEST(ZQXMLParserTest, RootReplacedByFirstElementWithAttributes)
{
    // An empty element with attributes before the root is dropped with the empty first root.
    auto root = parse(kProlog + "<p k=\"1\"/>\n<q k=\"2\">\n<c>3</c>\n</q>\n<r z=\"1\"/>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ident(), "q");
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->xmlString(), "<q k=\"2\">\n<c>3</c>\n</q>\n");
}

TEST(ZQXMLParserTest, ThreadsParseTheirOwnTrees)
{
    const QString text = kProlog + "<r>\n<a k=\"1\">x</a>\n<b>y &amp; z</b>\n</r>\n";
    const QByteArray expected = parse(text)->nsdataWithDocType(std::nullopt);
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                auto root = ZQXMLObject::rootWithString(text);
                if (root && root->nsdataWithDocType(std::nullopt) == expected)
                    ++same;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(same.load(), 200);
}

TEST(ZQXMLParserTest, ParsedNodesOutliveTheirTree)
{
    auto root =
        parse(kProlog + "<r>\n<s id=\"7\">\n<name>Front</name>\n<pos>1.5</pos>\n</s>\n<t>gone</t>\n</r>\n");
    ASSERT_TRUE(root);
    ZQXMLObjectPtr shape = root->oneForQuery("<r><s>");
    ZQXMLObjectPtr name = root->oneForQuery("<r><s><name>");
    const std::optional<QString> kept = root->oneForQuery("<r><t>")->data();
    QString ident = name->ident();
    ASSERT_TRUE(shape && name);

    // A node moved into another tree, then the parsed tree released: texts, names and links
    // stay right, and the released parent reads as none.
    auto other = ZQXMLObject::objectWithIdent("other");
    other->adoptChild(shape);
    root.reset();
    EXPECT_EQ(shape->parent(), other);
    EXPECT_EQ(name->parent(), shape);
    EXPECT_EQ(other->xmlString(),
              "<other>\n<s id=\"7\">\n<name>Front</name>\n<pos>1.5</pos>\n</s>\n</other>\n");

    // Renaming and retexting a parsed node leaves the other nodes as they were.
    name->setIdent("label");
    name->setData(QStringLiteral("Back"));
    shape->oneForQuery("<s><pos>")->setData(std::nullopt);
    EXPECT_EQ(shape->xmlString(), "<s id=\"7\">\n<label>Back</label>\n<pos />\n</s>\n");

    shape->removeChild(name);
    other.reset();
    shape.reset();
    EXPECT_EQ(name->parent(), nullptr);
    EXPECT_EQ(name->data(), "Back");
    EXPECT_EQ(kept, "gone");
    EXPECT_EQ(ident, "name");

    // A parsed element's children grow, are replaced and shrink like any other's.
    auto again = parse(kProlog + "<r>\n<a>1</a>\n<b>2</b>\n</r>\n");
    ASSERT_TRUE(again);
    const ZQXMLObjectPtr b = again->childAtIndex(1);
    again->addChildWithIdent("c", "3");
    EXPECT_TRUE(again->replaceChildWithIdent("a", ZQXMLObject::objectWithIdent("n")));
    again->removeChildren({b, ZQXMLObject::objectWithIdent("stranger")});
    EXPECT_EQ(again->xmlString(), "<r>\n<n />\n<c>3</c>\n</r>\n");
    again->resetChildern();
    EXPECT_EQ(again->numberOfChildren(), 0u);
    EXPECT_EQ(b->data(), "2");
}

TEST(ZQXMLParserTest, ReleasedInAnyOrderWithNodesKept)
{
    // A parsed tree goes at once when nothing else holds a node of it, and in whatever order its
    // holders let go; nodes kept read on, and a released parent reads as none. (The sanitizers
    // of the test build catch a node freed too early or never.)
    const QString text = kProlog + "<r>\n<s k=\"1\">\n<n>Front</n>\n<p>1.5</p>\n</s>\n<t>" +
                         QString(300, u'x') + "</t>\n</r>\n";
    for (int order = 0; order < 4; ++order) {
        ZQXMLObjectPtr root = parse(text);
        ASSERT_TRUE(root);
        ZQXMLObjectPtr name = root->oneForQuery("<r><s><n>");
        ZQXMLObjectPtr shape = name->parent();
        ZQXMLObjectPtr longText = root->oneForQuery("<r><t>");
        ASSERT_TRUE(name && shape && longText);
        switch (order) {
        case 0: // the root first
            root.reset();
            EXPECT_EQ(shape->parent(), nullptr);
            EXPECT_EQ(name->parent(), shape);
            shape.reset();
            EXPECT_EQ(name->parent(), nullptr);
            break;
        case 1: // the nodes first
            name.reset();
            shape.reset();
            EXPECT_EQ(root->oneForQuery("<r><s><p>")->data(), "1.5");
            break;
        case 2: // a node changed while held
            name->setData(QStringLiteral("Back"));
            root.reset();
            EXPECT_EQ(name->data(), "Back");
            break;
        default: // a node moved into a tree of its own
            auto other = ZQXMLObject::objectWithIdent("other");
            other->adoptChild(shape);
            root.reset();
            shape.reset();
            EXPECT_EQ(other->xmlString(), "<other>\n<s k=\"1\">\n<n>Front</n>\n<p>1.5</p>\n</s>\n</other>\n");
            break;
        }
        EXPECT_EQ(longText->data(), QString(300, u'x'));
        if (name) {
            EXPECT_EQ(name->ident(), "n");
        }
    }
}
