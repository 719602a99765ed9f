/*
 * Holds a list of symbol entries together with the database that gives them their kinds and the
 * key's own lamp, frame, color and gobo libraries. It is filled from XML or from an archive, with
 * the database first because the entries are resolved against it. Look-ups for colors, gobos,
 * lamps and frames try the key's own library before the shared one. Single insertions and removals
 * go through insertEntry and removeEntryAt, which keep the entries' owner and the key ID index in
 * step and, for an undoable edit, pair with an inverse action. Notifications are sent in the name
 * of the owner, which may be null.
 */
#include "database/QVKey.h"

#include "database/QVDatabaseManager.h"
#include "database/QVFrameManager.h"
#include "database/QVKeyOwner.h"
#include "database/QVLampManager.h"
#include "database/QVPropertyListLibrary.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVSymbol.h"
#include "libraries/QVSymbolGrid.h"
#include "platform/ArchiveRegistry.h"
#include "platform/Dialogs.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"

namespace
{
// Each key works on its own copy, so merging into or updating a key's database leaves the shared
// one alone. Without a shared database the key starts with a newly constructed one.
std::shared_ptr<QVDatabaseManager> copyOfSharedDatabase()
{
    const auto shared = QVDatabaseManager::sharedQVDatabaseManager();
    return shared ? shared->copy() : std::make_shared<QVDatabaseManager>();
}

void registerArchiveClasses()
{
    // The initializer of a local static runs once, even with several threads, so repeated calls
    // register nothing twice.
    static const bool registered = [] {
        QVPropertyFields::registerArchiveClasses();
        ArchiveRegistry::registerClass<QVDatabaseManager>(QVDatabaseManager::ClassName);
        ArchiveRegistry::registerClass<QVPropertyListLibrary>(QVPropertyListLibrary::ClassName);
        ArchiveRegistry::registerClass<QVKey>(QVKey::ClassName);
        ArchiveRegistry::registerClass<QVKeyEntry>(QVKeyEntry::ClassName);
        QVDeviceInfo::archiveClassNames();
        QVColorLibrary::archiveClasses();
        QVGoboLibrary::registerArchiveClasses();
        return true;
    }();
    Q_UNUSED(registered);
}
} // namespace

// The database and the four libraries are created here because the other methods dereference them
// without a null test. Code that replaces one must put another object in its place.
QVKey::QVKey()
    : m_database(copyOfSharedDatabase()), m_lamps(std::make_shared<QVPropertyListLibrary>()),
      m_frames(std::make_shared<QVPropertyListLibrary>()), m_colors(std::make_shared<QVColorLibrary>()),
      m_gobos(std::make_shared<QVGoboLibrary>())
{
}

QVKey::~QVKey()
{
    // Entries are shared and can outlive the key, while their owner is a plain pointer, so it is
    // cleared here. An entry that has since been given to another key keeps that owner.
    for (const auto &entry : m_entries) {
        if (entry->owner() == this)
            entry->setOwner(nullptr);
    }
}

// Registers the classes before handing out their names, so a caller that decodes with this set
// also has the classes registered. The gobo library's classes are not added here: initWithCoder
// unpacks the gobos from a nested archive with their own class set.
QSet<QString> QVKey::archiveClassNames()
{
    registerArchiveClasses();
    QSet<QString> names = QVDatabaseManager::archiveClassNames();
    names += QVPropertyListLibrary::archiveClasses();
    names += QVSymbol::archiveClasses();
    names += QVColorLibrary::archiveClasses();
    names += QVDeviceInfo::archiveClassNames();
    names << QVKey::ClassName << QVKeyEntry::ClassName << QVPropertyListLibrary::ClassName;
    return names;
}

void QVKey::initWithXMLObject(const ZQXMLObject &key)
{
    // Reading detaches the key from its owner. Whoever needs distance conversion, a file version
    // or a notification sender sets the owner again afterwards.
    m_owner = nullptr;
    // The queries start from the element's actual tag, so the key can be read from an element with
    // a name other than KeyTag.
    const QString tag = key.ident();
    auto query = [&](const QString &path) {
        return key.oneForQuery(QStringLiteral("<%1>%2").arg(tag, path));
    };

    // The database is settled before the entries because entryWithXMLObject resolves each entry
    // against it. An element without a database gets a copy of the shared one.
    if (const auto qvdatabase =
            query(QStringLiteral("<%1><%2>").arg(DatabaseKey, QVDatabaseManager::DatabaseTag))) {
        m_database = std::make_shared<QVDatabaseManager>();
        m_database->initWithXMLObject(*qvdatabase);
    } else {
        m_database = copyOfSharedDatabase();
    }
    m_database->updateVersion();

    ZQXMLObjectList kentries = key.allForQuery(QStringLiteral("<%1><%2>").arg(tag, QVKeyEntry::KeyEntryTag));
    // Only when the usual path finds no entries is the legacy layout searched, where they sit two
    // levels deeper under another root tag.
    if (kentries.empty())
        kentries = key.allForQuery(
            QStringLiteral("<%1><%2><%3>")
                .arg(QVColorLibrary::LegacyRootTag, LegacyKeyLibraryTag, QVKeyEntry::KeyEntryTag));
    m_entries.clear();
    // The index still refers to the entries just cleared, so it has to go with them.
    forgetIndex();
    for (const auto &kentry : kentries) {
        auto entry = QVKeyEntry::entryWithXMLObject(*kentry, *m_database);
        entry->setOwner(this);
        m_entries.append(entry);
    }
    // The first entry becomes the selected one; -1 stands for no selection in an empty key.
    m_selectedIndex = m_entries.isEmpty() ? -1 : 0;

    // Each library is replaced rather than added to, so reading into a key that was already filled
    // leaves nothing of its earlier content. A missing element leaves the new library without
    // additions.
    m_lamps = std::make_shared<QVPropertyListLibrary>();
    if (const auto properties =
            query(QStringLiteral("<%1><%2>").arg(LampsKey, QVPropertyListLibrary::PropertiesTag)))
        m_lamps->addToPropertiesListItemsFromXMLObject(*properties);
    m_frames = std::make_shared<QVPropertyListLibrary>();
    if (const auto properties =
            query(QStringLiteral("<%1><%2>").arg(FramesKey, QVPropertyListLibrary::PropertiesTag)))
        m_frames->addToPropertiesListItemsFromXMLObject(*properties);
    m_colors = std::make_shared<QVColorLibrary>();
    if (const auto library = query(QStringLiteral("<%1><%2>").arg(ColorsKey, QVColorLibrary::LibraryTag)))
        m_colors->addEntriesFromXMLObject(*library);
    // The gobos leave the tree as they are read: their images are large.
    m_gobos = std::make_shared<QVGoboLibrary>();
    if (const auto library = query(QStringLiteral("<%1><%2>").arg(GobosKey, QVGoboLibrary::LibraryTag)))
        m_gobos->addEntriesFromXMLObject(*library);
    m_favoriteColors.clear();
    // An element without text is kept as an empty string, so the number and order of the favorites
    // match the file.
    for (const auto &c :
         key.allForQuery(QStringLiteral("<%1><%2><%3>").arg(tag, FavoriteColorsKey, FavoriteColorTag)))
        m_favoriteColors.append(c->data().value_or(QString()));
}

QVKeyPtr QVKey::keyWithXMLObject(const ZQXMLObject &key)
{
    auto result = std::make_shared<QVKey>();
    result->initWithXMLObject(key);
    return result;
}

// Empty lamp, frame and gobo libraries and an empty favorites list are left out, which
// initWithXMLObject reads back as empty. The colors element is written whenever libraries are
// included.
ZQXMLObjectPtr QVKey::xmlObjectIncludingDatabase(bool includingDatabase, bool includingLibraries) const
{
    auto key = ZQXMLObject::objectWithIdent(KeyTag);
    if (includingDatabase)
        key->addChildWithIdent(DatabaseKey)->adoptChild(m_database->xmlobject());
    if (includingLibraries) {
        if (m_lamps->numberOfProperties() > 0)
            key->addChildWithIdent(LampsKey)->adoptChild(m_lamps->xmlobject());
        if (m_frames->numberOfProperties() > 0)
            key->addChildWithIdent(FramesKey)->adoptChild(m_frames->xmlobject());
        key->addChildWithIdent(ColorsKey)->adoptChild(m_colors->xmlObject());
        if (m_gobos->numberOfEntries() > 0)
            key->addChildWithIdent(GobosKey)->adoptChild(m_gobos->xmlObject());
        if (!m_favoriteColors.isEmpty()) {
            auto favorites = key->addChildWithIdent(FavoriteColorsKey);
            for (const QString &color : m_favoriteColors)
                favorites->addChildWithIdent(FavoriteColorTag, color);
        }
    }
    // The owner supplies the converter and the file version. A key without an owner passes a null
    // converter to its entries and writes version 0.
    const QVKeyDistanceConverter *converter = m_owner ? m_owner->keyDistanceConverter() : nullptr;
    for (const auto &entry : m_entries)
        key->adoptChild(entry->xmlObjectWithDistanceConverter(converter));
    // The format gives six decimals, so version 3.5 is written as 3.500000.
    key->addChildWithIdent(FileVersionTag,
                           QString::asprintf("%f", m_owner ? m_owner->keyFileVersion() : 0.0));
    return key;
}

void QVKey::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(ArchivableRef(m_database), DatabaseKey);
    coder.encodeObject(ArchivableRef(m_lamps), LampsKey);
    coder.encodeObject(ArchivableRef(m_frames), FramesKey);
    coder.encodeObject(ArchivableRef(m_colors), ColorsKey);
    // The gobos are stored as an archive within the archive, as plain data. With no gobos the key
    // is absent, and initWithCoder then creates an empty library.
    if (m_gobos->numberOfEntries() > 0) {
        if (const auto data = KeyedArchiver::archivedData(ArchivableRef(m_gobos)))
            coder.encodeObject(QVariant(*data), GobosKey);
    }
    coder.encodeObject(QVariant(m_favoriteColors), FavoriteColorsKey);
    QVariantList entries;
    for (const auto &entry : m_entries)
        entries.append(archivableVariant(entry));
    coder.encodeObject(QVariant(entries), EntriesKey);
    coder.encodeInt32(qint32(m_selectedIndex), SelectedIndexKey);
}

// Missing parts are replaced by defaults, so an archive that lacks a library still loads. An entry
// that cannot be read makes the whole decoding fail.
bool QVKey::initWithCoder(KeyedUnarchiver &coder)
{
    if (auto database = coder.decodeObjectOfClass<QVDatabaseManager>(DatabaseKey)) {
        m_database = database;
        m_database->updateVersion();
    } else {
        m_database = copyOfSharedDatabase();
    }
    auto lamps = coder.decodeObjectOfClass<QVPropertyListLibrary>(LampsKey);
    m_lamps = lamps ? lamps : std::make_shared<QVPropertyListLibrary>();
    auto frames = coder.decodeObjectOfClass<QVPropertyListLibrary>(FramesKey);
    m_frames = frames ? frames : std::make_shared<QVPropertyListLibrary>();
    auto colors = coder.decodeObjectOfClass<QVColorLibrary>(ColorsKey);
    m_colors = colors ? colors : std::make_shared<QVColorLibrary>();
    // Starting from null lets one test below cover both an archive without gobos and gobo data
    // that cannot be unpacked.
    m_gobos = nullptr;
    if (coder.containsValueForKey(GobosKey)) {
        const QByteArray data = coder.decodeDataForKey(GobosKey);
        m_gobos =
            KeyedUnarchiver::unarchivedObjectOfClass<QVGoboLibrary>(data, QVGoboLibrary::archiveClasses());
    }
    if (!m_gobos)
        m_gobos = std::make_shared<QVGoboLibrary>();
    m_favoriteColors.clear();
    for (const QVariant &color : coder.decodeArrayForKey(FavoriteColorsKey).value_or(QVariantList()))
        m_favoriteColors.append(color.toString());
    m_entries.clear();
    forgetIndex();
    for (const QVariant &value : coder.decodeArrayForKey(EntriesKey).value_or(QVariantList())) {
        auto entry = archivableCast<QVKeyEntry>(value);
        // The coder is marked as failed as well as false being returned, so the reason reaches the
        // caller. The entries read before this one stay in the list, so a key that failed to
        // decode is not complete.
        if (!entry) {
            coder.failWithError(QStringLiteral("A key entry cannot be read."));
            return false;
        }
        // The owner is a plain pointer back to this key and is set again after decoding. The kind
        // is resolved against the database decoded above, which is why that comes first.
        entry->setOwner(this);
        entry->setKindWithDatabase(*m_database);
        m_entries.append(entry);
    }
    // An archive without the value means no selection.
    m_selectedIndex =
        coder.containsValueForKey(SelectedIndexKey) ? coder.decodeInt32ForKey(SelectedIndexKey) : -1;
    return !coder.failed();
}

// Copies the database, entries and libraries deeply, so editing the copy leaves this key
// unchanged. The owner and the selection are not carried over; the copy has those of a newly
// constructed key.
QVKeyPtr QVKey::copy() const
{
    auto key = std::make_shared<QVKey>();
    key->m_database = m_database->copy();
    for (const auto &entry : m_entries) {
        auto copied = entry->copy();
        // Each copied entry must point to the new key, whose destructor clears the pointer again.
        copied->setOwner(key.get());
        key->m_entries.append(copied);
    }
    key->m_lamps = m_lamps->copy();
    key->m_frames = m_frames->copy();
    key->m_colors = m_colors->copy();
    key->m_gobos = m_gobos->copy();
    key->m_favoriteColors = m_favoriteColors;
    return key;
}

// An empty identifier means no gobo and ends the search before either library is asked. Otherwise
// a gobo in this key hides a shared one with the same ID.
QVGoboEntryPtr QVKey::goboEntryForID(const QString &identifier) const
{
    if (identifier.isEmpty())
        return nullptr;
    if (auto entry = m_gobos->entryForID(identifier))
        return entry;
    return QVGoboLibrary::sharedGoboEntryForID(identifier);
}

std::optional<Color> QVKey::colorForColorName(const QString &name) const
{
    if (auto color = m_colors->colorForName(name))
        return color;
    return QVColorLibrary::sharedColorForName(name);
}

std::optional<QString> QVKey::fullNameForColorName(const QString &name) const
{
    if (auto fullName = m_colors->fullNameForName(name))
        return fullName;
    return QVColorLibrary::sharedFullNameForName(name);
}

// The found flag tells a color with transmission 0 from an unknown name, which the number alone
// could not. Only an unknown name falls back to the shared library.
float QVKey::transmissionForColorName(const QString &name) const
{
    bool found = false;
    const double own = m_colors->transmissionForName(name, &found);
    return float(found ? own : QVColorLibrary::sharedTransmissionForName(name));
}

std::optional<Color> QVKey::transmissionColorForName(const QString &name) const
{
    if (auto color = m_colors->transmissionColorForName(name))
        return color;
    return QVColorLibrary::sharedTransmissionColorForName(name);
}

// The sender is the object the owner names, so observers can tell whose key changed. Without an
// owner the sender is null.
void QVKey::post(const QString &name) const
{
    NotificationCenter::defaultCenter().post(name, m_owner ? m_owner->keyNotificationObject() : nullptr);
}

void QVKey::symbolsChanged() const
{
    post(SymbolsChangedNotification);
}

// The action is registered on this key and receives it as its argument, so the lambdas passed in
// need not capture the key. A null undo manager means the edit cannot be undone.
void QVKey::registerUndo(UndoManager *undo, std::function<void(QVKey &)> action)
{
    if (undo)
        undo->registerUndoWithObject(*this, std::move(action));
}

void QVKey::setEntries(const QVKeyEntryList &entries)
{
    m_entries = entries;
    forgetIndex();
}

void QVKey::setEntries(const QVKeyEntryList &entries, UndoManager *undo)
{
    // The saved list shares the entries instead of copying them: undo restores which entries there
    // were and their order, not changes made inside an entry. The undo action calls this method
    // again, which registers the redo.
    const QVKeyEntryList previous = m_entries;
    registerUndo(undo, [previous, undo](QVKey &key) { key.setEntries(previous, undo); });
    setEntries(entries);
}

// The index must lie between 0 and the number of entries; the callers check this before the call.
// Without a built index there is nothing to maintain, since entriesByID builds it when needed.
void QVKey::insertEntry(const QVKeyEntryPtr &entry, qint64 index)
{
    m_entries.insert(index, entry);
    entry->setOwner(this);
    if (!m_indexBuilt)
        return;
    // A new key ID joins the index; a repeated one may come before the entry it names.
    const QString keyID = entry->keyID();
    // Look-ups return the first entry with an ID. If the index names the entry at 3 and a second
    // one with that ID goes in at 0, the new one should win, so the index is dropped and built
    // again on the next look-up.
    if (m_entriesByID.contains(keyID)) {
        forgetIndex();
        return;
    }
    m_entriesByID.insert(keyID, entry);
    entry->markIndexed();
}

void QVKey::addEntry(const QVKeyEntryPtr &entry, qint64 index, UndoManager *undo)
{
    if (!entry)
        return;
    // A position out of range means the end. It is settled before the undo is registered so that
    // undo removes the right entry: with five entries, index -1 becomes 5 and undo deletes at 5.
    if (index < 0 || index > m_entries.size())
        index = m_entries.size();
    registerUndo(undo, [index, undo](QVKey &key) { key.deleteEntryAtIndex(index, undo); });
    insertEntry(entry, index);
    // The list change is announced before the selection moves, so observers can take in the new
    // entry before they are asked to select it.
    post(SymbolsChangedNotification);
    m_selectedIndex = index;
    post(SymbolShouldBeSelectedNotification);
}

// Needs a valid index, which the callers check. If the index holds repeats or does not know the
// entry's ID, it is dropped instead of patched. With entry 4 selected, removing entry 2 makes the
// selection 3; removing entry 4 itself leaves the number unchanged.
void QVKey::removeEntryAt(qint64 index, UndoManager *undo)
{
    const QVKeyEntryPtr entry = m_entries.at(index);
    // The action holds a share of the entry, which keeps it alive after it leaves the list. Undo
    // runs addEntry, which in turn registers the deletion as redo.
    registerUndo(undo, [entry, index, undo](QVKey &key) { key.addEntry(entry, index, undo); });
    m_entries.removeAt(index);
    // Another entry may hold the key ID too.
    if (m_indexBuilt && (m_indexHasRepeats || !m_entriesByID.remove(entry->keyID())))
        forgetIndex();
    if (entry->owner() == this)
        entry->setOwner(nullptr);
    // Keep the same type selected when one before it goes.
    if (index < m_selectedIndex)
        --m_selectedIndex;
}

// Removes the entry whether or not it is in use and posts the change. The overload that takes a
// document checks for use and leaves posting to its caller.
void QVKey::deleteEntryAtIndex(qint64 index, UndoManager *undo)
{
    if (index < 0 || index >= m_entries.size())
        return;
    removeEntryAt(index, undo);
    post(SymbolsChangedNotification);
}

// The option decides what happens to an entry whose key ID already exists: 0 asks, 1 keeps the
// existing one, 2 replaces its properties, and other values count as 1. The result lists the
// existing entries that were replaced, not those newly inserted. No undo is registered and no
// notification is posted.
QVKeyEntryList QVKey::addEntriesFromArray(const QVKeyEntryList &entries, int replaceOption,
                                          qint64 insertIndex)
{
    if (replaceOption < 0 || replaceOption > 2)
        replaceOption = 1;
    QVKeyEntryList replaced;
    for (const auto &given : entries) {
        if (!given)
            continue;
        // The given entries may belong to another key (a library key): resolve kinds on a copy.
        const auto incoming = given->copy();
        incoming->setKindWithDatabase(*m_database);
        // The look-up sees entries inserted earlier in this loop, so if two given entries share a
        // key ID, the second is treated as a clash with the first.
        const auto existing = entryWithKeyID(incoming->keyID());
        if (!existing) {
            // The position is checked against the current size for each entry; -1, as
            // addEntriesFromKey passes, appends.
            const qint64 at =
                insertIndex >= 0 && insertIndex <= m_entries.size() ? insertIndex : m_entries.size();
            insertEntry(incoming, at);
            continue;
        }
        bool replace = replaceOption == 2;
        if (replaceOption == 0) {
            Alert alert;
            alert.messageText = QStringLiteral("An entry for %1 exists in the current key.")
                                    .arg(existing->stringForKey(QVKeyEntry::NameKey));
            alert.informativeText =
                Strings::localized(QStringLiteral("Do you want to replace its properties?"));
            alert.buttons = {Strings::localized(QStringLiteral("NO")),
                             Strings::localized(QStringLiteral("YES"))};
            if (entries.size() > 1)
                alert.checkBoxTitle = Strings::localized(QStringLiteral("Apply to all"));
            const AlertResponse response = Dialogs::shared().runAlert(alert);
            // Button 1 is YES, the second in the list. With the box checked the answer becomes the
            // option for the remaining entries, 2 for yes and 1 for no, so the question is not
            // asked again.
            replace = response.button == 1;
            if (entries.size() > 1 && response.checkBoxChecked)
                replaceOption = replace ? 2 : 1;
        }
        if (replace) {
            // The existing entry keeps its place and its identity, so pointers held to it stay
            // valid.
            existing->setWithKeyEntry(*incoming, *m_database);
            replaced.append(existing);
        }
    }
    return replaced;
}

QVKeyEntryList QVKey::addEntriesFromKey(const QVKey &key, int replaceOption)
{
    return addEntriesFromArray(key.entries(), replaceOption, -1);
}

// Refuses an entry that is not in this key, one marked to be kept, and one whose key ID the
// document includes. Without a document the use check is skipped. Nothing is posted, so a caller
// removing many entries can announce them once.
bool QVKey::deleteEntry(const QVKeyEntryPtr &entry, const QVKeyOwner *document, UndoManager *undo)
{
    const qint64 index = m_entries.indexOf(entry);
    if (index < 0 || entry->keepInKey())
        return false;
    if (document && document->includesKeyID(entry->keyID()))
        return false;
    removeEntryAt(index, undo);
    return true;
}

bool QVKey::deleteEntryAtIndex(qint64 index, const QVKeyOwner *document, UndoManager *undo)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    return deleteEntry(m_entries.at(index), document, undo);
}

// With no selection the index is -1, which the range check refuses, and nothing is posted.
bool QVKey::deleteSelectedEntryIfNotInUseByQVDocument(const QVKeyOwner *document, UndoManager *undo)
{
    const bool removed = deleteEntryAtIndex(m_selectedIndex, document, undo);
    if (removed)
        symbolsChanged();
    return removed;
}

qint64 QVKey::deleteEntries(const QVKeyEntryList &entries, const QVKeyOwner *document, UndoManager *undo)
{
    qint64 removed = 0;
    for (const auto &entry : entries)
        removed += deleteEntry(entry, document, undo) ? 1 : 0;
    return removed;
}

qint64 QVKey::deleteEntrysAtIndices(const QList<qint64> &indexes, const QVKeyOwner *document,
                                    UndoManager *undo)
{
    // The indexes are turned into entries before anything is deleted, because each removal shifts
    // those behind it: after entry 2 goes, the former entry 4 is at 3. Indexes out of range are
    // skipped.
    QVKeyEntryList entries;
    for (qint64 index : indexes) {
        if (const auto entry = entryAtIndex(index))
            entries.append(entry);
    }
    return deleteEntries(entries, document, undo);
}

qint64 QVKey::deleteEntriesNotInUseByQVDocument(const QVKeyOwner *document, UndoManager *undo)
{
    // A copy of the list is passed because deleteEntry changes m_entries while deleteEntries walks
    // its argument.
    const qint64 removed = deleteEntries(QVKeyEntryList(m_entries), document, undo);
    if (removed > 0)
        symbolsChanged();
    return removed;
}

QVKeyEntryPtr QVKey::entryAtIndex(qint64 index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : nullptr;
}

QString QVKey::keyIDForSelectedEntry() const
{
    const auto entry = selectedEntry();
    return entry ? entry->keyID() : QString();
}

// Returns the index from key ID to entry, building it again only when it was dropped or the change
// count has moved. The reference is to the cached table itself, so its content can change with the
// next edit.
const QHash<QString, QVKeyEntryPtr> &QVKey::entriesByID() const
{
    // The count belongs to the class, not to this key, so a change counted for another key's entry
    // can cause a rebuild here too. It is read before the loop, so a change during the build is
    // noticed on the next call.
    const quint64 changes = QVKeyEntry::indexedKeyIDChanges();
    if (m_indexBuilt && m_indexKeyIDChanges == changes)
        return m_entriesByID;
    m_entriesByID.clear();
    m_entriesByID.reserve(m_entries.size());
    m_indexHasRepeats = false;
    for (const QVKeyEntryPtr &entry : m_entries) {
        entry->markIndexed();
        const QString keyID = entry->keyID();
        // The first entry with an ID is kept. For IDs A, B, A the table holds the first A and B,
        // and the flag makes removeEntryAt drop the index instead of losing the second A.
        if (m_entriesByID.contains(keyID))
            m_indexHasRepeats = true;
        else
            m_entriesByID.insert(keyID, entry);
    }
    m_indexBuilt = true;
    m_indexKeyIDChanges = changes;
    return m_entriesByID;
}

QVKeyEntryPtr QVKey::entryWithKeyID(const QString &keyID) const
{
    // An unknown ID gives a null pointer.
    return entriesByID().value(keyID);
}

qint64 QVKey::indexOfEntryWithKeyID(const QString &keyID) const
{
    const QVKeyEntryPtr entry = entryWithKeyID(keyID);
    return entry ? m_entries.indexOf(entry) : -1;
}

// An unknown key ID leaves the selection as it is.
void QVKey::selectEntryWithKeyID(const QString &keyID)
{
    const qint64 index = indexOfEntryWithKeyID(keyID);
    if (index >= 0)
        m_selectedIndex = index;
}

std::optional<QString> QVKey::keyIDForEntryWithName(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    // Names are not indexed, so the list is searched in order and the first match counts.
    for (const auto &entry : m_entries) {
        if (entry->stringForKey(QVKeyEntry::NameKey) == name)
            return entry->keyID();
    }
    return std::nullopt;
}

qint64 QVKey::nextIndexOfEntryContainingString(const QString &string) const
{
    const qint64 count = m_entries.size();
    if (count == 0)
        return NotFound;
    const qint64 start = m_selectedIndex >= 0 && m_selectedIndex < count ? m_selectedIndex : 0;
    // The search begins behind the selected entry, wraps around and tests the selected one last.
    // With five entries and 3 selected the order is 4, 0, 1, 2, 3. The selection itself is not
    // moved.
    for (qint64 step = 1; step <= count; ++step) {
        const qint64 index = (start + step) % count;
        if (m_entries.at(index)->containsString(string))
            return index;
    }
    return NotFound;
}

// Reports a status line for each match as well as counting it; foundIn is the place named in that
// line.
qint64 QVKey::listEntriesContainingString(const QString &string, const QString &foundIn) const
{
    qint64 found = 0;
    for (const auto &entry : m_entries) {
        if (!entry->containsString(string))
            continue;
        ++found;
        ZQStatusReporter::reportStatus(QStringLiteral("Found %1/%2 in %3")
                                           .arg(entry->stringForKey(QVKeyEntry::NameKey),
                                                entry->stringForKey(QVKeyEntry::FullNameKey), foundIn),
                                       quint64(21));
    }
    return found;
}

void QVKey::resetEntryCounts()
{
    for (const auto &entry : m_entries)
        entry->setCount(0);
}

std::optional<QString> QVKey::wattsForLamp(const QString &lamp) const
{
    // A lamp listed in this key overrides the shared list, also when its text is empty.
    if (const auto watts = m_lamps->objectForKey(lamp))
        return watts;
    return QVLampManager::wattsForLamp(lamp);
}

float QVKey::framesPerSheet(const QString &frame) const
{
    // The list stores text, so the key's own value is converted to a number here.
    if (const auto value = m_frames->objectForKey(frame))
        return float(fileNumber(*value));
    return QVFrameManager::framesPerSheetInSharedList(frame);
}

void QVKey::mergePropertyListLibrariesFromKey(const QVKey &key)
{
    // The other key's lists are merged into this key's and are only read. Colors and gobos are not
    // part of this merge.
    m_frames->mergePropertyListLibrary(*key.m_frames);
    m_lamps->mergePropertyListLibrary(*key.m_lamps);
}

QString QVKey::humanKeyForLightInfoKey(const QString &key) const
{
    return m_database->humanKeyForLightInfoKey(key);
}

QString QVKey::humanKeyForKeyFieldKey(const QString &key) const
{
    return m_database->humanKeyForKeyFieldKey(key);
}

QString QVKey::humanKeyForSubindexKey(const QString &key) const
{
    return m_database->humanKeyForSubindexKey(key);
}

// Searches only entries with a custom symbol, and the symbol is tested for null before its
// identifier is read. The first match is returned.
std::shared_ptr<QVSymbol> QVKey::customSymbolForID(const QString &identifier) const
{
    for (const auto &entry : m_entries) {
        if (entry->hasCustomSymbol() && entry->symbol() && entry->symbol()->identifier() == identifier)
            return entry->symbol();
    }
    return nullptr;
}

void QVKey::updateEntriesForDatabase(const QVDatabaseManager &database)
{
    for (const auto &entry : m_entries)
        entry->setKindWithDatabase(database);
}

// Starts from a fresh copy of the shared database. With merge the key's present database is merged
// into it; without, what only the present one held is gone.
void QVKey::updateDatabase(bool merge)
{
    auto database = copyOfSharedDatabase();
    if (merge)
        database->mergeDatabase(m_database.get(), true, true);
    // The entries are moved to the new database while m_database still holds the old one, which is
    // released only by the assignment after it.
    updateEntriesForDatabase(*database);
    m_database = database;
}

QString QVKey::symbolToolTipStringForIndex(qint64 index) const
{
    const auto entry = entryAtIndex(index);
    return entry ? entry->labelText() : QString();
}

// Gives one path per entry in entry order, so the index of a path is also the index of its entry.
// The grid remembers its current cell, so the entries must be placed in this order.
QList<BezierPath> QVKey::symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double preferredScale,
                                                int space) const
{
    // The symbol libraries' grid, so that the key's palette lines up with theirs.
    QVSymbolGrid grid(origin, width, size, preferredScale, space);
    QList<BezierPath> paths;
    for (const auto &entry : m_entries) {
        if (entry->symbol()) {
            paths.append(grid.placeSymbol(*entry->symbol()));
        } else {
            // An empty path keeps every later type at the index of its cell.
            grid.skipCell();
            paths.append(BezierPath());
        }
    }
    return paths;
}
