// Real XML files written by other programs: every one parses without crash or hang; the
// fixture files read as a standard reader reads them (names, attributes in order, texts of
// leaf elements); and writing settles after one round (the second and third writes agree).
#include "SharedTestData.h"
#include "foundation/ZQXMLObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>

namespace
{

const QString kXmlData = sharedTestDataFolder(QStringLiteral("xml"));

// The expected side of the comparison, built by readStandard and walked by compare. Attributes are
// a list of pairs, not a map, so a changed order fails as well as a changed value.
struct Element {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<Element> children;
};

// The reader must stand on a start element and is left on the matching end element. Each recursive
// call uses up its child's end tag, so an end tag seen in this loop closes e itself. For
// <a>x<b>y</b>z</a>, a gets the text "xz" and one child b with "y".
Element readStandard(QXmlStreamReader &reader)
{
    Element e;
    e.name = reader.qualifiedName().toString();
    for (const auto &attribute : reader.attributes())
        e.attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
    // A syntax error also makes atEnd true, so broken input ends the loop with a partial tree; the
    // caller has to check hasError.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            e.children.push_back(readStandard(reader));
        else if (reader.isCharacters())
            e.text += reader.text();
        else if (reader.isEndElement())
            break;
    }
    return e;
}

// A failed ASSERT leaves only the current call, so the siblings of a mismatched element are still
// compared.
void compare(const ZQXMLObjectPtr &node, const Element &expected, const QString &where)
{
    const QString path = where + "/" + expected.name;
    ASSERT_EQ(node->ident(), expected.name) << path.toStdString();
    // A node holds attributes and elements in one child list, so they are split here before each
    // kind is compared in order.
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<ZQXMLObjectPtr> elements;
    for (const auto &child : node->children()) {
        if (child->isAttribute())
            attributes.emplace_back(child->ident(), child->data().value_or("(none)"));
        else
            elements.push_back(child);
    }
    EXPECT_EQ(attributes, expected.attributes) << path.toStdString();
    // Must stop on a mismatch, because the loop below indexes expected.children by the position in
    // elements.
    ASSERT_EQ(elements.size(), expected.children.size()) << path.toStdString();
    // An element with children also collects the line breaks and indentation between them, so only
    // leaf text is compared.
    if (expected.children.empty()) {
        EXPECT_EQ(node->data().value_or(""), expected.text) << path.toStdString();
    }
    for (size_t i = 0; i < elements.size(); ++i)
        compare(elements[i], expected.children[i], path);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ZQXMLParserTest, FixturesReadAsAStandardReaderReadsThem)
{
    ZEPHLOT_NEEDS_SHARED_TESTDATA(kXmlData);
    const QStringList files = QDir(kXmlData + "/fixtures").entryList({"*.qxf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        const QByteArray bytes = readFile(kXmlData + "/fixtures/" + name);
        QXmlStreamReader reader(bytes);
        // With this off, prefixes stay in the names and xmlns declarations are reported as plain
        // attributes.
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd() && !reader.isStartElement())
            reader.readNext();
        ASSERT_TRUE(reader.isStartElement()) << name.toStdString();
        const Element expected = readStandard(reader);
        ASSERT_FALSE(reader.hasError()) << name.toStdString();

        auto root = ZQXMLObject::rootWithData(bytes);
        ASSERT_TRUE(root) << name.toStdString();
        compare(root, expected, name);
    }
}

TEST(ZQXMLParserTest, EveryFileParsesAndWritingSettles)
{
    ZEPHLOT_NEEDS_SHARED_TESTDATA(kXmlData);
    QDirIterator it(kXmlData, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        auto root = ZQXMLObject::rootWithData(readFile(path));
        if (!root)
            continue;
        // The first write may differ from the file, so it is only parsed again, never compared.
        const QByteArray w1 = root->nsdataWithDocType(std::nullopt);
        auto again = ZQXMLObject::rootWithData(w1);
        ASSERT_TRUE(again) << path.toStdString();
        const QByteArray w2 = again->nsdataWithDocType(std::nullopt);
        auto third = ZQXMLObject::rootWithData(w2);
        ASSERT_TRUE(third) << path.toStdString();
        EXPECT_EQ(third->nsdataWithDocType(std::nullopt), w2) << path.toStdString();
    }
    // Keeps a missing or nearly empty folder from passing with nothing tested; files that gave no
    // root count too.
    EXPECT_GT(files, 40);
}
