/*
 * Reads colour entries from XML, archives and library folders into one ordered list, and answers
 * lookups by name through a hash that is built when first needed. Reading XML only appends, while
 * addEntriesFromArray merges, so that a newer entry takes the place of an older one of its name.
 * Code that changes m_entries has to call entriesChanged afterwards, or indexOfName would answer
 * with stale positions. The shared library is filled from the folders first and handed to
 * SharedColorLibrary only when complete; the static lookups fetch it on each call and cope with
 * there being none.
 */
#include "libraries/QVColorLibrary.h"

#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQSystemLog.h"
#include "foundation/ZQUnreadLibraryFiles.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <deque>

namespace
{
using SharedColorLibrary = SharedInstance<QVColorLibrary>;

bool consistsOfNumberCharacters(const QString &text)
{
    // True for an empty text as well, since all_of finds no character that fails.
    return std::all_of(text.begin(), text.end(), isNumberCharacter);
}
} // namespace

bool QVColorLibrary::initWithFile(const QString &path, QString *reason)
{
    // Emptied before reading, so a file that cannot be read leaves an empty library and not the
    // former entries; addEntriesWithFile keeps them.
    setEntries({});
    return addEntriesWithFile(path, reason);
}

void QVColorLibrary::initWithXMLData(const QByteArray &data)
{
    setEntries({});
    addEntriesFromXMLData(data);
}

std::shared_ptr<QVColorLibrary> QVColorLibrary::libraryWithXMLData(const QByteArray &data)
{
    // Bytes that do not parse give an empty library, not a null pointer.
    auto library = std::make_shared<QVColorLibrary>();
    library->addEntriesFromXMLData(data);
    return library;
}

void QVColorLibrary::initWithXMLObject(ZQXMLObject &root)
{
    setEntries({});
    addEntriesFromXMLObject(root);
}

QSet<QString> QVColorLibrary::archiveClasses()
{
    // The static local runs the registration on the first call only; later calls just return the
    // names.
    static const bool registered = [] {
        Color::registerArchiveType();
        ArchiveRegistry::registerClass<QVColorLibrary>(QVColorLibrary::ClassName);
        ArchiveRegistry::registerClass<QVColorEntry>(QVColorEntry::ClassName);
        return true;
    }();
    Q_UNUSED(registered);
    return {QVColorLibrary::ClassName, QVColorEntry::ClassName};
}

void QVColorLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList entries;
    for (const auto &entry : m_entries)
        entries.append(archivableVariant(entry));
    coder.encodeObject(QVariant(entries), EntriesKey);
}

bool QVColorLibrary::initWithCoder(KeyedUnarchiver &coder)
{
    // Emptied first, so each failing return below leaves an empty library.
    setEntries({});
    // The stored XML counts only when there is no entries value; an archive holding both is read
    // from its entries.
    if (!coder.containsValueForKey(EntriesKey) && coder.containsValueForKey(LegacyXMLKey)) {
        const QString text = coder.decodeStringForKey(LegacyXMLKey);
        // An empty text is a valid empty library, unless the coder itself has failed.
        if (coder.failed() || text.isEmpty())
            return !coder.failed();
        const auto root = ZQXMLObject::rootWithString(text);
        if (!root || root->ident() != LibraryTag) {
            coder.failWithError(QStringLiteral("The stored color_library cannot be read."));
            return false;
        }
        addEntriesFromXMLObject(*root);
        return true;
    }
    // Gathered in a local list and set at the end, so one unreadable entry does not leave half a
    // library behind.
    QVColorEntryList entries;
    for (const QVariant &value : coder.decodeArrayForKey(EntriesKey).value_or(QVariantList())) {
        auto entry = archivableCast<QVColorEntry>(value);
        if (!entry) {
            coder.failWithError(QStringLiteral("A colour filter cannot be read."));
            return false;
        }
        entries.append(entry);
    }
    setEntries(entries);
    // A failed array decode arrives here as an empty list; the coder's state tells it from a
    // library without entries.
    return !coder.failed();
}

std::shared_ptr<QVColorLibrary> QVColorLibrary::copy() const
{
    auto library = std::make_shared<QVColorLibrary>();
    // The tree is built for this call alone, so it does no harm that reading takes its colours
    // out.
    library->addEntriesFromXMLObject(*xmlObject());
    return library;
}

ZQXMLObjectPtr QVColorLibrary::xmlObject() const
{
    auto root = ZQXMLObject::objectWithIdent(LibraryTag);
    for (const auto &entry : m_entries)
        root->adoptChild(entry->xmlObject());
    return root;
}

void QVColorLibrary::setEntries(const QVColorEntryList &entries)
{
    m_entries = entries;
    // Lookups, sorting and merging call methods on the entries without a null test, so nulls are
    // dropped here and insertEntry refuses them.
    m_entries.removeAll(nullptr);
    entriesChanged();
}

QVColorEntryPtr QVColorLibrary::entryAtIndex(qint64 index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : nullptr;
}

qint64 QVColorLibrary::indexOfEntry(const QVColorEntryPtr &entry) const
{
    // Compares pointers, not names: another entry with the same content is not found.
    const qsizetype index = m_entries.indexOf(entry);
    return index < 0 ? NotFound : index;
}

void QVColorLibrary::insertEntry(const QVColorEntryPtr &entry, qint64 index)
{
    if (!entry)
        return;
    // An index equal to the size is still a valid place for insert, which then puts the entry at
    // the end.
    if (index < 0 || index > m_entries.size())
        m_entries.append(entry);
    else
        m_entries.insert(index, entry);
    entriesChanged();
}

void QVColorLibrary::removeEntry(const QVColorEntryPtr &entry)
{
    if (m_entries.removeAll(entry) > 0)
        entriesChanged();
}

bool QVColorLibrary::addEntriesWithFile(const QString &path, QString *reason)
{
    // A file over the bound is refused from its size, unread.
    return ZQXMLObject::readLibraryFile(path, MaximumFileBytes, {LibraryTag, LegacyRootTag},
                                        QStringLiteral("a colour library"), reason,
                                        [this](ZQXMLObject &root) { addEntriesFromXMLObject(root); });
}

void QVColorLibrary::addEntriesFromXMLData(const QByteArray &data)
{
    if (const auto root = ZQXMLObject::rootWithData(data))
        addEntriesFromXMLObject(*root);
}

void QVColorLibrary::addEntriesFromXMLObject(ZQXMLObject &root)
{
    const QString colorPath = QStringLiteral("<%1><%2>").arg(LibraryTag, QVColorEntry::ColorTag);
    ZQXMLObjectList colors = root.allForQuery(colorPath);
    // The older root is tried only when the plain path finds no colour, so the two forms are not
    // mixed.
    if (colors.empty())
        colors = root.allForQuery(QStringLiteral("<%1>%2").arg(LegacyRootTag, colorPath));
    if (colors.empty())
        return;
    ZQXMLObjectList direct;
    for (const auto &color : colors) {
        m_entries.append(QVColorEntry::colorEntryWithXMLObject(*color));
        // Only colours directly under root are collected for removal. In the older form their
        // parent is the inner library element, so they stay in the tree.
        if (color->parent().get() == &root)
            direct.push_back(color);
    }
    root.removeChildren(direct);
    entriesChanged();
}

void QVColorLibrary::addEntriesFromArray(const QVColorEntryList &entries)
{
    // Each given entry removes the first entry of its name, then is appended. Done in one pass:
    // library files hold thousands of entries. A removed slot is null until the end.
    std::vector<QVColorEntryPtr> slots(m_entries.begin(), m_entries.end());
    // For each name, the slots of its remaining entries in list order, so the front is the one to
    // replace next.
    QHash<QString, std::deque<size_t>> positions;
    for (size_t i = 0; i < slots.size(); ++i)
        positions[slots[i]->name()].push_back(i);
    for (const auto &entry : entries) {
        if (!entry)
            continue;
        auto &sameName = positions[entry->name()];
        if (!sameName.empty()) {
            // With A1, B, A2 in the list (A1 and A2 both named A) and A3 of that name given, A1
            // goes and the result is B, A2, A3.
            slots[sameName.front()] = nullptr;
            sameName.pop_front();
        }
        // The new entry is queued too, so a later given entry of the same name can replace it: of
        // two given entries named X, when the list had none, the second remains.
        sameName.push_back(slots.size());
        slots.push_back(entry);
    }
    // Cleared only after the loop over the given entries, which may be this library's own list.
    m_entries.clear();
    for (auto &entry : slots) {
        if (entry)
            m_entries.append(std::move(entry));
    }
    entriesChanged();
}

void QVColorLibrary::sortEntriesUsing(int (QVColorEntry::*compare)(const QVColorEntry &) const)
{
    // Entries trade places here, so the positions in the name index no longer hold and are dropped
    // below.
    std::stable_sort(
        m_entries.begin(), m_entries.end(),
        [compare](const QVColorEntryPtr &a, const QVColorEntryPtr &b) { return ((*a).*compare)(*b) < 0; });
    entriesChanged();
}

void QVColorLibrary::sortEntriesByName()
{
    sortEntriesUsing(&QVColorEntry::compareByName);
}

void QVColorLibrary::sortEntriesByFullName()
{
    sortEntriesUsing(&QVColorEntry::compareByFullName);
}

void QVColorLibrary::sortEntriesByHue()
{
    sortEntriesUsing(&QVColorEntry::compareByColor);
}

qsizetype QVColorLibrary::indexOfName(const QString &name) const
{
    // A <color> without <cname> has an empty name; an instrument without a gel must not find it.
    if (name.isEmpty())
        return -1;
    // Plots look up every instrument's colour on opening and drawing; a scan per lookup
    // would cost the whole list each time.
    const quint64 generation = QVColorEntry::nameGeneration();
    // After entriesChanged the stored generation is unset, which differs from any number, so the
    // next lookup rebuilds the index. A renamed entry is noticed through the changed generation.
    if (m_indexedGeneration != generation) {
        m_nameIndex.clear();
        m_nameIndex.reserve(m_entries.size());
        // Backwards, so that the first entry of a repeated name is the one kept.
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            m_nameIndex.insert(m_entries.at(i)->name(), i);
        m_indexedGeneration = generation;
    }
    return m_nameIndex.value(name, -1);
}

QVColorEntryPtr QVColorLibrary::entryForName(const QString &name) const
{
    const qsizetype index = indexOfName(name);
    return index < 0 ? nullptr : m_entries.at(index);
}

std::optional<Color> QVColorLibrary::colorForName(const QString &name) const
{
    // A field may hold a colour string instead of a name.
    if (name.contains(QLatin1Char(','))) {
        // A text with a comma that is no colour string goes on to be looked up as a name.
        if (const auto color = QVColorEntry::colorWithString(name))
            return color;
    }
    // The whole text is tried before it is split, so an entry whose own name contains the joiner
    // is found. An entry without a colour falls through to the splitting.
    if (const auto entry = entryForName(name); entry && entry->color())
        return entry->color();

    const QString joiner =
        UserDefaults::standard().stringForKey(MultipleColorCharacterKey).value_or(QString());
    // Without a joiner in the preferences, or in the text, there is nothing to split.
    if (joiner.isEmpty() || !name.contains(joiner))
        return std::nullopt;
    const QString first = substringBeforeSeperator(name, joiner).value_or(QString());
    if (consistsOfNumberCharacters(first)) {
        // A count of layered filters and one name.
        const int layers = leadingInt(first);
        // With "+" as the joiner, "2+R02" gives layers 2 and the colour of R02, not darkened for
        // the second layer. "1+R02" is outside 2 to 9, so "1" is looked up as a name below.
        if (layers >= 2 && layers <= 9) {
            const QString layered = substringAfterSeperator(name, joiner).value_or(QString());
            const auto entry = layered.isEmpty() ? nullptr : entryForName(layered);
            return entry ? entry->color() : std::nullopt;
        }
    }
    // Several names: the first counts.
    const auto entry = entryForName(first);
    return entry ? entry->color() : std::nullopt;
}

std::optional<QString> QVColorLibrary::fullNameForName(const QString &name) const
{
    const auto entry = entryForName(name);
    return entry ? std::optional(entry->fullName()) : std::nullopt;
}

double QVColorLibrary::transmissionForName(const QString &name, bool *found) const
{
    const auto entry = entryForName(name);
    if (found)
        *found = entry != nullptr;
    // A known entry without a transmission gives 0, an unknown name 100; found tells an unknown
    // name from a filter that really passes 100.
    return entry ? entry->transmission().value_or(0.0) : 100.0;
}

std::optional<Color> QVColorLibrary::transmissionColorForName(const QString &name) const
{
    const auto entry = entryForName(name);
    return entry ? entry->colorWithTransmissionValues() : std::nullopt;
}

void QVColorLibrary::addColorsFromLibraryDirectory(const QString &folder)
{
    // Name order, so which file wins a repeated name does not depend on the file system.
    const QDir colors(folder + QLatin1Char('/') + FolderName);
    for (const QFileInfo &file : colors.entryInfoList(QDir::Files, QDir::Name)) {
        // The comparison minds case, so a file ending in capitals is skipped.
        if (file.suffix() != FileExtension)
            continue;
        // Each file is read into a library of its own, because reading XML appends without looking
        // at names; the merge then applies the replacement rule. If two files define R02, the
        // later file's entry stays.
        QVColorLibrary read;
        QString reason;
        if (read.initWithFile(file.filePath(), &reason))
            addEntriesFromArray(read.entries());
        else
            ZQUnreadLibraryFiles::tell(file.filePath(), reason);
    }
}

void QVColorLibrary::addColorsFromLibraryDirectories()
{
    // The order matters: the user's folder is merged last, so its entries replace those of the
    // same name from the resources.
    addColorsFromLibraryDirectories({Paths::resourcesFolder(), Paths::userFolder()});
}

void QVColorLibrary::addColorsFromLibraryDirectories(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            addColorsFromLibraryDirectory(folder);
    }
}

void QVColorLibrary::initSharedLibraryWithStandardFiles()
{
    initSharedLibraryWithStandardFiles({Paths::resourcesFolder(), Paths::userFolder()});
}

void QVColorLibrary::initSharedLibraryWithStandardFiles(const QStringList &folders)
{
    auto library = std::make_shared<QVColorLibrary>();
    library->addColorsFromLibraryDirectories(folders);
    // An empty library is logged but still installed, so lookups work and find nothing.
    if (library->count() == 0)
        zqSystemLog(QStringLiteral("Could not load standard color library files\n"));
    SharedColorLibrary::set(std::move(library));
}

std::shared_ptr<QVColorLibrary> QVColorLibrary::sharedQVColorLibrary()
{
    return SharedColorLibrary::get();
}

void QVColorLibrary::releaseSharedQVColorLibrary()
{
    SharedColorLibrary::release();
}

std::optional<Color> QVColorLibrary::sharedColorForName(const QString &name)
{
    // The local pointer keeps the library alive for the whole lookup, even if the shared one is
    // replaced meanwhile.
    const auto shared = SharedColorLibrary::get();
    return shared ? shared->colorForName(name) : std::nullopt;
}

std::optional<QString> QVColorLibrary::sharedFullNameForName(const QString &name)
{
    const auto shared = SharedColorLibrary::get();
    return shared ? shared->fullNameForName(name) : std::nullopt;
}

std::optional<Color> QVColorLibrary::sharedTransmissionColorForName(const QString &name)
{
    const auto shared = SharedColorLibrary::get();
    return shared ? shared->transmissionColorForName(name) : std::nullopt;
}

double QVColorLibrary::sharedTransmissionForName(const QString &name)
{
    const auto shared = SharedColorLibrary::get();
    return shared ? shared->transmissionForName(name, nullptr) : 100.0;
}
