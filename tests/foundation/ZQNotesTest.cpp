// Notes always hold at least one page with the current index inside the list once read or made
// by zqnotes(); adding puts the page after the current one; next and previous wrap; XML and the
// keyed archive give back what they were given, and a damaged archive never yields a current
// index outside the list.
#include "FileSizeLimit.h"
#include "QtPrinters.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQNotes.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/RTFWriter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace
{

// Makes a page whose text has default attributes.
ZQNotePtr page(const QString &text)
{
    auto note = ZQNote::zqNote();
    note->setText(StyledText(text));
    return note;
}

// Starts from a bare ZQNotes instead of zqnotes(), so no extra empty page gets in. The pages are
// set before the index so that the index names a page already in the list.
ZQNotesPtr notesWithPages(const QStringList &texts, qint64 current)
{
    auto notes = std::make_shared<ZQNotes>();
    QList<ZQNotePtr> pages;
    for (const QString &text : texts)
        pages.append(page(text));
    notes->setNotes(pages);
    notes->setCurrentIndex(current);
    return notes;
}

// Gives the characters only, in page order. Attributes are lost here, so tests that care about
// styling compare the pages' text() itself.
QStringList texts(const ZQNotes &notes)
{
    QStringList list;
    for (const ZQNotePtr &note : notes.notes())
        list.append(note->text().string());
    return list;
}

// Goes through XML text rather than a built object tree, so the cases see what a file would give.
ZQNotesPtr readXML(const QString &xml)
{
    return ZQNotes::notesWithXMLObject(ZQXMLObject::rootWithString(xml));
}

// The class list is the set the unarchiver may build; a null result means the read failed, and the
// reason goes to the error string when one is passed.
ZQNotesPtr unarchive(const QByteArray &data, QString *error = nullptr)
{
    return KeyedUnarchiver::unarchivedObjectOfClass<ZQNotes>(data, ZQNotes::archiveClasses(), error);
}

} // namespace

TEST(ZQNotesTest, NewNotesHoldOneEmptyCurrentPage)
{
    const ZQNotesPtr notes = ZQNotes::zqnotes();
    ASSERT_EQ(notes->notes().size(), 1);
    EXPECT_EQ(notes->currentIndex(), 0);
    ASSERT_TRUE(notes->currentNote());
    EXPECT_TRUE(notes->currentNote()->text().isEmpty());
    EXPECT_EQ(notes->currentNote(), notes->notes().first());

    // A directly constructed object has no page yet. Its current note is null, and paging must
    // leave the index at 0 rather than wrap around a length of zero.
    ZQNotes empty;
    EXPECT_TRUE(empty.notes().isEmpty());
    EXPECT_EQ(empty.currentNote(), nullptr);
    empty.nextNote();
    empty.prevNote();
    EXPECT_EQ(empty.currentIndex(), 0);
}

TEST(ZQNotesTest, AddGoesAfterCurrentAndPagingWraps)
{
    // The current index is 1, so the new page goes in at 2 and becomes current. One step on is the
    // last page, 3, and the next wraps to 0, from where stepping back leads to 3 again.
    const ZQNotesPtr notes = notesWithPages({"a", "b", "c"}, 1);
    const ZQNotePtr added = page("new");
    notes->addNote(added);
    EXPECT_EQ(texts(*notes), (QStringList{"a", "b", "new", "c"}));
    EXPECT_EQ(notes->currentIndex(), 2);
    EXPECT_EQ(notes->currentNote(), added);
    notes->nextNote();
    EXPECT_EQ(notes->currentIndex(), 3);
    notes->nextNote();
    EXPECT_EQ(notes->currentIndex(), 0);
    notes->prevNote();
    EXPECT_EQ(notes->currentIndex(), 3);
}

TEST(ZQNotesTest, DeletingKeepsAPageAndTheIndexInside)
{
    // Index 2 no longer exists once the last of three pages is gone, so the index moves down to 1.
    const ZQNotesPtr three = notesWithPages({"a", "b", "c"}, 2);
    three->deleteNote(three->currentNote());
    EXPECT_EQ(texts(*three), (QStringList{"a", "b"}));
    EXPECT_EQ(three->currentIndex(), 1);

    const ZQNotesPtr one = notesWithPages({"only"}, 0);
    // Holding the old page keeps it alive, so the comparison below cannot be fooled by a new page
    // at the same address. Deleting the only page puts a fresh empty one in its place.
    const ZQNotePtr only = one->currentNote();
    one->deleteNote(only);
    ASSERT_EQ(one->notes().size(), 1);
    EXPECT_NE(one->currentNote(), only);
    EXPECT_TRUE(one->currentNote()->text().isEmpty());

    // A page that is not in the list is ignored, even when its text would be easy to compare.
    one->deleteNote(page("not in the list"));
    EXPECT_EQ(one->notes().size(), 1);
}

TEST(ZQNotesTest, ReadsXMLPagesAndCurrentIndex)
{
    // The %1 is where each case puts its current element, or nothing.
    const QString twoPages = "<ZQNotes>\n<note>\n<text>first</text>\n</note>\n<note>\n<text>second</text>\n</"
                             "note>\n%1\n</ZQNotes>\n";
    // Without a current element the last page read is current, index 1. An index outside the list,
    // or one that is no number, gives 0. 4294967297 is 2 to the power 32 plus 1: cut to 32 bits it
    // would become a valid 1, so expecting 0 shows that it is not cut.
    const struct {
        QString current;
        qint64 expected;
    } cases[] = {{"", 1},
                 {"<current>0</current>", 0},
                 {"<current>5</current>", 0},
                 {"<current>-1</current>", 0},
                 {"<current>4294967297</current>", 0},
                 {"<current>abc</current>", 0}};
    for (const auto &c : cases) {
        const ZQNotesPtr notes = readXML(twoPages.arg(c.current));
        ASSERT_TRUE(notes);
        EXPECT_EQ(texts(*notes), (QStringList{"first", "second"}));
        EXPECT_EQ(notes->currentIndex(), c.expected) << c.current.toStdString();
    }

    // Two of the frame's values are not enough, so the frame stays empty rather than half filled.
    // A note element without text still counts as a page.
    const ZQNotesPtr bare =
        readXML("<ZQNotes>\n<frame_x>10</frame_x>\n<frame_y>20</frame_y>\n<note/>\n</ZQNotes>\n");
    EXPECT_EQ(bare->windowFrame(), QRectF());
    EXPECT_FALSE(bare->windowShowing());
    EXPECT_EQ(texts(*bare), QStringList{""});

    // With no note element the reader makes one empty page, so the index 0 is valid.
    const ZQNotesPtr none = readXML("<ZQNotes>\n<show_window>y</show_window>\n</ZQNotes>\n");
    EXPECT_EQ(texts(*none), QStringList{""});
    EXPECT_EQ(none->currentIndex(), 0);
    EXPECT_TRUE(none->windowShowing());
}

TEST(ZQNotesTest, XMLRoundTripKeepsEverything)
{
    // Two runs with different attributes show that styling survives, not only characters.
    StyledText styled(QStringLiteral("Focus call at 14:00\n"));
    TextAttributes bold;
    bold.bold = true;
    bold.color = Color(1, 0, 0);
    styled.append(QStringLiteral("Haze: ask the venue"), bold);
    // The empty page and the non-ASCII page must keep their places. The first page's text is
    // replaced by the styled one just below.
    const ZQNotesPtr notes = notesWithPages({"a", "", "ü €"}, 2);
    notes->notes()[0]->setText(styled);
    notes->setWindowFrame(QRectF(40, 60, 300, 200));
    notes->setWindowShowing(true);

    const QString xml = notes->xmlobject()->xmlString();
    const ZQNotesPtr back = readXML(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->notes()[0]->text(), styled);
    EXPECT_EQ(texts(*back), texts(*notes));
    EXPECT_EQ(back->currentIndex(), 2);
    EXPECT_EQ(back->windowFrame(), notes->windowFrame());
    EXPECT_TRUE(back->windowShowing());
    // Writing what was read gives the same XML, so repeated opening and saving does not alter the
    // notes.
    EXPECT_EQ(back->xmlobject()->xmlString(), xml);

    // The file keeps the frame measured from the top of the screen.
    const ZQXMLObjectPtr root = notes->xmlobject();
    EXPECT_DOUBLE_EQ(root->oneForQuery("<ZQNotes><frame_y>")->cgfloatData(),
                     flipYForScreen(QRectF(40, 60, 300, 200)).y());
    // A hidden window writes no show_window element, and the reader takes its absence as false.
    EXPECT_FALSE(ZQNotes::zqnotes()->xmlobject()->oneForQuery("<ZQNotes><show_window>"));
}

TEST(ZQNotesTest, PlainTextOnlyForPagesWithText)
{
    // The setting lives in the shared defaults, so it is removed as soon as the XML is built. The
    // ASSERT lines come after that, because a failing one leaves the test at once and would keep
    // the setting on for later tests.
    UserDefaults::standard().setBool(true, QStringLiteral("qvx_include_plain_text"));
    const ZQNotesPtr notes = notesWithPages({"Check the boom", ""}, 0);
    const ZQXMLObjectList pages = notes->xmlobject()->allForQuery("<ZQNotes><note>");
    UserDefaults::standard().removeObjectForKey(QStringLiteral("qvx_include_plain_text"));
    ASSERT_EQ(pages.size(), 2u);
    // A query path begins with the name of the element it is asked on, here the note and not the
    // root.
    ASSERT_TRUE(pages[0]->oneForQuery("<note><ptext>"));
    EXPECT_EQ(*pages[0]->oneForQuery("<note><ptext>")->data(), QStringLiteral("Check the boom"));
    EXPECT_EQ(*pages[0]->oneForQuery("<note><pfont>")->data(), TextAttributes().fontFamily);
    EXPECT_TRUE(pages[0]->oneForQuery("<note><pfont_size>"));
    // A page without text gets no plain text or font elements even with the setting on; its one
    // child is the text element.
    EXPECT_EQ(pages[1]->numberOfChildren(), 1u);
    EXPECT_TRUE(pages[1]->oneForQuery("<note><text>"));

    EXPECT_EQ(notes->xmlobject()->allForQuery("<ZQNotes><note><ptext>").size(), 0u);
}

TEST(ZQNotesTest, ArchiveRoundTripKeepsEverything)
{
    const ZQNotesPtr notes = notesWithPages({"one", "two", ""}, 1);
    // Font and size are set explicitly so that the archive has to carry the attributes of this
    // page.
    notes->notes()[1]->setText(
        StyledText(QStringLiteral("two"), TextAttributes{.fontFamily = "Courier", .fontSize = 9}));
    notes->setWindowFrame(QRectF(1.5, 2.5, 300, 400));
    notes->setWindowShowing(true);

    const auto data = KeyedArchiver::archivedData(std::static_pointer_cast<Archivable>(notes));
    ASSERT_TRUE(data);
    QString error;
    const ZQNotesPtr back = unarchive(*data, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->notes().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back->notes()[i]->text(), notes->notes()[i]->text());
    EXPECT_EQ(back->currentIndex(), 1);
    EXPECT_EQ(back->windowFrame(), notes->windowFrame());
    EXPECT_TRUE(back->windowShowing());
    // Archiving the read notes gives the same bytes, so nothing was dropped or reordered on the
    // way.
    EXPECT_EQ(KeyedArchiver::archivedData(std::static_pointer_cast<Archivable>(back)), data);
}

// Archives written by hand: what other writers or damage may leave.
namespace
{

// Archives itself under the class name ZQNotes, so the unarchiver builds real ZQNotes and hands it
// whatever the write function stored.
class HandWrittenNotes : public Archivable
{
public:
    QString classForCoder() const override { return QStringLiteral("ZQNotes"); }
    void encodeWithCoder(KeyedArchiver &coder) const override { write(coder); }
    bool initWithCoder(KeyedUnarchiver &) override { return false; }
    // Must be set before archiving, since calling an empty std::function throws.
    std::function<void(KeyedArchiver &)> write;
};

QByteArray handWritten(std::function<void(KeyedArchiver &)> write)
{
    auto notes = std::make_shared<HandWrittenNotes>();
    notes->write = std::move(write);
    // value() throws if archiving fails, so a case cannot go on with no data.
    return KeyedArchiver::archivedData(std::static_pointer_cast<Archivable>(notes)).value();
}

} // namespace

TEST(ZQNotesTest, ArchiveDecoderKeepsIndexInsideAndAPage)
{
    // Stores a valid page list; the cases that capture it by reference run while it is still in
    // scope.
    const auto twoPages = [](KeyedArchiver &coder) {
        coder.encodeObject(QVariantList{archivableVariant(page("a")), archivableVariant(page("b"))}, "notes");
    };
    // An index outside the two pages, 7 or -3, becomes 0, and 1 is kept. When the pages are absent
    // or the list is empty, one empty page is made and a stored index of 4 becomes 0.
    const struct {
        std::function<void(KeyedArchiver &)> write;
        QStringList pages;
        qint64 current;
    } cases[] = {
        {[&](KeyedArchiver &c) {
             twoPages(c);
             c.encodeInt32(7, "current");
         },
         {"a", "b"},
         0},
        {[&](KeyedArchiver &c) {
             twoPages(c);
             c.encodeInt32(-3, "current");
         },
         {"a", "b"},
         0},
        {[&](KeyedArchiver &c) {
             twoPages(c);
             c.encodeInt32(1, "current");
         },
         {"a", "b"},
         1},
        {[](KeyedArchiver &c) { c.encodeInt32(4, "current"); }, {""}, 0},
        {[](KeyedArchiver &c) { c.encodeObject(QVariantList{}, "notes"); }, {""}, 0},
    };
    for (const auto &c : cases) {
        QString error;
        const ZQNotesPtr notes = unarchive(handWritten(c.write), &error);
        ASSERT_TRUE(notes) << error.toStdString();
        EXPECT_EQ(texts(*notes), c.pages);
        EXPECT_EQ(notes->currentIndex(), c.current);
        EXPECT_TRUE(notes->currentNote());
    }
}

TEST(ZQNotesTest, DamagedArchivesFailClearly)
{
    const auto valid =
        KeyedArchiver::archivedData(std::static_pointer_cast<Archivable>(ZQNotes::zqnotes())).value();
    // The first three inputs are no readable archive: half of one, nothing, and a run of 0xFF
    // bytes. The last two are well formed, but "notes" holds a list of text in one and plain text
    // in the other.
    const QByteArray inputs[] = {
        valid.left(valid.size() / 2),
        QByteArray(),
        QByteArray(4096, '\xff'),
        handWritten([](KeyedArchiver &c) { c.encodeObject(QVariantList{QStringLiteral("text")}, "notes"); }),
        handWritten([](KeyedArchiver &c) { c.encodeObject(QStringLiteral("pages"), "notes"); }),
    };
    // Each input must give null together with a reason. The error string is made anew each time so
    // that an earlier message cannot satisfy the check.
    for (const QByteArray &input : inputs) {
        QString error;
        EXPECT_FALSE(unarchive(input, &error)) << input.size();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ZQNoteTest, SavesRTFAtomicallyAndReportsFailure)
{
    QTemporaryDir dir;
    const ZQNotePtr note = page("Gel check");
    const QString path = dir.filePath("page.rtf");
    ASSERT_TRUE(note->writeRTFToFile(path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), RTFWriter::write(note->text()));

    QString error;
    // A missing folder and a path that is itself a folder both fail, and the listing shows that
    // neither attempt leaves another file behind.
    EXPECT_FALSE(note->writeRTFToFile(dir.filePath("missing/page.rtf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(note->writeRTFToFile(dir.path(), &error));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.rtf"});

    // A small page onto a full device: the system's reason, and the saved page as it was.
    const ZQNotePtr longer = page(QString(6000, u'x'));
    {
        // The longer page needs more than 4096 bytes, so writing it runs into the limit. The block
        // ends the limit object's life before the checks that follow.
        const FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(longer->writeRTFToFile(path, &error));
    }
    // EFBIG is the system's error for a file that exceeds the size limit; its text must reach the
    // caller unchanged.
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    ASSERT_TRUE(written.seek(0));
    EXPECT_EQ(written.readAll(), RTFWriter::write(note->text()));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.rtf"});
}
