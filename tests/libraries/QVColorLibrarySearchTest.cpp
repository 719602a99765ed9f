// Searching colours: prefixes restrict names ("##" for a leading digit), an exact name is the
// whole answer, title lists pick each title once, and the nearest colour keeps the first of
// equals. The document's own entries come before the shared library's.
#include "ColorTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace
{
QVColorEntryList entriesFromXML(const QStringList &colors)
{
    // The list is returned by value, so it stays usable after the library made for this one
    // statement is gone.
    return libraryFromXML(libraryXML(colors))->entries();
}

// Makes the shared library hold these entries.
void shareColors(const QTemporaryDir &dir, const QStringList &colors)
{
    // A failed ASSERT leaves only this helper, not the calling test, and is allowed here because
    // the function returns void.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("colors")));
    ASSERT_TRUE(writeFile(dir.filePath("colors/shared.qvcolors"), fileText(libraryXML(colors)).toUtf8()));
    // The library is given the folder above "colors" and looks for the .qvcolors files inside that
    // subfolder itself. It becomes global state, so it takes part in each later search that also
    // covers the shared library.
    QVColorLibrary::initSharedLibraryWithStandardFiles({dir.path()});
}
} // namespace

TEST(QVColorLibrarySearchTest, MatchesStringsUnderPrefixes)
{
    const QVColorEntryList entries =
        entriesFromXML({colorXML("L02"), colorXML("R102"), colorXML("202"), colorXML("R5", "Blue 02"),
                        colorXML("R7", "Red"), colorXML(" L9", "Lavender 02"), colorXML("", "0202")});
    struct Case {
        const char *name;
        QString s;
        QVColorLibrary::PrefixList prefix;
        QStringList found;
    };
    // A missing list accepts each name, while an empty list accepts none. For "02" under R and
    // "##", L02 fails the prefix, R102 and 202 pass on their names, and R5 passes because its name
    // starts with R and its full name "Blue 02" holds the text. The nameless entry has no first
    // character to accept, so it turns up only without a prefix list.
    const Case cases[] = {
        {"R and digits", "02", QStringList{"R", "##"}, {"R102", "202", "R5"}},
        {"no prefix list", "02", std::nullopt, {"L02", "R102", "202", "R5", " L9", ""}},
        {"ignoring case", "BLUE", std::nullopt, {"R5"}},
        {"an empty list accepts nothing", "02", QStringList{}, {}},
        {"an empty prefix accepts nothing", "02", QStringList{""}, {}},
        {"a blank stays part of the prefix", "02", QStringList{"R", " L"}, {"R102", "R5", " L9"}},
        {"the empty text is found nowhere", "", std::nullopt, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesOf(QVColorLibrary::findEntriesMatchingString(c.s, c.prefix, entries)), c.found)
            << c.name;
}

TEST(QVColorLibrarySearchTest, AnExactNameIsTheWholeAnswer)
{
    const QVColorEntryList entries = entriesFromXML(
        {colorXML("R02x"), colorXML("L02", "not R"), colorXML("R02"), colorXML("R02"), colorXML("R020")});
    // R02x and R020 contain the text too, but the exact name ends the search. The lists compare
    // pointers, so this also shows that the first of the two R02 entries is taken.
    EXPECT_EQ(QVColorLibrary::findEntriesMatchingString("R02", std::nullopt, entries),
              QVColorEntryList{entries[2]});
    // Only an accepted entry counts, and only with the same case.
    EXPECT_EQ(namesOf(QVColorLibrary::findEntriesMatchingString("L02", QStringList{"R"}, entries)),
              QStringList{});
    // With no exact match the search falls back to containing the text in either case, and there
    // repeated names are all kept.
    EXPECT_EQ(namesOf(QVColorLibrary::findEntriesMatchingString("r02", std::nullopt, entries)),
              QStringList({"R02x", "R02", "R02", "R020"}));
}

TEST(QVColorLibrarySearchTest, TitleListsPickEachTitleOnce)
{
    const QVColorEntryList entries = entriesFromXML(
        {colorXML("R02", "Pale"), colorXML("R80", "Blue"), colorXML("R02", "Pale"), colorXML("L201", "CT")});
    // The result follows the order of the entries, not of the titles: L201 is asked for first but
    // comes last. A title is the name, a blank and the full name, and a title without an entry is
    // skipped.
    EXPECT_EQ(QVColorLibrary::entriesFromEntryArray(entries, {"L201 CT", "R02 Pale", "R02 Pale", "none"}),
              QVColorEntryList({entries[0], entries[3]}));
    EXPECT_TRUE(QVColorLibrary::entriesFromEntryArray(entries, {}).isEmpty());
    // The title list narrows the search: without it the two R02 entries would match "R" as well.
    EXPECT_EQ(QVColorLibrary::findEntriesMatchingString("R", std::nullopt, entries, QStringList{"R80 Blue"}),
              QVColorEntryList{entries[1]});
}

TEST(QVColorLibrarySearchTest, SharedEntriesFollowTheDocumentsInSearches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shareColors(dir, {colorXML("R02", "Shared"), colorXML("L201"), colorXML("3202")});
    const QVColorEntryList own = entriesFromXML({colorXML("L202"), colorXML("R02", "Own")});

    const auto found = QVColorLibrary::findEntriesMatchingString("02", std::nullopt, std::nullopt, own);
    // L201 is missing because it does not contain "02".
    EXPECT_EQ(namesOf(found), QStringList({"L202", "R02", "R02", "3202"}));
    EXPECT_EQ(found[1], own[1]);
    // The exact match in the document's own list also hides the shared R02.
    const auto exact = QVColorLibrary::findEntriesMatchingString("R02", std::nullopt, std::nullopt, own);
    EXPECT_EQ(exact, QVColorEntryList{own[1]});

    // This list puts the shared entries first, the reverse of the search order above.
    EXPECT_EQ(namesOf(QVColorLibrary::sharedEntriesAndEntries(own, "L,##")),
              QStringList({"L201", "3202", "L202"}));
    // An empty prefix text means no restriction here, unlike an empty prefix list.
    EXPECT_EQ(namesOf(QVColorLibrary::sharedEntriesAndEntries(own, "")),
              QStringList({"R02", "L201", "3202", "L202", "R02"}));
    EXPECT_EQ(namesOf(QVColorLibrary::sharedEntriesMatchingPrefix(QStringList{"R"})), QStringList{"R02"});
    EXPECT_EQ(QVColorLibrary::arrayOfEntriesMatchingPrefix(std::nullopt, own), own);

    QVColorLibrary::releaseSharedQVColorLibrary();
    // Without a shared library the search still covers the given list, and both of its names
    // contain "02".
    EXPECT_EQ(QVColorLibrary::findEntriesMatchingString("02", std::nullopt, std::nullopt, own), own);
    EXPECT_FALSE(QVColorLibrary::findClosestToColor(Color(1, 0, 0)));
}

TEST(QVColorLibrarySearchTest, ClosestColourKeepsTheFirstOfEquals)
{
    const QVColorEntryList entries =
        entriesFromXML({colorXML("none", "", ""), colorXML("blue", "", "0,0,1"), colorXML("red", "", "1,0,0"),
                        colorXML("red too", "", "1,0,0"), colorXML("pink", "", "1,0.5,0.5")});
    struct Case {
        Color color;
        const char *closest;
    };
    // Red and "red too" have the same colour, so the first one must win. The entry without colour
    // still takes part and is the answer for black.
    const Case cases[] = {{Color(0.9, 0.1, 0.1), "red"},
                          {Color(1, 0.6, 0.6), "pink"},
                          {Color(0, 0, 0), "none"},
                          {Color(0.1, 0.1, 0.8), "blue"}};
    for (const Case &c : cases)
        EXPECT_EQ(QVColorLibrary::findClosestToColor(c.color, entries)->name(), c.closest) << c.closest;
    EXPECT_FALSE(QVColorLibrary::findClosestToColor(Color(1, 0, 0), QVColorEntryList{}));
    // An entry without a full name has a title ending in a blank. "red" is equally near but not in
    // the list, so "red too" wins.
    EXPECT_EQ(QVColorLibrary::findClosestToColor(Color(1, 0, 0), entries, {"red too ", "blue "})->name(),
              "red too");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shareColors(dir, {colorXML("green", "", "0,1,0"), colorXML("blue", "B", "0,0,1")});
    EXPECT_EQ(QVColorLibrary::findClosestToColor(Color(0, 0.2, 0.9))->name(), "blue");
    EXPECT_EQ(QVColorLibrary::findClosestToColor(Color(0, 0.2, 0.9), {"green "})->name(), "green");

    // Sorting by closeness: nearer first, a strict weak order even with entries without colour.
    const Color target(1, 0.1, 0.1);
    const auto less = [&](const QVColorEntryPtr &a, const QVColorEntryPtr &b) {
        return compareColorEntriesByDifference(*a, *b, target) < 0;
    };
    EXPECT_TRUE(isStrictWeakOrder(entries, less));
    QVColorEntryList sorted = entries;
    // The stable sort keeps red before "red too", which compare as equal.
    std::stable_sort(sorted.begin(), sorted.end(), less);
    EXPECT_EQ(namesOf(sorted), QStringList({"red", "red too", "pink", "none", "blue"}));
}
