// Guards the sub-channel references and lists: the sort order that puts a fine parameter after
// its coarse one, the <sref> and <srefs> forms (old fine numbers, missing parts, offsets), title
// merging, the look-ups by title, the ready-made lists, the tab-delimited file (malformed,
// oversized and unreadable input included), the ASCII lines and the table and menu adapters.
#include "dmx/QVSubindexList.h"

#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "platform/TableDataSourceModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Keeps the numbers in stored order, so one comparison checks both which sub-channels are present
// and how they are ordered.
QList<qint64> subindices(const QVSubindexList &list)
{
    QList<qint64> numbers;
    for (const QVSubindexRef &ref : list.references())
        numbers.append(ref.subindex());
    return numbers;
}

// Gives nullopt both when the text does not parse and when the reader refuses the element, so an
// expected refusal needs well-formed children to mean anything.
std::optional<QVSubindexRef> readRef(const QString &children)
{
    const ZQXMLObjectPtr element = ZQXMLObject::rootWithString(QStringLiteral("<sref>%1</sref>").arg(children));
    return element ? QVSubindexRef::subindexRefWithXMLObject(*element) : std::nullopt;
}

// Line breaks are dropped so that expectations fit on one line, which also removes a break inside
// a title. The element must not be null.
std::string written(const ZQXMLObjectPtr &element)
{
    return element->xmlString().remove(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(QVSubindexListTest, ReferencesSortFineAfterCoarseAndRoundTripAsSref)
{
    QVSubindexList list;
    // A new list already holds the intensity as 0. Taking it out lets 0 arrive in the middle of
    // the shuffled numbers, so the sort has to move it to the front.
    list.deleteSubindexRefAtIndex(0);
    for (qint64 s : {504, 2, 0, 502, 4, 500})
        list.addSubindexRef(QVSubindexRef(s, 0));
    list.sort();
    // A fine number is its coarse one plus 500 and sorts directly behind it: 502 follows 2 and
    // comes before 4, where plain numeric order would put 500, 502 and 504 last.
    EXPECT_EQ(subindices(list), (QList<qint64>{0, 500, 2, 502, 4, 504}));

    // Removing index 2 moves a reference at 3 down to 2. The second call removes the reference's
    // own index and changes nothing, so only indexes above the removed one shift.
    QVSubindexRef ref(3, 3);
    ref.decreaseIndexForRemovedIndex(2);
    EXPECT_EQ(ref.index(), 2);
    ref.decreaseIndexForRemovedIndex(2);
    EXPECT_EQ(ref.index(), 2);

    // The old fine numbers read as the new ones and are written so; both <si> and <i> are needed.
    const auto old = readRef(QStringLiteral("<si>3</si><i>1</i><k>Pan fine</k>"));
    // Stops the test here when nothing was read, because the lines below dereference the optional.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->subindex(), 502);
    EXPECT_EQ(old->offset(), -1);
    EXPECT_EQ(written(old->xmlObject()), std::string("<sref><si>502</si><i>1</i><k>Pan fine</k></sref>"));
    EXPECT_EQ(readRef(QStringLiteral("<si>5</si><i>0</i>"))->subindex(), 504);
    EXPECT_FALSE(readRef(QStringLiteral("<si>2</si>")));
    EXPECT_FALSE(readRef(QStringLiteral("<i>2</i>")));
    // Offset -1 is not written, 0 is; an empty title is an empty <k>; 1 is the colour frame.
    QVSubindexRef atZero(2, 0, QString());
    atZero.setOffset(0);
    EXPECT_EQ(written(atZero.xmlObject()), std::string("<sref><si>2</si><i>0</i><k></k><o>0</o></sref>"));
    EXPECT_EQ(readRef(QStringLiteral("<si>2</si><i>0</i><o>0</o>"))->offset(), 0);
    // The read title "Gel" is discarded: subindex 1 takes the fixed colour frame title whatever
    // <k> says.
    EXPECT_EQ(readRef(QStringLiteral("<si>1</si><i>0</i><k>Gel</k>"))->key(), QVSubindexRef::colorFrameTitle());
    // Malformed numbers read as their leading digits, without a crash.
    const auto odd = readRef(QStringLiteral("<si>99999999999999999999</si><i>x</i><o>-7</o>"));
    // The element still counts as complete although <i> holds no digits: the part is there, so its
    // value becomes 0. The twenty-digit number stops at the largest qint64 instead of wrapping.
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->subindex(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(odd->index(), 0);
    EXPECT_FALSE(odd->key());
}

TEST(QVSubindexListTest, MergingTitlesAndLookUps)
{
    struct Case {
        const char *present;
        const char *incoming; // null: no title
        const char *result;
    };
    // Titles are compared without regard to case and against each comma-separated part, so "tilt"
    // is found inside "Pan, Tilt". A title that is new is joined on with ", ", and an empty one on
    // either side adds no separator.
    const Case cases[] = {
        {"", "Pan", "Pan"},
        {"Pan", "pan", "Pan"},
        {"Pan, Tilt", "tilt", "Pan, Tilt"},
        {"intensity", "Dimmer", "intensity, Dimmer"},
        {"Pan", nullptr, "Pan"},
        {"Pan", "", "Pan"},
    };
    for (const Case &c : cases) {
        QVSubindexList list;
        list.addSubindexRef(QVSubindexRef(0, 0, QString::fromLatin1(c.present)));
        // The list starts with "intensity" at 0, so the line above merges to "intensity, Pan" for
        // the second row. Setting the key replaces the whole title, which leaves exactly the row's
        // starting text.
        list.setKeyForSubindex(QString::fromLatin1(c.present), 0);
        list.addSubindexRef(QVSubindexRef(0, 0, c.incoming ? std::optional(QString::fromLatin1(c.incoming)) : std::nullopt));
        EXPECT_EQ(list.titleForSubindex(0), QString::fromLatin1(c.result)) << c.present << " + " << (c.incoming ? c.incoming : "none");
    }
    // A new untitled reference is appended with the empty title; a copy starts from the
    // titled intensity.
    QVSubindexList list;
    list.addSubindexRef(QVSubindexRef(7, 3));
    // Titles come back as optionals, so comparing with QString() asks for a title that is present
    // but empty; nullopt would fail here.
    EXPECT_EQ(list.titleForSubindex(7), QString());
    list.setKeyForSubindex(QStringLiteral("Dimmer"), 0);
    list.addSubindexRefWithSubindex(2, 0, QStringLiteral("Pan"));
    list.addSubindexRefWithSubindex(2, 0, QStringLiteral("Other"));
    EXPECT_EQ(list.titleForSubindex(2), QStringLiteral("Pan")) << "only a missing subindex is added";
    // The copy begins with its own "intensity" at 0 and merges "Dimmer" into it, so a copy's title
    // can differ from the source, where setting the key had replaced "intensity".
    EXPECT_EQ(list.copy()->titleForSubindex(0), QStringLiteral("intensity, Dimmer"));
    EXPECT_TRUE(list.hasSubchannels());

    // Titles match without regard to case. Text that matches no title but is a number is returned
    // as that number, even for 12, which is not in the list; other text gives NotFound.
    EXPECT_EQ(list.subindexForTitle(QStringLiteral("PAN")), 2);
    EXPECT_EQ(list.subindexForTitle(QStringLiteral("7")), 7);
    EXPECT_EQ(list.subindexForTitle(QStringLiteral("12")), 12);
    EXPECT_EQ(list.subindexForTitle(QStringLiteral("xyz")), QVSubindexList::NotFound);
    // The references stand in the order they were added, 0, 7, 2, so subindex 2 happens to be at
    // position 2.
    EXPECT_EQ(list.indexForSubindex(2), 2);
    EXPECT_EQ(list.indexForSubindex(9), QVSubindexList::NotFound);
    // With three references, 3 is the first position past the end. Note that subindexAtIndex
    // answers 0 outside the list, which is also the intensity's number, so a caller cannot tell
    // the two apart by the value.
    EXPECT_EQ(list.subindexRefAtIndex(3), nullptr);
    EXPECT_EQ(list.subindexAtIndex(-1), 0);
    EXPECT_EQ(list.keyAtIndex(3), std::nullopt);

    list.addSubindexRef(QVSubindexRef(50, 0));
    list.addSubindexRef(QVSubindexRef(51, 0));
    // With 50 and 51 taken the next free number is 52. Once the loop below has used up everything
    // to 99, the answer is -1 and not 100.
    EXPECT_EQ(list.nextAvailableCustomSubindex(), 52);
    for (qint64 s = 52; s <= 99; ++s)
        list.addSubindexRef(QVSubindexRef(s, 0));
    EXPECT_EQ(list.nextAvailableCustomSubindex(), -1);
    // The count is itself the first position past the end, so the two deletions probe just beyond
    // both ends of the list.
    const qsizetype count = list.count();
    list.deleteSubindexRefAtIndex(count);
    list.deleteSubindexRefAtIndex(-1);
    EXPECT_EQ(list.count(), count) << "positions outside the list do nothing";
    list.resetList();
    EXPECT_EQ(subindices(list), QList<qint64>{0});
    EXPECT_EQ(list.titleForSubindex(0), QStringLiteral("intensity"));
    // Unlike a new or reset list, the empty list does not even hold the intensity.
    EXPECT_FALSE(QVSubindexList::emptyList()->hasSubchannels());
    EXPECT_EQ(QVSubindexList::emptyList()->count(), 0);
}

TEST(QVSubindexListTest, ReadyMadeListsForModes)
{
    // The colour numbers are 1 followed by 18 to 32, sixteen in all.
    QList<qint64> color{1};
    for (qint64 s = 18; s <= 32; ++s)
        color.append(s);
    const auto mixed = QVSubindexList::subindexListForMode(QStringLiteral("intensity-color"));
    ASSERT_TRUE(mixed);
    // The parts of a hyphenated mode are joined in the order named, here 0 and then the colour
    // numbers.
    EXPECT_EQ(subindices(*mixed), QList<qint64>{0} + color);
    // The intensity has an empty title inside a combined list, while the list for "intensity"
    // alone names it.
    EXPECT_EQ(mixed->titleForSubindex(0), QString());
    const auto intensity = QVSubindexList::subindexListForMode(QStringLiteral("intensity"));
    EXPECT_EQ(intensity->titleForSubindex(0), QStringLiteral("intensity"));
    EXPECT_EQ(subindices(*QVSubindexList::subindexListForMode(QStringLiteral("position"))),
              (QList<qint64>{2, 502, 4, 504}));
    // Naming a mode twice must not list its numbers twice.
    EXPECT_EQ(subindices(*QVSubindexList::subindexListForMode(QStringLiteral("beam-beam"))),
              (QList<qint64>{6, 7, 8, 9, 12}));
    // An unknown mode gives a null pointer and not an empty list, so callers have to check before
    // dereferencing.
    EXPECT_EQ(QVSubindexList::subindexListForMode(QStringLiteral("gobo")), nullptr);
    EXPECT_EQ(QVSubindexList::subindexListForMode(QStringLiteral("color"))->titleForSubindex(1), QString());
}

TEST(QVSubindexListTest, TabDelimitedFileKeepsTheFirstRowOfANumberAndToldWhatItSkipped)
{
    QStringList messages;
    ZQStatusReporter::addStatusObserver([&messages](const QString &message, quint64) { messages.append(message); });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is closed when the lambda returns, so the bytes are on disk before the reader opens
    // the returned path.
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };

    // The third row has one cell too many, so 4 is missing from the result. The two repeated
    // numbers keep their first titles, "Pan" from the file and "intensity" from the list itself.
    const auto list = QVSubindexList::subindexListWithContentsOfFile(
        write(QStringLiteral("params.txt"), "2\tPan\n2\tOther\n4\tTilt\tx\n0\tDimmer\n502\tPan fine\n"));
    EXPECT_EQ(subindices(*list), (QList<qint64>{0, 2, 502}));
    EXPECT_EQ(list->titleForSubindex(0), QStringLiteral("intensity"));
    EXPECT_EQ(list->titleForSubindex(2), QStringLiteral("Pan"));
    // "2 Other" repeats 2, "0 Dimmer" the intensity's 0: told, not dropped in silence.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("1 row of the sub-channel file skipped: a row holds a number and a title"),
                                     QStringLiteral("2 rows of the sub-channel file skipped: their number was given before")}));

    // Unreadable, open-quoted and oversized files give the intensity alone, with a message.
    const QString cases[] = {
        folder.filePath(QStringLiteral("missing.txt")),
        write(QStringLiteral("open.txt"), "2\t\"Pan\n"),
        write(QStringLiteral("big.txt"), QByteArray(QVSubindexList::MaximumFileBytes + 1, 'x')),
    };
    for (const QString &path : cases) {
        // Cleared for each path, so that the count below covers this file alone.
        messages.clear();
        const auto read = QVSubindexList::subindexListWithContentsOfFile(path);
        EXPECT_EQ(subindices(*read), QList<qint64>{0}) << qPrintable(path);
        EXPECT_EQ(messages.size(), 1) << qPrintable(path);
    }
    // Many rows read in one pass.
    QByteArray many;
    // The rows run from 20000 down to 1, so the file order is the reverse of the result and the
    // sort has real work to do.
    for (int s = 20000; s > 0; --s)
        many += QByteArray::number(s) + "\tP" + QByteArray::number(s) + "\n";
    const auto large = QVSubindexList::subindexListWithData(many);
    // The 20000 rows plus the intensity, which the list holds before any row is read.
    EXPECT_EQ(large->count(), 20001);
    EXPECT_EQ(large->subindexAtIndex(1), 500) << "the fine intensity sorts after the intensity";
    EXPECT_EQ(large->subindexAtIndex(2), 1);
}

TEST(QVSubindexListTest, SrefsAsciiAndAdapters)
{
    QVSubindexList list;
    // The fine number goes in before its coarse one, yet the written form below has 2 ahead of
    // 502.
    list.addNewSubindexRefWithSubindex(502, QStringLiteral("Pan fine"));
    list.addNewSubindexRefWithSubindex(2, QStringLiteral("Pan"));
    list.addSubindexRef(QVSubindexRef(60, 0));
    const ZQXMLObjectPtr srefs = list.xmlObject();
    EXPECT_EQ(written(srefs), std::string("<srefs><sref><si>0</si><i>0</i><k>intensity</k></sref>"
                                             "<sref><si>2</si><i>0</i><k>Pan</k></sref>"
                                             "<sref><si>502</si><i>0</i><k>Pan fine</k></sref>"
                                             "<sref><si>60</si><i>0</i><k></k></sref></srefs>"));

    // Reading merges: an existing subindex takes the read title (none too); new ones append
    // unsorted; an element that gives no reference is skipped.
    const ZQXMLObjectPtr read = ZQXMLObject::rootWithString(QStringLiteral(
        "<srefs><sref><si>2</si><i>0</i></sref><sref><si>9</si><i>4</i><k>Zoom</k><o>3</o></sref>"
        "<sref><si>7</si></sref><other/><sref><si>5</si><i>1</i></sref></srefs>"));
    QVSubindexList merged;
    merged.setupWithXMLObject(*srefs);
    // The fresh list has an intensity of its own, and reading the same number and title over it
    // must neither double the entry nor lengthen the title.
    EXPECT_EQ(written(merged.xmlObject()), written(srefs)) << "reads back as written";
    merged.setupWithXMLObject(*read);
    // The first read left 0, 2, 502, 60. The second changes 2 in place and appends 9; the element
    // with 7 has no <i> and is passed over, and the old fine number 5 arrives last as 504.
    EXPECT_EQ(subindices(merged), (QList<qint64>{0, 2, 502, 60, 9, 504}));
    EXPECT_EQ(merged.titleForSubindex(2), std::nullopt);
    EXPECT_EQ(merged.subindexRefForSubindex(9)->offset(), 3);
    EXPECT_EQ(merged.subindexRefForSubindex(9)->index(), 4);

    QString ascii;
    merged.addToAsciiString(ascii);
    // References without a title, 2 and 504 here, get no line. An empty title does count as one,
    // so 60 is written with nothing after the space.
    EXPECT_EQ(ascii, QStringLiteral("$$subchannel 0 intensity\n$$subchannel 502 Pan fine\n$$subchannel 60 \n"
                                    "$$subchannel 9 Zoom\n"));
    // The menu needs visible text for each entry, so a missing title (2, 504) and an empty one
    // (60) both fall back to the number.
    EXPECT_EQ(merged.popUpMenuTitles(),
              (QStringList{QStringLiteral("intensity"), QStringLiteral("2"), QStringLiteral("Pan fine"),
                           QStringLiteral("60"), QStringLiteral("Zoom"), QStringLiteral("504")}));

    // The table: "schan" and "sname" (fine titles say so); edits outside the rows are ignored.
    TableDataSourceModel model({QVSubindexList::SubchannelColumn, QVSubindexList::NameColumn},
                               {QStringLiteral("Ch"), QStringLiteral("Name")});
    QVSubindexList table;
    table.addNewSubindexRefWithSubindex(2, QStringLiteral("Pan"));
    table.addNewSubindexRefWithSubindex(502, QStringLiteral("Pan"));
    QList<std::pair<QString, qint64>> named;
    // The handler is given the subindex and not the row: the edit in row 1 below arrives as 2.
    // Renaming in row 3, past the last one, must not call it.
    table.setNameHandler([&named](const QString &title, qint64 subindex) { named.append({title, subindex}); });
    EXPECT_EQ(table.numberOfRows(model), 3);
    EXPECT_EQ(table.objectValue(model, QVSubindexList::SubchannelColumn, 2), QVariant(QStringLiteral("502")));
    EXPECT_EQ(table.objectValue(model, QVSubindexList::NameColumn, 2), QVariant(QStringLiteral("Pan (fine)")));
    EXPECT_FALSE(table.objectValue(model, QStringLiteral("other"), 0).isValid());
    EXPECT_FALSE(table.objectValue(model, QVSubindexList::NameColumn, 3).isValid());
    table.setObjectValue(model, QStringLiteral("Position"), QVSubindexList::NameColumn, 1);
    table.setObjectValue(model, QStringLiteral("x"), QVSubindexList::NameColumn, 3);
    table.setObjectValue(model, QStringLiteral("1"), QVSubindexList::SubchannelColumn, -1);
    EXPECT_EQ(named, (QList<std::pair<QString, qint64>>{{QStringLiteral("Position"), 2}}));
    table.setObjectValue(model, QStringLiteral("9"), QVSubindexList::SubchannelColumn, 1);
    // Row 1 changes from 2 to 9, and 502 now stands ahead of it because a fine number sorts by its
    // coarse one, 2, even when that is not in the list.
    EXPECT_EQ(subindices(table), (QList<qint64>{0, 502, 9})) << "sorted after a number is typed";
}
