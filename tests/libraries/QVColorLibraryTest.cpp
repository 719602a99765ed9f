// A colour library reads both file roots, merges files so that a later definition of a name
// wins and moves to the end, turns an instrument's "color" text into a colour, survives damaged
// files and archives with fewer or no entries, and round-trips both of its file forms.
#include "ColorTestSupport.h"

#include "foundation/ZQSystemLog.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace
{
QStringList names(const QVColorLibrary &library)
{
    return namesOf(library.entries());
}

// Full names tell apart several definitions that share one name, which the plain names cannot.
QStringList fullNames(const QVColorLibrary &library)
{
    QStringList result;
    for (const auto &entry : library.entries())
        result << entry->fullName();
    return result;
}
} // namespace

TEST(QVColorLibraryTest, OlderRootLoadsTheSameEntries)
{
    // Both elements sit in one string, so the older form differs from the current one only in the
    // root wrapped around it.
    const QString colors = colorXML("R02", "Pale Amber") + colorXML("L201", "CT Blue");
    const auto current = libraryFromXML(libraryXML({colors}));
    const auto older =
        libraryFromXML("<pellomar_libraries>" + libraryXML({colors}) + "</pellomar_libraries>");
    EXPECT_EQ(names(*older), QStringList({"R02", "L201"}));
    // Comparing the written text covers each stored detail, and shows that the writer uses one
    // form whichever root was read.
    EXPECT_EQ(older->xmlObject()->xmlString(), current->xmlObject()->xmlString());

    // Another root, or none, adds nothing.
    for (const char *other : {"<gobo_library><color><cname>x</cname></color></gobo_library>", "", "<color/>"})
        EXPECT_EQ(libraryFromXML(other)->count(), 0) << other;
}

TEST(QVColorLibraryTest, ReadingConsumesTheDirectColorElementsAndKeepsRepeats)
{
    // Reading takes the colour elements out of the caller's tree, so a second read of the same
    // tree would find none. Other children stay behind.
    const auto root = parseXML(libraryXML({colorXML("A"), "<note/>", colorXML("B"), colorXML("A")}));
    QVColorLibrary library;
    library.addEntriesFromXMLObject(*root);
    // Plain reading does not merge: both entries named A are kept, in file order.
    EXPECT_EQ(names(library), QStringList({"A", "B", "A"}));
    ASSERT_EQ(root->numberOfChildren(), 1u);
    EXPECT_EQ(root->childAtIndex(0)->ident(), "note");
}

TEST(QVColorLibraryTest, MergeReplacesTheFirstOfEachNameAndAppends)
{
    QVColorLibrary library;
    library.addEntriesFromXMLObject(*parseXML(libraryXML(
        {colorXML("A", "old A"), colorXML("B", "B"), colorXML("A", "second A"), colorXML("C", "C")})));
    const auto added =
        libraryFromXML(libraryXML({colorXML("A", "new A"), colorXML("D", "D"), colorXML("A", "newer A")}));
    // The list starts as old A, B, second A, C. "new A" removes "old A" and is appended, D is only
    // appended, and "newer A" then removes "second A", which is the first A left.
    library.addEntriesFromArray(added->entries());
    // Each given entry removes the first entry of its name at that moment.
    EXPECT_EQ(fullNames(library), QStringList({"B", "C", "new A", "D", "newer A"}));
    // The merge shares the entry objects with the source library instead of copying them, so a
    // change made through one library shows in the other.
    EXPECT_EQ(library.entryAtIndex(4), added->entryAtIndex(2));
    // Where a name is still repeated, a lookup gives the first entry, not the latest.
    EXPECT_EQ(library.entryForName("A")->fullName(), "new A");
}

TEST(QVColorLibraryTest, ListOperations)
{
    const auto library = libraryFromXML(libraryXML({colorXML("A"), colorXML("B")}));
    const auto a = library->entryAtIndex(0);
    // An index of -1 appends, and the same entry may be listed twice. The insertion at 1 then
    // moves B and the second A back, and a null entry is ignored.
    library->insertEntry(a, -1);
    library->insertEntry(QVColorEntry::colorEntry(), 1);
    library->insertEntry(nullptr, 0);
    EXPECT_EQ(names(*library), QStringList({"A", "????", "B", "A"}));
    // Removing an entry takes out each place where it is listed, here the first and the last.
    library->removeEntry(a);
    EXPECT_EQ(names(*library), QStringList({"????", "B"}));
    EXPECT_EQ(library->indexOfEntry(a), QVColorLibrary::NotFound);
    EXPECT_FALSE(library->entryAtIndex(2));
    EXPECT_FALSE(library->entryAtIndex(-1));

    // Renaming an entry is seen by the next lookup.
    const auto b = library->entryForName("B");
    // Stops the test before a null entry would be dereferenced.
    ASSERT_TRUE(b);
    // The name is changed on the entry itself, without telling the library, so lookups must go by
    // current names and not by an index built earlier.
    b->setName("R80");
    EXPECT_FALSE(library->entryForName("B"));
    EXPECT_EQ(library->entryForName("R80"), b);
}

TEST(QVColorLibraryTest, SortsAreStable)
{
    const auto library =
        libraryFromXML(libraryXML({colorXML("R14", "b", "0,0,1"), colorXML("R2", "c", "0,1,0"),
                                   colorXML("R02", "a", "1,0,0"), colorXML("L1", "d", "1,1,1")}));
    library->sortEntriesByName();
    // Numbers inside names compare by value: 2 comes before 14, and R2 and R02 are equal, so they
    // keep the order they had.
    EXPECT_EQ(names(*library), QStringList({"L1", "R2", "R02", "R14"}));
    library->sortEntriesByFullName();
    EXPECT_EQ(names(*library), QStringList({"R02", "R14", "R2", "L1"}));
    library->sortEntriesByHue();
    // Each sort starts from the order the last one left. White sorts with red at the start of the
    // hue circle, and R02 stays ahead of L1 because it was ahead after the full name sort.
    EXPECT_EQ(names(*library), QStringList({"R02", "L1", "R2", "R14"}));
}

TEST(QVColorLibraryTest, ColorForName)
{
    // The names are chosen to collide with other readings of the text: one looks like a colour
    // string, one like a count and one like half a colour string. The last entry has a name but no
    // colour.
    const auto library = libraryFromXML(libraryXML(
        {colorXML("R02", "", "1,0.5,0"), colorXML("0.5,0.5,0.5", "", "0,0,1"), colorXML("12", "", "0,1,0"),
         colorXML("L201", "", "0,0,1"), colorXML("0.5,1", "", "0,1,1"), colorXML("Clear", "", "")}));
    struct Case {
        const char *text;
        std::optional<Color> color;
    };
    // A single digit from 2 to 9 before the joining character is a count and is skipped, so
    // "9+R02" gives R02. Otherwise the part before it must be a name: "12+R02" finds the entry 12,
    // while "1+R02" and "10+R02" find nothing. "Clear+R02" stops at Clear, which has no colour,
    // and does not go on to R02.
    const Case plusCases[] = {
        {"R02", Color(1, 0.5, 0)},
        {"0.5,0.5,0.5", Color(0.5, 0.5, 0.5, 1)}, // a colour string wins over a name
        {"0.25 , 0.5 , 1 , 0.5", Color(0.25, 0.5, 1, 0.5)},
        {"0.5,1", Color(0, 1, 1)}, // one comma: a name
        {"2+R02", Color(1, 0.5, 0)},
        {"9+R02", Color(1, 0.5, 0)},
        {"R02+L201", Color(1, 0.5, 0)},
        {"12+R02", Color(0, 1, 0)},
        {"1+R02", std::nullopt},
        {"10+R02", std::nullopt},
        {"2+", std::nullopt},
        {"2+nothing", std::nullopt},
        {"+R02", std::nullopt},
        {"Clear", std::nullopt},
        {"Clear+R02", std::nullopt},
        {"r02", std::nullopt},
        {"", std::nullopt},
    };
    // These cases rely on "+" being the joining character in the user defaults at this point.
    for (const Case &c : plusCases)
        EXPECT_EQ(library->colorForName(QString::fromUtf8(c.text)), c.color) << c.text;

    // Without a joining character only whole names and colour strings count.
    UserDefaults::standard().setObject(QString(), QVColorLibrary::MultipleColorCharacterKey);
    // The library was loaded before the setting changed, so the joining text is read at lookup and
    // not when loading.
    EXPECT_FALSE(library->colorForName("2+R02"));
    // The joining text may be longer than one character and have blanks around it.
    UserDefaults::standard().setObject(QStringLiteral(" x "), QVColorLibrary::MultipleColorCharacterKey);
    EXPECT_EQ(library->colorForName("3 x L201"), Color(0, 0, 1));
}

TEST(QVColorLibraryTest, NameLookups)
{
    const auto library = libraryFromXML(libraryXML(
        {"<color><cname>R02</cname><full_cname>Pale</full_cname><trans>42.5</trans>"
         "<spectrum><t>0</t><t>75</t><t>75</t><t>75</t><t>75</t><t>75</t><t>75</t><t>75</t><t>75</t>"
         "</spectrum></color>",
         "<color><cname>Bare</cname></color>",
         "<color><red>65535</red><trans>50</trans><spectrum><t>10</t><t>10</t></spectrum></color>"}));
    // Lookups of a transmission report through this flag whether the name exists, because the
    // returned number alone cannot tell.
    bool found = false;
    // An entry without a name is listed but found by no name, the empty one included.
    EXPECT_EQ(library->count(), 3);
    EXPECT_FALSE(library->entryForName(""));
    EXPECT_FALSE(library->colorForName(""));
    EXPECT_FALSE(library->transmissionColorForName(""));
    EXPECT_FALSE(library->fullNameForName(""));
    EXPECT_EQ(library->transmissionForName("", &found), 100);
    EXPECT_FALSE(found);
    EXPECT_EQ(library->transmissionForName("R02", &found), 42.5);
    EXPECT_TRUE(found);
    // A known entry without a transmission gives 0, while an unknown name gives 100. Callers that
    // treat the two alike would turn a missing value into a blocked or a clear filter.
    EXPECT_EQ(library->transmissionForName("Bare", &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(library->transmissionForName("unknown", &found), 100);
    EXPECT_FALSE(found);
    EXPECT_EQ(library->fullNameForName("R02"), "Pale");
    // An entry without a full name gives an empty text, and an unknown name gives no text at all.
    EXPECT_EQ(library->fullNameForName("Bare"), "");
    EXPECT_FALSE(library->fullNameForName("unknown"));
    // Samples of 75 already give a full channel, and the single 0 at the start of the spectrum
    // does not darken the result.
    EXPECT_EQ(library->transmissionColorForName("R02"), Color(1, 1, 1));
    EXPECT_FALSE(library->transmissionColorForName("Bare"));
    EXPECT_FALSE(library->transmissionColorForName("unknown"));
}

class ColorFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The sink captures this fixture, so it must not stay installed once the fixture is
        // destroyed.
        previousSink = zqSetSystemLogSink([this](const QString &line) { logged << line; });
    }
    // Puts the earlier sink back while the fixture that the current one points to still exists.
    void TearDown() override { zqSetSystemLogSink(previousSink); }

    QString folder(const QString &name) const { return dir.filePath(name); }
    // Writes one file into the "colors" subfolder of a named folder, making the folders as needed,
    // so that each test can build several library locations below one temporary folder.
    void write(const QString &folderName, const QString &file, const QString &text)
    {
        ASSERT_TRUE(QDir().mkpath(folder(folderName) + "/colors"));
        ASSERT_TRUE(writeFile(folder(folderName) + "/colors/" + file, fileText(text).toUtf8()));
    }

    QTemporaryDir dir;
    QStringList logged;
    ZQSystemLogSink previousSink;
};

TEST_F(ColorFoldersTest, LaterFilesAndTheUserFolderWin)
{
    // Files are merged in order of their names, not of their writing: a gives R02 and L201 (a2),
    // then b replaces R02 and adds R80, and last the user folder replaces R80. Each replaced name
    // moves to the end, which gives L201, R02, R80.
    write("res", "b.qvcolors", libraryXML({colorXML("R02", "b"), colorXML("R80", "b")}));
    write("res", "a.qvcolors",
          libraryXML({colorXML("R02", "a"), colorXML("L201", "a"), colorXML("L201", "a2")}));
    // The file suffix must match in case and stand at the very end, so neither this file nor the
    // backup below is read.
    write("res", "c.QVCOLORS", libraryXML({colorXML("X", "ignored")}));
    write("res", "d.qvcolors.bak", libraryXML({colorXML("X", "ignored")}));
    // A file cut off in the middle of an entry adds nothing and does not stop the other files from
    // loading.
    write("res", "e.qvcolors", "<color_library><color><cname>Half");
    write("user", "mine.qvcolors", libraryXML({colorXML("R80", "user")}));
    // A folder with a matching name must not be taken for a file.
    ASSERT_TRUE(QDir().mkpath(folder("res") + "/colors/sub.qvcolors"));

    // A missing folder and a null path are passed over, and the order of the list decides which
    // folder wins.
    QVColorLibrary::initSharedLibraryWithStandardFiles(
        {folder("res"), folder("none"), QString(), folder("user")});
    const auto shared = QVColorLibrary::sharedQVColorLibrary();
    ASSERT_TRUE(shared);
    EXPECT_EQ(names(*shared), QStringList({"L201", "R02", "R80"}));
    EXPECT_EQ(fullNames(*shared), QStringList({"a2", "b", "user"}));
    EXPECT_FALSE(logged.contains("Could not load standard color library files\n"));

    EXPECT_EQ(QVColorLibrary::sharedColorForName("R80"), Color(1, 0, 0));
    EXPECT_EQ(QVColorLibrary::sharedFullNameForName("R80"), "user");
    // The entry exists but states no transmission, hence 0 and not the 100 of an unknown name.
    EXPECT_EQ(QVColorLibrary::sharedTransmissionForName("R80"), 0);
    EXPECT_EQ(QVColorLibrary::sharedTransmissionForName("unknown"), 100);

    // Creating it again rebuilds it from the folders: the reload of the libraries.
    write("user", "more.qvcolors", libraryXML({colorXML("Z1", "more")}));
    QVColorLibrary::initSharedLibraryWithStandardFiles({folder("res"), folder("user")});
    EXPECT_EQ(names(*QVColorLibrary::sharedQVColorLibrary()), QStringList({"L201", "R02", "R80", "Z1"}));
    // Rebuilding makes a new library object. The pointer taken earlier keeps the old one alive and
    // unchanged, so code that must see a reload has to ask for the shared library again.
    EXPECT_EQ(shared->count(), 3);
}

TEST_F(ColorFoldersTest, NoColoursAnywhereLeavesAnEmptyLibraryAndSaysSo)
{
    // Before a shared library exists, the static lookups answer as for an unknown name and do not
    // fail.
    EXPECT_FALSE(QVColorLibrary::sharedQVColorLibrary());
    EXPECT_FALSE(QVColorLibrary::sharedColorForName("R02"));
    EXPECT_EQ(QVColorLibrary::sharedTransmissionForName("R02"), 100);
    EXPECT_FALSE(QVColorLibrary::sharedFullNameForName("R02"));
    EXPECT_FALSE(QVColorLibrary::sharedTransmissionColorForName("R02"));

    ASSERT_TRUE(QDir().mkpath(folder("empty/colors")));
    QVColorLibrary::initSharedLibraryWithStandardFiles({folder("none"), folder("empty")});
    // After loading there is a library even if no entry was found, so a null pointer means that it
    // was not created, not that it is empty.
    ASSERT_TRUE(QVColorLibrary::sharedQVColorLibrary());
    EXPECT_EQ(QVColorLibrary::sharedQVColorLibrary()->count(), 0);
    // One message covers the whole load, not one for each folder that had nothing.
    EXPECT_EQ(logged, QStringList{"Could not load standard color library files\n"});

    QVColorLibrary::releaseSharedQVColorLibrary();
    EXPECT_FALSE(QVColorLibrary::sharedQVColorLibrary());
}

TEST(QVColorLibraryTest, FileFormRoundTripsByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The entries cover what is easily lost in writing: characters that need escaping, fractions,
    // a colour with alpha, and an entry with a name and nothing else.
    const auto library = libraryFromXML(libraryXML(
        {"<color><cname>R&amp;D</cname><red>65535</red><green>0</green><trans>12.75</trans>"
         "<spectrum><t>1</t><t>0.1</t></spectrum></color>",
         "<color><cname>Bare</cname></color>", colorXML("L201", "CT \"Blue\"", "0.1,0.2,0.3,0.4")}));
    const QString first = dir.filePath("first.qvcolors");
    const QString second = dir.filePath("second.qvcolors");
    // The first file is already in the writer's form, so the second must equal it byte for byte.
    // The XML given above need not have that form.
    ASSERT_TRUE(library->xmlObject()->writeToFile(first, std::nullopt));
    QVColorLibrary reread;
    reread.initWithFile(first);
    ASSERT_EQ(reread.count(), 3);
    ASSERT_TRUE(reread.xmlObject()->writeToFile(second, std::nullopt));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // A copy is made of new entries.
    const auto copy = library->copy();
    // Equal text but different entry objects: changing an entry of the copy leaves the original as
    // it was, unlike after a merge from an array.
    EXPECT_EQ(copy->xmlObject()->xmlString(), library->xmlObject()->xmlString());
    EXPECT_NE(copy->entryAtIndex(0), library->entryAtIndex(0));
}

TEST(QVColorLibraryTest, ArchiveRoundTripsAndReadsTheEarlierXMLForm)
{
    // L201 has no colour, so the archive must carry a missing value as missing.
    const auto library = libraryFromXML(libraryXML({colorXML("R02", "Pale"), colorXML("L201", "Blue", "")}));
    const auto data = KeyedArchiver::archivedData(ArchivableRef(library));
    ASSERT_TRUE(data);
    const auto decoded =
        KeyedUnarchiver::unarchivedObjectOfClass<QVColorLibrary>(*data, QVColorLibrary::archiveClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->xmlObject()->xmlString(), library->xmlObject()->xmlString());

    // Plots saved while colours were carried as XML text.
    const auto earlier = archivedStandIn("QVColorLibrary", {{"xml", library->xmlObject()->xmlString()}});
    ASSERT_TRUE(earlier);
    const auto fromXML =
        KeyedUnarchiver::unarchivedObjectOfClass<QVColorLibrary>(*earlier, QVColorLibrary::archiveClasses());
    ASSERT_TRUE(fromXML);
    EXPECT_EQ(fromXML->xmlObject()->xmlString(), library->xmlObject()->xmlString());
    // A null text gives an empty library, while text that is present but cannot be read makes
    // decoding fail.
    const auto emptyXML = archivedStandIn("QVColorLibrary", {{"xml", QString()}});
    const auto empty =
        KeyedUnarchiver::unarchivedObjectOfClass<QVColorLibrary>(*emptyXML, QVColorLibrary::archiveClasses());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
}

TEST(QVColorLibraryTest, DamagedArchivesFailCleanly)
{
    const auto library = libraryFromXML(libraryXML({colorXML("R02", "Pale"), colorXML("L201", "Blue")}));
    const auto data = KeyedArchiver::archivedData(ArchivableRef(library));
    ASSERT_TRUE(data);
    const QSet<QString> allowed = QVColorLibrary::archiveClasses();
    // Tries the archive cut at each length short of the whole. A cut may fail or still decode, but
    // never to more than the two entries that were stored.
    for (qsizetype length = 0; length < data->size(); ++length) {
        const auto cut =
            KeyedUnarchiver::unarchivedObjectOfClass<QVColorLibrary>(data->left(length), allowed);
        EXPECT_TRUE(!cut || cut->count() <= 2) << length;
    }
    // Entries may only be colour filters; the library class alone may not make entries.
    const auto foreign =
        archivedStandIn("QVColorLibrary", {{"entries", QVariantList{QStringLiteral("R02")}}});
    const auto broken = archivedStandIn("QVColorLibrary", {{"xml", QStringLiteral("<color_library><col")}});
    const auto wrongRoot = archivedStandIn("QVColorLibrary", {{"xml", QStringLiteral("<key></key>")}});
    // Here another root is an error with a message, while reading the same kind of text as a file
    // only gives no entries.
    for (const auto &bytes : {foreign, broken, wrongRoot}) {
        ASSERT_TRUE(bytes);
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<QVColorLibrary>(*bytes, allowed, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The archive itself is whole. It fails because the allowed set names only the library and not
    // the class of its entries.
    EXPECT_FALSE(
        KeyedUnarchiver::unarchivedObjectOfClass<QVColorLibrary>(*data, {QStringLiteral("QVColorLibrary")}));
}

TEST(QVColorLibraryTest, DamagedFilesGiveFewerEntries)
{
    const QByteArray whole =
        fileText(libraryXML({colorXML("R02", "Pale"), colorXML("L201", "Blue")})).toUtf8();
    // The last round uses the whole text, so the bound is checked for an undamaged file too.
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        QVColorLibrary library;
        library.initWithXMLData(whole.left(length));
        // No entry is made up from half an element.
        EXPECT_LE(library.count(), whole.left(length).count("</color>")) << length;
    }
    // Among these are a closing tag that does not match, long runs without structure, and 2000
    // nested elements that are never closed, which would strain a reader that recurses without a
    // limit.
    const QByteArray malformed[] = {
        "\xff\xfe\x00<", "<color_library><color><cname>a</cname></colour></color_library>",
        QByteArray(10000, '<'), "<color_library>" + QByteArray(5000, 'x') + "</color_library>",
        QByteArray("<color_library>").repeated(2000)};
    for (const QByteArray &bytes : malformed)
        EXPECT_EQ(QVColorLibrary::libraryWithXMLData(bytes)->count(), 0);

    // Many entries and an oversized spectrum are read whole.
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many << colorXML(QString::number(i));
    EXPECT_EQ(libraryFromXML(libraryXML(many))->count(), 5000);
    const auto spectrum =
        entryFromXML("<color><spectrum>" + QString("<t>50</t>").repeated(100000) + "</spectrum></color>");
    EXPECT_EQ(spectrum->transmissionValues().size(), 100000);
    // With 75 counting as a full channel, samples of 50 give 50 / 75 = 2/3 in each channel,
    // however many samples there are.
    EXPECT_EQ(spectrum->colorWithTransmissionValues(), Color(2.0 / 3, 2.0 / 3, 2.0 / 3));
}

TEST(QVColorLibraryTest, ShippedLibraryIsCompleteAndInTheWritersForm)
{
    QVColorLibrary::initSharedLibraryWithStandardFiles({Paths::resourcesFolder()});
    const auto shared = QVColorLibrary::sharedQVColorLibrary();
    // Stops here if loading failed badly, since the checks in the loop would pass on an empty
    // list.
    ASSERT_GE(shared->count(), 50);
    QSet<QString> seen;
    for (const auto &entry : shared->entries()) {
        EXPECT_FALSE(seen.contains(entry->name())) << entry->name().toStdString();
        seen.insert(entry->name());
        EXPECT_EQ(entry->transmissionValues().size(), QVColorEntry::SpectrumSamples);
        // Comparing the written strings ignores differences smaller than the writer's precision.
        EXPECT_TRUE(entry->transmission());
        // The screen colour is the one the spectrum gives, as written.
        EXPECT_EQ(QVColorEntry::stringWithColor(entry->color()),
                  QVColorEntry::stringWithColor(entry->colorWithTransmissionValues()))
            << entry->name().toStdString();
    }
    QFile file(Paths::resourcesFolder() + "/colors/Zephlot.qvcolors");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The shared library must come from this one file alone: entries from another file in the
    // folder would change the output. A name repeated in the file would also show, because loading
    // merges repeats away.
    EXPECT_EQ(shared->xmlObject()->nsdataWithDocType(std::nullopt), file.readAll());
}
