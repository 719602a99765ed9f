// The key's gobo list: its own gobos found before the shared library's, and the list with its
// images carried through the key's XML, archive and copy.
#include "KeyTestSupport.h"
#include "common/LibraryFolders.h"

#include "foundation/ZQBase64Codec.h"
#include "libraries/QVGoboLibrary.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QBuffer>
#include <QImageWriter>

namespace
{
// All the gobos share the one image, and without an image the bitmap element is left out. Names go
// in unescaped and may be empty.
QByteArray gobos(const QStringList &names, const QByteArray &image = QByteArray())
{
    QString text = QStringLiteral("<gobo_library>\n");
    for (const QString &name : names) {
        text += QStringLiteral("<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>%1</v>\n</p>\n</info>\n").arg(name);
        if (!image.isEmpty())
            text += QStringLiteral("<bitmap>%1</bitmap>\n").arg(ZQBase64Codec::encodeDataAsBase64(image));
        text += QStringLiteral("</gobo>\n");
    }
    return (text + QStringLiteral("</gobo_library>\n")).toUtf8();
}

// Encodes a small plain picture. Its exact bytes matter later, since the tests compare them and
// not the pixels.
QByteArray jpeg()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // An ASSERT cannot be used here, as it returns no value from a function that must give one.
    EXPECT_TRUE(QImageWriter(&buffer, "jpeg").write(image));
    return data;
}

// Reads the image back through the gobo's XML. A missing gobo, a missing bitmap and text that does
// not decode all give empty bytes, which cannot equal a real image.
QByteArray firstImage(const QVKey &key)
{
    const auto entry = key.gobos()->entryAtIndex(0);
    const auto bitmap = entry ? entry->xmlObject()->oneForQuery("<gobo><bitmap>") : nullptr;
    return bitmap ? ZQBase64Codec::decodeStringFromBase64(*bitmap->data()).value_or(QByteArray())
                  : QByteArray();
}
} // namespace

TEST(QVKeyGobosTest, OwnGobosComeBeforeTheSharedLibrarys)
{
    ensureSharedFieldDatabase();
    LibraryFolders folders;
    // The file has to exist before the shared library is filled from the standard files in the
    // next step.
    LibraryFolders::write(folders.resources(), "templates/shared.qvgobos", gobos({"Stars", "Leaf"}));
    QVGoboLibrary::initSharedLibraryWithStandardFiles();
    QVKey key;
    // Leaf is in both lists, which shows who wins. The gobo with the empty name is there to be
    // passed over.
    key.gobos()->addEntriesFromXMLData(gobos({"Leaf", ""}));

    // Compares the entries themselves and not their names, as both libraries hold a Leaf.
    EXPECT_EQ(key.goboEntryForID("Leaf"), key.gobos()->entryAtIndex(0));
    EXPECT_EQ(key.goboEntryForID("Stars"), QVGoboLibrary::sharedQVGoboLibrary()->entryAtIndex(0));
    // An empty ID means no gobo, even though the key owns one whose name is empty.
    EXPECT_EQ(key.goboEntryForID(""), nullptr);
    EXPECT_EQ(key.goboEntryForID("Moon"), nullptr);
    QVGoboLibrary::releaseSharedQVGoboLibrary();
    // The key looks in the shared library at the time of asking and keeps no gobo from it.
    EXPECT_EQ(key.goboEntryForID("Stars"), nullptr);
}

TEST(QVKeyGobosTest, GobosTravelWithTheKey)
{
    ensureSharedFieldDatabase();
    FakeDocument document;
    const QByteArray image = jpeg();
    auto key = std::make_shared<QVKey>();
    key->setOwner(&document);
    key->gobos()->addEntriesFromXMLData(gobos({"Dots", "Bars"}, image));
    // The reference that the XML, the copy and the archive are each measured against.
    const QString xml = key->xmlObjectIncludingDatabase(false, true)->xmlString();

    const auto read = QVKey::keyWithXMLObject(*parseXML(xml));
    read->setOwner(&document);
    EXPECT_EQ(read->gobos()->numberOfEntries(), 2);
    // The image must come back byte for byte, so it may not be encoded anew on the way.
    EXPECT_EQ(firstImage(*read), image);
    EXPECT_EQ(read->xmlObjectIncludingDatabase(false, true)->xmlString(), xml);

    const auto copied = key->copy();
    copied->setOwner(&document);
    EXPECT_EQ(copied->xmlObjectIncludingDatabase(false, true)->xmlString(), xml);

    const auto data = KeyedArchiver::archivedData(ArchivableRef(key));
    ASSERT_TRUE(data);
    // The decoder is given the class names the key's archive may contain.
    const auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<QVKey>(*data, QVKey::archiveClassNames());
    ASSERT_TRUE(decoded);
    decoded->setOwner(&document);
    EXPECT_EQ(firstImage(*decoded), image);
    EXPECT_EQ(decoded->xmlObjectIncludingDatabase(false, true)->xmlString(), xml);
}
