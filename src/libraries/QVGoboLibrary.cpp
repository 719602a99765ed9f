/*
 * Keeps an ordered list of shared gobo entries and carries it between XML, keyed archives, folders
 * of library files and one shared instance. XML sources all end in addEntriesFromXMLObject, which
 * appends without looking for duplicates; library folders are merged through addEntriesFromArray,
 * which replaces equal gobos. The list holds shared pointers, so lookups hand out the very objects
 * listed and a change to one is seen by every holder, while copy() gives independent entries. The
 * shared library has to be built by initSharedLibraryWithStandardFiles before the static lookups
 * can find anything.
 */
#include "libraries/QVGoboLibrary.h"

#include "foundation/ZQSystemLog.h"
#include "foundation/ZQUnreadLibraryFiles.h"
#include "foundation/ZQXMLObject.h"
#include "platform/ArchiveRegistry.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{
using SharedGoboLibrary = SharedInstance<QVGoboLibrary>;

// Gobos read before their elements leave the tree: small enough to free memory as reading goes,
// large enough that taking them out is not one pass over the children per gobo.
constexpr size_t ReadBatch = 64;
} // namespace

QSet<QString> QVGoboLibrary::archiveClasses()
{
    // Registering here means that whoever asks for the permitted class names can also have those
    // classes created.
    registerArchiveClasses();
    return {QVGoboLibrary::ClassName, QVGoboEntry::ClassName};
}

void QVGoboLibrary::registerArchiveClasses()
{
    // A function-local static runs its initialiser once, so repeated calls do not register the
    // classes again.
    static const bool registered = [] {
        ArchiveRegistry::registerClass<QVGoboLibrary>(QVGoboLibrary::ClassName);
        ArchiveRegistry::registerClass<QVGoboEntry>(QVGoboEntry::ClassName);
        return true;
    }();
    Q_UNUSED(registered);
}

void QVGoboLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList entries;
    for (const auto &entry : m_entries)
        entries.append(archivableVariant(entry));
    coder.encodeObject(QVariant(entries), EntriesArchiveKey);
}

bool QVGoboLibrary::initWithCoder(KeyedUnarchiver &coder)
{
    m_entries.clear();
    // The XML text is used only when the entries key is absent; an archive holding both is read
    // from its entries. With neither key the list stays empty.
    if (!coder.containsValueForKey(EntriesArchiveKey) && coder.containsValueForKey(XMLTextArchiveKey)) {
        const QString text = coder.decodeStringForKey(XMLTextArchiveKey);
        if (coder.failed())
            return false;
        // Empty text stands for a library without gobos and succeeds, whereas text that does not
        // parse, or has another root element, fails the decoding.
        if (text.isEmpty())
            return true;
        const auto root = ZQXMLObject::rootWithString(text);
        if (!root || root->ident() != LibraryTag) {
            coder.failWithError(QStringLiteral("The stored gobo library cannot be read."));
            return false;
        }
        addEntriesFromXMLObject(*root);
        return true;
    }
    for (const QVariant &value : coder.decodeArrayForKey(EntriesArchiveKey).value_or(QVariantList())) {
        // A value that is not a gobo fails the whole library instead of being skipped, so a
        // damaged archive does not pass for a shorter list.
        auto entry = archivableCast<QVGoboEntry>(value);
        if (!entry) {
            coder.failWithError(QStringLiteral("A stored gobo cannot be read."));
            return false;
        }
        m_entries.append(std::move(entry));
    }
    return !coder.failed();
}

QVGoboLibraryPtr QVGoboLibrary::copy() const
{
    auto library = std::make_shared<QVGoboLibrary>();
    library->m_entries.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        library->m_entries.append(entry->copy());
    return library;
}

ZQXMLObjectPtr QVGoboLibrary::xmlObject() const
{
    auto library = ZQXMLObject::objectWithIdent(LibraryTag);
    for (const auto &entry : m_entries)
        library->adoptChild(entry->xmlObject());
    return library;
}

QVGoboEntryPtr QVGoboLibrary::entryAtIndex(qint64 index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : nullptr;
}

qint64 QVGoboLibrary::indexOfEntry(const QVGoboEntryPtr &entry) const
{
    // Entries are compared by pointer: a copy with the same properties is not found.
    const qsizetype index = m_entries.indexOf(entry);
    return index < 0 ? NotFound : index;
}

void QVGoboLibrary::removeEntry(const QVGoboEntryPtr &entry)
{
    m_entries.removeAll(entry);
}

void QVGoboLibrary::insertEntry(const QVGoboEntryPtr &entry, qint64 index)
{
    if (!entry)
        return;
    // With three entries, index 3 is still a valid insert position and lands last; 4 or -1 takes
    // the append branch.
    if (index < 0 || index > m_entries.size())
        m_entries.append(entry);
    else
        m_entries.insert(index, entry);
}

bool QVGoboLibrary::addEntriesWithFile(const QString &path, QString *reason)
{
    return ZQXMLObject::readLibraryFile(path, MaximumFileBytes, {LibraryTag},
                                        QStringLiteral("a gobo library"), reason,
                                        [this](ZQXMLObject &root) { addEntriesFromXMLObject(root); });
}

void QVGoboLibrary::addEntriesFromXMLData(const QByteArray &data)
{
    // Data that does not parse or has another root is ignored silently; addEntriesWithFile is the
    // variant that gives a reason.
    if (const auto root = ZQXMLObject::rootWithData(data); root && root->ident() == LibraryTag)
        addEntriesFromXMLObject(*root);
}

void QVGoboLibrary::addEntriesFromXMLObject(ZQXMLObject &library)
{
    if (library.ident() != LibraryTag)
        return;
    // Other children stay, in front of the gobos not yet read.
    size_t others = 0;
    // Each round skips the non-gobo children already counted and gathers up to ReadBatch gobos.
    // With one other child in front of 100 gobos, the first round stops at i = 65 of 101 and
    // removes 64; the second starts at 1 among the 37 left and reads the last 36.
    for (bool more = true; more;) {
        ZQXMLObjectList batch;
        const ZQXMLChildren &children = library.children();
        size_t i = others;
        for (; i < children.size() && batch.size() < ReadBatch; ++i) {
            if (children[i]->ident() == QVGoboEntry::GoboTag)
                batch.push_back(children[i]);
            else
                ++others;
        }
        // Must be worked out before the batch is removed, because i is a position in the list as
        // it was scanned. For 100 gobos, 64 < 100 asks for another round; against the 36 left
        // afterwards the loop would end early.
        more = i < children.size();
        for (const auto &gobo : batch)
            m_entries.append(QVGoboEntry::goboEntryWithXMLObject(*gobo));
        library.removeChildren(batch);
    }
}

void QVGoboLibrary::addEntriesFromArray(const QVGoboEntryList &entries)
{
    for (const auto &entry : entries) {
        if (!entry)
            continue;
        // Maker and catalogue number must both be present and equal, so two gobos that merely
        // share a name and lack either one are both kept. The replacement goes to the end of the
        // list, not to the old position.
        if (const auto existing = entryForName(entry->name())) {
            const auto mfg = entry->property(QVGoboEntry::MfgKey);
            const auto sku = entry->property(QVGoboEntry::SkuKey);
            if (mfg && mfg == existing->property(QVGoboEntry::MfgKey) && sku &&
                sku == existing->property(QVGoboEntry::SkuKey))
                m_entries.removeOne(existing);
        }
        m_entries.append(entry);
    }
}

QVGoboEntryPtr QVGoboLibrary::entryForName(const QString &name) const
{
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(), [&name](const QVGoboEntryPtr &entry) {
        // Compares the optional property and not name(), so an entry without a name is not found
        // by the empty string, while one whose name is set to "" is.
        return entry->property(QVGoboEntry::NameKey) == name;
    });
    return it == m_entries.cend() ? nullptr : *it;
}

QVGoboEntryPtr QVGoboLibrary::entryForID(const QString &identifier) const
{
    const auto it =
        std::find_if(m_entries.cbegin(), m_entries.cend(),
                     [&identifier](const QVGoboEntryPtr &entry) { return entry->matchesID(identifier); });
    return it == m_entries.cend() ? nullptr : *it;
}

qint64 QVGoboLibrary::nextIndexOfEntryMatching(const QString &text, qint64 start) const
{
    const qint64 count = m_entries.size();
    // To step past a match, pass its index plus one. With five entries, start 3 tries 3, 4, 0, 1,
    // 2; start 5, after the last entry, leaves the first loop empty and searches from 0.
    start = std::clamp<qint64>(start, 0, count);
    for (qint64 i = start; i < count; ++i) {
        if (m_entries.at(i)->matchesString(text))
            return i;
    }
    for (qint64 i = 0; i < start; ++i) {
        if (m_entries.at(i)->matchesString(text))
            return i;
    }
    return NotFound;
}

void QVGoboLibrary::unloadImageReps()
{
    for (const auto &entry : m_entries)
        entry->unloadImageRep();
}

template <typename Compare> void QVGoboLibrary::sortEntries(Compare compare)
{
    // The comparers answer a three-way result; testing for below zero gives the strict ordering
    // that the sort requires, with equal entries never ordered before each other.
    std::stable_sort(
        m_entries.begin(), m_entries.end(),
        [&compare](const QVGoboEntryPtr &a, const QVGoboEntryPtr &b) { return compare(*a, *b) < 0; });
}

void QVGoboLibrary::sortEntriesByName()
{
    sortEntries([](const QVGoboEntry &a, const QVGoboEntry &b) { return a.compareByName(b); });
}

void QVGoboLibrary::sortEntriesByDescription()
{
    sortEntries([](const QVGoboEntry &a, const QVGoboEntry &b) { return a.compareByDescription(b); });
}

void QVGoboLibrary::sortEntriesByMfg()
{
    sortEntries([](const QVGoboEntry &a, const QVGoboEntry &b) { return a.compareByMfg(b); });
}

void QVGoboLibrary::sortEntriesByCategory()
{
    sortEntries([](const QVGoboEntry &a, const QVGoboEntry &b) { return a.compareByCategory(b); });
}

qint64 QVGoboLibrary::saveImagesToPath(const QString &folder)
{
    // One set serves the whole run, so two gobos with the same "gsku" do not overwrite each
    // other's file.
    QSet<QString> usedNames;
    qint64 saved = 0;
    for (const auto &entry : m_entries)
        saved += entry->saveImageToPath(folder, usedNames) ? 1 : 0;
    return saved;
}

void QVGoboLibrary::addGobosFromLibraryDirectory(const QString &libraryFolder)
{
    // Without this, an empty folder would turn into "/templates" at the root of the file system.
    if (libraryFolder.isEmpty())
        return;
    const QDir folder(libraryFolder + QLatin1Char('/') + TemplatesFolder);
    // Name order, so which of two equal gobos wins does not depend on the file system.
    QStringList names = folder.entryList(QDir::Files | QDir::Readable);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        // The comparison is case-sensitive and looks after the last dot: "a.b.qvgobos" is read,
        // "a.QVGOBOS" is not.
        if (QFileInfo(name).suffix() != FileExtension)
            continue;
        // Each file is read into a library of its own first, so its gobos pass through the
        // duplicate check. A file that fails is reported and the remaining ones are still read.
        QVGoboLibrary file;
        QString reason;
        if (file.initWithFile(folder.filePath(name), &reason))
            addEntriesFromArray(file.entries());
        else
            ZQUnreadLibraryFiles::tell(folder.filePath(name), reason);
    }
}

void QVGoboLibrary::addGobosFromLibraryDirectories()
{
    // The order matters: a user's gobo read second replaces an equal one from the resources.
    addGobosFromLibraryDirectory(Paths::resourcesFolder());
    addGobosFromLibraryDirectory(Paths::userFolder());
}

QVGoboLibraryPtr QVGoboLibrary::sharedQVGoboLibrary()
{
    return SharedGoboLibrary::get();
}

void QVGoboLibrary::initSharedLibraryWithStandardFiles()
{
    // Filled completely before it is set, so the earlier shared library stays in place during
    // reading. An empty result is logged but still becomes the shared library.
    auto library = std::make_shared<QVGoboLibrary>();
    library->addGobosFromLibraryDirectories();
    if (library->m_entries.isEmpty())
        zqSystemLog(NoEntriesMessage);
    SharedGoboLibrary::set(std::move(library));
}

void QVGoboLibrary::releaseSharedQVGoboLibrary()
{
    SharedGoboLibrary::release();
}

QVGoboEntryPtr QVGoboLibrary::sharedGoboEntryForName(const QString &name)
{
    const auto &shared = SharedGoboLibrary::get();
    return shared ? shared->entryForName(name) : nullptr;
}

QVGoboEntryPtr QVGoboLibrary::sharedGoboEntryForID(const QString &identifier)
{
    const auto &shared = SharedGoboLibrary::get();
    return shared ? shared->entryForID(identifier) : nullptr;
}

void QVGoboLibrary::unloadSharedLibraryImageReps()
{
    if (const auto &shared = SharedGoboLibrary::get())
        shared->unloadImageReps();
}

bool QVGoboLibrary::importGoboLibraryToUserLibrary(QVGoboLibrary &library, const QString &fileName)
{
    // The name becomes a folder and a file of the user's library: a bare name only.
    const QString baseName = QFileInfo(fileName).completeBaseName();
    const QString user = Paths::userFolder();
    const QString images = QVGoboEntry::pathToImagesFolderInUserLibrary() + QLatin1Char('/') + baseName;
    // The checks run left to right, so no folder is created when there is no user folder or the
    // name is unsuitable. For "my.set.qvgobos" the images folder is named "my.set".
    if (user.isEmpty() || baseName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        !QDir().mkpath(images)) {
        zqSystemLog(NoImageFolderMessage);
        return false;
    }
    // Images go first so that the XML written below names their files through "gfile" instead of
    // embedding them. An image that could not be saved stays with its entry and is embedded.
    library.saveImagesToPath(images);
    const QString templates = user + QLatin1Char('/') + TemplatesFolder;
    return QDir().mkpath(templates) &&
           library.xmlObject()->writeToFile(templates + QLatin1Char('/') + fileName, std::nullopt);
}
