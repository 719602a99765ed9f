// Lamp and frame lists: the shipped list wins over custom and user files, merges replace and
// append in order, an empty list writes nothing, and every form (file, <properties>, archive)
// reads back what it wrote, escapes included. Damaged files never crash and keep what parsed.
#include "database/QVPropertyListLibrary.h"
#include "database/QVFrameManager.h"
#include "database/QVLampManager.h"
#include "foundation/ZQPropertiesListItems.h"
#include "foundation/ZQXMLObject.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Creates missing parent folders first, so tests can write straight into "res" or "user". A failed
// ASSERT leaves just this helper, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so absence has to be checked with QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists the items in library order, so comparing two results checks the order as well as the
// contents.
QList<std::pair<QString, QString>> pairs(const QVPropertyListLibrary &library)
{
    QList<std::pair<QString, QString>> result;
    for (int i = 0; i < library.numberOfProperties(); ++i)
        result.append({library.propertyAtIndex(i)->key(), library.propertyAtIndex(i)->property()});
    return result;
}

// Goes through a "properties" element, the route by which stored lists are read, so the text may
// use ";" or line ends and escapes.
std::shared_ptr<QVPropertyListLibrary> libraryWithText(const QString &text)
{
    auto properties = ZQXMLObject::objectWithIdent("properties");
    properties->setData(text);
    auto library = std::make_shared<QVPropertyListLibrary>();
    library->addToPropertiesListItemsFromXMLObject(*properties);
    return library;
}

class QVPropertyListLibraryTest : public ::testing::Test
{
protected:
    // The managers are shared across the process. Without the release, lists loaded by one test
    // would still answer in the next.
    void TearDown() override
    {
        QVLampManager::releaseSharedQVLampManager();
        QVFrameManager::releaseSharedQVFrameManager();
    }
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(QVPropertyListLibraryTest, ShippedValuesWinOverCustomAndUserFiles)
{
    // X is in the shipped and user files, Y in the custom and user files, and Z and W in one file
    // each. So X stays 575 and not 750, and Y is 800 and not 1000, while Z and W are taken from
    // where they stand.
    writeFile(path("res/lamps.qvlamps"), "X=575\n");
    writeFile(path("res/custom.qvlamps"), "Y=800\nZ=5\n");
    writeFile(path("user/lamps.qvlamps"), "X=750\nY=1000\nW=60");
    QVLampManager::initSharedQVLampManagerWithStandardFiles(path("res"), path("user"));
    EXPECT_EQ(QVLampManager::wattsForLamp("X"), "575");
    EXPECT_EQ(QVLampManager::wattsForLamp("Y"), "800");
    EXPECT_EQ(QVLampManager::wattsForLamp("Z"), "5");
    EXPECT_EQ(QVLampManager::wattsForLamp("W"), "60");
    // An unknown lamp gives no value, which differs from an empty one.
    EXPECT_FALSE(QVLampManager::wattsForLamp("V").has_value());

    // The value "2 cuts" counts as 2, since the number at its start is used. "many" holds no
    // number, and 1e99 is beyond the largest float, about 3.4e38.
    writeFile(path("res/frames.qvframes"), "7.5=6;10=4;bad=many;big=1e99");
    writeFile(path("user/frames.qvframes"), "7.5=9\n12=2 cuts\n");
    QVFrameManager::initSharedQVFrameManagerWithStandardFiles(path("res"), path("user"));
    EXPECT_EQ(QVFrameManager::framesPerSheetInSharedList("7.5"), 6.0f);
    EXPECT_EQ(QVFrameManager::framesPerSheetInSharedList("12"), 2.0f);
    // A frame count of 0 stands for a missing entry as well as for an unusable value.
    for (const char *noCount : {"unknown", "bad", "big"})
        EXPECT_EQ(QVFrameManager::framesPerSheetInSharedList(noCount), 0.0f) << noCount;

    // Once the shared list is released, lookups must still be callable and find nothing.
    QVLampManager::releaseSharedQVLampManager();
    EXPECT_FALSE(QVLampManager::wattsForLamp("X").has_value());
}

TEST_F(QVPropertyListLibraryTest, MissingStandardFilesGiveEmptyLists)
{
    // The manager must exist even when no file does, so a missing file gives an empty list and not
    // a null pointer.
    QVLampManager::initSharedQVLampManagerWithStandardFiles(path("none"), path("none"));
    ASSERT_TRUE(QVLampManager::sharedQVLampManager());
    EXPECT_EQ(QVLampManager::sharedQVLampManager()->numberOfProperties(), 0);
    QVFrameManager::initSharedQVFrameManagerWithFile(path("none/frames.qvframes"));
    EXPECT_EQ(QVFrameManager::sharedQVFrameManager()->numberOfProperties(), 0);
}

TEST_F(QVPropertyListLibraryTest, ShippedListsHoldPositiveNumbersOnce)
{
    struct Case {
        const char *file;
        const char *key;
        float value;
    };
    const Case cases[] = {{"lamps.qvlamps", "HPL 575", 575}, {"lamps.qvlamps", "FEL", 1000},
                          {"lamps.qvlamps", "BTL", 500},     {"frames.qvframes", "7.5", 6},
                          {"frames.qvframes", "10", 4},      {"frames.qvframes", "6.25", 9}};
    for (const Case &c : cases) {
        // A fresh list is made for each case, so duplicates are judged within one file.
        QVFrameManager list; // frames per sheet reads any value as a number
        list.initWithFile(QStringLiteral(ZEPHLOT_SOURCE_RESOURCES "/") + c.file);
        EXPECT_EQ(list.framesPerSheet(c.key), c.value) << c.key;
        QSet<QString> keys;
        for (const auto &[key, value] : pairs(list)) {
            EXPECT_FALSE(keys.contains(key)) << c.file << " repeats " << key.toStdString();
            keys.insert(key);
            // Because an unreadable value counts as 0, this one check rejects text values along
            // with zero and negative numbers.
            EXPECT_GT(list.framesPerSheet(key), 0) << c.file << " " << key.toStdString();
        }
    }
}

TEST_F(QVPropertyListLibraryTest, MergeReplacesAndAppendsInOrder)
{
    // X keeps its first place and takes the new value, Y is untouched, and Z, which has no match,
    // goes to the end.
    const auto into = libraryWithText("X=2\nY=4");
    into->mergePropertyListLibrary(*libraryWithText("X=1;Z=3"));
    const QList<std::pair<QString, QString>> expected = {{"X", "1"}, {"Y", "4"}, {"Z", "3"}};
    EXPECT_EQ(pairs(*into), expected);
}

TEST_F(QVPropertyListLibraryTest, EmptyListWritesNothing)
{
    QVPropertyListLibrary empty;
    EXPECT_EQ(empty.xmlobject(), nullptr);
    QString error;
    // Exporting an empty list succeeds without creating a file, so the return value alone does not
    // tell whether a file exists.
    EXPECT_TRUE(empty.exportToFileNamed(path("empty.qvlamps"), &error));
    EXPECT_FALSE(QFile::exists(path("empty.qvlamps")));
}

TEST_F(QVPropertyListLibraryTest, TextFormsRoundTrip)
{
    const auto library = libraryWithText("a=1;b=2");
    ASSERT_EQ(library->numberOfProperties(), 2);
    const auto xml = library->xmlobject();
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->data(), "a=1\nb=2");

    // The value comes first and the key second. A new key is appended, while setting "a" again
    // changes its value where it stands.
    library->setProperty("x=y;z\\\"q", "odd key=;");
    library->setProperty("1100", "a");
    const QString text = library->propertyListString();
    // Separators, quotes and backslashes get a backslash in front. The key odd key=; becomes odd
    // key\=\; and in the value the pair \" becomes \\\", four characters for two.
    EXPECT_EQ(text, "a=1100\nb=2\nodd key\\=\\;=x\\=y\\;z\\\\\\\"q");

    ASSERT_TRUE(library->exportToFileNamed(path("out.qvlamps")));
    const QByteArray written = readFile(path("out.qvlamps"));
    EXPECT_EQ(written, text.toUtf8());

    // Reading and exporting once more must give the same bytes, which shows that escapes do not
    // pile up from one save to the next.
    QVPropertyListLibrary fromFile;
    fromFile.initWithFile(path("out.qvlamps"));
    EXPECT_EQ(pairs(fromFile), pairs(*library));
    ASSERT_TRUE(fromFile.exportToFileNamed(path("again.qvlamps")));
    EXPECT_EQ(readFile(path("again.qvlamps")), written);

    // Through XML text, as a key stores its lamps.
    const QByteArray xmlText = library->xmlobject()->nsdataWithDocType(QString("NO_PROLOG"));
    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithData(xmlText);
    // The parsed root is dereferenced below, so the test stops here if parsing failed and prints
    // the XML.
    ASSERT_TRUE(parsed) << xmlText.constData();
    QVPropertyListLibrary fromXML;
    fromXML.addToPropertiesListItemsFromXMLObject(*parsed);
    EXPECT_EQ(pairs(fromXML), pairs(*library));
}

TEST_F(QVPropertyListLibraryTest, BytesThatAreNotUtf8ReadAsMacRoman)
{
    // Byte 8E is not valid UTF-8 here and is é in Mac Roman; A5 is the bullet. The literal is
    // split because the "d" that follows is a hex digit and would otherwise be taken into the
    // escape.
    writeFile(path("roman.qvlamps"), "Lampe r\x8e"
                                     "duite=300\n\xa5=1");
    // The same name in valid UTF-8, where é is the two bytes C3 A9. It must not fall back to Mac
    // Roman, which would turn them into two characters.
    writeFile(path("utf8.qvlamps"), "Lampe r\xc3\xa9"
                                    "duite=300");
    QVPropertyListLibrary roman, utf8;
    roman.initWithFile(path("roman.qvlamps"));
    utf8.initWithFile(path("utf8.qvlamps"));
    EXPECT_EQ(roman.objectForKey(QString::fromUtf8("Lampe r\xc3\xa9"
                                                   "duite")),
              "300");
    // These three bytes are the bullet, U+2022, in UTF-8.
    EXPECT_EQ(roman.objectForKey(QString::fromUtf8("\xe2\x80\xa2")), "1");
    EXPECT_EQ(utf8.objectForKey(QString::fromUtf8("Lampe r\xc3\xa9"
                                                  "duite")),
              "300");
}

TEST_F(QVPropertyListLibraryTest, DamagedFilesKeepWhatParsed)
{
    // The count is a lower bound, as the damaged part may or may not yield further entries.
    struct Case {
        QByteArray bytes;
        int atLeast;
    };
    // The third case gives its length because the text contains a zero byte, at which a plain C
    // string would end. The ten bytes include the zero that closes the literal.
    const Case cases[] = {
        {"A=1\nB=2\\\nC=3", 1},   // backslash before a line end
        {"A=1\n\"unclosed=2", 1}, // open quote in a key
        {QByteArray("A=1\n\0\x01\x02=\xff", 10), 2},
        {QByteArray(1 << 20, 'k') + "=1", 1}, // one very long key
        {"", 0},
    };
    for (const Case &c : cases) {
        writeFile(path("damaged.qvlamps"), c.bytes);
        QVPropertyListLibrary library;
        library.initWithFile(path("damaged.qvlamps"));
        EXPECT_GE(library.numberOfProperties(), c.atLeast) << c.bytes.left(20).toStdString();
        // Damage further on must not cost the entry that stands before it.
        if (c.atLeast > 0 && c.bytes.startsWith("A=1")) {
            EXPECT_EQ(library.objectForKey("A"), "1");
        }
    }
}

TEST_F(QVPropertyListLibraryTest, ExportReportsFailureAndReplacesWhole)
{
    const auto library = libraryWithText("A=1");
    QString error;
    // Export does not create missing folders; it returns false and fills in the error text.
    EXPECT_FALSE(library->exportToFileNamed(path("missing/folder/out.qvlamps"), &error));
    EXPECT_FALSE(error.isEmpty());

    // The old content is longer than the new, so any bytes left over from it would show up after
    // "A=1".
    writeFile(path("over.qvlamps"), "OLD=1\nOLDER=2\nOLDEST=3\n");
    ASSERT_TRUE(library->exportToFileNamed(path("over.qvlamps")));
    EXPECT_EQ(readFile(path("over.qvlamps")), "A=1");
}

TEST_F(QVPropertyListLibraryTest, ArchiveAndCopyKeepItems)
{
    // The second key is a;b with its separator escaped, so the archive is tried with a key that
    // needs escaping in text.
    const auto library = libraryWithText("HPL 575=575;a\\;b=c");
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(library);
    ASSERT_TRUE(data);
    QString error;
    // Decoding is given the classes the archive may contain, and the error text is printed if it
    // fails.
    const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVPropertyListLibrary>(
        *data, QVPropertyListLibrary::archiveClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_EQ(pairs(*decoded), pairs(*library));

    const auto copy = library->copy();
    // The copy holds items of its own, so changing its value to 750 leaves 575 in the source.
    copy->setProperty("750", "HPL 575");
    EXPECT_EQ(library->objectForKey("HPL 575"), "575");
    EXPECT_EQ(copy->objectForKey("HPL 575"), "750");

    QVPropertyListLibrary noItems;
    // An archive of an empty map has no items entry at all. Decoding still succeeds and gives an
    // empty list.
    KeyedUnarchiver coder(*KeyedArchiver::archivedData(QVariantMap{}), {});
    EXPECT_TRUE(noItems.initWithCoder(coder));
    EXPECT_EQ(noItems.numberOfProperties(), 0);
}
