// Searching colour entries for a typed text, and for the entry nearest to a colour.
#include "foundation/ZQStringUtilities.h"
#include "libraries/QVColorLibrary.h"

#include <limits>

namespace
{
// Stands for "any digit" in a prefix list: it is compared with the whole prefix and is not
// searched for in the name.
const QString DigitPrefix = QStringLiteral("##");

// Returns an empty list when there is no shared library, so the lookups below need no check of
// their own.
QVColorEntryList sharedEntries()
{
    const auto shared = QVColorLibrary::sharedQVColorLibrary();
    return shared ? shared->entries() : QVColorEntryList();
}
} // namespace

// One matching prefix is enough, and an empty list matches nothing. Prefixes are case-sensitive,
// unlike the text search in matchesString(). With "##", a name such as "30X" matches by its first
// character.
bool QVColorEntry::matchedPrefix(const QStringList &prefixes) const
{
    for (const QString &prefix : prefixes) {
        if (prefix == DigitPrefix) {
            if (!m_name.isEmpty() && m_name.at(0) >= QLatin1Char('0') && m_name.at(0) <= QLatin1Char('9'))
                return true;
        } else if (!prefix.isEmpty() && m_name.startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

// Without a prefix list the entry is judged by the text alone; with one, it must pass both tests.
bool QVColorEntry::matchesString(const QString &s, const std::optional<QStringList> &prefixes) const
{
    if (prefixes && !matchedPrefix(*prefixes))
        return false;
    // The empty text is found nowhere.
    return !s.isEmpty() &&
           (m_name.contains(s, Qt::CaseInsensitive) || m_fullname.contains(s, Qt::CaseInsensitive));
}

// The title list narrows the entries before the text is tried. An entry whose name equals the
// text, case included, replaces everything found so far, but only if it also passes the prefixes.
// Equality with the full name has no such effect.
QVColorEntryList QVColorLibrary::findEntriesMatchingString(const QString &s, const PrefixList &prefix,
                                                           const QVColorEntryList &fromEntryArray,
                                                           const std::optional<QStringList> &titleList)
{
    const QVColorEntryList entries =
        titleList ? entriesFromEntryArray(fromEntryArray, *titleList) : fromEntryArray;
    QVColorEntryList found;
    for (const auto &entry : entries) {
        if (!entry->matchesString(s, prefix))
            continue;
        // The exact name is what the user meant.
        if (entry->name() == s)
            return {entry};
        found.append(entry);
    }
    return found;
}

QVColorEntryList QVColorLibrary::findEntriesMatchingString(const QString &s, const PrefixList &prefix,
                                                           const std::optional<QStringList> &titleList,
                                                           const QVColorEntryList &alternateEntries)
{
    // The alternate entries come first, so where both lists hold the same title or the same exact
    // name, the alternate one is taken.
    return findEntriesMatchingString(s, prefix, alternateEntries + sharedEntries(), titleList);
}

// Gives at most one entry for each title, the first that bears it, in the order of the entries and
// not of the titles. With titles A and B and entries titled B, A, B, the result is the first B and
// then A; titles without an entry are left out.
QVColorEntryList QVColorLibrary::entriesFromEntryArray(const QVColorEntryList &entries,
                                                       const QStringList &inTitleList)
{
    QSet<QString> unused(inTitleList.begin(), inTitleList.end());
    QVColorEntryList found;
    for (const auto &entry : entries) {
        if (unused.isEmpty())
            break;
        // Removing the title on its first hit is what keeps later entries of the same title out,
        // and lets the loop stop once the set is empty.
        if (unused.remove(entry->titleString()))
            found.append(entry);
    }
    return found;
}

// A missing prefix list keeps all the entries, while a list that is present but empty keeps none.
QVColorEntryList QVColorLibrary::arrayOfEntriesMatchingPrefix(const PrefixList &prefix,
                                                              const QVColorEntryList &fromEntries)
{
    if (!prefix)
        return fromEntries;
    QVColorEntryList found;
    for (const auto &entry : fromEntries) {
        if (entry->matchedPrefix(*prefix))
            found.append(entry);
    }
    return found;
}

QVColorEntryList QVColorLibrary::sharedEntriesMatchingPrefix(const PrefixList &prefix)
{
    return arrayOfEntriesMatchingPrefix(prefix, sharedEntries());
}

QVColorEntryList QVColorLibrary::sharedEntriesAndEntries(const QVColorEntryList &entries,
                                                         const QString &matchingPrefixes)
{
    // Stays unset for an empty text, which means no filtering rather than no match.
    PrefixList prefix;
    if (!matchingPrefixes.isEmpty())
        prefix = substringsUsingSeperator(matchingPrefixes, QStringLiteral(","));
    // Shared entries come first here, and an entry present in both lists appears twice.
    return sharedEntriesMatchingPrefix(prefix) + arrayOfEntriesMatchingPrefix(prefix, entries);
}

QVColorEntryPtr QVColorLibrary::findClosestToColor(const Color &color, const QVColorEntryList &fromEntryArray)
{
    const QVPoint3d point = QVColorEntry::pointFromColor(color);
    QVColorEntryPtr closest;
    double smallest = std::numeric_limits<double>::infinity();
    for (const auto &entry : fromEntryArray) {
        // Strictly smaller: the first of equals stays.
        const double difference = entry->differenceWithColor(point);
        // The test for a null closest takes the first entry whatever its difference, so the result
        // is null only for an empty list.
        if (!closest || difference < smallest) {
            closest = entry;
            smallest = difference;
        }
    }
    return closest;
}

// Only the first entry of each title competes, as entriesFromEntryArray() drops the later ones.
QVColorEntryPtr QVColorLibrary::findClosestToColor(const Color &color, const QVColorEntryList &fromEntryArray,
                                                   const QStringList &titleList)
{
    return findClosestToColor(color, entriesFromEntryArray(fromEntryArray, titleList));
}

QVColorEntryPtr QVColorLibrary::findClosestToColor(const Color &color)
{
    return findClosestToColor(color, sharedEntries());
}

QVColorEntryPtr QVColorLibrary::findClosestToColor(const Color &color, const QStringList &titleList)
{
    return findClosestToColor(color, sharedEntries(), titleList);
}

// Negative when a is nearer to the colour than b: differences of 2 and 5 give -1, and equal ones
// give 0.
int compareColorEntriesByDifference(const QVColorEntry &a, const QVColorEntry &b, const Color &color)
{
    const QVPoint3d point = QVColorEntry::pointFromColor(color);
    const double da = a.differenceWithColor(point);
    const double db = b.differenceWithColor(point);
    return da < db ? -1 : (da > db ? 1 : 0);
}
