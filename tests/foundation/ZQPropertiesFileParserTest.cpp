// Properties text (localisation files, parameter texts): entries, comments, escapes and quoted
// spans as the reader takes them, and item lists that read back what they write.
#include <gtest/gtest.h>

#include "ProcessReads.h"
#include "QtPrinters.h"
#include "foundation/ZQPropertiesFileParser.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Dictionary = ZQPropertiesFileParser::Dictionary;

namespace
{
// Keeps list order and repeated keys, which a Dictionary would lose.
QList<std::pair<QString, QString>> pairsOf(const ZQPropertiesListItems &items)
{
    QList<std::pair<QString, QString>> out;
    for (const auto &item : items.items())
        out.append({item->key(), item->property()});
    return out;
}
} // namespace

TEST(ZQPropertiesFileParserTest, ReadsEntriesCommentsAndEscapes)
{
    // A key without "=" gives no entry, and a line end before "=" is dropped, so "a\nb=2" has the
    // key "ab". Quotes matter only where a key or value starts; after the closing quote, further
    // ones are plain text. An unclosed quote in a value stores the rest, but in a key it swallows
    // the "=" and stores nothing. A backslash before a line end or tab makes the text invalid. One
    // literal is split in two so that the hex escape does not take in the digit "1".
    const struct {
        QString text;
        bool semicolons;
        // None means the text is invalid; an empty dictionary means it was read and held no
        // entries.
        std::optional<Dictionary> entries;
    } cases[] = {
        {"a=1\nb=2\n", false, Dictionary{{"a", "1"}, {"b", "2"}}},
        {"a=1;b=2", false, Dictionary{{"a", "1;b=2"}}},
        {"a=1;b=2", true, Dictionary{{"a", "1"}, {"b", "2"}}},
        {"a=1", false, Dictionary{{"a", "1"}}},
        {"a", false, Dictionary{}},
        {"a\nb=2", false, Dictionary{{"ab", "2"}}},
        {"! comment\na=1", false, Dictionary{{"a", "1"}}},
        {"a=1 ! note\r\nb=2", false, Dictionary{{"a", "1 "}, {"b", "2"}}},
        {"a = b", false, Dictionary{{"a ", " b"}}},
        {"=x\ny=", false, Dictionary{{"", "x"}, {"y", ""}}},
        {"a=\"x;y\"", true, Dictionary{{"a", "x;y"}}},
        {"a=\"x\ny\"\nb=1", false, Dictionary{{"a", "x\ny"}, {"b", "1"}}},
        {"a=\"x\"\"y\"", false, Dictionary{{"a", "x\"y\""}}},
        {"a=b\"c", false, Dictionary{{"a", "b\"c"}}},
        {R"(a\=b=c)", false, Dictionary{{"a=b", "c"}}},
        {R"(a=\!x)", false, Dictionary{{"a", "!x"}}},
        {"\"k=1\"=v", false, Dictionary{{"k=1", "v"}}},
        {"a=1\na=2", false, Dictionary{{"a", "2"}}},
        {"a=\"open\nb=2", false, Dictionary{{"a", "open\nb=2"}}},
        {"\"open=1\nb=2", false, Dictionary{}},
        {QString("a\x01=\x02"
                 "1"),
         false, Dictionary{{"a", "1"}}},
        {"a=1\\\nb=2", false, std::nullopt},
        {"a\\\t=1", false, std::nullopt},
        {"", false, Dictionary{}},
    };
    for (const auto &c : cases) {
        // Each case gets its own parser, and the separator choice is made before parsing, so no
        // setting carries over.
        ZQPropertiesFileParser parser;
        parser.setAcceptsSemicolonSeparator(c.semicolons);
        EXPECT_EQ(parser.parseString(c.text), c.entries) << c.text.toStdString();
    }
}

TEST(ZQPropertiesFileParserTest, ItemListsKeepEveryEntryInOrder)
{
    // The list keeps both entries for "a" and looks up the first, "1", whereas a dictionary keeps
    // the last one.
    const auto items = ZQPropertiesFileParser::propertyListItemsWithString("a=1\nb=2\na=3", false);
    EXPECT_EQ(pairsOf(*items), (QList<std::pair<QString, QString>>{{"a", "1"}, {"b", "2"}, {"a", "3"}}));
    EXPECT_EQ(items->propertyForKey("a"), QString("1"));
    EXPECT_EQ(items->propertyForKey("c"), std::nullopt);

    // An invalid text still gives what was read, the entry being read included.
    const auto partial = ZQPropertiesFileParser::propertyListItemsWithString("a=1\nb=x\\\nc=3", false);
    EXPECT_EQ(pairsOf(*partial), (QList<std::pair<QString, QString>>{{"a", "1"}, {"b", "x"}}));
    // A parser made for item lists returns no dictionary, even for valid text, so none is not a
    // sign of an error here.
    EXPECT_EQ(ZQPropertiesFileParser::parserForPropertyItems()->parseString("a=1"), std::nullopt);
}

TEST(ZQPropertiesFileParserTest, WrittenItemsReadBackEqual)
{
    ZQPropertiesListItems items;
    // The value comes first and the key second, the reverse of the written order.
    items.addProperty("x=y", "a");
    items.addProperty("1;2", "b");
    items.addProperty(R"(say "hi" \ ok)", "c=d;e");
    items.addProperty("", "");
    // The writer puts a backslash before "=" and ";", which is what lets them survive inside a
    // value. section() picks the first two lines.
    EXPECT_EQ(items.propertyListString().section('\n', 0, 1), "a=x\\=y\nb=1\\;2");

    // The line form is read without semicolon separators and the parameter form with them. Both
    // must restore keys with separators in them, quotes, backslashes, and the entry whose key and
    // value are empty.
    const auto lines = ZQPropertiesFileParser::propertyListItemsWithString(items.propertyListString(), false);
    EXPECT_EQ(pairsOf(*lines), pairsOf(items));
    EXPECT_EQ(lines->propertyListString(), items.propertyListString());
    const auto params =
        ZQPropertiesFileParser::propertyListItemsWithString(items.parameterListString(), true);
    EXPECT_EQ(pairsOf(*params), pairsOf(items));
    EXPECT_EQ(ZQPropertiesListItems().propertyListString(), "");

    // "!" and line ends do not survive.
    ZQPropertiesListItems lossy;
    lossy.addProperty("a!b", "k");
    EXPECT_NE(
        pairsOf(*ZQPropertiesFileParser::propertyListItemsWithString(lossy.propertyListString(), false)),
        pairsOf(lossy));
}

TEST(ZQPropertiesFileParserTest, ItemListEditing)
{
    ZQPropertiesListItems items;
    items.addProperty("1", "a");
    items.addNewProperty();
    // Setting an existing key changes its item in place; an absent key, as "b" below, is appended.
    items.setProperty("2", "a");
    items.setProperty("3", "b");
    ZQPropertiesListItems other;
    other.addProperty("4", "b");
    other.addProperty("5", "c");
    // Merging follows the same rule for each item: "b" goes from "3" to "4" where it stands and
    // "c" is added at the end. The entry with the empty key is left alone.
    items.mergeItemsFromPropertiesListItems(other);
    EXPECT_EQ(pairsOf(items),
              (QList<std::pair<QString, QString>>{{"a", "2"}, {"", ""}, {"b", "4"}, {"c", "5"}}));

    const auto copy = items.copy();
    // Adding a list to itself has to stop at the original four items, giving 8, although the list
    // grows while it is being added to.
    copy->addItemsFromPropertiesListItems(*copy);
    EXPECT_EQ(copy->numberOfProperties(), 8);
    // The copy holds its own item objects, so changing one does not reach the original list.
    EXPECT_NE(copy->propertyAtIndex(0), items.propertyAtIndex(0));
    copy->propertyAtIndex(0)->setProperty("changed");
    EXPECT_EQ(items.propertyForKey("a"), QString("2"));

    // An index counts in the list as it is at that moment: the new item is inserted at 1 after the
    // removal. Looking up its key gives the same object, not a copy.
    copy->removePropertyAtIndex(0);
    copy->insertProperty(ZQPropertiesListItem::propertiesListItemWithKey("z", "9"), 1);
    EXPECT_EQ(copy->propertyAtIndex(1)->propertiesListString(), "z=9");
    EXPECT_EQ(copy->propertyListItemForKey("z"), copy->propertyAtIndex(1));
}

TEST(ZQPropertiesFileParserTest, ReadsFilesAndBytes)
{
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryWithData("name=B\xc3\xbchne\n"),
              Dictionary({{"name", "B\u00fchne"}}));
    // A lone 0x9F is not valid UTF-8, so the bytes are read as Mac OS Roman, where it is the same
    // letter as the two-byte form above.
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryWithData("name=B\x9fhne\n"),
              Dictionary({{"name", "B\u00fchne"}}));
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryWithStringAcceptingSemicolonSeparator("a=1;b=2"),
              Dictionary({{"a", "1"}, {"b", "2"}}));

    const QString missing = QDir::temp().filePath("zephlot-no-such-file.properties");
    // The two readers report a missing file differently: the dictionary is empty, as for an empty
    // file, while the item list is null and gives a reason.
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryFromFilename(missing), Dictionary());
    QString reason;
    EXPECT_EQ(ZQPropertiesFileParser::propertyListItemsFromFilename(missing, true, &reason), nullptr);
    EXPECT_FALSE(reason.isEmpty());

    const QString path = QDir::temp().filePath("zephlot-properties-test.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a=1;b=2\n");
    file.close();
    // Reading a file into a dictionary does not split at semicolons, so the value is "1;b=2". The
    // item list is asked to split and finds two entries in the same file.
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryFromFilename(path), Dictionary({{"a", "1;b=2"}}));
    EXPECT_EQ(ZQPropertiesFileParser::propertyListItemsFromFilename(path, true)->numberOfProperties(), 2);
    QFile::remove(path);
}

// A list over the bound (sparse: it takes no room) is refused from its size, unread.
TEST(ZQPropertiesFileParserTest, AFileOverTheBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.qvlamps");
    {
        QFile file(path);
        // One byte over the bound is enough to be refused. Resizing extends the file without
        // writing its contents.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) &&
                    file.resize(ZQPropertiesFileParser::MaximumFileBytes + 1));
    }
    // Taken before both readers run, so the difference covers the two of them. The count is
    // optional: where it is not available, the check on bytes is skipped and the refusals are
    // still tested.
    const std::optional<qint64> before = bytesReadByProcess();
    QString reason;
    EXPECT_EQ(ZQPropertiesFileParser::propertyListItemsFromFilename(path, true, &reason), nullptr);
    EXPECT_EQ(reason, "the file is too large");
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryFromFilename(path), Dictionary());
    // The allowance of 1 MiB leaves room for other reads of the process.
    if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
        EXPECT_LT(*after - *before, qint64(1) << 20);
    }
}

TEST(ZQPropertiesFileParserTest, LargeInputReadsInOnePass)
{
    QString text;
    // The C++ literal puts a single backslash before the second "=", which keeps it in the value.
    // The quotes stand in the middle of the value and so stay as they are.
    for (int i = 0; i < 20000; ++i)
        text += QString("key%1=value %1 \\= \"q\"\n").arg(i);
    const auto entries = ZQPropertiesFileParser::dictionaryWithString(text);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 20000);
    EXPECT_EQ(entries->value("key19999"), "value 19999 = \"q\"");
    // An unclosed quote swallows the rest and stores nothing.
    EXPECT_EQ(ZQPropertiesFileParser::dictionaryWithString("\"" + QString("k=v\n").repeated(20000)),
              Dictionary());
}

TEST(ZQPropertiesFileParserTest, ItemListsArchive)
{
    // A repeated key and an empty entry are included, so the archive has to keep a list and not a
    // keyed map.
    auto items = ZQPropertiesListItems::propertiesListItems();
    items->addProperty("1;2", "a");
    items->addProperty("", "");
    items->addProperty("x", "a");
    const std::optional<QByteArray> archive = KeyedArchiver::archivedData(ArchivableRef(items));
    ASSERT_TRUE(archive);
    // archiveClasses() covers the list and its items; naming the list alone, as below, makes the
    // read fail.
    const auto read = KeyedUnarchiver::unarchivedObjectOfClass<ZQPropertiesListItems>(
        *archive, ZQPropertiesListItems::archiveClasses());
    ASSERT_TRUE(read);
    EXPECT_EQ(pairsOf(*read), pairsOf(*items));
    // The items' class must be allowed too.
    EXPECT_FALSE(
        KeyedUnarchiver::unarchivedObjectOfClass<ZQPropertiesListItems>(*archive, {"ZQPropertiesListItems"}));

    // A list holding anything but items fails the read.
    class Forged : public Archivable
    {
    public:
        // Under this class name the unarchiver builds a real item list and gives it the forged
        // contents.
        QString classForCoder() const override { return "ZQPropertiesListItems"; }
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            // A plain string takes the place of an item. Archiving it succeeds, so the failure
            // must come from the reading side.
            coder.encodeObject(QVariantList{"not an item"}, "items");
        }
        bool initWithCoder(KeyedUnarchiver &) override { return false; }
    };
    const auto forged = KeyedArchiver::archivedData(ArchivableRef(std::make_shared<Forged>()));
    ASSERT_TRUE(forged);
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<ZQPropertiesListItems>(
        *forged, ZQPropertiesListItems::archiveClasses()));
}
