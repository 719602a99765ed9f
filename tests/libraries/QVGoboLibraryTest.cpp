// A gobo library: the <gobo_library> file read entry by entry (each <gobo> leaving the tree as it
// is read) and written back, its archive (and the older XML-text form), the merge on name, maker
// and catalogue number, lookups, the shared library from the "templates" folders in name order,
// and the import that moves a library's own images into the user's images folder.
#include "common/LibraryFolders.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVGoboLibrary.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QBuffer>
#include <QImageWriter>

namespace
{
// The single white pixel keeps the picture from being one flat colour. Callers use different sizes
// where they need to recognise the image again.
QByteArray jpeg(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixelColor(size / 2, size / 2, Qt::white);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "jpeg").write(image));
    return data;
}

// One <gobo>; a null sku or mfg leaves the property out.
QString gobo(const QString &name, const QString &mfg = QString(), const QString &sku = QString(),
             const QByteArray &image = QByteArray())
{
    auto p = [](const QString &k, const QString &v) {
        return QStringLiteral("<p>\n<k>%1</k>\n<v>%2</v>\n</p>\n").arg(k, v);
    };
    QString text = QStringLiteral("<gobo>\n<info>\n") + p("gname", name);
    // Null and empty differ on purpose: an empty text writes the property with an empty value,
    // which describe() shows as "" and not as "-".
    if (!mfg.isNull())
        text += p("gmfg", mfg);
    if (!sku.isNull())
        text += p("gsku", sku);
    text += QStringLiteral("</info>\n");
    if (!image.isEmpty())
        text += QStringLiteral("<bitmap>") + ZQBase64Codec::encodeDataAsBase64(image) +
                QStringLiteral("</bitmap>\n");
    return text + QStringLiteral("</gobo>\n");
}

// The entries are inserted as they are, so passing an unfinished <gobo> gives a damaged file.
QByteArray library(const QString &gobos)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gobo_library>\n") + gobos +
            QStringLiteral("</gobo_library>\n"))
        .toUtf8();
}

// Gives one "name/maker/number" text for each entry, in library order, so one comparison checks
// content and order together. "-" marks a missing property: a maker M without a number reads
// "D/M/-".
QStringList describe(const QVGoboLibrary &library)
{
    QStringList list;
    for (const auto &entry : library.entries())
        list << QStringList({entry->name(), entry->property("gmfg").value_or("-"),
                             entry->property("gsku").value_or("-")})
                    .join('/');
    return list;
}

QVGoboLibraryPtr libraryOf(const QStringList &names)
{
    auto result = std::make_shared<QVGoboLibrary>();
    for (const QString &name : names) {
        auto entry = std::make_shared<QVGoboEntry>();
        entry->setName(name);
        // Index -1 appends, so entry positions equal the positions in the list of names.
        result->insertEntry(entry, -1);
    }
    return result;
}

// Collects system log lines while alive.
struct LogLines {
    QStringList lines;
    // The sink that was active before. It is put back on destruction, so nested collectors have to
    // end in reverse order.
    ZQSystemLogSink previous;
    LogLines()
    {
        // The sink holds a pointer to this object, so the object must stay where it is, neither
        // copied nor moved, until the destructor removes the sink.
        previous = zqSetSystemLogSink([this](const QString &line) { lines << line; });
    }
    ~LogLines() { zqSetSystemLogSink(previous); }
};
} // namespace

TEST(QVGoboLibraryTest, ReadingTakesEachGoboOutOfTheTree)
{
    // More gobos than one reading step takes, with other elements between them.
    QString text = QStringLiteral("<gobo_library>\n<note>kept</note>\n");
    QStringList expected;
    // Notes follow gobos 0, 50 and 100, so entries have to be picked out from among other
    // elements. Taking children out while walking the list could skip a neighbour; the exact list
    // 0 to 149 below would show that.
    for (int i = 0; i < 150; ++i) {
        text += gobo(QString::number(i));
        expected << QStringLiteral("%1/-/-").arg(i);
        if (i % 50 == 0)
            text += QStringLiteral("<note>%1</note>\n").arg(i);
    }
    const auto root = ZQXMLObject::rootWithString(text + QStringLiteral("</gobo_library>\n"));
    ASSERT_TRUE(root);
    QVGoboLibrary read;
    // Reading changes the tree it is given, so a caller that still needs the gobos in it has to
    // read from another tree.
    read.initWithXMLObject(*root);
    EXPECT_EQ(describe(read), expected);
    QStringList left;
    for (const auto &child : root->children())
        left << child->data().value_or("?");
    // What is not a gobo stays in the tree, in its old order.
    EXPECT_EQ(left, QStringList({"kept", "0", "50", "100"}));

    // Another root adds nothing.
    QVGoboLibrary other;
    // The <gobo> inside is valid, but the root name decides: nothing is read and no error is
    // reported.
    other.initWithXMLData(QByteArrayLiteral("<symbols>\n") + gobo("x").toUtf8() + "</symbols>\n");
    EXPECT_EQ(other.numberOfEntries(), 0);
}

TEST(QVGoboLibraryTest, FilesRoundTripByteForByte)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.qvgobos"), second = dir.filePath("second.qvgobos");
    // Covers an entry with an image, one without maker and number, and one where both are present
    // but empty. The last two must stay different through the round trip.
    LibraryFolders::write(dir.path(), "in.qvgobos",
                          library(gobo("Dots", "M", "1", jpeg(24)) + gobo("Bars") + gobo("Leaf", "", "")));
    QVGoboLibrary read;
    read.initWithFile(dir.filePath("in.qvgobos"));
    ASSERT_EQ(read.numberOfEntries(), 3);
    ASSERT_TRUE(read.xmlObject()->writeToFile(first, std::nullopt));
    QVGoboLibrary again;
    again.initWithFile(first);
    ASSERT_TRUE(again.xmlObject()->writeToFile(second, std::nullopt));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The hand-written input may be laid out differently, so the comparison is between the first
    // and the second file the library writes itself.
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(describe(*read.copy()), describe(read));
    EXPECT_EQ(read.copy()->xmlObject()->xmlString(), read.xmlObject()->xmlString());
}

TEST(QVGoboLibraryTest, DamagedFilesGiveFewerEntries)
{
    const QByteArray whole = library(gobo("A", "M", "1", jpeg(32)) + gobo("B", "M", "2", jpeg(32)));
    QTemporaryDir dir;
    // Cuts at 0, 37, 74 and so on, which land in tags, in text and in Base64 data without listing
    // the places by hand.
    for (qsizetype length = 0; length < whole.size(); length += 37) {
        LibraryFolders::write(dir.path(), "cut.qvgobos", whole.left(length));
        QVGoboLibrary read;
        read.initWithFile(dir.filePath("cut.qvgobos"));
        // How many entries survive depends on the cut, so just the upper bound is fixed.
        EXPECT_LE(read.numberOfEntries(), 2) << length;
        // Entries kept from a cut file may hold part of an image, so each one is decoded too; this
        // must not crash, whatever it returns.
        for (const auto &entry : read.entries())
            entry->bitmap();
    }
    // The length 3 is needed because the literal starts with a zero byte and would otherwise count
    // as empty. The others are a gobo that is never closed, a long run of opening brackets without
    // names, and plain text.
    for (const QByteArray &bad :
         {QByteArray("\0\1\2", 3), QByteArray("<gobo_library>\n<gobo>\n<info>\n<p>\n"), QByteArray(5000, '<'),
          QByteArray("not xml at all")}) {
        QVGoboLibrary read;
        read.initWithXMLData(bad);
        EXPECT_EQ(read.numberOfEntries(), 0);
    }
    QVGoboLibrary missing;
    // A file that does not exist leaves an empty library, the same as one that cannot be read.
    missing.initWithFile(dir.filePath("missing.qvgobos"));
    EXPECT_EQ(missing.numberOfEntries(), 0);
}

TEST(QVGoboLibraryTest, ArchivesRoundTripAndOlderTextIsRead)
{
    QVGoboLibrary read;
    read.initWithXMLData(library(gobo("Dots", "M", "1", jpeg(16)) + gobo("Bars")));
    // Works on a copy because archiving can change the entries it is given.
    auto original = read.copy();
    const auto data = KeyedArchiver::archivedData(ArchivableRef(original));
    ASSERT_TRUE(data);
    const auto decoded =
        KeyedUnarchiver::unarchivedObjectOfClass<QVGoboLibrary>(*data, QVGoboLibrary::archiveClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->xmlObject()->xmlString(), original->xmlObject()->xmlString());

    // Nothing, one byte, half, and all but the last byte: a damaged archive gives no library at
    // all, in contrast to cut XML files, which keep the entries that can be read.
    for (qsizetype length : {qsizetype(0), qsizetype(1), data->size() / 2, data->size() - 1})
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVGoboLibrary>(data->left(length),
                                                                             QVGoboLibrary::archiveClasses()))
            << length;
    // The same bytes were decoded above with the full list. Naming the library alone is not
    // enough, since the archive holds entries too, so a new class inside it also has to be added
    // to archiveClasses().
    EXPECT_FALSE(
        KeyedUnarchiver::unarchivedObjectOfClass<QVGoboLibrary>(*data, {QStringLiteral("QVGoboLibrary")}));

    // Keys saved before gobos were understood stored the library as XML text.
    struct Case {
        QString xml;
        bool ok;
        int entries;
    };
    // Empty text is accepted as a library without entries. Text with another root fails the
    // decoding, which is stricter than initWithXMLData() in the reading test, where such a root is
    // passed over.
    for (const Case &c : {Case{QString::fromUtf8(library(gobo("Old", "M", "1"))), true, 1}, Case{"", true, 0},
                          Case{"<color_library>\n</color_library>\n", false, 0}}) {
        KeyedArchiver coder;
        coder.encodeObject(QVariant(c.xml), QVGoboLibrary::XMLTextArchiveKey);
        KeyedUnarchiver reader(*coder.encodedData(), QVGoboLibrary::archiveClasses());
        QVGoboLibrary older;
        EXPECT_EQ(older.initWithCoder(reader), c.ok);
        EXPECT_EQ(older.numberOfEntries(), c.entries);
    }
}

TEST(QVGoboLibraryTest, MergeReplacesOnlyWhenNameMakerAndNumberAgree)
{
    QVGoboLibrary merged;
    merged.addEntriesFromXMLData(
        library(gobo("A", "M", "1") + gobo("B", "M", "1") + gobo("C") + gobo("D", "M")));
    QVGoboLibrary later;
    later.addEntriesFromXMLData(
        library(gobo("A", "M", "1") + gobo("B", "M", "2") + gobo("C") + gobo("D", "M")));
    // A/M/1 agrees in name, maker and number, so the old one is removed and the new one appended
    // at the end. B differs in number and is added. C and D lack a number, so they match nothing,
    // not even their own twins, and appear twice: 4 - 1 + 4 = 7 entries.
    merged.addEntriesFromArray(later.entries());
    EXPECT_EQ(describe(merged), QStringList({"B/M/1", "C/-/-", "D/M/-", "A/M/1", "B/M/2", "C/-/-", "D/M/-"}));
    // The merged library holds the same entry object and not a copy, so a change made through one
    // library shows in the other.
    EXPECT_EQ(merged.entryAtIndex(3), later.entryAtIndex(0));
}

TEST(QVGoboLibraryTest, LookupsAndSearch)
{
    QVGoboLibrary gobos;
    gobos.addEntriesFromXMLData(
        library(gobo("Stars", "M", "500") + gobo("500", "M", "7") + gobo("Leaf", "N", "9")));
    // "500" is the number of the first entry and the name of the second. The lookup by ID gives
    // the first, the lookup by name the second. Both need the whole text, and the ID has to agree
    // in case.
    EXPECT_EQ(gobos.entryForID("500"), gobos.entryAtIndex(0));
    EXPECT_EQ(gobos.entryForID("7"), gobos.entryAtIndex(1));
    EXPECT_EQ(gobos.entryForID("Leaf"), gobos.entryAtIndex(2));
    EXPECT_EQ(gobos.entryForID("leaf"), nullptr);
    EXPECT_EQ(gobos.entryForName("500"), gobos.entryAtIndex(1));
    EXPECT_EQ(gobos.entryForName("Star"), nullptr);

    // Five entries; the ones whose name holds "x" match.
    struct Case {
        QStringList names;
        qint64 start;
        qint64 found;
    };
    // The search begins at the start index itself, runs to the end and then wraps. From 3 the
    // order is 3, 4, 0, 1, 2, so x3 is found before x1, and x1 is found when it is alone. A start
    // of 9, past the end, still searches the list. The upper-case "X" shows that case is ignored.
    for (const Case &c :
         {Case{{"a", "x1", "b", "c", "d"}, 3, 1}, Case{{"a", "x1", "b", "x3", "d"}, 3, 3},
          Case{{"a", "b", "c", "d", "x4"}, 3, 4}, Case{{"x0", "b", "c", "d", "e"}, 0, 0},
          Case{{"a", "b", "c", "d", "x4"}, 0, 4}, Case{{"a", "b", "x2", "d", "e"}, 9, 2},
          Case{{"a", "b", "c", "d", "e"}, 3, NotFound}, Case{{"a", "b", "c", "d", "e"}, 0, NotFound}}) {
        EXPECT_EQ(libraryOf(c.names)->nextIndexOfEntryMatching("X", c.start), c.found)
            << c.names.join(',').toStdString() << " from " << c.start;
    }
}

TEST(QVGoboLibraryTest, EditingAndSorting)
{
    auto gobos = libraryOf({"b", "a"});
    auto c = std::make_shared<QVGoboEntry>();
    c->setName("c");
    gobos->insertEntry(c, -1);
    // The same entry may be in the list twice, which is now c, b, a, c. Removing it takes out both
    // places and leaves b, a, so index 2 is past the end.
    gobos->insertEntry(c, 0);
    EXPECT_EQ(gobos->indexOfEntry(c), 0);
    gobos->removeEntry(c);
    EXPECT_EQ(gobos->indexOfEntry(c), NotFound);
    EXPECT_EQ(gobos->entryAtIndex(2), nullptr);
    EXPECT_EQ(gobos->entryAtIndex(-1), nullptr);

    QVGoboLibrary sorted;
    sorted.addEntriesFromXMLData(
        library(gobo("b", "M", "9") + gobo("a", "M", "10") + gobo("c", "L", "5") + gobo("a", "K", "1")));
    // Sorts by maker and then by number as text, so "10" comes before "9" within M.
    sorted.sortEntriesByMfg();
    EXPECT_EQ(describe(sorted), QStringList({"a/K/1", "c/L/5", "a/M/10", "b/M/9"}));
    sorted.sortEntriesByName();
    // The two entries named "a" come out in the order the maker sort left them in, K before M.
    EXPECT_EQ(describe(sorted), QStringList({"a/K/1", "a/M/10", "b/M/9", "c/L/5"}));
}

TEST(QVGoboLibraryTest, SharedLibraryFromBothTemplatesFoldersInNameOrder)
{
    LibraryFolders folders;
    // Written before a.qvgobos so that the order of creation differs from the order of names. The
    // entry of a.qvgobos still has to come first.
    LibraryFolders::write(folders.resources(), "templates/b.qvgobos",
                          library(gobo("A", "M", "1") + gobo("B")));
    LibraryFolders::write(folders.resources(), "templates/a.qvgobos", library(gobo("First")));
    // With its upper-case extension this file is not picked up, and "Upper" is missing from the
    // result.
    LibraryFolders::write(folders.resources(), "templates/c.QVGOBOS", library(gobo("Upper")));
    LibraryFolders::write(folders.user(), "templates/z.qvgobos",
                          library(gobo("A", "M", "1") + gobo("B", "M", "2") + gobo("B")));
    QVGoboLibrary::initSharedLibraryWithStandardFiles();
    const auto shared = QVGoboLibrary::sharedQVGoboLibrary();
    ASSERT_TRUE(shared);
    // The resource files give First, A/M/1, B. The user file follows: its A/M/1 replaces the
    // earlier one and moves behind B, then come B/M/2 and a second B without a number.
    EXPECT_EQ(describe(*shared), QStringList({"First/-/-", "B/-/-", "A/M/1", "B/M/2", "B/-/-"}));
    EXPECT_EQ(QVGoboLibrary::sharedGoboEntryForName("A"), shared->entryAtIndex(2));
    EXPECT_EQ(QVGoboLibrary::sharedGoboEntryForID("2"), shared->entryAtIndex(3));

    QVGoboLibrary::releaseSharedQVGoboLibrary();
    EXPECT_FALSE(QVGoboLibrary::sharedQVGoboLibrary());
    EXPECT_FALSE(QVGoboLibrary::sharedGoboEntryForID("2"));
    // Runs when there is no shared library, so it has to cope with that; returning is all that is
    // checked.
    QVGoboLibrary::unloadSharedLibraryImageReps();
}

TEST(QVGoboLibraryTest, AnEmptySharedLibraryIsLogged)
{
    LibraryFolders folders;
    // Has to be in place before the library is loaded, since the line is logged during loading.
    LogLines log;
    QVGoboLibrary::initSharedLibraryWithStandardFiles();
    // Finding no entries is not a failure: the shared library exists and is empty, so callers can
    // still use it.
    ASSERT_TRUE(QVGoboLibrary::sharedQVGoboLibrary());
    EXPECT_EQ(QVGoboLibrary::sharedQVGoboLibrary()->numberOfEntries(), 0);
    EXPECT_TRUE(log.lines.contains("Template library has no entries"));
}

TEST(QVGoboLibraryTest, ImportWritesImagesAndTheLibraryToTheUserFolder)
{
    LibraryFolders folders;
    QVGoboLibrary imported;
    // A and B share number 11, C has an empty number and D no image. That leads to 11, 11-2 and
    // the fallback name gobo, and D gets no reference. The subfolder "my" comes from the library's
    // file name without its extension.
    imported.addEntriesFromXMLData(library(gobo("A", "M", "11", jpeg(8)) + gobo("B", "M", "11", jpeg(8)) +
                                           gobo("C", "M", "", jpeg(8)) + gobo("D")));
    ASSERT_TRUE(QVGoboLibrary::importGoboLibraryToUserLibrary(imported, "my.qvgobos"));
    QStringList files;
    // Read from the library passed in: the import changes its entries, whose images are now files.
    for (const auto &entry : imported.entries())
        files << entry->property("gfile").value_or("-");
    EXPECT_EQ(files, QStringList({"my/11.jpg", "my/11-2.jpg", "my/gobo.jpg", "-"}));
    const QString images = folders.user() + "/templates/images/my";
    // The listing is sorted by name, and "-" comes before "." in the character table, so 11-2.jpg
    // is listed ahead of 11.jpg.
    EXPECT_EQ(QDir(images).entryList(QDir::Files), QStringList({"11-2.jpg", "11.jpg", "gobo.jpg"}));

    QVGoboLibrary written;
    written.initWithFile(folders.user() + "/templates/my.qvgobos");
    ASSERT_EQ(written.numberOfEntries(), 4);
    EXPECT_EQ(written.entryAtIndex(0)->property("gfile"), "my/11.jpg");
    // Follows the stored reference to the picture, which shows that the names in the library file
    // and the files in the images folder fit together.
    EXPECT_EQ(written.entryAtIndex(0)->imageRep().size(), QSize(8, 8));
    EXPECT_FALSE(written.entryAtIndex(3)->hasFile());
}

TEST(QVGoboLibraryTest, ImportWritesNothingWithoutAnImagesFolder)
{
    LibraryFolders folders;
    // A file where the templates folder belongs.
    LibraryFolders::write(folders.user(), "templates", "in the way");
    struct Case {
        QString fileName;
    };
    // The second name has a path in it and the third nothing before the extension. Both have to
    // end the same way as the ordinary name.
    for (const Case &c : {Case{"my.qvgobos"}, Case{"../my.qvgobos"}, Case{".qvgobos"}}) {
        LogLines log;
        QVGoboLibrary imported;
        imported.addEntriesFromXMLData(library(gobo("A", "M", "1", jpeg(8))));
        EXPECT_FALSE(QVGoboLibrary::importGoboLibraryToUserLibrary(imported, c.fileName))
            << c.fileName.toStdString();
        // Exactly one line: the import stops at the folder and does not go on to report each image
        // or the library file.
        EXPECT_EQ(log.lines, QStringList({"Could not create image file directory"}));
        EXPECT_FALSE(imported.entryAtIndex(0)->hasFile());
        // The image must still be in the entry after a failed import, as there is no other copy of
        // it.
        EXPECT_TRUE(imported.entryAtIndex(0)->hasBitmap());
    }
    // The blocking file is the single item left, so no part of the library was written beside it.
    EXPECT_EQ(QDir(folders.user()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"templates"}));
}

TEST(QVGoboLibraryTest, ShippedGobosAllHaveTheirImages)
{
    const LibraryFolders userOnly(false);
    QVGoboLibrary::initSharedLibraryWithStandardFiles();
    const auto shipped = QVGoboLibrary::sharedQVGoboLibrary();
    ASSERT_TRUE(shipped);
    // A lower bound and not an exact count, so adding gobos does not break the test.
    EXPECT_GE(shipped->numberOfEntries(), 8);
    qint64 own = 0;
    for (const auto &entry : shipped->entries()) {
        // Counts the entries without a file reference. As each entry must give an image, these
        // have to carry their own, and at least one such entry is expected.
        own += entry->hasFile() ? 0 : 1;
        EXPECT_FALSE(entry->imageRep().isNull()) << entry->name().toStdString();
    }
    EXPECT_GE(own, 1);
}
