// The XML tree: the writer's exact forms and escapes, tag-path queries, typed readers and
// writers, shared nodes with weak parent links, and atomic file writes.
#include "FileSizeLimit.h"

#include "foundation/ZQXMLNodeArena.h"
#include "foundation/ZQXMLObject.h"
#include "foundation/ZQXMLTreeIterator.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Ends in its own line feed, so expected documents are built by joining it to the body. The byte
// comparisons convert the joined text to UTF-8 first.
const QString kProlog = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");

// A file that cannot be opened gives empty bytes, the same as an empty file. The tests therefore
// compare the result with non-empty content, so a lost file shows up as a difference.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// a { b { b }, b }
ZQXMLObjectPtr nestedSample()
{
    auto a = ZQXMLObject::objectWithIdent("a");
    // addChildWithIdent returns the new child, not the receiver, so b1 is kept and the next call
    // nests below it. With "b" at two depths, a query that went down too far would return the
    // wrong nodes.
    auto b1 = a->addChildWithIdent("b");
    b1->addChildWithIdent("b", "inner");
    a->addChildWithIdent("b", "second");
    return a;
}

} // namespace

// The argument picks the head of the document. No value gives the prolog, the word NO_PROLOG
// leaves it out, and a doctype declaration goes on its own line between the prolog and the root.
TEST(ZQXMLObjectTest, WritesDocumentWithProlog)
{
    auto a = ZQXMLObject::objectWithIdent("a");
    a->addChildWithIdent("b", "y");
    EXPECT_EQ(a->stringWithDocType(std::nullopt), kProlog + "<a>\n<b>y</b>\n</a>\n");
    EXPECT_EQ(a->stringWithDocType(QStringLiteral("NO_PROLOG")), "<a>\n<b>y</b>\n</a>\n");
    EXPECT_EQ(a->stringWithDocType(QStringLiteral("<!DOCTYPE a>")),
              kProlog + "<!DOCTYPE a>\n<a>\n<b>y</b>\n</a>\n");
    EXPECT_EQ(a->nsdataWithDocType(std::nullopt), (kProlog + "<a>\n<b>y</b>\n</a>\n").toUtf8());
    // A node inside a tree never writes a prolog.
    EXPECT_EQ(a->childAtIndex(0)->stringWithDocType(std::nullopt), "<b>y</b>\n");
}

TEST(ZQXMLObjectTest, ElementForms)
{
    // The text is optional because no text and empty text are written differently: the first as a
    // self-closed element, the second as a start tag directly followed by an end tag.
    struct Case {
        std::optional<QString> text;
        QString written;
    };
    // Text holding a line feed moves to lines of its own between the tags. An ampersand is escaped
    // even where it already starts a reference, since the data is plain text and not markup. In
    // the last row U+0001 becomes a reference while U+0000 vanishes. Its literal is split because
    // a hex escape would also take in the following "b".
    const Case cases[] = {
        {std::nullopt, "<a />\n"},
        {QString(""), "<a></a>\n"},
        {QString("x"), "<a>x</a>\n"},
        {QString("x\ny"), "<a>\nx\ny\n</a>\n"},
        {QString("&<>'\""), "<a>&amp;&lt;&gt;&apos;&quot;</a>\n"},
        {QString("&amp;"), "<a>&amp;amp;</a>\n"},
        {QString("é\t\r"), "<a>é\t\r</a>\n"},
        // Control characters that the reader would drop are written as references.
        {QString("a\x01"
                 "b") +
             QChar(0) + "c",
         "<a>a&#1;bc</a>\n"},
    };
    for (const Case &c : cases) {
        auto a = ZQXMLObject::objectWithIdent("a");
        a->setData(c.text);
        EXPECT_EQ(a->xmlString(), c.written) << c.written.toStdString();
    }
}

TEST(ZQXMLObjectTest, AttributesAndFragments)
{
    // Attributes are children too, added through a different call. The writer puts those with text
    // in the start tag in the order they were added, and an element with only such children keeps
    // its one-line form.
    auto a = ZQXMLObject::objectWithIdent("a");
    a->addAttributeChildWithIdent("x", qint64(1));
    a->addAttributeChildWithIdent("y", "2");
    EXPECT_EQ(a->xmlString(), "<a x=\"1\" y=\"2\" />\n");
    a->setData(QStringLiteral("t"));
    EXPECT_EQ(a->xmlString(), "<a x=\"1\" y=\"2\">t</a>\n");
    // An attribute without text is written nowhere and forces the multi-line form.
    a->addAttributeChildWithIdent("z");
    EXPECT_EQ(a->xmlString(), "<a x=\"1\" y=\"2\">\nt\n</a>\n");

    auto quoted = ZQXMLObject::objectWithIdent("q");
    quoted->addAttributeChildWithIdent("v", "say \"hi\" & <go>");
    EXPECT_EQ(quoted->xmlString(), "<q v=\"say &quot;hi&quot; &amp; &lt;go&gt;\" />\n");

    // A node with the empty identifier writes only its children, all as elements.
    auto fragment = ZQXMLObject::objectWithIdent("");
    fragment->setData(QStringLiteral("dropped"));
    fragment->addChildWithIdent("p", "1");
    fragment->addAttributeChildWithIdent("q", "2");
    EXPECT_EQ(fragment->stringWithDocType(QStringLiteral("NO_PROLOG")), "<p>1</p>\n<q>2</q>\n");
}

TEST(ZQXMLObjectTest, TypedWriters)
{
    auto n = ZQXMLObject::objectWithIdent("n");
    // Six decimals, with the sign of negative zero kept and NaN written as zero. 0.0078125 is 2 to
    // the power -7, exact in binary and so a true tie at the sixth decimal. The expected 0.007813
    // fixes ties as rounding away from zero, where rounding half to even would give 0.007812.
    const std::pair<double, QString> floats[] = {
        {2, "2.000000"}, {1.5, "1.500000"}, {-0.25, "-0.250000"}, {0.1234567, "0.123457"},
        {0.0078125, "0.007813"}, {-0.0, "-0.000000"}, {std::nan(""), "0.000000"}};
    for (const auto &[value, text] : floats) {
        // The setter and the typed child call must give the same text, so both are checked with
        // the same value.
        n->setFloatData(value);
        EXPECT_EQ(n->data(), text);
        EXPECT_EQ(n->addChildWithIdent("f", value)->data(), text);
    }
    // 64-bit values keep their high bits; the not-found index stays "-1" as files carry it.
    const std::pair<qint64, QString> integers[] = {
        {(qint64(1) << 32) + 5, "4294967301"}, {-3, "-3"}, {std::numeric_limits<qint64>::max(), "-1"}};
    for (const auto &[value, text] : integers) {
        // The first value is 2 to the power 32 plus 5. Cut to 32 bits it would be written as "5",
        // so the expected 4294967301 shows that nothing is narrowed on the way, in elements and
        // attributes alike.
        n->setIntegerData(value);
        EXPECT_EQ(n->data(), text);
        EXPECT_EQ(n->addChildWithIdent("i", value)->data(), text);
        EXPECT_EQ(n->addAttributeChildWithIdent("i", value)->data(), text);
    }
    EXPECT_EQ(n->addChildWithIdent("i", qint32(-7))->data(), "-7");
    EXPECT_EQ(n->addChildWithIdent("b", true)->data(), "y");
    EXPECT_EQ(n->addChildWithIdent("b", false)->data(), "n");
    // A character pointer converts to bool by a standard conversion, which overload resolution
    // prefers to a conversion to QString. Getting "text" back rather than "y" shows that the call
    // reaches a text overload.
    EXPECT_EQ(n->addChildWithIdent("s", "text")->data(), "text");
    // Without a value the child has no text at all, which differs from holding an empty string.
    EXPECT_FALSE(n->addChildWithIdent("e")->data());
}

TEST(ZQXMLObjectTest, TreesBuiltInAnArenaAreTheSame)
{
    // The two UTF-16 halves of U+1F600, a character beyond the first plane.
    const QChar pair[] = {QChar(0xD83D), QChar(0xDE00)};
    // One builder serves both trees, so a difference can only come from the arena. Its values
    // cover number formats, 32-bit and 64-bit integers, empty against absent text, a lone
    // surrogate, a long text and nested elements.
    const auto build = [&pair] {
        auto root = ZQXMLObject::objectWithIdent("r");
        for (const double value : {1.5, -0.0, std::nan(""), 1e300, -0.0078125})
            root->addChildWithIdent("f", value)->addAttributeChildWithIdent("a", value);
        for (const qint64 value : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), qint64(0)})
            root->addChildWithIdent("i", value)->addAttributeChildWithIdent("a", value);
        root->addChildWithIdent("i", qint32(-7))->addAttributeChildWithIdent("a", qint32(12));
        root->addChildWithIdent("b", true);
        root->addChildWithIdent("empty", QString(""));
        root->addChildWithIdent("none", std::optional<QString>());
        root->addChildWithIdent("u", QStringLiteral("é € ") + QString(pair, 2) + QChar(0xD800));
        root->addChildWithIdent("long", QString(300, QChar(0x20AC)));
        root->addChildWithIdent("g")->addChildWithIdent("h", "inner");
        return root;
    };
    // Built before an arena exists, as the reference for the comparison.
    const ZQXMLObjectPtr plain = build();
    // Declared outside the block so that the tree is still held when both arenas have ended.
    ZQXMLObjectPtr built;
    {
        const ZQXMLBuildArena arena;
        {
            // The inner arena ends before the second build runs, so that build happens with just
            // the outer one open. This checks that closing a nested arena leaves the outer one
            // usable, and that nodes from the two scopes can share a tree.
            const ZQXMLBuildArena nested;
            built = build();
        }
        built->adoptChild(build());
    }
    // The same adoption without an arena, so both trees end with a second copy of the root as
    // their last child.
    plain->adoptChild(build());
    EXPECT_EQ(built->nsdataWithDocType(std::nullopt), plain->nsdataWithDocType(std::nullopt));
    ASSERT_EQ(built->numberOfChildren(), plain->numberOfChildren());
    for (quint64 i = 0; i < plain->numberOfChildren(); ++i) {
        const std::optional<QString> mine = built->childAtIndex(i)->data(), theirs = plain->childAtIndex(i)->data();
        EXPECT_EQ(mine, theirs) << i;
        // QString counts a null and an empty string as equal, so the comparison above cannot tell
        // them apart. The null state is compared separately.
        EXPECT_EQ(mine && mine->isNull(), theirs && theirs->isNull()) << i;
    }

    // Nodes outlive the scope, change like any other, and one held alone keeps its text after
    // the rest of its tree has gone.
    ZQXMLObjectPtr kept = built->childAtIndex(13);
    // Index 0 is the first "f", built as 1.5. Index 13, taken above, is "long": five "f", four
    // "i", then "b", "empty", "none" and "u" fill 0 to 12.
    ZQXMLObjectPtr changed = built->childAtIndex(0);
    changed->setFloatData(3);
    changed->addChildWithIdent("added", "x");
    // Drops the test's hold on the root. The two nodes still held must keep their text and
    // children without it.
    built.reset();
    EXPECT_EQ(kept->data(), QString(300, QChar(0x20AC)));
    EXPECT_EQ(changed->data(), "3.000000");
    EXPECT_EQ(changed->oneForQuery("<f><added>")->data(), "x");
    kept.reset();
    changed.reset();
}

TEST(ZQXMLObjectTest, BytesAreTheTextInUtf8)
{
    // The bytes are written without the text: they must be what converting the text gives,
    // a lone surrogate as '?' included.
    const QChar pair[] = {QChar(0xD83D), QChar(0xDE00)};
    const QString emoji(pair, 2);
    const QString loneHigh(QChar(0xD800)), loneLow(QChar(0xDC00));
    // Long texts are written a piece of 1024 units at a time: a pair across the piece's end.
    const QString across = QString(1023, u'x') + emoji + QString(2000, u'&') + loneHigh;
    // In "across" the 1023 letters put the emoji's high half on the last unit of the first
    // 1024-unit piece and its low half at the start of the next. A writer that converted the
    // pieces separately would turn the pair into two question marks. The run of ampersands then
    // grows fivefold when escaped.
    const QString texts[] = {"plain",
                             "é ü ß € 漢字",
                             emoji + "x" + emoji,
                             loneHigh + "a" + loneLow + loneLow + loneHigh,
                             QString("a\x01b\x1f") + QChar(0) + "&<>'\"\t\r",
                             "two\nlines é",
                             across,
                             QString(5000, QChar(0x20AC))};
    auto root = ZQXMLObject::objectWithIdent(QStringLiteral("plot é"));
    for (const QString &text : texts) {
        auto element = root->addChildWithIdent(QStringLiteral("t"), text);
        element->addAttributeChildWithIdent(QStringLiteral("a") + emoji, text);
        // The reader leaves a blank at the end of a name when an empty element had one before its
        // slash. The writer must not add a second, and the byte and text forms must agree on that.
        element->addChildWithIdent(QStringLiteral("inner "));
        root->addChildWithIdent(QStringLiteral("e ") + loneLow);
        root->addChildWithIdent(QStringLiteral("blank "));
    }
    // Runs the comparison under the three kinds of head, with a non-ASCII letter in the
    // declaration so that the head is converted too.
    for (const std::optional<QString> &docType :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("NO_PROLOG")),
          std::optional<QString>(QStringLiteral("<!DOCTYPE é>"))})
        EXPECT_EQ(root->nsdataWithDocType(docType), root->stringWithDocType(docType).toUtf8());
    auto fragment = ZQXMLObject::objectWithIdent(QString());
    fragment->addChildWithIdent(QStringLiteral("p"), emoji);
    EXPECT_EQ(fragment->nsdataWithDocType(std::nullopt), fragment->stringWithDocType(std::nullopt).toUtf8());
}

TEST(ZQXMLObjectTest, TypedReaders)
{
    // One row gives a text and what the readers make of it. The real value serves both the double
    // and the float reader.
    struct Case {
        std::optional<QString> text;
        bool flag;
        qint32 i32;
        qint64 i64;
        double real;
    };
    // Numbers are read from the front: leading blanks are skipped and reading stops at the first
    // character that does not fit. For "\n-7.5e2x" the integers stop at the point and give -7,
    // while the real reader takes the exponent and gives -750. Integers out of range are held at
    // the type's limit, but a real that overflows, as in "1e999", gives 0. The flag is true for a
    // lowercase "y" and false for "Y".
    const Case cases[] = {
        {std::nullopt, false, 0, 0, 0},
        {QString("y"), true, 0, 0, 0},
        {QString("Y"), false, 0, 0, 0},
        {QString(" 42abc"), false, 42, 42, 42},
        {QString("\n-7.5e2x"), false, -7, -7, -750},
        {QString("+.5"), false, 0, 0, 0.5},
        {QString("4294967301"), false, std::numeric_limits<qint32>::max(), 4294967301LL, 4294967301.0},
        {QString("-99999999999999999999"), false, std::numeric_limits<qint32>::min(),
         std::numeric_limits<qint64>::min(), -1e20},
        {QString("abc"), false, 0, 0, 0},
        {QString("1e999"), false, 1, 1, 0},
        {QString("-inf"), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        auto n = ZQXMLObject::objectWithIdent("n");
        n->setData(c.text);
        const std::string label = c.text.value_or("(none)").toStdString();
        EXPECT_EQ(n->boolData(), c.flag) << label;
        EXPECT_EQ(n->intData(), c.i32) << label;
        EXPECT_EQ(n->integerData(), c.i64) << label;
        EXPECT_DOUBLE_EQ(n->cgfloatData(), c.real) << label;
        // The expected value is narrowed first, because 4294967301 has no exact float and becomes
        // 4294967296.
        EXPECT_FLOAT_EQ(n->floatData(), float(c.real)) << label;
    }
}

TEST(ZQXMLObjectTest, AttributedDataIsRTFElsePlainText)
{
    StyledText styled(QStringLiteral("Gel: R02 "));
    TextAttributes italic;
    italic.italic = true;
    styled.append(QStringLiteral("für FOH"), italic);
    const auto node = ZQXMLObject::objectWithIdent(QStringLiteral("text"));
    node->setAttributedData(styled);
    EXPECT_TRUE(node->data()->startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(node->attributedData(), styled);

    // Braces delimit groups in RTF, but without the RTF opening the text is taken literally and
    // they stay.
    node->setData(QStringLiteral("plain {braces} text"));
    EXPECT_EQ(node->attributedData(), StyledText(QStringLiteral("plain {braces} text")));
    node->setData(std::nullopt);
    EXPECT_TRUE(node->attributedData().isEmpty());
}

TEST(ZQXMLObjectTest, Queries)
{
    auto a = nestedSample();
    // The first step of a query names the node being asked, and later steps go down one level
    // each. The inner "b" is therefore not among the two results.
    const ZQXMLObjectList all = a->allForQuery("<a><b>");
    ASSERT_EQ(all.size(), 2u);
    // These compare pointers: a query returns the tree's own nodes, not copies.
    EXPECT_EQ(all[0], a->childAtIndex(0));
    EXPECT_EQ(all[1], a->childAtIndex(1));
    EXPECT_EQ(a->oneForQuery("<a><b>"), a->childAtIndex(0));
    EXPECT_EQ(a->oneForQuery("<a><b><b>")->data(), "inner");
    // A query of one step names only the receiver and so finds nothing. The next three fail on a
    // wrong first step, on letter case and on a trailing blank.
    EXPECT_EQ(a->oneForQuery("<a>"), nullptr);
    EXPECT_EQ(a->oneForQuery("<x><b>"), nullptr);
    EXPECT_EQ(a->oneForQuery("<a><B>"), nullptr);
    EXPECT_EQ(a->oneForQuery("<a><b> "), nullptr);
    EXPECT_TRUE(a->allForQuery("<a><c>").empty());
    // A child by tag answers as the one-step query does.
    for (const char *tag : {"b", "B", "c", ""})
        EXPECT_EQ(a->childWithIdent(tag), a->oneForQuery(QStringLiteral("<a><%1>").arg(tag))) << tag;

    // A node inside a tree is asked relative to itself, and keeps its parent.
    auto b1 = a->childAtIndex(0);
    EXPECT_EQ(b1->oneForQuery("<b><b>")->data(), "inner");
    EXPECT_EQ(b1->parent(), a);
    // The pedigree runs from the top of the tree, although the query that found the node started
    // at b1.
    EXPECT_EQ(b1->oneForQuery("<b><b>")->getPedigree(), "<a><b><b>");

    // Attributes are found like elements.
    auto shape = ZQXMLObject::objectWithIdent("shape");
    shape->addAttributeChildWithIdent("id", "7");
    EXPECT_EQ(shape->oneForQuery("<shape><id>")->intData(), 7);
}

TEST(ZQXMLObjectTest, IteratorWalksInDocumentOrder)
{
    auto a = nestedSample();
    // Puts the walked node below another one, to check that a walk can start inside a larger tree.
    auto outer = ZQXMLObject::objectWithIdent("outer");
    outer->adoptChild(a);
    auto walk = [&](bool skipFirst) {
        QStringList seen;
        ZQXMLTreeIterator it(a);
        // The starting node is not returned; the walk begins with its first child and ends on
        // null.
        while (auto node = it.next()) {
            seen << node->getPedigree() + node->data().value_or("");
            // Called on the node just returned, not on the iterator. It makes the walk pass over
            // that node's descendants, so "inner" is missing from the second list below.
            if (skipFirst && seen.size() == 1)
                node->jumpToEnd();
        }
        return seen;
    };
    // The pedigrees start at "a" although it hangs below "outer", so during a walk they are
    // relative to its starting node. The last check shows that the link to "outer" is in place
    // afterwards.
    EXPECT_EQ(walk(false), QStringList({"<a><b>", "<a><b><b>inner", "<a><b>second"}));
    EXPECT_EQ(walk(true), QStringList({"<a><b>", "<a><b>second"}));
    EXPECT_EQ(a->parent(), outer);
}

TEST(ZQXMLObjectTest, SharedNodesAndWeakParents)
{
    auto a = nestedSample();
    // The list shares ownership of the nodes, so they outlive their removal. Looping over it, and
    // not over the children, also keeps the loop clear of the container being changed.
    const ZQXMLObjectList found = a->allForQuery("<a><b>");
    for (const auto &node : found)
        a->removeChild(node);
    EXPECT_EQ(a->numberOfChildren(), 0u);
    EXPECT_EQ(found[1]->data(), "second");
    EXPECT_EQ(found[0]->parent(), a); // removal leaves the link

    ZQXMLObjectPtr orphan = found[0];
    // This was the last strong reference to the parent. The weak links must now read as null and
    // not as a dangling pointer.
    a.reset();
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(orphan->oneForQuery("<b><b>")->data(), "inner");
    // With its parent gone the node is a top node again and writes a prolog.
    EXPECT_TRUE(orphan->stringWithDocType(std::nullopt).startsWith(kProlog));

    auto p = ZQXMLObject::objectWithIdent("p");
    auto c1 = p->addChildWithIdent("c", "1");
    p->addChildWithIdent("d", "2");
    auto r = ZQXMLObject::objectWithIdent("r");
    // The replacement takes the position of the child it replaces and gets the new parent. A name
    // that matches nothing returns false.
    EXPECT_TRUE(p->replaceChildWithIdent("d", r));
    EXPECT_FALSE(p->replaceChildWithIdent("zz", r));
    EXPECT_EQ(p->childAtIndex(1), r);
    EXPECT_EQ(r->parent(), p);
    EXPECT_EQ(p->childAtIndex(2), nullptr);
    p->resetChildern();
    EXPECT_EQ(p->numberOfChildren(), 0u);
    EXPECT_EQ(c1->data(), "1");
}

TEST(ZQXMLObjectTest, DeepTreeIsReleasedWithoutRecursion)
{
    auto top = ZQXMLObject::objectWithIdent("d");
    auto node = top;
    // Each node is owned by the one above it. If releasing a node released its child from within
    // its own destructor, 200000 nested calls would be likely to exhaust the stack.
    for (int i = 0; i < 200000; ++i)
        node = node->addChildWithIdent("d");
    // Lets go of the deepest node first, so that the next line releases the whole chain at once.
    node.reset();
    top.reset();
    SUCCEED();
}

TEST(ZQXMLObjectTest, WriteToFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.qvxplot");
    auto a = ZQXMLObject::objectWithIdent("a");
    a->addChildWithIdent("b", "y");
    ASSERT_TRUE(a->writeToFile(path, QStringLiteral("NO_PROLOG")));
    EXPECT_EQ(readAll(path), "<a>\n<b>y</b>\n</a>\n");
    ASSERT_TRUE(a->writeToFile(path, std::nullopt));
    EXPECT_EQ(readAll(path), (kProlog + "<a>\n<b>y</b>\n</a>\n").toUtf8());
    // This form has no prolog and is shorter than the file already there, so leftovers of the
    // previous content would show.
    ASSERT_TRUE(a->writeXMLStringToFile(path));
    EXPECT_EQ(readAll(path), "<a>\n<b>y</b>\n</a>\n");
}

TEST(ZQXMLObjectTest, FailedWriteKeepsOldFileAndAlertsTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.qvxplot");
    auto old = ZQXMLObject::objectWithIdent("old");
    ASSERT_TRUE(old->writeToFile(path, std::nullopt));
    const QByteArray before = readAll(path);

    QStringList errors;
    // The system's reason arrives as the first argument, and the second is empty for these
    // failures.
    ZQXMLObject::setBasicErrorAlertHandler([&errors](const QString &error, const QString &message) {
        errors << error;
        EXPECT_TRUE(message.isEmpty());
    });
    // The folder does not exist, so the system answers ENOENT. The expected text comes from
    // strerror and so follows the platform's wording.
    EXPECT_FALSE(old->writeToFile(dir.filePath("missing/plot.qvxplot"), std::nullopt));
    EXPECT_EQ(errors, QStringList{QString::fromLocal8Bit(std::strerror(ENOENT))});

    // On a full device, smaller and larger than a write buffer: the old file stays whole.
    for (const qsizetype size : {qsizetype(6000), qsizetype(64) * 1024}) {
        // Emptied for each size, so that the comparison below also checks that one failure is
        // reported exactly once.
        errors.clear();
        auto big = ZQXMLObject::objectWithIdent("big");
        big->setData(QString(size, u'x'));
        // Starts as true, so that only the result of the write can make the check below pass.
        bool written = true;
        {
            // Both sizes exceed 4096 bytes. The limit is confined to this block, so it is lifted
            // before the checks that read the file and list the folder.
            const FileSizeLimit full(4096);
            ASSERT_TRUE(full.active());
            written = big->writeToFile(path, std::nullopt);
        }
        EXPECT_FALSE(written) << size;
        EXPECT_EQ(errors, QStringList{QString::fromLocal8Bit(std::strerror(EFBIG))}) << size;
        EXPECT_EQ(readAll(path), before) << size;
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // be seen.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plot.qvxplot"})
            << size;
    }
}

TEST(ZQXMLObjectTest, ClipboardRoundTrip)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto a = ZQXMLObject::objectWithIdent("qv_clip");
    a->addChildWithIdent("b", "é");
    a->copyToSystemClipboardWithDocType(std::nullopt);
    auto back = ZQXMLObject::rootFromPasteboard(clipboard);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->oneForQuery("<qv_clip><b>")->data(), "é");

    // Text without the prolog, or not UTF-8, is not pasted.
    a->copyToSystemClipboardWithDocType(QStringLiteral("NO_PROLOG"));
    EXPECT_EQ(ZQXMLObject::rootFromPasteboard(clipboard), nullptr);
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto *mime = new QMimeData;
    // The byte 8E cannot start a UTF-8 character. Read as file data, such bytes fall back to Mac
    // OS Roman, but the clipboard has no such fallback and gives no tree.
    mime->setData("text/plain", "<?xml version=\"1.0\"?>\n<a>\x8e</a>\n");
    clipboard->setMimeData(mime);
    EXPECT_EQ(ZQXMLObject::rootFromPasteboard(clipboard), nullptr);
}

TEST(ZQXMLObjectTest, StyledTextAsRtf)
{
    StyledText styled;
    styled.append(QStringLiteral("Front "), TextAttributes{});
    TextAttributes bold;
    bold.bold = true;
    bold.fontSize = 14;
    // The accent, ampersand and angle brackets pass through two encodings, RTF inside and XML
    // around it, and both must be undone in the right order.
    styled.append(QStringLiteral("wash \u00e9 & <more>"), bold);

    auto notes = ZQXMLObject::objectWithIdent("notes");
    notes->addChildWithIdent("note")->setAttributedData(styled);
    EXPECT_TRUE(notes->childAtIndex(0)->data()->startsWith("{\\rtf"));

    // Goes through written bytes rather than the tree in memory, so the RTF text also has to
    // survive XML escaping and parsing.
    auto back = ZQXMLObject::rootWithData(notes->nsdataWithDocType(std::nullopt));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->oneForQuery("<notes><note>")->attributedData(), styled);

    // Text that is not RTF reads as itself, unstyled.
    auto plain = ZQXMLObject::objectWithIdent("p");
    plain->setData(QStringLiteral("just words"));
    EXPECT_EQ(plain->attributedData(), StyledText(QStringLiteral("just words")));
}
