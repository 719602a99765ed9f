#pragma once

#include "libraries/QVColorEntry.h"
#include "libraries/QVIndexedLevelRef.h"

#include <QHash>
#include <QSet>

// An ordered list of colour filters, read from and written to colour library files
// ("qvcolors"). One shared library per process is built from the library folders at start-up;
// each document's key holds a library of its own. Libraries are used on the main thread.
class QVColorLibrary : public Archivable
{
public:
    static constexpr qint64 NotFound = -1;

    static inline const QString LibraryTag = QStringLiteral("color_library");
    // The older root that holds a <color_library>.
    static inline const QString LegacyRootTag = QStringLiteral("pellomar_libraries");
    static inline const QString EntriesKey = QStringLiteral("entries");
    // The key under which libraries archived before filters were understood kept their XML.
    static inline const QString LegacyXMLKey = QStringLiteral("xml");
    static inline const QString FileExtension = QStringLiteral("qvcolors");
    static inline const QString FolderName = QStringLiteral("colors");
    // The largest library file read: names, numbers and spectra, as in the other lists a user
    // brings in.
    static constexpr qint64 MaximumFileBytes = qint64(32) << 20;
    // Preferences.
    static inline const QString MultipleColorCharacterKey = QStringLiteral("multiple_color_character");

    QVColorLibrary() = default;
    static std::shared_ptr<QVColorLibrary> library() { return std::make_shared<QVColorLibrary>(); }

    // A file or bytes that cannot be read or parsed add nothing; a file over MaximumFileBytes is
    // not read. False, with why in reason, when the file is no colour library that can be read.
    bool initWithFile(const QString &path, QString *reason = nullptr);
    void initWithXMLData(const QByteArray &data);
    static std::shared_ptr<QVColorLibrary> libraryWithXMLData(const QByteArray &data);
    void initWithXMLObject(ZQXMLObject &root);

    // The classes an archived library may create; registers them.
    static QSet<QString> archiveClasses();
    static inline const QString ClassName = QStringLiteral("QVColorLibrary");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // Every entry copied afresh, through the file form.
    std::shared_ptr<QVColorLibrary> copy() const;
    ZQXMLObjectPtr xmlObject() const;

    const QVColorEntryList &entries() const { return m_entries; }
    void setEntries(const QVColorEntryList &entries);
    qint64 count() const { return m_entries.size(); }
    QVColorEntryPtr entryAtIndex(qint64 index) const;
    qint64 indexOfEntry(const QVColorEntryPtr &entry) const;
    // A negative index (or one past the end) appends.
    void insertEntry(const QVColorEntryPtr &entry, qint64 index);
    // Every occurrence of that entry.
    void removeEntry(const QVColorEntryPtr &entry);

    bool addEntriesWithFile(const QString &path, QString *reason = nullptr);
    void addEntriesFromXMLData(const QByteArray &data);
    // Takes a <color_library> (or an older <pellomar_libraries>) element and appends one entry
    // per <color>, without checking names. The <color> children read are removed from the
    // element, so the caller's tree is consumed.
    void addEntriesFromXMLObject(ZQXMLObject &root);
    // The merge rule: each given entry replaces the entry of its name and goes to the end.
    void addEntriesFromArray(const QVColorEntryList &entries);

    // Stable: entries that compare the same keep their order.
    void sortEntriesByName();
    void sortEntriesByFullName();
    void sortEntriesByHue();

    // The first entry of exactly that name; none for the empty name.
    QVColorEntryPtr entryForName(const QString &name) const;
    // The colour of an instrument's "color" text: a colour string, a name, a count of layered
    // filters and a name ("2+R02"), or several names ("R02+L201", the first counts).
    std::optional<Color> colorForName(const QString &name) const;
    std::optional<QString> fullNameForName(const QString &name) const;
    // 100 with found false when no entry has the name.
    double transmissionForName(const QString &name, bool *found) const;
    std::optional<Color> transmissionColorForName(const QString &name) const;

    // Merges every colour library file of folder/colors, in name order.
    void addColorsFromLibraryDirectory(const QString &folder);
    // The resources folder, then the user's folder.
    void addColorsFromLibraryDirectories();
    void addColorsFromLibraryDirectories(const QStringList &folders);

    // The shared library. Creating it again replaces the one there was, which is how the
    // libraries are reloaded; callers fetch it each time instead of keeping it.
    static void initSharedLibraryWithStandardFiles();
    static void initSharedLibraryWithStandardFiles(const QStringList &folders);
    static std::shared_ptr<QVColorLibrary> sharedQVColorLibrary();
    static void releaseSharedQVColorLibrary();
    static std::optional<Color> sharedColorForName(const QString &name);
    static std::optional<QString> sharedFullNameForName(const QString &name);
    static std::optional<Color> sharedTransmissionColorForName(const QString &name);
    // 100 when not found.
    static double sharedTransmissionForName(const QString &name);

    // Searches (QVColorLibrarySearch.cpp). A prefix list of none accepts every entry; a title
    // list of none restricts nothing.
    using PrefixList = std::optional<QStringList>;
    // The accepted entries in list order; the first accepted entry named exactly s is the whole
    // answer.
    static QVColorEntryList
    findEntriesMatchingString(const QString &s, const PrefixList &prefix,
                              const QVColorEntryList &fromEntryArray,
                              const std::optional<QStringList> &titleList = std::nullopt);
    // The same over the given entries followed by the shared library's.
    static QVColorEntryList findEntriesMatchingString(const QString &s, const PrefixList &prefix,
                                                      const std::optional<QStringList> &titleList,
                                                      const QVColorEntryList &alternateEntries);
    // Each title selects the first entry with that title line.
    static QVColorEntryList entriesFromEntryArray(const QVColorEntryList &entries,
                                                  const QStringList &inTitleList);
    static QVColorEntryList arrayOfEntriesMatchingPrefix(const PrefixList &prefix,
                                                         const QVColorEntryList &fromEntries);
    static QVColorEntryList sharedEntriesMatchingPrefix(const PrefixList &prefix);
    // The prefix text is split at commas; an empty text means no prefix list.
    static QVColorEntryList sharedEntriesAndEntries(const QVColorEntryList &entries,
                                                    const QString &matchingPrefixes);
    // The entry nearest in colour; the first of equals; none for no entries.
    static QVColorEntryPtr findClosestToColor(const Color &color, const QVColorEntryList &fromEntryArray);
    static QVColorEntryPtr findClosestToColor(const Color &color, const QVColorEntryList &fromEntryArray,
                                              const QStringList &titleList);
    static QVColorEntryPtr findClosestToColor(const Color &color);
    static QVColorEntryPtr findClosestToColor(const Color &color, const QStringList &titleList);

    // Colour mixing (QVColorLibraryMixing.cpp). Forward: emitter levels as fractions 0..1, in the
    // model's channel order, give the colour the plot shows (opaque); a missing level counts as
    // 0. With bright, a mix whose largest component is at most 1 is scaled up to 1.
    static Color colorWithRGBA(const QList<double> &levels, bool bright);  // red, green, blue, amber
    static Color colorWithRGBW(const QList<double> &levels, bool bright);  // red, green, blue, white
    static Color colorWithRGBAW(const QList<double> &levels, bool bright); // ... amber, white
    // Red-orange, amber, green, cyan, blue, indigo, red.
    static Color colorWithSevenColors(const QList<double> &levels, bool bright);
    // White, amber, green, cyan, blue, indigo, red.
    static Color colorWithSevenColorsPlus(const QList<double> &levels, bool bright);
    // Lime, amber, green, cyan, blue, indigo, red.
    static Color colorWithSevenColorsTwo(const QList<double> &levels, bool bright);
    // White, amber, green, blue, indigo, red.
    static Color colorWithRGBAWV(const QList<double> &levels, bool bright);
    // The warmer of two whites first.
    static Color colorWithWW(double ww, double cw, bool warm);

    // Inverse: a colour gives emitter levels in percent, each with its device subindex, in a
    // fixed order per model. A separate calibration, not the exact inverse of the forward one.
    static QList<QVIndexedLevelRef> levelsWithCMYColor(const Color &color);  // yellow, cyan, magenta
    static QList<QVIndexedLevelRef> levelsWithHSIColor(const Color &color);  // hue, saturation
    static QList<QVIndexedLevelRef> levelsWithRGBColor(const Color &color);  // red, green, blue
    static QList<QVIndexedLevelRef> levelsWithRGBAColor(const Color &color); // ... amber
    static QList<QVIndexedLevelRef> levelsWithRGBWColor(const Color &color); // ... white
    static QList<QVIndexedLevelRef> levelsWithRGBAWColor(const Color &color);
    // Cyan, red, green, blue, red-orange, amber, indigo.
    static QList<QVIndexedLevelRef> levelsWithSevenLEDColor(const Color &color);
    // Cyan, red, green, blue, amber, indigo, white.
    static QList<QVIndexedLevelRef> levelsWithSevenLEDPlusColor(const Color &color);
    // Cyan, red, green, blue, amber, indigo, lime.
    static QList<QVIndexedLevelRef> levelsWithSevenLEDTwoColor(const Color &color);
    // Red, green, blue, amber, indigo, white.
    static QList<QVIndexedLevelRef> levelsWithRGBAWVColor(const Color &color);
    // White, then warm white (warm) or cool white.
    static QList<QVIndexedLevelRef> levelsWithWWColor(const Color &color, bool warm);

private:
    void entriesChanged() { m_indexedGeneration.reset(); }
    void sortEntriesUsing(int (QVColorEntry::*compare)(const QVColorEntry &) const);
    qsizetype indexOfName(const QString &name) const;

    QVColorEntryList m_entries;
    // Name → first index; rebuilt after a change of the list or of any entry's name.
    mutable QHash<QString, qsizetype> m_nameIndex;
    mutable std::optional<quint64> m_indexedGeneration;
};

// An emitter's level (percent) in a hue band: from base toward target as t goes from 0 to 1, and
// at least a saturation-weighted peak; 0..100.
double blendEmitterLevel(double base, double s, double t, double target);

// For sorting entries by closeness to a colour: the nearer entry first. A strict weak order.
int compareColorEntriesByDifference(const QVColorEntry &a, const QVColorEntry &b, const Color &color);
