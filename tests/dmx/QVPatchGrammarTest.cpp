// Guards the patch grammar, a reader of typed and imported text: item separators as the
// universe separator decides, ranges without universes or levels, exclusive patching answering
// false for a taken address, the bounds on addresses and ranges (refused with one status
// message), and the address queries that rely on the patch staying sorted.
#include "dmx/QVPatchableElements.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace
{

// Flattens a patch to address and level pairs, which EXPECT_EQ can compare in one go. The pairs
// keep the order of patchArray(), so comparing them also checks sorting and that an address is
// held once.
QList<std::pair<qint64, double>> entriesOf(const QVPatchableElement &element)
{
    QList<std::pair<qint64, double>> entries;
    for (const QVPatchElement &entry : element.patchArray())
        entries.append({entry.address(), entry.level()});
    return entries;
}

// Numbers start at 1 here, while the list's index functions start at 0: member 3 has index 2.
// operator[] dereferences the result unchecked, so the number must be one the list holds.
struct Members {
    QVPatchableElements list;
    Members(qsizetype count) { list.setNumberOfElements(count); }
    QVPatchableElement &operator[](qint64 number) const { return *list.patchableElementForNumber(number); }
};

} // namespace

TEST(QVPatchGrammarTest, ItemsRangesAndLevels)
{
    // The written text is a separate column because it is rebuilt from the entries: ranges are
    // spelled out, entries are sorted, and an entry can keep wording that its address and level no
    // longer show.
    struct Case {
        const char *separator;
        const char *text;
        QList<std::pair<qint64, double>> entries;
        const char *written;
    };
    // An address with a universe counts 512 per universe: 2.17 is (2 - 1) * 512 + 17 = 529. With
    // "," as universe separator only ";" splits that text into items, so "2,1, 2,5" is one entry
    // at 513 that keeps its whole text. A range reads neither universe nor level: "2.1>2.4" runs
    // from 2 to 2, and "1>4@50" gives four entries at 100. A bare "@" means level 0, a second "@"
    // part is dropped, and a repeated address takes the later level.
    const Case cases[] = {
        {".", "1, 3>5, 2.17@50", {{1, 100}, {3, 100}, {4, 100}, {5, 100}, {529, 50}}, "1, 3, 4, 5, 2.17@50"},
        {",", "2,1; 2,5", {{513, 100}, {517, 100}}, "2,1, 2,5"},
        {",", "2,1, 2,5", {{513, 100}}, "2,1, 2,5"},
        // A ";" anywhere makes it the only separator: "1, 3" is one address text.
        {".", "1, 3; 7", {{1, 100}, {7, 100}}, "1, 3, 7"},
        {".", "9>3", {}, ""},
        {".", "1>4@50", {{1, 100}, {2, 100}, {3, 100}, {4, 100}}, "1, 2, 3, 4"},
        {".", "2.1>2.4", {{2, 100}}, "2"},
        {".", "", {}, ""},
        {".", "5@50@70, 7@, ,  8 ,", {{5, 50}, {7, 0}, {8, 100}}, "5@50, 7@, 8 "},
        {".", "12@h80, 12@d255", {{12, 100}}, "12@d255"},
        {".", "3, 1, 2, 1@50", {{1, 50}, {2, 100}, {3, 100}}, "1@50, 2, 3"},
    };
    for (const Case &c : cases) {
        // The separator is a shared setting, so it has to be set before the row is parsed. The
        // last row leaves "." in place, which is the form the other tests here use for texts such
        // as 2.1.
        UserDefaults::standard().setObject(QString::fromLatin1(c.separator), QStringLiteral("universeSeparator"));
        Members members(2);
        // The entry at 99 shows that patchString replaces the patch instead of adding to it: no
        // row expects 99 back, not even those with an empty result.
        members[1].addToPatch(QStringLiteral("99"));
        // The last argument asks for exclusive patching. Member 2 holds nothing that could be
        // taken, so the answer is true, also for empty text and for a backward range.
        EXPECT_TRUE(members.list.patchString(QString::fromLatin1(c.text), &members[1], true)) << c.text;
        EXPECT_EQ(entriesOf(members[1]), c.entries) << c.text;
        EXPECT_EQ(members[1].patchString(), QString::fromLatin1(c.written)) << c.text;
    }
    Members members(1);
    EXPECT_FALSE(members.list.patchString(QStringLiteral("1"), nullptr, true));
    EXPECT_FALSE(members.list.patchStringToElementNumber(QStringLiteral("1"), 2, true)) << "no member 2";
}

TEST(QVPatchGrammarTest, ExclusivePatchingTakesAnAddressAndSaysSo)
{
    Members members(3);
    EXPECT_TRUE(members.list.patchStringToElementNumber(QStringLiteral("12@50, 13"), 1, true));
    // False reports that an address was taken, not that the patch was refused: member 2 now holds
    // 12, and member 1 has lost its 12@50.
    EXPECT_FALSE(members.list.patchStringToElementNumber(QStringLiteral("12"), 2, true));
    EXPECT_EQ(members[1].patchString(), QStringLiteral("13"));
    EXPECT_EQ(members[2].patchString(), QStringLiteral("12"));
    EXPECT_TRUE(members.list.patchStringToElementNumber(QStringLiteral("12"), 2, true)) << "already its own";
    // The range takes 13 from member 1 and 12 from member 2.
    EXPECT_FALSE(members.list.patchStringToElementNumber(QStringLiteral("10>14"), 3, true)) << "a range takes too";
    EXPECT_EQ(members[3].patchString(), QStringLiteral("10, 11, 12, 13, 14"));
    EXPECT_EQ(members.list.indexOfElementForAddress(12), 2);
    EXPECT_EQ(members.list.indexOfElementForAddress(99), QVPatchableElements::NotFound);

    // Not exclusively, two members may share an address.
    EXPECT_TRUE(members.list.patchStringToElementNumber(QStringLiteral("12"), 1, false));
    // Members 1 and 3 both hold 12 now, and the lower index is the answer.
    EXPECT_EQ(members.list.indexOfElementForAddress(12), 0);
    // Member 3 already holds 12 at level 100 from its range; patching the address again changes
    // that level to 20.
    EXPECT_TRUE(members.list.patchAddressToElementNumber(QStringLiteral("12@20"), 3, false));
    EXPECT_EQ(members[3].patchContainsAddress(12)->level(), 20);
}

TEST(QVPatchGrammarTest, RefusesAddressesAndRangesBeyondTheBoundsWithOneMessage)
{
    QStringList messages;
    ZQStatusReporter::addStatusObserver([&messages](const QString &message, quint64) { messages.append(message); });
    Members members(2);
    const qint64 top = QVPatchableElements::HighestAddress;
    const qint64 longest = QVPatchableElements::LongestRange;

    // Both bounds are inclusive: a range of exactly LongestRange addresses and the address
    // HighestAddress itself are accepted without a message.
    EXPECT_TRUE(members.list.patchString(QStringLiteral("1>%1").arg(longest), &members[1], true));
    EXPECT_EQ(members[1].patchArray().size(), longest);
    EXPECT_TRUE(members.list.patchString(QString::number(top), &members[1], true));
    EXPECT_TRUE(messages.isEmpty());

    // The texts reach the bounds in different ways. The length of the range from the lowest 64-bit
    // value to 5 does not fit in 64 signed bits, and the twenty nines do not fit as a number at
    // all. "1025.1" is 1024 * 512 + 1 = 524289, the same address at which the last range starts.
    const char *refused[] = {"1>2000000000", "-9223372036854775808>5", "1>4097", "1025.1", "99999999999999999999",
                             "524289>524290"};
    for (const char *text : refused) {
        // Clearing here makes the count below apply to one text alone.
        messages.clear();
        EXPECT_FALSE(members.list.patchString(QStringLiteral("7, %1, 8").arg(QLatin1String(text)), &members[1], true))
            << text;
        EXPECT_EQ(members[1].patchString(), QStringLiteral("7, 8")) << "the other items stand: " << text;
        EXPECT_EQ(messages.size(), 1) << text;
    }
    messages.clear();
    QStringList many(500, QStringLiteral("1>999999"));
    EXPECT_FALSE(members.list.patchString(many.join(QLatin1Char(';')), &members[2], true));
    EXPECT_EQ(messages.size(), 1) << "one message for the whole text";
}

TEST(QVPatchGrammarTest, MalformedAndOversizedTextAnswersWithoutCrashing)
{
    Members members(2);
    QStringList items;
    // Ten thousand single items are accepted although a range of 4097 is refused: the length bound
    // applies to one range, not to the whole patch.
    for (int i = 1; i <= 10000; ++i)
        items.append(QString::number(i));
    EXPECT_TRUE(members.list.patchString(items.join(QStringLiteral(", ")), &members[1], true));
    EXPECT_EQ(members[1].patchArray().size(), 10000);
    // A start of -1 asks for the highest address of the whole patch instead of one universe.
    EXPECT_EQ(members[1].highestAddressForUniverseStartingAddress(-1, 0), 10000);
    EXPECT_FALSE(members.list.patchString(items.join(QStringLiteral("; ")), &members[2], true)) << "taken from 1";
    EXPECT_TRUE(members[1].patchArray().isEmpty());

    // The last text must stay last, because the checks after the loop read the patch it leaves in
    // member 1. There 0 is given twice but held once.
    const QString odd[] = {QStringLiteral("@@@, >>>, @>, >@, 1>, >9, 1>>3, @5"), QString(100000, QLatin1Char('9')),
                           QStringLiteral("\x01\x02\t\n\r, 5\x7f, \u00e9>\u00e9"), QStringLiteral(";;;,,,;"),
                           QString(20000, QLatin1Char('>')), QStringLiteral("0>0, -5>-3, 0, -7@50")};
    for (const QString &text : odd) {
        members.list.patchString(text, &members[1], true);
        for (const QVPatchElement &entry : members[1].patchArray())
            EXPECT_LE(entry.address(), QVPatchableElements::HighestAddress) << text.left(20).toStdString();
    }
    // Addresses below 1 stay in the text but not in outputs indexed by address.
    EXPECT_EQ(members[1].patchString(), QStringLiteral("-7@50, -5, -4, -3, 0"));
    // A patched address turns its mark to 0, so four marks still at 1 mean that nothing was
    // written.
    QList<qint64> marks(4, 1);
    members[1].markPatchedInMutableArray(marks);
    EXPECT_EQ(marks, (QList<qint64>{1, 1, 1, 1}));
}

TEST(QVPatchGrammarTest, EntriesAndTheirEdits)
{
    QVPatchableElement element;
    element.addToPatch(QStringLiteral("12@50"));
    element.addToPatch(QStringLiteral("12"));
    EXPECT_EQ(element.patchString(), QStringLiteral("12")) << "another level replaces";
    element.addToPatch(QStringLiteral("12@100"));
    EXPECT_EQ(element.patchString(), QStringLiteral("12")) << "the same level keeps its text";
    // The two-argument form joins address and level text with "@". A level of 100 and a null level
    // both leave the bare address.
    element.addToPatch(QStringLiteral("3"), QStringLiteral("h80"));
    element.addToPatch(QStringLiteral("4"), QStringLiteral("100"));
    element.addToPatch(QStringLiteral("5"), QString());
    EXPECT_EQ(element.patchString(), QStringLiteral("3@h80, 4, 5, 12"));
    // Matching compares the level too: "3" alone means level 100, while the entry is at h80.
    EXPECT_TRUE(element.patchMatchesString(QStringLiteral("3@h80")));
    EXPECT_FALSE(element.patchMatchesString(QStringLiteral("3")));
    // Removal goes by address alone, so "4@20" removes the entry that stands at 100.
    EXPECT_TRUE(element.removeFromPatch(QStringLiteral("4@20")));
    EXPECT_FALSE(element.removeFromPatch(QStringLiteral("4")));

    // The address is 512 + 3 = 515. A "d" level counts up to 255, so d51 is 51 / 255 = 20 percent.
    const QVPatchElement made = QVPatchElement::patchElementWithAddressString(QStringLiteral("2.3"), QStringLiteral("d51"));
    EXPECT_EQ(made.address(), 515);
    EXPECT_EQ(made.level(), 20);
    EXPECT_EQ(made.addressString(), QStringLiteral("2.3"));
    EXPECT_EQ(QVPatchElement::patchElementWithAddressString(QStringLiteral("9"), QString()).level(), 100);

    // Unsorted entries given whole are sorted: the queries rely on the order.
    element.setPatchArray({QVPatchElement::patchElementWithString(QStringLiteral("700@50")),
                           QVPatchElement::patchElementWithString(QStringLiteral("2")),
                           QVPatchElement::patchElementWithString(QStringLiteral("600"))});
    EXPECT_EQ(element.baseAddress(), 2);
    EXPECT_EQ(element.highestAddressForUniverseStartingAddress(-1, 0), 700);
    // The window is a start and a length. 600 and 700 lie in the 512 addresses after 512, only 2
    // lies in the first 512, and a window without entries answers -1.
    EXPECT_EQ(element.highestAddressForUniverseStartingAddress(512, 512), 700);
    EXPECT_EQ(element.highestAddressForUniverseStartingAddress(0, 512), 2);
    EXPECT_EQ(element.highestAddressForUniverseStartingAddress(1024, 512), -1);
    // Start plus length would exceed the 64-bit range here, so the end of the window cannot be a
    // plain sum.
    EXPECT_EQ(element.highestAddressForUniverseStartingAddress(512, std::numeric_limits<qint64>::max()), 700);
    // The texts are written anew from the moved addresses: 600 becomes 599 = 512 + 87, or 2.87,
    // and 700 becomes 699, or 2.187.
    element.offsetPatchBy(-1);
    EXPECT_EQ(element.patchString(), QStringLiteral("1, 2.87, 2.187")) << "moved texts drop the level part";
    // The entry keeps its level of 50 even though the new text no longer shows it.
    EXPECT_EQ(element.patchContainsAddress(699)->level(), 50);
    QList<qint64> marks(600, 1);
    element.markPatchedInMutableArray(marks);
    EXPECT_EQ(marks.count(0), 2) << "1 and 599; 699 is beyond the list";
    // An element without entries answers the largest 64-bit value, unlike the list, which answers
    // NotFound when nothing is patched.
    EXPECT_EQ(QVPatchableElement().baseAddress(), std::numeric_limits<qint64>::max());

    // A move past the 64-bit range stops at its end.
    QVPatchElement far = QVPatchElement::patchElementWithString(QStringLiteral("5@50"));
    far.offsetAddress(std::numeric_limits<qint64>::max());
    EXPECT_EQ(far.address(), std::numeric_limits<qint64>::max());
    // Two moves are needed to reach the lower end: the largest value plus the smallest is -1, and
    // only the second move runs past the range.
    far.offsetAddress(std::numeric_limits<qint64>::min());
    far.offsetAddress(std::numeric_limits<qint64>::min());
    EXPECT_EQ(far.address(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(far.level(), 50);
}

TEST(QVPatchGrammarTest, NumberedListOperations)
{
    Members members(10);
    // The flag allows the list to grow, but text that gives no number from 1 up yields null and
    // leaves the count at 10.
    for (const char *none : {"0", "-3", "abc"})
        EXPECT_EQ(members.list.patchableElementForString(QLatin1String(none), true), nullptr) << none;
    EXPECT_EQ(members.list.numberOfElements(), 10);
    QVPatchableElement *kept = &members[4];
    QVPatchableElement *grown = members.list.patchableElementForString(QStringLiteral("12"), true);
    EXPECT_EQ(grown, members.list.patchableElementForNumber(12));
    EXPECT_EQ(members.list.numberOfElements(), 12);
    EXPECT_EQ(&members[4], kept) << "growing keeps the members";
    // Initializing works only on an empty list; this one already has members, so it answers false.
    EXPECT_FALSE(members.list.initializeNumberOfElements(3));

    // Inserting at index 0 shifts the others up by one: member 4 moves from index 3 to 4.
    QVPatchableElement *inserted = members.list.insertNewElementAt(0);
    EXPECT_EQ(members.list.indexOfPatchableElement(inserted), 0);
    EXPECT_EQ(members.list.indexOfPatchableElement(kept), 4);
    members.list.removeElementAt(0);
    // An index past the end is ignored, so only the inserted element is gone and the count is back
    // at 12.
    members.list.removeElementAt(99);
    EXPECT_EQ(members.list.indexOfPatchableElement(inserted), QVPatchableElements::NotFound);
    EXPECT_EQ(members.list.numberOfElements(), 12);

    EXPECT_EQ(members.list.baseAddress(), QVPatchableElements::NotFound);
    EXPECT_EQ(members.list.highestAddressForUniverseStartingAddress(-1, 0), -1);
    members.list.patchStringToElementNumber(QStringLiteral("40, 2.1"), 2, true);
    members.list.patchStringToElementNumber(QStringLiteral("0, 30"), 3, true);
    // The list looks at the lowest address of a member, so the 30 in member 3 is passed over along
    // with its 0.
    EXPECT_EQ(members.list.baseAddress(), 40) << "member 3 starts at 0, which does not count";
    EXPECT_EQ(members.list.highestAddressForUniverseStartingAddress(-1, 0), 513);
    // 513 lies outside the first 512 addresses, which leaves 40 ahead of 30.
    EXPECT_EQ(members.list.highestAddressForUniverseStartingAddress(0, 512), 40);

    // The copy has elements of its own, so moving the original by 2 leaves the copied texts as
    // they were.
    const std::shared_ptr<QVPatchableElements> copy = members.list.copy();
    members.list.offsetPatchBy(2);
    EXPECT_EQ(copy->patchableElementForNumber(2)->patchString(), QStringLiteral("40, 2.1"));
    EXPECT_EQ(members[2].patchString(), QStringLiteral("42, 2.3"));
    QVPatchableElements empty;
    EXPECT_TRUE(empty.initializeNumberOfElements(3));
    EXPECT_EQ(empty.numberOfElements(), 3);
}
