// A key answers colour names from its own list first and from the shared library second, and
// keeps its colours through its XML, archive and copy forms.
#include "KeyTestSupport.h"

#include "libraries/QVColorLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// Both tests build keys from small XML texts and look at how the key treats its colours. One sets
// a shared library read from a temporary folder against the key's own list; the other passes one
// key through its XML, archive and copy forms and compares the XML written from each. color()
// supplies full entries to both. The shared library is process-wide state, so it must be installed
// before the lookups that rely on it and is released before the test ends.
QString color(const QString &name, const QString &fcolor, const QString &spectrum = QString())
{
    // %1 occurs twice, so one name fills both elements: "L201" gets the full name "L201 full".
    return QStringLiteral("<color><cname>%1</cname><full_cname>%1 full</full_cname><fcolor>%2</fcolor>"
                          "<trans>50</trans><spectrum>%3</spectrum></color>")
        .arg(name, fcolor, spectrum);
}
} // namespace

TEST(QVKeyColorsTest, OwnColoursComeBeforeTheSharedLibrary)
{
    ensureSharedFieldDatabase();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && QDir().mkpath(dir.filePath("colors")));
    QFile file(dir.filePath("colors/shared.qvcolors"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // R02 is blue here and red in the key, so the colour returned tells which list answered. L201
    // exists only here.
    file.write(parseXML("<color_library>" + color("R02", "0,0,1") + color("L201", "0,1,0") +
                        "<color><cname>Bare</cname></color></color_library>")
                   ->xmlString()
                   .toUtf8());
    // Closing flushes the buffered text, which the library then reads back from disk.
    file.close();
    QVColorLibrary::initSharedLibraryWithStandardFiles({dir.path()});

    const auto key = QVKey::keyWithXMLObject(
        *parseXML("<key><colors><color_library>" + color("R02", "1,0,0", QString("<t>75</t>").repeated(10)) +
                  "<color><cname>Bare</cname><red>65535</red></color></color_library></colors></key>"));
    EXPECT_EQ(key->colorForColorName("R02"), Color(1, 0, 0));
    EXPECT_EQ(key->colorForColorName("L201"), Color(0, 1, 0));
    EXPECT_EQ(key->colorForColorName("2+L201"), Color(0, 1, 0));
    EXPECT_FALSE(key->colorForColorName("G99"));
    EXPECT_EQ(key->fullNameForColorName("L201"), "L201 full");
    EXPECT_FALSE(key->fullNameForColorName("G99"));
    EXPECT_EQ(key->transmissionColorForName("R02"), Color(1, 1, 1));
    // L201 is found in the library but its spectrum has no samples, while G99 has no entry; both
    // give an empty result.
    EXPECT_FALSE(key->transmissionColorForName("L201"));
    EXPECT_FALSE(key->transmissionColorForName("G99"));
    // The own entry answers its transmission even when it has none (0).
    EXPECT_EQ(key->transmissionForColorName("Bare"), 0.0f);
    EXPECT_EQ(key->transmissionForColorName("L201"), 50.0f);
    // A name found in neither list counts as fully transmitting, 100, unlike the own entry without
    // a value, which answers 0.
    EXPECT_EQ(key->transmissionForColorName("G99"), 100.0f);

    QVColorLibrary::releaseSharedQVColorLibrary();
    EXPECT_FALSE(key->colorForColorName("L201"));
    EXPECT_EQ(key->transmissionForColorName("G99"), 100.0f);
}

TEST(QVKeyColorsTest, ColoursSurviveEveryFormOfTheKey)
{
    ensureSharedFieldDatabase();
    FakeDocument document;
    const auto key = QVKey::keyWithXMLObject(
        *parseXML("<key><colors><color_library>" + color("R02", "1,0.5,0") +
                  "<color><cname>Old</cname><red>65535</red></color></color_library></colors>"
                  "<fav_colors><c>R02 | R02 full</c></fav_colors></key>"));
    key->setOwner(&document);
    ASSERT_EQ(key->colors()->count(), 2);
    const QString written = key->xmlObjectIncludingDatabase(false, true)->xmlString();
    // "Old" is given by its red part alone: 65535 becomes 1.0, the missing green and blue become 0
    // and the fourth part 1. Writing uses the fcolor form even for such an entry.
    EXPECT_TRUE(written.contains("<fcolor>1.000000 , 0.000000 , 0.000000 , 1.000000</fcolor>"));
    EXPECT_FALSE(written.contains("<red>"));

    const auto reread = QVKey::keyWithXMLObject(*parseXML(written));
    reread->setOwner(&document);
    EXPECT_EQ(reread->xmlObjectIncludingDatabase(false, true)->xmlString(), written);

    const auto data = KeyedArchiver::archivedData(ArchivableRef(key));
    ASSERT_TRUE(data);
    const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVKey>(*data, QVKey::archiveClassNames());
    ASSERT_TRUE(decoded);
    decoded->setOwner(&document);
    EXPECT_EQ(decoded->xmlObjectIncludingDatabase(false, true)->xmlString(), written);

    const auto copy = key->copy();
    copy->setOwner(&document);
    EXPECT_EQ(copy->xmlObjectIncludingDatabase(false, true)->xmlString(), written);
    // The copy is deep: equal XML, but separate colour entries, so a change to one key's entry
    // doesn't reach the other.
    EXPECT_NE(copy->colors()->entryAtIndex(0), key->colors()->entryAtIndex(0));
}
