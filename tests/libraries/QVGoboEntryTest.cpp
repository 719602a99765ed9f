// A gobo entry: properties read from <p> pairs and written back (unknown keys too); the image
// either its own, kept as the bytes it was read as, or the file "gfile" names inside an images
// folder and nowhere else; archives carry the image itself; the row view, matching, ordering,
// shadow test and built-in patterns.
#include "common/LibraryFolders.h"

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVGoboEntry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace
{
// The ellipse fills the middle half of the canvas and leaves the edges white, so tests know a dark
// spot and a light one. For 10 x 12 it lies in x 2.5 to 7.5 and y 3 to 9: pixel 5, 6 is black, the
// corners are white. Painting is done in RGB32 and the wanted format is applied last.
QImage drawing(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(width / 4.0, height / 4.0, width / 2.0, height / 2.0));
    painter.end();
    return image.convertToFormat(format);
}

// A failed write is reported but does not stop the test; the caller then gets whatever bytes
// reached the buffer.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return data;
}

// Both texts go in as raw XML. A null bitmap leaves the element out, while an empty but non-null
// one writes an empty <bitmap>, which the "empty" case of the bad image test depends on. Callers
// dereference the result at once, so the properties have to be well formed.
ZQXMLObjectPtr gobo(const QString &properties, const QString &bitmap = QString())
{
    QString text = QStringLiteral("<gobo>\n<info>\n") + properties + QStringLiteral("</info>\n");
    if (!bitmap.isNull())
        text += QStringLiteral("<bitmap>") + bitmap + QStringLiteral("</bitmap>\n");
    const auto root = ZQXMLObject::rootWithString(text + QStringLiteral("</gobo>\n"));
    EXPECT_TRUE(root);
    return root;
}

// The texts are not escaped, so keys and values must not hold characters such as < or &. Passing
// both to one arg() call keeps a "%2" inside a key from being replaced.
QString p(const QString &key, const QString &value)
{
    return QStringLiteral("<p>\n<k>%1</k>\n<v>%2</v>\n</p>\n").arg(key, value);
}

// Goes through the XML text and not just the tree, so writing and parsing are both covered. The
// result is null when the text does not parse.
QVGoboEntryPtr reread(const QVGoboEntry &entry)
{
    const auto root = ZQXMLObject::rootWithString(entry.xmlObject()->xmlString());
    return root ? QVGoboEntry::goboEntryWithXMLObject(*root) : nullptr;
}

// Takes the shared pointer and not a copy, because archiving can change the entry itself: one
// whose image file exists has lost its "gfile" afterwards.
QVGoboEntryPtr unarchived(const QVGoboEntryPtr &entry)
{
    const auto data = KeyedArchiver::archivedData(ArchivableRef(entry));
    EXPECT_TRUE(data);
    return data
               ? KeyedUnarchiver::unarchivedObjectOfClass<QVGoboEntry>(*data, QVGoboLibrary::archiveClasses())
               : nullptr;
}

// An empty result stands for a missing <bitmap>, one without text and one that is not Base64
// alike. Comparing with real JPEG bytes tells these apart from success.
QByteArray bitmapBytes(const ZQXMLObject &gobo)
{
    const auto bitmap = gobo.oneForQuery(QStringLiteral("<gobo><bitmap>"));
    return bitmap ? ZQBase64Codec::decodeStringFromBase64(bitmap->data().value_or(QString()))
                        .value_or(QByteArray())
                  : QByteArray();
}
} // namespace

TEST(QVGoboEntryTest, PropertiesReadFromPairs)
{
    struct Case {
        const char *what;
        QString info;
        QMap<QString, QString> expected;
    };
    // Half pairs: a <k> without <v> must not create an empty property, unlike the case with
    // <v></v>, where the key exists and its value is the empty text.
    const QString keyOnly = QStringLiteral("<p>\n<k>gdesc</k>\n</p>\n");
    const QString valueOnly = QStringLiteral("<p>\n<v>lost</v>\n</p>\n");
    for (const Case &c : {
             Case{"key without value adds nothing", p("gname", "Leaf") + keyOnly, {{"gname", "Leaf"}}},
             Case{"value without key adds nothing", valueOnly, {}},
             Case{"empty value is the empty text",
                  QStringLiteral("<p>\n<k>gdesc</k>\n<v></v>\n</p>\n"),
                  {{"gdesc", ""}}},
             Case{"later pair wins", p("gname", "A") + p("gname", "B"), {{"gname", "B"}}},
             Case{"unknown keys are kept", p("zz_note", "x"), {{"zz_note", "x"}}},
         }) {
        const auto entry = QVGoboEntry::goboEntryWithXMLObject(*gobo(c.info));
        EXPECT_EQ(entry->properties(), c.expected) << c.what;
    }
}

TEST(QVGoboEntryTest, WritesKnownKeysInRowOrderThenOthersAndRereadsTheSameBytes)
{
    // The input order is zz_note, gsku, gname, ghave. Written back, the known keys come in the
    // order of the rows (name, number, have) and the unknown one follows, wherever it stood in the
    // input.
    const auto entry = QVGoboEntry::goboEntryWithXMLObject(
        *gobo(p("zz_note", "kept") + p("gsku", "77") + p("gname", "Leaf") + p("ghave", "")));
    const auto xml = entry->xmlObject();
    QStringList keys;
    // The "?" makes a <k> without text show up as a wrong key in the comparison below.
    for (const auto &k : xml->allForQuery("<gobo><info><p><k>"))
        keys << k->data().value_or("?");
    EXPECT_EQ(keys, QStringList({"gname", "gsku", "ghave", "zz_note"}));
    EXPECT_FALSE(xml->oneForQuery("<gobo><bitmap>"));
    const auto again = reread(*entry);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->properties(), entry->properties());
    // Stricter than comparing properties: equal text also means that the order of the pairs is
    // stable from one save to the next.
    EXPECT_EQ(again->xmlObject()->xmlString(), xml->xmlString());
}

TEST(QVGoboEntryTest, NewEntriesAndTheRowView)
{
    // The two ways to make an entry differ. The plain constructor sets an empty name alone, while
    // goboEntry() sets six fields to empty text so that each gets a row to edit.
    const QVGoboEntry plain;
    EXPECT_EQ(plain.properties(), (QMap<QString, QString>{{"gname", ""}}));

    const auto blank = QVGoboEntry::goboEntry();
    EXPECT_EQ(blank->properties().keys(), QStringList({"gdesc", "ghave", "gmfg", "gname", "gsku", "gtype"}));
    QStringList labels;
    // Six fields fill rows 0 to 5; row 6 is past the end and must give an empty label. The keys
    // above come sorted by the map, the labels here in the order of display.
    for (int row = 0; row < 7; ++row)
        labels << blank->humanKeyForRow(row);
    EXPECT_EQ(labels, QStringList({"Name:", "Description:", "Category:", "Mfg:", "#:", "Have:", ""}));
    EXPECT_FALSE(blank->hasBitmap());

    auto two = std::make_shared<QVGoboEntry>();
    // Rows count just the known keys the entry has. With no description, category or maker, "gsku"
    // moves up to row 1, and "odd" gets no row although the property is kept.
    two->setProperties({{"gsku", "9"}, {"gname", "Bars"}, {"odd", "o"}});
    EXPECT_EQ(two->keyForRow(0), "gname");
    EXPECT_EQ(two->keyForRow(1), "gsku");
    EXPECT_EQ(two->propertyValueForRow(1), "9");
    EXPECT_EQ(two->keyForRow(2), std::nullopt);
    EXPECT_EQ(two->humanKeyForRow(2), "");
    EXPECT_EQ(two->propertyValueForRow(2), std::nullopt);
    EXPECT_EQ(two->keyForRow(-1), std::nullopt);
    // The label lookup is static and does not depend on an entry. An unknown key gives an empty
    // label and not the key itself.
    EXPECT_EQ(QVGoboEntry::humanKeyForGoboPropertyKey("gfile"), "Image:");
    EXPECT_EQ(QVGoboEntry::humanKeyForGoboPropertyKey("odd"), "");

    // Adding a field creates it with empty text when it is absent and leaves an existing value
    // alone: "ghave" becomes "", "gsku" stays "9".
    two->addField("ghave");
    two->addField("gsku");
    EXPECT_EQ(two->property("ghave"), "");
    EXPECT_EQ(two->property("gsku"), "9");
}

TEST(QVGoboEntryTest, AnEmbeddedJPEGIsWrittenBackAsRead)
{
    // JPEG is lossy, so encoding a decoded image again would be expected to give other bytes.
    // Equal bytes below therefore show that the original data was passed on.
    const QByteArray jpeg = encoded(drawing(40, 30), "jpeg");
    const auto entry = QVGoboEntry::goboEntryWithXMLObject(
        *gobo(p("gname", "Dot"), ZQBase64Codec::encodeDataAsBase64(jpeg)));
    ASSERT_TRUE(entry->hasBitmap());
    // Decodes the image before the byte checks, so these also show that using the picture does not
    // discard the bytes it was read from.
    EXPECT_EQ(entry->bitmap().size(), QSize(40, 30));

    // Saving, copying and archiving never encode the image again.
    EXPECT_EQ(bitmapBytes(*entry->xmlObject()), jpeg);
    EXPECT_EQ(bitmapBytes(*entry->copy()->xmlObject()), jpeg);
    const auto decoded = unarchived(entry);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(bitmapBytes(*decoded->xmlObject()), jpeg);
    const auto again = reread(*reread(*entry));
    EXPECT_EQ(again->xmlObject()->xmlString(), entry->xmlObject()->xmlString());

    // A new image is written as JPEG; archives keep it lossless.
    entry->setBitmap(drawing(16, 16));
    EXPECT_TRUE(bitmapBytes(*entry->xmlObject()).startsWith("\xFF\xD8\xFF"));
    const auto lossless = unarchived(entry);
    ASSERT_TRUE(lossless);
    // Image comparison takes the pixel format into account, and the archive may hand back another
    // one, so both sides are brought to RGB32 first.
    EXPECT_EQ(lossless->bitmap().convertToFormat(QImage::Format_RGB32), drawing(16, 16));
}

TEST(QVGoboEntryTest, BadImageDataGivesAnEntryWithoutImage)
{
    const QByteArray png = encoded(drawing(20, 20), "png");
    // A PNG whose header claims 100000 x 100000 pixels: its width and height are bytes 16-23.
    QByteArray huge = png;
    // Hex 000186a0 is 100000, stored high byte first, once for the width and once for the height.
    // That makes 10,000,000,000 pixels, or about 40 GB at four bytes each, which a reader must
    // refuse before it allocates.
    huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    struct Case {
        const char *what;
        QString bitmap;
    };
    // The cases fail at different stages: Base64 decoding, no data, an unknown format, a file that
    // ends after the 8-byte PNG signature and four more bytes, and the size limit. The outcome is
    // the same each time: no image, nothing written for it, and the other properties intact.
    for (const Case &c : {
             Case{"not Base64", QStringLiteral("@@@@")},
             Case{"empty", QStringLiteral("")},
             Case{"not an image", ZQBase64Codec::encodeDataAsBase64("plain text, not a picture")},
             Case{"header only", ZQBase64Codec::encodeDataAsBase64(png.left(12))},
             Case{"too many pixels", ZQBase64Codec::encodeDataAsBase64(huge)},
         }) {
        const auto entry = QVGoboEntry::goboEntryWithXMLObject(*gobo(p("gname", "Bad"), c.bitmap));
        EXPECT_TRUE(entry->bitmap().isNull()) << c.what;
        EXPECT_FALSE(entry->hasBitmap()) << c.what;
        EXPECT_FALSE(entry->xmlObject()->oneForQuery("<gobo><bitmap>")) << c.what;
        EXPECT_EQ(entry->name(), "Bad") << c.what;
    }
    // Cut JPEG bodies decode to something or to nothing, never to a crash.
    const QByteArray jpeg = encoded(drawing(64, 64), "jpeg");
    // A quarter, a half, and all but the last two bytes, which are the JPEG end marker.
    for (qsizetype length : {jpeg.size() / 4, jpeg.size() / 2, jpeg.size() - 2}) {
        const auto entry = QVGoboEntry::goboEntryWithXMLObject(
            *gobo(p("gname", "Cut"), ZQBase64Codec::encodeDataAsBase64(jpeg.left(length))));
        const QImage image = entry->bitmap();
        // A decoder may fill in the lost part or give up. Either is accepted, but an image must
        // then have the full size from the header.
        EXPECT_TRUE(image.isNull() || image.size() == QSize(64, 64)) << length;
    }
}

TEST(QVGoboEntryTest, AFileReferenceWinsOverAnImageOfItsOwn)
{
    const QString bitmap = ZQBase64Codec::encodeDataAsBase64(encoded(drawing(8, 8), "jpeg"));
    // Nothing here creates none.png, so the reference wins by being present, not by leading to a
    // file. The embedded image is dropped on reading and is not written back either.
    const auto entry =
        QVGoboEntry::goboEntryWithXMLObject(*gobo(p("gname", "Ref") + p("gfile", "none.png"), bitmap));
    EXPECT_FALSE(entry->hasBitmap());
    EXPECT_FALSE(entry->xmlObject()->oneForQuery("<gobo><bitmap>"));

    // Giving the entry an image of its own gives up the reference, and the reverse.
    entry->setBitmap(drawing(8, 8));
    EXPECT_FALSE(entry->hasFile());
    // Together with the lines above this fixes the invariant that an entry has a file reference or
    // an image of its own, not both. Setting one clears the other, so the order of the two calls
    // decides which remains.
    entry->setProperty("gfile", "other.png");
    EXPECT_FALSE(entry->hasBitmap());
}

TEST(QVGoboEntryTest, ImageFilesLoadFromTheImagesFoldersOnly)
{
    LibraryFolders folders;
    const QString appImages = QVGoboEntry::pathToImagesFolderInApplicationLibrary();
    const QString userImages = QVGoboEntry::pathToImagesFolderInUserLibrary();
    // Each loadable file is put in just one of the two images folders, so finding both shows that
    // both are searched.
    LibraryFolders::write(appImages, "grey.png", encoded(drawing(10, 12, QImage::Format_Grayscale8), "png"));
    LibraryFolders::write(userImages, "sub/user.png", encoded(drawing(6, 6), "png"));
    // This is a readable image that really exists. The absolute path to it below must still give
    // nothing, which shows a refusal and not just a missing file.
    LibraryFolders::write(folders.resources(), "templates/outside.png", encoded(drawing(6, 6), "png"));

    struct Case {
        QString gfile;
        QSize size;
    };
    // A null image has the size 0 x 0. "sub/../../outside.png" begins inside the folder and climbs
    // out later, so a check of the first path part alone would let it through.
    for (const Case &c : {
             Case{"grey.png", {10, 12}},
             Case{"sub/user.png", {6, 6}},
             Case{"missing.png", {0, 0}},
             Case{"../outside.png", {0, 0}},
             Case{"sub/../../outside.png", {0, 0}},
             Case{folders.resources() + "/templates/outside.png", {0, 0}},
         }) {
        auto entry = std::make_shared<QVGoboEntry>();
        entry->setProperty("gfile", c.gfile);
        EXPECT_EQ(entry->imageRep().size(), c.size) << c.gfile.toStdString();
        // A load that fails must not erase the reference; the file may turn up later.
        EXPECT_EQ(entry->property("gfile"), c.gfile);
        entry->unloadImageRep();
        // An image loaded from a file does not count as the entry's own, otherwise saving would
        // embed it next to the reference.
        EXPECT_FALSE(entry->hasBitmap());
    }

    // Grey images become RGB when loaded from a file.
    auto grey = std::make_shared<QVGoboEntry>();
    grey->setProperty("gfile", "grey.png");
    const QImage image = grey->imageRep();
    EXPECT_EQ(image.pixelFormat().colorModel(), QPixelFormat::RGB);
    // With y counted from the bottom, y = 6 of 12 is image row 6, in the middle of the ellipse,
    // and y = 1 is row 11, the white bottom edge.
    EXPECT_TRUE(grey->shadowAtX(5, 6));
    EXPECT_FALSE(grey->shadowAtX(0, 1));
}

TEST(QVGoboEntryTest, ArchivingEmbedsAnImageFileThatExists)
{
    LibraryFolders folders;
    const QByteArray png = encoded(drawing(9, 9), "png");
    LibraryFolders::write(QVGoboEntry::pathToImagesFolderInUserLibrary(), "here.png", png);

    auto found = std::make_shared<QVGoboEntry>();
    found->setProperties({{"gname", "Here"}, {"gfile", "here.png"}});
    const auto decoded = unarchived(found);
    // Archiving changes the entry that is archived: its file image becomes its own and "gfile"
    // goes away. Code that still needs the reference has to archive a copy.
    EXPECT_FALSE(found->hasFile());
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->hasFile());
    EXPECT_EQ(decoded->bitmap().size(), QSize(9, 9));
    EXPECT_EQ(decoded->properties(), (QMap<QString, QString>{{"gname", "Here"}}));

    auto missing = std::make_shared<QVGoboEntry>();
    missing->setProperties({{"gname", "Gone"}, {"gfile", "gone.png"}});
    const auto kept = unarchived(missing);
    // Without a file there is nothing to embed, so the reference stays in the entry and in the
    // archive. Dropping it would lose the last trace of which image was meant.
    EXPECT_EQ(missing->property("gfile"), "gone.png");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->property("gfile"), "gone.png");
    EXPECT_FALSE(kept->hasBitmap());
}

TEST(QVGoboEntryTest, ArchivedPropertiesMustBeText)
{
    KeyedArchiver coder;
    // Builds by hand an archive no entry would write, with the number 5 where the name should be
    // text. Reading must report failure through the return value and the reader, not convert or
    // skip the value.
    coder.encodeObject(QVariant(QVariantMap{{"gname", 5}}), QVGoboEntry::InfoKey);
    const auto data = coder.encodedData();
    ASSERT_TRUE(data);
    KeyedUnarchiver reader(*data, QVGoboLibrary::archiveClasses());
    QVGoboEntry entry;
    EXPECT_FALSE(entry.initWithCoder(reader));
    EXPECT_TRUE(reader.failed());
}

TEST(QVGoboEntryTest, MatchingAndOrdering)
{
    auto entry = [](const QString &name, const QString &desc, const QString &mfg, const QString &sku) {
        auto e = std::make_shared<QVGoboEntry>();
        e->setProperties({{"gname", name}, {"gdesc", desc}, {"gmfg", mfg}, {"gsku", sku}});
        return e;
    };
    // Search ignores case and finds parts of the name, the description and the number. The maker
    // is not searched, so "M" finds nothing, and an empty search matches nothing. The ID match
    // needs the whole name or number in exact case.
    const auto leaves = entry("Leaves", "BREAKUP FOLIAGE", "M", "10");
    EXPECT_TRUE(leaves->matchesString("foliage"));
    EXPECT_TRUE(leaves->matchesString("eav"));
    EXPECT_TRUE(leaves->matchesString("10"));
    EXPECT_FALSE(leaves->matchesString("M"));
    EXPECT_FALSE(leaves->matchesString(""));
    EXPECT_TRUE(leaves->matchesID("Leaves"));
    EXPECT_TRUE(leaves->matchesID("10"));
    EXPECT_FALSE(leaves->matchesID("leaves"));

    struct Case {
        QVGoboEntryPtr a, b;
        int byName, byMfg;
    };
    // Numbers compare as text, so "10" comes before "9" when the makers agree. By name, "a" comes
    // after "B" because capitals have lower character codes. In that same case maker M before N
    // decides, although number 1 is above 0. Equal names give 0 even when the numbers differ.
    for (const Case &c : {
             Case{leaves, entry("Leaves", "", "M", "9"), 0, -1},
             Case{entry("a", "", "M", "1"), entry("B", "", "N", "0"), 1, -1},
             Case{entry("x", "", "", "1"), entry("x", "", "", "1"), 0, 0},
         }) {
        EXPECT_EQ(c.a->compareByName(*c.b), c.byName);
        // Swapping the two sides must flip the sign; a sort relies on that.
        EXPECT_EQ(c.b->compareByName(*c.a), -c.byName);
        EXPECT_EQ(c.a->compareByMfg(*c.b), c.byMfg);
        EXPECT_EQ(c.b->compareByMfg(*c.a), -c.byMfg);
    }
    // A missing property orders as the empty text.
    EXPECT_EQ(QVGoboEntry().compareByCategory(*entry("", "", "", "")), 0);
}

TEST(QVGoboEntryTest, ShadowAndBuiltInPatterns)
{
    // Float pixels keep 0.5 and 0.49 close to the limit. With eight bits, 0.5 would have to round
    // to 127 or 128 of 255 and could fall on the wrong side.
    QImage image(3, 2, QImage::Format_RGBA32FPx4);
    image.setPixelColor(0, 0, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    image.setPixelColor(1, 0, QColor::fromRgbF(0.49f, 0.2f, 0.0f));
    image.setPixelColor(0, 1, QColor::fromRgbF(0.0f, 0.0f, 0.0f));
    image.setPixelColor(1, 1, QColor::fromRgbF(0.1f, 0.9f, 0.1f));
    image.setPixelColor(2, 0, Qt::white);
    image.setPixelColor(2, 1, Qt::white);
    QVGoboEntry entry;
    entry.setBitmap(image);
    struct Case {
        int x, y;
        bool shadow;
    };
    // y counts up from the bottom row, y = 1.
    for (const Case &c :
         {Case{0, 2, false}, Case{1, 2, true}, Case{0, 1, true}, Case{1, 1, false}, Case{2, 1, false},
          Case{0, 0, false}, Case{0, 3, false}, Case{-1, 1, false}, Case{3, 1, false}}) {
        EXPECT_EQ(entry.shadowAtX(c.x, c.y), c.shadow) << c.x << "," << c.y;
    }
    EXPECT_EQ(entry.patternWidth(), 3);
    EXPECT_EQ(entry.patternHeight(), 2);
    EXPECT_FALSE(QVGoboEntry().shadowAtX(0, 0));

    struct Cell {
        int pattern, x, y;
        bool set;
    };
    // Unlike an image, a pattern repeats in both directions. On a tile of 16 x 16 the cell -1, -2
    // is the same as 15, 14, and both are expected to be set. The C++ remainder of a negative
    // number is not positive, so a bare % 16 would not find that cell.
    for (const Cell &c : {Cell{2, 17, 1, true}, Cell{3, 17, 1, false}, Cell{2, 1, 4, false},
                          Cell{1, 0, 1, true}, Cell{1, 0, 0, false}, Cell{1, 15, 14, true},
                          Cell{1, -1, -2, true}, Cell{2, -16, 5, true}, Cell{0, 0, 0, false}}) {
        EXPECT_EQ(QVGoboEntry::pattern(c.pattern, c.x, c.y), c.set) << c.pattern << ":" << c.x << "," << c.y;
    }
}

TEST(QVGoboEntryTest, SavedImagesGetSafeDistinctNames)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("mine");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Shared by the saves below so that a name given out once is not given out again, which
    // matters as two entries may have the same number.
    QSet<QString> used;
    struct Case {
        QString sku;
        QString gfile;
    };
    // The file is named after the number, the reference after the last folder plus that file. An
    // empty number, or one holding a path, falls back to "gobo". Repeats count from 2, so the
    // three fallbacks become gobo, gobo-2 and gobo-3.
    for (const Case &c : {Case{"12", "mine/12.jpg"}, Case{"12", "mine/12-2.jpg"}, Case{"", "mine/gobo.jpg"},
                          Case{"../../evil", "mine/gobo-2.jpg"}, Case{"a/b", "mine/gobo-3.jpg"}}) {
        QVGoboEntry entry;
        entry.setProperty("gsku", c.sku);
        entry.setBitmap(drawing(5, 5));
        EXPECT_TRUE(entry.saveImageToPath(folder, used)) << c.sku.toStdString();
        EXPECT_EQ(entry.property("gfile"), c.gfile);
        // Once the file is written, the reference takes the place of the image in memory.
        EXPECT_FALSE(entry.hasBitmap());
        EXPECT_TRUE(QFileInfo(dir.filePath(c.gfile)).isFile()) << c.gfile.toStdString();
    }
    // Five saves, five files: no save has overwritten an earlier one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

    // A folder that cannot be written keeps the image and gives no reference.
    QVGoboEntry unwritten;
    unwritten.setBitmap(drawing(5, 5));
    // The save does not create the folder; the caller does, as above with mkpath. The set of used
    // names may be left out.
    EXPECT_FALSE(unwritten.saveImageToPath(dir.filePath("no/such/folder")));
    EXPECT_TRUE(unwritten.hasBitmap());
    EXPECT_FALSE(unwritten.hasFile());
}
